#pragma once

#include <QString>
#include <array>

namespace textcase_detail {
// The upper case of each of the first 256 characters, built once from QChar::toUpper.
extern const std::array<char16_t, 256> kLowUpper;
} // namespace textcase_detail

// One character upper-cased, as upperCase does it. Inline over a table for the code page's own
// characters, as a search folds every character of a document through it.
inline char16_t upperChar(char16_t c) {
    return c < 256 ? textcase_detail::kLowUpper[c] : QChar(c).toUpper().unicode();
}

// Upper case one character at a time, so the length and every position stay as they were
// ("ß" stays "ß" rather than becoming "SS").
QString upperCase(const QString& text);
