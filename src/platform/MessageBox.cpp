#include "platform/MessageBox.h"

#include "platform/DialogSeam.h"
#include "platform/Program.h"

#include <QApplication>
#include <QMessageBox>

namespace {

int ShowRealMessageBox(const MessageRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setIcon((request.style & vbExclamation) ? QMessageBox::Warning : QMessageBox::NoIcon);
    if ((request.style & 7) == vbYesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    case QMessageBox::Cancel:
        return vbCancel;
    default:
        return (request.style & 7) == vbYesNoCancel ? vbCancel : vbOK;
    }
}

} // namespace

int MsgBox(const QString& text, int style, const QString& title) {
    const MessageRequest request{text, style, title.isEmpty() ? AppTitle() : title};
    if (DialogSeam* seam = InstalledDialogSeam()) return seam->Message(request);
    return ShowRealMessageBox(request);
}
