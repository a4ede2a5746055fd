/*
 * Asks the user something and turns the button pressed into one of the vb answers. MsgBox fills in
 * a missing title, then either lets an installed dialog seam answer or has buildMessageBox make
 * the box, runs it and passes the result through answer. The text has its line breaks evened out
 * on the way into the box.
 */
#include "platform/MessageBox.h"

#include "platform/DialogOwner.h"
#include "platform/DialogSeam.h"
#include "platform/ModalState.h"
#include "platform/Program.h"

#include <QMessageBox>

namespace {

int answer(int button, int style) {
    switch (button) {
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    case QMessageBox::Cancel:
        return vbCancel;
    default:
        // Style 51 gives 51 & 7 = 3, so a result with no case above counts as Cancel; an OK box
        // answers vbOK however it was closed.
        return (style & 7) == vbYesNoCancel ? vbCancel : vbOK;
    }
}

} // namespace

QString shownMessageText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    // CR LF LF gives two breaks: the first two characters pair up, the last stands alone.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            shown += c;
            continue;
        }
        // A pair of different break characters is one break, whichever comes first.
        if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') &&
            text[i + 1] != c)
            ++i;
        shown += u'\n';
    }
    return shown;
}

std::unique_ptr<QMessageBox> buildMessageBox(const MessageRequest& request, QWidget* owner) {
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(request.title);
    // A file name or a search text is shown as typed, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(shownMessageText(request.text));
    if (owner) box->setWindowIcon(owner->window()->windowIcon());
    box->setIcon((request.style & vbExclamation) ? QMessageBox::Warning : QMessageBox::NoIcon);
    if ((request.style & 7) == vbYesNoCancel) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::Cancel);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    return box;
}

int MsgBox(const QString& text, int style, const QString& title) {
    const MessageRequest request{text, style, title.isEmpty() ? appTitle() : title};
    // Lives until the return, so modalRunning() holds while the seam answers too.
    const ModalScope asking;
    if (DialogSeam* seam = installedDialogSeam()) return seam->message(request);
    const std::unique_ptr<QMessageBox> box = buildMessageBox(request, dialogOwner());
    return answer(box->exec(), style);
}
