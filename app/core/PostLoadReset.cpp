// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PostLoadReset.h"

#include <algorithm>

#include "ImageDerived.h"
#include "NumberFormat.h"

namespace quorvix {
namespace {

// Texts for an image whose data type has no entry in the tables.
void fallbackDerivedValues(ImageStore& image) {
    // The dereference relies on the tables having an entry for both -32 and 32. The format must be
    // set before the two texts below are made with it.
    image.valueFormat = *valueFormatFor(image.isFloat ? -32 : 32, imageMagnitude(image));
    // Emptied so that the previous image's type name does not stay beside the new image.
    image.dataTypeName.clear();
    const double minimum = image.isFloat ? static_cast<double>(image.floatMin) : image.intMin;
    const double maximum = image.isFloat ? static_cast<double>(image.floatMax) : image.intMax;
    image.minText = formatPattern(minimum, image.valueFormat);
    image.maxText = formatPattern(maximum, image.valueFormat);
}

void resetInversions(Session& session) {
    session.analysis.intensityInverted = false;
    session.display.displayInverted = false;
    session.roiView.invertDisplay = false;
}

// Takes the texts from image.minText and image.maxText, so these must already be those of the new
// image. Only the numeric bounds of the image's own pixel kind are written; the other kind's keep
// their old values.
void resetThresholds(Session& session) {
    const ImageStore& image = session.image;
    DataThresholds& data = session.analysis.dataThresholds;
    DisplayThresholds& display = session.display.thresholds;
    data.lowerOn = data.upperOn = false;
    display.lowerOn = display.upperOn = false;
    data.lowerText = display.lowerText = image.minText;
    data.upperText = display.upperText = image.maxText;
    if (image.isFloat) {
        data.lowerFloat = display.lowerFloat = image.floatMin;
        data.upperFloat = display.upperFloat = image.floatMax;
    } else {
        data.lowerInt = display.lowerInt = image.intMin;
        data.upperInt = display.upperInt = image.intMax;
    }
}

void resetZoom(Session& session) {
    const auto longer = static_cast<float>(std::max(session.image.width, session.image.height));
    // The longer side is scaled to 1024: a 2048 x 1000 image gets 0.5, a 512 x 512 one gets 2.
    session.mainZoom.baseFactor = 1024.0f / longer;
    session.mainZoom.zoomText = "100";
    session.roiView.zoomText = "100";
}

void resetRegions(Session& session) {
    const auto width = static_cast<std::int16_t>(session.image.width);
    const auto height = static_cast<std::int16_t>(session.image.height);
    RoiState& roi = session.roi;
    roi.roi1 = RoiRect{false, 1, 1, width, height};
    // Both regions become the whole image, counted from 1, but the second keeps its on state while
    // the first is switched off.
    roi.roi2 = RoiRect{roi.roi2.on, 1, 1, width, height};
    roi.rectanglesVisible = false;
    roi.subtract = true;
    roi.projectionMean = true;
    roi.dragActive = false;
    roi.roi1Placed = false;
    session.roiImage.width = session.image.width;
    session.roiImage.height = session.image.height;
}

void markCachesOutOfDate(Session& session) { session.regionChanged(); }

}  // namespace

bool postLoadReset(Session& session) {
    const bool recognized = computeDerivedValues(session);
    // An unrecognized type does not end the reset: the fallback fills the texts that
    // resetThresholds copies.
    if (!recognized) fallbackDerivedValues(session.image);
    resetInversions(session);
    resetThresholds(session);
    resetZoom(session);
    resetRegions(session);
    markCachesOutOfDate(session);
    return recognized;
}

}  // namespace quorvix
