// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SaveImage.h"

#include <cstdio>

#include "ConvertedSave.h"
#include "ConverterRunner.h"
#include "FileHandle.h"
#include "Folders.h"
#include "ImagePath.h"
#include "CoreMessages.h"

namespace quorvix {
namespace {

// The converter that turns the temporary ZVQ file into the picture's format; empty
// for ".bmp" (nothing to do) and for an extension that is not accepted.
std::string_view pictureConverter(const std::string& extension) {
    if (extension == ".fit" || extension == ".fts" || extension == ".fits") return kZvqToFit;
    if (extension == ".pgm") return kZvqToPgm;
    return {};
}

// Takes two steps through ZVQ: path is read as a BMP first and then receives the result, so the
// order matters. On false the ZVQ file may remain; savePictureConverted removes it.
bool convertPicture(Session& session, const std::string& path, std::string_view converter,
                    const std::string& zvqPath) {
    const std::string errorFile = errorFilePath(session.names);
    if (!runConverterReporting(session, kBmpToZvq, toZvqVariables(path, zvqPath, errorFile))) return false;
    if (!runConverterReporting(session, converter, fromZvqVariables(zvqPath, path, errorFile))) return false;
    // By now path already holds the converted picture, yet a failed removal still makes the save
    // report false.
    if (std::remove(zvqPath.c_str()) != 0) {
        session.showError(msg::kDeleteTempZvqOutput);
        return false;
    }
    return true;
}

}  // namespace

bool saveImage(Session& session, const std::string& path) {
    session.names = splitImagePath(path);
    // A name without a dot has the whole name as its extension, so "picture" is refused here too.
    if (session.names.extension != ".bmp") {
        session.showError(msg::kOutputNotBmp);
        return false;
    }
    return writeZvqAndConvert(session, storeImageData(session.image), path, kZvqToBmp);
}

bool savePictureConverted(Session& session, const std::string& path) {
    const std::string extension = lowerCaseExtension(path);
    if (extension == ".bmp") return true;
    const std::string_view converter = pictureConverter(extension);
    // ".bmp" has already returned, so an empty converter can only mean an extension that is not
    // accepted.
    if (converter.empty()) {
        session.showError(msg::kOutputBadExtension);
        return false;
    }
    const std::string zvqPath = tempZvqPath(session);
    if (zvqPath.empty()) return false;
    // Stays false if the conversion throws, so the cleanup below runs for exceptions as well.
    bool ok = false;
    try {
        ok = convertPicture(session, path, converter, zvqPath);
    } catch (...) {
        session.showError(msg::kWriteOutputFile);
    }
    // After a failed removal in convertPicture this tries the same file again.
    if (!ok) removeQuietly(zvqPath);
    return ok;
}

}  // namespace quorvix
