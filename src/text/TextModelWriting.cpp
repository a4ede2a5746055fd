// The text model written: a text put in keeping each break's kind, long lines as pieces and many
// short lines several to a block.

#include "text/TextModel.h"

#include "text/BreakFormat.h"
#include "text/CodePage.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The break that starts at text[i] (a CR or an LF).
LineBreak breakAt(const QString& text, qsizetype i) {
    if (text[i] == u'\n') return LineBreak::Lf;
    return (i + 1 < text.size() && text[i + 1] == u'\n') ? LineBreak::CrLf : LineBreak::Cr;
}

// The first CR or LF of text at or after from; text.size() for none. The open runs it over every
// character, so eight at a time where the processor allows.
qsizetype nextBreak(const QString& text, qsizetype from) {
    const qsizetype n = text.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    while (n - from >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
        if (found) return from + __builtin_ctz(unsigned(found)) / 2;
        from += 8;
    }
#endif
    while (from < n && p[from] != u'\r' && p[from] != u'\n')
        ++from;
    return from;
}

// The end of the line that starts at from: the first break behind it, or the text's end.
qsizetype lineEnd(const QString& text, qsizetype from) {
    return nextBreak(text, from);
}

// Qt copies what it is given, so the pieces of text need no copy of their own.
QString slice(const QString& text, qsizetype from, qsizetype length) {
    return QString::fromRawData(text.constData() + from, length);
}

// Whether the text holds more breaks than most, a CR LF counted as one.
bool holdsBreaksAbove(const QString& text, qsizetype most) {
    qsizetype breaks = 0;
    for (qsizetype i = nextBreak(text, 0); i < text.size() && breaks <= most;
         i = nextBreak(text, i + breakLength(breakAt(text, i))))
        ++breaks;
    return breaks > most;
}

// The lines of a packed block, from start to end, its inner breaks at their places in the text.
// The letters take the format of the break behind them, so that a run of lines whose breaks are of
// one kind is one fragment of Qt's, put in by one insert: a block whose breaks are all of one kind
// is a single one. packed is a buffer kept from block to block.
void insertPackedBlock(QTextCursor& c, const QString& text, qsizetype start, qsizetype end,
                       const std::vector<std::pair<qsizetype, LineBreak>>& inner,
                       const QTextCharFormat* innerFormats, QString& packed) {
    packed.clear();
    qsizetype at = start;
    for (std::size_t b = 0; b < inner.size(); ++b) {
        const auto [breakAt, k] = inner[b];
        packed.append(QStringView(text).sliced(at, breakAt - at));
        packed.append(QChar::LineSeparator);
        if (b + 1 < inner.size() && inner[b + 1].second != k) {
            c.insertText(packed, innerFormats[int(k)]);
            packed.clear();
        }
        at = breakAt + breakLength(k);
    }
    packed.append(QStringView(text).sliced(at, end - at));
    c.insertText(packed, innerFormats[int(inner.back().second)]);
    // The text area's layout counts a block it has not laid out yet as one line, so the scroll bar
    // would cover a fraction of the text and grow as blocks are shown. Counted here, the block
    // takes as many lines as it holds until it is laid out.
    c.block().setLineCount(int(inner.size()) + 1);
}

} // namespace

void TextModel::SetText(const QString& text) {
    document_->setUndoRedoEnabled(false);
    // Nothing of the old text stays, in the document or in its undo steps.
    mayHoldInner_ = false;
    replacingAll_ = true;
    QTextCursor all(document_);
    all.select(QTextCursor::Document);
    insertAtCursor(all, text);
    replacingAll_ = false;
    document_->setUndoRedoEnabled(true);
}

// Text from from to to, which holds no break, at the cursor. A line too long for one block goes
// in as its pieces; returns how many blocks that added.
int TextModel::insertLine(QTextCursor& c, const QString& text, qsizetype from, qsizetype to,
                          const QTextCharFormat& charFormat) {
    if (to - from <= linePieceMost()) {
        c.insertText(slice(text, from, to - from), charFormat);
        return 0;
    }
    const QTextBlockFormat continued = formatFor(LineBreak::Continued);
    const std::vector<int> cuts = pieceCuts(QStringView(text).sliced(from, to - from));
    qsizetype at = from;
    for (const int cut : cuts) {
        c.insertText(slice(text, at, from + cut - at), charFormat);
        c.insertBlock(continued, charFormat);
        at = from + cut;
    }
    c.insertText(slice(text, at, to - at), charFormat);
    return int(cuts.size());
}

// The same in a packed insert, each piece's block counted.
void TextModel::insertPackedLine(QTextCursor& c, const QString& text, qsizetype from, qsizetype to,
                                 const QTextCharFormat& charFormat) {
    packedInner_.resize(packedInner_.size() + insertLine(c, text, from, to, charFormat));
}

// Lines join the block of the line from start to end while the next one is short, not the last,
// and fits: their breaks go into inner, and are counted in the block's packedInner_. Returns
// where the block's text ends.
qsizetype TextModel::gatherPacked(const QString& text, qsizetype start, qsizetype end,
                                  qsizetype most, PackedBreaks& inner) {
    inner.clear();
    for (int lines = 1; lines < packLines_; ++lines) {
        const LineBreak k = breakAt(text, end);
        const qsizetype nextEnd = lineEnd(text, end + breakLength(k));
        if (nextEnd == text.size() || nextEnd - start > most) break;
        inner.emplace_back(end, k);
        ++packedInner_.back().lines;
        if (k == LineBreak::CrLf) ++packedInner_.back().crlfs;
        end = nextEnd;
    }
    return end;
}

void TextModel::insertPacked(QTextCursor& c, const QString& text,
                             const QTextCharFormat& charFormat) {
    mayHoldInner_ = true;
    const qsizetype n = text.size();
    const QTextBlockFormat kindFormats[] = {formatFor(LineBreak::None), formatFor(LineBreak::CrLf),
                                            formatFor(LineBreak::Cr), formatFor(LineBreak::Lf),
                                            formatFor(LineBreak::Continued)};
    QTextCharFormat innerFormats[4];
    for (const LineBreak kind : {LineBreak::CrLf, LineBreak::Cr, LineBreak::Lf}) {
        innerFormats[int(kind)] = charFormat;
        innerFormats[int(kind)].setProperty(kInnerBreakProperty, int(kind));
    }
    // What each block holds inside it, so that the index is built without reading the blocks
    // back: Qt finds each block's fragments by a walk down its tree.
    packedInner_.clear();
    packedInner_.emplace_back();
    // The first line joins the block at the cursor and the last the rest of it, each with a block
    // break in front or behind: the lines between go in packed, and no edit's first or last block
    // is one insertAtCursor packed.
    // A packed block stays within a long line's pieces, so that nothing cuts it.
    const qsizetype most = std::min<qsizetype>(kPackCharacters, linePieceMost());
    qsizetype i = lineEnd(text, 0);
    insertPackedLine(c, text, 0, i, charFormat);
    PackedBreaks inner;
    QString packed;
    while (i < n) {
        const LineBreak kind = breakAt(text, i);
        c.insertBlock(kindFormats[int(kind)], charFormat);
        packedInner_.emplace_back();
        const qsizetype start = i + breakLength(kind);
        i = lineEnd(text, start);
        if (i == n || i - start > most) {
            insertPackedLine(c, text, start, i, charFormat);
            continue;
        }
        i = gatherPacked(text, start, i, most, inner);
        if (inner.empty())
            insertPackedLine(c, text, start, i, charFormat);
        else
            insertPackedBlock(c, text, start, i, inner, innerFormats, packed);
    }
}

// Qt gives the blocks that one insertText makes the format of the block it starts in, so a run
// of lines with breaks of the same kind goes in as one piece: where the run of lines from pos on
// whose breaks are all of kind ends. A line too long for one block ends the run.
qsizetype TextModel::sameKindRunEnd(const QString& text, qsizetype pos, LineBreak kind) const {
    qsizetype runEnd = pos;
    for (qsizetype j = nextBreak(text, pos); j < text.size(); j = nextBreak(text, runEnd)) {
        const LineBreak next = breakAt(text, j);
        if (next != kind || j - runEnd > linePieceMost()) break;
        runEnd = j + breakLength(next);
    }
    return runEnd;
}

void TextModel::insertLines(QTextCursor& c, const QString& text,
                            const QTextCharFormat& charFormat) {
    const QTextBlockFormat kindFormats[] = {formatFor(LineBreak::None), formatFor(LineBreak::CrLf),
                                            formatFor(LineBreak::Cr), formatFor(LineBreak::Lf),
                                            formatFor(LineBreak::Continued)};
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype i = lineEnd(text, pos);
        if (i > pos) insertLine(c, text, pos, i, charFormat);
        if (i == n) break;
        const LineBreak kind = breakAt(text, i);
        c.insertBlock(kindFormats[int(kind)], charFormat);
        pos = i + breakLength(kind);
        const qsizetype runEnd = sameKindRunEnd(text, pos, kind);
        if (runEnd > pos) {
            c.insertText(slice(text, pos, runEnd - pos), charFormat);
            pos = runEnd;
        }
    }
}

void TextModel::insertAtCursor(QTextCursor& c, const QString& input) {
    const QString text = toCodePage(input);
    c.beginEditBlock();
    c.removeSelectedText();
    // What Qt would look up at the cursor before every insert, taken once: each insert leaves the
    // same format in front of the cursor, and the look-up walks the document.
    QTextCharFormat charFormat = c.charFormat();
    charFormat.clearProperty(QTextFormat::ObjectType);
    if (packLines_ > 1 && text.size() > packAbove_ && holdsBreaksAbove(text, packAbove_)) {
        insertPacked(c, text, charFormat);
        c.endEditBlock();
        // Qt reported the change as the step ended: the counts were read or are of no use.
        packedInner_ = {};
        return;
    }
    insertLines(c, text, charFormat);
    c.endEditBlock();
}
