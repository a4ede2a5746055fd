#pragma once

#include <QString>

class QWidget;

// Raises the window (from minimized too) and gives it the keyboard, as asked by another start or
// the desktop. The token is what the launcher gave that start: a Wayland activation token, or an
// X11 startup notification id, whose time lets the window manager tell a launch the user just
// made from a window pushing itself forward; the launcher's busy feedback for it ends here.
void bringForward(QWidget* window, const QString& token);

// The X server time an X11 startup notification id carries ("..._TIME<time>"); 0 without one.
quint32 startupTime(const QString& startupId);
// The startup notification message that ends a launch's feedback.
QByteArray startupRemoveMessage(const QString& startupId);
