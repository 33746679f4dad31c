// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The program's title and version text.
#include <string>
#include <string_view>

namespace quorvix {

inline constexpr std::string_view kProgramTitle = "QuorvixLite";

// major.minor.revision, each number in plain decimal; the numbers come from the
// project's version in the build.
inline constexpr int kVersionMajor = QUORVIX_VERSION_MAJOR;
inline constexpr int kVersionMinor = QUORVIX_VERSION_MINOR;
inline constexpr int kVersionRevision = QUORVIX_VERSION_PATCH;

inline std::string versionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

// The main window's caption and the About box's first line: "QuorvixLite 2.0.25".
inline std::string programCaption() { return std::string(kProgramTitle) + " " + versionText(); }

// The logo picture, looked up in the current folder.
inline constexpr std::string_view kLogoFileName = "QuorvixLiteLogo.bmp";

// Aspect ratio the view gives the logo.
inline constexpr int kLogoWidth = 986;
inline constexpr int kLogoHeight = 794;

// Filter of the image and display Save As dialogs ("|"-separated pairs of description
// and pattern).
inline constexpr std::string_view kImageFileFilter = "Bitmap Files (*.bmp)|*.bmp|All files (*.*)|*.*";
// Filter of the image Open dialog: every kind the input converters read, then each kind.
inline constexpr std::string_view kOpenImageFilter =
    "Images (*.bmp *.fit *.fits *.fts *.tif *.tiff *.pgm)|*.bmp;*.fit;*.fits;*.fts;*.tif;*.tiff;*.pgm"
    "|Bitmap Files (*.bmp)|*.bmp"
    "|FITS Files (*.fit *.fits *.fts)|*.fit;*.fits;*.fts"
    "|TIFF Files (*.tif *.tiff)|*.tif;*.tiff"
    "|PGM Files (*.pgm)|*.pgm"
    "|All files (*.*)|*.*";
inline constexpr std::string_view kDisplaySettingsOpenFilter =
    "Display Settings Files (*.txt)|*.txt|All files (*.*)|*.*";
inline constexpr std::string_view kDisplaySettingsSaveFilter = "Display Settings Files (*.txt)|*.txt";
inline constexpr std::string_view kAnalysisSettingsOpenFilter =
    "Analysis Settings Files (*.txt)|*.txt|All files (*.*)|*.*";
inline constexpr std::string_view kAnalysisSettingsSaveFilter = "Analysis Settings Files (*.txt)|*.txt";

}  // namespace quorvix
