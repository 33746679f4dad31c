// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What the three display-threshold dialogs check and store, without the windows: the
// per-cent dialog and the absolute-value dialog of the current image, and the dialog of
// the initial values that every newly opened image starts with.
//
// The windows own only the layout. Apply (rebuilding the display, refreshing the view,
// redrawing the histogram window) belongs to the main window: the calls below say when
// it is due.
#include <optional>
#include <string>
#include <string_view>

#include "Session.h"

namespace quorvix {

// The two texts of a dialog after a store, as they are to be shown in its text boxes.
struct ThresholdTexts {
    std::string lower;
    std::string upper;
};

// The guard of the two display-threshold commands: false (after the message) when the
// image's minimum equals its maximum.
bool displayThresholdDialogAllowed(Session& session);

// --- Checks: the message of the first failing step, nothing when the texts pass. ---
// Both texts are checked whether or not their threshold is on.

// Per-cent values (display thresholds and initial values): numeric, sum below 100,
// each within 0 ... 99.99, compared in single precision.
std::optional<std::string_view> validatePerCent(std::string_view lowerText, std::string_view upperText);

// Absolute values: numeric, each within the data minimum ... maximum, lower not above
// upper. An integer image compares the typed values rounded to whole numbers (halves to
// even), a float image compares them in single precision.
std::optional<std::string_view> validateAbsolute(const Session& session, std::string_view lowerText,
                                                 std::string_view upperText);

// --- Stores: only after the matching check has passed. ---

// The per-cent texts become the values formatted "#0.00"; the per-cent values follow the
// texts for a threshold that is on and are 0 for one that is off; then the absolute
// thresholds are computed from them.
ThresholdTexts storePerCent(Session& session, std::string_view lowerText, std::string_view upperText);

// The absolute texts become the values formatted with the image's value pattern; the
// effective thresholds are read back from those texts (so a float threshold keeps only
// the digits shown) for a threshold that is on, and are the data minimum / maximum for
// one that is off; then the per-cent texts are computed from them.
ThresholdTexts storeAbsolute(Session& session, std::string_view lowerText, std::string_view upperText);

// The initial texts become the values formatted "#0.00" and the initial-values file is
// written (a failed write shows its message). The initial per-cent numbers are left
// alone: the next open takes them from the file.
ThresholdTexts storeInitialValues(Session& session, std::string_view lowerText, std::string_view upperText);

enum class ThresholdDialogKind {
    PerCent,   // frmImageDisplayThresholdsAsPerCentValuesfrm
    Absolute,  // frmImageDisplayThresholdsAsAbsoluteValuesfrm
    Initial,   // frmFileInitialDisplayThresholdsfrm
};

// One open dialog: the copy of the state taken at opening, the restore flag, and the
// buttons. The on/off flags live in the session and change at once; the texts live in
// the window and are passed in by Set and Close.
class ThresholdDialogModel {
public:
    // Opening: saves the copy (the whole display-threshold record for both dialogs of
    // the image, the initial values for the initial-values dialog) and sets the restore
    // flag.
    ThresholdDialogModel(Session& session, ThresholdDialogKind kind);

    ThresholdDialogKind kind() const { return kind_; }
    // Whether a successful Set or Close, and a restoring close, call for Apply.
    bool appliesToDisplay() const { return kind_ != ThresholdDialogKind::Initial; }

    // What the controls show at opening.
    bool lowerOn() const;
    bool upperOn() const;
    ThresholdTexts openingTexts() const;
    // The data extremes' texts (absolute dialog).
    const std::string& minimumText() const { return s_.image.minText; }
    const std::string& maximumText() const { return s_.image.maxText; }

    // The "On" / "Off" option buttons: change the flag at once, nothing is redrawn.
    void setLowerOn(bool on);
    void setUpperOn(bool on);

    // "&Set": the check (its message goes to session.showError) and, when it passes, the
    // store. Returns the texts for the boxes, nothing when refused.
    std::optional<ThresholdTexts> set(std::string_view lowerText, std::string_view upperText);
    // "&Close": as Set; on success the restore flag is cleared and the window is to close.
    std::optional<ThresholdTexts> closeButton(std::string_view lowerText, std::string_view upperText);
    // The state half of every way of closing: while the restore flag is set, the copy
    // saved at opening is put back (the initial-values dialog writes the file from it)
    // and the flag is cleared. True when the display was restored and Apply is due.
    bool close();

    bool restorePending() const { return restorePending_; }

private:
    Session& s_;
    ThresholdDialogKind kind_;
    DisplayThresholds savedThresholds_;
    InitialValues savedInitial_;
    bool restorePending_ = true;
};

}  // namespace quorvix
