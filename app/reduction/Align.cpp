// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Align.h"

#include <algorithm>
#include <cmath>

namespace quorvix::reduction {

// Measures how far a frame lies from a reference and resamples it to undo that. measureProfiles
// reduces a frame to row and column means in one banded pass, profileShift compares two such
// profiles and returns a fractional shift, and ShiftedSource applies a shift while rows are being
// read, using shiftLine for the horizontal part. A positive shift means the content sits at higher
// indices than in the reference, and the resampling reads from those higher positions. Frames must
// have at least one row and one column, as the means divide by both.
Profiles measureProfiles(FrameSource& source, int bandRows) {
    const int w = source.width(), h = source.height();
    Profiles p;
    p.rows.assign(static_cast<std::size_t>(h), 0.0);
    p.columns.assign(static_cast<std::size_t>(w), 0.0);
    bandRows = std::clamp(bandRows, 1, h);
    std::vector<float> band(static_cast<std::size_t>(bandRows) * static_cast<std::size_t>(w));
    for (int first = 0; first < h; first += bandRows) {
        const int count = std::min(bandRows, h - first);
        source.readRows(first, count, band.data());
        for (int r = 0; r < count; ++r) {
            const float* row = band.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(w);
            double sum = 0.0;
            for (int x = 0; x < w; ++x) {
                sum += row[x];
                p.columns[static_cast<std::size_t>(x)] += row[x];
            }
            p.rows[static_cast<std::size_t>(first + r)] = sum / w;
        }
    }
    for (double& c : p.columns) c /= h;
    return p;
}

double profileShift(std::span<const double> reference, std::span<const double> profile) {
    const auto n = static_cast<std::ptrdiff_t>(std::min(reference.size(), profile.size()));
    // Fewer than three samples leave no room for a peak with a neighbour on either side.
    if (n < 3) return 0.0;
    // Less the median, which is the background of a trace or the continuum of a
    // spectrum: what is left is near zero away from the features, so the terms that
    // leave the overlap as the lag grows carry almost nothing. (Less the mean, the
    // background would be negative and its products would pull the peak towards lag 0.)
    const auto centred = [n](std::span<const double> v) {
        std::vector<double> c(v.begin(), v.begin() + n);
        const auto middle = c.begin() + n / 2;
        std::nth_element(c.begin(), middle, c.end());
        // Copied out before the loop overwrites c. The loop refills c from v because nth_element
        // has scrambled its order. For an even n this is the upper of the two middle values.
        const double median = *middle;
        for (std::ptrdiff_t i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)] - median;
        return c;
    };
    const std::vector<double> a = centred(reference), b = centred(profile);
    // For n = 100 this is 33, giving 67 lags; lag 0 is stored at index 33.
    const std::ptrdiff_t maxLag = std::max<std::ptrdiff_t>(1, n / 3);
    std::vector<double> c(static_cast<std::size_t>(2 * maxLag + 1));
    for (std::ptrdiff_t lag = -maxLag; lag <= maxLag; ++lag) {
        double sum = 0.0;
        // Keeps both i and i + lag inside 0 ... n - 1. With n = 10, lag 2 uses i = 0 ... 7 and lag
        // -2 uses i = 2 ... 9.
        const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(0, -lag), hi = std::min(n, n - lag);
        for (std::ptrdiff_t i = lo; i < hi; ++i) sum += a[static_cast<std::size_t>(i)] * b[static_cast<std::size_t>(i + lag)];
        c[static_cast<std::size_t>(lag + maxLag)] = sum;
    }
    const auto best = static_cast<std::ptrdiff_t>(std::max_element(c.begin(), c.end()) - c.begin());
    double shift = static_cast<double>(best - maxLag);
    // The parabola needs a neighbour on both sides, so a peak at either end of the search range
    // stays a whole number.
    if (best > 0 && best + 1 < static_cast<std::ptrdiff_t>(c.size())) {
        const double left = c[static_cast<std::size_t>(best - 1)], mid = c[static_cast<std::size_t>(best)],
                     right = c[static_cast<std::size_t>(best + 1)];
        const double curvature = left - 2.0 * mid + right;
        // The vertex of the parabola, relative to the peak. With left 6, mid 10 and right 8 the
        // curvature is -6 and the correction 0.5 * (-2) / (-6), about 0.17 towards the higher
        // neighbour. The test also keeps a zero curvature out of the division.
        if (curvature < 0.0) shift += 0.5 * (left - right) / curvature;
    }
    return shift;
}

// The two spans must not overlap, since values already written could be read again, and out needs
// at least the length of in.
void shiftLine(std::span<const float> in, double shift, std::span<float> out) {
    const auto n = static_cast<std::ptrdiff_t>(in.size());
    // floor, not truncation, keeps f in 0 ... 1 for negative shifts: -0.25 gives offset -1 and f
    // 0.75, so out[i] is a quarter of in[i - 1] plus three quarters of in[i].
    const double whole = std::floor(shift);
    const auto offset = static_cast<std::ptrdiff_t>(whole);
    const auto f = static_cast<float>(shift - whole);
    const auto at = [&](std::ptrdiff_t i) { return in[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, n - 1))]; };
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const std::ptrdiff_t j = i + offset;
        out[static_cast<std::size_t>(i)] = (1.0f - f) * at(j) + f * at(j + 1);
    }
}

// Interpolates between two source rows first, then along the row, which together is bilinear
// interpolation.
void ShiftedSource::readRows(int first, int count, float* out) {
    const int w = width(), h = height();
    const auto uw = static_cast<std::size_t>(w);
    const double whole = std::floor(shift_.dy);
    const auto fy = static_cast<float>(shift_.dy - whole);
    // The source rows the output rows draw from, clamped to the frame.
    const int lo = std::clamp(first + static_cast<int>(whole), 0, h - 1);
    // One row more than requested, for the lower neighbour of the last one. With first 10, count 4
    // and dy 1.5, rows 11 to 15 are read, and output row 10 is the average of rows 11 and 12.
    const int hi = std::clamp(first + count - 1 + static_cast<int>(whole) + 1, 0, h - 1);
    // Buffers of the call's own: bands may be read on several threads at once.
    std::vector<float> rows(static_cast<std::size_t>(hi - lo + 1) * uw), line(uw);
    source_.readRows(lo, hi - lo + 1, rows.data());
    const auto row = [&](int y) { return rows.data() + static_cast<std::size_t>(std::clamp(y, lo, hi) - lo) * uw; };
    for (int r = 0; r < count; ++r) {
        const int y = first + r + static_cast<int>(whole);
        // Beyond the top or bottom both neighbours clamp to the same edge row, so the blend
        // returns that row's values.
        const float* a = row(std::clamp(y, 0, h - 1));
        const float* b = row(std::clamp(y + 1, 0, h - 1));
        float* target = out + static_cast<std::size_t>(r) * uw;
        for (std::size_t x = 0; x < uw; ++x) line[x] = (1.0f - fy) * a[x] + fy * b[x];
        if (shift_.dx != 0.0)
            shiftLine(line, shift_.dx, std::span<float>(target, uw));
        else
            std::copy(line.begin(), line.end(), target);
    }
}

}  // namespace quorvix::reduction
