#include "IntensityHistogram.h"

#include <algorithm>
#include <array>
#include <limits>

#include "StepTable.h"

namespace quorvix {
namespace {

// Bins are computed a block at a time (a loop the compiler vectorises), then counted
// into four interleaved partial histograms so that runs of equal bins do not wait on
// each other's increments.
constexpr std::size_t kBlock = 2048;
constexpr std::size_t kMaxBins = 4096;
// Integer images of at least this many pixels are binned through a table of the bin
// of every offset from the minimum, filled with the same formula; building it costs
// about as much as binning this many pixels one by one.
constexpr std::size_t kTableMinPixels = 65536;
constexpr std::int64_t kDirectValues = 65536;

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

// Counts the bin binOf(offset) of every pixel, where offset is the pixel's value
// limited to low ... high, minus low.
template <typename BinOf>
void countOffsets(std::span<const std::int32_t> pixels, std::int32_t low, std::int32_t high, const BinOf& binOf,
                  std::span<std::int32_t> counts) {
    const auto offset = [low, high](std::int32_t v) {
        v = v < low ? low : v;
        v = v > high ? high : v;
        return static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(low);
    };
    PartialCounts partial{};
    const std::int32_t* px = pixels.data();
    const std::size_t n = pixels.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++partial[0][binOf(offset(px[i]))];
        ++partial[1][binOf(offset(px[i + 1]))];
        ++partial[2][binOf(offset(px[i + 2]))];
        ++partial[3][binOf(offset(px[i + 3]))];
    }
    for (; i < n; ++i) ++partial[0][binOf(offset(px[i]))];
    sumPartials(partial, counts);
}

// Bins integer pixels through a table of the bin of every offset from the minimum:
// one entry per offset for ranges below kDirectValues, a step table above. Values
// below the minimum take the bin of the minimum and values above minimum + range the
// bin of minimum + range, which is what the formula's limiting gives them. Returns
// false (nothing counted) when the table cannot represent the bins.
bool fillTabled(std::span<const std::int32_t> pixels, std::int32_t minimum, std::int64_t range,
                std::span<std::int32_t> counts) {
    const double lastBin = static_cast<double>(counts.size() - 1);
    const double rangeW = static_cast<double>(range);
    const auto binOfOffsetD = [&](std::uint32_t d) {
        return static_cast<std::uint16_t>(binOfOffset(static_cast<double>(d), rangeW, lastBin));
    };
    const std::int32_t low = minimum;
    const auto high = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{minimum} + range, std::numeric_limits<std::int32_t>::max()));
    if (range < kDirectValues) {
        std::array<std::uint16_t, kDirectValues> table;
        for (std::uint32_t d = 0; d <= static_cast<std::uint32_t>(range); ++d) table[d] = binOfOffsetD(d);
        countOffsets(pixels, low, high, [&table](std::uint32_t d) { return table[d]; }, counts);
        return true;
    }
    if (range >= std::numeric_limits<std::uint32_t>::max()) return false;
    StepTable<std::uint16_t> table;
    if (!table.build(static_cast<std::uint32_t>(range), 1, binOfOffsetD)) return false;
    countOffsets(pixels, low, high, table, counts);
    return true;
}

}  // namespace

void fillHistogram(std::span<const std::int32_t> pixels, std::int32_t minimum, std::int32_t maximum,
                   std::span<std::int32_t> counts) {
    std::fill(counts.begin(), counts.end(), 0);
    if (counts.empty()) return;
    const std::int64_t range = histogramRange(minimum, maximum);
    if (counts.size() <= kMaxBins && pixels.size() >= kTableMinPixels && fillTabled(pixels, minimum, range, counts))
        return;
    fillComputed(pixels, static_cast<double>(minimum), static_cast<double>(range), counts);
}

void fillHistogram(std::span<const float> pixels, float minimum, float maximum, std::span<std::int32_t> counts) {
    std::fill(counts.begin(), counts.end(), 0);
    if (counts.empty()) return;
    fillComputed(pixels, minimum, histogramRange(minimum, maximum), counts);
}

}  // namespace quorvix
