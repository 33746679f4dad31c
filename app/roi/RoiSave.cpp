// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiSave.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "ConvertedSave.h"
#include "ConverterRunner.h"
#include "ImagePath.h"
#include "RoiMessages.h"
#include "RoiImageBuild.h"

namespace quorvix {
namespace {

// Saves the ROI image by handing its pixels, size and extremes to the converter that matches the
// output extension. An unknown extension gives an empty converter name, which ends the save before
// the session's names or ROI image change. After that the ROI image is rebuilt and checked, and
// only then described for the temporary file.
std::string_view converterFor(const std::string& extension) {
    if (extension == ".bmp") return kZvqToBmp;
    if (extension == ".fit" || extension == ".fts" || extension == ".fits") return kZvqToFit;
    if (extension == ".pgm") return kZvqToPgm;
    return {};
}

}  // namespace

bool saveRoiImage(Session& s, const std::string& path) {
    const std::string_view converter = converterFor(lowerCaseExtension(path));
    if (converter.empty()) {
        s.showError(roimsg::kRoiSaveBadExtension);
        return false;
    }
    s.names = splitImagePath(path);
    buildRoiImage(s);
    const RoiImage& r = s.roiImage;
    // Widened before multiplying, so the product is not formed in 32 bits. A size of zero or less
    // counts as no pixels.
    const std::size_t count = r.width > 0 && r.height > 0
                                  ? static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height)
                                  : 0;
    const bool isFloat = s.image.isFloat;
    const std::size_t held = isFloat ? roiFloatPixels(r, s.image).size() : roiIntPixels(r, s.image).size();
    // An array longer than width x height is accepted, a shorter one is refused: 100 x 50 pixels
    // need at least 5000 elements.
    if (!r.upToDate || count == 0 || count > held) {
        s.showError(roimsg::kRoiSaveFailed);
        return false;
    }
    ZvqImageData data;
    data.dataType = s.image.dataType;
    data.width = r.width;
    data.height = r.height;
    data.isFloat = isFloat;
    data.intMin = r.intMin;
    data.intMax = r.intMax;
    data.floatMin = r.floatMin;
    data.floatMax = r.floatMax;
    if (isFloat)
        data.floatPixels = roiFloatPixels(r, s.image);
    else
        data.intPixels = roiIntPixels(r, s.image);
    return writeZvqAndConvert(s, data, path, converter);
}

}  // namespace quorvix
