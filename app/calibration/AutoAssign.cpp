#include "AutoAssign.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "PolynomialFit.h"

namespace quorvix {
namespace {

constexpr std::size_t kHypothesisLines = 25;  // strongest found lines that seed hypotheses
constexpr std::size_t kScoringLines = 60;     // strongest found lines that vote
constexpr double kDispersionSlack = 0.15;     // relative
constexpr double kRangeSlack = 0.08;          // of the span, at the first column
constexpr double kMatchPixels = 3.0;
constexpr double kRefinePixels = 2.0;
constexpr double kPrunePixels = 1.0;
constexpr std::size_t kMinimumMatches = 3;

// The list line nearest to wavelength (index), from a list sorted by wavelength.
std::size_t nearestReference(const std::vector<double>& refs, double wavelength) {
    const auto it = std::lower_bound(refs.begin(), refs.end(), wavelength);
    if (it == refs.begin()) return 0;
    if (it == refs.end()) return refs.size() - 1;
    const std::size_t i = static_cast<std::size_t>(it - refs.begin());
    return wavelength - refs[i - 1] <= refs[i] - wavelength ? i - 1 : i;
}

std::vector<std::size_t> strongest(const std::vector<FoundLine>& lines, std::size_t count) {
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lines[a].height > lines[b].height; });
    if (order.size() > count) order.resize(count);
    std::sort(order.begin(), order.end());  // lines come by column
    return order;
}

// Found line index -> list index, at most one found line per list line (the closest).
using Matches = std::vector<std::pair<std::size_t, std::size_t>>;

template <typename Model, typename Tolerance>
Matches matchAll(const std::vector<FoundLine>& lines, const std::vector<std::size_t>& which,
                 const std::vector<double>& refs, Model model, Tolerance toleranceAt) {
    std::vector<double> bestDistance(refs.size(), INFINITY);
    std::vector<std::size_t> bestLine(refs.size(), lines.size());
    for (std::size_t i : which) {
        const double predicted = model(lines[i].column);
        const std::size_t r = nearestReference(refs, predicted);
        const double d = std::abs(refs[r] - predicted);
        if (d <= toleranceAt(lines[i].column) && d < bestDistance[r]) {
            bestDistance[r] = d;
            bestLine[r] = i;
        }
    }
    Matches matches;
    for (std::size_t r = 0; r < refs.size(); ++r)
        if (bestLine[r] < lines.size()) matches.emplace_back(bestLine[r], r);
    std::sort(matches.begin(), matches.end());
    return matches;
}

struct Hypothesis {
    double anchorColumn = 0, anchorWavelength = 0, dispersion = 0;
    double otherColumn = 0;  // the second found line of the pair
    std::size_t score = 0;
    double misfit = INFINITY;
};

}  // namespace

std::vector<std::optional<double>> proposeAssignments(const std::vector<FoundLine>& lines, const LineList& list,
                                                      double firstColumn, double lastColumn, double firstWavelength,
                                                      double lastWavelength) {
    std::vector<std::optional<double>> result(lines.size());
    const double span = lastWavelength - firstWavelength;
    if (lines.size() < kMinimumMatches || lastColumn <= firstColumn || span == 0) return result;
    const double nominal = span / (lastColumn - firstColumn);
    const double low = std::min(firstWavelength, lastWavelength) - 0.1 * std::abs(span);
    const double high = std::max(firstWavelength, lastWavelength) + 0.1 * std::abs(span);
    std::vector<double> refs;
    for (const ReferenceLine& r : list.lines)
        if (r.wavelength >= low && r.wavelength <= high) refs.push_back(r.wavelength);
    if (refs.size() < kMinimumMatches) return result;

    const std::vector<std::size_t> seeds = strongest(lines, kHypothesisLines);
    const std::vector<std::size_t> voters = strongest(lines, kScoringLines);
    const double tolerance = kMatchPixels * std::abs(nominal);
    Hypothesis best;
    for (std::size_t a = 0; a < seeds.size(); ++a)
        for (std::size_t b = a + 1; b < seeds.size(); ++b) {
            const double xa = lines[seeds[a]].column, xb = lines[seeds[b]].column;
            for (std::size_t k = 0; k < refs.size(); ++k)
                for (std::size_t l = k + 1; l < refs.size(); ++l) {
                    // Wavelength rising with the column pairs the lower list line with
                    // the left found line; falling, the other way round.
                    const double wa = nominal > 0 ? refs[k] : refs[l];
                    const double wb = nominal > 0 ? refs[l] : refs[k];
                    const double dispersion = (wb - wa) / (xb - xa);
                    if (std::abs(dispersion / nominal - 1) > kDispersionSlack) continue;
                    const double atFirst = wa + dispersion * (firstColumn - xa);
                    if (std::abs(atFirst - firstWavelength) > kRangeSlack * std::abs(span)) continue;
                    Hypothesis h{xa, wa, dispersion, xb, 0, 0};
                    for (std::size_t i : voters) {
                        const double predicted = wa + dispersion * (lines[i].column - xa);
                        const double d = std::abs(refs[nearestReference(refs, predicted)] - predicted);
                        if (d <= tolerance) {
                            ++h.score;
                            h.misfit += d * d;
                        }
                    }
                    if (h.score > best.score || (h.score == best.score && h.misfit < best.misfit)) best = h;
                }
        }
    if (best.score < kMinimumMatches) return result;

    // The straight line holds near its pair only: the first matches come from there.
    const double quarter = 0.25 * (lastColumn - firstColumn);
    std::vector<std::size_t> near;
    for (std::size_t i : voters)
        if (lines[i].column >= best.anchorColumn - quarter && lines[i].column <= best.otherColumn + quarter)
            near.push_back(i);
    Matches matches = matchAll(
        lines, near, refs,
        [&](double x) { return best.anchorWavelength + best.dispersion * (x - best.anchorColumn); },
        [&](double) { return tolerance; });
    // Grow the set: fit what matches (a straight line, then a parabola, which is what a
    // spectrograph's dispersion mostly is), match again. Beyond the matched columns the
    // fit is extrapolated, so the tolerance widens with the distance from them.
    for (int round = 0; round < 20 && matches.size() >= kMinimumMatches; ++round) {
        std::vector<double> x, y;
        for (const auto& [line, ref] : matches) {
            x.push_back(lines[line].column);
            y.push_back(refs[ref]);
        }
        // One wrong pair at the end of the set bends the fit towards itself and can hold
        // its place round after round: pairs the fit misses by more than a pixel are
        // left out of it, worst first, before the lines are matched again.
        std::vector<double> poly = leastSquaresPolynomial(x, y, x.size() >= 6 ? 2 : 1);
        while (!poly.empty() && x.size() > kMinimumMatches + 1) {
            std::size_t worst = 0;
            double worstMiss = 0;
            for (std::size_t i = 0; i < x.size(); ++i) {
                const double miss = std::abs(evaluatePolynomial(poly, x[i]) - y[i]);
                if (miss > worstMiss) {
                    worstMiss = miss;
                    worst = i;
                }
            }
            if (worstMiss <= kPrunePixels * std::abs(nominal)) break;
            x.erase(x.begin() + static_cast<std::ptrdiff_t>(worst));
            y.erase(y.begin() + static_cast<std::ptrdiff_t>(worst));
            poly = leastSquaresPolynomial(x, y, x.size() >= 6 ? 2 : 1);
        }
        if (poly.empty()) break;
        const auto [low, high] = std::minmax_element(x.begin(), x.end());
        const double left = *low, right = *high;
        const double pixels = (round == 0 ? kMatchPixels : kRefinePixels) * std::abs(nominal);
        // Each round reaches a quarter of the columns beyond the matched ones, so the
        // fit is never stretched far past the lines it rests on.
        std::vector<std::size_t> reach;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].column >= left - quarter && lines[i].column <= right + quarter) reach.push_back(i);
        Matches next = matchAll(
            lines, reach, refs, [&](double c) { return evaluatePolynomial(poly, c); },
            [&](double c) { return pixels * (1 + std::max({0.0, left - c, c - right}) / quarter); });
        if (next == matches) break;
        matches = std::move(next);
    }
    if (matches.size() < kMinimumMatches) return result;
    for (const auto& [line, ref] : matches) result[line] = refs[ref];
    return result;
}

}  // namespace quorvix
