// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiImageBuild.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "IntensityHistogram.h"
#include "RoiChange.h"

namespace quorvix {
namespace {

template <typename T>
bool holdsPixels(const PixelVector<T>& pixels, const ImageStore& img) {
    return img.width > 0 && img.height > 0 && pixels.size() >= img.pixelCount();
}

// a + b and a - b limited to the int32 range. Worked in wrapping 32-bit arithmetic with
// the overflow read from the sign bits, so that the per-pixel loop vectorises; the
// results equal clamping the exact 64-bit sum or difference.
inline std::int32_t saturatedAdd(std::int32_t a, std::int32_t b) {
    const std::uint32_t ua = static_cast<std::uint32_t>(a);
    const std::uint32_t r = ua + static_cast<std::uint32_t>(b);
    const std::uint32_t overflow = ((ua ^ r) & (static_cast<std::uint32_t>(b) ^ r)) >> 31;
    const std::uint32_t limit = (ua >> 31) + 0x7fffffffu;  // INT32_MAX, or INT32_MIN for a negative a
    return static_cast<std::int32_t>(overflow ? limit : r);
}
inline std::int32_t saturatedSubtract(std::int32_t a, std::int32_t b) {
    const std::uint32_t ua = static_cast<std::uint32_t>(a);
    const std::uint32_t r = ua - static_cast<std::uint32_t>(b);
    const std::uint32_t overflow = ((ua ^ static_cast<std::uint32_t>(b)) & (ua ^ r)) >> 31;
    const std::uint32_t limit = (ua >> 31) + 0x7fffffffu;
    return static_cast<std::int32_t>(overflow ? limit : r);
}

// Room for count values. An array too small first takes the image store's spare when
// that is larger (it holds nothing once an image is open, and a batch hands the ROI
// image's array back to it between images, so that the two share one block).
template <typename T>
void grow(PixelVector<T>& pixels, PixelVector<T>& spare, std::size_t count) {
    if (pixels.size() >= count) return;
    if (spare.capacity() > pixels.capacity()) pixels.swap(spare);
    resizeForOverwrite(pixels, count);
}

// Minimum and maximum in element order: start at the first element; a later element
// replaces the minimum only when it is below it and the maximum only when it is above
// it. The exact definition, used directly where the fast form below cannot decide.
template <typename T>
void sequentialExtremes(const T* values, std::size_t count, T& minimum, T& maximum) {
    T mn = values[0];
    T mx = values[0];
    for (std::size_t i = 1; i < count; ++i) {
        const T v = values[i];
        if (v < mn) mn = v;
        if (v > mx) mx = v;
    }
    minimum = mn;
    maximum = mx;
}

// A float's bits turned into an int32 that orders like the float (-0 just below +0,
// NaNs beyond the infinities); the same operation turns it back.
constexpr std::int32_t orderKey(std::int32_t bits) { return bits ^ ((bits >> 31) & 0x7fffffff); }
constexpr std::int32_t keyOf(std::int32_t v) { return v; }
constexpr std::int32_t keyOf(float v) { return orderKey(std::bit_cast<std::int32_t>(v)); }
inline float fromOrderKey(std::int32_t key) { return std::bit_cast<float>(orderKey(key)); }

// Running extremes in eight independent lanes of int32 keys, folded one ROI row at a
// time right after the row is written (while it is in cache); the loops vectorise.
// Integer values are their own keys; float values use their order keys, for which the
// lanes give the float extremes unless a NaN was met (its key lies beyond an
// infinity's) or a zero's sign depends on the element order: finishFloatExtremes
// settles both.
template <typename T>
struct LaneExtremes {
    static constexpr std::size_t kLanes = 8;
    static constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

    // Any key gives way to these starts.
    std::int32_t mn[kLanes] = {kHighest, kHighest, kHighest, kHighest, kHighest, kHighest, kHighest, kHighest};
    std::int32_t mx[kLanes] = {kLowest, kLowest, kLowest, kLowest, kLowest, kLowest, kLowest, kLowest};

    static std::int32_t key(T v) { return keyOf(v); }

    void fold(const T* values, std::size_t count) {
        std::size_t i = 0;
        for (; i + kLanes <= count; i += kLanes)
            for (std::size_t j = 0; j < kLanes; ++j) {
                const std::int32_t k = key(values[i + j]);
                mn[j] = k < mn[j] ? k : mn[j];
                mx[j] = k > mx[j] ? k : mx[j];
            }
        for (; i < count; ++i) {
            const std::int32_t k = key(values[i]);
            mn[0] = k < mn[0] ? k : mn[0];
            mx[0] = k > mx[0] ? k : mx[0];
        }
    }

    void result(std::int32_t& lo, std::int32_t& hi) const {
        lo = mn[0];
        hi = mx[0];
        for (std::size_t j = 1; j < kLanes; ++j) {
            lo = mn[j] < lo ? mn[j] : lo;
            hi = mx[j] > hi ? mx[j] : hi;
        }
    }
};

void finishIntExtremes(const LaneExtremes<std::int32_t>& lanes, std::int32_t& minimum, std::int32_t& maximum) {
    lanes.result(minimum, maximum);
}

void finishFloatExtremes(const LaneExtremes<float>& lanes, const float* values, std::size_t count, float& minimum,
                         float& maximum) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::int32_t loKey = 0;
    std::int32_t hiKey = 0;
    lanes.result(loKey, hiKey);
    if (loKey < keyOf(-inf) || hiKey > keyOf(inf)) {
        // A NaN among the values: only the exact loop knows whether it came first.
        sequentialExtremes(values, count, minimum, maximum);
        return;
    }
    float lo = fromOrderKey(loKey);
    float hi = fromOrderKey(hiKey);
    if (lo == 0 || hi == 0) {
        float firstZero = 0;
        for (std::size_t k = 0; k < count; ++k)
            if (values[k] == 0) {
                firstZero = values[k];
                break;
            }
        if (lo == 0) lo = firstZero;
        if (hi == 0) hi = firstZero;
    }
    minimum = lo;
    maximum = hi;
}

// Copies or combines the RoI rows into out (d is the row offset from RoI 1 to RoI 2)
// and folds each row into the running extremes.
template <typename T, typename Combine>
void extract(const PixelVector<T>& image, std::int32_t imageWidth, const RoiRect& r1, std::int32_t d, T* out,
             Combine combine, bool withRoi2, LaneExtremes<T>& lanes) {
    const std::size_t w = static_cast<std::size_t>(r1.maxX - r1.minX + 1);
    for (std::int32_t y = r1.minY; y <= r1.maxY; ++y, out += w) {
        const T* a = image.data() + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(imageWidth) +
                     static_cast<std::size_t>(r1.minX - 1);
        if (!withRoi2) {
            std::memcpy(out, a, w * sizeof(T));
        } else {
            const T* b = image.data() + static_cast<std::size_t>(y + d - 1) * static_cast<std::size_t>(imageWidth) +
                         static_cast<std::size_t>(r1.minX - 1);
            for (std::size_t i = 0; i < w; ++i) out[i] = combine(a[i], b[i]);
        }
        lanes.fold(out, w);
    }
}

}  // namespace

void buildRoiImage(OpenImagePart& open, AnalysisSettingsPart& settings, AnalysisResultsPart& results,
                   RoiPixels where) {
    RoiImage& r = results.roiImage;
    if (r.upToDate) return;
    const ImageStore& img = open.image;
    if (!(img.isFloat ? holdsPixels(img.floatPixels, img) : holdsPixels(img.intPixels, img))) return;

    enforceRoiRules(settings.roi, img.width, img.height);
    const RoiRect& r1 = settings.roi.roi1;
    r.width = r1.maxX - r1.minX + 1;
    r.height = r1.maxY - r1.minY + 1;
    const std::size_t count = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
    const bool combine = r1.on && settings.roi.roi2.on;
    const std::int32_t d = settings.roi.roi2.minY - r1.minY;
    const bool subtract = settings.roi.subtract;

    r.inImageStore = where == RoiPixels::InStoreWherePlain && !combine && r1.minX == 1 && r1.maxX == img.width;
    if (r.inImageStore) {
        // Whole rows of the store, one run of elements: only the extremes are taken.
        r.storeOffset = static_cast<std::size_t>(r1.minY - 1) * static_cast<std::size_t>(img.width);
        if (img.isFloat) {
            const float* pixels = img.floatPixels.data() + r.storeOffset;
            LaneExtremes<float> lanes;
            lanes.fold(pixels, count);
            finishFloatExtremes(lanes, pixels, count, r.floatMin, r.floatMax);
            r.minMaxDiffer = r.floatMin != r.floatMax;
        } else {
            LaneExtremes<std::int32_t> lanes;
            lanes.fold(img.intPixels.data() + r.storeOffset, count);
            finishIntExtremes(lanes, r.intMin, r.intMax);
            r.minMaxDiffer = r.intMin != r.intMax;
        }
        r.upToDate = true;
        return;
    }

    if (img.isFloat) {
        grow(r.floatPixels, open.image.spareFloatPixels, count);
        LaneExtremes<float> lanes;
        if (subtract)
            extract(img.floatPixels, img.width, r1, d, r.floatPixels.data(), [](float a, float b) { return a - b; },
                    combine, lanes);
        else
            extract(img.floatPixels, img.width, r1, d, r.floatPixels.data(), [](float a, float b) { return a + b; },
                    combine, lanes);
        finishFloatExtremes(lanes, r.floatPixels.data(), count, r.floatMin, r.floatMax);
        r.minMaxDiffer = r.floatMin != r.floatMax;
    } else {
        grow(r.intPixels, open.image.spareIntPixels, count);
        LaneExtremes<std::int32_t> lanes;
        if (subtract)
            extract(img.intPixels, img.width, r1, d, r.intPixels.data(),
                    [](std::int32_t a, std::int32_t b) { return saturatedSubtract(a, b); }, combine, lanes);
        else
            extract(img.intPixels, img.width, r1, d, r.intPixels.data(),
                    [](std::int32_t a, std::int32_t b) { return saturatedAdd(a, b); }, combine, lanes);
        finishIntExtremes(lanes, r.intMin, r.intMax);
        r.minMaxDiffer = r.intMin != r.intMax;
    }
    r.upToDate = true;
}

void buildRoiHistogram(const OpenImagePart& open, AnalysisResultsPart& results) {
    RoiHistogram& h = results.roiHistogram;
    if (h.upToDate) return;
    const RoiImage& r = results.roiImage;
    if (open.image.isFloat)
        fillHistogram(roiFloatPixels(r, open.image), r.floatMin, r.floatMax, h.counts);
    else
        fillHistogram(roiIntPixels(r, open.image), r.intMin, r.intMax, h.counts);
    for (std::size_t k = 0; k < h.counts.size(); ++k)
        h.logCounts[k] = static_cast<float>(std::log(static_cast<double>(h.counts[k]) + 1.0));
    h.upToDate = true;
}

}  // namespace quorvix
