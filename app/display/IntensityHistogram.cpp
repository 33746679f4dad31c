// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "IntensityHistogram.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUORVIX_WIDE_LANES 1
#endif

namespace quorvix {
namespace {

// Bins are computed a block at a time (in vector lanes), then counted into four
// interleaved partial histograms so that runs of equal bins do not wait on each other's
// increments. The partial counts are 16 bits wide, so that they stay in the processor's
// nearest caches beside the pixels streaming through; they are added to the histogram
// after every kFlushPixels pixels, before one of them could overflow.
constexpr std::size_t kBlock = 2048;
constexpr std::size_t kMaxBins = 4096;
constexpr std::size_t kFlushPixels = 32 * kBlock;  // at most 32768 increments of one partial count
static_assert(kFlushPixels / 2 <= 65535);

// Padded so that the same bin of two of them is not a multiple of 4096 bytes apart:
// the processor would otherwise take an increment of one as possibly overlapping a read
// of the other and wait for it.
using PartialCounts = std::array<std::array<std::uint16_t, kMaxBins + 64>, 4>;

class BlockCounter {
public:
    explicit BlockCounter(std::span<std::int32_t> counts) : counts_(counts) {}

    void count(const std::int32_t* bins, std::size_t len) {
        std::size_t i = 0;
        for (; i + 4 <= len; i += 4) {
            ++partial_[0][static_cast<std::size_t>(bins[i])];
            ++partial_[1][static_cast<std::size_t>(bins[i + 1])];
            ++partial_[2][static_cast<std::size_t>(bins[i + 2])];
            ++partial_[3][static_cast<std::size_t>(bins[i + 3])];
        }
        for (; i < len; ++i) ++partial_[0][static_cast<std::size_t>(bins[i])];
        pending_ += len;
        if (pending_ >= kFlushPixels) flush();
    }

    void flush() {
        for (std::size_t k = 0; k < counts_.size(); ++k) counts_[k] += partial_[0][k] + partial_[1][k] + partial_[2][k] + partial_[3][k];
        partial_ = PartialCounts{};
        pending_ = 0;
    }

private:
    std::span<std::int32_t> counts_;
    PartialCounts partial_{};
    std::size_t pending_ = 0;
};

// Sets counts (all zero on entry) from the bins binsOf(first, len, bins) gives, a block
// of pixels at a time.
template <typename T, typename BinsOf>
void countBlocks(std::span<const T> pixels, const BinsOf& binsOf, std::span<std::int32_t> counts) {
    if (counts.size() > kMaxBins) {
        std::array<std::int32_t, 1> bin;
        for (const T& v : pixels) {
            binsOf(&v, 1, bin.data());
            ++counts[static_cast<std::size_t>(bin[0])];
        }
        return;
    }
    BlockCounter counter(counts);
    std::array<std::int32_t, kBlock> bins;
    const T* px = pixels.data();
    const std::size_t n = pixels.size();
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t len = std::min(kBlock, n - start);
        binsOf(px + start, len, bins.data());
        counter.count(bins.data(), len);
    }
    counter.flush();
}

}  // namespace

namespace histogram_lanes {

// Integer bins in vector lanes: the formula's double-precision operations in the same
// order (the offset and its product exact, one division), limited with max and min as
// clampToBins does, and rounded halves to even by the conversion, as nearestEvenSmall
// does under the default rounding mode. Each returns how many pixels it binned; the
// caller bins the rest. The division dominates, so wider lanes pay off directly.
namespace {

std::size_t sse2Bins(const std::int32_t* px, std::size_t len, double minimum, double range, double lastBin,
                     std::int32_t* bins) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128d minV = _mm_set1_pd(minimum);
    const __m128d rangeV = _mm_set1_pd(range);
    const __m128d lastV = _mm_set1_pd(lastBin);
    const __m128d zero = _mm_setzero_pd();
    const auto binPair = [&](std::size_t at) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + at));
        const __m128d q = _mm_div_pd(_mm_mul_pd(_mm_sub_pd(_mm_cvtepi32_pd(v), minV), lastV), rangeV);
        return _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(q, zero), lastV));
    };
    for (; i + 4 <= len; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bins + i), _mm_unpacklo_epi64(binPair(i), binPair(i + 2)));
#else
    (void)px, (void)len, (void)minimum, (void)range, (void)lastBin, (void)bins;
#endif
    return i;
}

#if defined(QUORVIX_WIDE_LANES)
__attribute__((target("avx2"))) std::size_t avx2Bins(const std::int32_t* px, std::size_t len, double minimum,
                                                     double range, double lastBin, std::int32_t* bins) {
    const __m256d minV = _mm256_set1_pd(minimum);
    const __m256d rangeV = _mm256_set1_pd(range);
    const __m256d lastV = _mm256_set1_pd(lastBin);
    const __m256d zero = _mm256_setzero_pd();
    std::size_t i = 0;
    for (; i + 4 <= len; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
        const __m256d q = _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_cvtepi32_pd(v), minV), lastV), rangeV);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bins + i), _mm256_cvtpd_epi32(_mm256_min_pd(_mm256_max_pd(q, zero), lastV)));
    }
    return i;
}

// GCC 12 takes the placeholder operand of its own AVX-512 intrinsics (the unused
// merge source) for an uninitialised read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f"))) std::size_t avx512Bins(const std::int32_t* px, std::size_t len, double minimum,
                                                          double range, double lastBin, std::int32_t* bins) {
    const __m512d minV = _mm512_set1_pd(minimum);
    const __m512d rangeV = _mm512_set1_pd(range);
    const __m512d lastV = _mm512_set1_pd(lastBin);
    const __m512d zero = _mm512_setzero_pd();
    std::size_t i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + i));
        const __m512d q = _mm512_div_pd(_mm512_mul_pd(_mm512_sub_pd(_mm512_cvtepi32_pd(v), minV), lastV), rangeV);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bins + i),
                            _mm512_cvtpd_epi32(_mm512_min_pd(_mm512_max_pd(q, zero), lastV)));
    }
    return i;
}
#pragma GCC diagnostic pop
#endif

}  // namespace

bool available(Lanes lanes) {
    switch (lanes) {
        case Lanes::Plain:
            return true;
        case Lanes::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case Lanes::Avx2:
#if defined(QUORVIX_WIDE_LANES)
            return __builtin_cpu_supports("avx2");
#else
            return false;
#endif
        case Lanes::Avx512:
#if defined(QUORVIX_WIDE_LANES)
            return __builtin_cpu_supports("avx512f");
#else
            return false;
#endif
    }
    return false;
}

Lanes widest() {
    static const Lanes best = available(Lanes::Avx512) ? Lanes::Avx512
                              : available(Lanes::Avx2) ? Lanes::Avx2
                              : available(Lanes::Sse2) ? Lanes::Sse2
                                                       : Lanes::Plain;
    return best;
}

std::size_t intBins(Lanes lanes, const std::int32_t* px, std::size_t len, double minimum, double range,
                    double lastBin, std::int32_t* bins) {
    std::size_t done = 0;
    switch (lanes) {
        case Lanes::Plain:
            break;
        case Lanes::Sse2:
            done = sse2Bins(px, len, minimum, range, lastBin, bins);
            break;
#if defined(QUORVIX_WIDE_LANES)
        case Lanes::Avx2:
            done = avx2Bins(px, len, minimum, range, lastBin, bins);
            break;
        case Lanes::Avx512:
            done = avx512Bins(px, len, minimum, range, lastBin, bins);
            break;
#else
        default:
            break;
#endif
    }
    for (std::size_t i = done; i < len; ++i) bins[i] = histogramBin(px[i], minimum, range, lastBin);
    return len;
}

}  // namespace histogram_lanes

namespace {

// Ranges of fewer values than this are counted value by value first: up to 4096 values
// the counts stay in the first-level cache; up to 65536 (a 16-bit camera) counting is
// still faster than the formula two lanes at a time, but not than four or eight.
std::int64_t valueCountsLimit(histogram_lanes::Lanes lanes) {
    return lanes == histogram_lanes::Lanes::Avx2 || lanes == histogram_lanes::Lanes::Avx512 ? 4096 : 65536;
}

// Counts every pixel's offset from minimum (values outside minimum ... minimum + range
// counted at the nearer end), then adds each offset's count to its bin: one increment
// a pixel and the formula once a value, instead of once a pixel. Small ranges are
// counted into four interleaved arrays, so that runs of equal values (flat parts of
// an 8-bit picture) do not wait on each other's increments.
void fillFromValueCounts(std::span<const std::int32_t> pixels, std::int32_t minimum, std::int64_t range,
                         std::span<std::int32_t> counts) {
    const std::size_t stride = static_cast<std::size_t>(range) + 1;
    const std::size_t ways = stride <= 4096 ? 4 : 1;
    std::vector<std::int32_t> values(ways * stride, 0);
    const std::int64_t top = range;
    const auto offset = [&](std::int32_t v) {
        std::int64_t d = std::int64_t{v} - minimum;
        d = d < 0 ? 0 : d;
        d = d > top ? top : d;
        return static_cast<std::size_t>(d);
    };
    std::size_t i = 0;
    if (ways == 4) {
        std::int32_t* const v0 = values.data();
        std::int32_t* const v1 = v0 + stride;
        std::int32_t* const v2 = v1 + stride;
        std::int32_t* const v3 = v2 + stride;
        for (; i + 4 <= pixels.size(); i += 4) {
            ++v0[offset(pixels[i])];
            ++v1[offset(pixels[i + 1])];
            ++v2[offset(pixels[i + 2])];
            ++v3[offset(pixels[i + 3])];
        }
    }
    for (; i < pixels.size(); ++i) ++values[offset(pixels[i])];
    const double rangeW = static_cast<double>(range);
    const double lastBin = static_cast<double>(counts.size() - 1);
    for (std::size_t d = 0; d < stride; ++d) {
        std::int32_t n = 0;
        for (std::size_t w = 0; w < ways; ++w) n += values[w * stride + d];
        if (n != 0) counts[static_cast<std::size_t>(binOfOffset(static_cast<double>(d), rangeW, lastBin))] += n;
    }
}

}  // namespace

void fillHistogram(std::span<const std::int32_t> pixels, std::int32_t minimum, std::int32_t maximum,
                   std::span<std::int32_t> counts) {
    std::fill(counts.begin(), counts.end(), 0);
    if (counts.empty()) return;
    // Small ranges are counted value by value first; larger ones get each bin from the
    // formula itself, in vector lanes (faster than a step table of the bins of the
    // offsets). Both are exact.
    const histogram_lanes::Lanes lanes = histogram_lanes::widest();
    const std::int64_t wholeRange = histogramRange(minimum, maximum);
    if (wholeRange < valueCountsLimit(lanes)) {
        fillFromValueCounts(pixels, minimum, wholeRange, counts);
        return;
    }
    const double minW = static_cast<double>(minimum);
    const double range = static_cast<double>(wholeRange);
    const double lastBin = static_cast<double>(counts.size() - 1);
    countBlocks(
        pixels,
        [=](const std::int32_t* px, std::size_t len, std::int32_t* bins) {
            histogram_lanes::intBins(lanes, px, len, minW, range, lastBin, bins);
        },
        counts);
}

void fillHistogram(std::span<const float> pixels, float minimum, float maximum, std::span<std::int32_t> counts) {
    std::fill(counts.begin(), counts.end(), 0);
    if (counts.empty()) return;
    const float range = histogramRange(minimum, maximum);
    const float lastBin = static_cast<float>(counts.size() - 1);
    countBlocks(
        pixels,
        [=](const float* px, std::size_t len, std::int32_t* bins) {
            for (std::size_t i = 0; i < len; ++i) bins[i] = histogramBin(px[i], minimum, range, lastBin);
        },
        counts);
}

}  // namespace quorvix
