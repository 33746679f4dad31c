// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Every message the main window shows, exactly as the user sees it.
#include <string>
#include <string_view>

namespace quorvix::mainmsg {

// Two spaces after the dash are part of the text.
inline constexpr std::string_view kCannotEnlarge = "Error -  image cannot be enlarged";
inline constexpr std::string_view kAnalysisMinMaxEqual = "Minimum and Maximum Equal - Analysis Not Performed";
inline constexpr std::string_view kThresholdsMinMaxEqual = "Minimum and Maximum Equal - Thresholds cannot be set";

// The Information window's saturation level.
inline constexpr std::string_view kBadSaturationLevel = "Error - the saturation level must be a number";

// Several files dropped on the main window at once: only the first is opened.
inline std::string onlyFirstDroppedFileOpened(std::string_view opened) {
    return "Only the first of the dropped files was opened: " + std::string(opened);
}

// File > Use Instrument Files From...
inline std::string noCalibrationIn(std::string_view folder) {
    return "Error - no SpecCal.txt in " + std::string(folder);
}
inline std::string instrumentFolderIsImageFolder(std::string_view folder) {
    return "The instrument files are already beside the image: " + std::string(folder);
}
inline std::string replaceInstrumentFile(std::string_view target, std::string_view source) {
    return std::string(target) + " already exists.\nReplace it with " + std::string(source) + "?";
}
inline std::string cannotReadInstrumentFile(std::string_view path) {
    return "Error - cannot read " + std::string(path);
}
inline std::string cannotWriteInstrumentFile(std::string_view path) {
    return "Error - cannot write " + std::string(path);
}

// Help > User Guide.
inline constexpr std::string_view kNoUserGuide = "Error - the user guide is not installed";
inline std::string cannotShowUserGuide(std::string_view path) {
    return "Error - cannot show the user guide " + std::string(path);
}

// Started where no window can be shown.
inline constexpr int kNoDisplayExitCode = 3;
inline constexpr std::string_view kNoDisplay =
    "QuorvixLite: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";

// The command line of the program.
inline constexpr std::string_view kProgramName = "QuorvixLite";
inline constexpr std::string_view kUsageLine = "Usage: QuorvixLite [IMAGE]  (--help for details)";
inline constexpr std::string_view kHelpText =
    "Usage: QuorvixLite [IMAGE]\n"
    "       QuorvixLite --help | --version\n"
    "\n"
    "Starts QuorvixLite and opens IMAGE as File > Open does. Without IMAGE the program\n"
    "starts with its logo.\n"
    "\n"
    "Options:\n"
    "  --help, -h   show this text\n"
    "  --version    show the version\n"
    "  --           end of the options (for an image whose name starts with \"-\")\n"
    "\n"
    "Exit code: 0 after a normal end, 2 bad usage, 3 no display to show the window on.\n";
inline constexpr std::string_view kOneImageOnly = "only one image can be opened at start-up";
inline constexpr std::string_view kEmptyImageName = "the image name is empty";

}  // namespace quorvix::mainmsg
