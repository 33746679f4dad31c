// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Export of the values a plot window shows as comma-separated text: one row per
// column, row or bin, two fields, CR LF line ends, no header.
#include <cstdint>
#include <string>
#include <string_view>

#include "PlotsMessages.h"
#include "SaveName.h"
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

inline constexpr std::string_view kValuesExtensions[] = {".csv"};
// ".csv" is added to a name without an extension; any other extension is refused.
inline constexpr SaveNameRule kValuesSaveRule{".csv", kValuesExtensions, plots_messages::kCsvBadExtension};

// The whole file content for a plot, from the state the window plots from (the
// projections are not recomputed).
std::string valuesCsvText(const Session& session, ValuesPlot plot);

enum class SaveValuesResult {
    Written,
    Refused,  // an extension other than ".csv": the message was shown, nothing written
    Failed,   // the file could not be opened or written; the message was shown
};

// Writes the values under the name chosen in the save dialog as kValuesSaveRule makes
// it (the dialog's cancel is the caller's). The file is closed on every path; a file
// left incomplete by a write error is removed.
SaveValuesResult saveValues(Session& session, ValuesPlot plot, const std::string& chosenPath);

}  // namespace quorvix
