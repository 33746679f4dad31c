// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Every message the spectrum products engine shows, in one place.
#include <string_view>

namespace quorvix::spectra_messages {

// Holds fixed message texts as compile-time string views, some complete sentences and some endings
// that callers append to a name.
inline constexpr std::string_view kUncalibratedNativeOnly =
    "The spectrum is not wavelength calibrated: saved as a pixel table (native form) only";
// Starts with a space because it follows a keyword. The 40 is plain text, while the cut itself
// uses kMetadataMaxLength, so the two must be changed together.
inline constexpr std::string_view kFieldCut = " was longer than 40 characters and was cut";
inline constexpr std::string_view kFieldNotAscii = " holds characters other than printable ASCII and was left out";
inline constexpr std::string_view kNoSpectrum = "The spectrum is empty";
inline constexpr std::string_view kNotASpectrum = "The file holds no 1-D spectrum";

inline constexpr std::string_view kExposureNotSeconds = "EXPTIME is not a time in seconds and was left out";
// The 13 is 2 * edge + 3 for measureLine's default edge of 5; another default needs another number
// here.
inline constexpr std::string_view kIntervalTooShort =
    "The interval is too short to measure a line: it needs 13 points or more";
inline constexpr std::string_view kOverlayNotComparable =
    "The overlay and this spectrum are not on the same kind of axis (wavelength or pixel): no comparison";
inline constexpr std::string_view kOverlayNotPlaced =
    " has a wavelength axis, and this image has no calibration to place it on";

}  // namespace quorvix::spectra_messages
