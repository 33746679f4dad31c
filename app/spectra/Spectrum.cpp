// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Spectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Wavelengths.h"

namespace quorvix::spectra {
namespace {

// Builds a spectrum from the session's projection and does arithmetic on spectra. interpolate is
// the base: resample calls it for each grid point, and commonGrid resamples two spectra onto their
// overlap so that they can be compared index by index. ratio and difference rely on such a shared
// grid, while crossCorrelationShift makes its own. NaN marks a point without a value, and medianOf
// and the correlation skip such points.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The flux at x by linear interpolation on an increasing or decreasing axis; NaN
// outside it.
double interpolate(const Spectrum& s, double x) {
    const std::size_t n = s.axis.size();
    if (n == 0) return kNaN;
    if (n == 1) return x == s.axis[0] ? s.flux[0] : kNaN;
    const bool rising = s.axis.back() >= s.axis.front();
    // Comparing along the direction of the axis lets the range test and the binary search serve
    // both rising and falling axes.
    const auto below = [rising](double a, double b) { return rising ? a < b : a > b; };
    // A grid point a rounding error beyond an end is the end.
    const double slack = 1e-9 * std::abs(s.axis.back() - s.axis.front());
    // On an axis from 500 to 600 the slack is 1e-7. Without it the last point of a computed grid
    // could fall just outside and become NaN.
    if (std::abs(x - s.axis.front()) <= slack) x = s.axis.front();
    if (std::abs(x - s.axis.back()) <= slack) x = s.axis.back();
    if (below(x, s.axis.front()) || below(s.axis.back(), x)) return kNaN;
    // The binary search needs an axis that runs in one direction throughout. It finds the first
    // point not before x.
    const auto it = std::lower_bound(s.axis.begin(), s.axis.end(), x, below);
    std::size_t hi = static_cast<std::size_t>(it - s.axis.begin());
    if (hi == 0) return s.flux[0];
    if (hi >= n) return s.flux[n - 1];
    const std::size_t lo = hi - 1;
    const double span = s.axis[hi] - s.axis[lo];
    // Two points at the same axis value would otherwise divide by zero.
    if (span == 0) return s.flux[hi];
    const double t = (x - s.axis[lo]) / span;
    return s.flux[lo] + t * (s.flux[hi] - s.flux[lo]);
}

// Both helpers need a non-empty axis and allow for one that falls.
double lowEnd(const Spectrum& s) { return std::min(s.axis.front(), s.axis.back()); }
double highEnd(const Spectrum& s) { return std::max(s.axis.front(), s.axis.back()); }

}  // namespace

Spectrum spectrumFromSession(const Session& session, bool mean, bool columns) {
    Spectrum s;
    const RoiRect& r = session.roi.roi1;
    const XProjection& p = session.xProjection;
    s.calibrated = session.calibration.available && !columns;
    // x is a 1-based column number and indexes the projection directly. The loop ends at the first
    // column outside the image, so a minX below 1 gives an empty spectrum.
    for (std::int32_t x = r.minX; x <= r.maxX && x >= 1 && x <= kMaxImageWidth; ++x) {
        const double value = mean ? p.mean[static_cast<std::size_t>(x)] : p.sum[static_cast<std::size_t>(x)];
        s.axis.push_back(s.calibrated ? static_cast<double>(wavelengthOfColumn(session.calibration, x))
                                      : static_cast<double>(x));
        s.flux.push_back(value);
    }
    return s;
}

// Signed: negative on a falling axis, and 0 when there are fewer than two points.
double meanStep(const Spectrum& s) {
    if (s.axis.size() < 2) return 0;
    return (s.axis.back() - s.axis.front()) / static_cast<double>(s.axis.size() - 1);
}

Spectrum resample(const Spectrum& s, double first, double step, std::size_t count) {
    Spectrum out;
    out.calibrated = s.calibrated;
    out.axis.reserve(count);
    out.flux.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        // Computed from k each time, so that rounding errors do not build up along the grid.
        const double x = first + static_cast<double>(k) * step;
        out.axis.push_back(x);
        out.flux.push_back(interpolate(s, x));
    }
    return out;
}

Spectrum resampleEven(const Spectrum& s) {
    if (s.axis.size() < 2) return s;
    return resample(s, s.axis.front(), meanStep(s), s.axis.size());
}

std::optional<CommonGrid> commonGrid(const Spectrum& a, const Spectrum& b) {
    if (a.axis.size() < 2 || b.axis.size() < 2) return std::nullopt;
    // The overlap runs from the higher of the low ends to the lower of the high ends, so the grid
    // rises even when an input axis falls.
    const double lo = std::max(lowEnd(a), lowEnd(b));
    const double hi = std::min(highEnd(a), highEnd(b));
    const double step = std::min(std::abs(meanStep(a)), std::abs(meanStep(b)));
    if (!(hi > lo) || !(step > 0)) return std::nullopt;
    // An overlap of 1 with a step of 0.1 should give 11 points. The tiny factor keeps a quotient
    // just under 10 from losing the last one.
    const auto count = static_cast<std::size_t>(std::floor((hi - lo) / step * (1 + 1e-12))) + 1;
    if (count < 2) return std::nullopt;
    return CommonGrid{resample(a, lo, step, count), resample(b, lo, step, count)};
}

Spectrum ratio(const Spectrum& a, const Spectrum& b) {
    // The copy brings a's axis and calibration along. Points that b does not reach become NaN.
    Spectrum out = a;
    for (std::size_t k = 0; k < out.flux.size(); ++k)
        out.flux[k] = k < b.flux.size() && b.flux[k] != 0 ? a.flux[k] / b.flux[k] : kNaN;
    return out;
}

Spectrum difference(const Spectrum& a, const Spectrum& b) {
    Spectrum out = a;
    for (std::size_t k = 0; k < out.flux.size(); ++k) out.flux[k] = k < b.flux.size() ? a.flux[k] - b.flux[k] : kNaN;
    return out;
}

// Takes its own copy because the selection reorders the values. The result is NaN when no finite
// value remains.
double medianOf(std::vector<double> values) {
    std::erase_if(values, [](double v) { return !std::isfinite(v); });
    if (values.empty()) return kNaN;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    double m = values[mid];
    if (values.size() % 2 == 0) {
        // After nth_element the values before mid are no larger than the one at mid, so their
        // maximum is the lower middle value. For 4, 1, 3, 2 the middle pair is 3 and 2, and the
        // median 2.5.
        const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
        m = (m + lower) / 2;
    }
    return m;
}

Spectrum normalisedByMedian(const Spectrum& s) {
    Spectrum out = s;
    const double m = medianOf(s.flux);
    if (!std::isfinite(m) || m == 0) return out;
    for (double& v : out.flux) v /= m;
    return out;
}

std::optional<Shift> crossCorrelationShift(const Spectrum& a, const Spectrum& b, int maxLag) {
    const auto grid = commonGrid(a, b);
    if (!grid) return std::nullopt;
    const auto n = static_cast<int>(grid->a.flux.size());
    // Levels taken off by the median, so that a flat continuum adds nothing and the
    // correlation peak keeps the shape of the lines.
    const double ma = medianOf(grid->a.flux), mb = medianOf(grid->b.flux);
    // At least one lag to each side and at most half the grid, so that a fair share of the points
    // still overlaps at the extremes.
    maxLag = std::clamp(maxLag, 1, std::max(1, n / 2));
    std::vector<double> cc(static_cast<std::size_t>(2 * maxLag + 1), 0.0);
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        double sum = 0;
        int used = 0;
        // Pairs a at i with b at i + lag, with the bounds keeping both indices on the grid. A
        // positive lag therefore means that b lies further along the axis.
        for (int i = std::max(0, -lag); i < n && i + lag < n; ++i) {
            const double va = grid->a.flux[static_cast<std::size_t>(i)] - ma;
            const double vb = grid->b.flux[static_cast<std::size_t>(i + lag)] - mb;
            if (!std::isfinite(va) || !std::isfinite(vb)) continue;
            sum += va * vb;
            ++used;
        }
        // The mean product is used, not the sum, because large lags have fewer pairs and would
        // otherwise score lower for that reason alone.
        cc[static_cast<std::size_t>(lag + maxLag)] = used > 0 ? sum / used : 0;
    }
    const auto best = static_cast<int>(std::max_element(cc.begin(), cc.end()) - cc.begin());
    double offset = 0;
    // A peak at the first or last lag has no neighbour on one side and stays at the whole step.
    if (best > 0 && best < static_cast<int>(cc.size()) - 1) {
        const double l = cc[static_cast<std::size_t>(best - 1)], c = cc[static_cast<std::size_t>(best)],
                     r = cc[static_cast<std::size_t>(best + 1)];
        // A Gaussian through the three points where all are positive (exact for the
        // correlation of Gaussian lines), else a parabola.
        if (l > 0 && c > 0 && r > 0) {
            const double ll = std::log(l), lc = std::log(c), lr = std::log(r);
            const double den = ll - 2 * lc + lr;
            if (den < 0) offset = 0.5 * (ll - lr) / den;
        } else {
            // Values -1, 4, 1 give den = -8 and an offset of 0.125, towards the higher neighbour.
            // A den that is not negative has no maximum, and the offset stays 0.
            const double den = l - 2 * c + r;
            if (den < 0) offset = 0.5 * (l - r) / den;
        }
    }
    Shift shift;
    // Index maxLag is zero shift: best = 53 with maxLag = 50 and an offset of 0.2 is a shift of
    // 3.2 steps.
    shift.points = best - maxLag + offset;
    const double step = meanStep(grid->a);
    shift.axis = shift.points * step;
    if (a.calibrated && b.calibrated) {
        // Velocity is c times the relative wavelength shift, so 0.1 nm at a centre of 600 nm is
        // about 50 km/s.
        const double centre = (grid->a.axis.front() + grid->a.axis.back()) / 2;
        if (centre > 0) shift.kms = kSpeedOfLightKms * shift.axis / centre;
    }
    return shift;
}

}  // namespace quorvix::spectra
