/*
 * Passes plain text to and from the application's clipboard through QGuiApplication, which must
 * already exist.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

QString getClipboardText() {
    return QGuiApplication::clipboard()->text();
}

void setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}
