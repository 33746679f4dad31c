// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What every input converter's output must be, checked by its fuzz target: a complete
// ZVQ file whose header parses, whose size matches it, whose values are finite and
// whose minimum and maximum are the values' true extremes.
#include <cstdint>
#include <vector>

#include "ZvqHeader.h"

namespace fuzzing {

// Aborts (FUZZ_CHECK) when the file breaks a rule; returns the header.
zvq::ZvqHeader checkConvertedZvq(const std::vector<std::uint8_t>& zvq);

}  // namespace fuzzing
