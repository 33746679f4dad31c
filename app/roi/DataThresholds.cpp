// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "DataThresholds.h"

#include "RoiMessages.h"
#include "NumberFormat.h"
#include "RoiImageBuild.h"
#include "SinglePrecision.h"

namespace quorvix {

// Turns the typed threshold limits into the effective values the analyses use, and runs the dialog
// that edits them. The dialog works directly on the session: clicks change the on flags at once,
// while check commits the texts and effective values. set and closeButton follow a passing check
// with applyDataThresholds, which marks the projections out of date. A copy taken at opening lets
// close undo all of this, unless closeButton has dropped it first.
bool dataThresholdsCommandAllowed(Session& s) {
    buildRoiImage(s);
    if (!s.image.minMaxDiffer) {
        s.showError(roimsg::kThresholdsMinMaxEqual);
        return false;
    }
    return true;
}

void deriveEffectiveDataThresholds(Session& s) {
    DataThresholds& d = s.analysis.dataThresholds;
    const ImageStore& img = s.image;
    // A limit that is on but whose text does not parse ends as nullopt, like one that is off, and
    // so falls back to the data extreme.
    const auto lower = d.lowerOn ? parseNumber(d.lowerText) : std::nullopt;
    const auto upper = d.upperOn ? parseNumber(d.upperText) : std::nullopt;
    if (img.isFloat) {
        d.lowerFloat = lower ? detail::toSingle(*lower) : img.floatMin;
        d.upperFloat = upper ? detail::toSingle(*upper) : img.floatMax;
    } else {
        d.lowerInt = lower ? detail::toInt32(roundHalfEven(*lower)) : img.intMin;
        d.upperInt = upper ? detail::toInt32(roundHalfEven(*upper)) : img.intMax;
    }
}

void applyDataThresholds(Session& s) {
    s.projectionsChanged();
    if (s.hooks.refreshDataThresholdWindows) s.hooks.refreshDataThresholdWindows();
}

DataThresholdsDialog::DataThresholdsDialog(Session& session)
    : s_(session), restore_(session.analysis.dataThresholds) {
    const DataThresholds& d = s_.analysis.dataThresholds;
    view_.lowerOn = d.lowerOn;
    view_.upperOn = d.upperOn;
    view_.minimumText = s_.image.minText;
    view_.maximumText = s_.image.maxText;
    view_.lowerText = d.lowerText;
    view_.upperText = d.upperText;
    restoreMark_ = true;
}

void DataThresholdsDialog::click(DataThresholdOption option) {
    DataThresholds& d = s_.analysis.dataThresholds;
    switch (option) {
        case DataThresholdOption::LowerOn: d.lowerOn = true; break;
        case DataThresholdOption::LowerOff: d.lowerOn = false; break;
        case DataThresholdOption::UpperOn: d.upperOn = true; break;
        case DataThresholdOption::UpperOff: d.upperOn = false; break;
    }
    view_.lowerOn = d.lowerOn;
    view_.upperOn = d.upperOn;
}

std::optional<std::string_view> DataThresholdsDialog::check() {
    namespace m = roimsg;
    // The on flags are not consulted here: both texts must be valid even while their limits are
    // off.
    const auto loNumber = parseNumber(view_.lowerText);
    if (!loNumber) return m::kLowerNotNumeric;
    const auto hiNumber = parseNumber(view_.upperText);
    if (!hiNumber) return m::kUpperNotNumeric;

    const ImageStore& img = s_.image;
    double lo = 0;
    double hi = 0;
    if (img.isFloat) {
        // Compared in single precision, as the image's extremes are. The negated tests below also
        // refuse a NaN.
        const float loSingle = detail::toSingle(*loNumber);
        const float hiSingle = detail::toSingle(*hiNumber);
        if (!(img.floatMin <= loSingle && loSingle <= img.floatMax)) return m::kLowerRange;
        if (!(img.floatMin <= hiSingle && hiSingle <= img.floatMax)) return m::kUpperRange;
        if (!(loSingle < hiSingle)) return m::kLowerNotBelowUpper;
        lo = loSingle;
        hi = hiSingle;
    } else {
        // Rounded but kept as doubles: a number beyond the 32-bit range is simply out
        // of the data range.
        lo = roundHalfEven(*loNumber);
        hi = roundHalfEven(*hiNumber);
        if (!(img.intMin <= lo && lo <= img.intMax)) return m::kLowerRange;
        if (!(img.intMin <= hi && hi <= img.intMax)) return m::kUpperRange;
        // Tested after rounding, so 10.2 and 10.4 both become 10 and are refused.
        if (!(lo < hi)) return m::kLowerNotBelowUpper;
    }

    DataThresholds& d = s_.analysis.dataThresholds;
    d.lowerText = formatPattern(lo, img.valueFormat);
    d.upperText = formatPattern(hi, img.valueFormat);
    view_.lowerText = d.lowerText;
    view_.upperText = d.upperText;
    // Parses the texts just rewritten, so the effective limits carry the precision of valueFormat
    // rather than that of the typed number.
    deriveEffectiveDataThresholds(s_);
    return std::nullopt;
}

bool DataThresholdsDialog::set() {
    if (auto message = check()) {
        s_.showError(*message);
        return false;
    }
    applyDataThresholds(s_);
    return true;
}

bool DataThresholdsDialog::closeButton() {
    if (!set()) return false;
    restoreMark_ = false;
    return true;
}

void DataThresholdsDialog::close() {
    if (!restoreMark_) return;
    restoreMark_ = false;
    // The copy holds the effective values along with the flags and texts, so nothing needs
    // deriving again. It must be back before the windows refresh.
    s_.analysis.dataThresholds = restore_;
    applyDataThresholds(s_);
}

}  // namespace quorvix
