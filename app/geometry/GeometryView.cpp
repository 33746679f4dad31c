// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GeometryView.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace quorvix::geometry {

// Works out plain data for drawing: the points, curve and axis extents of a fit, and a grey
// thumbnail of a frame. fitPlot brings both kinds of measurement to one form, by choosing the
// plotted value of each point and the matching model function, and then shares the extents and
// sampling code. previewGreys averages pixels into cells and stretches the means to 0 to 255. The
// two functions are independent and keep no state between calls.
FitPlot fitPlot(const PartMeasurement& measurement, int count) {
    FitPlot plot;
    const auto add = [&plot](const FitPoint& p, double value) { plot.points.push_back({p.at, value, p.residual, p.used}); };
    std::function<double(double)> curve;
    if (const auto* t = std::get_if<TiltMeasurement>(&measurement.result)) {
        for (const FitPoint& p : t->points) add(p, p.value);
        const TiltModel model = t->model;
        // offsetAt gives only the distance from the reference row, so y0 is added to get image
        // rows.
        curve = [model](double x) { return model.y0 + model.offsetAt(x); };
    } else if (const auto* s = std::get_if<SlantMeasurement>(&measurement.result)) {
        // Taking off each line's own column lets all lines share one curve: 500.4 on a line at
        // column 500 plots as 0.4. Every point must carry a valid line index; the default of -1
        // would read outside lineColumns.
        for (const FitPoint& p : s->points) add(p, p.value - s->lineColumns[static_cast<std::size_t>(p.line)]);
        const SlantModel model = s->model;
        curve = [model](double y) { return model.offsetAt(y); };
    } else {
        return plot;
    }
    if (plot.points.empty()) return plot;
    // Starting from the first point keeps the default extents of 0 and 1 from stretching the axes.
    plot.atMin = plot.atMax = plot.points.front().at;
    plot.valueMin = plot.valueMax = plot.points.front().value;
    plot.residualMax = 0;
    for (const PlotPoint& p : plot.points) {
        plot.atMin = std::min(plot.atMin, p.at);
        plot.atMax = std::max(plot.atMax, p.at);
        plot.valueMin = std::min(plot.valueMin, p.value);
        plot.valueMax = std::max(plot.valueMax, p.value);
        plot.residualMax = std::max(plot.residualMax, std::abs(p.residual));
    }
    for (int i = 0; i < count; ++i) {
        // Both ends are sampled: a count of 5 over 100 to 200 gives 100, 125, 150, 175 and 200.
        // The max avoids dividing by zero for a count of 1.
        const double at = plot.atMin + (plot.atMax - plot.atMin) * i / std::max(1, count - 1);
        plot.curve.emplace_back(at, curve(at));
        plot.valueMin = std::min(plot.valueMin, plot.curve.back().second);
        plot.valueMax = std::max(plot.valueMax, plot.curve.back().second);
    }
    // Flat data still gets an axis of some height.
    if (plot.atMax <= plot.atMin) plot.atMax = plot.atMin + 1;
    // A small range is widened to 1 about its middle: 10.2 to 10.4 becomes 9.8 to 10.8.
    if (plot.valueMax - plot.valueMin < 1) {
        const double mid = 0.5 * (plot.valueMin + plot.valueMax);
        plot.valueMin = mid - 0.5;
        plot.valueMax = mid + 0.5;
    }
    if (plot.residualMax <= 0) plot.residualMax = 0.1;
    return plot;
}

std::vector<std::uint8_t> previewGreys(std::span<const float> pixels, std::int32_t width, std::int32_t height,
                                       std::int32_t outWidth, std::int32_t outHeight) {
    std::vector<std::uint8_t> greys;
    if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return greys;
    const auto cells = static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight);
    std::vector<double> sum(cells, 0.0);
    std::vector<std::uint32_t> n(cells, 0);
    for (std::int32_t y = 0; y < height; ++y) {
        // Row 1 (index 0) is the bottom row: it goes to the last output row.
        const auto oy = static_cast<std::size_t>(outHeight - 1 - static_cast<std::int64_t>(y) * outHeight / height);
        const float* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (std::int32_t x = 0; x < width; ++x) {
            // The product is formed in 64 bits so it cannot overflow. Shrinking 1000 columns to
            // 200 puts index 999 into cell 199.
            const auto cell = oy * static_cast<std::size_t>(outWidth) + static_cast<std::size_t>(std::int64_t{x} * outWidth / width);
            // A single NaN or infinity would spoil the mean of its whole cell.
            if (std::isfinite(row[x])) {
                sum[cell] += row[x];
                ++n[cell];
            }
        }
    }
    std::vector<double> means;
    for (std::size_t i = 0; i < cells; ++i) sum[i] = n[i] > 0 ? sum[i] / n[i] : 0.0;
    // nth_element reorders what it searches, so it works on a copy while sum keeps the cells in
    // place.
    means = sum;
    const auto point = [&means](double fraction) {
        // The position is cut to a whole index: of 1000 cells, the two points are indices 4 and
        // 994 in sorted order.
        const auto at = means.begin() + static_cast<std::ptrdiff_t>(fraction * static_cast<double>(means.size() - 1));
        std::nth_element(means.begin(), at, means.end());
        return *at;
    };
    const double low = point(0.005), high = point(0.995);
    // A flat picture has no range; 1 avoids dividing by zero and every cell comes out as 0.
    const double span = high > low ? high - low : 1.0;
    greys.resize(cells);
    // With low 100 and high 300 a mean of 200 gives 128. Cells beyond the two points are held at 0
    // or 255.
    for (std::size_t i = 0; i < cells; ++i)
        greys[i] = static_cast<std::uint8_t>(std::clamp((sum[i] - low) / span * 255.0 + 0.5, 0.0, 255.0));
    return greys;
}

}  // namespace quorvix::geometry
