// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Handing an image to a converter: write it to the temporary ZVQ file (header text,
// then the pixel block in one write), run the converter with the three file-name
// variables, delete the temporary file. Shared by the image save of the main window
// and the ROI window's save.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Session.h"

namespace quorvix {

// What goes into the temporary ZVQ file. Only the pixel span of the image's kind is read;
// it must hold at least width x height values.
struct ZvqImageData {
    std::int32_t dataType = 8;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool isFloat = false;
    std::int32_t intMin = 0, intMax = 0;
    float floatMin = 0.0f, floatMax = 0.0f;
    std::span<const std::int32_t> intPixels;
    std::span<const float> floatPixels;
};

// The image store as ZVQ data.
ZvqImageData storeImageData(const ImageStore& image);

// Writes the temporary ZVQ file, runs converter (for example zvq2bmp) to produce
// outputPath with the error file named after the current per-image names, and deletes
// the temporary file. Every failure shows its message (anything unforeseen
// "Error - when writing image to output file") and returns false; the temporary file
// does not outlive the call.
bool writeZvqAndConvert(Session& session, const ZvqImageData& data, const std::string& outputPath,
                        std::string_view converter);

}  // namespace quorvix
