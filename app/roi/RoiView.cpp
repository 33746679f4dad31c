// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiView.h"

#include <algorithm>
#include <span>

#include "DisplayBitmap.h"
#include "DisplayThresholds.h"
#include "GreyMapping.h"
#include "IntensityHistogram.h"
#include "NumberFormat.h"
#include "RoiImageBuild.h"
#include "Saturation.h"
#include "Wavelength.h"

namespace quorvix {
namespace {

// Turns the ROI image into the grey picture of the ROI window and tells what lies under the mouse.
// Loading runs in a fixed order, because later steps read what earlier ones stored: the image,
// then its histogram, the thresholds and the picture. The thresholds, inversion flags and pixel
// buffer are kept in the session's roiView. Toggling the inversion only redraws with the stored
// thresholds, so a load must come first. The readout works from pixels and thresholds, not from
// the buffer.
constexpr int kRoiLastBin = 255;

std::size_t roiPixelCount(const RoiImage& r) {
    if (r.width <= 0 || r.height <= 0) return 0;
    return static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
}

}  // namespace

// A 1024 x 256 ROI image gives 0.5 and a 128 x 64 one gives 4; an empty one gives 1, which avoids
// dividing by zero.
float roiBaseFactor(const RoiImage& r) {
    const std::int32_t larger = std::max(r.width, r.height);
    return larger > 0 ? 512.0f / static_cast<float>(larger) : 1.0f;
}

BitmapInfoHeader roiBitmapHeader(const RoiImage& r) { return bitmapInfoHeaderFor(r.width, r.height); }

void computeRoiViewThresholds(Session& s) {
    const RoiImage& r = s.roiImage;
    const DisplayThresholds& main = s.display.thresholds;
    RoiView& v = s.roiView;
    const auto total = static_cast<std::int64_t>(roiPixelCount(r));
    // The per-cents come from the main view but are applied to the ROI histogram, so the same
    // per-cent can stand for another pixel value here.
    const ThresholdBins bins = perCentBins(s.roiHistogram.counts, total, main.lowerPerCent, main.upperPerCent);
    setThresholdsOfBins(v, r, s.image.isFloat, bins, kRoiLastBin, main.lowerOn, main.upperOn);
}

bool buildRoiDisplay(Session& s) {
    const RoiImage& r = s.roiImage;
    RoiView& v = s.roiView;
    const ImageStore& img = s.image;
    const std::size_t bytes = 4 * roiPixelCount(r);
    // The buffer only grows. After a larger region it is longer than this picture, so everything
    // below works on the first 4 x pixel count bytes.
    if (v.buffer.size() < bytes) resizeForOverwrite(v.buffer, bytes);
    const std::span<std::uint8_t> out = std::span<std::uint8_t>(v.buffer).first(bytes);
    // Mapped and inverted in one pass.
    if (img.isFloat)
        mapToGrey(roiFloatPixels(r, img), v.lowerFloat, v.upperFloat, img.floatMax - img.floatMin, out,
                  v.displayInverted);
    else
        mapToGrey(roiIntPixels(r, img), v.lowerInt, v.upperInt, std::int64_t{img.intMax} - img.intMin, out,
                  v.displayInverted);
    // The ROI image is RoI 1's pixels (with RoI 2's added or taken away): the marks are
    // those of RoI 1's own pixels.
    if (s.saturation.showMarks)
        if (const SaturationLevel level = saturationLevel(s); level.value)
            markSaturated(img, *level.value, s.roi.roi1, out);
    return writeBitmapFile(s, displayBitmapPath(s), roiBitmapHeader(r), out);
}

bool loadRoiView(Session& s) {
    RoiView& v = s.roiView;
    v.zoomText = "100";
    v.intensityInvertedAtLoad = s.analysis.intensityInverted;
    // Two inversions cancel out: the picture is inverted when exactly one of the flags is set.
    v.displayInverted = v.intensityInvertedAtLoad != v.invertDisplay;
    buildRoiImage(s);
    if (!s.roiImage.upToDate) return false;
    v.baseFactor = roiBaseFactor(s.roiImage);
    buildRoiHistogram(s);
    computeRoiViewThresholds(s);
    return buildRoiDisplay(s);
}

bool toggleRoiInvertDisplay(Session& s) {
    RoiView& v = s.roiView;
    v.invertDisplay = !v.invertDisplay;
    // Uses the intensity inversion noted at load, not the current one, so that it stays in step
    // with the stored thresholds.
    v.displayInverted = v.intensityInvertedAtLoad != v.invertDisplay;
    return buildRoiDisplay(s);
}

std::string roiFileNameCaption(const Session& s) {
    std::string caption = "File name: " + s.names.baseName + s.names.extension;
    if (s.roi.roi1.on) {
        caption += "   RoI1";
        if (s.roi.roi2.on) caption += s.roi.subtract ? " - RoI2" : " + RoI2";
    }
    return caption;
}

RoiReadout roiReadout(const Session& s, double mouseX, double mouseY) {
    const RoiImage& r = s.roiImage;
    RoiReadout out;
    // Past this point width and height are at least 1, which the clamps below need for their upper
    // bound.
    if (roiPixelCount(r) == 0) return out;
    // Clamped in double first, so that any mouse position converts safely.
    const auto column = static_cast<std::int32_t>(std::clamp(roundHalfEven(mouseX), 1.0, static_cast<double>(r.width)));
    const auto row = static_cast<std::int32_t>(
        std::clamp(static_cast<double>(r.height) - roundHalfEven(mouseY), 1.0, static_cast<double>(r.height)));
    const std::int32_t x = s.roi.roi1.minX + column - 1;
    const std::int32_t y = s.roi.roi1.minY + row - 1;
    out.x = formatPattern(x, "###0");
    out.y = formatPattern(y, "###0");
    if (s.calibration.available) out.wavelength = pixelToWavelengthText(s, x);

    // Row-major and counted from 0: with a width of 100, row 2 and column 3 give element 102.
    const std::size_t element =
        static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(r.width) + static_cast<std::size_t>(column - 1);
    const RoiView& v = s.roiView;
    const ImageStore& img = s.image;
    if (img.isFloat) {
        const std::span<const float> pixels = roiFloatPixels(r, img);
        // The position and wavelength are already filled in; only intensity and grey stay empty.
        if (element >= pixels.size()) return out;
        const float value = pixels[element];
        out.intensity = formatPattern(value, img.valueFormat);
        // A value equal to a threshold still gets a grey level; only values strictly outside get
        // the text.
        if (value < v.lowerFloat)
            out.grey = "< T' hold";
        else if (value > v.upperFloat)
            out.grey = "> T' hold";
        else
            out.grey = formatPattern(greyLevel(value, v.lowerFloat, v.upperFloat, img.floatMax - img.floatMin), "##0");
    } else {
        const std::span<const std::int32_t> pixels = roiIntPixels(r, img);
        if (element >= pixels.size()) return out;
        const std::int32_t value = pixels[element];
        out.intensity = formatPattern(value, img.valueFormat);
        if (value < v.lowerInt)
            out.grey = "< T' hold";
        else if (value > v.upperInt)
            out.grey = "> T' hold";
        else
            out.grey = formatPattern(
                greyLevel(value, v.lowerInt, v.upperInt, std::int64_t{img.intMax} - img.intMin), "##0");
    }
    return out;
}

}  // namespace quorvix
