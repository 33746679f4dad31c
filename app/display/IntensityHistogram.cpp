#include "IntensityHistogram.h"

#include <algorithm>
#include <array>

namespace quorvix {
namespace {

// Bins are computed a block at a time (a loop the compiler vectorises), then counted
// into four interleaved partial histograms so that runs of equal bins do not wait on
// each other's increments.
constexpr std::size_t kBlock = 2048;
constexpr std::size_t kMaxBins = 4096;

// The partial histograms are padded so that the same bin of two of them is not a
// multiple of 4096 bytes apart: the processor would otherwise take an increment of
// one as possibly overlapping a read of the other and wait for it.
using PartialCounts = std::array<std::array<std::int32_t, kMaxBins + 32>, 4>;

template <typename Bins>
void countBins(const Bins& bins, std::size_t len, PartialCounts& partial) {
    std::size_t i = 0;
    for (; i + 4 <= len; i += 4) {
        ++partial[0][static_cast<std::size_t>(bins[i])];
        ++partial[1][static_cast<std::size_t>(bins[i + 1])];
        ++partial[2][static_cast<std::size_t>(bins[i + 2])];
        ++partial[3][static_cast<std::size_t>(bins[i + 3])];
    }
    for (; i < len; ++i) ++partial[0][static_cast<std::size_t>(bins[i])];
}

void sumPartials(const PartialCounts& partial, std::span<std::int32_t> counts) {
    for (std::size_t k = 0; k < counts.size(); ++k)
        counts[k] = partial[0][k] + partial[1][k] + partial[2][k] + partial[3][k];
}

template <typename T, typename Work>
void fillComputed(std::span<const T> pixels, Work minimum, Work range, std::span<std::int32_t> counts) {
    const Work lastBin = static_cast<Work>(counts.size() - 1);
    if (counts.size() > kMaxBins) {
        for (const T v : pixels) ++counts[static_cast<std::size_t>(histogramBin(v, minimum, range, lastBin))];
        return;
    }
    PartialCounts partial{};
    std::array<std::int32_t, kBlock> bins;
    const T* px = pixels.data();
    const std::size_t n = pixels.size();
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t len = std::min(kBlock, n - start);
        for (std::size_t i = 0; i < len; ++i) bins[i] = histogramBin(px[start + i], minimum, range, lastBin);
        countBins(bins, len, partial);
    }
    sumPartials(partial, counts);
}

}  // namespace

void fillHistogram(std::span<const std::int32_t> pixels, std::int32_t minimum, std::int32_t maximum,
                   std::span<std::int32_t> counts) {
    std::fill(counts.begin(), counts.end(), 0);
    if (counts.empty()) return;
    // Each bin is computed with the formula itself, a block of pixels at a time in
    // vector lanes: faster on this hardware than looking the bins up in a table of the
    // offsets (a 128 KiB table for a 16-bit range, a step table above), and exact.
    const std::int64_t range = histogramRange(minimum, maximum);
    fillComputed(pixels, static_cast<double>(minimum), static_cast<double>(range), counts);
}

void fillHistogram(std::span<const float> pixels, float minimum, float maximum, std::span<std::int32_t> counts) {
    std::fill(counts.begin(), counts.end(), 0);
    if (counts.empty()) return;
    fillComputed(pixels, minimum, histogramRange(minimum, maximum), counts);
}

}  // namespace quorvix
