// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PlotGeometry.h"

#include "PlotRounding.h"

namespace quorvix {

using plot_rounding::coordinate;

// Width and height are fixed first because the margins L and T centre what remains: a projection
// plot on an 800 by 600 surface gets W = 560, L = 120, H = 420 and T = 90.
PlotGeometry plotGeometry(double sw, double sh, std::int32_t hRange, bool histogram) {
    PlotGeometry g;
    g.surfaceWidth = sw;
    g.surfaceHeight = sh;
    g.W = coordinate(0.7 * sw);
    g.L = coordinate((sw - g.W) / 2.0);
    g.H = coordinate((histogram ? 0.6 : 0.7) * sh);
    g.T = coordinate((sh - g.H) / 2.0);
    // Half a column's width: W = 560 over a range of 140 gives 2.
    g.half = hRange > 0 ? coordinate(g.W / (2.0 * hRange)) : 0.0;
    g.titleY = coordinate(0.02 * sh);
    g.tickLen = coordinate(0.025 * sh);
    g.hLabelGap = histogram ? 0.0 : coordinate(0.03 * sh);
    g.vLabelGap = coordinate(0.04 * sh);
    g.hTitleGap = 0.08 * sh;
    g.vTitleY = coordinate(0.07 * sh);
    return g;
}

// Maps a0 to L and a1 to L + W; hRange must not be 0.
double horizontalPosition(const PlotGeometry& g, const AxisPlan& plan, double a) {
    return (a - plan.a0) / plan.hRange * g.W + g.L;
}

// Surface Y grows downwards, so vHigh lands on T and vLow on T + H; vRange must not be 0.
double verticalPosition(const PlotGeometry& g, const AxisPlan& plan, double v) {
    return (static_cast<double>(plan.vHigh) - v) / static_cast<double>(plan.vRange) * g.H + g.T;
}

}  // namespace quorvix
