#include "edit/TextSearch.h"

#include "edit/PairScan.h"
#include "text/CodePage.h"
#include "text/TextCase.h"
#include "text/TextModel.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

// Each piece of the mirror is searched where it lies. A match that may run across the seam behind
// a piece is looked for in a copy of the bytes around that seam alone, the pattern's length less
// one on either side. A document holding a character that no byte stands for is searched as
// characters instead, so the answers stay those of Text().

namespace {

using Table = std::array<char16_t, 256>;

// What each byte of the text is compared as: the code page's character itself (as its byte), or
// that character upper-cased.
const Table& byteTable(bool folded) {
    static const Table same = [] {
        Table t{};
        for (int b = 0; b < 256; ++b)
            t[b] = char16_t(b);
        return t;
    }();
    static const Table upper = [] {
        Table t{};
        for (int b = 0; b < 256; ++b)
            t[b] = upperChar(charForByte(uchar(b)).unicode());
        return t;
    }();
    return folded ? upper : same;
}

// KMP's table: for each prefix of p, the length of its longest proper prefix that is also its end.
std::vector<int> failureTable(const std::vector<char16_t>& p) {
    std::vector<int> f(p.size(), 0);
    for (std::size_t i = 1, k = 0; i < p.size(); ++i) {
        while (k > 0 && p[i] != p[k])
            k = f[k - 1];
        if (p[i] == p[k]) ++k;
        f[i] = int(k);
    }
    return f;
}

// A pattern as the search compares it with the text's bytes.
struct Needle {
    Needle(const QString& pattern, bool upperCase)
        : folded(upperCase), table(byteTable(upperCase)) {
        chars.reserve(pattern.size());
        for (const QChar c : pattern) {
            if (folded) {
                chars.push_back(upperChar(c.unicode()));
            } else if (codePageHolds(c)) {
                chars.push_back(byteForChar(c));
            } else {
                possible = false; // no byte of the text reads as it
                return;
            }
        }
        if (!folded)
            for (const char16_t c : chars)
                bytes.append(char(c));
        // The bytes that read as the first character, and as the second.
        for (std::size_t k = 0; k < std::min<std::size_t>(2, chars.size()); ++k) {
            for (int b = 0; b < 256; ++b)
                if (table[b] == chars[k]) {
                    forms[k].push_back(uchar(b));
                    isForm[k][b] = true;
                }
            possible = possible && !forms[k].empty();
        }
        scan.emplace(isForm[0], chars.size() > 1 ? &isForm[1] : nullptr);
    }
    qsizetype size() const { return qsizetype(chars.size()); }
    const std::vector<int>& failure() const {
        if (forward.empty()) forward = failureTable(chars);
        return forward;
    }
    const std::vector<char16_t>& reversed() const {
        if (backwardChars.empty()) {
            backwardChars.assign(chars.rbegin(), chars.rend());
            backward = failureTable(backwardChars);
        }
        return backwardChars;
    }

    bool possible = true;
    bool folded;
    const Table& table;
    std::vector<char16_t> chars;
    QByteArray bytes;            // case matched: the pattern's own bytes
    std::vector<uchar> forms[2]; // the bytes that read as the pattern's first two characters
    std::array<bool, 256> isForm[2]{};
    std::optional<PairScan> scan; // over isForm, once both are filled
    mutable std::vector<int> forward;
    mutable std::vector<char16_t> backwardChars;
    mutable std::vector<int> backward;
};

// How many of the pattern's characters data reads as, from the first on.
qsizetype agreeing(const uchar* data, const Needle& n) {
    qsizetype k = 0;
    while (k < n.size() && n.table[data[k]] == n.chars[k])
        ++k;
    return k;
}

// The first start from from to last, both included, whose first two bytes read as the pattern's;
// -1 for none. last is at most the size less the pattern's length.
qsizetype nextCandidate(const uchar* data, qsizetype from, qsizetype last, const Needle& n) {
    if (n.size() == 1 && n.forms[0].size() == 1) {
        if (from > last) return -1;
        const void* hit = std::memchr(data + from, n.forms[0][0], std::size_t(last - from + 1));
        return hit ? static_cast<const uchar*>(hit) - data : -1;
    }
    return n.scan->next(data, from, last);
}

// The last such start from 0 to from, both included; -1 for none.
qsizetype previousCandidate(const uchar* data, qsizetype from, const Needle& n) {
    if (n.size() == 1 && n.forms[0].size() == 1) {
        if (from < 0) return -1;
        const void* hit = memrchr(data, n.forms[0][0], std::size_t(from + 1));
        return hit ? static_cast<const uchar*>(hit) - data : -1;
    }
    return n.scan->previous(data, from);
}

// KMP from start from on: linear however the text and the pattern repeat themselves.
qsizetype kmpForward(const uchar* data, qsizetype size, qsizetype from, const Needle& n) {
    const std::vector<int>& fail = n.failure();
    const qsizetype m = n.size();
    qsizetype j = 0;
    for (qsizetype t = from; t < size; ++t) {
        const char16_t c = n.table[data[t]];
        while (j > 0 && c != n.chars[j])
            j = fail[j - 1];
        if (c == n.chars[j]) ++j;
        if (j == m) return t - m + 1;
    }
    return -1;
}

// The same backwards, with the pattern reversed, for starts at or before from.
qsizetype kmpBackward(const uchar* data, qsizetype from, const Needle& n) {
    const std::vector<char16_t>& p = n.reversed();
    const std::vector<int>& fail = n.backward;
    const qsizetype m = n.size();
    qsizetype j = 0;
    for (qsizetype t = from + m - 1; t >= 0; --t) {
        const char16_t c = n.table[data[t]];
        while (j > 0 && c != p[j])
            j = fail[j - 1];
        if (c == p[j]) ++j;
        if (j == m) return t;
    }
    return -1;
}

// Candidates found by their first byte and checked one by one are fast for any text a person
// writes; once the checks have cost more than a few passes over the bytes, KMP takes over.
qsizetype checkingBudget(qsizetype span, qsizetype m) {
    return 2 * span + 4 * m + 256;
}

// The first start from from on where the pattern lies wholly inside data; -1 for none.
qsizetype firstIn(const uchar* data, qsizetype size, qsizetype from, const Needle& n) {
    const qsizetype m = n.size();
    const qsizetype lastStart = size - m;
    if (from > lastStart) return -1;
    if (!n.folded) {
        // glibc's memmem is linear in the worst case.
        const void* hit =
            memmem(data + from, std::size_t(size - from), n.bytes.constData(), std::size_t(m));
        return hit ? static_cast<const uchar*>(hit) - data : -1;
    }
    qsizetype budget = checkingBudget(lastStart - from + 1, m);
    for (qsizetype i = from; (i = nextCandidate(data, i, lastStart, n)) >= 0; ++i) {
        const qsizetype k = agreeing(data + i, n);
        if (k == m) return i;
        if ((budget -= k + 1) < 0) return kmpForward(data, size, i, n);
    }
    return -1;
}

// Case matched, upwards: candidates found by the pattern's last byte, which memrchr finds many
// bytes at a time; the first byte is often a capital, the last rarely one.
qsizetype lastMatchedIn(const uchar* data, qsizetype lastStart, const Needle& n) {
    const qsizetype m = n.size();
    const uchar lastByte = uchar(n.bytes.back());
    qsizetype budget = checkingBudget(lastStart + 1, m);
    // Candidates end before endBefore, and at m - 1 at the earliest.
    for (qsizetype endBefore = lastStart + m; endBefore > m - 1;) {
        const void* hit = memrchr(data + m - 1, lastByte, std::size_t(endBefore - (m - 1)));
        if (!hit) return -1;
        const qsizetype end = static_cast<const uchar*>(hit) - data;
        const qsizetype start = end - m + 1;
        const qsizetype k = agreeing(data + start, n);
        if (k == m) return start;
        if ((budget -= k + 1) < 0) return start > 0 ? kmpBackward(data, start - 1, n) : -1;
        endBefore = end;
    }
    return -1;
}

// The last start at or before last where the pattern lies wholly inside data; -1 for none.
qsizetype lastIn(const uchar* data, qsizetype size, qsizetype last, const Needle& n) {
    const qsizetype m = n.size();
    const qsizetype lastStart = std::min(last, size - m);
    if (lastStart < 0) return -1;
    if (!n.folded) return lastMatchedIn(data, lastStart, n);
    qsizetype budget = checkingBudget(lastStart + 1, m);
    for (qsizetype i = lastStart; (i = previousCandidate(data, i, n)) >= 0; --i) {
        const qsizetype k = agreeing(data + i, n);
        if (k == m) return i;
        if ((budget -= k + 1) < 0) return kmpBackward(data, i, n);
    }
    return -1;
}

const uchar* data(const ByteMirror::Piece& piece) {
    return reinterpret_cast<const uchar*>(piece.bytes.data());
}

// Whether any byte of the piece from position from to position to reads as the pattern's first
// character: only then can a match begin there and run across the seam behind the piece.
bool mayBeginIn(const ByteMirror::Piece& piece, int from, int to, const Needle& n) {
    for (int at = from; at < to; ++at)
        if (n.isForm[0][data(piece)[at - piece.start]]) return true;
    return false;
}

// The text's bytes from position from to position to, read across pieces: the few that a match
// across a seam between pieces can lie in.
const uchar* seamBytes(const TextModel& text, int from, int to, QByteArray& out) {
    out.resize(0);
    out.reserve(to - from);
    while (from < to) {
        const ByteMirror::Piece piece = text.pieceAt(from);
        const int n = std::min(to, piece.start + int(piece.bytes.size())) - from;
        if (n <= 0) break;
        out.append(piece.bytes.data() + (from - piece.start), n);
        from += n;
    }
    return reinterpret_cast<const uchar*>(out.constData());
}

// The whole text searched as characters: for a document holding a character that no byte
// stands for, which only a path past the input filter can put there.
int plainSearch(const TextModel& text, const QString& pattern, int at, bool folded, bool down) {
    QString subject = text.Text();
    const QString p = folded ? upperCase(pattern) : pattern;
    if (folded) subject = upperCase(subject);
    if (down) return at > subject.size() ? -1 : int(subject.indexOf(p, std::max(at, 0)));
    // lastIndexOf reads a negative start as counted from the end.
    if (at < 0 || subject.isEmpty()) return -1;
    return int(subject.lastIndexOf(p, std::min(qsizetype(at), subject.size() - 1)));
}

} // namespace

int findForward(const TextModel& text, const QString& pattern, int from, bool folded) {
    if (pattern.isEmpty() || !text.holdsOnlyCodePage())
        return plainSearch(text, pattern, from, folded, true);
    const Needle n(pattern, folded);
    const int length = text.textLength();
    const int m = int(n.size());
    from = std::max(from, 0);
    if (!n.possible || qint64(from) + m > length) return -1;
    QByteArray window;
    for (int at = from;;) {
        const ByteMirror::Piece piece = text.pieceAt(at);
        const int end = piece.start + int(piece.bytes.size());
        const qsizetype inside = firstIn(data(piece), piece.bytes.size(), at - piece.start, n);
        if (inside >= 0) return piece.start + int(inside);
        if (end >= length || end <= at) return -1;
        // Matches that begin in this piece and end in a later one.
        if (m > 1 && mayBeginIn(piece, std::max(at, end - m + 1), end, n)) {
            const int first = std::max(at, end - m + 1);
            const int to = std::min(length, end + m - 1);
            const qsizetype across = firstIn(seamBytes(text, first, to, window), to - first, 0, n);
            if (across >= 0) return first + int(across);
        }
        at = end;
    }
}

int findBackward(const TextModel& text, const QString& pattern, int last, bool folded) {
    if (pattern.isEmpty() || !text.holdsOnlyCodePage())
        return plainSearch(text, pattern, last, folded, false);
    const Needle n(pattern, folded);
    const int length = text.textLength();
    const int m = int(n.size());
    if (!n.possible || m > length) return -1;
    QByteArray window;
    for (last = std::min(last, length - m); last >= 0;) {
        const ByteMirror::Piece piece = text.pieceAt(last);
        const int end = piece.start + int(piece.bytes.size());
        // Matches that begin in this piece and end in a later one come after any inside it.
        if (m > 1 && end < length && last >= end - m + 1 &&
            mayBeginIn(piece, std::max(piece.start, end - m + 1), std::min(last + 1, end), n)) {
            const int first = std::max(piece.start, end - m + 1);
            const int to = std::min(length, last + m);
            const qsizetype across =
                lastIn(seamBytes(text, first, to, window), to - first, last - first, n);
            if (across >= 0) return first + int(across);
        }
        const qsizetype inside = lastIn(data(piece), piece.bytes.size(), last - piece.start, n);
        if (inside >= 0) return piece.start + int(inside);
        if (piece.start <= 0) return -1;
        last = piece.start - 1;
    }
    return -1;
}
