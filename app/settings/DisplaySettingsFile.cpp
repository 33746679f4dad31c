// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "DisplaySettingsFile.h"

#include <optional>

#include "SettingsMessages.h"
#include "SettingsLineFormat.h"
#include "SettingsNumbers.h"

namespace quorvix {
namespace {

std::string flagText(bool on) { return on ? "1" : "0"; }

// One display threshold as it will be applied once the file has been read.
struct ThresholdSetting {
    bool on = false;
    float perCent = 0.0f;
    ThresholdValue value;
};

// For a threshold that is on, both texts must be usable. With flag 0 neither is parsed, so 0 with
// the text "abc" gives off, 0 per cent and offValue. No value returned means the file has to be
// refused.
std::optional<ThresholdSetting> thresholdSetting(std::int16_t flag, const std::string& perCentText,
                                                 const std::string& valueText, const ImageStore& image,
                                                 ThresholdValue offValue) {
    if (flag == 0) return ThresholdSetting{false, 0.0f, offValue};
    const auto perCent = perCentFromText(perCentText);
    const auto value = thresholdFromText(valueText, image);
    if (!perCent || !value) return std::nullopt;
    return ThresholdSetting{true, *perCent, *value};
}

}  // namespace

bool writeDisplaySettings(Session& session, const std::string& path) {
    const DisplayThresholds& t = session.display.thresholds;
    // The order must match the sequence of reads in readDisplaySettings. Thresholds are stored as
    // their texts, and the numbers are worked out again from these on reading.
    const bool written = writeSettingsFile(path, {session.mainZoom.zoomText, flagText(session.display.displayInverted),
                                                  flagText(t.lowerOn), t.lowerPerCentText, t.lowerText,
                                                  flagText(t.upperOn), t.upperPerCentText, t.upperText});
    if (!written) session.showError(settings_messages::kWriteDisplaySettings);
    return written;
}

bool readDisplaySettings(Session& session, const std::string& path) {
    DisplayThresholds& t = session.display.thresholds;
    const ImageStore& image = session.image;
    // Reports the failure but takes nothing back, so texts already assigned remain.
    const auto fail = [&session] {
        session.showError(settings_messages::kReadDisplaySettings);
        return false;
    };

    auto reader = SettingsReader::fromFile(path);
    if (!reader) return fail();
    const auto zoomText = reader->nextText();
    if (!zoomText) return fail();
    // Texts go into the session as they arrive, while flags wait in locals until the end. A file
    // that stops after the lower absolute text has replaced the zoom text and both lower texts,
    // but no flag and no number.
    session.mainZoom.zoomText = *zoomText;
    const auto invertedFlag = reader->nextInt16();
    if (!invertedFlag) return fail();
    const auto lowerFlag = reader->nextInt16();
    if (!lowerFlag) return fail();
    const auto lowerPerCentText = reader->nextText();
    if (!lowerPerCentText) return fail();
    t.lowerPerCentText = *lowerPerCentText;
    const auto lowerText = reader->nextText();
    if (!lowerText) return fail();
    t.lowerText = *lowerText;
    const auto upperFlag = reader->nextInt16();
    if (!upperFlag) return fail();
    const auto upperPerCentText = reader->nextText();
    if (!upperPerCentText) return fail();
    t.upperPerCentText = *upperPerCentText;
    const auto upperText = reader->nextText();
    if (!upperText) return fail();
    t.upperText = *upperText;

    const auto lower =
        thresholdSetting(*lowerFlag, *lowerPerCentText, *lowerText, image, {image.intMin, image.floatMin});
    const auto upper =
        thresholdSetting(*upperFlag, *upperPerCentText, *upperText, image, {image.intMax, image.floatMax});
    // Both thresholds are worked out before either is applied, so a bad upper text also keeps the
    // lower flag and numbers from changing.
    if (!lower || !upper) return fail();

    // Any nonzero flag inverts, so 2 or -1 counts as on here, whereas the analysis settings file
    // accepts just 1 for its inversion.
    session.display.displayInverted = *invertedFlag != 0;
    t.lowerOn = lower->on;
    t.lowerPerCent = lower->perCent;
    t.upperOn = upper->on;
    t.upperPerCent = upper->perCent;
    // Only the fields of the image's own type are updated, although ThresholdValue carries an
    // integer and a float.
    if (image.isFloat) {
        t.lowerFloat = lower->value.floatValue;
        t.upperFloat = upper->value.floatValue;
    } else {
        t.lowerInt = lower->value.intValue;
        t.upperInt = upper->value.intValue;
    }
    return true;
}

}  // namespace quorvix
