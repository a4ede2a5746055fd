#pragma once

#include "text/BreakIndex.h"

#include <QTextFormat>

// The block format property that records the break in front of a block. Undo and redo restore
// block formats with the blocks, so the kind survives them.
constexpr int kBreakProperty = QTextFormat::UserProperty + 1;

inline QTextBlockFormat formatFor(LineBreak kind) {
    QTextBlockFormat format;
    format.setProperty(kBreakProperty, static_cast<int>(kind));
    return format;
}
