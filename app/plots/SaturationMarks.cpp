// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SaturationMarks.h"

#include "PlotRounding.h"

namespace quorvix {

// Walks the ascending columns once, skipping those outside first ... last, and turns each run of
// consecutive numbers into one bar and one stroke. A run ends at a gap or at last, and the walk
// resumes behind it, so columns 4, 5, 6 and 9 give two bars.
std::vector<PlotItem> saturatedColumnMarks(const PlotGeometry& g, const AxisPlan& plan,
                                           std::span<const std::int32_t> columns, std::int32_t first,
                                           std::int32_t last, int frameWidth) {
    using plot_rounding::coordinate;
    std::vector<PlotItem> items;
    const int width = 2 * frameWidth;
    const double barY = g.T + g.tickLen / 2;
    const double strokeEnd = g.T + 2 * g.tickLen;
    std::size_t i = 0;
    while (i < columns.size()) {
        if (columns[i] < first || columns[i] > last) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1 && columns[j + 1] <= last) ++j;
        // The bar reaches g.half beyond the centres of the run's end columns, so that a run of one
        // column still has a width.
        const double left = coordinate(horizontalPosition(g, plan, columns[i]) - g.half);
        const double right = coordinate(horizontalPosition(g, plan, columns[j]) + g.half);
        const double middle = coordinate((left + right) / 2);
        items.push_back(PlotLine{{left, barY}, {right, barY}, width, kSaturationMarkColor});
        items.push_back(PlotLine{{middle, g.T}, {middle, strokeEnd}, width, kSaturationMarkColor});
        i = j + 1;
    }
    return items;
}

}  // namespace quorvix
