#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The kind of line break in front of a text block. Qt keeps every break as one block separator;
// the file's own break (CR LF, a lone CR or a lone LF) is remembered per block. Continued stands
// for no break at all: the block goes on with the line of the block in front, a long line being
// kept in several blocks so that Qt lays out only the piece an edit touched.
enum class LineBreak : std::uint8_t { None, CrLf, Cr, Lf, Continued };

// The characters a break stands for in the text, and how many.
inline const char* breakBytes(LineBreak kind) {
    switch (kind) {
    case LineBreak::CrLf:
        return "\r\n";
    case LineBreak::Cr:
        return "\r";
    case LineBreak::Lf:
        return "\n";
    default:
        return "";
    }
}
inline int breakLength(LineBreak kind) {
    switch (kind) {
    case LineBreak::CrLf:
        return 2;
    case LineBreak::Cr:
    case LineBreak::Lf:
        return 1;
    default:
        return 0;
    }
}

// Block 0 stands first in the text and always holds LineBreak::None.
// Per-block line-break kinds and lengths, indexed by block number, with running sums of the shift
// between the text and Qt's document (one more character for each CR LF, one fewer for each block
// separator that stands for no break), so that turning a block number or a document position into
// a character position (CR LF counting two) needs no walk over the document. A block's length is
// Qt's: its characters and its separator. Kept in small chunks: an edit touches one chunk and a
// lookup reads two.
class BreakIndex {
  public:
    BreakIndex();

    // kinds and lengths hold one entry per block. A block that holds several short lines, joined
    // by line separators inside it, counts them in inner: how many there are, and how many of them
    // are CR LF, each one more character in the text than in the document. Empty: none anywhere.
    struct Inner {
        std::uint16_t lines = 0;
        std::uint16_t crlfs = 0;
    };
    void assign(const std::vector<LineBreak>& kinds, const std::vector<int>& lengths,
                const std::vector<Inner>& inner = {});
    // Replaces removeCount entries from block first on with the given kinds and lengths.
    void replace(int first, int removeCount, std::span<const LineBreak> inserted,
                 std::span<const int> insertedLengths, std::span<const Inner> insertedInner = {});

    int size() const { return size_; }
    LineBreak at(int block) const;
    Inner innerAt(int block) const;
    // Characters of the text beyond Qt's in front of blocks 0 to block, that one's break included:
    // one for each CR LF (inside the blocks in front too), less one for each Continued.
    int shiftUpTo(int block) const;
    int shiftTotal() const { return shiftTotal_; }
    int crlfTotal() const { return crlfTotal_; }
    int continuedTotal() const { return continuedTotal_; }
    // The line separators inside blocks, all of them and those that are CR LF.
    int innerLinesTotal() const { return innerLinesTotal_; }
    int innerCrLfTotal() const { return innerCrLfTotal_; }
    // Whether a document position is its own position in the text.
    bool unshifted() const {
        return crlfTotal_ == 0 && continuedTotal_ == 0 && innerCrLfTotal_ == 0;
    }
    // The sum of the blocks' lengths: the document's character count when the index is in step.
    int documentLength() const { return length_; }
    // The block that holds a document position (the last one for positions past the end), and
    // shiftUpTo of it; behind any CR LF inside the block, the shift grows by one each.
    struct Line {
        int block = 0;
        int shift = 0;
        int innerCrLfs = 0;
    };
    Line lineAt(int documentPosition) const;
    // The last block whose text starts at or before a character position (CR LF counting two):
    // its number, where it starts in the document, its length, and shiftUpTo of it.
    struct TextLine {
        int block = 0;
        int documentStart = 0;
        int length = 0;
        int shift = 0;
        int innerCrLfs = 0;
    };
    TextLine lineAtText(int textPosition) const;
    // Every block's kind, in block order.
    std::vector<LineBreak> kinds() const;

  private:
    struct Chunk {
        std::vector<LineBreak> kinds;
        std::vector<int> lengths;
        std::vector<Inner> inner;
        int shift = 0;
        int length = 0;
        // Sums over each group of kGroup blocks, so that a lookup inside the chunk reads a few
        // dozen entries; rebuilt on the first lookup after the chunk changed.
        mutable std::vector<int> groupLength;
        mutable std::vector<int> groupShift;
        mutable bool groupsValid = false;
    };
    struct Place {
        int chunk;
        int offset;
    };

    static Chunk makeChunk(const LineBreak* kinds, const int* lengths, const Inner* inner,
                           std::size_t count);
    static void refreshGroups(const Chunk& chunk);
    Place locate(int block) const;
    void refreshPrefix() const;
    void splitIfLarge(int chunk);
    void invalidateFrom(int chunk) const;

    std::vector<Chunk> chunks_;
    // Sums over the chunks in front of each chunk, valid for the first prefixValid_ chunks.
    mutable std::vector<int> blockStart_;
    mutable std::vector<int> shiftStart_;
    mutable std::vector<int> lengthStart_;
    mutable int prefixValid_ = 0;
    // The last answer of lineAt and the document positions its block spans; any change drops it.
    struct LastLine {
        Line line;
        int start = 0;
        int length = 0;
    };
    mutable LastLine last_;
    int size_ = 0;
    int crlfTotal_ = 0;
    int continuedTotal_ = 0;
    int shiftTotal_ = 0;
    int innerLinesTotal_ = 0;
    int innerCrLfTotal_ = 0;
    int length_ = 0;
};
