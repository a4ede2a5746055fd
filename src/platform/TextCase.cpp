/*
 * Upper-cases strings one UTF-16 unit at a time and builds a 256-entry table during static
 * initialization.
 */
#include "platform/TextCase.h"

namespace {

// Entries need 16 bits: 0xFF (ÿ) maps to 0x178.
std::array<char16_t, 256> MakeLowTable() {
    std::array<char16_t, 256> upper{};
    for (int i = 0; i < 256; ++i)
        upper[i] = QChar(char16_t(i)).toUpper().unicode();
    return upper;
}

} // namespace

const std::array<char16_t, 256> textcase_detail::kLowUpper = MakeLowTable();

QString UpperCase(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = QChar(UpperChar(c.unicode()));
    return result;
}
