// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InitialValuesFile.h"

#include <filesystem>
#include <optional>

#include "SettingsMessages.h"
#include "SettingsLineFormat.h"
#include "SettingsNumbers.h"

namespace quorvix {
namespace {

// The text and the number below stand for the same preset and are assigned side by side, so they
// must be changed together.
constexpr const char* kPresetText = "0.02";
constexpr float kPresetPerCent = 0.02f;

std::string flagText(bool on) { return on ? "1" : "0"; }

// Takes the values as a parameter so that defaults can be written without first putting them into
// the session.
bool writeRecord(Session& session, const InitialValues& values, const std::string& path) {
    const bool written = writeSettingsFile(
        path, {flagText(values.lowerOn), values.lowerText, flagText(values.upperOn), values.upperText});
    if (!written) session.showError(settings_messages::kWriteInitialValues);
    return written;
}

// One threshold's flag and per-cent value, decided once the file has been read.
struct PerCentSetting {
    bool on = false;
    float perCent = 0.0f;
};

// A zero flag gives off and 0 per cent without parsing the text. For a flag of 0 with "abc" the
// read succeeds, and the caller still keeps "abc" as the text.
std::optional<PerCentSetting> perCentSetting(std::int16_t flag, const std::string& text) {
    if (flag == 0) return PerCentSetting{};
    const auto value = perCentFromText(text);
    if (!value) return std::nullopt;
    return PerCentSetting{true, *value};
}

}  // namespace

std::string initialValuesPath(const Session& session) { return session.appDataFolder + "/InitialValues.txt"; }

bool writeInitialValues(Session& session, const std::string& path) {
    return writeRecord(session, session.initialValues, path);
}

bool readInitialValues(Session& session, const std::string& path) {
    InitialValues& iv = session.initialValues;
    DisplayThresholds& t = session.display.thresholds;
    // The presets go in before the file is touched, in the initial values and the display
    // thresholds alike. If the file is missing or unusable, both thresholds are therefore on at
    // 0.02 per cent.
    iv.lowerOn = iv.upperOn = true;
    iv.lowerText = iv.upperText = kPresetText;
    iv.lowerPerCent = iv.upperPerCent = kPresetPerCent;
    t.lowerOn = t.upperOn = true;
    t.lowerPerCentText = t.upperPerCentText = kPresetText;
    t.lowerPerCent = t.upperPerCent = kPresetPerCent;

    const auto fail = [&session] {
        session.showError(settings_messages::kReadInitialValues);
        return false;
    };
    auto reader = SettingsReader::fromFile(path);
    if (!reader) return fail();
    const auto lowerFlag = reader->nextInt16();
    if (!lowerFlag) return fail();
    const auto lowerText = reader->nextText();
    if (!lowerText) return fail();
    // Replaces the preset text in both places at once. If a later record fails, this text stays,
    // beside the preset flag and number.
    iv.lowerText = t.lowerPerCentText = *lowerText;
    const auto upperFlag = reader->nextInt16();
    if (!upperFlag) return fail();
    const auto upperText = reader->nextText();
    if (!upperText) return fail();
    iv.upperText = t.upperPerCentText = *upperText;

    // Both settings are decided before either is applied: an unusable upper text leaves the lower
    // flag and number at their presets too.
    const auto lower = perCentSetting(*lowerFlag, *lowerText);
    const auto upper = perCentSetting(*upperFlag, *upperText);
    if (!lower || !upper) return fail();
    // The initial values and the display thresholds receive the same flag and per-cent number. The
    // absolute thresholds are not set here.
    iv.lowerOn = t.lowerOn = lower->on;
    iv.lowerPerCent = t.lowerPerCent = lower->perCent;
    iv.upperOn = t.upperOn = upper->on;
    iv.upperPerCent = t.upperPerCent = upper->perCent;
    return true;
}

// Creates the file if it does not exist and leaves an existing one as it is, whatever it contains.
// False means there is no settings folder or the writing failed, and the error has then been
// shown.
bool ensureInitialValuesFile(Session& session) {
    if (session.appDataFolder.empty()) {
        // Without a settings folder the name would be a file in the root folder.
        session.showError(settings_messages::kWriteInitialValues);
        return false;
    }
    const std::string path = initialValuesPath(session);
    // With an error code passed in, exists() reports trouble through ec instead of throwing.
    std::error_code ec;
    // When the folder cannot even be looked into, the read that follows reports it.
    if (std::filesystem::exists(path, ec) || ec) return true;
    // Writes the defaults of a fresh InitialValues, not the values the session holds at the
    // moment.
    return writeRecord(session, InitialValues{}, path);
}

}  // namespace quorvix
