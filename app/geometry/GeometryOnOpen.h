// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The geometry of an instrument applied to every image opened beside its SpecGeom.txt:
// after the open (and any reduction masters), before anything is shown or measured.
// Shared by the program, quorvix-batch and quorvix-reduce.
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "SpecGeomFile.h"
#include "Session.h"

namespace quorvix::geometry {

// "tilt 1.2345° curve 1.20E-05, slant -0.5000° smile 1.20E-04": what a transform does, for the
// Information window and the tools' notes.
std::string transformText(const Transform& transform);

// The SpecGeom.txt beside an image (in its folder): nothing when there is none; the
// message when it cannot be read or is not understood.
SpecGeomRead geometryBeside(const std::string& imageFolder);

// The SpecGeom.txt beside the image at path, as geometryBeside; nothing as well when the
// image is a FITS file whose header says the geometry has been applied to it already.
SpecGeomRead geometryFor(const std::string& imagePath);

// Applies the SpecGeom.txt beside the open image (session.names.folder) to the image
// store: an integer image becomes float32, the extremes are those of the corrected
// pixels, session.geometryApplied says what was applied. With uncorrected, the pixels
// as opened (as floats) are kept there when a correction was applied, emptied when not.
// An unreadable SpecGeom.txt is shown through the session and the image stays as
// opened; an image whose header says it is corrected already is left as it is. The
// transform applied; nothing when none was.
std::optional<Transform> applyGeometryBeside(Session& session, std::vector<float>* uncorrected = nullptr);

// "tilt", "slant" or "tilt+slant": the parts of a transform, for a summary.
std::string transformParts(const Transform& transform);

// The open image's pixels as floats.
std::vector<float> floatPixelsOf(const ImageStore& image);

}  // namespace quorvix::geometry
