// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "OpenImage.h"

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "FileKinds.h"
#include "ConverterRunner.h"
#include "FileHandle.h"
#include "Folders.h"
#include "InputConverters.h"
#include "ImagePath.h"
#include "CoreMessages.h"
#include "ReadCalibration.h"
#include "ZvqHeader.h"

namespace quorvix {
namespace {

// The pixel block read in one transfer into an int32 or float32 array (the store's
// spare, which keeps its capacity from image to image and is not zero-filled first).
// A file too short to hold the block fails like the short read it would give, before
// the array is sized: a few bytes of header must not cost an array of the image
// store's whole capacity.
template <typename T>
bool readPixelBlock(std::FILE* file, PixelVector<T>& pixels, std::size_t count) {
    static_assert(sizeof(T) == 4);
    struct stat st {};
    if (::fstat(::fileno(file), &st) != 0 || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) < zvq::kHeaderBytes + sizeof(T) * std::uint64_t{count})
        return false;
    resizeForOverwrite(pixels, count);
    if (std::fseek(file, static_cast<long>(zvq::kHeaderBytes), SEEK_SET) != 0) return false;
    if (std::fread(pixels.data(), sizeof(T), count, file) != count) return false;
    zvq::swapLittleEndianWords(pixels.data(), count);
    return true;
}

// The arrays of the kind the new image does not use hold nothing that is read again.
template <typename T>
void releaseStorage(PixelVector<T>& current, PixelVector<T>& spare) {
    PixelVector<T>().swap(current);
    PixelVector<T>().swap(spare);
}

bool loadZvqSteps(Session& session, const std::string& zvqPath) {
    // Header, into locals.
    zvq::HeaderParse parse;
    {
        FileHandle file(zvqPath, "rb");
        if (!file) {
            session.showError(msg::kReadInputFile);
            return false;
        }
        parse = zvq::readHeader(file.get());
        if (!file.close()) parse.error = zvq::HeaderError::Truncated;
    }
    if (!acceptZvqHeader(session, parse)) return false;
    const zvq::ZvqHeader& h = parse.header;

    FileHandle file(zvqPath, "rb");
    if (!file) {
        session.showError(msg::kOpenTempZvq);
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height);
    ImageStore& image = session.image;
    bool read = h.isFloat() ? readPixelBlock(file.get(), image.spareFloatPixels, count)
                            : readPixelBlock(file.get(), image.spareIntPixels, count);
    if (!read) {
        session.showError(msg::kReadTempZvq);
        if (!file.close()) session.showError(msg::kCloseTempZvq);
        return false;
    }
    if (!file.close()) {
        session.showError(msg::kCloseTempZvq);
        return false;
    }
    if (std::remove(zvqPath.c_str()) != 0) {
        session.showError(msg::kDeleteTempZvq);
        return false;
    }
    installZvqImage(session, h);
    return true;
}

bool openImageSteps(Session& session, const std::string& path) {
    session.names = splitImagePath(path);
    const std::string zvqPath = tempZvqPath(session);
    if (zvqPath.empty()) return false;
    if (!convertImageToZvq(session, path, zvqPath)) return false;
    if (!loadZvqFile(session, zvqPath)) return false;
    finishOpen(session);
    return true;
}

}  // namespace

bool acceptZvqHeader(Session& session, const zvq::HeaderParse& parse) {
    const zvq::ZvqHeader& h = parse.header;
    if (!parse.ok() || h.dataType < std::numeric_limits<std::int16_t>::min() ||
        h.dataType > std::numeric_limits<std::int16_t>::max()) {
        session.showError(msg::kReadInputFile);
        return false;
    }
    if (h.width > kMaxImageWidth || h.height > kMaxImageHeight) {
        session.showError(msg::kImageTooLarge);
        return false;
    }
    return true;
}

void installZvqImage(Session& session, const zvq::ZvqHeader& h) {
    ImageStore& image = session.image;
    image.width = h.width;
    image.height = h.height;
    image.dataType = static_cast<std::int16_t>(h.dataType);
    image.isFloat = h.isFloat();
    image.headerMagic = h.magic;
    if (image.isFloat) {
        image.floatMin = h.floatMin;
        image.floatMax = h.floatMax;
        image.minMaxDiffer = h.floatMin != h.floatMax;
        image.floatPixels.swap(image.spareFloatPixels);
        releaseStorage(image.intPixels, image.spareIntPixels);
    } else {
        image.intMin = h.intMin;
        image.intMax = h.intMax;
        image.minMaxDiffer = h.intMin != h.intMax;
        image.intPixels.swap(image.spareIntPixels);
        releaseStorage(image.floatPixels, image.spareFloatPixels);
    }
    session.roiImage.minMaxDiffer = image.minMaxDiffer;
}

void finishOpen(Session& session) {
    session.mastersApplied.clear();
    // A level from the header is the opener's to read again (see reduction::openInputImage).
    session.saturation.keyword.reset();
    session.geometryApplied.clear();
    presetDisplayHeader(session);
    readCalibration(session, calibrationFilePath(session.names));
}

bool convertImageToZvq(Session& session, const std::string& path, const std::string& zvqPath) {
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
    if (!runConverterReporting(session, *converter, toZvqVariables(path, zvqPath, errorFilePath(names)))) {
        removeQuietly(zvqPath);
        return false;
    }
    return true;
}

bool loadZvqFile(Session& session, const std::string& zvqPath) {
    bool ok = false;
    try {
        ok = loadZvqSteps(session, zvqPath);
    } catch (...) {
        // For example no memory for the pixel block.
        session.showError(msg::kReadInputFile);
    }
    if (!ok) removeQuietly(zvqPath);
    return ok;
}

void presetDisplayHeader(Session& session) {
    BitmapInfoHeader& header = session.displayHeader;
    header = BitmapInfoHeader{};
    header.size = 40;
    header.width = session.image.width;
    header.height = session.image.height;
    header.planes = 1;
    header.bitCount = 32;
    header.compression = 0;
    header.imageSize = session.image.width * 4 * session.image.height;
}

bool openImage(Session& session, const std::string& path) {
    // A failed open leaves the previous image's names with the previous image.
    ImageNames previousNames = session.names;
    bool ok = false;
    try {
        ok = openImageSteps(session, path);
    } catch (...) {
        session.showError(msg::kReadInputFile);
    }
    if (!ok) session.names = std::move(previousNames);
    return ok;
}

}  // namespace quorvix
