// The text model's repairs: the break index kept in step with each change, and the mends of
// joined breaks, long lines and packed blocks inside the change's own undo step.

#include "text/TextModel.h"

#include "text/BreakFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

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
