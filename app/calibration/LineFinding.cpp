// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "LineFinding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace quorvix {
namespace {

constexpr std::size_t kBackgroundBlock = 64;  // columns per background median
constexpr std::size_t kProminenceReach = 64;  // how far a valley is looked for
constexpr std::size_t kMaxCoreHalfWidth = 12;
constexpr double kCoreLevel = 0.03;           // the core: samples above this fraction of the peak
constexpr double kMadToSigma = 1.4826;

double median(std::vector<double>& v) {
    if (v.empty()) return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    double m = *mid;
    if (v.size() % 2 == 0) m = (m + *std::max_element(v.begin(), mid)) / 2;
    return m;
}

// Medians of blocks of columns, joined by straight lines between the blocks' centres.
// Lines cover a small part of a lamp spectrum, so each block's median is the level
// between them, and a slowly varying continuum is followed.
std::vector<double> robustBackground(std::span<const double> values) {
    const std::size_t n = values.size();
    const std::size_t blocks = std::max<std::size_t>(1, n / kBackgroundBlock);
    std::vector<double> centres(blocks), levels(blocks), scratch;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t from = b * n / blocks, to = (b + 1) * n / blocks;
        scratch.assign(values.begin() + static_cast<std::ptrdiff_t>(from), values.begin() + static_cast<std::ptrdiff_t>(to));
        levels[b] = median(scratch);
        centres[b] = 0.5 * static_cast<double>(from + to - 1);
    }
    std::vector<double> background(n);
    std::size_t b = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i);
        while (b + 1 < blocks && centres[b + 1] < x) ++b;
        if (blocks == 1 || x <= centres[0]) {
            background[i] = levels[0];
        } else if (b + 1 >= blocks) {
            background[i] = levels[blocks - 1];
        } else {
            const double t = (x - centres[b]) / (centres[b + 1] - centres[b]);
            background[i] = levels[b] + t * (levels[b + 1] - levels[b]);
        }
    }
    return background;
}

// One sigma of the noise from the differences of neighbouring samples: the steep
// flanks of the lines are few and the median ignores them, a slow continuum cancels.
double noiseSigma(std::span<const double> values) {
    if (values.size() < 3) return 0;
    std::vector<double> diffs(values.size() - 1);
    for (std::size_t i = 0; i + 1 < values.size(); ++i) diffs[i] = std::abs(values[i + 1] - values[i]);
    return kMadToSigma * median(diffs) / std::sqrt(2.0);
}

// Height of a maximum above the higher of the lowest points that separate it from a
// higher sample on each side (or from the end of the reach).
double prominence(std::span<const double> h, std::size_t peak) {
    const double top = h[peak];
    double leftLow = top, rightLow = top;
    for (std::size_t d = 1; d <= kProminenceReach && d <= peak; ++d) {
        const double v = h[peak - d];
        if (v > top) break;
        leftLow = std::min(leftLow, v);
    }
    for (std::size_t d = 1; d <= kProminenceReach && peak + d < h.size(); ++d) {
        const double v = h[peak + d];
        if (v > top) break;
        rightLow = std::min(rightLow, v);
    }
    return top - std::max(leftLow, rightLow);
}

struct Core {
    std::size_t first = 0, last = 0;  // inclusive
};

// The samples of the line around peak (heights above background): down to 3 % of
// the peak, stopping where the flank turns up again into a neighbour.
Core lineCore(std::span<const double> h, std::size_t peak) {
    const double floor = kCoreLevel * h[peak];
    Core c{peak, peak};
    while (c.first > 0 && peak - c.first < kMaxCoreHalfWidth && h[c.first - 1] > floor &&
           !(h[c.first - 1] > h[c.first] && h[c.first] < 0.5 * h[peak]))
        --c.first;
    while (c.last + 1 < h.size() && c.last - peak < kMaxCoreHalfWidth && h[c.last + 1] > floor &&
           !(h[c.last + 1] > h[c.last] && h[c.last] < 0.5 * h[peak]))
        ++c.last;
    // A flank that turned up again ends at a valley shared with the neighbour: leave
    // the valley sample out, it holds as much of the neighbour as of this line.
    if (c.first > 0 && c.first < peak && h[c.first - 1] > h[c.first]) ++c.first;
    if (c.last + 1 < h.size() && c.last > peak && h[c.last + 1] > h[c.last]) --c.last;
    return c;
}

double centroid(std::span<const double> h, const Core& c) {
    double sum = 0, moment = 0;
    for (std::size_t i = c.first; i <= c.last; ++i) {
        const double w = std::max(0.0, h[i]);
        sum += w;
        moment += w * static_cast<double>(i);
    }
    return sum > 0 ? moment / sum : static_cast<double>(c.first);
}

// Solves the 3 x 3 system a x = b by Gaussian elimination with partial pivoting.
std::optional<std::array<double, 3>> solve3(std::array<std::array<double, 3>, 3> a, std::array<double, 3> b) {
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
        if (!(std::abs(a[pivot][col]) > 0)) return std::nullopt;
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        for (int r = col + 1; r < 3; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int k = col; k < 3; ++k) a[r][k] -= f * a[col][k];
            b[r] -= f * b[col];
        }
    }
    std::array<double, 3> x{};
    for (int r = 2; r >= 0; --r) {
        double s = b[r];
        for (int k = r + 1; k < 3; ++k) s -= a[r][k] * x[k];
        x[r] = s / a[r][r];
    }
    return x;
}

struct Gaussian {
    double amplitude = 0, centre = 0, sigma = 0;
};

// Photon counts vary as much as they are large: each sample is weighted by the inverse
// of its value (at least 1), which brings the fit close to the Poisson likelihood's.
double sampleWeight(double value) { return 1 / std::max(value, 1.0); }

double sumOfSquares(std::span<const double> h, std::span<const double> values, const Core& c, const Gaussian& g) {
    double s = 0;
    for (std::size_t i = c.first; i <= c.last; ++i) {
        const double d = static_cast<double>(i) - g.centre;
        const double r = h[i] - g.amplitude * std::exp(-d * d / (2 * g.sigma * g.sigma));
        s += sampleWeight(values[i]) * r * r;
    }
    return s;
}

// Weighted Levenberg-Marquardt on amplitude, centre and sigma over the core.
std::optional<Gaussian> fitGaussian(std::span<const double> h, std::span<const double> values, const Core& c,
                                    std::size_t peak) {
    if (c.last - c.first < 2 || peak == 0 || peak + 1 >= h.size()) return std::nullopt;
    // Start: the parabola through the logarithms of the three top samples.
    const double l0 = h[peak - 1], l1 = h[peak], l2 = h[peak + 1];
    Gaussian g{l1, static_cast<double>(peak), 0.25 * static_cast<double>(c.last - c.first + 1)};
    if (l0 > 0 && l2 > 0) {
        const double a = std::log(l0), b = std::log(l1), d = std::log(l2);
        const double curvature = a - 2 * b + d;
        if (curvature < 0) {
            const double shift = 0.5 * (a - d) / curvature;
            if (std::abs(shift) < 1) {
                g.centre += shift;
                g.sigma = std::sqrt(-1 / curvature);
            }
        }
    }
    double lambda = 1e-3;
    double cost = sumOfSquares(h, values, c, g);
    for (int iteration = 0; iteration < 50; ++iteration) {
        std::array<std::array<double, 3>, 3> jtj{};
        std::array<double, 3> jtr{};
        for (std::size_t i = c.first; i <= c.last; ++i) {
            const double d = static_cast<double>(i) - g.centre;
            const double e = std::exp(-d * d / (2 * g.sigma * g.sigma));
            const double model = g.amplitude * e;
            const std::array<double, 3> j{e, model * d / (g.sigma * g.sigma), model * d * d / (g.sigma * g.sigma * g.sigma)};
            const double r = h[i] - model;
            const double w = sampleWeight(values[i]);
            for (int p = 0; p < 3; ++p) {
                jtr[p] += w * j[p] * r;
                for (int q = 0; q < 3; ++q) jtj[p][q] += w * j[p] * j[q];
            }
        }
        bool improved = false;
        while (lambda < 1e10) {
            auto damped = jtj;
            for (int p = 0; p < 3; ++p) damped[p][p] *= 1 + lambda;
            const auto step = solve3(damped, jtr);
            if (!step) return std::nullopt;
            const Gaussian trial{g.amplitude + (*step)[0], g.centre + (*step)[1], g.sigma + (*step)[2]};
            const double trialCost = trial.sigma > 0 ? sumOfSquares(h, values, c, trial) : INFINITY;
            if (trialCost <= cost) {
                const bool settled = std::abs((*step)[1]) < 1e-7 && cost - trialCost <= 1e-12 * (cost + 1e-300);
                g = trial;
                cost = trialCost;
                lambda = std::max(lambda / 10, 1e-12);
                improved = true;
                if (settled) return g;
                break;
            }
            lambda *= 10;
        }
        if (!improved) return g;  // no step lowers the cost: the minimum
    }
    return g;
}

}  // namespace

LineSearch findLines(std::span<const double> values, std::int32_t firstColumn, double sigmas) {
    LineSearch search;
    const std::size_t n = values.size();
    if (n < 3) return search;
    search.background = robustBackground(values);
    std::vector<double> h(n);
    for (std::size_t i = 0; i < n; ++i) h[i] = values[i] - search.background[i];
    double range = 0;
    for (double v : h) range = std::max(range, std::abs(v));
    // A noiseless spectrum still needs a floor, or rounding ripples would count as lines.
    search.noise = std::max(noiseSigma(values), 1e-9 * range);
    const double needed = sigmas * search.noise;

    for (std::size_t i = 1; i + 1 < n; ++i) {
        // A flat top counts once, at its left end.
        if (!(h[i] > h[i - 1] && h[i] >= h[i + 1])) continue;
        if (h[i] < needed || prominence(h, i) < needed) continue;
        const Core core = lineCore(h, i);
        double centre = centroid(h, core);
        double fwhm = 0;
        if (auto g = fitGaussian(h, values, core, i); g && std::abs(g->centre - static_cast<double>(i)) < 1.5 &&
                                               g->sigma > 0.2 && g->sigma < static_cast<double>(kMaxCoreHalfWidth)) {
            centre = g->centre;
            fwhm = 2 * std::sqrt(2 * std::log(2.0)) * g->sigma;
        } else {
            fwhm = static_cast<double>(core.last - core.first + 1) / 2;
        }
        search.lines.push_back(FoundLine{centre + firstColumn, h[i], fwhm, h[i] / search.noise});
    }
    return search;
}

const FoundLine* nearestLine(const std::vector<FoundLine>& lines, double column, double maxDistance) {
    const FoundLine* best = nullptr;
    for (const FoundLine& line : lines)
        if (std::abs(line.column - column) <= maxDistance &&
            (best == nullptr || std::abs(line.column - column) < std::abs(best->column - column)))
            best = &line;
    return best;
}

}  // namespace quorvix
