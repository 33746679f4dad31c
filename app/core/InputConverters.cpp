// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InputConverters.h"

namespace quorvix {

// The comparison is exact, so an upper-case extension or one without its dot finds no converter.
std::optional<std::string_view> inputConverterFor(std::string_view extension) {
    for (const InputConverter& entry : kInputConverters)
        if (entry.extension == extension) return entry.converter;
    return std::nullopt;
}

}  // namespace quorvix
