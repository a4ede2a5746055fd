#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmNotePad;

// The find dialog: modeless, above the frame, one at a time. It searches whichever document is
// active in the frame when Find is pressed.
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
};

// The Find command of a document window: fills the dialog and shows it.
void FindCommand(frmNotePad* window);
// Find Next: searches again, or acts as Find while there is nothing to search for.
void FindNextCommand(frmNotePad* window);
// Keeps the find dialog above the frame when a document takes the focus.
void BringFindDialogToFront();

// The find dialog while it exists; nullptr before the first Find and after it closes.
frmFind* FindDialog();
