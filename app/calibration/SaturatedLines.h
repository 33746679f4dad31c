// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Lines whose peak holds saturated pixels are left out of the wavelength calibration:
// a clipped line's top is flat, so its centre is not where the light falls.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "LineFinding.h"
#include "Session.h"

namespace quorvix {

struct LineSelection {
    std::vector<FoundLine> kept;     // by column
    std::vector<FoundLine> leftOut;  // by column
};

// A line's peak is the columns within half its full width at half maximum of its
// centre (at least the column nearest the centre); it is left out when one of them is
// among saturatedColumns (ascending image columns).
LineSelection leaveOutSaturatedLines(const std::vector<FoundLine>& lines, std::span<const std::int32_t> saturatedColumns);

// The same with the columns of RoI 1 (the lamp spectrum's region) that hold saturated
// pixels at the open image's saturation level; every line is kept without a level.
LineSelection leaveOutSaturatedLines(const OpenImagePart& open, const RoiState& roi,
                                     const std::vector<FoundLine>& lines);

// "2 lines left out (saturated pixels at their peak): columns 412.31, 980.07"; empty
// when none was.
std::string saturatedLinesNote(const std::vector<FoundLine>& leftOut);

}  // namespace quorvix
