#pragma once

#include "text/BreakIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QTextFormat>
#include <vector>

class QTextBlock;
class QTextDocument;

// A block may hold several short lines, joined by U+2028 (which the code page cannot hold, so it
// means nothing else); the kind of each such break is a property of its character format, which
// Qt's undo and redo bring back with the character.
struct InnerBreak {
    int position = 0; // in the document
    LineBreak kind = LineBreak::CrLf;
};
// The character format property that holds an inner break's kind; one without it is a CR LF.
inline constexpr int kInnerBreakProperty = QTextFormat::UserProperty + 2;
LineBreak innerBreakKind(const QTextCharFormat& format);
// The inner breaks of a block, in order.
std::vector<InnerBreak> innerBreaksOf(const QTextBlock& block);
// The same, given the block's text from its start (the whole of it, or a front part).
std::vector<InnerBreak> innerBreaksOf(const QTextBlock& block, QStringView text);

// The text as the code page's bytes, every break spelled out as the CR LF, CR or LF it is, so that
// a byte's index is its position in the text. Kept in pieces of whole lines (a line too long for
// one piece is cut into several), each built when first read: an edit drops only the pieces it
// touched, and a search or a save after one key typed reads every other piece as it was.
class ByteMirror {
  public:
    // Reading a piece back from Qt costs about half a microsecond a line: small enough that one
    // line typed in costs little, large enough that a search does not stop often.
    static constexpr int kDefaultPieceSize = 16 * 1024;

    ByteMirror(QTextDocument* document, const BreakIndex* breaks);

    // After every change of the document, before any read; from and removed as Qt reports them.
    void contentsChanged(int from, int removed);
    void reset();
    // Pieces of about this many bytes; small ones let the tests cross their seams often.
    void setPieceSize(int bytes);

    struct Piece {
        int start = 0; // the position of the first byte
        QByteArrayView bytes;
        // False when the piece holds a character the code page has no byte for (one that came in
        // past the input filter): its bytes show '?' there, and only the document has the truth.
        bool exact = true;
        int documentStart = 0; // the document range the piece covers
        int documentEnd = 0;
    };
    // The piece holding position (the last piece for the end of the text). Its bytes stay valid
    // until the document changes.
    Piece pieceAt(int position) const;
    // Whether every piece is exact, building all of them.
    bool exact() const;
    int pieceCount() const { return int(pieces_.size()); }

  private:
    struct Stored {
        int documentLength = 0;
        bool built = false;
        bool exact = true;
        QByteArray bytes;
    };

    struct Builder;

    void dropAll() const;
    void refreshDocumentStarts() const;
    void refreshLayout() const;
    int pieceHolding(int documentPosition) const;
    int indexAt(int position) const;
    void build(int index) const;
    QStringView rangeText(int from, int to, QString& holder) const;
    std::vector<InnerBreak> innerBreaksFrom(const QTextBlock& block, QStringView text,
                                            int position) const;

    QTextDocument* document_;
    const BreakIndex* breaks_;
    int pieceSize_ = kDefaultPieceSize;
    mutable int documentLength_ = 0; // the sum of the pieces' document lengths
    mutable std::vector<Stored> pieces_;
    // Where each piece starts, in document positions and in text positions; good while valid.
    mutable std::vector<int> documentStarts_;
    mutable std::vector<int> starts_;
    mutable bool layoutValid_ = false;
    mutable int lastIndex_ = 0;
};
