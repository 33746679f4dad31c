// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ThresholdDialogLogic.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "DisplayThresholds.h"
#include "InitialValuesFile.h"
#include "NumberFormat.h"
#include "DisplayMessages.h"

namespace quorvix {
namespace {

namespace msg = display_messages;

constexpr std::string_view kPerCentPattern = "#0.00";
// Held in single precision like the values compared with it, so a typed 99.99 converts to this
// same number and passes.
constexpr float kPerCentLimit = 99.99f;

// A typed number as the single-precision value it is compared as; numbers beyond the
// single range become infinite instead of being converted with undefined behaviour.
float toSingle(double value) {
    constexpr double largest = std::numeric_limits<float>::max();
    // A NaN fails both comparisons and passes through the cast as a NaN.
    if (value > largest) return std::numeric_limits<float>::infinity();
    if (value < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// A whole number as a 32-bit value, saturating outside the 32-bit range.
std::int32_t toInt32(double whole) {
    if (std::isnan(whole)) return 0;
    // Converting a double outside the int32 range is undefined, so both ends, infinities included,
    // are caught before the cast.
    if (whole <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (whole >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(whole);
}

// A typed absolute value as the image compares it: rounded to a whole number (kept as a
// double, so that a number beyond 32 bits is simply out of the data range) or single
// precision.
double absoluteValue(const ImageStore& img, double typed) {
    // In an integer image 2.5 becomes 2 and 3.5 becomes 4, while 3000000000 stays as it is and is
    // then refused by withinData instead of wrapping.
    return img.isFloat ? static_cast<double>(toSingle(typed)) : roundHalfEven(typed);
}

bool withinData(const ImageStore& img, double value) {
    // The float extremes widen to double exactly, so a value equal to an extreme is inside. A NaN
    // fails the comparison and counts as outside.
    if (img.isFloat) return img.floatMin <= value && value <= img.floatMax;
    return img.intMin <= value && value <= img.intMax;
}

float perCentOfText(const std::string& text) {
    const auto value = parseNumber(text);
    return value ? toSingle(*value) : 0.0f;
}

}  // namespace

bool displayThresholdDialogAllowed(Session& session) {
    if (session.image.minMaxDiffer) return true;
    session.showError(msg::kThresholdsMinMaxEqual);
    return false;
}

std::optional<std::string_view> validatePerCent(std::string_view lowerText, std::string_view upperText) {
    const auto lower = parseNumber(lowerText);
    if (!lower) return msg::kLowerNotNumeric;
    const auto upper = parseNumber(upperText);
    if (!upper) return msg::kUpperNotNumeric;
    const float lo = toSingle(*lower);
    const float hi = toSingle(*upper);
    // The sum is tested before the single ranges, so 60 and 50 give the sum message although each
    // is allowed alone; 60 and 40 are refused too, as the sum must stay below 100.
    if (lo + hi >= 100.0f) return msg::kPerCentSum;
    // With an upper value of 0, a lower value of 99.995 passes the sum test but is refused here.
    if (lo < 0.0f || lo > kPerCentLimit) return msg::kLowerPerCentRange;
    if (hi < 0.0f || hi > kPerCentLimit) return msg::kUpperPerCentRange;
    return std::nullopt;
}

std::optional<std::string_view> validateAbsolute(const Session& session, std::string_view lowerText,
                                                 std::string_view upperText) {
    const auto lower = parseNumber(lowerText);
    if (!lower) return msg::kLowerNotNumeric;
    const auto upper = parseNumber(upperText);
    if (!upper) return msg::kUpperNotNumeric;
    const ImageStore& img = session.image;
    const double lo = absoluteValue(img, *lower);
    const double hi = absoluteValue(img, *upper);
    if (!withinData(img, lo)) return msg::kLowerRange;
    if (!withinData(img, hi)) return msg::kUpperRange;
    // Equal values pass. The order is looked at only after both values are known to lie within the
    // data.
    if (lo > hi) return msg::kLowerAboveUpper;
    return std::nullopt;
}

ThresholdTexts storePerCent(Session& session, std::string_view lowerText, std::string_view upperText) {
    const auto lower = parseNumber(lowerText);
    const auto upper = parseNumber(upperText);
    // Text that is not a number comes back unchanged and the session is left untouched; after a
    // passed check this does not happen.
    if (!lower || !upper) return {std::string(lowerText), std::string(upperText)};

    DisplayThresholds& t = session.display.thresholds;
    t.lowerPerCentText = formatPattern(*lower, kPerCentPattern);
    t.upperPerCentText = formatPattern(*upper, kPerCentPattern);
    // The number is read back from the formatted text so that the two agree: a typed 12.346 is
    // used as 12.35. A threshold that is off works with 0 but keeps its text for when it is
    // switched on again.
    t.lowerPerCent = t.lowerOn ? perCentOfText(t.lowerPerCentText) : 0.0f;
    t.upperPerCent = t.upperOn ? perCentOfText(t.upperPerCentText) : 0.0f;
    perCentToAbsolute(session, t.lowerPerCent, t.upperPerCent);
    return {t.lowerPerCentText, t.upperPerCentText};
}

ThresholdTexts storeAbsolute(Session& session, std::string_view lowerText, std::string_view upperText) {
    const auto lower = parseNumber(lowerText);
    const auto upper = parseNumber(upperText);
    if (!lower || !upper) return {std::string(lowerText), std::string(upperText)};

    const ImageStore& img = session.image;
    DisplayThresholds& t = session.display.thresholds;
    t.lowerText = formatPattern(absoluteValue(img, *lower), img.valueFormat);
    t.upperText = formatPattern(absoluteValue(img, *upper), img.valueFormat);

    // The effective values come from the texts as shown, not from the typed numbers.
    const double shownLower = absoluteValue(img, parseNumber(t.lowerText).value_or(*lower));
    // The typed number serves only if the formatted text cannot be read back.
    const double shownUpper = absoluteValue(img, parseNumber(t.upperText).value_or(*upper));
    if (img.isFloat) {
        // A threshold that is off moves to the data extreme, so it cuts nothing on its side; its
        // text keeps the entered value.
        t.lowerFloat = t.lowerOn ? static_cast<float>(shownLower) : img.floatMin;
        t.upperFloat = t.upperOn ? static_cast<float>(shownUpper) : img.floatMax;
    } else {
        t.lowerInt = t.lowerOn ? toInt32(shownLower) : img.intMin;
        t.upperInt = t.upperOn ? toInt32(shownUpper) : img.intMax;
    }
    // Takes its input from the session alone, so the effective thresholds above must be stored
    // first.
    absoluteToPerCent(session);
    return {t.lowerText, t.upperText};
}

ThresholdTexts storeInitialValues(Session& session, std::string_view lowerText, std::string_view upperText) {
    const auto lower = parseNumber(lowerText);
    const auto upper = parseNumber(upperText);
    if (!lower || !upper) return {std::string(lowerText), std::string(upperText)};

    InitialValues& iv = session.initialValues;
    iv.lowerText = formatPattern(*lower, kPerCentPattern);
    iv.upperText = formatPattern(*upper, kPerCentPattern);
    // The file is written from the session, so both texts must be in place by now. They are
    // returned whatever becomes of the write.
    writeInitialValues(session, initialValuesPath(session));
    return {iv.lowerText, iv.upperText};
}

// Both copies are taken for every kind and must precede any change, because the option buttons
// alter the session at once. The model keeps a reference, so the session must outlive it.
ThresholdDialogModel::ThresholdDialogModel(Session& session, ThresholdDialogKind kind)
    : s_(session), kind_(kind), savedThresholds_(session.display.thresholds), savedInitial_(session.initialValues) {}

bool ThresholdDialogModel::lowerOn() const {
    return kind_ == ThresholdDialogKind::Initial ? s_.initialValues.lowerOn : s_.display.thresholds.lowerOn;
}

bool ThresholdDialogModel::upperOn() const {
    return kind_ == ThresholdDialogKind::Initial ? s_.initialValues.upperOn : s_.display.thresholds.upperOn;
}

ThresholdTexts ThresholdDialogModel::openingTexts() const {
    const DisplayThresholds& t = s_.display.thresholds;
    switch (kind_) {
        case ThresholdDialogKind::PerCent: return {t.lowerPerCentText, t.upperPerCentText};
        case ThresholdDialogKind::Absolute: return {t.lowerText, t.upperText};
        case ThresholdDialogKind::Initial: break;
    }
    return {s_.initialValues.lowerText, s_.initialValues.upperText};
}

// Only the flag changes here; the effective thresholds follow at the next successful set, and
// close puts the old flag back if the restore is still pending.
void ThresholdDialogModel::setLowerOn(bool on) {
    (kind_ == ThresholdDialogKind::Initial ? s_.initialValues.lowerOn : s_.display.thresholds.lowerOn) = on;
}

void ThresholdDialogModel::setUpperOn(bool on) {
    (kind_ == ThresholdDialogKind::Initial ? s_.initialValues.upperOn : s_.display.thresholds.upperOn) = on;
}

std::optional<ThresholdTexts> ThresholdDialogModel::set(std::string_view lowerText, std::string_view upperText) {
    // The initial values are per-cent values as well and share that check. A refusal returns
    // before any store, so the session keeps its state and the dialog can stay open.
    const auto refusal = kind_ == ThresholdDialogKind::Absolute ? validateAbsolute(s_, lowerText, upperText)
                                                                : validatePerCent(lowerText, upperText);
    if (refusal) {
        s_.showError(*refusal);
        return std::nullopt;
    }
    switch (kind_) {
        case ThresholdDialogKind::PerCent: return storePerCent(s_, lowerText, upperText);
        case ThresholdDialogKind::Absolute: return storeAbsolute(s_, lowerText, upperText);
        case ThresholdDialogKind::Initial: break;
    }
    return storeInitialValues(s_, lowerText, upperText);
}

std::optional<ThresholdTexts> ThresholdDialogModel::closeButton(std::string_view lowerText,
                                                                std::string_view upperText) {
    auto stored = set(lowerText, upperText);
    // Clearing the flag makes the later close() keep the stored values. After a refusal, or after
    // Set alone, it stays set and close() undoes everything since opening.
    if (stored) restorePending_ = false;
    return stored;
}

bool ThresholdDialogModel::close() {
    if (!restorePending_) return false;
    // Cleared before restoring, so a second call does nothing and returns false.
    restorePending_ = false;
    if (kind_ == ThresholdDialogKind::Initial) {
        s_.initialValues = savedInitial_;
        // An earlier Set may already have written the new values to the file, so putting back the
        // session copy alone would not be enough. The current display does not depend on them,
        // hence false.
        writeInitialValues(s_, initialValuesPath(s_));
        return false;
    }
    // The whole record goes back, per-cent texts included, so that they keep matching
    // the restored thresholds after a Set in the absolute dialog.
    s_.display.thresholds = savedThresholds_;
    return true;
}

}  // namespace quorvix
