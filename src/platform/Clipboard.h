#pragma once

#include <QString>

#include <optional>

class QMimeData;

// The system clipboard, as plain text. Empty text when it holds none.
QString getClipboardText();
void setClipboardText(const QString& text);

// The text that data holds, none when it holds no text. Data that another program holds (the
// clipboard, the selection, a drop) is asked for with the busy pointer up.
std::optional<QString> textOfData(const QMimeData* data);
