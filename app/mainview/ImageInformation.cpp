// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ImageInformation.h"

#include <cmath>

#include "MainViewMessages.h"
#include "NumberFormat.h"
#include "ProgramInfo.h"
#include "Saturation.h"

namespace quorvix {

// Turns session state into display texts and takes the user's saturation level back in. The setter
// writes the level into the session, and the next call for the image's values reads it from there;
// texts already returned do not change.
ImageInformation imageInformation(const Session& session) {
    const ImageStore& image = session.image;
    const SaturationCounts counts = saturationCounts(session);
    // A missing RoI count is shown as 0, so 7 saturated pixels without one read "7 (RoI 1: 0)".
    const std::string saturated = counts.image ? std::to_string(*counts.image) + " (RoI 1: " +
                                                     std::to_string(counts.roi1.value_or(0)) + ")"
                                               : std::string("None");
    const auto& user = session.saturation.userLevel;
    // The values are matched to the struct's fields by position, and all are strings, so a swapped
    // pair would still compile.
    return {session.names.baseName + session.names.extension,
            std::to_string(image.width),
            std::to_string(image.height),
            image.dataTypeName,
            image.minText,
            image.maxText,
            session.mastersApplied.empty() ? std::string("None") : session.mastersApplied,
            session.geometryApplied.empty() ? std::string("None") : session.geometryApplied,
            saturationLevelText(saturationLevel(session)),
            saturated,
            user ? generalNumberText(*user) : std::string()};
}

std::optional<std::string> setUserSaturationLevel(Session& session, std::string_view text) {
    // Only spaces are trimmed: " 4095 " has start 1 and end 4, which passes the 4 characters
    // "4095" on.
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        session.saturation.userLevel.reset();
        return std::nullopt;
    }
    const auto end = text.find_last_not_of(' ');
    const auto level = parseNumber(text.substr(start, end + 1 - start));
    // Infinity and NaN are refused like text, before the stored level is touched.
    if (!level || !std::isfinite(*level)) return std::string(mainmsg::kBadSaturationLevel);
    session.saturation.userLevel = *level;
    return std::nullopt;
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
