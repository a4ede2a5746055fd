#include "text/ByteMirror.h"

#include "text/CodePage.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstring>

LineBreak innerBreakKind(const QTextCharFormat& format) {
    const int k = format.intProperty(kInnerBreakProperty);
    return (k == int(LineBreak::Cr) || k == int(LineBreak::Lf)) ? LineBreak(k) : LineBreak::CrLf;
}

std::vector<InnerBreak> innerBreaksOf(const QTextBlock& block) {
    const QString text = block.text();
    return innerBreaksOf(block, text);
}

std::vector<InnerBreak> innerBreaksOf(const QTextBlock& block, QStringView text) {
    std::vector<InnerBreak> out;
    // The block's text read once and its fragments walked by length, each fragment's kind read
    // once for each of the few formats a block holds: Qt finds a fragment's position by a walk
    // of its tree, and copies its text.
    if (!text.contains(QChar::LineSeparator)) return out;
    struct Known {
        int format;
        LineBreak kind;
    };
    Known known[4];
    int knownCount = 0;
    const auto kindOf = [&](const QTextFragment& fragment) {
        const int format = fragment.charFormatIndex();
        for (int i = 0; i < knownCount; ++i)
            if (known[i].format == format) return known[i].kind;
        const LineBreak kind = innerBreakKind(fragment.charFormat());
        if (knownCount < 4) known[knownCount++] = {format, kind};
        return kind;
    };
    const int start = block.position();
    qsizetype at = 0;
    for (auto it = block.begin(); !it.atEnd() && at < text.size(); ++it) {
        const QTextFragment fragment = it.fragment();
        const qsizetype end = std::min<qsizetype>(at + fragment.length(), text.size());
        qsizetype found = text.indexOf(QChar::LineSeparator, at);
        if (found >= 0 && found < end) {
            const LineBreak kind = kindOf(fragment);
            for (; found >= 0 && found < end; found = text.indexOf(QChar::LineSeparator, found + 1))
                out.push_back({start + int(found), kind});
        }
        at = end;
    }
    return out;
}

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
    starts_[0] = 0;
    // A built piece has its length; behind one that is not, the breaks in front of the block that
    // starts the next piece tell where it starts.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (pieces_[i].built) {
            starts_[i + 1] = starts_[i] + int(pieces_[i].bytes.size());
            continue;
        }
        const int end = documentStarts_[i] + pieces_[i].documentLength;
        if (end >= documentLength_) {
            starts_[i + 1] = documentLength_ + breaks_->shiftTotal();
            continue;
        }
        const QTextBlock block = document_->findBlock(end);
        int shift = breaks_->shiftUpTo(block.blockNumber());
        // A piece may end inside a block of several lines, behind some of its CR LFs.
        if (breaks_->innerAt(block.blockNumber()).crlfs > 0)
            for (const InnerBreak& inner : innerBreaksOf(block))
                if (inner.position < end && inner.kind == LineBreak::CrLf) ++shift;
        starts_[i + 1] = end + shift;
    }
    layoutValid_ = true;
}

// The pieces made out of one piece's range, front to back: a line's bytes, a break's bytes, and
// where the range has grown well beyond the size, a cut.
struct ByteMirror::Builder {
    int pieceSize;
    bool cut;
    int madeFrom; // the document position the piece being made starts at
    std::vector<Stored> made;

    Builder(int size, bool cutting, int from, qsizetype room)
        : pieceSize(size), cut(cutting), madeFrom(from), made(1) {
        made.back().bytes.reserve(room);
    }

    // The piece made so far ends at document position end; the next one starts there.
    void close(int end) {
        made.back().documentLength = end - madeFrom;
        made.back().built = true;
        madeFrom = end;
        made.emplace_back();
        made.back().bytes.reserve(pieceSize + 1024);
    }

    void appendBreak(LineBreak kind) { made.back().bytes.append(breakBytes(kind)); }

    // The bytes of text, in which no break stands.
    void encode(QStringView text) {
        Stored& piece = made.back();
        const qsizetype at = piece.bytes.size();
        piece.bytes.resize(at + text.size());
        char* const first = piece.bytes.data() + at;
        char* const end = encodeInto(text, first);
        // A '?' that stands for a character the code page cannot hold.
        for (const char* q = first; (q = static_cast<const char*>(std::memchr(q, '?', end - q)));
             ++q)
            if (text[q - first] != u'?') piece.exact = false;
    }

    // A line (or a part of one) that starts at document position at, cut where the piece it goes
    // into would grow beyond twice the size.
    void appendLine(QStringView line, int at) {
        for (qsizetype done = 0; done < line.size();) {
            const qsizetype room = pieceSize - made.back().bytes.size();
            const qsizetype rest = line.size() - done;
            if (!cut || made.back().bytes.size() + rest <= 2 * pieceSize) {
                encode(line.sliced(done));
                return;
            }
            if (room > 0) encode(line.sliced(done, room));
            done += std::max<qsizetype>(room, 0);
            close(at + int(done));
        }
    }

    // A block's text from document position at on, its inner breaks (those from at on) spelt as
    // their kinds.
    void appendBlock(QStringView text, int at, const std::vector<InnerBreak>& inner) {
        if (inner.empty()) return appendLine(text, at);
        std::size_t next = 0;
        for (qsizetype a = 0; a < text.size();) {
            if (text[a] == QChar::LineSeparator) {
                appendBreak(next < inner.size() ? inner[next++].kind : LineBreak::CrLf);
                ++a;
                continue;
            }
            qsizetype end = text.indexOf(QChar::LineSeparator, a);
            if (end < 0) end = text.size();
            appendLine(text.sliced(a, end - a), at + int(a));
            a = end;
        }
    }
};

// The range read out of Qt's pieces in one pass, every block separator as U+2029. Qt grows a
// selection's text fragment by fragment, but makes the whole raw text at its size: faster for
// most of it.
QStringView ByteMirror::rangeText(int from, int to, QString& holder) const {
    if (to - from > documentLength_ / 2) {
        holder = document_->toRawText();
        return QStringView(holder).sliced(from, std::min<qsizetype>(to, holder.size()) - from);
    }
    QTextCursor range(document_);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    holder = range.selectedText();
    return holder;
}

// The inner breaks of the block from document position on, where its text from there is text;
// the block read from its start, the range's own first block perhaps in front of it.
std::vector<InnerBreak> ByteMirror::innerBreaksFrom(const QTextBlock& block, QStringView text,
                                                    int position) const {
    if (breaks_->innerLinesTotal() == 0 || !text.contains(QChar::LineSeparator)) return {};
    std::vector<InnerBreak> inner =
        block.position() >= position ? innerBreaksOf(block, text) : innerBreaksOf(block);
    const auto first = std::find_if(inner.begin(), inner.end(), [position](const InnerBreak& b) {
        return b.position >= position;
    });
    inner.erase(inner.begin(), first);
    return inner;
}

// The lines of the piece's range as bytes, each with the break behind it; the break behind each
// block is the one in front of the next. A piece that has grown well beyond the size is cut into
// several at line ends, and inside a line too long for one piece, so that a key typed in a long
// line drops a piece of about the size, not the line.
void ByteMirror::build(int index) const {
    const int from = documentStarts_[index];
    const int to = from + pieces_[index].documentLength;
    const bool cut = pieces_[index].documentLength > 2 * pieceSize_;
    Builder builder(pieceSize_, cut, from,
                    cut ? pieceSize_ + 1024 : starts_[index + 1] - starts_[index]);
    QString holder;
    const QStringView text = rangeText(from, to, holder);
    QTextBlock block = document_->findBlock(from);
    int number = block.blockNumber();
    for (qsizetype a = 0;;) {
        const qsizetype found = text.indexOf(QChar::ParagraphSeparator, a);
        const QStringView line = text.sliced(a, (found < 0 ? text.size() : found) - a);
        builder.appendBlock(line, from + int(a), innerBreaksFrom(block, line, from + int(a)));
        if (found < 0) break;
        block = block.next();
        builder.appendBreak(breaks_->at(++number));
        a = found + 1;
        const int behind = from + int(a);
        if (cut && builder.made.back().bytes.size() >= pieceSize_ && behind < to)
            builder.close(behind);
    }
    std::vector<Stored>& made = builder.made;
    made.back().documentLength = to - builder.madeFrom;
    made.back().built = true;
    pieces_[index] = std::move(made.front());
    if (made.size() > 1) {
        pieces_.insert(pieces_.begin() + index + 1, std::make_move_iterator(made.begin() + 1),
                       std::make_move_iterator(made.end()));
        layoutValid_ = false;
    }
}

int ByteMirror::indexAt(int position) const {
    // A search reads the pieces in turn: the one read last, or the one next to it, first.
    const int count = int(pieces_.size());
    for (const int near : {lastIndex_, lastIndex_ + 1, lastIndex_ - 1})
        if (near >= 0 && near < count && starts_[near] <= position &&
            (position < starts_[near + 1] || near == count - 1))
            return lastIndex_ = near;
    const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, position);
    return lastIndex_ = std::max(int(after - starts_.begin()) - 1, 0);
}

ByteMirror::Piece ByteMirror::pieceAt(int position) const {
    // A guard: a change that was never reported would show first in the lengths.
    if (documentLength_ != document_->characterCount() - 1) dropAll();
    while (true) {
        refreshLayout();
        const int index = indexAt(position);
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
