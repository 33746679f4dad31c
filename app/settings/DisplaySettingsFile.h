// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The display settings file: the main view's zoom text, "In&vert Display" and the two
// display thresholds. Eight records: zoom text, display inverted, lower on, lower
// per-cent text, lower absolute text, upper on, upper per-cent text, upper absolute text.
#include <string>

#include "Session.h"

namespace quorvix {

// Writes the eight records from the session. On failure (the file cannot be written,
// or a text would not read back as one field, in which case nothing is written) shows
// "Error - wwhen writing display settings file" and returns false.
bool writeDisplaySettings(Session& session, const std::string& path);

// Reads the eight records. The zoom text and the four threshold texts replace
// mainZoom.zoomText, lowerPerCentText, lowerText, upperPerCentText and upperText as
// soon as they are read. Once the whole file is read:
// - displayInverted = (flag != 0);
// - a threshold whose flag is nonzero is on, its per-cent value is the number of its
//   per-cent text and its effective value the number of its absolute text (float or
//   32-bit integer, halves to even, by the image's type); a zero flag switches it off
//   with per-cent value 0 and the data minimum (lower) or maximum (upper) as effective
//   value.
// A missing record, a flag that is not a 16-bit integer, or a text of a threshold that
// is on that is not a usable number (per-cent 0 ... 100, a value that fits the image's
// type) fails the read: "Error - wwhen reading display settings file" is shown, the
// texts read so far stay, nothing else changes, and false is returned.
//
// On success the caller must run, in this order: AbsoluteToPerCent (the per-cent texts
// follow the effective thresholds), BuildDisplay (which applies the display inversion
// now in effect: displayInverted != intensityInverted), and RefreshView with
// mainZoom.zoomText. On failure none of them is needed.
bool readDisplaySettings(Session& session, const std::string& path);

}  // namespace quorvix
