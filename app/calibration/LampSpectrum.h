#pragma once
// The spectrum that lines are found in: the X projection of RoI 1 (the mean of its
// rows at each column), as the spectrum window computes it.
#include <cstdint>
#include <optional>
#include <vector>

#include "Session.h"

namespace quorvix {

struct LampSpectrum {
    std::int32_t firstColumn = 1;  // image column of values[0]
    std::vector<double> values;
    std::int32_t lastColumn() const { return firstColumn + static_cast<std::int32_t>(values.size()) - 1; }
};

// Builds the ROI image and the projection. Nothing when the region's pixels are all
// the same (no line can stand out).
std::optional<LampSpectrum> lampSpectrum(Session& session);

}  // namespace quorvix
