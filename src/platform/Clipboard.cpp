#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

QString GetClipboardText() {
    return QGuiApplication::clipboard()->text();
}

void SetClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}
