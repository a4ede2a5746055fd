#include "view/ButtonPress.h"

bool PointerOutside(double x, double y, double width, double height) {
    return x <= 0 || x > width || y < 0 || y > height;
}

bool PointerOnButton(double x, double y, double width, double height) {
    return x >= 0 && x < width && y >= 0 && y < height;
}

void ButtonPress::MouseDown(int button) {
    face_ = ButtonFace::Pressed;
    if (button == LeftButtonBit) leftHeld_ = true;
}

void ButtonPress::MouseMove(int buttonState, double x, double y, double width, double height) {
    // Only a drag with the left button alone tracks the pointer.
    if (buttonState != LeftButtonBit) return;
    face_ = PointerOutside(x, y, width, height) ? ButtonFace::Raised : ButtonFace::Pressed;
}

bool ButtonPress::MouseUp(int button, double x, double y, double width, double height) {
    face_ = ButtonFace::Raised;
    if (button != LeftButtonBit) return false;
    const bool wasHeld = leftHeld_;
    leftHeld_ = false;
    // Let go off the button, the press is given up; the neighbour's first column is not ours.
    return wasHeld && PointerOnButton(x, y, width, height);
}
