/*
 * Supplies, as compile-time string views, the text for each failing step of writing the display
 * bitmap to its temporary file; the bitmap tests compare the messages recorded by their error sink
 * with these constants.
 */
#pragma once
// Error texts of the display subsystem.
#include <string_view>

namespace quorvix::display_messages {

inline constexpr std::string_view kBitmapOpen = "Error - when opening temporary Bmp file";
inline constexpr std::string_view kBitmapFileHeader = "Error - when writing file header to temporary Bmp file";
inline constexpr std::string_view kBitmapInfoHeader = "Error - when writing info header to temporary Bmp file";
inline constexpr std::string_view kBitmapImage = "Error - when writing image to temporary Bmp file";
inline constexpr std::string_view kBitmapClose = "Error - when closing temporary Bmp file";

}  // namespace quorvix::display_messages
