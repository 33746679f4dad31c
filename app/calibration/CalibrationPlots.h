// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The two pictures of the calibration window as drawing items: the lamp spectrum with
// the found lines marked and numbered, and the residual of each assigned line against
// its column.
#include <optional>
#include <vector>

#include "LampSpectrum.h"
#include "LineFinding.h"
#include "PlotPicture.h"

namespace quorvix {

// Lines are numbered from 1 in column order, as in the window's table.
std::vector<PlotItem> lampSpectrumPlot(const PlotSurface& surface, const LampSpectrum& spectrum,
                                       const std::vector<FoundLine>& lines);

struct ResidualPoint {
    double column = 0;
    double residual = 0;  // nm
};

// Residuals over the spectrum's columns, on a scale symmetric about zero.
std::vector<PlotItem> residualPlot(const PlotSurface& surface, const LampSpectrum& spectrum,
                                   const std::vector<ResidualPoint>& points);

}  // namespace quorvix
