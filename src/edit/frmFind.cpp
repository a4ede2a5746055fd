#include "edit/frmFind.h"

#include "edit/Search.h"
#include "platform/CaptionFit.h"
#include "platform/Twips.h"
#include "text/TextArea.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <functional>
#include <limits>

namespace {

// The one dialog; it deletes itself when it closes, and the next Find makes a new one.
QPointer<frmFind> g_find;
// Where a press of Find looks for the document to search.
std::function<TextArea*()> g_searchTarget;

// Positions and sizes are in twips, turned into pixels by px, and count from the control's parent:
// the two direction buttons are placed within Frame1, not the dialog. The control comes back with
// its own type, ready to assign to its member.
template <typename Control>
Control* place(Control* control, const char* name, const QString& accessibleName, int left, int top,
               int width, int height) {
    control->setObjectName(QLatin1String(name));
    control->setAccessibleName(accessibleName);
    control->setGeometry(px(left), px(top), px(width), px(height));
    return control;
}

bool hasOpenDocument() {
    return searchTarget() != nullptr;
}

} // namespace

frmFind::frmFind(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));
    setAccessibleName(QStringLiteral("Find"));
    setModal(false);
    setFont(designFace(8.25, true));
    move(px(2655), px(3585));
    setFixedSize(px(4950), px(1395));

    Label1 = place(new QLabel(QStringLiteral("Fi&nd What:"), this), "Label1",
                   QStringLiteral("Find What"), 120, 240, 975, 255);
    Text1 = place(new QLineEdit(this), "Text1", QStringLiteral("Find What"), 1200, 120, 2415, 500);
    // A selection of any length is carried in whole, or the first Find would not find it again.
    Text1->setMaxLength(std::numeric_limits<int>::max());
    Label1->setBuddy(Text1);
    chkCase = place(new QCheckBox(QStringLiteral("Match &Case"), this), "chkCase",
                    QStringLiteral("Match Case"), 120, 720, 1335, 495);
    Frame1 = place(new QGroupBox(QStringLiteral("Direction"), this), "Frame1",
                   QStringLiteral("Direction"), 1560, 720, 2052, 612);
    optDirection[0] = place(new QRadioButton(QStringLiteral("&Up"), Frame1), "optDirection0",
                            QStringLiteral("Up"), 240, 240, 612, 252);
    optDirection[1] = place(new QRadioButton(QStringLiteral("&Down"), Frame1), "optDirection1",
                            QStringLiteral("Down"), 960, 240, 852, 252);
    cmdFind = place(new QPushButton(QStringLiteral("&Find"), this), "cmdFind",
                    QStringLiteral("Find"), 3720, 120, 1092, 372);
    cmdFind->setDefault(true);
    cmdcancel = place(new QPushButton(QStringLiteral("Cancel"), this), "cmdcancel",
                      QStringLiteral("Cancel"), 3720, 600, 1092, 372);
    cmdcancel->setAutoDefault(false);

    setTabOrder(Text1, chkCase);
    setTabOrder(chkCase, optDirection[0]);
    setTabOrder(optDirection[0], optDirection[1]);
    setTabOrder(optDirection[1], cmdFind);
    setTabOrder(cmdFind, cmdcancel);
    fitCaptions(this);
    const QList<QAbstractButton*> keyed{chkCase, optDirection[0], optDirection[1], cmdFind};
    for (QAbstractButton* button : keyed)
        button->installEventFilter(this);
    Text1->setFocus();

    Form_Load();

    connect(Text1, &QLineEdit::textChanged, this, &frmFind::Text1_Change);
    connect(chkCase, &QCheckBox::toggled, this, &frmFind::chkCase_Click);
    for (int i = 0; i < 2; ++i)
        connect(optDirection[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optDirection_Click(i);
        });
    connect(cmdFind, &QPushButton::clicked, this, &frmFind::cmdFind_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmFind::cmdcancel_Click);
}

// SearchDirection serves as an array index here, hence the range check; for any other value
// neither button is checked.
void frmFind::Form_Load() {
    cmdFind->setEnabled(false);
    if (SearchDirection == 0 || SearchDirection == 1)
        optDirection[SearchDirection]->setChecked(true);
}

void frmFind::Text1_Change() {
    cmdFind->setEnabled(!Text1->text().isEmpty());
}

// Direction and case take effect at once, without a press of Find.
void frmFind::optDirection_Click(int index) {
    SearchDirection = index;
}

void frmFind::chkCase_Click() {
    MatchCase = chkCase->isChecked() ? 1 : 0;
}

void frmFind::cmdFind_Click() {
    // With no document open there is nothing to search.
    if (!hasOpenDocument()) return;
    SearchText = Text1->text();
    SearchNext(searchTarget());
}

// The text is kept even though nothing was searched, so Find Next can use it; an empty field makes
// Find Next open the dialog again.
void frmFind::cmdcancel_Click() {
    SearchText = Text1->text();
    MatchCase = chkCase->isChecked() ? 1 : 0;
    close();
}

void frmFind::keyPressEvent(QKeyEvent* event) {
    // Esc is the Cancel button. The close box closes without it, so it stores nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through the button runs cmdcancel_Click, which stores the text; QDialog's own
        // handling of Esc would only reject the dialog.
        cmdcancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The direction buttons are one stop, as in the desktop's other dialogs: Tab into the group lands
// on the chosen direction, and Tab or Shift+Tab from it leaves the group.
bool frmFind::focusNextPrevChild(bool next) {
    QWidget* from = focusWidget();
    if (!QDialog::focusNextPrevChild(next)) return false;
    const auto option = [this](QWidget* w) -> QRadioButton* {
        for (QRadioButton* button : optDirection)
            if (w == button) return button;
        return nullptr;
    };
    QRadioButton* landed = option(focusWidget());
    if (!landed || landed->isChecked()) return true;
    if (option(from)) return QDialog::focusNextPrevChild(next);
    for (QRadioButton* button : optDirection)
        if (button->isChecked())
            button->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Qt presses a button for its access key only after a visible press of about 100 ms, so a key
// typed next (Enter, another access key, a letter in the text box) would act first. Here the
// access key acts at once, in the order the keys were typed.
bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            if (button->isCheckable()) button->setFocus(Qt::ShortcutFocusReason);
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- The commands of the document windows ----

frmFind* findDialog() {
    return g_find;
}

// The function is kept until another replaces it, so whatever it captures must stay valid that
// long. An empty one counts as no open document.
void setSearchTarget(std::function<TextArea*()> target) {
    g_searchTarget = std::move(target);
}

TextArea* searchTarget() {
    return g_searchTarget ? g_searchTarget() : nullptr;
}

void findCommand(TextArea* text, QWidget* frame) {
    if (!text) return;
    // The frame matters only when a dialog is made; one already open keeps its parent.
    if (!g_find) g_find = new frmFind(frame);
    frmFind* dialog = g_find;
    const QString selected = text->SelText();
    dialog->Text1->setText(selected.isEmpty() ? SearchText : selected);
    // setText signals only a real change, so this call settles the Find button in either case.
    dialog->Text1_Change();
    // Keeps SearchNext from taking an unmoved caret for a repeat. With the caret and
    // LastFoundStart both 10, away from a line break, a downward search starts at index 10 instead
    // of 11, an upward one at 8 instead of 9.
    FreshSearch = true;
    if (MatchCase) dialog->chkCase->setChecked(true);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// Goes by the stored SearchText: words typed in the open dialog count only after Find or Cancel
// has stored them. A null text does nothing on either path.
void findNextCommand(TextArea* text, QWidget* frame) {
    if (!SearchText.isEmpty())
        SearchNext(text);
    else
        findCommand(text, frame);
}

void bringFindDialogToFront() {
    // Raised, not activated: the typing focus stays in the document.
    if (g_find && g_find->isVisible()) g_find->raise();
}
