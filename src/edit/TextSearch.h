#pragma once

#include <QString>

class TextModel;

// The search of a text, read from the model's mirror of it as bytes: nothing is copied whole.
// Patterns may hold CR, LF and CR LF; with folded, each character of the text and of the pattern
// is compared upper-cased (upperChar), so every match keeps the pattern's length. The answers are
// those of searching Text().

// The first position at or after from where pattern begins; -1 for none.
int findForward(const TextModel& text, const QString& pattern, int from, bool folded);
// The last position at or before last where pattern begins; -1 for none.
int findBackward(const TextModel& text, const QString& pattern, int last, bool folded);
