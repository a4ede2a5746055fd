#include "text/TextModel.h"

#include "text/BreakFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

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
