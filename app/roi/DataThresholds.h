// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The data thresholds: their dialog without the window, ApplyDataThresholds and the
// effective values.
#include <optional>
#include <string>
#include <string_view>

#include "Session.h"

namespace quorvix {

// The "Set Data &Thresholds..." command's guard: builds the ROI image, then refuses
// with "Minimum and Maximum Equal - Thresholds cannot be set" when the image's minimum
// equals its maximum. True when the dialog may open.
bool dataThresholdsCommandAllowed(Session& session);

// Effective values from the on flags and texts: the number of lowerText / upperText
// when on, otherwise the data minimum / maximum. Also used after a settings file has
// set the flags and texts.
void deriveEffectiveDataThresholds(Session& session);

// Marks both projections and both centroid coordinates out of date and refreshes the
// centroid and histogram windows that are open.
void applyDataThresholds(Session& session);

enum class DataThresholdOption { LowerOn, LowerOff, UpperOn, UpperOff };

struct DataThresholdsView {
    bool lowerOn = false;
    bool upperOn = false;
    std::string lowerText;    // txtLoThresholdValue
    std::string upperText;    // txtHiThresholdValue
    std::string minimumText;  // lblMiniimumValue
    std::string maximumText;  // lblMaxiimumValue
};

// What the data-thresholds dialog shows and does. The window copies the two typed texts
// into view() before Set or Close and shows view() afterwards; messages go through
// session.showError.
class DataThresholdsDialog {
public:
    explicit DataThresholdsDialog(Session& session);

    DataThresholdsView& view() { return view_; }
    const DataThresholdsView& view() const { return view_; }

    // An on/off option: changes the on flag at once (the effective values follow at
    // the next successful check).
    void click(DataThresholdOption option);

    bool set();          // "&Set": the check, then applyDataThresholds
    bool closeButton();  // "&Close": as Set, then drops the restore copy; true to close
    void close();        // every way of closing: restores the opening values while kept

    bool restorePending() const { return restoreMark_; }

    // The check alone: on success commits the texts and effective values and rewrites
    // the two text boxes; returns the message of the first failing step otherwise.
    std::optional<std::string_view> check();

private:
    Session& s_;
    DataThresholdsView view_;
    DataThresholds restore_;
    bool restoreMark_ = false;
};

}  // namespace quorvix
