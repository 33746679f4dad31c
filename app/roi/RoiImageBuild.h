// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The ROI image (RoI 1, or RoI 1 plus or minus RoI 2) and its 256-bin histogram.
#include "Session.h"

namespace quorvix {

// Brings results.roiImage up to date: element (y - roi1.minY) * width + (x - roi1.minX)
// holds image(x, y), or image(x, y) +/- image(x, y + roi2.minY - roi1.minY) when both
// regions are on; then the extremes and minMaxDiffer. An integer sum or difference
// outside the 32-bit range is clamped to the nearest int32 (the ROI image stays int32).
// A RoiState that breaks the region rules is corrected first (enforceRoiRules), so
// nothing is ever read outside the image. Without image pixels nothing is built. The
// image's spare pixel arrays may become the ROI image's. With RoiPixels::InStoreWherePlain,
// a RoI 1 of whole image rows without RoI 2 is not copied: the ROI image is read in the
// image store (RoiImage::inImageStore; roiIntPixels and roiFloatPixels give its pixels
// either way), which saves a pass over the pixels and a block as large as the image.
enum class RoiPixels { Copied, InStoreWherePlain };
void buildRoiImage(OpenImagePart& open, AnalysisSettingsPart& settings, AnalysisResultsPart& results,
                   RoiPixels where = RoiPixels::Copied);

// Brings results.roiHistogram up to date from the current ROI image (the caller has
// built it): bin = nearest((v - min) * 255 / range), halves to even, range = max - min
// (255 when they are equal), and logCounts = ln(counts + 1). The binning is the
// display histogram's (fillHistogram) with 256 bins.
void buildRoiHistogram(const OpenImagePart& open, AnalysisResultsPart& results);

// The whole session: its parts.
inline void buildRoiImage(Session& session, RoiPixels where = RoiPixels::Copied) {
    buildRoiImage(session, session, session, where);
}
inline void buildRoiHistogram(Session& session) { buildRoiHistogram(session, session); }

}  // namespace quorvix
