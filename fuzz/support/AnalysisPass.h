// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What the windows compute from the session once an image or a settings file has been
// read: the ROI image and its histogram, both projections, the centroid, the three
// plot plans and drawings with their mouse readouts, on a fixed-size surface. The fuzz
// targets run it after a successful read, so that whatever a file lets into the
// session is also carried through every analysis.
#include "Session.h"

namespace fuzzing {

void runAnalyses(quorvix::Session& session);

}  // namespace fuzzing
