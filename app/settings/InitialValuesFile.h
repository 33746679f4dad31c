// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The InitialValues file: the on flags and per-cent texts of the two display thresholds
// that every newly opened image starts with. Four records: lower on, lower per-cent
// text, upper on, upper per-cent text.
#include <string>

#include "Session.h"

namespace quorvix {

// appDataFolder + "/InitialValues.txt".
std::string initialValuesPath(const Session& session);

// Writes the four records from session.initialValues. On failure shows
// "Error - when writing initial display settings file" and returns false.
bool writeInitialValues(Session& session, const std::string& path);

// Presets the initial values and the display thresholds' on flags, per-cent texts and
// per-cent values to on at 0.02, then reads the four records. Each text is stored into
// the initial values and the display thresholds as soon as it is read; the flags and
// the per-cent numbers are applied only once the whole file has been read and every
// text of a threshold that is on is a per-cent number (0 ... 100). Otherwise shows
// "Error - when reading initial display settings filee", leaves the presets for
// everything not yet stored and returns false.
// The caller then converts the per-cent values into thresholds (PerCentToAbsolute).
bool readInitialValues(Session& session, const std::string& path);

// Writes the start-up defaults (both thresholds off, texts "0.00") to
// initialValuesPath() when no file is there. Returns false (after the write message)
// only when the file was missing and could not be written.
bool ensureInitialValuesFile(Session& session);

}  // namespace quorvix
