#pragma once

class QWidget;

// The window a message box or dialog belongs to, so that it shows over it, centred on it, with
// its icon: the dialog the user is working in when one is active (the find dialog, say), else the
// program's main window. nullptr only before that window exists.
QWidget* dialogOwner();
