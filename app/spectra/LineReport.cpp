// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "LineReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "NumberFormat.h"
#include "SpectraMessages.h"

namespace quorvix::spectra {

// Turns a line's measurement into text: lineReportText writes the interval first and then one line
// per figure, and valueWithError rounds each figure to suit its error. A value that is not finite
// becomes a dash, and an error that is zero, negative or not finite is left out.
std::string valueWithError(double value, double error) {
    char text[128];
    if (!std::isfinite(value)) return "-";
    if (!(std::isfinite(error) && error > 0)) {
        std::snprintf(text, sizeof text, "%.7g", value);
        return text;
    }
    // Two significant digits of the error; at most 12 decimals.
    const int decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(error))), 0, 12);
    // An error of 0.036 has a floored logarithm of -2 and so gives 3 decimals; an error of 250 is
    // clamped to none and prints in full.
    std::snprintf(text, sizeof text, "%.*f +/- %.*f", decimals, value, decimals, error);
    return text;
}

std::string lineReportText(const LineInterval& line, IntervalUnits units, const std::optional<LineMeasurement>& m) {
    const bool nm = units == IntervalUnits::Nanometres;
    std::string text = nm ? "units,nm\n" : "units,columns\n";
    text += line.name + "," + csvDoubleText(line.from) + "," + csvDoubleText(line.to) + "\n";
    // The interval is already in the text at this point, so a failed measurement still reports
    // where it was tried.
    if (!m) return text + std::string(spectra_messages::kIntervalTooShort) + "\n";
    const std::vector<std::string> names = lineFieldNames(line.name);
    // The order must match the pairs in lineFieldNames, because figure i is printed under name 2 *
    // i.
    const std::pair<double, double> figures[] = {{m->centroidMoment, m->centroidMomentError},
                                                 {m->centroidGauss, m->centroidGaussError},
                                                 {m->fwhmGauss, m->fwhmGaussError},
                                                 {m->fwhmDirect, m->fwhmDirectError},
                                                 {m->equivalentWidth, m->equivalentWidthError}};
    // The field names come in pairs: a figure, then its error.
    for (std::size_t i = 0; i < std::size(figures) && 2 * i < names.size(); ++i)
        text += names[2 * i] + " = " + valueWithError(figures[i].first, figures[i].second) + (nm ? " nm" : " px") +
                "\n";
    return text;
}

}  // namespace quorvix::spectra
