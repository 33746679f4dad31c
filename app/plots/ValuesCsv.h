#pragma once
// Export of the values a plot window shows as comma-separated text: one row per
// column, row or bin, two fields, CR LF line ends, no header.
#include <cstdint>
#include <string>
#include <string_view>

#include "Session.h"

namespace quorvix {

enum class ValuesPlot { Spectrum, Profile, Histogram };

// Integer fields in plain decimal, with a minus sign when negative. Real fields use
// csvDoubleText and csvSingleText of the number-format unit.
std::string csvIntegerText(std::int64_t value);

// The file name the save dialog proposes: image folder + base name + "-XAxisProjection",
// "-YAxisProjection" or "-Histogram".
std::string proposedValuesFileName(const Session& session, ValuesPlot plot);
// The save dialog's filter.
inline constexpr std::string_view kValuesFileFilter = "Comma Separated Values (*.csv)|*.csv";

// True when the name part of path has the extension ".csv" in any letter case.
bool hasCsvExtension(std::string_view path);

// The whole file content for a plot, from the state the window plots from (the
// projections are not recomputed).
std::string valuesCsvText(const Session& session, ValuesPlot plot);

enum class SaveValuesResult {
    Written,
    Ignored,  // no ".csv" extension: nothing written, nothing said
    Failed,   // the file could not be opened or written; the message was shown
};

// Writes the values to the path chosen in the save dialog (the dialog's cancel is the
// caller's). The file is closed on every path; a file left incomplete by a write
// error is removed.
SaveValuesResult saveValues(Session& session, ValuesPlot plot, const std::string& chosenPath);

}  // namespace quorvix
