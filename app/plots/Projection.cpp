#include "Projection.h"

#include <cstddef>
#include <cstdint>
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

    const T* roiRow(std::int32_t j) const { return roi + static_cast<std::size_t>(j) * roiStride; }
    const T* imageRow(const Region& r, std::int32_t j) const {
        return image + static_cast<std::size_t>(r.y0 - 1 + j) * imageStride + static_cast<std::size_t>(r.x0 - 1);
    }
};

// The threshold test on the image-store value. For floats the comparison is in single
// precision and a NaN never passes (both comparisons are false).
template <typename T>
inline bool contributes(T p, T lower, T upper) {
    return (p >= lower) & (p <= upper);
}

// RoI 1 must lie inside the image and match the ROI image; anything else would read
// outside the arrays, so the projection is then not computed at all.
template <typename T>
bool readableRegion(const Session& s, const std::vector<T>& imagePixels, const std::vector<T>& roiPixels,
                    Region& region) {
    const RoiRect& r = s.roi.roi1;
    region = Region{r.minX, r.maxX, r.minY, r.maxY};
    const ImageStore& img = s.image;
    if (region.x0 < 1 || region.y0 < 1 || region.x0 > region.x1 || region.y0 > region.y1) return false;
    if (region.x1 > img.width || region.y1 > img.height) return false;
    if (region.x1 > kMaxImageWidth || region.y1 > kMaxImageHeight) return false;
    if (imagePixels.size() < img.pixelCount()) return false;
    if (s.roiImage.width != region.columns() || s.roiImage.height != region.rows()) return false;
    const std::size_t roiCount = static_cast<std::size_t>(region.columns()) * static_cast<std::size_t>(region.rows());
    return roiPixels.size() >= roiCount;
}

template <typename T>
Source<T> makeSource(const Session& s, const std::vector<T>& imagePixels, const std::vector<T>& roiPixels,
                     T lower, T upper) {
    return Source<T>{roiPixels.data(), static_cast<std::size_t>(s.roiImage.width), imagePixels.data(),
                     static_cast<std::size_t>(s.image.width), lower, upper};
}

// Column sums. Each column's sum is accumulated in row order y0 ... y1, exactly the
// order of the per-column loop, while the image is read row by row. A left-out pixel
// adds +0.0, which leaves a sum that starts at +0.0 unchanged bit for bit.
template <typename T>
std::int32_t sumColumns(const Source<T>& src, const Region& region, double* sum) {
    const std::int32_t w = region.columns();
    for (std::int32_t i = 0; i < w; ++i) sum[i] = 0.0;
    std::uint32_t area = 0;
    for (std::int32_t j = 0; j < region.rows(); ++j) {
        const T* __restrict r = src.roiRow(j);
        const T* __restrict p = src.imageRow(region, j);
        double* __restrict acc = sum;
        std::uint32_t rowArea = 0;
        for (std::int32_t i = 0; i < w; ++i) {
            const bool c = contributes(p[i], src.lower, src.upper);
            acc[i] += c ? static_cast<double>(r[i]) : 0.0;
            rowArea += c;
        }
        area += rowArea;
    }
    return static_cast<std::int32_t>(area);
}

// Row sums of an integer image. Every partial sum of at most 6144 int32 values is an
// integer below 2^53 in magnitude, so a 64-bit integer sum converted once gives the
// same double as adding each value to a double in column order.
std::int32_t sumRows(const Source<std::int32_t>& src, const Region& region, double* sum) {
    const std::int32_t w = region.columns();
    std::uint32_t area = 0;
    for (std::int32_t j = 0; j < region.rows(); ++j) {
        const std::int32_t* __restrict r = src.roiRow(j);
        const std::int32_t* __restrict p = src.imageRow(region, j);
        std::int64_t s = 0;
        std::uint32_t rowArea = 0;
        for (std::int32_t i = 0; i < w; ++i) {
            const bool c = contributes(p[i], src.lower, src.upper);
            s += c ? static_cast<std::int64_t>(r[i]) : 0;
            rowArea += c;
        }
        sum[j] = static_cast<double>(s);
        area += rowArea;
    }
    return static_cast<std::int32_t>(area);
}

// Row sums of a float image: double additions in column order x0 ... x1, which are
// not associative, so each row keeps its own sequential sum. Four rows run side by
// side to overlap the latency of the dependent additions.
std::int32_t sumRows(const Source<float>& src, const Region& region, double* sum) {
    const std::int32_t w = region.columns();
    const std::int32_t h = region.rows();
    const float lo = src.lower, hi = src.upper;
    std::uint32_t area = 0;
    std::int32_t j = 0;
    for (; j + 4 <= h; j += 4) {
        const float* r0 = src.roiRow(j);
        const float* r1 = src.roiRow(j + 1);
        const float* r2 = src.roiRow(j + 2);
        const float* r3 = src.roiRow(j + 3);
        const float* p0 = src.imageRow(region, j);
        const float* p1 = src.imageRow(region, j + 1);
        const float* p2 = src.imageRow(region, j + 2);
        const float* p3 = src.imageRow(region, j + 3);
        double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
        std::uint32_t a = 0;
        for (std::int32_t i = 0; i < w; ++i) {
            const bool c0 = contributes(p0[i], lo, hi);
            const bool c1 = contributes(p1[i], lo, hi);
            const bool c2 = contributes(p2[i], lo, hi);
            const bool c3 = contributes(p3[i], lo, hi);
            s0 += c0 ? static_cast<double>(r0[i]) : 0.0;
            s1 += c1 ? static_cast<double>(r1[i]) : 0.0;
            s2 += c2 ? static_cast<double>(r2[i]) : 0.0;
            s3 += c3 ? static_cast<double>(r3[i]) : 0.0;
            a += static_cast<std::uint32_t>(c0) + c1 + c2 + c3;
        }
        sum[j] = s0;
        sum[j + 1] = s1;
        sum[j + 2] = s2;
        sum[j + 3] = s3;
        area += a;
    }
    for (; j < h; ++j) {
        const float* r = src.roiRow(j);
        const float* p = src.imageRow(region, j);
        double s = 0.0;
        for (std::int32_t i = 0; i < w; ++i) {
            const bool c = contributes(p[i], lo, hi);
            s += c ? static_cast<double>(r[i]) : 0.0;
            area += c;
        }
        sum[j] = s;
    }
    return static_cast<std::int32_t>(area);
}

// Means, extremes (first index wins ties), inversion and the limits reset, over the
// elements first ... last of a projection whose sums are already in place.
template <std::size_t N>
void finishProjection(Session& s, Projection<N>& proj, ProjectionLimits& limits, std::int32_t first,
                      std::int32_t last, std::int32_t divisor) {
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

    if (s.analysis.intensityInverted) {
        const double sumSpan = proj.sumMax + proj.sumMin;
        const double meanSpan = proj.meanMax + proj.meanMin;
        for (std::int32_t k = first; k <= last; ++k) {
            proj.sum[k] = sumSpan - proj.sum[k];
            proj.mean[k] = meanSpan - proj.mean[k];
        }
    }

    resetProjectionLimits(limits, proj.sumMin, proj.sumMax, proj.meanMin, proj.meanMax, s.roi.projectionMean);
    proj.upToDate = true;
}

template <typename T>
bool computeX(Session& s, const std::vector<T>& imagePixels, const std::vector<T>& roiPixels, T lower, T upper) {
    Region region{};
    if (!readableRegion(s, imagePixels, roiPixels, region)) return false;
    const Source<T> src = makeSource(s, imagePixels, roiPixels, lower, upper);
    XProjection& proj = s.analysis.xProjection;
    s.analysis.area = 0;
    s.analysis.area = sumColumns(src, region, &proj.sum[static_cast<std::size_t>(region.x0)]);
    finishProjection(s, proj, s.analysis.xLimits, region.x0, region.x1, region.rows());
    return true;
}

template <typename T>
bool computeY(Session& s, const std::vector<T>& imagePixels, const std::vector<T>& roiPixels, T lower, T upper) {
    Region region{};
    if (!readableRegion(s, imagePixels, roiPixels, region)) return false;
    const Source<T> src = makeSource(s, imagePixels, roiPixels, lower, upper);
    YProjection& proj = s.analysis.yProjection;
    s.analysis.area = 0;
    s.analysis.area = sumRows(src, region, &proj.sum[static_cast<std::size_t>(region.y0)]);
    finishProjection(s, proj, s.analysis.yLimits, region.y0, region.y1, region.columns());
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
}

void computeXProjection(Session& session) {
    if (session.analysis.xProjection.upToDate) return;
    const DataThresholds& t = session.analysis.dataThresholds;
    if (session.image.isFloat)
        computeX(session, session.image.floatPixels, session.roiImage.floatPixels, t.lowerFloat, t.upperFloat);
    else
        computeX(session, session.image.intPixels, session.roiImage.intPixels, t.lowerInt, t.upperInt);
}

void computeYProjection(Session& session) {
    if (session.analysis.yProjection.upToDate) return;
    const DataThresholds& t = session.analysis.dataThresholds;
    if (session.image.isFloat)
        computeY(session, session.image.floatPixels, session.roiImage.floatPixels, t.lowerFloat, t.upperFloat);
    else
        computeY(session, session.image.intPixels, session.roiImage.intPixels, t.lowerInt, t.upperInt);
}

}  // namespace quorvix
