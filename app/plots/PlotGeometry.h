// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The plot rectangle and the spacing constants on a drawing surface, and the mappings
// from axis values to surface coordinates.
#include <cstdint>

#include "AxisPlan.h"

namespace quorvix {

struct PlotGeometry {
    double surfaceWidth = 0, surfaceHeight = 0;  // SW, SH
    double W = 0;          // plot width
    double L = 0;          // left edge of the plot area
    double H = 0;          // plot height
    double T = 0;          // top edge
    double half = 0;       // half a column
    double titleY = 0;
    double tickLen = 0;
    double hLabelGap = 0;
    double vLabelGap = 0;
    double hTitleGap = 0;  // not rounded
    double vTitleY = 0;
};

// Geometry on a surface of width sw and height sh for an axis of hRange units; the
// histogram's plot is lower and its horizontal labels have no gap.
PlotGeometry plotGeometry(double sw, double sh, std::int32_t hRange, bool histogram);

// Horizontal position of axis value a, not yet rounded: (a - a0) / hRange * W + L.
double horizontalPosition(const PlotGeometry& g, const AxisPlan& plan, double a);
// Vertical position of scaled value v, not yet rounded: (vHigh - v) / vRange * H + T.
double verticalPosition(const PlotGeometry& g, const AxisPlan& plan, double v);

}  // namespace quorvix
