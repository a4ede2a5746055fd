#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

// The dialogs are drawn for "MS Sans Serif". Where the machine lacks it, a face of much its width
// stands in, and where even that is wider, a caption's font comes down until the caption shows
// whole in the place the design gives its control.

// The named face at this size, with the faces that can stand in for it.
QFont designFace(double points, bool bold);

// Where a label, button, check box, option button or frame draws its caption, in the control's
// own coordinates; an empty rect for other controls.
QRect captionRoom(const QWidget* control);

// Shrinks the control's font while its caption would be cut off within the window.
void fitCaption(QWidget* control, QWidget* window);
// Shrinks the font of every captioned control of the window whose caption would be cut off.
void fitCaptions(QWidget* window);
