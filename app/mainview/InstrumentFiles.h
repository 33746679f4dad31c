// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// File > Use Instrument Files From...: the calibration (and the geometry file that
// belongs with it) made once for a night's set-up is copied from its folder beside the
// open image, so that images in other folders get the same wavelengths.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvix {

// The files that describe the instrument; the first must be in the chosen folder,
// the others are copied when they are there.
inline constexpr std::string_view kInstrumentFileNames[] = {"SpecCal.txt", "SpecGeom.txt"};

// A file larger than this is no instrument file and is not copied.
inline constexpr std::size_t kMaxInstrumentFileBytes = 1024 * 1024;

struct InstrumentFile {
    std::string name;
    std::string source;
    std::string target;
    bool targetExists = false;  // the copy would replace a file: the user is asked first
    bool identical = false;     // the target already holds the same bytes: nothing to do
};

struct InstrumentCopyPlan {
    std::vector<InstrumentFile> files;  // in the order of kInstrumentFileNames
    std::string problem;                // not empty: nothing is to be copied
};

// What copying the instrument files of sourceFolder into imageFolder would do. A
// folder without SpecCal.txt, or the image's own folder, gives a problem.
InstrumentCopyPlan planInstrumentCopy(const std::string& sourceFolder, const std::string& imageFolder);

// Copies one file whole or not at all; the message to show when it failed.
std::optional<std::string> copyInstrumentFile(const InstrumentFile& file);

}  // namespace quorvix
