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

template <typename T, typename Work>
void fill(std::span<const T> pixels, Work minimum, Work range, std::span<std::int32_t> counts) {
    std::fill(counts.begin(), counts.end(), 0);
    if (counts.empty()) return;
    const Work lastBin = static_cast<Work>(counts.size() - 1);
    if (counts.size() > kMaxBins) {
        for (const T v : pixels) ++counts[static_cast<std::size_t>(histogramBin(v, minimum, range, lastBin))];
        return;
    }
    std::array<std::array<std::int32_t, kMaxBins>, 4> partial{};
    std::array<std::int32_t, kBlock> bins;
    const T* px = pixels.data();
    const std::size_t n = pixels.size();
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t len = std::min(kBlock, n - start);
        for (std::size_t i = 0; i < len; ++i) bins[i] = histogramBin(px[start + i], minimum, range, lastBin);
        std::size_t i = 0;
        for (; i + 4 <= len; i += 4) {
            ++partial[0][static_cast<std::size_t>(bins[i])];
            ++partial[1][static_cast<std::size_t>(bins[i + 1])];
            ++partial[2][static_cast<std::size_t>(bins[i + 2])];
            ++partial[3][static_cast<std::size_t>(bins[i + 3])];
        }
        for (; i < len; ++i) ++partial[0][static_cast<std::size_t>(bins[i])];
    }
    for (std::size_t k = 0; k < counts.size(); ++k)
        counts[k] = partial[0][k] + partial[1][k] + partial[2][k] + partial[3][k];
}

}  // namespace

void fillHistogram(std::span<const std::int32_t> pixels, std::int32_t minimum, std::int32_t maximum,
                   std::span<std::int32_t> counts) {
    fill(pixels, static_cast<double>(minimum), static_cast<double>(histogramRange(minimum, maximum)), counts);
}

void fillHistogram(std::span<const float> pixels, float minimum, float maximum, std::span<std::int32_t> counts) {
    fill(pixels, minimum, histogramRange(minimum, maximum), counts);
}

}  // namespace quorvix
