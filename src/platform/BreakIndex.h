#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The kind of line break in front of a text block. Qt keeps every break as one block separator;
// the file's own break (CR LF, a lone CR or a lone LF) is remembered per block.
enum class LineBreak : std::uint8_t { None, CrLf, Cr, Lf };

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
    return kind == LineBreak::None ? 0 : kind == LineBreak::CrLf ? 2 : 1;
}

// Block 0 stands first in the text and always holds LineBreak::None.
// Per-block line-break kinds, indexed by block number, with running counts of CR LF breaks, so
// that turning a block number into a character position (CR LF counting two) needs no walk over
// the document. Kept in small chunks: an edit touches one chunk and a lookup reads two.
class BreakIndex {
  public:
    BreakIndex();

    void assign(const std::vector<LineBreak>& kinds);
    // Replaces removeCount entries from block first on with the given kinds.
    void replace(int first, int removeCount, std::span<const LineBreak> inserted);

    int size() const { return size_; }
    LineBreak at(int block) const;
    // Number of CR LF breaks in front of blocks 0 to block, that one included.
    int crlfUpTo(int block) const;
    int crlfTotal() const { return crlfTotal_; }
    // Every block's kind, in block order.
    std::vector<LineBreak> kinds() const;

  private:
    struct Chunk {
        std::vector<LineBreak> kinds;
        int crlf = 0;
    };
    struct Place {
        int chunk;
        int offset;
    };

    Place locate(int block) const;
    void refreshPrefix() const;
    void splitIfLarge(int chunk);
    void invalidateFrom(int chunk) const;

    std::vector<Chunk> chunks_;
    // Sums over the chunks in front of each chunk, valid for the first prefixValid_ chunks.
    mutable std::vector<int> blockStart_;
    mutable std::vector<int> crlfStart_;
    mutable int prefixValid_ = 0;
    int size_ = 0;
    int crlfTotal_ = 0;
};
