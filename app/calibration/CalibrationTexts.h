// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The number texts of the calibration, shared by the window and the command line.
#include <string>

namespace quorvix {

std::string columnText(double column);          // "1234.567"
std::string intensityText(double intensity);    // "12345.6"
std::string wavelengthText(double wavelength);  // "585.2488"
std::string residualText(double residual);      // "-0.0012"
std::string rmsPixelsText(double pixels);       // "0.012"

}  // namespace quorvix
