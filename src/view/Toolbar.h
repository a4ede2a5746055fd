#pragma once

#include <QWidget>

class QAction;

// The strip of image buttons along the top of the frame.
class picToolbar : public QWidget {
    Q_OBJECT
  public:
    explicit picToolbar(QWidget* parent = nullptr);
};

// Set while the last document has closed and the edit buttons are hidden; the Open command
// clears it when it brings them back.
extern bool EditButtonsHidden;

void ResetToolbarState();
// Save, Cut, Copy and Paste, in that order.
void ShowEditButtons();
void HideEditButtons();

// Flips the Toolbar mark of the window whose item was clicked (the frame's follows a document's)
// and shows or hides the strip to match.
void ToggleToolbar(QWidget* window, QAction* mnuOToolbar);
// As an Options menu opens: its Toolbar mark says whether the strip shows.
void RefreshToolbarMark(QAction* mnuOToolbar);
