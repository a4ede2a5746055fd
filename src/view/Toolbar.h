#pragma once

#include <QList>
#include <QWidget>

class Image;
class ImageButton;
class QAction;

// The strip of six image buttons along the top of the frame: New, Open, Save, then after a gap
// Cut, Copy and Paste. Each button takes its pictures from two hidden images beside it.
class picToolbar : public QWidget {
    Q_OBJECT

  public:
    explicit picToolbar(QWidget* parent = nullptr);

    ImageButton* imgFileNewButton = nullptr;
    ImageButton* imgFileOpenButton = nullptr;
    ImageButton* imgSaveButton = nullptr;
    ImageButton* imgCutButton = nullptr;
    ImageButton* imgCopyButton = nullptr;
    ImageButton* imgPasteButton = nullptr;

    // The six, left to right.
    QList<ImageButton*> Buttons() const;
    // Save, Cut, Copy and Paste: the ones that go while no document is open.
    QList<ImageButton*> EditButtons() const;

    void imgFileNewButton_Click();
    void imgFileOpenButton_Click();
    void imgSaveButton_Click();
    void imgCutButton_Click();
    void imgCopyButton_Click();
    void imgPasteButton_Click();

  private:
    ImageButton* addButton(const char* name, const char* picture, const char* caption, int left,
                           void (picToolbar::*click)());

    int holders_ = 0;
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
