// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The display thresholds every newly opened image starts with.
#include <string>

namespace quorvix {

struct InitialValues {
    bool lowerOn = false;
    std::string lowerText = "0.00";
    float lowerPerCent = 0.0f;
    bool upperOn = false;
    std::string upperText = "0.00";
    float upperPerCent = 0.0f;
};

}  // namespace quorvix
