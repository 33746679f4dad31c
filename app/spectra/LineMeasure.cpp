// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "LineMeasure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace quorvix::spectra {
namespace {

// Measures one spectral line. measureLine cuts the interval out of the spectrum, draws a straight
// continuum through the medians of the two edges and turns what lies between into positive depths,
// which the later steps share. The moments of those depths give the centroid and equivalent width
// and also the starting values for fitGauss, so they must be computed first. directFwhm then reads
// the width from the same depths without a model. The scatter of the edge points is the single
// noise figure behind the errors, and measurementText only formats the finished result.
constexpr double kFwhmPerSigma = 2.3548200450309493;  // 2 sqrt(2 ln 2)

// Solves the 3x3 system m x = v by Cramer's rule; false when singular.
bool solve3(const std::array<std::array<double, 3>, 3>& m, const std::array<double, 3>& v, std::array<double, 3>& x) {
    const auto det = [](const std::array<std::array<double, 3>, 3>& a) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    // Only a zero or non-finite determinant counts as singular. x is left untouched in that case,
    // so callers must test the result before they use it.
    if (!std::isfinite(d) || d == 0) return false;
    for (int c = 0; c < 3; ++c) {
        // Cramer's rule needs the original matrix with just column c replaced by v, hence a fresh
        // copy for each unknown.
        auto mc = m;
        for (int r = 0; r < 3; ++r) mc[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = v[static_cast<std::size_t>(r)];
        x[static_cast<std::size_t>(c)] = det(mc) / d;
    }
    return true;
}

// Serves both as the starting guess and as the result. The errors stay 0 when the covariance
// cannot be solved, and converged stays false when the iterations run out or a step cannot be
// solved.
struct GaussFit {
    double amplitude = 0, centre = 0, sigma = 0;
    double centreError = 0, sigmaError = 0;
    bool converged = false;
};

// Levenberg-Marquardt fit of a * exp(-(x - c)^2 / (2 s^2)) to the line's depth values.
GaussFit fitGauss(const std::vector<double>& x, const std::vector<double>& y, GaussFit start, double noise) {
    GaussFit fit = start;
    std::array<double, 3> p{start.amplitude, start.centre, start.sigma};
    const auto residual = [&](const std::array<double, 3>& q) {
        double sum = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double u = (x[i] - q[1]) / q[2];
            const double r = y[i] - q[0] * std::exp(-0.5 * u * u);
            sum += r * r;
        }
        return sum;
    };
    double lambda = 1e-3;
    double current = residual(p);
    std::array<std::array<double, 3>, 3> jtj{};
    for (int iter = 0; iter < 200; ++iter) {
        jtj = {};
        std::array<double, 3> jtr{};
        for (std::size_t i = 0; i < x.size(); ++i) {
            // Residuals and derivatives are rebuilt at the current p on each pass, including after
            // a rejected step, where only lambda has changed.
            const double u = (x[i] - p[1]) / p[2];
            const double e = std::exp(-0.5 * u * u);
            // Partial derivatives of the model by amplitude, centre and sigma, in the order of p.
            // The same order fixes the indices of jtj, step and col.
            const std::array<double, 3> j{e, p[0] * e * u / p[2], p[0] * e * u * u / p[2]};
            const double r = y[i] - p[0] * e;
            for (std::size_t a = 0; a < 3; ++a) {
                jtr[a] += j[a] * r;
                for (std::size_t b = 0; b < 3; ++b) jtj[a][b] += j[a] * j[b];
            }
        }
        // The damping goes into a copy because the undamped jtj is needed after the loop for the
        // covariance.
        auto damped = jtj;
        for (std::size_t a = 0; a < 3; ++a) damped[a][a] *= 1 + lambda;
        std::array<double, 3> step{};
        if (!solve3(damped, jtr, step)) break;
        // The model depends on sigma squared only, so a step to a negative sigma describes the
        // same curve and is folded back to positive.
        std::array<double, 3> next{p[0] + step[0], p[1] + step[1], std::abs(p[2] + step[2])};
        // A zero or NaN sigma gets a cost above the current one, so the step is rejected without
        // dividing by it.
        const double trial = next[2] > 0 ? residual(next) : current * 2 + 1;
        if (trial <= current) {
            const bool small = std::abs(step[1]) < 1e-12 * std::max(1.0, std::abs(p[1])) &&
                               std::abs(step[2]) < 1e-12 * p[2];
            p = next;
            const double before = current;
            current = trial;
            // A success moves towards Gauss-Newton and a failure towards short gradient steps. The
            // floor keeps lambda from shrinking to zero, from which multiplying by 10 could not
            // raise it again.
            lambda = std::max(lambda / 10, 1e-12);
            if (small || before - current <= 1e-15 * std::max(before, 1e-300)) {
                fit.converged = true;
                break;
            }
        } else {
            lambda *= 10;
            if (lambda > 1e12) {
                fit.converged = true;  // no step improves: at the minimum to rounding
                break;
            }
        }
    }
    fit.amplitude = p[0];
    fit.centre = p[1];
    fit.sigma = p[2];
    // Covariance noise^2 (J^T J)^-1: the diagonal terms for centre and sigma.
    std::array<double, 3> col{};
    for (std::size_t c = 1; c < 3; ++c) {
        // Solving against a unit vector yields column c of the inverse, whose element c is the
        // variance term. The loop starts at 1 because no amplitude error is kept.
        std::array<double, 3> unit{};
        unit[c] = 1;
        if (solve3(jtj, unit, col)) {
            const double var = noise * noise * col[c];
            (c == 1 ? fit.centreError : fit.sigmaError) = var > 0 ? std::sqrt(var) : 0;
        }
    }
    return fit;
}

// Width at half depth. Each crossing is read on the parabola through the point outside
// it and the two inside (a straight line between two points reads a Gaussian's width
// more than 1 % wide at 2-3 points per sigma).
double directFwhm(const std::vector<double>& x, const std::vector<double>& d) {
    std::size_t peak = 0;
    for (std::size_t i = 1; i < d.size(); ++i)
        if (d[i] > d[peak]) peak = i;
    // The top of the line between the points: the vertex of the parabola through the
    // highest point and its neighbours.
    double top = d[peak];
    if (peak > 0 && peak + 1 < d.size()) {
        // Depths 9, 10, 7 at x = -1, 0, 1 give a = -2, b = -1, c = 10 and a top of 10.125, so half
        // depth is 5.0625 instead of 5.
        const double x0 = x[peak - 1], x1 = x[peak], x2 = x[peak + 1];
        const double y0 = d[peak - 1], y1 = d[peak], y2 = d[peak + 1];
        const double den = (x0 - x1) * (x0 - x2) * (x1 - x2);
        const double a = (x2 * (y1 - y0) + x1 * (y0 - y2) + x0 * (y2 - y1)) / den;
        const double b = (x2 * x2 * (y0 - y1) + x1 * x1 * (y2 - y0) + x0 * x0 * (y1 - y2)) / den;
        const double c = y1 - a * x1 * x1 - b * x1;
        if (a < 0) top = std::max(top, c - b * b / (4 * a));
    }
    const double half = top / 2;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // depths. A width of 0 means that none could be read.
    if (!(half > 0)) return 0;
    std::size_t l = peak;
    while (l > 0 && d[l - 1] > half) --l;
    std::size_t r = peak;
    while (r + 1 < d.size() && d[r + 1] > half) ++r;
    // The line is still above half depth at an end of the data, so one crossing is missing. Past
    // this test l - 1 and r + 1 are valid indices.
    if (l == 0 || r + 1 >= d.size()) return 0;
    // out: the point below half depth; in, in2: the next two towards the peak.
    const auto cross = [&](std::size_t out, std::size_t in, std::size_t in2) {
        const double x0 = x[out], x1 = x[in], x2 = x[in2];
        // Lagrange form of the parabola through the three points, less the half depth, so that its
        // root is the crossing.
        const auto q = [&](double t) {
            return d[out] * (t - x1) * (t - x2) / ((x0 - x1) * (x0 - x2)) +
                   d[in] * (t - x0) * (t - x2) / ((x1 - x0) * (x1 - x2)) +
                   d[in2] * (t - x0) * (t - x1) / ((x2 - x0) * (x2 - x1)) - half;
        };
        double a = x0, b = x1;
        const double linear = x0 + (half - d[out]) / (d[in] - d[out]) * (x1 - x0);
        // The straight line is the fallback when there is no second inner point or the parabola
        // has no sign change to bisect. With depths 4 and 8 at x = 10 and 11 and half = 5 it gives
        // 10.25.
        if (in2 == in || q(a) * q(b) > 0) return linear;
        for (int k = 0; k < 60; ++k) {
            const double m = (a + b) / 2;
            if (q(a) * q(m) <= 0) b = m;
            else a = m;
        }
        return (a + b) / 2;
    };
    // When the peak is the only point above half depth on a side, the inner points coincide and
    // cross takes its linear path.
    const std::size_t r2 = r > peak ? r - 1 : r;
    const std::size_t l2 = l < peak ? l + 1 : l;
    return std::abs(cross(r + 1, r, r2) - cross(l - 1, l, l2));
}

}  // namespace

std::optional<LineMeasurement> measureLine(const Spectrum& s, double from, double to, int edge) {
    if (from > to) std::swap(from, to);
    // At least one point per edge is needed, or the medians and edge centres below would have
    // nothing to work on.
    edge = std::max(edge, 1);
    std::vector<double> x, f;
    for (std::size_t i = 0; i < s.axis.size() && i < s.flux.size(); ++i)
        if (s.axis[i] >= from && s.axis[i] <= to && std::isfinite(s.flux[i])) {
            x.push_back(s.axis[i]);
            f.push_back(s.flux[i]);
        }
    const auto n = x.size();
    const auto e = static_cast<std::size_t>(edge);
    // Leaves at least three points between the edges, as many as the Gaussian has parameters.
    // Non-finite fluxes have already been dropped and do not count.
    if (n < 2 * e + 3) return std::nullopt;
    // Put in rising order, so that the point spacings below are positive and xr lies to the right
    // of xl.
    if (x.front() > x.back()) {
        std::reverse(x.begin(), x.end());
        std::reverse(f.begin(), f.end());
    }
    const auto centreOf = [&](std::size_t first) {
        double sum = 0;
        for (std::size_t i = first; i < first + e; ++i) sum += x[i];
        return sum / static_cast<double>(e);
    };
    const double xl = centreOf(0), xr = centreOf(n - e);
    const double yl = medianOf({f.begin(), f.begin() + static_cast<std::ptrdiff_t>(e)});
    const double yr = medianOf({f.end() - static_cast<std::ptrdiff_t>(e), f.end()});
    if (!(xr > xl)) return std::nullopt;
    const auto continuum = [&](double at) { return yl + (yr - yl) * (at - xl) / (xr - xl); };

    LineMeasurement m;
    double scatter = 0;
    // Only the edge points enter the noise, since the points between them hold the line itself.
    for (std::size_t i = 0; i < n; ++i)
        if (i < e || i >= n - e) scatter += std::pow(f[i] - continuum(x[i]), 2);
    m.continuumNoise = 2 * e > 1 ? std::sqrt(scatter / static_cast<double>(2 * e - 1)) : 0;
    const double noise = m.continuumNoise;

    // The line between the edges: depth below (absorption) or height above (emission)
    // the continuum, signed so that the line is positive either way.
    std::vector<double> lx, d, fc, width;
    double net = 0;
    // The summed difference decides the kind of line: a positive net is absorption, a negative one
    // emission.
    for (std::size_t i = e; i < n - e; ++i) net += continuum(x[i]) - f[i];
    const double sign = net >= 0 ? 1.0 : -1.0;
    for (std::size_t i = e; i < n - e; ++i) {
        lx.push_back(x[i]);
        fc.push_back(continuum(x[i]));
        d.push_back(sign * (continuum(x[i]) - f[i]));
        // Each point stands for half the distance between its two neighbours, which lets the
        // equivalent width follow an uneven axis.
        const double lo = i > 0 ? x[i - 1] : x[i];
        const double hi = i + 1 < n ? x[i + 1] : x[i];
        width.push_back((hi - lo) / 2);
    }

    double ew = 0, ewVar = 0, sumD = 0, sumXD = 0;
    for (std::size_t k = 0; k < lx.size(); ++k) {
        if (fc[k] != 0) {
            // Multiplying by sign again undoes the flip, so the term is 1 - F/Fc and emission
            // comes out negative. With Fc = 100, F = 80 and width 0.1 it adds 0.02.
            ew += sign * d[k] / fc[k] * width[k];
            ewVar += std::pow(noise / fc[k] * width[k], 2);
        }
        sumD += d[k];
        sumXD += lx[k] * d[k];
    }
    m.equivalentWidth = ew;
    m.equivalentWidthError = std::sqrt(ewVar);
    if (sumD != 0) {
        m.centroidMoment = sumXD / sumD;
        double var = 0;
        // The centroid changes by (x - centroid) / sumD per unit of depth at x. The squares add up
        // because the noise of each point is taken as independent.
        for (double xk : lx) var += std::pow((xk - m.centroidMoment) / sumD, 2);
        m.centroidMomentError = noise * std::sqrt(var);
    }

    GaussFit start;
    start.amplitude = *std::max_element(d.begin(), d.end());
    start.centre = m.centroidMoment;
    double second = 0;
    for (std::size_t k = 0; k < lx.size(); ++k) second += d[k] * std::pow(lx[k] - m.centroidMoment, 2);
    // Starting sigma from the second moment. Negative depths in the wings can make that moment
    // unusable, and a sixth of the range then stands in.
    start.sigma = sumD > 0 && second > 0 ? std::sqrt(second / sumD) : (lx.back() - lx.front()) / 6;
    // Without a positive height and width there is nothing to fit, and the Gaussian figures keep
    // their zeros.
    if (start.sigma > 0 && start.amplitude > 0) {
        const GaussFit fit = fitGauss(lx, d, start, noise);
        m.gaussConverged = fit.converged;
        m.centroidGauss = fit.centre;
        m.centroidGaussError = fit.centreError;
        m.fwhmGauss = kFwhmPerSigma * fit.sigma;
        m.fwhmGaussError = kFwhmPerSigma * fit.sigmaError;
    }
    m.fwhmDirect = directFwhm(lx, d);
    // The noise moves each half-depth crossing by noise / slope; a Gaussian's slope
    // there is 2 ln 2 * depth / FWHM.
    if (start.amplitude > 0 && m.fwhmDirect > 0) {
        // For a depth of 100, a width of 2 and noise 1 the slope is about 69.3 and the error about
        // 0.02. The factor sqrt(2) combines the two crossings.
        const double slope = 2 * std::log(2.0) * start.amplitude / m.fwhmDirect;
        m.fwhmDirectError = std::sqrt(2.0) * noise / slope;
    }
    return m;
}

std::string measurementText(const LineMeasurement& m) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "centroid %.6g +- %.2g (moment), %.6g +- %.2g (Gaussian); FWHM %.5g +- %.2g (Gaussian), "
                  "%.5g +- %.2g (direct); EW %.5g +- %.2g",
                  m.centroidMoment, m.centroidMomentError, m.centroidGauss, m.centroidGaussError, m.fwhmGauss,
                  m.fwhmGaussError, m.fwhmDirect, m.fwhmDirectError, m.equivalentWidth, m.equivalentWidthError);
    return text;
}

}  // namespace quorvix::spectra
