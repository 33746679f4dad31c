// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The object names of the program's secondary windows and the fixed orders in which the
// main window closes them.
#include <array>
#include <string_view>

namespace quorvix::windows {

inline constexpr std::string_view kAbout = "frmAboutfrm";
inline constexpr std::string_view kCalibration = "frmAnalysisWavelengthCalibrationfrm";
inline constexpr std::string_view kCentroid = "frmAnalysisCentroidandAreaMeasurementfrm";
inline constexpr std::string_view kDataThresholds = "frmAnalysisDataThresholdsAsAbsoluteValuesfrm";
inline constexpr std::string_view kHistogram = "frmAnalysisIntensityDistributionfrm";
inline constexpr std::string_view kRoiCoordinates = "frmAnalysisRegionsofInterestValuesfrm";
inline constexpr std::string_view kRoiDisplay = "frmAnalysisRegionofInterestDisplayfrm";
inline constexpr std::string_view kProfile = "frmAnalysisYAxisProjectionfrm";
inline constexpr std::string_view kSpectrum = "frmAnalysisXAxisProjectionfrm";
inline constexpr std::string_view kProfileLimits = "frmAnalysisYAxisProjectionDisplayLimitsValuesfrm";
inline constexpr std::string_view kSpectrumLimits = "frmAnalysisXAxisProjectionDisplayLimitsValuesfrm";
inline constexpr std::string_view kRoiZoomCustom = "frmAnalysisRegionofInterestDisplayImageZoomCustomfrm";
inline constexpr std::string_view kInitialThresholds = "frmFileInitialDisplayThresholdsfrm";
inline constexpr std::string_view kPerCentThresholds = "frmImageDisplayThresholdsAsPerCentValuesfrm";
inline constexpr std::string_view kAbsoluteThresholds = "frmImageDisplayThresholdsAsAbsoluteValuesfrm";
inline constexpr std::string_view kInformation = "frmImageInformationfrm";
inline constexpr std::string_view kZoomCustom = "frmImageZoomCustomfrm";
inline constexpr std::string_view kReduction = "frmImageReductionFramesfrm";
inline constexpr std::string_view kStack = "frmImageStackImagesfrm";
inline constexpr std::string_view kGeometry = "frmAnalysisGeometryCorrectionfrm";

// Closed by Open before its file dialog (so a cancelled Open has closed them too).
// The projection-limits dialogs edit the limits of the image's projections, so they go
// with their plot windows; they close after them, so that putting back the limits of
// their opening does not reopen a plot window that is being closed.
inline constexpr std::array<std::string_view, 16> kOpenUnloadOrder = {
    kGeometry,      kCalibration,   kCentroid,      kDataThresholds,    kHistogram,          kRoiCoordinates,
    kRoiDisplay,    kProfile,           kSpectrum,           kProfileLimits,
    kSpectrumLimits, kRoiZoomCustom,    kPerCentThresholds,  kAbsoluteThresholds,
    kInformation,   kZoomCustom,
};

// Closed by Close.
inline constexpr std::array<std::string_view, 18> kCloseUnloadOrder = {
    kAbout,       kGeometry,          kCalibration,       kCentroid,          kDataThresholds,    kHistogram,
    kRoiCoordinates, kRoiDisplay,     kProfile,           kSpectrum,
    kProfileLimits,  kSpectrumLimits, kRoiZoomCustom,     kInitialThresholds,
    kPerCentThresholds, kAbsoluteThresholds, kInformation, kZoomCustom,
};

// Closed at shutdown, before the main window itself; the reduction windows do not
// depend on the open image and stay open over Open and Close.
inline constexpr std::array<std::string_view, 20> kShutdownUnloadOrder = {
    kAbout,       kGeometry,          kCalibration,       kCentroid,          kDataThresholds,    kHistogram,
    kRoiCoordinates, kRoiDisplay,     kProfile,           kSpectrum,
    kProfileLimits,  kSpectrumLimits, kRoiZoomCustom,     kInitialThresholds,
    kPerCentThresholds, kAbsoluteThresholds, kInformation, kZoomCustom,
    kStack,       kReduction,
};

// Reopened, those that are open, after the regions or the intensity inversion changed
// (the calibration window finds its lines in RoI 1).
inline constexpr std::array<std::string_view, 6> kAnalysisRefreshOrder = {
    kSpectrum, kProfile, kCentroid, kHistogram, kRoiDisplay, kCalibration,
};

// Reopened, those that are open, after the data thresholds changed: every window whose
// values count only the pixels between the thresholds.
inline constexpr std::array<std::string_view, 4> kDataThresholdRefreshOrder = {
    kSpectrum, kProfile, kCentroid, kHistogram,
};

}  // namespace quorvix::windows
