#pragma once

// Mouse buttons as a toolbar button hears of them, alone or added up into a button state.
enum MouseButtonBit { LeftButtonBit = 1, RightButtonBit = 2, MiddleButtonBit = 4 };

enum class ButtonFace { Raised, Pressed };

// Whether the pointer, at x, y in twips from a button's top-left corner, is off a button of that
// width and height, as a drag shows it. The left edge itself counts as off, the top edge as on,
// and so do the first column and row past the right and bottom edges.
bool pointerOutside(double x, double y, double width, double height);

// Whether x, y lies within the button's own rectangle, the place where letting go clicks it.
bool pointerOnButton(double x, double y, double width, double height);

// The face of one toolbar button through a press: pressed by any mouse button, raised as any
// is let go, and while the left button alone is held, raised off the button and pressed on it.
// mouseUp tells whether a click follows: the left button, pressed on the button, let go within
// its rectangle, whatever face a drag would show there.
class ButtonPress {
  public:
    ButtonFace face() const { return face_; }

    void mouseDown(int button);
    void mouseMove(int buttonState, double x, double y, double width, double height);
    bool mouseUp(int button, double x, double y, double width, double height);

  private:
    ButtonFace face_ = ButtonFace::Raised;
    bool leftHeld_ = false;
};
