// The text model read: the text, a range, a character and the bytes, each break spelt as its kind.

#include "text/TextModel.h"

#include "text/CodePage.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <vector>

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
