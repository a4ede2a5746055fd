#pragma once

#include "text/BreakIndex.h"
#include "text/ByteMirror.h"

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <utility>
#include <vector>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// The text of a QTextDocument as the editor sees it: 8-bit text in which every line break is the
// CR LF, lone CR or lone LF it came in as, though Qt keeps each as one block separator. Positions
// of the text count a CR LF as two characters; document positions are Qt's own. Keeps the break
// index in step with every change, undo and redo included, and a mirror of the text as bytes for
// the search and the save. Needs no widget.
class TextModel : public QObject {
    Q_OBJECT

  public:
    explicit TextModel(QTextDocument* document, QObject* parent = nullptr);

    QTextDocument* document() const { return document_; }

    int textLength() const;
    QString Text() const;
    // Text() as the code page's bytes, read from the mirror.
    QByteArray encodedText() const;
    // The same bytes as the mirror's pieces, in order, good until the next change: a save writes
    // them as they are.
    std::vector<QByteArrayView> encodedPieces() const;
    // Replaces the whole text, like a file being loaded: no undo step.
    void SetText(const QString& text);
    // The character at a position of Text(), read without building the text; QChar() past the end.
    QChar charAt(int position) const;
    // The text between two document positions, each break as its own characters.
    QString textBetween(int documentFrom, int documentTo) const;
    // Replaces the cursor's selection with text as the code page holds it, keeping each line
    // break's kind, and leaves the cursor behind it.
    void insertAtCursor(QTextCursor& cursor, const QString& text);

    int positionFromDocument(int documentPosition) const;
    // Whether the break index holds every block's length as Qt has it, so that positions are read
    // from the index alone.
    bool positionsIndexed() const;
    // Inside a CR LF, roundUp goes behind the break, else in front of it.
    int documentFromPosition(int position, bool roundUp) const;
    // The break in front of a block; LineBreak::None for the first and past the last.
    LineBreak breakInFront(int block) const { return breaks_.at(block); }

    // The mirror: the piece of Text() as bytes that holds position (see ByteMirror).
    ByteMirror::Piece pieceAt(int position) const { return mirror_.pieceAt(position); }
    // Whether every character is one of the code page's, so that the bytes are the text.
    bool holdsOnlyCodePage() const { return mirror_.exact(); }
    void setPieceSize(int bytes) { mirror_.setPieceSize(bytes); }
    int pieceCount() const { return mirror_.pieceCount(); }

    // A line longer than linePieceMost() characters is kept as several blocks of the document,
    // of about kLinePieceSize each, cut behind a space where there is one near: Qt lays out a whole
    // block after every change of it, and wraps a run with no break point in a time that grows
    // with the square of its length. The blocks behind the first hold LineBreak::Continued.
    static constexpr int kLinePieceSize = 4096;
    // Smaller pieces let the tests cross their seams often; takes effect from the next edit.
    void setLinePieceSize(int characters) { linePiece_ = std::max(characters, 2); }
    int linePieceSize() const { return linePiece_; }
    int linePieceMost() const { return 2 * linePiece_; }
    // The number of the text's lines: blocks less those that continue a line.
    int lineCount() const;
    int continuedBlocks() const { return breaks_.continuedTotal(); }
    // Gives each block of several lines that is not laid out its count of lines, which Qt's
    // layout takes for one until it lays the block out. The insert does it as the text goes in; a
    // layout anew (a new width) sets every block back to one. True when there was such a block.
    bool countPackedLines();
    // A text put in with more than packAbove lines keeps runs of short lines several to a block,
    // joined by inner breaks (see InnerBreak): Qt's cost per block grows with the number of
    // blocks, and each costs it about 150 bytes. A packed block that an edit touches is unpacked
    // inside the edit's undo step, so that only text put in as a whole is ever packed.
    static constexpr int kPackAbove = 100000;
    static constexpr int kPackLines = 128;
    static constexpr int kPackCharacters = 1024;
    // Lower figures let the tests pack small texts.
    void setPacking(int aboveLines, int linesPerBlock) {
        packAbove_ = std::max(aboveLines, 0);
        packLines_ = std::max(linesPerBlock, 1);
    }
    // The blocks holding inner breaks, and the inner breaks.
    int innerBreaks() const { return breaks_.innerLinesTotal(); }
    bool breaksInside(int block) const { return breaks_.innerAt(block).lines > 0; }
    // Whether a key at the cursor must go in with an undo step of its own, rather than join the
    // step of the key before as Qt would have it, so that the repair of the pieces it calls for
    // goes in the same step: a character typed into a full piece (direction 0), Backspace (-1) or
    // Del (1) taking a piece's last character.
    bool keyNeedsOwnStep(const QTextCursor& cursor, int direction) const;

  signals:
    // The content changed: something was taken out or put in.
    void changed();

  private:
    void onContentsChange(int from, int removed, int added);
    void updateIndex(int from, int added, bool newStep);
    void rebuildIndex();
    // Reads blocks first to first + count - 1 anew from Qt into the index, in place of oldCount.
    void reindex(int first, int oldCount, int count);
    // After an edit of blocks first to last: a block of a line grown past linePieceMost() is cut,
    // and an empty piece is joined to its neighbour, inside the edit's own undo step.
    void mendLinePieces(int first, int last);
    // mendLinePieces' edits of blocks lo to hi, with the cursor of its repair.
    void mendBlocks(int lo, int hi, int countBefore, const QTextBlock& high, QTextCursor& fix);
    // Runs edits, given a cursor, as a repair of the change being reported, over the document
    // range from to to.
    template <typename Edits> void repairInStep(int from, int to, Edits&& edits);
    // Unpacks the first and the last block of an edit when packed, inside its undo step, and
    // brings the index, lastNo and the blocks' kinds in step; whether there was one.
    bool unpackTouched(int firstNo, int& lastNo, std::vector<LineBreak>& kinds);
    std::vector<int> lonePairs(int firstNo, int lastNo, QTextBlock last,
                               const std::vector<LineBreak>& kinds) const;
    // Where a block's text of that length is cut into pieces, in front of each piece but the first.
    std::vector<int> pieceCuts(QStringView text) const;
    // The shift between the text and the document in front of the block that holds a document
    // position, its own break included (see BreakIndex).
    int shiftInFront(int documentPosition) const;
    int characterCount() const;
    // The document position of a text position inside a packed block, given the shift in front
    // of the block.
    int documentInBlock(const QTextBlock& block, int shiftInFront, int position,
                        bool roundUp) const;
    // The text read from documentFrom on, every break spelt as its kind.
    QString spelt(const QString& text, int documentFrom) const;
    LineBreak kindOfBlock(const QTextBlock& block) const;
    BreakIndex::Inner innerOf(const QTextBlock& block) const;
    // The inner breaks of a block, kept from the last block read until the next change: the
    // caret read again and again in one line reads its block once.
    struct InnerRead {
        quint64 revision = ~quint64(0);
        int block = -1;
        int length = -1; // the document's
        int start = 0;   // the block's document range
        int end = 0;
        std::vector<InnerBreak> breaks;
        std::vector<int> crlfsBefore; // before each break, and in all
    };
    const InnerRead& innerRead(const QTextBlock& block) const;
    // The CR LFs among the inner breaks of the block holding a document position, in front of it.
    int innerCrLfsBefore(int documentPosition) const;
    static int crlfsIn(const InnerRead& read, int documentPosition);
    // The CR LFs among a block's inner breaks in front of a document position.
    int innerCrLfsBefore(const QTextBlock& block, int documentPosition) const;
    // Turns the inner breaks of the blocks given into block breaks of their kinds; the caller
    // holds the undo step open. Returns how many blocks were added.
    int unpack(std::span<const int> blocks, QTextCursor& fix);
    void insertPacked(QTextCursor& c, const QString& text, const QTextCharFormat& charFormat);
    // The breaks inside a packed block: where each stands in the text, and its kind.
    using PackedBreaks = std::vector<std::pair<qsizetype, LineBreak>>;
    qsizetype gatherPacked(const QString& text, qsizetype start, qsizetype end, qsizetype most,
                           PackedBreaks& inner);
    int insertLine(QTextCursor& c, const QString& text, qsizetype from, qsizetype to,
                   const QTextCharFormat& charFormat);
    void insertPackedLine(QTextCursor& c, const QString& text, qsizetype from, qsizetype to,
                          const QTextCharFormat& charFormat);
    void insertLines(QTextCursor& c, const QString& text, const QTextCharFormat& charFormat);
    qsizetype sameKindRunEnd(const QString& text, qsizetype pos, LineBreak kind) const;
    // The same for a block known not to be the first: Qt counts a block's number by a walk.
    static LineBreak kindOfLaterBlock(const QTextBlock& block);

    QTextDocument* document_;
    BreakIndex breaks_;
    ByteMirror mirror_;
    // Counts every change of the content; the positions kept below are good for one count only.
    quint64 revision_ = 0;
    // The last document positions turned into positions of Text(): a selection's two ends.
    struct KnownPosition {
        quint64 revision = ~quint64(0);
        int document = -1;
        int position = 0;
    };
    mutable KnownPosition known_[2];
    struct Count {
        quint64 revision = ~quint64(0);
        int count = 0;
    };
    mutable Count counted_;
    mutable InnerRead innerRead_;
    bool replacingAll_ = false;
    int linePiece_ = kLinePieceSize;
    int packAbove_ = kPackAbove;
    int packLines_ = kPackLines;
    // Set once a text is put in packed; until then no block is read for inner breaks.
    bool mayHoldInner_ = false;
    // What each block of the text last put in packed holds inside it, counted as it went in.
    std::vector<BreakIndex::Inner> packedInner_;
    bool fixingFormat_ = false;
    // Set by Qt when an edit starts a new undo step; Undo and Redo never set it.
    bool newUndoStep_ = false;
};
