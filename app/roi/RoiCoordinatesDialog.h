// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What the regions' coordinates dialog shows and does, without the window: the window
// copies the typed texts into view() before Set or Close, calls the member named after
// the button or option, and shows view() again afterwards. Messages go through
// session.showError.
#include <optional>
#include <string>
#include <string_view>

#include "Session.h"

namespace quorvix {

enum class RoiDialogOption {
    Roi1On,
    Roi1Off,
    Roi2On,
    Roi2Off,
    Add,
    Subtract,
    Sum,
    Mean,
    UnitsPixel,
    UnitsWavelength,
};

struct RoiDialogView {
    // Value fields. X fields are in the current units: columns "###0" or wavelengths.
    std::string roi1MinX;  // txtRoI1BLvalminX
    std::string roi1MinY;  // txtRoI1BLvalminY
    std::string roi1MaxX;  // txtRoI1TRvalmaxX
    std::string roi1MaxY;  // txtRoI1TRvalmaxY
    std::string roi2MinX;  // lblRoI2BLvalminX (a label, always RoI 1's left column)
    std::string roi2MinY;  // lblRoI2BLvalminY (a label, derived)
    std::string roi2MaxX;  // lblRoI2TRvalmaxX (a label, always RoI 1's right column)
    std::string roi2MaxY;  // txtRoI2TRvalmaxY
    // Selected options.
    bool roi1On = false;
    bool roi2On = false;
    bool subtract = true;
    bool projectionMean = true;
    bool unitsWavelength = false;
    // Enabled controls.
    bool unitOptionsEnabled = false;
    bool roi2OptionsEnabled = false;
    bool operationOptionsEnabled = false;
};

class RoiCoordinatesDialog {
public:
    // Opening: keeps the restore copy, fills the fields and selects the options from
    // RoiState (selecting RoI 1 "Off" also switches RoI 2 off, as a click would).
    explicit RoiCoordinatesDialog(Session& session);

    RoiDialogView& view() { return view_; }
    const RoiDialogView& view() const { return view_; }

    // An option button: changes RoiState at once.
    void click(RoiDialogOption option);

    // "&Set": the check; on success the regions are committed and applyRoiChange runs.
    bool set();
    // "&Close": as Set, and on success the restore copy is dropped. True when the
    // window is to close.
    bool closeButton();
    // Every way of closing (after "&Close", "C&ancel", the close box, a reopen): while
    // the restore copy is kept, RoiState returns to it and applyRoiChange runs.
    void close();

    bool restorePending() const { return restoreMark_; }

    // The Set check alone: tests the fields in order, rewrites those that pass, and on
    // success commits the bounds to RoiState (without applyRoiChange). Returns the
    // message of the first failing step, nothing on success.
    std::optional<std::string_view> check();

private:
    std::string xText(std::int32_t column) const;
    void writeXFields();

    Session& s_;
    RoiDialogView view_;
    RoiState restore_;
    bool restoreMark_ = false;
};

}  // namespace quorvix
