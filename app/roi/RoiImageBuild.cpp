#include "RoiImageBuild.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "RoiChange.h"

namespace quorvix {
namespace {

template <typename T>
bool holdsPixels(const std::vector<T>& pixels, const ImageStore& img) {
    return img.width > 0 && img.height > 0 && pixels.size() >= img.pixelCount();
}

std::int32_t clampedSum(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : (value > hi ? hi : value));
}

template <typename T>
void grow(std::vector<T>& pixels, std::size_t count) {
    if (pixels.size() < count) pixels.resize(count);
}

// Copies or combines the RoI rows into out; d is the row offset from RoI 1 to RoI 2.
template <typename T, typename Combine>
void extract(const std::vector<T>& image, std::int32_t imageWidth, const RoiRect& r1, std::int32_t d, T* out,
             Combine combine, bool withRoi2) {
    const std::size_t w = static_cast<std::size_t>(r1.maxX - r1.minX + 1);
    for (std::int32_t y = r1.minY; y <= r1.maxY; ++y, out += w) {
        const T* a = image.data() + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(imageWidth) +
                     static_cast<std::size_t>(r1.minX - 1);
        if (!withRoi2) {
            std::memcpy(out, a, w * sizeof(T));
            continue;
        }
        const T* b = image.data() + static_cast<std::size_t>(y + d - 1) * static_cast<std::size_t>(imageWidth) +
                     static_cast<std::size_t>(r1.minX - 1);
        for (std::size_t i = 0; i < w; ++i) out[i] = combine(a[i], b[i]);
    }
}

// Minimum and maximum in element order: a later element replaces the minimum only when
// it is below it and the maximum only when it is above it.
template <typename T>
void extremes(const T* values, std::size_t count, T& minimum, T& maximum) {
    T mn = values[0];
    T mx = values[0];
    for (std::size_t i = 1; i < count; ++i) {
        const T v = values[i];
        mn = v < mn ? v : mn;
        mx = v > mx ? v : mx;
    }
    minimum = mn;
    maximum = mx;
}

// Nearest integer, halves to even, of 0 <= x < 2^52 by the default rounding of the
// addition (the program never changes the floating-point rounding mode).
inline double nearestSmall(double x) {
    constexpr double shift = 4503599627370496.0;  // 2^52
    return (x + shift) - shift;
}
inline float nearestSmall(float x) {
    constexpr float shift = 8388608.0f;  // 2^23
    return (x + shift) - shift;
}

template <typename Real>
std::int32_t binOf(Real x) {
    if (!(x > 0)) return 0;
    if (x >= 255) return 255;
    return static_cast<std::int32_t>(nearestSmall(x));
}

}  // namespace

void buildRoiImage(Session& s) {
    RoiImage& r = s.roiImage;
    if (r.upToDate) return;
    const ImageStore& img = s.image;
    if (!(img.isFloat ? holdsPixels(img.floatPixels, img) : holdsPixels(img.intPixels, img))) return;

    enforceRoiRules(s.roi, img.width, img.height);
    const RoiRect& r1 = s.roi.roi1;
    r.width = r1.maxX - r1.minX + 1;
    r.height = r1.maxY - r1.minY + 1;
    const std::size_t count = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
    const bool combine = r1.on && s.roi.roi2.on;
    const std::int32_t d = s.roi.roi2.minY - r1.minY;
    const bool subtract = s.roi.subtract;

    if (img.isFloat) {
        grow(r.floatPixels, count);
        if (subtract)
            extract(img.floatPixels, img.width, r1, d, r.floatPixels.data(), [](float a, float b) { return a - b; },
                    combine);
        else
            extract(img.floatPixels, img.width, r1, d, r.floatPixels.data(), [](float a, float b) { return a + b; },
                    combine);
        extremes(r.floatPixels.data(), count, r.floatMin, r.floatMax);
        r.minMaxDiffer = r.floatMin != r.floatMax;
    } else {
        grow(r.intPixels, count);
        if (subtract)
            extract(img.intPixels, img.width, r1, d, r.intPixels.data(),
                    [](std::int32_t a, std::int32_t b) { return clampedSum(std::int64_t{a} - b); }, combine);
        else
            extract(img.intPixels, img.width, r1, d, r.intPixels.data(),
                    [](std::int32_t a, std::int32_t b) { return clampedSum(std::int64_t{a} + b); }, combine);
        extremes(r.intPixels.data(), count, r.intMin, r.intMax);
        r.minMaxDiffer = r.intMin != r.intMax;
    }
    r.upToDate = true;
}

void buildRoiHistogram(Session& s) {
    RoiHistogram& h = s.roiHistogram;
    if (h.upToDate) return;
    const RoiImage& r = s.roiImage;
    h.counts.fill(0);
    const std::size_t count = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
    const bool isFloat = s.image.isFloat;
    const std::size_t available = isFloat ? r.floatPixels.size() : r.intPixels.size();
    if (r.width > 0 && r.height > 0 && count <= available) {
        if (isFloat) {
            const float mn = r.floatMin;
            const float range = r.floatMin < r.floatMax ? r.floatMax - r.floatMin : 255.0f;
            const float* v = r.floatPixels.data();
            for (std::size_t i = 0; i < count; ++i) {
                const float x = (v[i] - mn) * 255.0f / range;
                if (std::isnan(x)) continue;
                ++h.counts[static_cast<std::size_t>(binOf(x))];
            }
        } else {
            const std::int64_t mn = r.intMin;
            const double range = r.intMin < r.intMax ? static_cast<double>(std::int64_t{r.intMax} - mn) : 255.0;
            const std::int32_t* v = r.intPixels.data();
            for (std::size_t i = 0; i < count; ++i) {
                const double x = static_cast<double>((v[i] - mn) * 255) / range;
                ++h.counts[static_cast<std::size_t>(binOf(x))];
            }
        }
    }
    for (std::size_t k = 0; k < h.counts.size(); ++k)
        h.logCounts[k] = static_cast<float>(std::log(static_cast<double>(h.counts[k]) + 1.0));
    h.upToDate = true;
}

}  // namespace quorvix
