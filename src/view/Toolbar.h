#pragma once

#include <QList>
#include <QWidget>

class Image;
class ImageButton;
class QAction;

// The strip of six image buttons along the top of the frame: New, Open, Save, then after a gap
// Cut, Copy and Paste. Each button takes its pictures from two hidden images beside it, and
// reports its click by a signal, once it shows raised again.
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
    QList<ImageButton*> buttons() const;
    // Save, Cut, Copy and Paste: the ones that go while no document is open.
    QList<ImageButton*> editButtons() const;

    void imgFileNewButton_Click();
    void imgFileOpenButton_Click();
    void imgSaveButton_Click();
    void imgCutButton_Click();
    void imgCopyButton_Click();
    void imgPasteButton_Click();

  signals:
    void newClicked();
    void openClicked();
    void saveClicked();
    void cutClicked();
    void copyClicked();
    void pasteClicked();

  private:
    ImageButton* addButton(const char* name, const char* picture, const char* caption, int left,
                           void (picToolbar::*click)());

    int holders_ = 0;
};

// Set while the last document has closed and the edit buttons are hidden; only the Open command
// clears it when it brings them back. The three calls below are what change it.
extern bool EditButtonsHidden;

// The functions below work on the strip of the running program, the last one built. The edit
// buttons are Save, Cut, Copy and Paste, shown and hidden in that order.

void resetToolbarState();
// The last document has closed: the edit buttons go, and EditButtonsHidden is set.
void editButtonsAfterLastClose();
// A new blank document is up: the edit buttons show; EditButtonsHidden stays as it was.
void editButtonsAfterNew();
// The Open command has reached its end: hidden edit buttons show again, and EditButtonsHidden is
// cleared.
void editButtonsAfterOpen();

// After the Toolbar item of a window was clicked (it has flipped its own mark): the frame's item
// takes the same mark (it may be that item itself), and the strip shows or hides to match.
void ToggleToolbar(QAction* mnuOToolbar, QAction* frameToolbarItem);
// As an Options menu opens: its Toolbar mark says whether the strip shows.
void refreshToolbarMark(QAction* mnuOToolbar);
