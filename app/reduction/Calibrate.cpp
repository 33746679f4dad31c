// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Calibrate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "NumberFormat.h"

namespace quorvix::reduction {

// Turns raw frames into calibrated ones and prepares the flat used for it. A dark-scale choice is
// parsed from text, resolved against the exposures into a factor with an explanatory note, and
// passed to calibrateRows, which does the arithmetic on a band of rows; calibrateFrame runs these
// steps for a whole frame. calibrateRows indexes the masters without checking them, so
// requireMasterSizes has to come first. Separately, normaliseFlat uses runningMedian to divide the
// lamp's spectrum out of a flat.
std::optional<DarkScaleChoice> parseDarkScale(std::string_view text) {
    if (text == "auto") return DarkScaleChoice{};
    if (text == "none") return DarkScaleChoice{DarkScaleChoice::Kind::None, 1.0};
    const auto factor = parseNumber(text);
    if (!factor || !(*factor >= 0)) return std::nullopt;
    return DarkScaleChoice{DarkScaleChoice::Kind::Factor, *factor};
}

// A fixed choice returns straight from the switch; only Automatic goes on to the exposures. A 60 s
// frame with a 120 s dark gets factor 0.5. If neither exposure is known, the note names the
// frame's.
DarkScale chooseDarkScale(const DarkScaleChoice& choice, std::optional<double> frameExposure,
                          std::optional<double> darkExposure) {
    switch (choice.kind) {
        case DarkScaleChoice::Kind::None: return {1.0, "dark not scaled"};
        case DarkScaleChoice::Kind::Factor:
            return {choice.factor, "dark scaled by " + generalNumberText(choice.factor) + " (given)"};
        case DarkScaleChoice::Kind::Automatic: break;
    }
    // A dark exposure of zero would make the ratio meaningless, so it falls through to the
    // unscaled result.
    if (frameExposure && darkExposure && *darkExposure > 0.0) {
        const double factor = *frameExposure / *darkExposure;
        return {factor, "dark scaled by " + generalNumberText(factor) + " = exposure " + generalNumberText(*frameExposure) +
                            " s / dark exposure " + generalNumberText(*darkExposure) + " s"};
    }
    return {1.0, std::string("dark not scaled: ") + (frameExposure ? "the dark's" : "the frame's") + " exposure is unknown"};
}

void requireMasterSizes(const Masters& m, int width, int height) {
    const auto check = [&](const Frame* master, const std::string& name, const char* what) {
        // Absent masters pass, and the first mismatch in the order bias, dark, flat is the one
        // reported.
        if (master && (master->width != width || master->height != height))
            throw ReductionError(std::string(what) + " " + name + " is " + sizeText(master->width, master->height) +
                                 ", the frames are " + sizeText(width, height));
    };
    check(m.bias, m.biasName, "master bias");
    check(m.dark, m.darkName, "master dark");
    check(m.flat, m.flatName, "master flat");
}

// rows points at the band's first pixel while the masters are whole frames, so the offset applies
// to the masters only. The subtractions must precede the division: raw 1100, bias 100, dark 40 at
// scale 0.5 and flat 0.8 give 980 / 0.8 = 1225. When a bias is given, the dark must already be
// free of it, or bias is taken off twice.
void calibrateRows(float* rows, int first, int count, int width, const Masters& m, double darkScale) {
    const std::size_t offset = static_cast<std::size_t>(first) * static_cast<std::size_t>(width);
    const std::size_t n = static_cast<std::size_t>(count) * static_cast<std::size_t>(width);
    if (m.bias) {
        const float* bias = m.bias->pixels.data() + offset;
        for (std::size_t i = 0; i < n; ++i) rows[i] -= bias[i];
    }
    if (m.dark) {
        const float* dark = m.dark->pixels.data() + offset;
        const auto scale = static_cast<float>(darkScale);
        for (std::size_t i = 0; i < n; ++i) rows[i] -= scale * dark[i];
    }
    if (m.flat) {
        const float* flat = m.flat->pixels.data() + offset;
        // A zero in the flat yields 0 instead of an infinity or NaN.
        for (std::size_t i = 0; i < n; ++i) rows[i] = flat[i] != 0.0f ? rows[i] / flat[i] : 0.0f;
    }
}

std::string calibrateFrame(Frame& frame, const Masters& masters, const DarkScaleChoice& choice) {
    // Checked before the first pixel changes, so a refused frame is left untouched.
    requireMasterSizes(masters, frame.width, frame.height);
    // Without a dark this keeps factor 1, which is then not used, and an empty note.
    DarkScale scale;
    if (masters.dark) scale = chooseDarkScale(choice, frame.exposure, masters.dark->exposure);
    calibrateRows(frame.pixels.data(), 0, frame.height, frame.width, masters, scale.factor);
    return scale.note;
}

std::vector<double> runningMedian(std::span<const double> values, int width) {
    const auto n = static_cast<std::ptrdiff_t>(values.size());
    // Width 31 reaches 15 to either side; an even width acts as the next odd one, and a width of 1
    // or less returns the values unchanged.
    const std::ptrdiff_t half = std::max(0, width / 2);
    std::vector<double> smoothed(values.size()), window;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        // The window narrows symmetrically towards the ends: a one-sided window would
        // pull a sloping spectrum's value towards its inside.
        const std::ptrdiff_t reach = std::min({half, i, n - 1 - i});
        const std::ptrdiff_t lo = i - reach, hi = i + reach + 1;
        window.assign(values.begin() + lo, values.begin() + hi);
        const auto middle = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
        std::nth_element(window.begin(), middle, window.end());
        smoothed[static_cast<std::size_t>(i)] =
            window.size() % 2 == 1 ? *middle : (*middle + *std::max_element(window.begin(), middle)) / 2.0;
    }
    return smoothed;
}

// Needs a flat with at least one pixel. It works in two passes: rows are measured to find the lit
// ones, whose columns give the lamp spectrum, and then the pixels are rewritten in place.
FlatNormalisation normaliseFlat(Frame& flat, int smoothing) {
    const int w = flat.width, h = flat.height;
    std::vector<double> rowMeans(static_cast<std::size_t>(h), 0.0);
    for (int y = 0; y < h; ++y) {
        double sum = 0.0;
        for (int x = 0; x < w; ++x) sum += flat.at(x, y);
        rowMeans[static_cast<std::size_t>(y)] = sum / w;
    }
    const double brightest = *std::max_element(rowMeans.begin(), rowMeans.end());
    // Written as a negation so that a NaN maximum is refused too. Past this point the brightest
    // row always counts as lit, so the division by illuminatedRows is never by zero.
    if (!(brightest > 0.0)) throw ReductionError("the flat has no illuminated rows");
    std::vector<char> lit(static_cast<std::size_t>(h));
    FlatNormalisation result;
    std::vector<double> columnMeans(static_cast<std::size_t>(w), 0.0);
    for (int y = 0; y < h; ++y) {
        // With a brightest row mean of 800, rows averaging 400 or more are lit.
        lit[static_cast<std::size_t>(y)] = rowMeans[static_cast<std::size_t>(y)] >= kIlluminatedRowFraction * brightest;
        if (!lit[static_cast<std::size_t>(y)]) continue;
        ++result.illuminatedRows;
        for (int x = 0; x < w; ++x) columnMeans[static_cast<std::size_t>(x)] += flat.at(x, y);
    }
    for (double& m : columnMeans) m /= result.illuminatedRows;
    const std::vector<double> lamp = runningMedian(columnMeans, smoothing);

    double sum = 0.0;
    std::uint64_t counted = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double s = lamp[static_cast<std::size_t>(x)];
            float& v = flat.at(x, y);
            // The negated comparisons also catch NaN in the lamp or the pixel. Where the lamp is
            // 1000, pixels under 100 are marked. The mark is NaN, not 1, because a 1 would be
            // rescaled with the others at the end.
            if (!(s > 0.0) || !(v >= kUnilluminatedFraction * s)) {
                v = std::numeric_limits<float>::quiet_NaN();  // 1 once the rest is scaled
                ++result.unilluminatedPixels;
                continue;
            }
            v = static_cast<float>(v / s);
            // Pixels of dim rows are divided and later scaled as well, but do not influence the
            // average.
            if (lit[static_cast<std::size_t>(y)]) {
                sum += v;
                ++counted;
            }
        }
    // Exactly 1 on average over the illuminated rows: the running median of the column
    // means is not quite their mean.
    const auto scale = counted != 0 ? static_cast<float>(static_cast<double>(counted) / sum) : 1.0f;
    for (float& v : flat.pixels) v = std::isnan(v) ? 1.0f : v * scale;
    return result;
}

}  // namespace quorvix::reduction
