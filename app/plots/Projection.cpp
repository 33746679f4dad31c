// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Projection.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "NumberFormat.h"

namespace quorvix {
namespace {

// RoI 1 as 1-based inclusive bounds.
struct Region {
    std::int32_t x0, x1, y0, y1;
    std::int32_t columns() const { return x1 - x0 + 1; }
    std::int32_t rows() const { return y1 - y0 + 1; }
};

// The pixels a projection reads: the ROI image (stride = its width) and the image
// store at the same positions, with the data thresholds of the image's kind.
template <typename T>
struct Source {
    const T* roi;            // element (y - y0) * roiStride + (x - x0)
    std::size_t roiStride;
    const T* image;          // element (y - 1) * imageStride + (x - 1)
    std::size_t imageStride;
    T lower, upper;
    // Every pixel contributes and a row's or column's sum stays inside 32 bits (see
    // plainIntegerSums).
    bool plain = false;

    const T* roiRow(std::int32_t j) const { return roi + static_cast<std::size_t>(j) * roiStride; }
    const T* imageRow(const Region& r, std::int32_t j) const {
        return image + static_cast<std::size_t>(r.y0 - 1 + j) * imageStride + static_cast<std::size_t>(r.x0 - 1);
    }
};

// The threshold test on the image-store value. For floats the comparison is in single
// precision and a NaN never passes (both comparisons are false).
template <typename T>
inline std::uint32_t contributes(T p, T lower, T upper) {
    return static_cast<std::uint32_t>(p >= lower) & static_cast<std::uint32_t>(p <= upper);
}

// RoI 1 must lie inside the image and match the ROI image; anything else would read
// outside the arrays, so the projection is then not computed at all.
template <typename T>
bool readableRegion(const ImageStore& img, const RoiState& roi, const RoiImage& roiImage,
                    const PixelVector<T>& imagePixels, std::span<const T> roiPixels, Region& region) {
    const RoiRect& r = roi.roi1;
    region = Region{r.minX, r.maxX, r.minY, r.maxY};
    if (region.x0 < 1 || region.y0 < 1 || region.x0 > region.x1 || region.y0 > region.y1) return false;
    if (region.x1 > img.width || region.y1 > img.height) return false;
    if (region.x1 > kMaxImageWidth || region.y1 > kMaxImageHeight) return false;
    if (imagePixels.size() < img.pixelCount()) return false;
    if (roiImage.width != region.columns() || roiImage.height != region.rows()) return false;
    const std::size_t roiCount = static_cast<std::size_t>(region.columns()) * static_cast<std::size_t>(region.rows());
    return roiPixels.size() >= roiCount;
}

// A ROI image read in the image store holds the image's own values, and its extremes
// are those of exactly these pixels. When the data thresholds enclose them, every
// pixel contributes; when, besides, as many values of that magnitude as a row or a
// column holds add up to less than 2^31, plain 32-bit sums are the exact sums.
bool plainIntegerSums(const RoiImage& r, const Region& region, std::int32_t lower, std::int32_t upper) {
    if (!r.inImageStore || !r.upToDate || r.intMin < lower || r.intMax > upper) return false;
    const std::int64_t magnitude = std::max(-std::int64_t{r.intMin}, std::int64_t{r.intMax});
    const std::int64_t terms = std::max(region.columns(), region.rows());
    return magnitude * terms < (std::int64_t{1} << 31);
}

template <typename T>
Source<T> makeSource(const ImageStore& img, const RoiImage& roiImage, const Region& region,
                     const PixelVector<T>& imagePixels, std::span<const T> roiPixels, T lower, T upper) {
    Source<T> src{roiPixels.data(),
                  static_cast<std::size_t>(roiImage.width),
                  imagePixels.data(),
                  static_cast<std::size_t>(img.width),
                  lower,
                  upper};
    if constexpr (std::is_same_v<T, std::int32_t>) src.plain = plainIntegerSums(roiImage, region, lower, upper);
    return src;
}

// The ROI value where the pixel contributes, +0.0f where it does not: a bit mask
// rather than a branch, so that the loops below vectorize. Adding +0.0 leaves a sum
// that starts at +0.0 unchanged bit for bit, so this equals skipping the pixel.
inline float maskedValue(float r, std::uint32_t contributes) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(r) & (0u - contributes));
}

// Integer sums are exact. Every partial sum of at most 6144 (or 4096) int32 values is
// an integer below 2^53 in magnitude, so adding the values to a double in any order
// gives the same double as the defining loop. The sums are formed from the two 16-bit
// halves of each value in 32-bit lanes (at most 6144 * 65535 < 2^31 per half), which
// keeps the loops in 32-bit vector arithmetic.
static_assert(static_cast<std::int64_t>(kMaxImageWidth) * 65535 < (std::int64_t{1} << 31));
static_assert(static_cast<std::int64_t>(kMaxImageHeight) * 65535 < (std::int64_t{1} << 31));

inline double fromHalves(std::int32_t highSum, std::int32_t lowSum) {
    return static_cast<double>(static_cast<std::int64_t>(highSum) * 65536 + lowSum);
}

// The integer sums are exact in any lanes: where the processor has AVX2, they run in
// its wider lanes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUORVIX_WIDE_INTEGER_LANES __attribute__((target_clones("avx2", "default")))
#else
#define QUORVIX_WIDE_INTEGER_LANES
#endif

// Column sums of an integer image, reading the image row by row.
QUORVIX_WIDE_INTEGER_LANES std::int32_t sumColumns(const Source<std::int32_t>& src, const Region& region, double* sum) {
    const std::int32_t w = region.columns();
    std::vector<std::int32_t> low(static_cast<std::size_t>(w), 0), high(static_cast<std::size_t>(w), 0);
    if (src.plain) {
        std::int32_t* __restrict total = low.data();
        for (std::int32_t j = 0; j < region.rows(); ++j) {
            const std::int32_t* __restrict r = src.roiRow(j);
            for (std::int32_t i = 0; i < w; ++i) total[i] += r[i];
        }
        for (std::int32_t i = 0; i < w; ++i) sum[i] = static_cast<double>(low[static_cast<std::size_t>(i)]);
        return region.columns() * region.rows();
    }
    std::uint32_t area = 0;
    for (std::int32_t j = 0; j < region.rows(); ++j) {
        const std::int32_t* __restrict r = src.roiRow(j);
        const std::int32_t* __restrict p = src.imageRow(region, j);
        std::int32_t* __restrict lo = low.data();
        std::int32_t* __restrict hi = high.data();
        std::uint32_t rowArea = 0;
        for (std::int32_t i = 0; i < w; ++i) {
            const auto c = static_cast<std::int32_t>(contributes(p[i], src.lower, src.upper));
            const std::int32_t v = r[i] & -c;
            lo[i] += v & 0xFFFF;
            hi[i] += v >> 16;
            rowArea += static_cast<std::uint32_t>(c);
        }
        area += rowArea;
    }
    for (std::int32_t i = 0; i < w; ++i) sum[i] = fromHalves(high[static_cast<std::size_t>(i)], low[static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(area);
}

// Row sums of an integer image.
QUORVIX_WIDE_INTEGER_LANES std::int32_t sumRows(const Source<std::int32_t>& src, const Region& region, double* sum) {
    const std::int32_t w = region.columns();
    if (src.plain) {
        for (std::int32_t j = 0; j < region.rows(); ++j) {
            const std::int32_t* __restrict r = src.roiRow(j);
            std::int32_t total = 0;
            for (std::int32_t i = 0; i < w; ++i) total += r[i];
            sum[j] = static_cast<double>(total);
        }
        return region.columns() * region.rows();
    }
    std::uint32_t area = 0;
    for (std::int32_t j = 0; j < region.rows(); ++j) {
        const std::int32_t* __restrict r = src.roiRow(j);
        const std::int32_t* __restrict p = src.imageRow(region, j);
        std::int32_t lo = 0, hi = 0;
        std::uint32_t rowArea = 0;
        for (std::int32_t i = 0; i < w; ++i) {
            const auto c = static_cast<std::int32_t>(contributes(p[i], src.lower, src.upper));
            const std::int32_t v = r[i] & -c;
            lo += v & 0xFFFF;
            hi += v >> 16;
            rowArea += static_cast<std::uint32_t>(c);
        }
        sum[j] = fromHalves(hi, lo);
        area += rowArea;
    }
    return static_cast<std::int32_t>(area);
}

// Column sums of a float image. Each column's double sum is accumulated in row order
// y0 ... y1, exactly the order of the defining per-column loop, while the image is
// read row by row.
std::int32_t sumColumns(const Source<float>& src, const Region& region, double* sum) {
    const std::int32_t w = region.columns();
    for (std::int32_t i = 0; i < w; ++i) sum[i] = 0.0;
    std::uint32_t area = 0;
    for (std::int32_t j = 0; j < region.rows(); ++j) {
        const float* __restrict r = src.roiRow(j);
        const float* __restrict p = src.imageRow(region, j);
        double* __restrict acc = sum;
        std::uint32_t rowArea = 0;
        for (std::int32_t i = 0; i < w; ++i) {
            const std::uint32_t c = contributes(p[i], src.lower, src.upper);
            acc[i] += static_cast<double>(maskedValue(r[i], c));
            rowArea += c;
        }
        area += rowArea;
    }
    return static_cast<std::int32_t>(area);
}

// The masked values of one float row, widened to double.
std::uint32_t maskRow(const float* __restrict r, const float* __restrict p, double* __restrict out, std::int32_t w,
                      float lower, float upper) {
    std::uint32_t area = 0;
    for (std::int32_t i = 0; i < w; ++i) {
        const std::uint32_t c = contributes(p[i], lower, upper);
        out[i] = static_cast<double>(maskedValue(r[i], c));
        area += c;
    }
    return area;
}

// Row sums of a float image: double additions in column order x0 ... x1, which are
// not associative, so each row keeps its own sequential sum. Blocks of rows are
// masked into a buffer first; their sums then advance side by side, one column at a
// time, which overlaps the latency of the dependent additions without reordering them.
constexpr std::int32_t kRowBlock = 8;

std::int32_t sumRows(const Source<float>& src, const Region& region, double* sum) {
    const std::int32_t w = region.columns();
    const std::int32_t h = region.rows();
    const auto stride = static_cast<std::size_t>(w);
    std::vector<double> buffer(stride * kRowBlock);
    std::uint32_t area = 0;
    std::int32_t j = 0;
    for (; j + kRowBlock <= h; j += kRowBlock) {
        for (std::int32_t k = 0; k < kRowBlock; ++k)
            area += maskRow(src.roiRow(j + k), src.imageRow(region, j + k), buffer.data() + stride * static_cast<std::size_t>(k), w,
                            src.lower, src.upper);
        const double* __restrict b = buffer.data();
        double s[kRowBlock] = {};
        for (std::size_t i = 0; i < stride; ++i)
            for (std::size_t k = 0; k < kRowBlock; ++k) s[k] += b[k * stride + i];
        for (std::int32_t k = 0; k < kRowBlock; ++k) sum[j + k] = s[k];
    }
    for (; j < h; ++j) {
        area += maskRow(src.roiRow(j), src.imageRow(region, j), buffer.data(), w, src.lower, src.upper);
        double s = 0.0;
        for (std::size_t i = 0; i < stride; ++i) s += buffer[i];
        sum[j] = s;
    }
    return static_cast<std::int32_t>(area);
}

// Means, extremes (first index wins ties), inversion and the limits reset, over the
// elements first ... last of a projection whose sums are already in place.
template <std::size_t N>
void finishProjection(const AnalysisSettingsPart& settings, Projection<N>& proj, ProjectionLimits& limits,
                      std::int32_t first, std::int32_t last, std::int32_t divisor) {
    for (std::int32_t k = first; k <= last; ++k) proj.mean[k] = proj.sum[k] / divisor;

    proj.sumMin = proj.sumMax = proj.sum[first];
    proj.meanMin = proj.meanMax = proj.mean[first];
    for (std::int32_t k = first; k <= last; ++k) {
        if (proj.sum[k] > proj.sumMax) {
            proj.sumMax = proj.sum[k];
            proj.meanMax = proj.mean[k];
        }
        if (proj.sum[k] < proj.sumMin) {
            proj.sumMin = proj.sum[k];
            proj.meanMin = proj.mean[k];
        }
    }

    if (settings.analysis.intensityInverted) {
        const double sumSpan = proj.sumMax + proj.sumMin;
        const double meanSpan = proj.meanMax + proj.meanMin;
        for (std::int32_t k = first; k <= last; ++k) {
            proj.sum[k] = sumSpan - proj.sum[k];
            proj.mean[k] = meanSpan - proj.mean[k];
        }
    }

    resetProjectionLimits(limits, proj.sumMin, proj.sumMax, proj.meanMin, proj.meanMax, settings.roi.projectionMean);
    proj.upToDate = true;
}

template <typename T>
bool computeX(const ImageStore& img, AnalysisSettingsPart& settings, AnalysisResultsPart& results,
              const PixelVector<T>& imagePixels, std::span<const T> roiPixels, T lower, T upper) {
    Region region{};
    if (!readableRegion(img, settings.roi, results.roiImage, imagePixels, roiPixels, region)) return false;
    const Source<T> src = makeSource(img, results.roiImage, region, imagePixels, roiPixels, lower, upper);
    XProjection& proj = results.xProjection;
    results.area = 0;
    results.area = sumColumns(src, region, &proj.sum[static_cast<std::size_t>(region.x0)]);
    finishProjection(settings, proj, settings.analysis.xLimits, region.x0, region.x1, region.rows());
    return true;
}

template <typename T>
bool computeY(const ImageStore& img, AnalysisSettingsPart& settings, AnalysisResultsPart& results,
              const PixelVector<T>& imagePixels, std::span<const T> roiPixels, T lower, T upper) {
    Region region{};
    if (!readableRegion(img, settings.roi, results.roiImage, imagePixels, roiPixels, region)) return false;
    const Source<T> src = makeSource(img, results.roiImage, region, imagePixels, roiPixels, lower, upper);
    YProjection& proj = results.yProjection;
    results.area = 0;
    results.area = sumRows(src, region, &proj.sum[static_cast<std::size_t>(region.y0)]);
    finishProjection(settings, proj, settings.analysis.yLimits, region.y0, region.y1, region.columns());
    return true;
}

}  // namespace

void resetProjectionLimits(ProjectionLimits& limits, double sumMin, double sumMax, double meanMin, double meanMax,
                           bool scaleIsMean) {
    limits.scaleIsMean = scaleIsMean;
    limits.lowerManual = false;
    limits.upperManual = false;
    limits.meanLower = meanMin;
    limits.meanUpper = meanMax;
    limits.sumLower = sumMin;
    limits.sumUpper = sumMax;
    limits.meanLowerText = generalNumberText(meanMin);
    limits.meanUpperText = generalNumberText(meanMax);
    limits.sumLowerText = generalNumberText(sumMin);
    limits.sumUpperText = generalNumberText(sumMax);
    limits.shownFirst = 0;
    limits.shownLast = 0;
}

void computeXProjection(const OpenImagePart& open, AnalysisSettingsPart& settings, AnalysisResultsPart& results) {
    if (results.xProjection.upToDate) return;
    const ImageStore& img = open.image;
    const DataThresholds& t = settings.analysis.dataThresholds;
    if (img.isFloat)
        computeX(img, settings, results, img.floatPixels, roiFloatPixels(results.roiImage, img), t.lowerFloat,
                 t.upperFloat);
    else
        computeX(img, settings, results, img.intPixels, roiIntPixels(results.roiImage, img), t.lowerInt, t.upperInt);
}

void computeYProjection(const OpenImagePart& open, AnalysisSettingsPart& settings, AnalysisResultsPart& results) {
    if (results.yProjection.upToDate) return;
    const ImageStore& img = open.image;
    const DataThresholds& t = settings.analysis.dataThresholds;
    if (img.isFloat)
        computeY(img, settings, results, img.floatPixels, roiFloatPixels(results.roiImage, img), t.lowerFloat,
                 t.upperFloat);
    else
        computeY(img, settings, results, img.intPixels, roiIntPixels(results.roiImage, img), t.lowerInt, t.upperInt);
}

}  // namespace quorvix
