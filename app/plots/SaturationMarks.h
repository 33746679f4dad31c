// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Red marks along the top of the spectrum's plot over the columns that hold saturated
// pixels: one bar over each run of neighbouring columns, with a short stroke down from
// its middle so that a single column stays visible however many columns share a pixel.
#include <cstdint>
#include <span>
#include <vector>

#include "AxisPlan.h"
#include "PlotGeometry.h"
#include "PlotPicture.h"

namespace quorvix {

inline constexpr PlotColor kSaturationMarkColor{255, 0, 0};

// columns ascending (image columns); only those within first ... last (the columns
// shown) are marked. frameWidth: the surface's line width.
std::vector<PlotItem> saturatedColumnMarks(const PlotGeometry& geometry, const AxisPlan& plan,
                                           std::span<const std::int32_t> columns, std::int32_t first,
                                           std::int32_t last, int frameWidth);

}  // namespace quorvix
