/*
 * Converts between block numbers, document positions and text positions by adding up per-block
 * entries at three levels: whole chunks, groups of blocks, then single blocks. Edits enter through
 * assign and replace, which bring the chunk sums and grand totals up to date at once but only mark
 * the chunk starts and group sums stale. Lookups rebuild those on demand, so const methods write
 * mutable caches, and threads sharing an index need a lock even for reading. An edit has to call
 * invalidateFrom with the first chunk it changed, or later lookups answer from old sums.
 */
#include "text/BreakIndex.h"

#include <algorithm>
#include <numeric>

namespace {
// The size chunks are cut to, not their limit: replace lets a chunk grow to twice this before it
// is split.
constexpr int kChunkTarget = 512;
// A chunk of 512 blocks has 16 groups, so a search inside it passes at most 15 group sums and then
// 31 single blocks.
constexpr int kGroup = 32;

int countCrLf(const LineBreak* first, const LineBreak* last) {
    return static_cast<int>(std::count(first, last, LineBreak::CrLf));
}

int countContinued(const LineBreak* first, const LineBreak* last) {
    return static_cast<int>(std::count(first, last, LineBreak::Continued));
}

// Qt counts one separator for each break. CR LF is two characters in the text, hence 1; Continued
// is none, hence -1; a lone CR or LF matches one for one.
int shiftOf(LineBreak kind) {
    return kind == LineBreak::CrLf ? 1 : kind == LineBreak::Continued ? -1 : 0;
}

int sumShift(const LineBreak* first, const LineBreak* last) {
    int shift = 0;
    for (; first != last; ++first)
        shift += shiftOf(*first);
    return shift;
}

int sum(const int* first, const int* last) {
    return std::accumulate(first, last, 0);
}

using Inner = BreakIndex::Inner;

int sumInnerCrLf(const Inner* first, const Inner* last) {
    int n = 0;
    for (; first != last; ++first)
        n += first->crlfs;
    return n;
}

int sumInnerLines(const Inner* first, const Inner* last) {
    int n = 0;
    for (; first != last; ++first)
        n += first->lines;
    return n;
}

// What a run of blocks adds to the shift: their breaks and the CR LFs inside them.
int sumWeight(const LineBreak* kinds, const Inner* inner, int count) {
    return sumShift(kinds, kinds + count) + sumInnerCrLf(inner, inner + count);
}
} // namespace

BreakIndex::BreakIndex() {
    // Leaves one empty chunk behind, so that replace has somewhere to insert on a new index.
    assign({}, {});
}

BreakIndex::Chunk BreakIndex::makeChunk(const LineBreak* kinds, const int* lengths,
                                        const Inner* inner, std::size_t count) {
    // groupsValid stays false here, so the group sums are built by the first lineAt or lineAtText
    // that reaches the chunk.
    Chunk chunk;
    chunk.kinds.assign(kinds, kinds + count);
    chunk.lengths.assign(lengths, lengths + count);
    chunk.inner.assign(inner, inner + count);
    chunk.shift = sumWeight(kinds, inner, int(count));
    chunk.length = sum(lengths, lengths + count);
    return chunk;
}

void BreakIndex::assign(const std::vector<LineBreak>& kinds, const std::vector<int>& lengths,
                        const std::vector<Inner>& givenInner) {
    chunks_.clear();
    // Entries beyond the shorter of the two vectors are ignored.
    const std::size_t count = std::min(kinds.size(), lengths.size());
    std::vector<Inner> none;
    // An inner vector that is too short is not padded but dropped whole: every block then counts
    // as having no inner lines.
    if (givenInner.size() < count) none.resize(count);
    const std::vector<Inner>& inner = givenInner.size() < count ? none : givenInner;
    for (std::size_t at = 0; at < count; at += kChunkTarget)
        chunks_.push_back(makeChunk(kinds.data() + at, lengths.data() + at, inner.data() + at,
                                    std::min<std::size_t>(kChunkTarget, count - at)));
    // There is at least one chunk even without blocks; replace indexes the last chunk without
    // checking.
    if (chunks_.empty()) chunks_.emplace_back();
    size_ = static_cast<int>(count);
    crlfTotal_ = countCrLf(kinds.data(), kinds.data() + count);
    continuedTotal_ = countContinued(kinds.data(), kinds.data() + count);
    innerCrLfTotal_ = sumInnerCrLf(inner.data(), inner.data() + count);
    innerLinesTotal_ = sumInnerLines(inner.data(), inner.data() + count);
    // With 3 CR LF breaks, 1 Continued and 2 CR LFs inside blocks, the text is 3 - 1 + 2 = 4
    // characters longer than the document.
    shiftTotal_ = crlfTotal_ - continuedTotal_ + innerCrLfTotal_;
    length_ = sum(lengths.data(), lengths.data() + count);
    invalidateFrom(0);
}

void BreakIndex::invalidateFrom(int chunk) const {
    // The minimum keeps the earliest change when several edits come before the next lookup. Chunks
    // in front of it keep their starts.
    prefixValid_ = std::min(prefixValid_, chunk);
    last_ = {};
}

void BreakIndex::refreshPrefix() const {
    const int count = static_cast<int>(chunks_.size());
    // Both tests are needed. After the last of three chunks is erased, prefixValid_ is 2 and so is
    // the count, but the arrays still hold three starts; without the resize a search could land on
    // the erased chunk.
    if (prefixValid_ >= count && static_cast<int>(blockStart_.size()) == count) return;
    blockStart_.resize(count);
    shiftStart_.resize(count);
    lengthStart_.resize(count);
    // Resumes behind the last valid start instead of at 0. If chunk 2 changed and chunks 0 and 1
    // hold 512 blocks each, blocks begins at 512 + 512 = 1024.
    int i = std::min(prefixValid_, count);
    int blocks = i == 0 ? 0 : blockStart_[i - 1] + static_cast<int>(chunks_[i - 1].kinds.size());
    int shift = i == 0 ? 0 : shiftStart_[i - 1] + chunks_[i - 1].shift;
    int length = i == 0 ? 0 : lengthStart_[i - 1] + chunks_[i - 1].length;
    for (; i < count; ++i) {
        blockStart_[i] = blocks;
        shiftStart_[i] = shift;
        lengthStart_[i] = length;
        blocks += static_cast<int>(chunks_[i].kinds.size());
        shift += chunks_[i].shift;
        length += chunks_[i].length;
    }
    prefixValid_ = count;
}

void BreakIndex::refreshGroups(const Chunk& chunk) {
    if (chunk.groupsValid) return;
    const int count = static_cast<int>(chunk.kinds.size());
    chunk.groupLength.clear();
    chunk.groupShift.clear();
    for (int at = 0; at < count; at += kGroup) {
        // The last group may be short: 70 blocks give groups of 32, 32 and 6.
        const int end = std::min(count, at + kGroup);
        chunk.groupLength.push_back(sum(chunk.lengths.data() + at, chunk.lengths.data() + end));
        chunk.groupShift.push_back(
            sumWeight(chunk.kinds.data() + at, chunk.inner.data() + at, end - at));
    }
    chunk.groupsValid = true;
}

BreakIndex::Place BreakIndex::locate(int block) const {
    refreshPrefix();
    // The last chunk whose first block is at or before block; empty chunks never stay behind.
    auto it = std::upper_bound(blockStart_.begin(), blockStart_.end(), block);
    // upper_bound finds the first chunk that starts behind the block, so the one in front of it
    // holds the block. With starts 0, 512 and 1024, block 600 gives index 2, hence chunk 1 and
    // offset 88.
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

BreakIndex::Inner BreakIndex::innerAt(int block) const {
    // The total of inner lines decides whether to look at all, so an entry's lines must count its
    // CR LFs too; with crlfs alone it could read back as empty.
    if (innerLinesTotal_ == 0 || block < 0 || block >= size_) return {};
    const Place p = locate(block);
    return chunks_[p.chunk].inner[p.offset];
}

int BreakIndex::shiftUpTo(int block) const {
    if (unshifted() || block < 0) return 0;
    if (block > size_ - 1) return shiftTotal_;
    // The CR LFs inside the last block stand behind its start, so they are taken off the total.
    if (block == size_ - 1) return shiftTotal_ - innerAt(block).crlfs;
    // Every break is CR LF (block 0 has none): the usual case for a file from Windows.
    if (crlfTotal_ == size_ - 1 && innerCrLfTotal_ == 0) return block;
    const Place p = locate(block);
    const Chunk& chunk = chunks_[p.chunk];
    // Adds the chunks in front, the blocks in front inside this chunk, and the block's own break
    // without its inner CR LFs. Kinds None, CrLf, CrLf, Lf with 2 CR LFs inside block 1 give block
    // 2 a shift of 0 + (0 + 1 + 2) + 1 = 4.
    return shiftStart_[p.chunk] + sumWeight(chunk.kinds.data(), chunk.inner.data(), p.offset) +
           shiftOf(chunk.kinds[p.offset]);
}

BreakIndex::Line BreakIndex::lineAt(int documentPosition) const {
    if (size_ == 0) return {};
    // A caret moved along its line, or read again, asks for the line it asked for last.
    if (last_.length > 0 && documentPosition >= last_.start &&
        documentPosition - last_.start < last_.length)
        return last_.line;
    refreshPrefix();
    // The last chunk that starts at or before the position.
    auto it = std::upper_bound(lengthStart_.begin(), lengthStart_.end(), documentPosition);
    const int c = std::max(static_cast<int>(it - lengthStart_.begin()) - 1, 0);
    const Chunk& chunk = chunks_[c];
    refreshGroups(chunk);
    const int count = static_cast<int>(chunk.kinds.size());
    // Counts down to the position's distance from its block's start. With lengths 5, 3, 4 and
    // kinds None, CrLf, CrLf, position 6 passes block 0 and leaves 1 in block 1; the shift is 1,
    // so the text position is 7.
    int offset = documentPosition - lengthStart_[c];
    int block = 0;
    int shift = shiftStart_[c];
    // Whole groups in front of the position, then whole blocks; the last block takes whatever
    // lies past the end.
    for (std::size_t g = 0; g + 1 < chunk.groupLength.size() && offset >= chunk.groupLength[g];
         ++g) {
        offset -= chunk.groupLength[g];
        shift += chunk.groupShift[g];
        block += kGroup;
    }
    while (block + 1 < count && offset >= chunk.lengths[block]) {
        offset -= chunk.lengths[block];
        shift += shiftOf(chunk.kinds[block]) + chunk.inner[block].crlfs;
        ++block;
    }
    // The loops add a block's break only on passing it, so the break of the block found is still
    // due.
    shift += shiftOf(chunk.kinds[block]);
    const Line line{blockStart_[c] + block, shift, chunk.inner[block].crlfs};
    // Taking off the remaining offset gives the block's document start, even for a position past
    // the end; the stored length keeps such positions from matching later.
    last_ = {line, documentPosition - offset, chunk.lengths[block]};
    return line;
}

BreakIndex::TextLine BreakIndex::lineAtText(int textPosition) const {
    if (size_ == 0) return {};
    refreshPrefix();
    const auto shiftAt = [](const Chunk& chunk, int block) { return shiftOf(chunk.kinds[block]); };
    // Where a chunk's first block's text starts: the characters and the shift in front of it.
    const auto chunkText = [&](int c) {
        // These starts must not decrease from chunk to chunk for the binary search to work. They
        // don't while each block's length includes its separator, as a Continued break takes back
        // at most that one character.
        return lengthStart_[c] + shiftStart_[c] + shiftAt(chunks_[c], 0);
    };
    int lo = 0;
    int hi = static_cast<int>(chunks_.size()) - 1;
    while (lo < hi) {
        // Rounds up so that lo = mid moves forward: with lo 0 and hi 1, rounding down would give
        // mid 0 and could repeat forever.
        const int mid = (lo + hi + 1) / 2;
        if (chunkText(mid) <= textPosition)
            lo = mid;
        else
            hi = mid - 1;
    }
    const Chunk& chunk = chunks_[lo];
    refreshGroups(chunk);
    const int count = static_cast<int>(chunk.kinds.size());
    // The block's document start and the shift in front of it, its own break not counted: its
    // text starts at their sum plus its own break's shift.
    int block = 0;
    int start = lengthStart_[lo];
    int shift = shiftStart_[lo];
    for (std::size_t g = 0; g + 1 < chunk.groupLength.size(); ++g) {
        // The first block of the next group. It exists, because the loop stops short of the last
        // group.
        const int next = block + kGroup;
        if (start + chunk.groupLength[g] + shift + chunk.groupShift[g] + shiftAt(chunk, next) >
            textPosition)
            break;
        start += chunk.groupLength[g];
        shift += chunk.groupShift[g];
        block = next;
    }
    while (block + 1 < count) {
        // With a first block of length 5 and a CrLf block behind it, the second block's text
        // starts at 5 + 0 + 1 = 6. Text position 5, between the CR and the LF, therefore still
        // belongs to the first block.
        const int nextStart = start + chunk.lengths[block];
        const int nextShift = shift + shiftAt(chunk, block) + chunk.inner[block].crlfs;
        if (nextStart + nextShift + shiftAt(chunk, block + 1) > textPosition) break;
        start = nextStart;
        shift = nextShift;
        ++block;
    }
    shift += shiftAt(chunk, block);
    const int innerCrLfs = chunk.inner[block].crlfs;
    const TextLine line{blockStart_[lo] + block, start, chunk.lengths[block], shift, innerCrLfs};
    // A read of the caret just placed here finds its line at once.
    last_ = {{line.block, line.shift, innerCrLfs}, line.documentStart, line.length};
    return line;
}

void BreakIndex::splitIfLarge(int chunk) {
    if (static_cast<int>(chunks_[chunk].kinds.size()) <= 2 * kChunkTarget) return;
    // The vectors are moved out first because the erase below destroys the chunk. Cutting 1300
    // blocks gives pieces of 512, 512 and 276; the grand totals stay as they are.
    const std::vector<LineBreak> kinds = std::move(chunks_[chunk].kinds);
    const std::vector<int> lengths = std::move(chunks_[chunk].lengths);
    const std::vector<Inner> inner = std::move(chunks_[chunk].inner);
    chunks_.erase(chunks_.begin() + chunk);
    std::vector<Chunk> pieces;
    for (std::size_t at = 0; at < kinds.size(); at += kChunkTarget)
        pieces.push_back(makeChunk(kinds.data() + at, lengths.data() + at, inner.data() + at,
                                   std::min<std::size_t>(kChunkTarget, kinds.size() - at)));
    chunks_.insert(chunks_.begin() + chunk, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    invalidateFrom(chunk);
}

void BreakIndex::replace(int first, int removeCount, std::span<const LineBreak> inserted,
                         std::span<const int> insertedLengths,
                         std::span<const Inner> insertedInner) {
    // first is clamped before removeCount, whose limit depends on it.
    first = std::clamp(first, 0, size_);
    removeCount = std::clamp(removeCount, 0, size_ - first);
    const std::size_t insertCount = std::min(inserted.size(), insertedLengths.size());
    std::vector<Inner> none;
    if (insertedInner.size() < insertCount) {
        none.resize(insertCount);
        // The span now points into none, which therefore has to live until the end of the
        // function.
        insertedInner = none;
    }

    while (removeCount > 0) {
        // Looked up anew on each pass, since the entries behind a removed run move up to the same
        // block number. Removing 600 from block 500 on, with chunks of 512, takes 12, then a whole
        // chunk, then 76.
        const Place p = locate(first);
        Chunk& chunk = chunks_[p.chunk];
        const int n = std::min(removeCount, static_cast<int>(chunk.kinds.size()) - p.offset);
        auto from = chunk.kinds.begin() + p.offset;
        auto lengthFrom = chunk.lengths.begin() + p.offset;
        auto innerFrom = chunk.inner.begin() + p.offset;
        // All the sums are taken before the erases, while the removed entries can still be read.
        const int crlf = countCrLf(&*from, &*from + n);
        const int continued = countContinued(&*from, &*from + n);
        const int length = sum(&*lengthFrom, &*lengthFrom + n);
        const int innerCrLf = sumInnerCrLf(&*innerFrom, &*innerFrom + n);
        const int innerLines = sumInnerLines(&*innerFrom, &*innerFrom + n);
        chunk.kinds.erase(from, from + n);
        chunk.lengths.erase(lengthFrom, lengthFrom + n);
        chunk.inner.erase(innerFrom, innerFrom + n);
        chunk.shift -= crlf - continued + innerCrLf;
        chunk.length -= length;
        chunk.groupsValid = false;
        crlfTotal_ -= crlf;
        continuedTotal_ -= continued;
        innerCrLfTotal_ -= innerCrLf;
        innerLinesTotal_ -= innerLines;
        shiftTotal_ -= crlf - continued + innerCrLf;
        length_ -= length;
        size_ -= n;
        removeCount -= n;
        // The erase ends the life of what chunk refers to, so every use of it comes earlier. The
        // last remaining chunk is kept even when empty.
        if (chunk.kinds.empty() && chunks_.size() > 1) chunks_.erase(chunks_.begin() + p.chunk);
        invalidateFrom(p.chunk);
    }

    if (insertCount == 0) return;
    // Starts from the end of the last chunk, the place for an append or an empty index; otherwise
    // the entries go in front of block first, in the chunk that holds it.
    int chunk = static_cast<int>(chunks_.size()) - 1;
    int offset = static_cast<int>(chunks_[chunk].kinds.size());
    if (first < size_) {
        const Place p = locate(first);
        chunk = p.chunk;
        offset = p.offset;
    }
    Chunk& target = chunks_[chunk];
    // The whole insertion goes into one chunk, however long it is; splitIfLarge cuts it up
    // afterwards.
    target.kinds.insert(target.kinds.begin() + offset, inserted.begin(),
                        inserted.begin() + insertCount);
    target.lengths.insert(target.lengths.begin() + offset, insertedLengths.begin(),
                          insertedLengths.begin() + insertCount);
    target.inner.insert(target.inner.begin() + offset, insertedInner.begin(),
                        insertedInner.begin() + insertCount);
    const int crlf = countCrLf(inserted.data(), inserted.data() + insertCount);
    const int continued = countContinued(inserted.data(), inserted.data() + insertCount);
    const int length = sum(insertedLengths.data(), insertedLengths.data() + insertCount);
    const int innerCrLf = sumInnerCrLf(insertedInner.data(), insertedInner.data() + insertCount);
    const int innerLines = sumInnerLines(insertedInner.data(), insertedInner.data() + insertCount);
    target.shift += crlf - continued + innerCrLf;
    target.length += length;
    target.groupsValid = false;
    crlfTotal_ += crlf;
    continuedTotal_ += continued;
    innerCrLfTotal_ += innerCrLf;
    innerLinesTotal_ += innerLines;
    shiftTotal_ += crlf - continued + innerCrLf;
    length_ += length;
    size_ += static_cast<int>(insertCount);
    invalidateFrom(chunk);
    // Comes last because a split erases the chunk that target refers to.
    splitIfLarge(chunk);
}
