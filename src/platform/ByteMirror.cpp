#include "platform/ByteMirror.h"

#include "platform/CodePage.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstring>

ByteMirror::ByteMirror(QTextDocument* document, const BreakIndex* breaks)
    : document_(document), breaks_(breaks) {
    reset();
}

void ByteMirror::reset() {
    dropAll();
}

void ByteMirror::dropAll() const {
    documentLength_ = document_->characterCount() - 1;
    pieces_.assign(1, Stored{documentLength_, false, true, {}});
    layoutValid_ = false;
}

void ByteMirror::setPieceSize(int bytes) {
    pieceSize_ = std::max(bytes, 1);
    reset();
}

void ByteMirror::refreshDocumentStarts() const {
    documentStarts_.resize(pieces_.size());
    int at = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        documentStarts_[i] = at;
        at += pieces_[i].documentLength;
    }
}

int ByteMirror::pieceHolding(int documentPosition) const {
    const auto after =
        std::upper_bound(documentStarts_.begin(), documentStarts_.end(), documentPosition);
    return std::max(int(after - documentStarts_.begin()) - 1, 0);
}

// Qt's numbers are in document positions, as the pieces' own lengths are; the break index is not
// up to date yet, so nothing here reads it. The document's own new length is what counts: a
// report may take in the separator Qt keeps behind the last block.
void ByteMirror::contentsChanged(int from, int removed) {
    const int total = document_->characterCount() - 1;
    refreshDocumentStarts();
    const int oldTotal = documentLength_;
    from = std::clamp(from, 0, oldTotal);
    const int removedEnd =
        int(std::clamp(qint64(from) + std::max(removed, 0), qint64(from), qint64(oldTotal)));
    // The piece in front holds the break that ends at from, whose kind the edit may have changed;
    // the piece holding the first character behind the change must end where it ended.
    const int first = pieceHolding(std::max(from - 1, 0));
    const int last = std::max(first, pieceHolding(std::min(removedEnd, std::max(oldTotal - 1, 0))));
    qint64 length = qint64(total) - oldTotal;
    for (int i = first; i <= last; ++i)
        length += pieces_[i].documentLength;
    if (length < 0) return dropAll();
    pieces_.erase(pieces_.begin() + first + 1, pieces_.begin() + last + 1);
    pieces_[first] = Stored{int(length), false, true, {}};
    if (length == 0 && pieces_.size() > 1) pieces_.erase(pieces_.begin() + first);
    documentLength_ = total;
    layoutValid_ = false;
}

void ByteMirror::refreshLayout() const {
    if (layoutValid_) return;
    refreshDocumentStarts();
    starts_.resize(pieces_.size() + 1);
    // Each piece but the first starts a block, so the breaks in front of that block tell its place.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const int at = documentStarts_[i];
        starts_[i] = at == 0 ? 0 : at + breaks_->crlfUpTo(document_->findBlock(at).blockNumber());
    }
    starts_.back() = documentLength_ + breaks_->crlfTotal();
    layoutValid_ = true;
}

// The lines of the piece's range as bytes, each with the break behind it; a piece that has grown
// well beyond the size is cut into several at line ends.
void ByteMirror::build(int index) const {
    const int from = documentStarts_[index];
    const int to = from + pieces_[index].documentLength;
    const bool cut = pieces_[index].documentLength > 2 * pieceSize_;
    std::vector<Stored> made(1);
    made.back().bytes.reserve(cut ? pieceSize_ + 1024 : starts_[index + 1] - starts_[index]);
    int madeFrom = from;
    // Qt's own text of the range, one separator for each break, taken whole.
    QTextCursor range(document_);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    const QString raw = range.selectedText();
    int number = document_->findBlock(from).blockNumber();
    for (qsizetype at = 0;;) {
        Stored& piece = made.back();
        qsizetype stop = raw.indexOf(QChar(QChar::ParagraphSeparator), at);
        if (stop < 0) stop = raw.size();
        if (stop > at) {
            const qsizetype size = piece.bytes.size();
            piece.bytes.resize(size + (stop - at));
            const QStringView line = QStringView(raw).sliced(at, stop - at);
            char* const first = piece.bytes.data() + size;
            char* const end = EncodeInto(line, first);
            // A '?' that stands for a character the code page cannot hold.
            for (const char* q = first;
                 (q = static_cast<const char*>(std::memchr(q, '?', end - q))); ++q)
                if (line[q - first] != u'?') piece.exact = false;
        }
        if (stop == raw.size()) break;
        piece.bytes.append(BreakBytes(breaks_->at(++number)));
        at = stop + 1;
        if (cut && piece.bytes.size() >= pieceSize_ && at < raw.size()) {
            piece.documentLength = from + int(at) - madeFrom;
            piece.built = true;
            madeFrom = from + int(at);
            made.emplace_back();
            made.back().bytes.reserve(pieceSize_ + 1024);
        }
    }
    made.back().documentLength = to - madeFrom;
    made.back().built = true;
    pieces_[index] = std::move(made.front());
    if (made.size() > 1) {
        pieces_.insert(pieces_.begin() + index + 1, std::make_move_iterator(made.begin() + 1),
                       std::make_move_iterator(made.end()));
        layoutValid_ = false;
    }
}

ByteMirror::Piece ByteMirror::pieceAt(int position) const {
    // A guard: a change that was never reported would show first in the lengths.
    if (documentLength_ != document_->characterCount() - 1) dropAll();
    while (true) {
        refreshLayout();
        const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, position);
        const int index = std::max(int(after - starts_.begin()) - 1, 0);
        const Stored& piece = pieces_[index];
        if (!piece.built) {
            build(index);
            continue;
        }
        return {starts_[index], QByteArrayView(piece.bytes), piece.exact, documentStarts_[index],
                documentStarts_[index] + piece.documentLength};
    }
}

bool ByteMirror::exact() const {
    bool all = true;
    for (int at = 0;;) {
        const Piece piece = pieceAt(at);
        all = all && piece.exact;
        at = piece.start + int(piece.bytes.size());
        if (piece.bytes.isEmpty() || at >= starts_.back()) return all;
    }
}
