// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GeometryOnOpen.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "ImagePath.h"
#include "OpenFrame.h"
#include "SpecCalFile.h"

namespace quorvix::geometry {
namespace {

// Finds the SpecGeom.txt in an image's folder, applies its transform to the open image and puts
// into words what was applied. In applyGeometryBeside the image's header is checked before the
// file is read, so an image corrected earlier is not shifted twice. The pixels are then copied as
// floats, transformed into the spare buffer and swapped in, and the extremes and the text in the
// session are renewed from the result. The session must already hold the loaded image with its
// folder, name and size.
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

std::string fixed(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.4f", value);
    return buf;
}

std::string exponent(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2E", value);
    return buf;
}

}  // namespace

std::string transformText(const Transform& t) {
    std::string text;
    if (t.tilt) {
        // The slope is a ratio of rows to columns, so its arctangent is the angle: 0.01 gives
        // 0.5729 degrees.
        text = "tilt " + fixed(std::atan(t.tilt->slope) * kDegreesPerRadian) + "\u00b0";
        if (t.tilt->curve != 0) text += " curve " + exponent(t.tilt->curve);
    }
    if (t.slant) {
        if (!text.empty()) text += ", ";
        text += "slant " + fixed(std::atan(t.slant->slant) * kDegreesPerRadian) + "\u00b0";
        if (t.slant->smile != 0) text += " smile " + exponent(t.slant->smile);
    }
    return text;
}

SpecGeomRead geometryBeside(const std::string& imageFolder) {
    return readSpecGeom(pathInFolder(imageFolder, kSpecGeomName));
}

// The empty result for a corrected image has neither transform nor error, the same as for a
// missing file.
SpecGeomRead geometryFor(const std::string& imagePath) {
    if (reduction::inputGeometryCorrected(imagePath)) return {};
    return geometryBeside(splitImagePath(imagePath).folder);
}

std::vector<float> floatPixelsOf(const ImageStore& image) {
    const std::size_t count = image.pixelCount();
    if (image.isFloat) return std::vector<float>(image.floatPixels.begin(), image.floatPixels.begin() + static_cast<std::ptrdiff_t>(count));
    std::vector<float> pixels(count);
    // A float holds whole numbers exactly up to 16777216; larger ones may be rounded, 16777217 to
    // 16777216.
    for (std::size_t i = 0; i < count; ++i) pixels[i] = static_cast<float>(image.intPixels[i]);
    return pixels;
}

std::optional<Transform> applyGeometryBeside(Session& session, std::vector<float>* uncorrected) {
    // Swapping with an empty vector gives its memory back, which clear() need not do. Both resets
    // come before the early returns, so nothing of an earlier image remains when no correction is
    // applied.
    if (uncorrected) std::vector<float>().swap(*uncorrected);
    session.geometryApplied.clear();
    const SpecGeomRead read = reduction::inputGeometryCorrected(pathInFolder(session.names.folder, session.names.fileName))
                                  ? SpecGeomRead{}
                                  : geometryBeside(session.names.folder);
    if (read.error) {
        session.showError(*read.error);
        return std::nullopt;
    }
    if (!read.transform || read.transform->empty()) return std::nullopt;
    ImageStore& image = session.image;
    const std::size_t count = image.pixelCount();
    // The transform needs input and output apart, hence a copy; the same copy is handed out as
    // uncorrected at the end.
    std::vector<float> in = floatPixelsOf(image), scratch;
    resizeForOverwrite(image.spareFloatPixels, count);
    applyTransform(*read.transform, in, std::span<float>(image.spareFloatPixels.data(), count), scratch, image.width,
                   image.height);
    image.floatPixels.swap(image.spareFloatPixels);
    if (!image.isFloat) {
        // Shifted by fractions of a pixel, integer values become float32.
        image.isFloat = true;
        image.dataType = -32;
        PixelVector<std::int32_t>().swap(image.intPixels);
        PixelVector<std::int32_t>().swap(image.spareIntPixels);
    }
    // A NaN fails both comparisons and is passed over. If no pixel counts, low stays above high
    // and both are set to 0 below.
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (std::size_t i = 0; i < count; ++i) {
        const float v = image.floatPixels[i];
        if (v < low) low = v;
        if (v > high) high = v;
    }
    if (count == 0 || low > high) low = high = 0;
    image.floatMin = low;
    image.floatMax = high;
    image.minMaxDiffer = low != high;
    session.roiImage.minMaxDiffer = image.minMaxDiffer;
    session.geometryApplied = transformText(*read.transform) + " (" + kSpecGeomName + ")";
    if (uncorrected) uncorrected->swap(in);
    return read.transform;
}

std::string transformParts(const Transform& t) {
    if (t.tilt && t.slant) return "tilt+slant";
    return t.tilt ? "tilt" : t.slant ? "slant" : "";
}

}  // namespace quorvix::geometry
