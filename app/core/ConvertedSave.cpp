// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ConvertedSave.h"

#include <bit>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "ConverterRunner.h"
#include "FileHandle.h"
#include "Folders.h"
#include "ImagePath.h"
#include "CoreMessages.h"
#include "ZvqHeader.h"

namespace quorvix {
namespace {

// Thrown for failures that end in the routine's catch-all message.
struct SaveFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Creates the file with the header alone; the pixels follow through a second open. Failures are
// thrown, so they end in the general message of writeZvqAndConvert.
void writeHeaderText(const std::string& zvqPath, const ZvqImageData& data) {
    zvq::ZvqHeader header;
    header.dataType = data.dataType;
    header.width = data.width;
    header.height = data.height;
    header.intMin = data.intMin;
    header.intMax = data.intMax;
    header.floatMin = data.floatMin;
    header.floatMax = data.floatMax;
    const std::string text = zvq::formatHeader(zvq::HeaderSpelling::ProgramCRCRLF, header);
    // The pixels start at kHeaderBytes, so a longer text would be overwritten by them.
    if (text.size() > zvq::kHeaderBytes) throw SaveFailure("header too long");
    // A fresh file: whatever was left under the name (even a link) is not written through.
    removeQuietly(zvqPath);
    // "x" makes the open fail if something has taken the name again since the removal.
    FileHandle file(zvqPath, "wbx");
    if (!file) throw SaveFailure("cannot create");
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) throw SaveFailure("write");
    // Buffered bytes may reach the disk only now, so a full disk can show up here first.
    if (!file.close()) throw SaveFailure("close");
}

// The pixel block as little-endian bytes, in one write.
bool writePixelBlock(std::FILE* file, const void* pixels, std::size_t count) {
    // A header shorter than kHeaderBytes leaves a gap, which the file system fills with zeros.
    if (std::fseek(file, static_cast<long>(zvq::kHeaderBytes), SEEK_SET) != 0) return false;
    if constexpr (std::endian::native == std::endian::big) {
        std::vector<unsigned char> bytes(count * 4);
        const auto* words = static_cast<const std::uint32_t*>(pixels);
        for (std::size_t i = 0; i < count; ++i) zvq::storeLE32(&bytes[i * 4], words[i]);
        return std::fwrite(bytes.data(), 4, count, file) == count;
    } else {
        return std::fwrite(pixels, 4, count, file) == count;
    }
}

// Fails in two ways: false once a specific message has been shown or the converter step has
// failed, an exception for what the caller reports in general terms. Keeping them apart avoids two
// messages for one failure.
bool saveSteps(Session& session, const ZvqImageData& data, const std::string& outputPath,
               std::string_view converter, const std::string& zvqPath) {
    if (data.width <= 0 || data.height <= 0) throw SaveFailure("no image");
    // Widened before multiplying, so a large image does not overflow int; the check above keeps
    // negative sizes from turning into huge counts.
    const std::size_t count = static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
    const void* pixels = data.isFloat ? static_cast<const void*>(data.floatPixels.data())
                                      : static_cast<const void*>(data.intPixels.data());
    const std::size_t available = data.isFloat ? data.floatPixels.size() : data.intPixels.size();
    // fwrite would otherwise read past the end of the pixel data.
    if (available < count) throw SaveFailure("pixels missing");

    writeHeaderText(zvqPath, data);

    // "r+b" keeps the header just written, where "wb" would empty the file.
    FileHandle file(zvqPath, "r+b");
    if (!file) {
        session.showError(msg::kOpenTempZvq);
        return false;
    }
    if (!writePixelBlock(file.get(), pixels, count)) {
        session.showError(msg::kWriteTempZvq);
        if (!file.close()) session.showError(msg::kCloseTempZvq);
        return false;
    }
    // Closed before the converter starts, so that it finds all the pixels on disk.
    if (!file.close()) {
        session.showError(msg::kCloseTempZvq);
        return false;
    }

    if (!runConverterReporting(session, converter, fromZvqVariables(zvqPath, outputPath, errorFilePath(session.names))))
        return false;

    // Failing to delete the temporary file fails the save, even though the converter has already
    // succeeded.
    if (std::remove(zvqPath.c_str()) != 0) {
        session.showError(msg::kDeleteTempZvqOutput);
        return false;
    }
    return true;
}

}  // namespace

// Both pixel arrays are passed on as they are; isFloat decides which one saveSteps writes.
ZvqImageData storeImageData(const ImageStore& image) {
    ZvqImageData data;
    data.dataType = image.dataType;
    data.width = image.width;
    data.height = image.height;
    data.isFloat = image.isFloat;
    data.intMin = image.intMin;
    data.intMax = image.intMax;
    data.floatMin = image.floatMin;
    data.floatMax = image.floatMax;
    data.intPixels = image.intPixels;
    data.floatPixels = image.floatPixels;
    return data;
}

// Saves in two stages, a temporary file in the program's own format and then the converter that
// makes outputPath from it. The temporary file is gone afterwards either way: saveSteps deletes it
// on success, and this function tries to on failure.
bool writeZvqAndConvert(Session& session, const ZvqImageData& data, const std::string& outputPath,
                        std::string_view converter) {
    const std::string zvqPath = tempZvqPath(session);
    if (zvqPath.empty()) return false;
    bool ok = false;
    try {
        ok = saveSteps(session, data, outputPath, converter, zvqPath);
    } catch (...) {
        // Also catches exceptions from the library, such as running out of memory, so none of them
        // leaves this function from the save steps.
        session.showError(msg::kWriteOutputFile);
    }
    if (!ok) removeQuietly(zvqPath);
    return ok;
}

}  // namespace quorvix
