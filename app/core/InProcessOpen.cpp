// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InProcessOpen.h"

#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "BmpToZvq.h"
#include "ConverterProtocol.h"
#include "CoreMessages.h"
#include "ErrorMessageTable.h"
#include "FileKinds.h"
#include "FitsToZvq.h"
#include "ImagePath.h"
#include "InputConverters.h"
#include "OpenImage.h"
#include "PgmToZvq.h"
#include "TiffToZvq.h"

namespace quorvix {
namespace {

using StreamConversion = conv::ConversionResult (*)(const std::string& input, std::FILE* out);

// The library conversion of each input converter of the extension table.
StreamConversion streamConversionFor(std::string_view converter) {
    if (converter == "bmp2zvq") return &conv::convertBmpFileToZvqStream;
    if (converter == "fit2zvq") return &conv::convertFitsFileToZvqStream;
    if (converter == "tif2zvq") return &conv::convertTiffFileToZvqStream;
    if (converter == "pgm2zvq") return &conv::convertPgmFileToZvqStream;
    return nullptr;
}

// A ZVQ file in memory for a converter's writer: the 256 header bytes apart, the pixel
// block in an int32 array of the image store, which keeps its capacity from image to
// image and is never zero-filled. Supports the writers' sequential and positioned
// writes and their read-back.
class ZvqMemoryFile {
public:
    explicit ZvqMemoryFile(PixelVector<std::int32_t>& pixels) : pixels_(pixels) { pixels_.clear(); }

    std::FILE* open() {
        const cookie_io_functions_t functions{&readFn, &writeFn, &seekFn, &closeFn};
        return ::fopencookie(this, "w+", functions);
    }
    std::string_view header() const { return {header_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(size_, kHeader))}; }
    std::uint64_t pixelBytes() const { return size_ > kHeader ? size_ - kHeader : 0; }

private:
    static constexpr std::uint64_t kHeader = zvq::kHeaderBytes;

    char* pixelData() { return reinterpret_cast<char*>(pixels_.data()); }

    // Room for the pixel bytes [0, end); what was written before stays.
    bool reach(std::uint64_t end) {
        const std::size_t words = static_cast<std::size_t>((end + 3) / 4);
        if (words <= pixels_.size()) return true;
        if (words > pixels_.capacity()) {
            PixelVector<std::int32_t> larger;
            larger.reserve(std::max(words, 2 * pixels_.capacity()));
            larger.resize(words);
            std::memcpy(larger.data(), pixels_.data(), pixels_.size() * sizeof(std::int32_t));
            pixels_.swap(larger);
        } else {
            pixels_.resize(words);
        }
        return true;
    }

    ssize_t write(const char* data, std::size_t n) {
        std::uint64_t at = position_;
        std::size_t done = 0;
        if (at < kHeader) {
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(n, kHeader - at));
            std::memcpy(header_.data() + at, data, part);
            done = part;
            at += part;
        }
        if (done < n) {
            const std::uint64_t offset = at - kHeader;
            try {
                reach(offset + (n - done));
            } catch (...) {
                return -1;  // no memory: the writer reports its write failure
            }
            std::memcpy(pixelData() + offset, data + done, n - done);
        }
        position_ += n;
        size_ = std::max(size_, position_);
        return static_cast<ssize_t>(n);
    }

    ssize_t read(char* data, std::size_t n) {
        if (position_ >= size_) return 0;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - position_));
        std::size_t done = 0;
        if (position_ < kHeader) {
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(n, kHeader - position_));
            std::memcpy(data, header_.data() + position_, part);
            done = part;
        }
        if (done < n) std::memcpy(data + done, pixelData() + (position_ + done - kHeader), n - done);
        position_ += n;
        return static_cast<ssize_t>(n);
    }

    int seek(off64_t* offset, int whence) {
        const std::int64_t base = whence == SEEK_SET   ? 0
                                  : whence == SEEK_CUR ? static_cast<std::int64_t>(position_)
                                                       : static_cast<std::int64_t>(size_);
        const std::int64_t target = base + *offset;
        if (target < 0) return -1;
        position_ = static_cast<std::uint64_t>(target);
        *offset = target;
        return 0;
    }

    static ssize_t readFn(void* self, char* data, std::size_t n) { return static_cast<ZvqMemoryFile*>(self)->read(data, n); }
    static ssize_t writeFn(void* self, const char* data, std::size_t n) {
        return static_cast<ZvqMemoryFile*>(self)->write(data, n);
    }
    static int seekFn(void* self, off64_t* offset, int whence) {
        return static_cast<ZvqMemoryFile*>(self)->seek(offset, whence);
    }
    static int closeFn(void*) { return 0; }

    PixelVector<std::int32_t>& pixels_;
    std::array<char, kHeader> header_{};
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

// The converter's side: its checks of the input, its conversion into the memory file,
// its error file beside the image; then the caller's side of a nonzero code, as
// runConverterReporting shows it.
bool convertInProcess(Session& session, const std::string& path, ZvqMemoryFile& memory) {
    // The checks of convertImageToZvq before its converter starts.
    const ImageNames names = splitImagePath(path);
    const auto converter = inputConverterFor(names.extension);
    if (!converter) {
        session.showError(msg::kInputBadExtension);
        return false;
    }
    // A FIFO, device or folder would block the converter or mislead it; a missing file
    // is left to the converter, which reports it.
    if (existsButIsNotRegularFile(path)) {
        session.showError(msg::kInputNotRegularFile);
        return false;
    }
    const StreamConversion conversion = streamConversionFor(*converter);
    if (session.stopping()) return false;
    std::FILE* out = memory.open();
    if (out == nullptr) {
        session.showError(zvq::errorMessage(zvq::kZvqOpenOutput));
        return false;
    }
    const int code = conv::convertReportingToErrorFile(path, errorFilePath(names), [&] {
        conv::ConversionResult result = conversion(path, out);
        if (std::fflush(out) != 0) result.fail(zvq::kZvqCloseOutput);
        return result;
    });
    std::fclose(out);
    if (code == zvq::kImageTooLarge)
        session.showError(msg::kImageTooLarge);
    else if (code > 0)
        session.showError(zvq::errorMessage(code));
    return code == 0;
}

// Every input format stores at least one byte a pixel (compressed TIFF and FITS aside),
// and the pixel block takes four: an array of four bytes for every byte of the input,
// up to the largest image's block, holds the block without growing, copying and
// faulting it chunk by chunk (a chunk below the own-mapping size would be faulted a
// small page at a time). Only the pixels written are touched; the rest stays unmapped
// address space. An array that holds a word for every four bytes of the input (a block
// of a frame as large as this one, at up to 4 bytes a pixel) is kept: its pages are
// already in use, and a fresh block would have to be faulted in again.
void reserveForInput(PixelVector<std::int32_t>& pixels, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
    const auto bytes = static_cast<std::uint64_t>(st.st_size);
    if (bytes / 4 <= pixels.capacity()) return;
    const std::uint64_t words = std::min<std::uint64_t>(bytes, std::uint64_t{kMaxImageWidth} * kMaxImageHeight);
    PixelVector<std::int32_t>().swap(pixels);  // let go of the old block first
    try {
        pixels.reserve(static_cast<std::size_t>(words));
    } catch (const std::bad_alloc&) {
        // Only a hint: the writes grow the array as they need.
    }
}

}  // namespace

bool convertImageToZvqInMemory(Session& session, const std::string& path, PixelVector<std::int32_t>& words,
                               zvq::HeaderParse& parse) {
    reserveForInput(words, path);
    ZvqMemoryFile memory(words);
    if (!convertInProcess(session, path, memory)) return false;
    parse = zvq::parseHeader(memory.header());
    // Only whole words of the pixel block count.
    words.resize(static_cast<std::size_t>(memory.pixelBytes() / 4));
    return true;
}

namespace {

bool openInProcessSteps(Session& session, const std::string& path) {
    session.names = splitImagePath(path);
    ImageStore& image = session.image;
    zvq::HeaderParse parse;
    if (!convertImageToZvqInMemory(session, path, image.spareIntPixels, parse)) return false;
    if (!acceptZvqHeader(session, parse)) return false;
    const zvq::ZvqHeader& h = parse.header;
    const std::size_t count = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height);
    if (image.spareIntPixels.size() < count) {
        session.showError(msg::kReadTempZvq);
        return false;
    }
    image.spareIntPixels.resize(count);
    if (!h.isFloat()) {
        zvq::swapLittleEndianWords(image.spareIntPixels.data(), count);
        installZvqImage(session, h);
        finishOpen(session);
        return true;
    }
    // The block was written as words: a float image's go to the float array. The word
    // array is kept as the next open's target (the image lets go of the integer arrays),
    // so that a run of float images does not fault a fresh block in for every frame.
    resizeForOverwrite(image.spareFloatPixels, count);
    std::memcpy(image.spareFloatPixels.data(), image.spareIntPixels.data(), count * sizeof(float));
    zvq::swapLittleEndianWords(image.spareFloatPixels.data(), count);
    PixelVector<std::int32_t> words;
    words.swap(image.spareIntPixels);
    installZvqImage(session, h);
    words.clear();
    image.spareIntPixels.swap(words);
    finishOpen(session);
    return true;
}

}  // namespace

bool openImageInProcess(Session& session, const std::string& path) {
    // A format whose converter has no library conversion here goes through the program.
    const auto converter = inputConverterFor(splitImagePath(path).extension);
    if (converter && streamConversionFor(*converter) == nullptr) return openImage(session, path);
    ImageNames previousNames = session.names;
    bool ok = false;
    try {
        ok = openInProcessSteps(session, path);
    } catch (...) {
        // For example no memory for the pixel block.
        session.showError(msg::kReadInputFile);
    }
    if (!ok) session.names = std::move(previousNames);
    return ok;
}

}  // namespace quorvix
