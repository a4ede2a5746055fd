#include "text/CodePage.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is the same number in Unicode.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// -1 for characters of 0x80..0x9F that no byte stands for; otherwise the byte.
int byteOf(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == u) return 0x80 + i;
    return -1;
}

} // namespace

QChar charForByte(unsigned char b) {
    return (b >= 0x80 && b <= 0x9F) ? QChar(kHighControls[b - 0x80]) : QChar(b);
}

bool codePageHolds(QChar c) {
    return byteOf(c.unicode()) >= 0;
}

unsigned char byteForOtherChar(QChar c) {
    const int b = byteOf(c.unicode());
    return b < 0 ? '?' : static_cast<unsigned char>(b);
}

QChar* decodeInto(QByteArrayView bytes, QChar* out) {
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time while none is one of 0x80 to 0x9F, the only ones the table changes.
    const __m128i controlsMask = _mm_set1_epi8(char(0xE0));
    const __m128i controls = _mm_set1_epi8(char(0x80));
    const __m128i zero = _mm_setzero_si128();
    auto* wide = reinterpret_cast<char16_t*>(out);
    while (end - in >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(chunk, controlsMask), controls))) {
            for (const char* stop = in + 16; in < stop; ++in)
                *wide++ = charForByte(static_cast<unsigned char>(*in)).unicode();
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 8), _mm_unpackhi_epi8(chunk, zero));
        in += 16;
        wide += 16;
    }
    out = reinterpret_cast<QChar*>(wide);
#endif
    for (; in < end; ++in)
        *out++ = charForByte(static_cast<unsigned char>(*in));
    return out;
}

QString decodeBytes(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    decodeInto(bytes, text.data());
    return text;
}

char* encodeInto(QStringView text, char* out) {
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
#if defined(__SSE2__)
    // Sixteen characters at a time while each is its own byte (ASCII, and Latin-1 from 0xA0),
    // which is nearly all of any text; anything else goes through the table one at a time.
    const __m128i wide = _mm_set1_epi16(short(0xFF00));
    const __m128i controlsMask = _mm_set1_epi16(short(0xFFE0));
    const __m128i controls = _mm_set1_epi16(0x0080);
    const __m128i zero = _mm_setzero_si128();
    while (end - in >= 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
        // A lane not zero: a character above 0xFF in a or b.
        const __m128i beyondLatin1 = _mm_and_si128(_mm_or_si128(a, b), wide);
        // A lane set: a character from 0x80 to 0x9F, whose byte the table gives.
        const __m128i inControls =
            _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(a, controlsMask), controls),
                         _mm_cmpeq_epi16(_mm_and_si128(b, controlsMask), controls));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyondLatin1, zero)) != 0xFFFF ||
            _mm_movemask_epi8(inControls) != 0) {
            for (const char16_t* stop = in + 16; in < stop; ++in)
                *out++ = static_cast<char>(byteForChar(QChar(*in)));
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
        in += 16;
        out += 16;
    }
#endif
    for (; in < end; ++in)
        *out++ = static_cast<char>(byteForChar(QChar(*in)));
    return out;
}

QByteArray encodeText(const QString& text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    encodeInto(text, bytes.data());
    return bytes;
}

QString toCodePage(const QString& text) {
    // Every open and paste passes here: the characters a byte stands for as itself are told
    // apart inline, the rest looked up.
    const auto holds = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 || (u >= 0xA0 && u <= 0xFF) || codePageHolds(c);
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight at a time while none is past 0xFF or one of 0x80 to 0x9F.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const __m128i high = _mm_set1_epi16(short(0xFF00));
    const __m128i controlsMask = _mm_set1_epi16(0x00E0);
    const __m128i controls = _mm_set1_epi16(0x0080);
    const __m128i zero = _mm_setzero_si128();
    while (text.size() - i >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i plain =
            _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(v, controlsMask), controls),
                             _mm_cmpeq_epi16(_mm_and_si128(v, high), zero));
        if (_mm_movemask_epi8(plain) != 0xFFFF) break;
        i += 8;
    }
#endif
    while (i < text.size() && holds(text[i]))
        ++i;
    if (i == text.size()) return text; // the usual case: nothing to replace, no copy
    QString result = text.left(i);
    result.reserve(text.size());
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (holds(c)) {
            result += c;
            continue;
        }
        result += u'?';
        // A character outside the basic plane is one character to the user, so one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    }
    return result;
}
