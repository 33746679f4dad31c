// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ImageDerived.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "CoreMessages.h"
#include "NumberFormat.h"

namespace quorvix {

// Turns the type code and the extremes of the loaded image into the texts kept in the image store.
// computeDerivedValues drives it: imageMagnitude reduces the two extremes to one number,
// valueFormatFor picks a pattern from that and the type code, and formatPattern writes both
// extremes with it. The two switches accept the same nine codes, so a new type has to be added to
// both or it is refused as unrecognized.
std::optional<std::string_view> dataTypeName(std::int32_t dataType) {
    switch (dataType) {
        case 8: return "Unsigned byte";
        case 10: return "Signed byte";
        case 16: return "Signed integer (16 bit)";
        case 20: return "Unsigned integer (16 bit)";
        case 32: return "Signed integer (32 bit)";
        case 40: return "Unsigned integer (32 bit)";
        case 64: return "Signed integer (64 bit)";
        case -32: return "Single precision floating point";
        case -64: return "Double precision floating point";
        default: return std::nullopt;
    }
}

std::optional<std::string_view> valueFormatFor(std::int32_t dataType, double magnitude) {
    switch (dataType) {
        case 8:
        case 10: return "##0";
        case 16:
        case 20: return "####0";
        case 32:
        case 40:
        // 99999 still prints in full; 100000 moves to the exponent pattern.
        case 64: return magnitude > 99999 ? "#####E+#" : "####0";
        case -32:
        case -64:
            // Tested from the largest limit down, so the first match wins: 250 gets "##0.00".
            // Magnitudes below 1, zero included, fall through to the exponent pattern.
            if (magnitude >= 100000) return "#####E+###";
            if (magnitude >= 10000) return "####0";
            if (magnitude >= 1000) return "###0.0";
            if (magnitude >= 100) return "##0.00";
            if (magnitude >= 10) return "#0.000";
            if (magnitude >= 1) return "0.0000";
            return "#####E+###";
        default: return std::nullopt;
    }
}

double imageMagnitude(const ImageStore& image) {
    if (image.isFloat)
        return std::max(std::fabs(static_cast<double>(image.floatMin)), std::fabs(static_cast<double>(image.floatMax)));
    // In 64 bits, so that the magnitude of the most negative int32 does not overflow.
    return static_cast<double>(std::max(std::llabs(image.intMin), std::llabs(image.intMax)));
}

bool computeDerivedValues(Session& session) {
    ImageStore& image = session.image;
    auto format = valueFormatFor(image.dataType, imageMagnitude(image));
    auto name = dataTypeName(image.dataType);
    // Checked before the first assignment, so a refused type leaves no half-updated store.
    if (!format || !name) {
        session.showError(msg::kUnrecognizedDataType);
        return false;
    }
    image.valueFormat = *format;
    image.dataTypeName = *name;
    if (image.isFloat) {
        // Both texts share the pattern of the larger extreme: 0.5 and 250 both use "##0.00".
        image.minText = formatPattern(image.floatMin, image.valueFormat);
        image.maxText = formatPattern(image.floatMax, image.valueFormat);
    } else {
        image.minText = formatPattern(image.intMin, image.valueFormat);
        image.maxText = formatPattern(image.intMax, image.valueFormat);
    }
    return true;
}

}  // namespace quorvix
