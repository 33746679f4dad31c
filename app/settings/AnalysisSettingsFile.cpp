// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "AnalysisSettingsFile.h"

#include <array>
#include <optional>

#include "SettingsMessages.h"
#include "RoiBoundsCheck.h"
#include "SettingsLineFormat.h"
#include "SettingsNumbers.h"

namespace quorvix {
namespace {

std::string flagText(bool on) { return on ? "1" : "0"; }
std::string intText(std::int32_t value) { return std::to_string(value); }

// Appends five records in the order readRect expects them. An enabled RoI of columns 300 to 399
// and rows 20 to 69 becomes 1, 300, 20, 399, 69.
void appendRect(std::vector<std::string>& records, const RoiRect& r) {
    records.push_back(flagText(r.on));
    records.push_back(intText(r.minX));
    records.push_back(intText(r.minY));
    records.push_back(intText(r.maxX));
    records.push_back(intText(r.maxY));
}

// Reads RoI on flag (on only when exactly 1) and its four bounds.
std::optional<RoiRect> readRect(SettingsReader& reader) {
    const auto on = reader.nextInt16();
    if (!on) return std::nullopt;
    std::array<std::int16_t, 4> bounds{};
    for (auto& b : bounds) {
        const auto value = reader.nextInt16();
        if (!value) return std::nullopt;
        b = *value;
    }
    // A flag such as 2 is a valid record that means off, not an error. The bounds are taken as
    // they stand; whether they suit the image is checked later by roiStateIsValid.
    return RoiRect{*on == 1, bounds[0], bounds[1], bounds[2], bounds[3]};
}

// Everything the file holds, gathered before any of it is applied.
struct AnalysisRecords {
    bool intensityInverted = false;
    RoiRect roi1, roi2;
    bool subtract = false;
    bool projectionMean = false;
    // The data threshold flags are kept as numbers because they follow another rule than the flags
    // above: zero is off and everything else is on.
    std::int16_t lowerFlag = 0;
    // Stays without a value until the record has been reached, which is how a failed read knows
    // whether there is a text to keep.
    std::optional<std::string> lowerText;
    std::int16_t upperFlag = 0;
    std::optional<std::string> upperText;
};

// Fills records in file order; false at the first record that is missing or malformed.
bool readRecords(SettingsReader& reader, AnalysisRecords& out) {
    const auto inverted = reader.nextInt16();
    if (!inverted) return false;
    out.intensityInverted = *inverted == 1;
    const auto roi1 = readRect(reader);
    if (!roi1) return false;
    out.roi1 = *roi1;
    const auto roi2 = readRect(reader);
    if (!roi2) return false;
    out.roi2 = *roi2;
    const auto subtract = reader.nextInt16();
    if (!subtract) return false;
    out.subtract = *subtract == 1;
    const auto mean = reader.nextInt16();
    if (!mean) return false;
    out.projectionMean = *mean == 1;
    const auto lowerFlag = reader.nextInt16();
    if (!lowerFlag) return false;
    out.lowerFlag = *lowerFlag;
    // Stored in out before the check, and left there if a later record fails. A file that breaks
    // off at the upper flag thus still delivers its lower text.
    out.lowerText = reader.nextText();
    if (!out.lowerText) return false;
    const auto upperFlag = reader.nextInt16();
    if (!upperFlag) return false;
    out.upperFlag = *upperFlag;
    out.upperText = reader.nextText();
    return out.upperText.has_value();
}

}  // namespace

bool writeAnalysisSettings(Session& session, const std::string& path) {
    const RoiState& roi = session.roi;
    const DataThresholds& d = session.analysis.dataThresholds;
    std::vector<std::string> records;
    records.push_back(flagText(session.analysis.intensityInverted));
    appendRect(records, roi.roi1);
    appendRect(records, roi.roi2);
    records.push_back(flagText(roi.subtract));
    records.push_back(flagText(roi.projectionMean));
    records.push_back(flagText(d.lowerOn));
    records.push_back(d.lowerText);
    records.push_back(flagText(d.upperOn));
    records.push_back(d.upperText);
    const bool written = writeSettingsFile(path, records);
    if (!written) session.showError(settings_messages::kWriteAnalysisSettings);
    return written;
}

bool readAnalysisSettings(Session& session, const std::string& path) {
    DataThresholds& d = session.analysis.dataThresholds;
    const ImageStore& image = session.image;
    AnalysisRecords file;
    // The texts of a file that was read as far as they go replace the current ones.
    const auto failKeepingTexts = [&] {
        if (file.lowerText) d.lowerText = *file.lowerText;
        if (file.upperText) d.upperText = *file.upperText;
        session.showError(settings_messages::kReadAnalysisSettings);
        return false;
    };

    auto reader = SettingsReader::fromFile(path);
    // If the file cannot be opened, readRecords does not run, both texts are without a value and
    // just the error is shown.
    if (!reader || !readRecords(*reader, file)) return failKeepingTexts();

    // Working on a copy keeps the fields the file does not set, and leaves the session's regions
    // alone until all checks have passed.
    RoiState roi = session.roi;
    roi.roi1 = file.roi1;
    roi.roi2 = file.roi2;
    // Has to come before anything is written to the session. The test depends on the open image: a
    // RoI 1 of columns 300 to 399 can fit an image 400 wide but not one 20 wide.
    if (!roiStateIsValid(roi, image.width, image.height)) {
        session.showError(settings_messages::kReadAnalysisSettings);
        return false;
    }

    // With a zero flag the text is not looked at, so an unreadable text beside a switched-off
    // threshold does not fail the read.
    const auto effective = [&image](std::int16_t flag, const std::string& text,
                                    ThresholdValue offValue) -> std::optional<ThresholdValue> {
        if (flag == 0) return offValue;
        return thresholdFromText(text, image);
    };
    // The texts can be dereferenced here because readRecords returns true only when both have a
    // value.
    const auto lower = effective(file.lowerFlag, *file.lowerText, {image.intMin, image.floatMin});
    const auto upper = effective(file.upperFlag, *file.upperText, {image.intMax, image.floatMax});
    if (!lower || !upper) return failKeepingTexts();

    // No step from here on can refuse the file, so the settings change together. A new check
    // belongs above this line.
    session.analysis.intensityInverted = file.intensityInverted;
    roi.subtract = file.subtract;
    roi.projectionMean = file.projectionMean;
    session.roi = roi;
    d.lowerOn = file.lowerFlag != 0;
    d.lowerText = *file.lowerText;
    d.upperOn = file.upperFlag != 0;
    d.upperText = *file.upperText;
    // Only the pair matching the image's type is written; the other pair keeps its old numbers.
    if (image.isFloat) {
        d.lowerFloat = lower->floatValue;
        d.upperFloat = upper->floatValue;
    } else {
        d.lowerInt = lower->intValue;
        d.upperInt = upper->intValue;
    }
    return true;
}

}  // namespace quorvix
