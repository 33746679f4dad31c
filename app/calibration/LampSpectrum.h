// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The spectrum that lines are found in, the same for the window and quorvix-calibrate:
// the mean of RoI 1's rows at each column, from the image's own values. RoI 2, the
// intensity inversion and the data thresholds of the analyses play no part, so a lamp
// fits the same wherever it is calibrated.
#include <cstdint>
#include <optional>
#include <vector>

#include "Outcome.h"
#include "Session.h"

namespace quorvix {

struct LampSpectrum {
    std::int32_t firstColumn = 1;  // image column of values[0]
    std::vector<double> values;
    std::int32_t lastColumn() const { return firstColumn + static_cast<std::int32_t>(values.size()) - 1; }
};

// Refused when RoI 1 is not inside the image or its pixels are all the same (no line
// can stand out).
Outcome<LampSpectrum> lampSpectrum(const OpenImagePart& open, const RoiState& roi);

}  // namespace quorvix
