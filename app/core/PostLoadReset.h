// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The reset of every per-image state after a successful open, in a fixed order:
// derived texts, inversions, thresholds, zoom, regions of interest, cached results.
#include "Session.h"

namespace quorvix {

// Returns false when the data type was not recognized (its message has been shown).
// The remaining steps run in that case too, with the pattern of a 32-bit integer or
// single-precision image, so that no record keeps bounds of the previous image.
bool postLoadReset(Session& session);

}  // namespace quorvix
