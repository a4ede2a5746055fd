/*
 * Builds the benchmarks' texts in memory. makeDocumentBytes and makeShortLines append whole lines
 * until the wanted size is reached, then cut to it exactly, so the last line may lose its break or
 * half of a CR LF. The other functions rework such bytes: makeOneLine and plainAscii swap byte for
 * byte and keep the length, while sameLinesForQt shrinks each CR LF to one character.
 */
#include "BenchText.h"

#include <cstdint>

namespace {

struct Random {
    std::uint32_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }
};

// Letters of both cases and a few of the code page's own; never '!'.
const char kLetters[] = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzeeeaaoo"
                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xe9\xfc\xe0\xc9\xdf\xff\x80";

} // namespace

QByteArray makeDocumentBytes(qsizetype size, Breaks breaks, unsigned seed) {
    QByteArray out;
    // The longest line is 14 words of 10 letters, 13 spaces and a CR LF, 155 bytes, so the
    // overshoot past size fits in the 256 spare.
    out.reserve(size + 256);
    // The + 1 gives seed 0 the state 1: from state 0 the xorshift steps would yield 0 for ever.
    Random random{seed * 2654435761u + 1};
    const int letters = int(sizeof(kLetters)) - 1;
    while (out.size() < size) {
        const int words = 1 + random.below(14);
        for (int w = 0; w < words; ++w) {
            if (w) out += ' ';
            const int length = 1 + random.below(10);
            for (int i = 0; i < length; ++i)
                out += kLetters[random.below(letters)];
        }
        if (breaks == Breaks::CrLf) {
            out += "\r\n";
        } else {
            // Picks 0 to 11 give CR LF, 12 to 16 a lone LF, 17 to 19 a lone CR.
            const int pick = random.below(20);
            out += pick < 12 ? "\r\n" : pick < 17 ? "\n" : "\r";
        }
    }
    out.truncate(size);
    return out;
}

QByteArray makeShortLines(qsizetype size, Breaks breaks) {
    static const char* const mixed[] = {"\r", "\n", "\r\n"};
    QByteArray out;
    out.reserve(size + 4);
    for (int line = 0; out.size() < size; ++line) {
        out += char('a' + line % 26);
        out += breaks == Breaks::CrLf ? "\r\n" : mixed[line % 3];
    }
    out.truncate(size);
    return out;
}

QString sameLinesForQt(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            out += u'\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

QByteArray makeOneLine(qsizetype size, unsigned seed) {
    QByteArray out = makeDocumentBytes(size, Breaks::Mixed, seed);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

QByteArray plainAscii(QByteArray bytes) {
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) c = 'e';
    return bytes;
}
