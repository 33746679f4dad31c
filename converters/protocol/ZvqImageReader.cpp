#include "ZvqImageReader.h"

#include <sys/types.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "AtomicFile.h"
#include "ErrorMessageTable.h"

namespace conv {
namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;

// Sizes the array that matches the data type; false when memory runs out.
bool allocatePixels(ZvqImage& image) {
    try {
        image.ints.clear();
        image.floats.clear();
        if (image.header.isFloat())
            image.floats.resize(image.pixelCount());
        else
            image.ints.resize(image.pixelCount());
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

// Decodes whole little-endian words into the pixel array, starting at element first.
void decodeWords(const unsigned char* bytes, std::size_t count, std::size_t first, ZvqImage& image) {
    if (image.header.isFloat()) {
        for (std::size_t i = 0; i < count; ++i)
            image.floats[first + i] = std::bit_cast<float>(zvq::loadLE32(bytes + 4 * i));
    } else {
        for (std::size_t i = 0; i < count; ++i)
            image.ints[first + i] = static_cast<std::int32_t>(zvq::loadLE32(bytes + 4 * i));
    }
}

// Everything between opening and closing the input.
int readOpenFile(std::FILE* file, int noMemoryRow, ZvqImage& image) {
    zvq::HeaderParse parse = zvq::readHeader(file);
    if (int row = checkZvqHeader(parse)) return row;
    image.header = parse.header;
    const std::uint64_t blockBytes = *zvq::pixelBlockBytes(image.header.width, image.header.height);

    // The file must hold the whole pixel block before a buffer of its size is made.
    if (::fseeko(file, 0, SEEK_END) != 0) return zvq::kZvqPositionInput;
    const off_t fileSize = ::ftello(file);
    if (fileSize < 0) return zvq::kZvqPositionInput;
    if (static_cast<std::uint64_t>(fileSize) < zvq::kHeaderBytes ||
        static_cast<std::uint64_t>(fileSize) - zvq::kHeaderBytes < blockBytes)
        return zvq::kZvqReadImage;
    if (::fseeko(file, static_cast<off_t>(zvq::kHeaderBytes), SEEK_SET) != 0) return zvq::kZvqPositionInput;

    if (!allocatePixels(image)) return noMemoryRow;
    std::vector<unsigned char> chunk;
    try {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes, kReadChunkBytes)));
    } catch (const std::bad_alloc&) {
        return noMemoryRow;
    }
    std::size_t done = 0;  // pixels read so far
    const std::size_t total = image.pixelCount();
    while (done < total) {
        const std::size_t words = std::min(total - done, chunk.size() / 4);
        if (std::fread(chunk.data(), 4, words, file) != words) return zvq::kZvqReadImage;
        decodeWords(chunk.data(), words, done, image);
        done += words;
    }
    return 0;
}

}  // namespace

int checkZvqHeader(const zvq::HeaderParse& parse) {
    if (!parse.ok() || !zvq::hasZvqMagic(parse.header)) return zvq::kZvqReadParameters;
    return 0;
}

ConversionResult readZvqFile(const std::string& path, int noMemoryRow, ZvqImage& image) {
    ConversionResult result;
    // Only a regular file: a FIFO or device would block the run or never end.
    std::FILE* file = path.empty() ? nullptr : quorvix::openRegularFileForReading(path);
    if (!file) {
        result.fail(zvq::kZvqOpenInput);
        return result;
    }
    const int row = readOpenFile(file, noMemoryRow, image);
    const bool closed = std::fclose(file) == 0;
    if (row != 0) {
        if (!closed) result.closeFailures.push_back(zvq::kZvqCloseInput);
        result.fail(row);
    } else if (!closed) {
        result.fail(zvq::kZvqCloseInput);
    }
    return result;
}

int decodeZvq(std::string_view bytes, int noMemoryRow, ZvqImage& image) {
    zvq::HeaderParse parse = zvq::parseHeader(bytes);
    if (int row = checkZvqHeader(parse)) return row;
    image.header = parse.header;
    const std::uint64_t blockBytes = *zvq::pixelBlockBytes(image.header.width, image.header.height);
    if (bytes.size() < zvq::kHeaderBytes || bytes.size() - zvq::kHeaderBytes < blockBytes)
        return zvq::kZvqReadImage;
    if (!allocatePixels(image)) return noMemoryRow;
    decodeWords(reinterpret_cast<const unsigned char*>(bytes.data()) + zvq::kHeaderBytes, image.pixelCount(), 0,
                image);
    return 0;
}

}  // namespace conv
