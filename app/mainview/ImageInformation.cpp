#include "ImageInformation.h"

#include "ProgramInfo.h"

namespace quorvix {

ImageInformation imageInformation(const Session& session) {
    const ImageStore& image = session.image;
    return {session.names.baseName + session.names.extension,
            std::to_string(image.width),
            std::to_string(image.height),
            image.dataTypeName,
            image.minText,
            image.maxText,
            session.mastersApplied.empty() ? std::string("None") : session.mastersApplied,
            session.geometryApplied.empty() ? std::string("None") : session.geometryApplied};
}

std::array<std::string, 6> aboutLines() {
    return {programCaption(),
            "Copyright (C) 2004-2024 Drovanik. All rights reserved.",
            "https://www.drovanik.example",
            "Recommended for use with the spectrometer cameras of",
            "Velmora Spectral Instruments",
            "https://www.velmora-spectral.example"};
}

}  // namespace quorvix
