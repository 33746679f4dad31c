// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// A file of line intervals to measure: one line per interval, "NAME,W1,W2"; blank lines
// and lines starting with '#' are skipped. The values are wavelengths in nm on a
// calibrated spectrum and column numbers on an uncalibrated one; a line "units,nm" or
// "units,columns" before the intervals fixes the unit for every spectrum.
#include <optional>
#include <string>
#include <vector>

#include "LineMeasure.h"

namespace quorvix::spectra {

enum class IntervalUnits { Automatic, Nanometres, Columns };

struct LineInterval {
    std::string name;
    double from = 0, to = 0;
};

struct LineIntervals {
    IntervalUnits units = IntervalUnits::Automatic;
    std::vector<LineInterval> lines;
};

// Nothing, with problem set to the first bad line, when the text is not such a list.
std::optional<LineIntervals> parseLineIntervals(const std::string& text, std::string& problem);

// The summary fields of one line's measurement, in the order of lineFieldNames: the
// moment and Gaussian centroids, the Gaussian and direct FWHM and the equivalent
// width, each followed by its error. All empty when the line could not be measured.
std::vector<std::string> lineFieldNames(const std::string& name);
std::vector<std::string> lineFieldTexts(const std::optional<LineMeasurement>& m);

// The measurement of an interval on the spectrum of a session's RoI 1 as the analysis
// shows it (mean or sum); columns: the spectrum over column numbers even when
// calibrated. Nothing when the units do not fit the spectrum or the interval is too
// short.
std::optional<LineMeasurement> measureInterval(const Spectrum& wavelengths, const Spectrum& columns,
                                               IntervalUnits units, const LineInterval& line, int edge = 5);

}  // namespace quorvix::spectra
