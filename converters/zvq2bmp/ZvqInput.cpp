// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZvqInput.h"

#include <sys/types.h>

#include <limits>

#include "BmpHeaders.h"
#include "ErrorMessageTable.h"

namespace conv {

// Checks the ZVQ header first, then measures the input's length against the pixel block that the
// header promises. The size limit leaves room for the BMP's headers in a 32-bit file size. Layout
// may already be filled in when a later check fails, so callers use it only after a return of
// kNoError.
int readZvqLayout(std::FILE* in, ZvqLayout& layout) {
    const zvq::HeaderParse parse = zvq::readHeader(in);
    if (!zvq::hasZvqMagic(parse.header) || !parse.ok()) return zvq::kZvqReadParameters;
    layout.header = parse.header;

    // The pixel block is at most 4 x (2^31 - 1)^2 bytes, which still fits 64 bits.
    const std::uint64_t blockBytes = *zvq::pixelBlockBytes(parse.header.width, parse.header.height);
    if (blockBytes > std::numeric_limits<std::uint32_t>::max() - bmp::kPixelOffset) return zvq::kZvqReadParameters;
    layout.bmpImageBytes = static_cast<std::uint32_t>(blockBytes);

    if (::fseeko(in, 0, SEEK_END) != 0) return zvq::kZvqPositionInput;
    const off_t size = ::ftello(in);
    if (size < 0) return zvq::kZvqPositionInput;
    // A longer file is accepted; bytes after the pixel block are ignored.
    if (static_cast<std::uint64_t>(size) < zvq::kHeaderBytes + blockBytes) return zvq::kZvqReadImage;
    return zvq::kNoError;
}

}  // namespace conv
