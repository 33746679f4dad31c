// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "AxisSteps.h"

namespace quorvix {

std::int32_t niceStep(std::int64_t target) {
    // Walk down from the largest entry while the target is below it.
    std::size_t position = kAxisStepTable.size() - 1;
    while (target < kAxisStepTable[position] && position > 0) --position;
    return kAxisStepTable[position];
}

}  // namespace quorvix
