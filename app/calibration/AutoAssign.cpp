// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "AutoAssign.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "CalibrationMessages.h"
#include "CalibrationTexts.h"
#include "NumberFormat.h"

namespace quorvix {
namespace {

namespace cm = calibration_messages;

constexpr std::size_t kHypothesisLines = 25;  // strongest found lines that seed hypotheses
constexpr std::size_t kScoringLines = 60;     // strongest found lines that vote
constexpr std::size_t kCandidates = 30;       // distinct best hypotheses that are grown
// A straight line through two lines strays from a curved dispersion away from them:
// the ends of a hypothesis may lie this much (of the span) further out than the prior.
constexpr double kStraightLineSlack = 0.05;
constexpr double kMatchPixels = 3.0;
constexpr double kRefinePixels = 2.0;
constexpr double kPrunePixels = 1.0;
// A line is explained when the grown solution passes within this many pixels of a
// list line; the accepted fits are far closer (see kMaxRmsPixels).
constexpr double kFinalPixels = 0.5;
constexpr std::size_t kMinimumMatches = 3;

// The list line nearest to wavelength (index), from a list sorted by wavelength.
std::size_t nearestReference(const std::vector<double>& refs, double wavelength) {
    const auto it = std::lower_bound(refs.begin(), refs.end(), wavelength);
    if (it == refs.begin()) return 0;
    if (it == refs.end()) return refs.size() - 1;
    const std::size_t i = static_cast<std::size_t>(it - refs.begin());
    return wavelength - refs[i - 1] <= refs[i] - wavelength ? i - 1 : i;
}

// The `count` strongest lines (all when fewer), by column.
std::vector<std::size_t> strongest(const std::vector<FoundLine>& lines, std::size_t count) {
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lines[a].height > lines[b].height; });
    if (order.size() > count) order.resize(count);
    std::sort(order.begin(), order.end());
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
    double misfit = 0;
    double at(double column) const { return anchorWavelength + dispersion * (column - anchorColumn); }
};

struct Solution {
    Matches matches;
    double rmsPixels = INFINITY;
};

double slopeAt(const std::vector<double>& poly, double x) {
    double slope = 0;
    for (std::size_t k = poly.size(); k-- > 1;) slope = slope * x + static_cast<double>(k) * poly[k];
    return slope;
}

// What the assignment works with: the range, its prior and the list lines within reach.
struct Problem {
    const std::vector<FoundLine>& lines;
    double firstColumn, lastColumn, firstWavelength, lastWavelength;
    double span, nominal, quarter;
    std::vector<double> refs;

    bool withinPrior(double atFirst, double atLast, double extra) const {
        const double slack = (kRangePriorSlack + extra) * span;
        return std::abs(atFirst - firstWavelength) <= slack && std::abs(atLast - lastWavelength) <= slack;
    }
};

std::vector<double> fitMatches(const Problem& p, const Matches& matches, std::vector<double>* xs = nullptr) {
    std::vector<double> x, y;
    for (const auto& [line, ref] : matches) {
        x.push_back(p.lines[line].column);
        y.push_back(p.refs[ref]);
    }
    if (xs != nullptr) *xs = x;
    return leastSquaresPolynomial(x, y, x.size() >= 6 ? 2 : 1);
}

// Grows the matches of a hypothesis from the columns around its pair across the
// spectrum: fit what matches (a straight line, then a parabola, which is what a
// spectrograph's dispersion mostly is), match again. Beyond the matched columns the fit
// is extrapolated, so the tolerance widens with the distance from them.
Matches grow(const Problem& p, const Hypothesis& h, const std::vector<std::size_t>& voters) {
    const std::vector<FoundLine>& lines = p.lines;
    const double tolerance = kMatchPixels * std::abs(p.nominal);
    std::vector<std::size_t> near;
    for (std::size_t i : voters)
        if (lines[i].column >= h.anchorColumn - p.quarter && lines[i].column <= h.otherColumn + p.quarter)
            near.push_back(i);
    Matches matches = matchAll(lines, near, p.refs, [&](double x) { return h.at(x); }, [&](double) { return tolerance; });
    for (int round = 0; round < 20 && matches.size() >= kMinimumMatches; ++round) {
        std::vector<double> x, y;
        for (const auto& [line, ref] : matches) {
            x.push_back(lines[line].column);
            y.push_back(p.refs[ref]);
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
            if (worstMiss <= kPrunePixels * std::abs(p.nominal)) break;
            x.erase(x.begin() + static_cast<std::ptrdiff_t>(worst));
            y.erase(y.begin() + static_cast<std::ptrdiff_t>(worst));
            poly = leastSquaresPolynomial(x, y, x.size() >= 6 ? 2 : 1);
        }
        if (poly.empty()) break;
        const auto [low, high] = std::minmax_element(x.begin(), x.end());
        const double left = *low, right = *high;
        const double pixels = (round == 0 ? kMatchPixels : kRefinePixels) * std::abs(p.nominal);
        // Each round reaches a quarter of the columns beyond the matched ones, so the
        // fit is never stretched far past the lines it rests on.
        std::vector<std::size_t> reach;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].column >= left - p.quarter && lines[i].column <= right + p.quarter) reach.push_back(i);
        Matches next = matchAll(
            lines, reach, p.refs, [&](double c) { return evaluatePolynomial(poly, c); },
            [&](double c) { return pixels * (1 + std::max({0.0, left - c, c - right}) / p.quarter); });
        if (next == matches) break;
        matches = std::move(next);
    }
    return matches;
}

// Matches every found line again to the grown solution with the final tolerance until
// the set settles; nothing when the solution leaves the prior.
Solution settle(const Problem& p, Matches matches) {
    std::vector<std::size_t> all(p.lines.size());
    std::iota(all.begin(), all.end(), 0);
    std::vector<double> poly;
    for (int round = 0; round < 5 && matches.size() >= kMinimumMatches; ++round) {
        poly = fitMatches(p, matches);
        if (poly.empty()) return {};
        Matches next = matchAll(
            p.lines, all, p.refs, [&](double c) { return evaluatePolynomial(poly, c); },
            [&](double c) { return kFinalPixels * std::abs(slopeAt(poly, c)); });
        if (next == matches) break;
        matches = std::move(next);
    }
    if (matches.size() < kMinimumMatches) return {};
    poly = fitMatches(p, matches);
    if (poly.empty() ||
        !p.withinPrior(evaluatePolynomial(poly, p.firstColumn), evaluatePolynomial(poly, p.lastColumn), 0))
        return {};
    double squares = 0;
    for (const auto& [line, ref] : matches) {
        const double c = p.lines[line].column;
        const double slope = slopeAt(poly, c);
        if (slope == 0 || (slope > 0) != (p.nominal > 0)) return {};
        const double miss = (evaluatePolynomial(poly, c) - p.refs[ref]) / slope;
        squares += miss * miss;
    }
    return Solution{std::move(matches), std::sqrt(squares / static_cast<double>(matches.size()))};
}

// The hypotheses from pairs of strong found lines and pairs of list lines that keep
// within the prior, best first (most matching voters near the pair, then the closest),
// one of each kind: a hypothesis whose ends lie within a few pixels of a better one's is
// the same solution found again.
std::vector<Hypothesis> bestHypotheses(const Problem& p, const std::vector<std::size_t>& seeds,
                                       const std::vector<std::size_t>& voters) {
    const std::vector<FoundLine>& lines = p.lines;
    const std::vector<double>& refs = p.refs;
    const double tolerance = kMatchPixels * std::abs(p.nominal);
    std::vector<Hypothesis> all;
    for (std::size_t a = 0; a < seeds.size(); ++a)
        for (std::size_t b = a + 1; b < seeds.size(); ++b) {
            const double xa = lines[seeds[a]].column, xb = lines[seeds[b]].column;
            for (std::size_t k = 0; k < refs.size(); ++k)
                for (std::size_t l = k + 1; l < refs.size(); ++l) {
                    // Wavelength rising with the column pairs the lower list line with
                    // the left found line; falling, the other way round.
                    const double wa = p.nominal > 0 ? refs[k] : refs[l];
                    const double wb = p.nominal > 0 ? refs[l] : refs[k];
                    Hypothesis h{xa, wa, (wb - wa) / (xb - xa), xb, 0, 0};
                    if (!p.withinPrior(h.at(p.firstColumn), h.at(p.lastColumn), kStraightLineSlack)) continue;
                    for (std::size_t i : voters) {
                        const double c = lines[i].column;
                        if (c < xa - p.quarter || c > xb + p.quarter) continue;
                        const double predicted = h.at(c);
                        const double d = std::abs(refs[nearestReference(refs, predicted)] - predicted);
                        if (d <= tolerance) {
                            ++h.score;
                            h.misfit += d * d;
                        }
                    }
                    if (h.score >= kMinimumMatches) all.push_back(h);
                }
        }
    std::sort(all.begin(), all.end(), [](const Hypothesis& x, const Hypothesis& y) {
        return x.score != y.score ? x.score > y.score : x.misfit < y.misfit;
    });
    std::vector<Hypothesis> chosen;
    const double same = kMatchPixels * std::abs(p.nominal);
    for (const Hypothesis& h : all) {
        if (chosen.size() == kCandidates) break;
        const bool repeated = std::any_of(chosen.begin(), chosen.end(), [&](const Hypothesis& c) {
            return std::abs(c.at(p.firstColumn) - h.at(p.firstColumn)) <= same &&
                   std::abs(c.at(p.lastColumn) - h.at(p.lastColumn)) <= same;
        });
        if (!repeated) chosen.push_back(h);
    }
    return chosen;
}

}  // namespace

std::vector<std::optional<double>> proposeAssignments(const std::vector<FoundLine>& lines, const LineList& list,
                                                      double firstColumn, double lastColumn, double firstWavelength,
                                                      double lastWavelength) {
    std::vector<std::optional<double>> result(lines.size());
    const double span = std::abs(lastWavelength - firstWavelength);
    if (lines.size() < kMinimumMatches || lastColumn <= firstColumn || span == 0 || !std::isfinite(span)) return result;
    Problem p{lines,
              firstColumn,
              lastColumn,
              firstWavelength,
              lastWavelength,
              span,
              (lastWavelength - firstWavelength) / (lastColumn - firstColumn),
              0.25 * (lastColumn - firstColumn),
              {}};
    const double reach = (kRangePriorSlack + kStraightLineSlack) * span;
    const double low = std::min(firstWavelength, lastWavelength) - reach;
    const double high = std::max(firstWavelength, lastWavelength) + reach;
    for (const ReferenceLine& r : list.lines)
        if (r.wavelength >= low && r.wavelength <= high) p.refs.push_back(r.wavelength);
    if (p.refs.size() < kMinimumMatches) return result;

    const std::vector<std::size_t> voters = strongest(lines, kScoringLines);
    Solution best;
    for (const Hypothesis& h : bestHypotheses(p, strongest(lines, kHypothesisLines), voters)) {
        Solution s = settle(p, grow(p, h, voters));
        if (s.matches.size() > best.matches.size() ||
            (s.matches.size() == best.matches.size() && s.rmsPixels < best.rmsPixels))
            best = std::move(s);
    }
    for (const auto& [line, ref] : best.matches) result[line] = p.refs[ref];
    return result;
}

namespace {

Outcome<Proposal> checkedProposal(const std::vector<FoundLine>& lines, const LineList& list, double firstColumn,
                         double lastColumn, double firstWavelength, double lastWavelength, int degree,
                         std::int32_t width) {
    Proposal proposal;
    const auto assigned =
        proposeAssignments(lines, list, firstColumn, lastColumn, firstWavelength, lastWavelength);
    std::vector<CalibrationPair> pairs;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (assigned[i]) pairs.push_back(CalibrationPair{lines[i].column, *assigned[i]});
    if (pairs.empty()) return Refusal{std::string(cm::kNoAssignment)};
    Outcome<CalibrationFit> fit = fitCalibration(pairs, degree, width);
    if (const Refusal* refusal = refusalOf(fit)) return *refusal;
    proposal.fit = std::get<CalibrationFit>(std::move(fit));
    // The lines the list says the solution's range shows: as many of the strongest
    // found lines must be mostly among the assigned ones.
    const double atFirst = wavelengthAt(proposal.fit.coefficients, firstColumn);
    const double atLast = wavelengthAt(proposal.fit.coefficients, lastColumn);
    const auto expected = static_cast<std::size_t>(std::count_if(
        list.lines.begin(), list.lines.end(), [&](const ReferenceLine& r) {
            return r.wavelength >= std::min(atFirst, atLast) && r.wavelength <= std::max(atFirst, atLast);
        }));
    const std::vector<std::size_t> strong = strongest(lines, std::max<std::size_t>(expected, 1));
    proposal.strongLines = strong.size();
    proposal.explained = static_cast<std::size_t>(
        std::count_if(strong.begin(), strong.end(), [&](std::size_t i) { return assigned[i].has_value(); }));
    const auto needed = std::max(static_cast<std::size_t>(std::ceil(kExplainedShare * static_cast<double>(strong.size()))),
                                 static_cast<std::size_t>(degree) + 3);
    if (proposal.explained < needed)
        return Refusal{cm::tooFewExplained(proposal.explained, proposal.strongLines, needed)};
    if (!(proposal.fit.rmsPixels < kMaxRmsPixels))
        return Refusal{cm::rmsTooLarge(rmsPixelsText(proposal.fit.rmsPixels), generalNumberText(kMaxRmsPixels))};
    proposal.assigned = assigned;
    return proposal;
}

}  // namespace

Outcome<Proposal> proposeCalibration(const std::vector<FoundLine>& lines, const LineList& list, double firstColumn,
                                     double lastColumn, double firstWavelength, double lastWavelength, int degree,
                                     std::int32_t width) {
    Outcome<Proposal> proposal =
        checkedProposal(lines, list, firstColumn, lastColumn, firstWavelength, lastWavelength, degree, width);
    if (auto* refusal = std::get_if<Refusal>(&proposal); refusal != nullptr && firstWavelength > lastWavelength)
        refusal->reason += cm::kFallingRange;
    return proposal;
}

}  // namespace quorvix
