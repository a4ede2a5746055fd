#include "platform/Clipboard.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

QString getClipboardText() {
    return textOfData(QGuiApplication::clipboard()->mimeData()).value_or(QString());
}

void setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

std::optional<QString> textOfData(const QMimeData* data) {
    if (!data) return std::nullopt;
    // What this program holds itself is at hand.
    if (!data->inherits("QInternalMimeData"))
        return data->hasText() ? std::optional(data->text()) : std::nullopt;
    // Another program is asked and waited on. Qt's X11 backend gives an owner that does not
    // answer 5 s for each request and offers no shorter bound, so the hourglass says the editor
    // is waiting, not hung. A level of its own: whatever pointer was up comes back.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // With no list of formats there is no text either, but reading the text would ask for the
    // list again for each form of text it tries: one wait is enough for that answer.
    std::optional<QString> text;
    if (!data->formats().isEmpty() && data->hasText()) text = data->text();
    QGuiApplication::restoreOverrideCursor();
    return text;
}
