#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TextArea;

// The find dialog: modeless, above the frame, one at a time. It searches whichever document is
// active in the frame when Find is pressed (see setSearchTarget).
class frmFind : public QDialog {
    Q_OBJECT

  public:
    explicit frmFind(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QCheckBox* chkCase = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> optDirection{}; // 0 up, 1 down
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdcancel = nullptr;

    // Handlers.
    void Form_Load();
    void Text1_Change();
    void optDirection_Click(int index);
    void chkCase_Click();
    void cmdFind_Click();
    void cmdcancel_Click();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The Find command of a document window, given its text area and the frame: fills the dialog
// from the text's selection and shows it above the frame.
void findCommand(TextArea* text, QWidget* frame);
// Find Next: searches again, or acts as Find while there is nothing to search for.
void findNextCommand(TextArea* text, QWidget* frame);
// Keeps the find dialog above the frame when a document takes the focus.
void bringFindDialogToFront();

// How a press of Find finds the text area to search: the frame sets it as it starts, to give its
// active document's (nullptr while none is open).
void setSearchTarget(std::function<TextArea*()> target);
TextArea* searchTarget();

// The find dialog while it exists; nullptr before the first Find and after it closes.
frmFind* findDialog();
