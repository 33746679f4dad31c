// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Reading back a display bitmap this program wrote: the exact layout writeBitmapFile
// gives (54 bytes of headers, 32 bits per pixel, no compression, rows bottom-up), read
// straight into a caller's picture without a general-purpose image decoder.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Session.h"

namespace quorvix {

// Where the rows of a width x height picture go: the first (top) row's bytes and the
// distance between rows, or nullptr when no such picture can be made.
using BitmapDestination = std::function<std::uint8_t*(std::int32_t width, std::int32_t height, std::size_t& stride)>;

// Reads the file at path when it holds a bitmap in the layout above whose headers
// agree with its size; the rows arrive top first, each pixel blue, green, red and 255
// (opaque) in place of the fourth byte, as picture loaders give them. Only a regular
// file of this user with no other name is read: the path is opened without following a
// link and without waiting (a FIFO planted there never blocks), and the open file is
// checked before anything is decoded. Returns false, having asked for no destination,
// for any other file (missing, someone else's, another layout, a size the headers do
// not account for); false after asking when the destination was refused or the file
// could not be read to its end. The file is closed on every path.
bool readOwnBitmap(const std::string& path, const BitmapDestination& destination);

// The main view's picture after a rebuild: the display bitmap read back by readOwnBitmap
// when it was written, else (its write failed, and the file at its path may be anything)
// the display buffer itself, which holds the same picture. Returns false when no
// picture could be made.
bool readDisplayPicture(const Session& session, bool bitmapWritten, const BitmapDestination& destination);

}  // namespace quorvix
