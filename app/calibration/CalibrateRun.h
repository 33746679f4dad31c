// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// quorvix-calibrate's run: open the lamp image as the program does, take the lamp
// spectrum of the region (lampSpectrum), find the lines, pair them with wavelengths
// (from a file of approximate columns, or by the automatic assignment against a lamp's
// list, refused unless its check accepts it), fit, print the table with the RMS in nm
// and pixels and write SpecCal.txt. Exit codes: 0 written, 1 refused or failed (reason
// on standard error, no SpecCal.txt written).
#include <cstdio>

#include "CalibrateOptions.h"

namespace quorvix {

int runCalibrate(const CalibrateOptions& options, std::FILE* out);

// How far (pixels) an approximate column of --pairs may be from its line.
inline constexpr double kPairsSnapPixels = 3.0;

}  // namespace quorvix
