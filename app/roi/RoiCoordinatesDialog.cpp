// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiCoordinatesDialog.h"

#include "RoiMessages.h"
#include "NumberFormat.h"
#include "RoiChange.h"
#include "SinglePrecision.h"
#include "Wavelength.h"

namespace quorvix {
namespace {

// Runs the region coordinates dialog against the live RoiState, with view_ holding what the window
// shows. Option clicks write to the session immediately, while typed bounds reach it only when
// check passes every test. set and closeButton follow a passing check with applyRoiChange; close
// puts back the state copied at opening unless closeButton has dropped that copy. X fields go
// through xText, which follows the units flag, so choosing units rewrites them.
std::string yText(std::int32_t row) { return formatPattern(row, "###0"); }

bool inRange(double value, std::int32_t last) { return value >= 1 && value <= last; }

bool strictlyBetween(std::int32_t value, std::int32_t low, std::int32_t high) { return low < value && value < high; }

}  // namespace

// The restore copy is taken before the clicks below, which can already change RoiState, so close
// brings back the flags as they were before opening.
RoiCoordinatesDialog::RoiCoordinatesDialog(Session& session) : s_(session), restore_(session.roi) {
    restoreMark_ = true;
    view_.unitOptionsEnabled = s_.calibration.available;
    const RoiState& roi = s_.roi;
    view_.roi1MinY = yText(roi.roi1.minY);
    view_.roi1MaxY = yText(roi.roi1.maxY);
    view_.roi2MinY = yText(roi.roi2.minY);
    view_.roi2MaxY = yText(roi.roi2.maxY);
    writeXFields();
    // Selecting the options has the effects of clicking them.
    click(roi.xUnitsWavelength ? RoiDialogOption::UnitsWavelength : RoiDialogOption::UnitsPixel);
    // roi refers to the live state, so after Roi1Off the next line already finds RoI 2 off and
    // selects that option.
    click(roi.roi1.on ? RoiDialogOption::Roi1On : RoiDialogOption::Roi1Off);
    click(roi.roi2.on ? RoiDialogOption::Roi2On : RoiDialogOption::Roi2Off);
    click(roi.projectionMean ? RoiDialogOption::Mean : RoiDialogOption::Sum);
    click(roi.subtract ? RoiDialogOption::Subtract : RoiDialogOption::Add);
    view_.roi2OptionsEnabled = roi.roi1.on;
    view_.operationOptionsEnabled = roi.roi1.on && roi.roi2.on;
}

std::string RoiCoordinatesDialog::xText(std::int32_t column) const {
    return s_.roi.xUnitsWavelength ? pixelToWavelengthText(s_, column) : formatPattern(column, "###0");
}

void RoiCoordinatesDialog::writeXFields() {
    const RoiState& roi = s_.roi;
    view_.roi1MinX = xText(roi.roi1.minX);
    view_.roi1MaxX = xText(roi.roi1.maxX);
    view_.roi2MinX = xText(roi.roi2.minX);
    view_.roi2MaxX = xText(roi.roi2.maxX);
}

// Does not call applyRoiChange, so stored results are not marked out of date until set succeeds or
// close restores.
void RoiCoordinatesDialog::click(RoiDialogOption option) {
    RoiState& roi = s_.roi;
    switch (option) {
        case RoiDialogOption::Roi1On:
            roi.roi1.on = true;
            view_.roi2OptionsEnabled = true;
            if (roi.roi2.on) view_.operationOptionsEnabled = true;
            break;
        case RoiDialogOption::Roi1Off:
            roi.roi1.on = false;
            // RoI 2 cannot stay on without RoI 1, and switching RoI 1 on again does not bring it
            // back.
            roi.roi2.on = false;
            view_.roi2On = false;
            view_.roi2OptionsEnabled = false;
            view_.operationOptionsEnabled = false;
            break;
        case RoiDialogOption::Roi2On:
            roi.roi2.on = true;
            view_.operationOptionsEnabled = true;
            break;
        case RoiDialogOption::Roi2Off:
            roi.roi2.on = false;
            view_.operationOptionsEnabled = false;
            break;
        case RoiDialogOption::Add: roi.subtract = false; break;
        case RoiDialogOption::Subtract: roi.subtract = true; break;
        case RoiDialogOption::Sum: roi.projectionMean = false; break;
        case RoiDialogOption::Mean: roi.projectionMean = true; break;
        case RoiDialogOption::UnitsPixel:
            roi.xUnitsWavelength = false;
            // The flag has to change first because xText reads it. The fields are refilled from
            // the committed bounds, so X texts typed but not yet set are lost.
            writeXFields();
            break;
        case RoiDialogOption::UnitsWavelength:
            roi.xUnitsWavelength = true;
            writeXFields();
            break;
    }
    view_.roi1On = roi.roi1.on;
    view_.roi2On = roi.roi2.on;
    view_.subtract = roi.subtract;
    view_.projectionMean = roi.projectionMean;
    view_.unitsWavelength = roi.xUnitsWavelength;
}

std::optional<std::string_view> RoiCoordinatesDialog::check() {
    namespace m = roimsg;
    // All five texts are parsed before any range test, so a non-numeric field is reported first
    // and no field has been rewritten by then. RoI 2's upper row must be numeric even while RoI 2
    // is off.
    const auto blxNumber = parseNumber(view_.roi1MinX);
    if (!blxNumber) return m::kRoi1MinXNotNumeric;
    const auto blyNumber = parseNumber(view_.roi1MinY);
    if (!blyNumber) return m::kRoi1MinYNotNumeric;
    const auto trxNumber = parseNumber(view_.roi1MaxX);
    if (!trxNumber) return m::kRoi1MaxXNotNumeric;
    const auto tryNumber = parseNumber(view_.roi1MaxY);
    if (!tryNumber) return m::kRoi1MaxYNotNumeric;
    const auto t2Number = parseNumber(view_.roi2MaxY);
    if (!t2Number) return m::kRoi2MaxYNotNumeric;

    // Kept as doubles until the range tests, so that a number too large for a
    // 16-bit bound fails its range test instead of wrapping. In wavelengths, a text
    // left as the field shows its current column keeps that column: the shown text is
    // rounded, and taken as a wavelength it may belong to the next column or to none.
    const bool wavelengthUnits = s_.roi.xUnitsWavelength;
    auto column = [&](const std::string& text, double number, std::int32_t current) {
        if (!wavelengthUnits) return roundHalfEven(number);
        if (text == xText(current)) return static_cast<double>(current);
        return static_cast<double>(wavelengthToPixel(s_, detail::toSingle(number)));
    };
    const double blxValue = column(view_.roi1MinX, *blxNumber, s_.roi.roi1.minX);
    const double trxValue = column(view_.roi1MaxX, *trxNumber, s_.roi.roi1.maxX);
    const double blyValue = roundHalfEven(*blyNumber);
    const double tryValue = roundHalfEven(*tryNumber);
    const double t2Value = roundHalfEven(*t2Number);

    const std::int32_t width = s_.image.width;
    const std::int32_t height = s_.image.height;
    // The range test comes before the cast, since converting a double beyond the int32 range is
    // undefined. Each field that passes is rewritten in its rounded form, 12.4 as 12 in pixel
    // units, and stays so even if a later step fails.
    if (!inRange(blxValue, width)) return m::kRoi1MinXRange;
    const auto blx = static_cast<std::int32_t>(blxValue);
    view_.roi1MinX = xText(blx);
    if (!inRange(blyValue, height)) return m::kRoi1MinYRange;
    const auto bly = static_cast<std::int32_t>(blyValue);
    view_.roi1MinY = yText(bly);
    if (!inRange(trxValue, width)) return m::kRoi1MaxXRange;
    const auto trx = static_cast<std::int32_t>(trxValue);
    view_.roi1MaxX = xText(trx);
    if (!inRange(tryValue, height)) return m::kRoi1MaxYRange;
    const auto try_ = static_cast<std::int32_t>(tryValue);
    view_.roi1MaxY = yText(try_);

    // Stricter than roiRulesHold, which accepts equal bounds: a region set here spans at least two
    // columns and two rows.
    if (!(blx < trx)) return m::kRoi1XOrder;
    if (!(bly < try_)) return m::kRoi1YOrder;

    view_.roi2MinX = xText(blx);
    view_.roi2MaxX = xText(trx);

    // Tested even while RoI 2 is off, because the value is committed below either way.
    if (!inRange(t2Value, height)) return m::kRoi2MaxYRange;
    const auto t2 = static_cast<std::int32_t>(t2Value);
    view_.roi2MaxY = yText(t2);

    RoiState& roi = s_.roi;
    // With RoI 2 off, its stored lower row is kept unchanged.
    std::int32_t b2 = roi.roi2.minY;
    if (roi.roi2.on) {
        // RoI 2 takes RoI 1's height, counted down from its upper row. With RoI 1 on rows 10 to
        // 20, an upper row of 40 gives 30, while 8 gives -2 and is refused.
        b2 = t2 - (try_ - bly);
        if (b2 < 1) {
            view_.roi2MinY = yText(1);
            return m::kRoi2TooSmall;
        }
        view_.roi2MinY = yText(b2);
        // Touching edges pass: for the same RoI 1, an upper row of 30 gives 20 to 30, but 25 gives
        // 15 to 25 and overlaps.
        if (strictlyBetween(b2, bly, try_) || strictlyBetween(t2, bly, try_)) return m::kRoi2Overlap;
    }

    // The bounds in RoiState change only from here on, so a failed check leaves them as they were.
    // The range tests limit them to the image size, which has to fit in 16 bits for these casts to
    // keep the value.
    roi.roi1.minX = static_cast<std::int16_t>(blx);
    roi.roi1.minY = static_cast<std::int16_t>(bly);
    roi.roi1.maxX = static_cast<std::int16_t>(trx);
    roi.roi1.maxY = static_cast<std::int16_t>(try_);
    roi.roi2.minX = static_cast<std::int16_t>(blx);
    roi.roi2.maxX = static_cast<std::int16_t>(trx);
    roi.roi2.maxY = static_cast<std::int16_t>(t2);
    roi.roi2.minY = static_cast<std::int16_t>(b2);
    return std::nullopt;
}

bool RoiCoordinatesDialog::set() {
    if (auto message = check()) {
        s_.showError(*message);
        return false;
    }
    applyRoiChange(s_);
    return true;
}

bool RoiCoordinatesDialog::closeButton() {
    // A failed check keeps the window open and the restore copy in place.
    if (!set()) return false;
    restoreMark_ = false;
    return true;
}

void RoiCoordinatesDialog::close() {
    if (!restoreMark_) return;
    // Cleared first, so a second call does nothing.
    restoreMark_ = false;
    RoiState& roi = s_.roi;
    // Puts back just the members this dialog writes. Bounds committed by an earlier successful set
    // are undone too, which is why applyRoiChange has to run again.
    roi.roi1 = restore_.roi1;
    roi.roi2 = restore_.roi2;
    roi.xUnitsWavelength = restore_.xUnitsWavelength;
    roi.subtract = restore_.subtract;
    roi.projectionMean = restore_.projectionMean;
    applyRoiChange(s_);
}

}  // namespace quorvix
