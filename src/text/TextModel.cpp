#include "text/TextModel.h"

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

// The block format property that records the break in front of a block. Undo and redo restore
// block formats with the blocks, so the kind survives them.
constexpr int kBreakProperty = QTextFormat::UserProperty + 1;

QTextBlockFormat formatFor(LineBreak kind) {
    QTextBlockFormat format;
    format.setProperty(kBreakProperty, static_cast<int>(kind));
    return format;
}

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

TextModel::TextModel(QTextDocument* document, QObject* parent)
    : QObject(parent), document_(document), mirror_(document, &breaks_) {
    // Qt reports changes only of a document that has a layout; a widget's has its own.
    document_->documentLayout();
    rebuildIndex();
    connect(document_, &QTextDocument::contentsChange, this, &TextModel::onContentsChange);
    // Qt reports a new undo step before the change it holds; Undo and Redo add none.
    connect(document_, &QTextDocument::undoCommandAdded, this, [this] { newUndoStep_ = true; });
}

// ---- The break index, kept in step with the document ----

LineBreak TextModel::kindOfBlock(const QTextBlock& block) const {
    return block.blockNumber() == 0 ? LineBreak::None : kindOfLaterBlock(block);
}

LineBreak TextModel::kindOfLaterBlock(const QTextBlock& block) {
    const QVariant kind = block.blockFormat().property(kBreakProperty);
    // A block made by anything but this class came from an Enter: CR LF.
    if (!kind.isValid()) return LineBreak::CrLf;
    const int k = kind.toInt();
    return (k == int(LineBreak::Cr) || k == int(LineBreak::Lf) || k == int(LineBreak::Continued))
               ? LineBreak(k)
               : LineBreak::CrLf;
}

BreakIndex::Inner TextModel::innerOf(const QTextBlock& block) const {
    BreakIndex::Inner inner;
    if (!mayHoldInner_) return inner;
    for (const InnerBreak& b : innerBreaksOf(block)) {
        ++inner.lines;
        if (b.kind == LineBreak::CrLf) ++inner.crlfs;
    }
    return inner;
}

const TextModel::InnerRead& TextModel::innerRead(const QTextBlock& block) const {
    // Qt reports a change only once its edit block ends: the length guards the reads made
    // inside one.
    const int length = document_->characterCount();
    if (innerRead_.revision != revision_ || innerRead_.block != block.fragmentIndex() ||
        innerRead_.length != length) {
        innerRead_.breaks = innerBreaksOf(block);
        innerRead_.crlfsBefore.assign(1, 0);
        for (const InnerBreak& b : innerRead_.breaks)
            innerRead_.crlfsBefore.push_back(innerRead_.crlfsBefore.back() +
                                             (b.kind == LineBreak::CrLf ? 1 : 0));
        innerRead_.start = block.position();
        innerRead_.end = innerRead_.start + block.length();
        innerRead_.revision = revision_;
        innerRead_.block = block.fragmentIndex();
        innerRead_.length = length;
    }
    return innerRead_;
}

int TextModel::innerCrLfsBefore(const QTextBlock& block, int documentPosition) const {
    if (!mayHoldInner_) return 0;
    return crlfsIn(innerRead(block), documentPosition);
}

int TextModel::innerCrLfsBefore(int documentPosition) const {
    if (!mayHoldInner_) return 0;
    // The block read last, when the position is still in it: no walk of Qt's tree to find it.
    if (innerRead_.revision == revision_ && innerRead_.length == document_->characterCount() &&
        documentPosition >= innerRead_.start && documentPosition < innerRead_.end)
        return crlfsIn(innerRead_, documentPosition);
    return innerCrLfsBefore(document_->findBlock(documentPosition), documentPosition);
}

int TextModel::crlfsIn(const InnerRead& read, int documentPosition) {
    const auto behind =
        std::lower_bound(read.breaks.begin(), read.breaks.end(), documentPosition,
                         [](const InnerBreak& b, int position) { return b.position < position; });
    return read.crlfsBefore[behind - read.breaks.begin()];
}

void TextModel::rebuildIndex() {
    // A whole text just put in packed: its blocks' inner breaks as counted while it went in.
    const bool counted = replacingAll_ && mayHoldInner_ &&
                         packedInner_.size() == std::size_t(document_->blockCount());
    std::vector<LineBreak> kinds;
    std::vector<int> lengths;
    std::vector<BreakIndex::Inner> inner;
    kinds.reserve(document_->blockCount());
    lengths.reserve(document_->blockCount());
    kinds.push_back(LineBreak::None);
    lengths.push_back(document_->begin().length());
    const bool read = mayHoldInner_ && !counted;
    if (read) {
        inner.reserve(document_->blockCount());
        inner.push_back(innerOf(document_->begin()));
    }
    for (QTextBlock b = document_->begin().next(); b.isValid(); b = b.next()) {
        kinds.push_back(kindOfLaterBlock(b));
        lengths.push_back(b.length());
        if (read) inner.push_back(innerOf(b));
    }
    if (counted) inner.swap(packedInner_);
    breaks_.assign(kinds, lengths, inner);
}

void TextModel::onContentsChange(int from, int removed, int added) {
    ++revision_;
    // First, so that a repair made below, whose change comes in while this one is handled, finds
    // the mirror with this change in it.
    mirror_.contentsChanged(from, removed);
    if (fixingFormat_) return;
    const bool newStep = newUndoStep_;
    newUndoStep_ = false;
    if (replacingAll_)
        rebuildIndex();
    else
        updateIndex(from, added, newStep);
    if (removed != 0 || added != 0) emit changed();
}

void TextModel::updateIndex(int from, int added, bool newStep) {
    QTextDocument* doc = document_;
    const int oldCount = breaks_.size();
    const int newCount = doc->blockCount();
    QTextBlock first = doc->findBlock(from);
    QTextBlock last = doc->findBlock(from + added);
    if (!last.isValid()) last = doc->lastBlock();
    const int firstNo = first.isValid() ? first.blockNumber() : 0;
    int lastNo = last.blockNumber();
    const int removeCount = lastNo - firstNo + 1 + oldCount - newCount;
    if (removeCount < 1 || firstNo + removeCount > oldCount) return rebuildIndex();
    // An edit leaves the break in front of the first block touched as it was: it lies before the
    // change. Undo and Redo bring back every block with the format it had, that one included.
    std::vector<LineBreak> kinds;
    std::vector<int> lengths;
    std::vector<BreakIndex::Inner> inner;
    kinds.reserve(lastNo - firstNo + 1);
    lengths.reserve(lastNo - firstNo + 1);
    kinds.push_back(newStep ? breaks_.at(firstNo) : kindOfBlock(first));
    lengths.push_back(first.length());
    if (mayHoldInner_) inner.push_back(innerOf(first));
    // Numbers are counted along: Qt finds each by a walk of its tree.
    QTextBlock b = first.next();
    for (int number = firstNo + 1; b.isValid() && number <= lastNo; b = b.next(), ++number) {
        kinds.push_back(kindOfLaterBlock(b));
        lengths.push_back(b.length());
        if (mayHoldInner_) inner.push_back(innerOf(b));
    }
    breaks_.replace(firstNo, removeCount, kinds, lengths, inner);
    // Undo and Redo add no step and so never repair: a change made while they run would start a
    // step of its own, and what they bring back was repaired when it was made.
    // A key that Qt joins to the step of the key before is no new step either: one that would
    // need a repair goes in with a step of its own (keyNeedsOwnStep).
    if (!newStep) return;
    if (mayHoldInner_ && unpackTouched(firstNo, lastNo, kinds)) {
        first = doc->findBlockByNumber(firstNo);
        last = doc->findBlockByNumber(lastNo);
    }
    // Joining an empty line to the next keeps the next line's block format, and with it the wrong
    // break.
    const bool wrongFormat = firstNo > 0 && kindOfBlock(first) != kinds.front();
    const std::vector<int> pairs = lonePairs(firstNo, lastNo, last, kinds);
    if (!wrongFormat && pairs.empty()) return mendLinePieces(firstNo, lastNo);
    repairInStep(first.position(), last.position() + last.length(), [&](QTextCursor& fix) {
        if (wrongFormat) {
            fix.setPosition(first.position());
            fix.setBlockFormat(formatFor(kinds.front()));
        }
        // From the end, so that the numbers of the pairs still to join stay good. A caret that
        // stood between the two breaks ends up behind the CR LF.
        for (const int number : pairs) {
            fix.setPosition(doc->findBlockByNumber(number).position());
            fix.deleteChar();
            fix.setBlockFormat(formatFor(LineBreak::CrLf));
            const LineBreak joined = LineBreak::CrLf;
            const int joinedLength = fix.block().length();
            const BreakIndex::Inner joinedInner = innerOf(fix.block());
            breaks_.replace(number, 2, std::span(&joined, 1), std::span(&joinedLength, 1),
                            std::span(&joinedInner, 1));
        }
    });
    mendLinePieces(firstNo, lastNo - int(pairs.size()));
}

// A lone CR with a lone LF right behind it is one CR LF in the text, so it is held as one; the
// blocks that may have come to stand so are those from first to last, the last one last given.
// Their numbers, from the last back.
std::vector<int> TextModel::lonePairs(int firstNo, int lastNo, QTextBlock last,
                                      const std::vector<LineBreak>& kinds) const {
    std::vector<int> pairs;
    const LineBreak behindLast = breaks_.at(lastNo + 1);
    QTextBlock b = last;
    for (int number = lastNo; b.isValid() && number >= std::max(firstNo, 1);
         b = b.previous(), --number) {
        const LineBreak behind = number == lastNo ? behindLast : kinds[number + 1 - firstNo];
        if (kinds[number - firstNo] == LineBreak::Cr && behind == LineBreak::Lf && b.length() == 1)
            pairs.push_back(number);
    }
    return pairs;
}

template <typename Edits> void TextModel::repairInStep(int from, int to, Edits&& edits) {
    // Inside the edit's own undo step, so that Undo takes the repair back with it and Redo brings
    // it again.
    fixingFormat_ = true;
    QTextCursor fix(document_);
    fix.joinPreviousEditBlock();
    edits(fix);
    fix.endEditBlock();
    fixingFormat_ = false;
    newUndoStep_ = false; // the repair's own report: it joined the edit's step
    // Qt reports no change made while it reports one, so the repair is noted here.
    ++revision_;
    mirror_.contentsChanged(from, to - from);
}

bool TextModel::unpackTouched(int firstNo, int& lastNo, std::vector<LineBreak>& kinds) {
    // Only the first and the last block can be packed: the blocks between are new, and what
    // insertAtCursor packs it packs there alone.
    std::vector<int> packed;
    if (lastNo != firstNo && breaks_.innerAt(lastNo).lines > 0) packed.push_back(lastNo);
    if (breaks_.innerAt(firstNo).lines > 0) packed.push_back(firstNo);
    if (packed.empty()) return false;
    const QTextBlock last = document_->findBlockByNumber(lastNo);
    int added = 0;
    repairInStep(document_->findBlockByNumber(firstNo).position(), last.position() + last.length(),
                 [&](QTextCursor& fix) { added = unpack(packed, fix); });
    const LineBreak front = kinds.front();
    reindex(firstNo, lastNo - firstNo + 1, lastNo - firstNo + 1 + added);
    lastNo += added;
    // The break in front of the first block is still the one it had before the edit.
    const QTextBlock first = document_->findBlockByNumber(firstNo);
    const int firstLength = first.length();
    const BreakIndex::Inner firstInner = innerOf(first);
    breaks_.replace(firstNo, 1, std::span(&front, 1), std::span(&firstLength, 1),
                    std::span(&firstInner, 1));
    kinds.clear();
    for (int number = firstNo; number <= lastNo; ++number)
        kinds.push_back(breaks_.at(number));
    return true;
}

void TextModel::reindex(int first, int oldCount, int count) {
    std::vector<LineBreak> kinds;
    std::vector<int> lengths;
    std::vector<BreakIndex::Inner> inner;
    kinds.reserve(count);
    lengths.reserve(count);
    QTextBlock b = document_->findBlockByNumber(first);
    for (int number = first; b.isValid() && number < first + count; b = b.next(), ++number) {
        kinds.push_back(kindOfBlock(b));
        lengths.push_back(b.length());
        if (mayHoldInner_) inner.push_back(innerOf(b));
    }
    breaks_.replace(first, oldCount, kinds, lengths, inner);
}

int TextModel::unpack(std::span<const int> blocks, QTextCursor& fix) {
    int added = 0;
    for (const int number : blocks) {
        const std::vector<InnerBreak> inner = innerBreaksOf(document_->findBlockByNumber(number));
        // From the end, so that the positions still to visit stay good. The block break goes in
        // behind the separator before it goes, so that a caret in front of the separator stays in
        // front of the break and one behind it stays behind.
        for (auto b = inner.rbegin(); b != inner.rend(); ++b) {
            fix.setPosition(b->position + 1);
            fix.insertBlock(formatFor(b->kind));
            fix.setPosition(b->position);
            fix.deleteChar();
        }
        added += int(inner.size());
    }
    return added;
}

std::vector<int> TextModel::pieceCuts(QStringView text) const {
    std::vector<int> cuts;
    const int n = int(text.size());
    const int size = linePieceSize();
    for (int start = 0; n - start > linePieceMost();) {
        int cut = start + size;
        // Behind a space, if one is near, so that the seam falls where a word wrap could.
        for (int k = cut; k > start + size - size / 4; --k) {
            if (text[k - 1] == u' ' || text[k - 1] == u'\t') {
                cut = k;
                break;
            }
        }
        if (text[cut - 1].isHighSurrogate()) --cut;
        cuts.push_back(cut);
        start = cut;
    }
    return cuts;
}

void TextModel::mendLinePieces(int first, int last) {
    QTextDocument* doc = document_;
    const int countBefore = doc->blockCount();
    const int lo = std::max(first - 1, 0);
    const int hi = std::min(last + 1, countBefore - 1);
    if (hi < lo) return;
    // Mostly there is nothing to mend: one look at each block the edit touched.
    const QTextBlock low = doc->findBlockByNumber(lo);
    QTextBlock high = low;
    bool work = false;
    // Only an empty block, or one behind an empty one, needs its kind read.
    int lengthInFront = lo > 0 ? low.previous().length() : 0;
    for (int number = lo;; high = high.next(), ++number) {
        const int length = high.length();
        if (length - 1 > linePieceMost()) work = true;
        if (number > 0 && (length == 1 || lengthInFront == 1)) {
            const LineBreak kind = kindOfLaterBlock(high);
            if (kind == LineBreak::Continued) work = true;
            if (kind == LineBreak::Cr && length == 1 && high.next().isValid() &&
                kindOfLaterBlock(high.next()) == LineBreak::Lf)
                work = true;
        }
        lengthInFront = length;
        if (number == hi || !high.next().isValid()) break;
    }
    if (!work) return;
    repairInStep(low.position(), high.position() + high.length(),
                 [&](QTextCursor& fix) { mendBlocks(lo, hi, countBefore, high, fix); });
    const int oldCount = hi - lo + 1;
    reindex(lo, oldCount, oldCount + doc->blockCount() - countBefore);
}

void TextModel::mendBlocks(int lo, int hi, int countBefore, const QTextBlock& high,
                           QTextCursor& fix) {
    QTextDocument* doc = document_;
    // From the end, so that the blocks still to look at keep their numbers. An empty piece goes,
    // and a piece behind an empty one joins it, keeping the break in front of the line; a lone CR
    // and a lone LF that come to stand side by side so become the one CR LF they read as.
    QTextBlock b = high;
    for (int number = hi; number >= std::max(lo, 1) && b.isValid(); --number) {
        const QTextBlock previous = b.previous();
        const LineBreak kind = kindOfLaterBlock(b);
        if (kind == LineBreak::Continued && (b.length() == 1 || previous.length() == 1)) {
            const LineBreak kept = kindOfBlock(previous);
            fix.setPosition(b.position() - 1);
            fix.deleteChar();
            fix.setBlockFormat(formatFor(kept));
            b = fix.block();
            continue;
        }
        if (kind == LineBreak::Cr && b.length() == 1 && b.next().isValid() &&
            kindOfLaterBlock(b.next()) == LineBreak::Lf) {
            fix.setPosition(b.position());
            fix.deleteChar();
            fix.setBlockFormat(formatFor(LineBreak::CrLf));
        }
        b = previous;
    }
    // Then each block grown past the most is cut, from its end.
    const int joined = countBefore - doc->blockCount();
    b = doc->findBlockByNumber(lo);
    for (int number = lo; b.isValid() && number <= hi - joined; ++number) {
        const QTextBlock next = b.next();
        if (b.length() - 1 > linePieceMost()) {
            const QString text = b.text();
            const std::vector<int> cuts = pieceCuts(text);
            for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
                fix.setPosition(b.position() + *cut);
                fix.insertBlock(formatFor(LineBreak::Continued));
            }
        }
        b = next;
    }
}

bool TextModel::keyNeedsOwnStep(const QTextCursor& cursor, int direction) const {
    if (cursor.hasSelection()) return false;
    const QTextBlock block = cursor.block();
    // A packed block is unpacked by the key's own step.
    if (breaks_.innerAt(block.blockNumber()).lines > 0) return true;
    const int characters = block.length() - 1;
    if (direction == 0) return characters >= linePieceMost();
    // The last character of a piece taken: the empty piece goes.
    const int number = block.blockNumber();
    return characters == 1 && (breaks_.at(number) == LineBreak::Continued ||
                               breaks_.at(number + 1) == LineBreak::Continued);
}

bool TextModel::countPackedLines() {
    if (breaks_.innerLinesTotal() == 0) return false;
    int number = 0;
    for (QTextBlock b = document_->begin(); b.isValid(); b = b.next(), ++number) {
        const int lines = breaks_.innerAt(number).lines;
        if (lines > 0 && b.layout()->lineCount() == 0) b.setLineCount(lines + 1);
    }
    return true;
}

int TextModel::lineCount() const {
    return breaks_.size() - breaks_.continuedTotal() + breaks_.innerLinesTotal();
}

// ---- Positions ----

int TextModel::positionFromDocument(int documentPosition) const {
    if (breaks_.unshifted()) return documentPosition;
    for (const KnownPosition& k : known_)
        if (k.revision == revision_ && k.document == documentPosition) return k.position;
    const int position = documentPosition + shiftInFront(documentPosition);
    // The older of the two makes room.
    known_[1] = known_[0];
    known_[0] = {revision_, documentPosition, position};
    return position;
}

bool TextModel::positionsIndexed() const {
    return breaks_.documentLength() == characterCount();
}

int TextModel::characterCount() const {
    // Qt adds up its length on every call; it changes only with a change of the content.
    if (counted_.revision != revision_) counted_ = {revision_, document_->characterCount()};
    return counted_.count;
}

int TextModel::shiftInFront(int documentPosition) const {
    // The index answers without Qt's walk down its block tree, when it is in step.
    if (breaks_.documentLength() == characterCount()) {
        const BreakIndex::Line line = breaks_.lineAt(documentPosition);
        if (line.innerCrLfs == 0) return line.shift;
        return line.shift + innerCrLfsBefore(documentPosition);
    }
    const QTextBlock block = document_->findBlock(documentPosition);
    return breaks_.shiftUpTo(block.blockNumber()) + innerCrLfsBefore(block, documentPosition);
}

int TextModel::documentInBlock(const QTextBlock& block, int shiftInFront, int position,
                               bool roundUp) const {
    int shift = shiftInFront;
    for (const InnerBreak& b : innerRead(block).breaks) {
        if (b.kind != LineBreak::CrLf) continue;
        const int textAt = b.position + shift;
        if (position <= textAt) break;
        if (position == textAt + 1) return roundUp ? b.position + 1 : b.position;
        ++shift;
    }
    return position - shift;
}

int TextModel::documentFromPosition(int position, bool roundUp) const {
    const QTextDocument* doc = document_;
    const int documentEnd = characterCount() - 1;
    if (position <= 0) return 0;
    if (breaks_.unshifted()) return std::min(position, documentEnd);
    if (position >= textLength()) return documentEnd;
    if (positionsIndexed()) {
        const BreakIndex::TextLine line = breaks_.lineAtText(position);
        const int offset = position - (line.documentStart + line.shift);
        const int characters = line.length - 1;
        if (offset <= characters + line.innerCrLfs) {
            if (line.innerCrLfs == 0) return line.documentStart + offset;
            return documentInBlock(doc->findBlock(line.documentStart), line.shift, position,
                                   roundUp);
        }
        return line.documentStart + characters + (roundUp ? 1 : 0);
    }
    // The last block that starts at or before position.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const int start = doc->findBlockByNumber(mid).position() + breaks_.shiftUpTo(mid);
        if (start <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int shift = breaks_.shiftUpTo(lo);
    const int offset = position - (block.position() + shift);
    const int textLength = block.length() - 1;
    const int innerCrLfs = innerCrLfsBefore(block, block.position() + block.length());
    if (offset <= textLength + innerCrLfs) {
        if (innerCrLfs == 0) return block.position() + offset;
        return documentInBlock(block, shift, position, roundUp);
    }
    // Between the CR and the LF of the break behind this block.
    return block.position() + textLength + (roundUp ? 1 : 0);
}

// ---- Reading ----

int TextModel::textLength() const {
    return characterCount() - 1 + breaks_.shiftTotal();
}

QString TextModel::textBetween(int documentFrom, int documentTo) const {
    // Inside the text, so that both ends have a block and every separator between is counted.
    documentFrom = std::max(documentFrom, 0);
    documentTo = std::min(documentTo, document_->characterCount() - 1);
    if (documentTo <= documentFrom) return {};
    // Qt reads the range in one pass over its pieces, every block separator as U+2029; each is then
    // spelt as its break, from the end backwards, in the same string.
    QTextCursor range(document_);
    range.setPosition(documentFrom);
    range.setPosition(documentTo, QTextCursor::KeepAnchor);
    QString text = range.selectedText();
    if (mayHoldInner_ && text.contains(QChar::LineSeparator)) return spelt(text, documentFrom);
    const int firstBlock = document_->findBlock(documentFrom).blockNumber();
    int number = document_->findBlock(documentTo).blockNumber();
    if (number == firstBlock) return text;
    const qsizetype separated = text.size();
    // The first block's inner CR LFs lie in front of the range, none being in it.
    const int grown = breaks_.shiftUpTo(number) - breaks_.shiftUpTo(firstBlock) -
                      breaks_.innerAt(firstBlock).crlfs;
    if (breaks_.continuedTotal() != 0) {
        // Some separators stand for nothing, so the text may shrink: written anew, front to back.
        QString out(separated + grown, Qt::Uninitialized);
        QChar* to = out.data();
        int block = firstBlock;
        for (const QChar c : std::as_const(text)) {
            if (c != QChar::ParagraphSeparator) {
                *to++ = c;
                continue;
            }
            for (const char* b = breakBytes(breaks_.at(++block)); *b; ++b)
                *to++ = QLatin1Char(*b);
        }
        return out;
    }
    text.resize(separated + grown);
    QChar* const data = text.data();
    QChar* to = data + text.size();
    for (const QChar* from = data + separated; from != data;) {
        const QChar c = *--from;
        if (c != QChar::ParagraphSeparator) {
            *--to = c;
            continue;
        }
        const LineBreak kind = breaks_.at(number--);
        if (kind == LineBreak::CrLf) {
            *--to = u'\n';
            *--to = u'\r';
        } else {
            *--to = kind == LineBreak::Cr ? u'\r' : u'\n';
        }
    }
    return text;
}

QString TextModel::spelt(const QString& text, int documentFrom) const {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    QTextBlock block = document_->findBlock(documentFrom);
    int number = block.blockNumber();
    std::vector<InnerBreak> inner;
    bool innerRead = false;
    std::size_t next = 0;
    int at = documentFrom;
    for (const QChar c : text) {
        if (c == QChar::ParagraphSeparator) {
            block = block.next();
            out += QLatin1String(breakBytes(breaks_.at(++number)));
            innerRead = false;
        } else if (c == QChar::LineSeparator) {
            if (!innerRead) {
                inner = innerBreaksOf(block);
                innerRead = true;
                next = 0;
            }
            while (next < inner.size() && inner[next].position < at)
                ++next;
            const LineBreak kind = next < inner.size() && inner[next].position == at
                                       ? inner[next].kind
                                       : LineBreak::CrLf;
            out += QLatin1String(breakBytes(kind));
        } else {
            out += c;
        }
        ++at;
    }
    return out;
}

QString TextModel::Text() const {
    const int length = textLength();
    QString out(length, Qt::Uninitialized);
    QChar* to = out.data();
    QChar* const end = to + length;
    for (int at = 0; at < length;) {
        const ByteMirror::Piece piece = mirror_.pieceAt(at);
        if (piece.bytes.isEmpty() || piece.bytes.size() > end - to) break;
        if (piece.exact) {
            to = decodeInto(piece.bytes, to);
        } else {
            // The document holds a character no byte stands for: the bytes show '?' for it.
            const QString exact = textBetween(piece.documentStart, piece.documentEnd);
            to = std::copy(exact.begin(),
                           exact.begin() + std::min(exact.size(), qsizetype(end - to)), to);
        }
        at = piece.start + int(piece.bytes.size());
    }
    out.truncate(to - out.constData());
    return out;
}

std::vector<QByteArrayView> TextModel::encodedPieces() const {
    const int length = textLength();
    std::vector<QByteArrayView> out;
    for (int at = 0; at < length;) {
        const ByteMirror::Piece piece = mirror_.pieceAt(at);
        if (piece.bytes.isEmpty()) break;
        out.push_back(piece.bytes);
        at = piece.start + int(piece.bytes.size());
    }
    return out;
}

QByteArray TextModel::encodedText() const {
    QByteArray out;
    out.reserve(textLength());
    for (const QByteArrayView piece : encodedPieces())
        out.append(piece);
    return out;
}

QChar TextModel::charAt(int position) const {
    if (position < 0 || position >= textLength()) return QChar();
    int documentPosition = documentFromPosition(position, false);
    QChar c = document_->characterAt(documentPosition);
    if (c == QChar::LineSeparator && mayHoldInner_) {
        LineBreak kind = LineBreak::CrLf;
        for (const InnerBreak& b : innerRead(document_->findBlock(documentPosition)).breaks)
            if (b.position == documentPosition) kind = b.kind;
        if (kind == LineBreak::CrLf && positionFromDocument(documentPosition) != position)
            return u'\n';
        return QLatin1Char(breakBytes(kind)[0]);
    }
    if (c != QChar::ParagraphSeparator) return c;
    int number = document_->findBlock(documentPosition).blockNumber() + 1;
    LineBreak kind = breaks_.at(number);
    // The seam between two pieces of a line is no character: the next piece's first one is.
    while (kind == LineBreak::Continued) {
        c = document_->characterAt(++documentPosition);
        if (c != QChar::ParagraphSeparator) return c;
        kind = breaks_.at(++number);
    }
    // Inside a CR LF the position names its LF.
    if (kind == LineBreak::CrLf && positionFromDocument(documentPosition) != position) return u'\n';
    return QLatin1Char(breakBytes(kind)[0]);
}

// ---- Writing ----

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
