// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Straightening a spectrum on the pixel grid.
//
// Tilt: the band of a star or continuum runs along y(x) = y0 + t (x - xc) [+ c (x - xc)^2],
// measured from the row centroid of each column of a region. The correction shifts each
// column along Y by -(y(x) - y(xc)), so the trace lies on row y(xc) everywhere.
//
// Slant and smile: a lamp's lines run along the slit as x - x_line = a (y - yc) + b (y - yc)^2,
// one model for every line, measured from the lines' columns in bands of rows. The
// correction shifts each row along X by -(a (y - yc) + b (y - yc)^2).
//
// Shifts are sub-pixel by linear interpolation between the two nearest source pixels;
// the weights of every source pixel add up to one and what would leave the image at an
// end stays in the end pixel, so each column (tilt) and each row (slant) keeps its sum.
// The tilt is applied first, then the slant. Coordinates are the image's: columns and
// rows 1, 2, ...; pixels[(y - 1) * width + (x - 1)].
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "Outcome.h"

namespace quorvix::geometry {

struct Region {
    std::int32_t minX = 1, minY = 1, maxX = 1, maxY = 1;  // inclusive
};

struct TiltModel {
    double xc = 0;     // reference column
    double y0 = 0;     // row of the trace at xc
    double slope = 0;  // t: rows per column
    double curve = 0;  // c: rows per column squared (0 for a straight trace)
    double offsetAt(double x) const { return slope * (x - xc) + curve * (x - xc) * (x - xc); }
};

struct SlantModel {
    double yc = 0;     // reference row
    double slant = 0;  // a: columns per row
    double smile = 0;  // b: columns per row squared
    double offsetAt(double y) const { return slant * (y - yc) + smile * (y - yc) * (y - yc); }
};

// The transform of an instrument: either part may be absent.
struct Transform {
    std::optional<TiltModel> tilt;
    std::optional<SlantModel> slant;
    bool empty() const { return !tilt && !slant; }
};

struct FitPoint {
    double at = 0;        // column (trace) or row (lines)
    double value = 0;     // measured row (trace) or column (lines)
    double residual = 0;  // measured minus fitted
    bool used = true;     // false when rejected as an outlier
    int line = -1;        // for lines: which line (0, 1, ...)
};

struct TiltMeasurement {
    TiltModel model;
    std::vector<FitPoint> points;
    double rms = 0;  // of the used points, rows
    double degrees() const;
};

struct SlantMeasurement {
    SlantModel model;
    std::vector<FitPoint> points;
    std::vector<double> lineColumns;  // each line's column at yc
    double rms = 0;                   // of the used points, columns
    int bands = 0;
};

// A measurement refused: the text says why.
using quorvix::Refusal;

struct ImageView {
    std::span<const float> pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The trace in region: each column's row centre (Gaussian fit over the band, the
// centroid of its core when the fit does not settle), columns where the band does not
// stand out skipped; fitted with a straight or (curved) parabolic model, outliers
// rejected. Refused when fewer than a handful of columns hold a trace.
std::variant<TiltMeasurement, Refusal> measureTilt(const ImageView& image, const Region& region, bool curved);

// The lamp lines in region: found in kLineBands bands of rows (more for a tall region),
// followed from band to band, fitted with one slant-and-smile model for all lines.
// Refused with fewer than two lines.
inline constexpr int kLineBands = 10;
std::variant<SlantMeasurement, Refusal> measureSlant(const ImageView& image, const Region& region);

// One part measured on an image as opened, the other kept from existing: the trace
// (tilt) on the image as it is, the lines (slant and smile) with existing's tilt taken
// out first, as the correction will apply it.
struct PartMeasurement {
    Transform transform;  // existing with the measured part replaced
    std::variant<TiltMeasurement, SlantMeasurement, Refusal> result;
    bool refused() const { return std::holds_alternative<Refusal>(result); }
};
PartMeasurement measurePart(const Transform& existing, const ImageView& image, const Region& region, bool lines,
                            bool curved);

// in (width x height) corrected into out (the same size, not overlapping in); with both
// parts, scratch holds a band of rows between them (resized when smaller).
void applyTransform(const Transform& transform, std::span<const float> in, std::span<float> out,
                    std::vector<float>& scratch, std::int32_t width, std::int32_t height);

// pixels (width x height) corrected in place.
void applyTransform(const Transform& transform, std::vector<float>& pixels, std::int32_t width, std::int32_t height);

// The region inside the image, or nothing when it is not.
std::optional<Region> regionInside(const Region& region, std::int32_t width, std::int32_t height);

}  // namespace quorvix::geometry
