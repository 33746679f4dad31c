#pragma once
// Every message the main window shows, exactly as the user sees it.
#include <string>
#include <string_view>

namespace quorvix::mainmsg {

// Two spaces after the dash are part of the text.
inline constexpr std::string_view kCannotEnlarge = "Error -  image cannot be enlarged";
inline constexpr std::string_view kAnalysisMinMaxEqual = "Minimum and Maximum Equal - Analysis Not Performed";
inline constexpr std::string_view kThresholdsMinMaxEqual = "Minimum and Maximum Equal - Thresholds cannot be set";

// Several files dropped on the main window at once: only the first is opened.
inline std::string onlyFirstDroppedFileOpened(std::string_view opened) {
    return "Only the first of the dropped files was opened: " + std::string(opened);
}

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
    "Exit code: 0 after a normal end, 2 bad usage.\n";
inline constexpr std::string_view kOneImageOnly = "only one image can be opened at start-up";
inline constexpr std::string_view kEmptyImageName = "the image name is empty";

}  // namespace quorvix::mainmsg
