// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A line's measurement as text, the same for the spectrum window's panel (and what its
// Copy puts on the clipboard) and for the command-line tools: the interval as the lines
// of an interval file ("units,nm" and "NAME,W1,W2", so that it can be measured again
// exactly), then one line per figure, named as the summary's fields (lineFieldNames),
// with its error, the figure rounded to the error's second significant digit:
//   Line Centroid = 557.807 +/- 0.036 nm
#include <optional>
#include <string>

#include "LineIntervals.h"
#include "LineMeasure.h"

namespace quorvix::spectra {

// "557.807 +/- 0.036": the error to two significant digits and the value to the same
// decimal place; without a usable error the value to 7 significant digits alone.
std::string valueWithError(double value, double error);

// units: Nanometres or Columns (Automatic is taken as columns). A line that could not
// be measured says so after the interval.
std::string lineReportText(const LineInterval& line, IntervalUnits units, const std::optional<LineMeasurement>& m);

}  // namespace quorvix::spectra
