// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The descriptive values derived from a loaded image: type name, value pattern,
// and the texts of the data minimum and maximum.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Session.h"

namespace quorvix {

// The name shown for a data-type code; nothing for an unknown code.
std::optional<std::string_view> dataTypeName(std::int32_t dataType);

// The pattern for one pixel value of the given type whose largest absolute extreme
// is magnitude; nothing for an unknown code.
std::optional<std::string_view> valueFormatFor(std::int32_t dataType, double magnitude);

// The larger absolute value of the image's applicable minimum and maximum.
double imageMagnitude(const ImageStore& image);

// Sets valueFormat, dataTypeName, minText and maxText of the image store. An unknown
// data type shows "Error - unrecognized datatype", leaves the four texts as they were
// and returns false.
bool computeDerivedValues(Session& session);

}  // namespace quorvix
