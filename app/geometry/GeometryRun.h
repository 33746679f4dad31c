// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// quorvix-geometry's run: open the image as the program does, measure the trace (tilt)
// or the lamp lines (slant and smile) in the region, print the parameters and the
// residuals and write SpecGeom.txt. The part not measured is kept from a SpecGeom.txt
// already in the output folder; the lines are measured with its tilt taken out first,
// as the correction will apply it. Exit codes: 0 written, 1 refused or failed (reason
// on standard error, nothing written).
#include <cstdio>

#include "GeometryOptions.h"

namespace quorvix::geometry {

int runGeometry(const GeometryOptions& options, std::FILE* out);

}  // namespace quorvix::geometry
