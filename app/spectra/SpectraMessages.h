#pragma once
// Every message the spectrum products engine shows, in one place.
#include <string_view>

namespace quorvix::spectra_messages {

inline constexpr std::string_view kUncalibratedNativeOnly =
    "The spectrum is not wavelength calibrated: saved as a pixel table (native form) only";
inline constexpr std::string_view kFieldCut = " was longer than 40 characters and was cut";
inline constexpr std::string_view kFieldNotAscii = " holds characters other than printable ASCII and was left out";
inline constexpr std::string_view kNoSpectrum = "The spectrum is empty";
inline constexpr std::string_view kNotASpectrum = "The file holds no 1-D spectrum";

}  // namespace quorvix::spectra_messages
