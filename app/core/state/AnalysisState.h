// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Data thresholds, intensity inversion, projections with their limits, centroid.
// The options live in AnalysisState; the projections and the centroid are results
// (AnalysisResultsPart in SessionParts.h).
#include <array>
#include <cstdint>
#include <string>

#include "ImageStore.h"

namespace quorvix {

struct DataThresholds {
    bool lowerOn = false;
    std::string lowerText;
    std::int32_t lowerInt = 0;
    float lowerFloat = 0.0f;
    bool upperOn = false;
    std::string upperText;
    std::int32_t upperInt = 0;
    float upperFloat = 0.0f;
};

// Index 1 ... N is the column (X) or row (Y); index 0 is unused.
template <std::size_t N>
struct Projection {
    std::array<double, N + 1> sum{};
    std::array<double, N + 1> mean{};
    double sumMin = 0, sumMax = 0;
    double meanMin = 0, meanMax = 0;
    bool upToDate = false;
};
using XProjection = Projection<kMaxImageWidth>;
using YProjection = Projection<kMaxImageHeight>;

struct ProjectionLimits {
    bool scaleIsMean = true;
    std::string meanLowerText;
    double meanLower = 0;
    std::string meanUpperText;
    double meanUpper = 0;
    std::string sumLowerText;
    double sumLower = 0;
    std::string sumUpperText;
    double sumUpper = 0;
    bool lowerManual = false;
    bool upperManual = false;
    double displayLower = 0;
    double displayUpper = 0;
    // The elements of the region the plot shows, exports and reads out, narrowed by a
    // drag on the plot; 0 ... 0 for the whole region. A new projection shows it whole.
    std::int32_t shownFirst = 0;
    std::int32_t shownLast = 0;
};

struct CentroidMeasurement {
    double centroidX = 0;
    double centroidY = 0;
    bool xUpToDate = false;
    bool yUpToDate = false;
};

// The histogram window's display options: program-wide, preset at start-up and kept
// while the program runs, whether the window is open or not.
struct HistogramOptions {
    bool linear = false;       // linear count scale; false: logarithmic
    bool dataMarkers = false;  // mark the data thresholds; false: the display thresholds
};

// The analysis options the user sets.
struct AnalysisState {
    DataThresholds dataThresholds;
    bool intensityInverted = false;  // "&Invert (Maximum - Intensity)"
    ProjectionLimits xLimits;
    ProjectionLimits yLimits;
    HistogramOptions histogram;
};

}  // namespace quorvix
