#include "view/ButtonPress.h"

bool pointerOutside(double x, double y, double width, double height) {
    return x <= 0 || x > width || y < 0 || y > height;
}

bool pointerOnButton(double x, double y, double width, double height) {
    return x >= 0 && x < width && y >= 0 && y < height;
}

void ButtonPress::mouseDown(int button) {
    face_ = ButtonFace::Pressed;
    if (button == LeftButtonBit) leftHeld_ = true;
}

void ButtonPress::mouseMove(int buttonState, double x, double y, double width, double height) {
    // Only a drag with the left button alone tracks the pointer.
    if (buttonState != LeftButtonBit) return;
    face_ = pointerOutside(x, y, width, height) ? ButtonFace::Raised : ButtonFace::Pressed;
}

bool ButtonPress::mouseUp(int button, double x, double y, double width, double height) {
    face_ = ButtonFace::Raised;
    if (button != LeftButtonBit) return false;
    const bool wasHeld = leftHeld_;
    leftHeld_ = false;
    // Let go off the button, the press is given up; the neighbour's first column is not ours.
    return wasHeld && pointerOnButton(x, y, width, height);
}
