// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "CalibrationTexts.h"

#include "NumberFormat.h"

namespace quorvix {

std::string columnText(double column) { return formatPattern(column, "###0.000"); }
std::string intensityText(double intensity) { return formatPattern(intensity, "####0.0"); }
std::string wavelengthText(double wavelength) { return formatPattern(wavelength, "##0.0000"); }
std::string residualText(double residual) { return formatPattern(residual, "#0.0000"); }
std::string rmsPixelsText(double pixels) { return formatPattern(pixels, "#0.000"); }

}  // namespace quorvix
