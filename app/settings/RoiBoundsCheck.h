// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Whether a RoiState keeps the rules every analysis relies on, for an image of the
// given size. Used to refuse settings files whose regions would make an analysis read
// outside the image.
#include <cstdint>

#include "state/RoiState.h"

namespace quorvix {

// True when
// - RoI 1 lies inside the image with minX <= maxX and minY <= maxY (it is the
//   analysis region whether it is on or off);
// - every bound of RoI 2 lies inside the image (it may be switched on later);
// - when RoI 2 takes part (RoI 1 and RoI 2 both on): RoI 2 has RoI 1's columns and
//   height, and neither its bottom nor its top row lies strictly between RoI 1's
//   bottom and top rows (touching or coinciding is allowed).
bool roiStateIsValid(const RoiState& roi, std::int32_t width, std::int32_t height);

}  // namespace quorvix
