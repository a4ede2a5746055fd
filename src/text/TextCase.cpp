/*
 * Builds the upper-case table once at start-up; upperCase then maps a string through upperChar.
 */
#include "text/TextCase.h"

namespace {

std::array<char16_t, 256> makeLowTable() {
    // Entries are char16_t because upper case can leave the range: 0xFF gives 0x178.
    std::array<char16_t, 256> upper{};
    for (int i = 0; i < 256; ++i)
        upper[i] = QChar(char16_t(i)).toUpper().unicode();
    return upper;
}

} // namespace

const std::array<char16_t, 256> textcase_detail::kLowUpper = makeLowTable();

QString upperCase(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = QChar(upperChar(c.unicode()));
    return result;
}
