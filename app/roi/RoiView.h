// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The engine half of the ROI display window: its display thresholds, the grey picture
// of the ROI image in the temporary bitmap file, the file-name line and the readout.
// Loading the bitmap into the window, zoom and layout are the window's part.
#include <string>

#include "Session.h"

namespace quorvix {

// 512 / the larger of the ROI image's width and height.
float roiBaseFactor(const RoiImage& roiImage);

// The 40-byte info header of the ROI picture: the ROI image's size, 32 bits, bottom-up.
BitmapInfoHeader roiBitmapHeader(const RoiImage& roiImage);

// The ROI view's display thresholds: the main view's per-cent values and on flags
// applied to the ROI histogram (256 bins) and the ROI image's own minimum, maximum and
// pixel count. A threshold that is off takes the ROI image's minimum or maximum.
// The ROI image and its histogram must be up to date.
void computeRoiViewThresholds(Session& session);

// Maps the ROI image to grey levels in roiView.buffer with the ROI view's thresholds
// (the image store's maximum - minimum as the scale when the lower threshold is not
// below the upper), inverts them when roiView.displayInverted, marks RoI 1's saturated
// pixels when "Show Saturated" is on, and writes the
// temporary bitmap file. False (with the file's message) when it could not be written.
bool buildRoiDisplay(Session& session);

// What loading the window computes, in order: zoom "100", the inversion in force,
// the ROI image, the base factor, the ROI histogram, the thresholds and the picture.
// False when there is no ROI image or the bitmap could not be written.
bool loadRoiView(Session& session);

// "In&vert Display" of the ROI window: toggles roiView.invertDisplay and rebuilds the
// picture. Returns buildRoiDisplay's result.
bool toggleRoiInvertDisplay(Session& session);

// "File name: " + base name + extension, followed by "   RoI1" when RoI 1 is on and
// then " - RoI2" or " + RoI2" when RoI 2 takes part.
std::string roiFileNameCaption(const Session& session);

struct RoiReadout {
    std::string x;           // lblvalX, image column, "###0"
    std::string y;           // lblvalY, image row, "###0"
    std::string wavelength;  // lblvalW, "###0.0"; empty without a calibration (the label keeps "No Cal")
    std::string intensity;   // lblvalI, the ROI value in the image's value format
    std::string grey;        // lblvalG, "##0", or "< T' hold" / "> T' hold"
};

// The readout for a mouse position in the ROI picture's coordinates (x 1 ... width from
// the left, y 1 ... height from the top). The grey level is that of the thresholds
// alone, before any inversion.
RoiReadout roiReadout(const Session& session, double mouseX, double mouseY);

}  // namespace quorvix
