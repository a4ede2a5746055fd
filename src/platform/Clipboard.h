#pragma once

#include <QString>

// The system clipboard, as plain text. Empty text when it holds none.
QString getClipboardText();
void setClipboardText(const QString& text);
