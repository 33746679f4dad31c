#pragma once
// Every message the main window shows, exactly as the user sees it.
#include <string_view>

namespace quorvix::mainmsg {

// Two spaces after the dash are part of the text.
inline constexpr std::string_view kCannotEnlarge = "Error -  image cannot be enlarged";
inline constexpr std::string_view kAnalysisMinMaxEqual = "Minimum and Maximum Equal - Analysis Not Performed";
inline constexpr std::string_view kThresholdsMinMaxEqual = "Minimum and Maximum Equal - Thresholds cannot be set";

}  // namespace quorvix::mainmsg
