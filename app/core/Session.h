// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The program-wide state: one owning object created by main (or a test) and passed
// by reference to every routine and window.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ErrorSink.h"
#include "state/SessionParts.h"

namespace quorvix {

// The number of the signal that asked a run to stop, 0 while none did: written by a
// signal handler on whichever thread the signal reaches, read by every job. Lock-free,
// so that the handler may store it.
using StopSignal = std::atomic<int>;
static_assert(StopSignal::is_always_lock_free);

// Callbacks through which the engine asks the windows to follow a state change.
// Each may be left empty (no windows, as in tests and command-line tools).
struct SessionHooks {
    std::function<void()> redrawRoiRectangles;
    std::function<void()> refreshAnalysisWindows;
    // Reopens the analysis windows whose values depend on the data thresholds (the
    // spectrum, profile, centroid and histogram windows), those that are open, after
    // the data thresholds changed.
    std::function<void()> refreshDataThresholdWindows;
};

// All the program state: the five parts (SessionParts.h) and the channels to the windows.
// A routine that needs only some parts takes those; one that needs the hooks, the error
// sink or several parts at once takes the Session. Members keep the names of the parts
// they come from (session.image, session.roi, session.roiImage, session.display, ...).
// Holds large fixed arrays: create it on the heap (std::make_unique<Session>).
struct Session : OpenImagePart, AnalysisSettingsPart, AnalysisResultsPart, ViewPart, FoldersPart {
    explicit Session(ErrorSink& sink) : errors(&sink) {}

    void showError(std::string_view text) const { errors->showError(text); }

    ErrorSink* errors;
    SessionHooks hooks;
    // Set (by a program that stops on a signal) when the work is to stop: a running
    // converter is then stopped and its unfinished output removed.
    const StopSignal* stopRequested = nullptr;
    bool stopping() const { return stopRequested != nullptr && stopRequested->load() != 0; }
};

}  // namespace quorvix
