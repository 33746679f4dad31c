// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Numbers taken from the texts of a settings file. A text that must be applied as a
// number but is not one (or would not fit) makes the read fail instead of putting a
// value into the state that no dialog would have let through.
#include <cstdint>
#include <optional>
#include <string_view>

#include "state/ImageStore.h"

namespace quorvix {

// A per-cent value: a finite number from 0 to 100, as single precision.
std::optional<float> perCentFromText(std::string_view text);

// A data value of the open image: single precision for a float image; for an integer
// image the number rounded to the nearest 32-bit integer, halves to the even
// neighbour (as the threshold dialogs do).
struct ThresholdValue {
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
};
std::optional<ThresholdValue> thresholdFromText(std::string_view text, const ImageStore& image);

}  // namespace quorvix
