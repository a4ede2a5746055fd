#include "edit/PairScan.h"

#include <algorithm>
#include <bit>
#include <vector>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define LUDWEN_PAIR_SIMD 1
#include <immintrin.h>
#endif

// A block of width w is tested from at for the first character, and from at + 1 for the second:
// it reads up to at + w. Each loop takes a block only while the last start in it is at most the
// last start asked for, so that read stays inside the text; what is left is done a narrower way,
// down to one byte at a time.

namespace {

int widest() {
#if defined(LUDWEN_PAIR_SIMD)
    return __builtin_cpu_supports("avx2") ? 32 : 16;
#else
    return 1;
#endif
}

int& chosenWidth() {
    static int width = widest();
    return width;
}

PairScan::Probe probeFor(const PairScan::Forms& isForm) {
    std::vector<uchar> bytes;
    for (int b = 0; b < 256; ++b)
        if (isForm[b]) bytes.push_back(uchar(b));
    PairScan::Probe p;
    p.fits = !bytes.empty() && bytes.size() <= 4;
    if (!p.fits) return p;
    for (std::size_t k = 0; k < 4; ++k)
        p.forms[k] = bytes[k < bytes.size() ? k : 0];
    // Two forms one bit apart (most letters: A and a, É and é, Š and š): b | apart equals
    // value just where b is one of them.
    const uchar apart = bytes.size() == 2 ? uchar(bytes[0] ^ bytes[1]) : 0;
    p.oneCompare = bytes.size() == 1 || std::has_single_bit(unsigned(apart));
    p.orBits = apart;
    p.value = uchar(bytes[0] | apart);
    return p;
}

#if defined(LUDWEN_PAIR_SIMD)

// ---- Sixteen bytes at a time (SSE2) ----

// Both characters' probes as vectors.
struct Wanted16 {
    __m128i orBits[2];
    __m128i value[2];
    __m128i forms[2][4];
};

Wanted16 wanted16(const PairScan::Probe* probes) {
    Wanted16 w;
    for (int k = 0; k < 2; ++k) {
        w.orBits[k] = _mm_set1_epi8(char(probes[k].orBits));
        w.value[k] = _mm_set1_epi8(char(probes[k].value));
        for (int f = 0; f < 4; ++f)
            w.forms[k][f] = _mm_set1_epi8(char(probes[k].forms[f]));
    }
    return w;
}

template <bool One> __m128i reads16(__m128i chunk, const Wanted16& w, int k) {
    if constexpr (One) return _mm_cmpeq_epi8(_mm_or_si128(chunk, w.orBits[k]), w.value[k]);
    const __m128i* f = w.forms[k];
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, f[0]), _mm_cmpeq_epi8(chunk, f[1])),
                        _mm_or_si128(_mm_cmpeq_epi8(chunk, f[2]), _mm_cmpeq_epi8(chunk, f[3])));
}

// A bit for each of the 16 starts from at; reads 16 bytes, and one more when paired.
template <bool One> unsigned hits16(const uchar* at, const Wanted16& w, bool paired) {
    const __m128i first = reads16<One>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), w, 0);
    if (!paired) return unsigned(_mm_movemask_epi8(first));
    const __m128i second =
        reads16<One>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), w, 1);
    return unsigned(_mm_movemask_epi8(_mm_and_si128(first, second)));
}

// The first hit in whole blocks from i on; -1 for none, with i moved past them.
template <bool One>
qsizetype next16(const uchar* data, qsizetype& i, qsizetype last, const PairScan::Probe* probes,
                 bool paired) {
    const Wanted16 w = wanted16(probes);
    qsizetype at = i; // apart from i, which the loads could otherwise alias
    for (; at + 15 <= last; at += 16)
        if (const unsigned mask = hits16<One>(data + at, w, paired))
            return at + std::countr_zero(mask);
    i = at;
    return -1;
}

// The last hit in whole blocks ending at i and below; -1 for none, with i moved below them.
template <bool One>
qsizetype previous16(const uchar* data, qsizetype& i, const PairScan::Probe* probes, bool paired) {
    const Wanted16 w = wanted16(probes);
    qsizetype at = i;
    for (; at >= 15; at -= 16)
        if (const unsigned mask = hits16<One>(data + at - 15, w, paired))
            return at - 15 + (31 - std::countl_zero(mask));
    i = at;
    return -1;
}

// ---- Thirty-two bytes at a time (AVX2), only called where the processor has it ----

#define LUDWEN_AVX2 __attribute__((target("avx2")))

struct Wanted32 {
    __m256i orBits[2];
    __m256i value[2];
    __m256i forms[2][4];
};

LUDWEN_AVX2 Wanted32 wanted32(const PairScan::Probe* probes) {
    Wanted32 w;
    for (int k = 0; k < 2; ++k) {
        w.orBits[k] = _mm256_set1_epi8(char(probes[k].orBits));
        w.value[k] = _mm256_set1_epi8(char(probes[k].value));
        for (int f = 0; f < 4; ++f)
            w.forms[k][f] = _mm256_set1_epi8(char(probes[k].forms[f]));
    }
    return w;
}

template <bool One> LUDWEN_AVX2 __m256i reads32(__m256i chunk, const Wanted32& w, int k) {
    if constexpr (One) return _mm256_cmpeq_epi8(_mm256_or_si256(chunk, w.orBits[k]), w.value[k]);
    const __m256i* f = w.forms[k];
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(chunk, f[0]), _mm256_cmpeq_epi8(chunk, f[1])),
        _mm256_or_si256(_mm256_cmpeq_epi8(chunk, f[2]), _mm256_cmpeq_epi8(chunk, f[3])));
}

// A bit for each of the 32 starts from at; reads 32 bytes, and one more when paired.
template <bool One> LUDWEN_AVX2 unsigned hits32(const uchar* at, const Wanted32& w, bool paired) {
    const __m256i first =
        reads32<One>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), w, 0);
    if (!paired) return unsigned(_mm256_movemask_epi8(first));
    const __m256i second =
        reads32<One>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)), w, 1);
    return unsigned(_mm256_movemask_epi8(_mm256_and_si256(first, second)));
}

template <bool One>
LUDWEN_AVX2 qsizetype next32(const uchar* data, qsizetype& i, qsizetype last,
                             const PairScan::Probe* probes, bool paired) {
    const Wanted32 w = wanted32(probes);
    qsizetype at = i;
    for (; at + 31 <= last; at += 32)
        if (const unsigned mask = hits32<One>(data + at, w, paired))
            return at + std::countr_zero(mask);
    i = at;
    return -1;
}

template <bool One>
LUDWEN_AVX2 qsizetype previous32(const uchar* data, qsizetype& i, const PairScan::Probe* probes,
                                 bool paired) {
    const Wanted32 w = wanted32(probes);
    qsizetype at = i;
    for (; at >= 31; at -= 32)
        if (const unsigned mask = hits32<One>(data + at - 31, w, paired))
            return at - 31 + (31 - std::countl_zero(mask));
    i = at;
    return -1;
}

#undef LUDWEN_AVX2

#endif

} // namespace

PairScan::PairScan(const Forms& first, const Forms* second)
    : first_(&first), second_(second), width_(chosenWidth()) {
    probes_[0] = probeFor(first);
    probes_[1] = second ? probeFor(*second) : probes_[0];
    if (!probes_[0].fits || !probes_[1].fits) width_ = 1;
}

qsizetype PairScan::next(const uchar* data, qsizetype from, qsizetype last) const {
    qsizetype i = from;
#if defined(LUDWEN_PAIR_SIMD)
    const bool one = probes_[0].oneCompare && probes_[1].oneCompare;
    const bool paired = second_ != nullptr;
    if (width_ >= 32) {
        const qsizetype hit = one ? next32<true>(data, i, last, probes_, paired)
                                  : next32<false>(data, i, last, probes_, paired);
        if (hit >= 0) return hit;
    }
    if (width_ >= 16) {
        const qsizetype hit = one ? next16<true>(data, i, last, probes_, paired)
                                  : next16<false>(data, i, last, probes_, paired);
        if (hit >= 0) return hit;
    }
#endif
    for (; i <= last; ++i)
        if (begins(data + i)) return i;
    return -1;
}

qsizetype PairScan::previous(const uchar* data, qsizetype from) const {
    qsizetype i = from;
#if defined(LUDWEN_PAIR_SIMD)
    const bool one = probes_[0].oneCompare && probes_[1].oneCompare;
    const bool paired = second_ != nullptr;
    if (width_ >= 32) {
        const qsizetype hit = one ? previous32<true>(data, i, probes_, paired)
                                  : previous32<false>(data, i, probes_, paired);
        if (hit >= 0) return hit;
    }
    if (width_ >= 16) {
        const qsizetype hit = one ? previous16<true>(data, i, probes_, paired)
                                  : previous16<false>(data, i, probes_, paired);
        if (hit >= 0) return hit;
    }
#endif
    for (; i >= 0; --i)
        if (begins(data + i)) return i;
    return -1;
}

int scanWidth() {
    return chosenWidth();
}

int setScanWidth(int width) {
    const int most = widest();
    chosenWidth() = width >= 32 ? most : width >= 16 ? std::min(16, most) : 1;
    return chosenWidth();
}
