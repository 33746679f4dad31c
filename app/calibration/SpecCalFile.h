// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Writing SpecCal.txt: the first line "c0,a1,...,aN" (as many coefficients as the
// degree, each with nine significant digits and a capital "E", so that it reads back
// to the same float32), CR LF, then a second line describing the fit that the reader
// ignores. The file goes to the folder whole or not at all; a previous SpecCal.txt
// is kept as SpecCal.txt.bak first.
#include <optional>
#include <string>

#include "Outcome.h"
#include "PolynomialFit.h"

namespace quorvix {

inline constexpr const char* kSpecCalName = "SpecCal.txt";
inline constexpr const char* kSpecCalBackupName = "SpecCal.txt.bak";

// The second line: "<fittedBy> from <imageName>: degree N, M lines, RMS R nm".
std::string fitNote(const std::string& fittedBy, const std::string& imageName, const CalibrationFit& fit);

// The file's text; note (one line, may be empty) describes where the fit came from.
std::string specCalText(const CalibrationFit& fit, const std::string& note);

// Writes SpecCal.txt into folder (with or without a trailing separator), first keeping
// an existing one as the backup. Refused (with the message) when a file cannot be written.
Outcome<Done> writeSpecCal(const std::string& folder, const CalibrationFit& fit, const std::string& note);

// folder joined with name by one separator.
std::string pathInFolder(const std::string& folder, const std::string& name);

}  // namespace quorvix
