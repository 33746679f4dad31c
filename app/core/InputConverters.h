// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Which converter turns an image file into the temporary ZVQ file, by its extension.
#include <array>
#include <optional>
#include <string_view>

namespace quorvix {

struct InputConverter {
    std::string_view extension;  // lower case, with the dot
    std::string_view converter;
};

// Every extension the program opens, in the order the open dialog and the messages
// name them.
inline constexpr std::array<InputConverter, 7> kInputConverters{{
    {".bmp", "bmp2zvq"},
    {".fit", "fit2zvq"},
    {".fits", "fit2zvq"},
    {".fts", "fit2zvq"},
    {".tif", "tif2zvq"},
    {".tiff", "tif2zvq"},
    {".pgm", "pgm2zvq"},
}};

// The converter for an extension as splitImagePath gives it (lower case, with the dot);
// nothing for an extension the program does not open.
std::optional<std::string_view> inputConverterFor(std::string_view extension);

}  // namespace quorvix
