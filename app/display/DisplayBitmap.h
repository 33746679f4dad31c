// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The temporary display bitmap: a 32-bit bottom-up BMP file written from a display
// buffer, which the view loads as its picture.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "Session.h"

namespace quorvix {

// Info header of a width x height picture: positive height (rows bottom-up), 32 bits
// per pixel, no compression, image size width * 4 * height.
BitmapInfoHeader bitmapInfoHeaderFor(std::int32_t width, std::int32_t height);

// TempFolder + "/Pic.Bmp".
std::string displayBitmapPath(const Session& session);

// Creates or replaces the file at path (never following a link planted there) and
// writes the file header, the info header and width * 4 * height bytes of pixels.
// Each failure shows its message; the file is closed on every path, and a failed
// close adds its own message. Returns true when everything was written and closed.
bool writeBitmapFile(Session& session, const std::string& path, const BitmapInfoHeader& header,
                     std::span<const std::uint8_t> pixels);

// The picture that a bottom-up 32-bit bitmap of these pixels shows, as picture loaders
// give it: rows top first, each pixel blue, green, red and 255 (opaque) in place of the
// fourth byte. pixels holds width * 4 * height bytes, bottom row first; out receives
// height rows of width * 4 bytes, outStride bytes apart. Lets a view show the bitmap it
// has just written without reading the file back.
void topDownOpaquePixels(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                         std::uint8_t* out, std::size_t outStride);

// Writes the main view's display buffer with session.displayHeader to the display
// bitmap path.
bool writeDisplayBitmap(Session& session);

}  // namespace quorvix
