/*
 * Keeps the break kinds in a row of chunks, each with its own CR LF count, and finds a block by
 * binary search over the chunks' first block numbers. Edits change the chunks and the totals at
 * once but only mark the prefix sums stale from the edited chunk on; the next locate brings them
 * up to date. Lookups are const and yet write those mutable sums, so concurrent readers would need
 * a lock.
 */
#include "platform/BreakIndex.h"

#include <algorithm>

namespace {
constexpr int kChunkTarget = 512;

int countCrLf(const LineBreak* first, const LineBreak* last) {
    return static_cast<int>(std::count(first, last, LineBreak::CrLf));
}
} // namespace

BreakIndex::BreakIndex() {
    assign({});
}

void BreakIndex::assign(const std::vector<LineBreak>& kinds) {
    chunks_.clear();
    for (std::size_t at = 0; at < kinds.size(); at += kChunkTarget) {
        Chunk chunk;
        const auto end = std::min(kinds.size(), at + kChunkTarget);
        chunk.kinds.assign(kinds.begin() + at, kinds.begin() + end);
        chunk.crlf = countCrLf(chunk.kinds.data(), chunk.kinds.data() + chunk.kinds.size());
        chunks_.push_back(std::move(chunk));
    }
    // One chunk stays even when there are no entries, since replace appends to the last chunk
    // without checking that there is one.
    if (chunks_.empty()) chunks_.emplace_back();
    size_ = static_cast<int>(kinds.size());
    crlfTotal_ = countCrLf(kinds.data(), kinds.data() + kinds.size());
    invalidateFrom(0);
}

// The mark only moves down here, so several edits before a lookup leave it at the lowest chunk
// touched; refreshPrefix alone raises it.
void BreakIndex::invalidateFrom(int chunk) const {
    prefixValid_ = std::min(prefixValid_, chunk);
}

void BreakIndex::refreshPrefix() const {
    const int count = static_cast<int>(chunks_.size());
    // The size is compared too: after the last chunk is erased, prefixValid_ equals the new count
    // while the vectors still hold a start for the lost chunk, which locate's search would find.
    if (prefixValid_ >= count && static_cast<int>(blockStart_.size()) == count) return;
    blockStart_.resize(count);
    crlfStart_.resize(count);
    int i = std::min(prefixValid_, count);
    int blocks = i == 0 ? 0 : blockStart_[i - 1] + static_cast<int>(chunks_[i - 1].kinds.size());
    int crlf = i == 0 ? 0 : crlfStart_[i - 1] + chunks_[i - 1].crlf;
    for (; i < count; ++i) {
        blockStart_[i] = blocks;
        crlfStart_[i] = crlf;
        blocks += static_cast<int>(chunks_[i].kinds.size());
        crlf += chunks_[i].crlf;
    }
    prefixValid_ = count;
}

// With chunks of 512, 512 and 100 entries the starts are 0, 512 and 1024, so block 600 gives chunk
// 1, offset 88.
BreakIndex::Place BreakIndex::locate(int block) const {
    refreshPrefix();
    // The last chunk whose first block is at or before block; empty chunks never stay behind.
    auto it = std::upper_bound(blockStart_.begin(), blockStart_.end(), block);
    int chunk = static_cast<int>(it - blockStart_.begin()) - 1;
    chunk = std::max(chunk, 0);
    return {chunk, block - blockStart_[chunk]};
}

std::vector<LineBreak> BreakIndex::kinds() const {
    std::vector<LineBreak> all;
    all.reserve(size_);
    for (const Chunk& chunk : chunks_)
        all.insert(all.end(), chunk.kinds.begin(), chunk.kinds.end());
    return all;
}

LineBreak BreakIndex::at(int block) const {
    if (block < 0 || block >= size_) return LineBreak::None;
    const Place p = locate(block);
    return chunks_[p.chunk].kinds[p.offset];
}

int BreakIndex::crlfUpTo(int block) const {
    if (crlfTotal_ == 0 || block < 0) return 0;
    if (block >= size_ - 1) return crlfTotal_;
    // Every break is CR LF (block 0 has none): the usual case for a file from Windows.
    if (crlfTotal_ == size_ - 1) return block;
    const Place p = locate(block);
    const LineBreak* kinds = chunks_[p.chunk].kinds.data();
    // The chunks in front come from the prefix sum and only this chunk is counted; + 1 takes in
    // the block itself.
    return crlfStart_[p.chunk] + countCrLf(kinds, kinds + p.offset + 1);
}

// A chunk may grow to 1024 entries before it is cut; 1025 become pieces of 512, 512 and 1. Totals
// stay as they are, since no entry is added or lost.
void BreakIndex::splitIfLarge(int chunk) {
    if (static_cast<int>(chunks_[chunk].kinds.size()) <= 2 * kChunkTarget) return;
    std::vector<LineBreak> all = std::move(chunks_[chunk].kinds);
    chunks_.erase(chunks_.begin() + chunk);
    std::vector<Chunk> pieces;
    for (std::size_t at = 0; at < all.size(); at += kChunkTarget) {
        Chunk piece;
        const auto end = std::min(all.size(), at + kChunkTarget);
        piece.kinds.assign(all.begin() + at, all.begin() + end);
        piece.crlf = countCrLf(piece.kinds.data(), piece.kinds.data() + piece.kinds.size());
        pieces.push_back(std::move(piece));
    }
    chunks_.insert(chunks_.begin() + chunk, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    invalidateFrom(chunk);
}

void BreakIndex::replace(int first, int removeCount, std::span<const LineBreak> inserted) {
    first = std::clamp(first, 0, size_);
    removeCount = std::clamp(removeCount, 0, size_ - first);

    while (removeCount > 0) {
        // Looked up afresh each round, because what follows the removed entries moves up to first.
        // Removing 600 from block 500 of chunks 512, 512 and 100 takes 12, then 512, then 76.
        const Place p = locate(first);
        Chunk& chunk = chunks_[p.chunk];
        const int n = std::min(removeCount, static_cast<int>(chunk.kinds.size()) - p.offset);
        auto from = chunk.kinds.begin() + p.offset;
        const int crlf = countCrLf(&*from, &*from + n);
        chunk.kinds.erase(from, from + n);
        chunk.crlf -= crlf;
        crlfTotal_ -= crlf;
        size_ -= n;
        removeCount -= n;
        if (chunk.kinds.empty() && chunks_.size() > 1) chunks_.erase(chunks_.begin() + p.chunk);
        invalidateFrom(p.chunk);
    }

    if (inserted.empty()) return;
    // At the end of the index no block exists to locate, so the entries go behind the last
    // chunk's.
    int chunk = static_cast<int>(chunks_.size()) - 1;
    int offset = static_cast<int>(chunks_[chunk].kinds.size());
    if (first < size_) {
        const Place p = locate(first);
        chunk = p.chunk;
        offset = p.offset;
    }
    Chunk& target = chunks_[chunk];
    target.kinds.insert(target.kinds.begin() + offset, inserted.begin(), inserted.end());
    const int crlf = countCrLf(inserted.data(), inserted.data() + inserted.size());
    target.crlf += crlf;
    crlfTotal_ += crlf;
    size_ += static_cast<int>(inserted.size());
    invalidateFrom(chunk);
    // Comes last, as it may erase the chunk that target refers to.
    splitIfLarge(chunk);
}
