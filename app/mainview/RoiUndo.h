// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Ctrl+Z for the regions of interest: the last few region states that were applied,
// so that the last change (a mouse drag, the coordinates dialog, an analysis settings
// file) can be taken back, one step at a time.
#include <cstddef>
#include <deque>

#include "state/RoiState.h"

namespace quorvix {

class RoiUndoHistory {
public:
    explicit RoiUndoHistory(std::size_t depth = 20) : depth_(depth) {}

    // Forgets every step: a new image (or none) starts with the regions given.
    void reset(const RoiState& current);

    // Called after every applied region change with the regions now in effect. A state
    // whose regions differ from the last one recorded makes that one undoable; the
    // oldest step goes when the history is full.
    void recordApplied(const RoiState& now);

    bool canUndo() const { return !steps_.empty(); }

    // Puts the regions before the last change back into roi (bounds, on flags, the
    // operation and the projection mode; the units and the mouse state stay) and
    // returns true; false with roi untouched when there is nothing to undo. The apply
    // that follows records nothing.
    bool undo(RoiState& roi);

private:
    std::size_t depth_;
    std::deque<RoiState> steps_;
    RoiState current_;
};

}  // namespace quorvix
