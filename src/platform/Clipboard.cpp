#include "platform/Clipboard.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

QString getClipboardText() {
    // Another program's clipboard is asked for and waited on. Qt's X11 backend gives an owner that
    // does not answer 5 s for each request and offers no shorter bound, so the hourglass says the
    // editor is waiting, not hung. A level of its own: whatever pointer was up comes back.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QString text;
    // With no list of formats Qt finds no text either, but reading the text would ask for the
    // list again for each form of text it tries: one wait is enough for that answer.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && !data->formats().isEmpty()) text = data->text();
    QGuiApplication::restoreOverrideCursor();
    return text;
}

void setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}
