// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiUndo.h"

namespace quorvix {
namespace {

bool sameRect(const RoiRect& a, const RoiRect& b) {
    return a.on == b.on && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

// The parts of RoiState a region change is made of. The X units follow the
// calibration, not the regions, and are left out.
bool sameRegions(const RoiState& a, const RoiState& b) {
    return sameRect(a.roi1, b.roi1) && sameRect(a.roi2, b.roi2) && a.subtract == b.subtract &&
           a.projectionMean == b.projectionMean;
}

}  // namespace

void RoiUndoHistory::reset(const RoiState& current) {
    steps_.clear();
    current_ = current;
}

void RoiUndoHistory::recordApplied(const RoiState& now) {
    if (sameRegions(now, current_)) return;
    if (depth_ == 0) {
        current_ = now;
        return;
    }
    if (steps_.size() == depth_) steps_.pop_front();
    steps_.push_back(current_);
    current_ = now;
}

bool RoiUndoHistory::undo(RoiState& roi) {
    if (steps_.empty()) return false;
    const RoiState& before = steps_.back();
    roi.roi1 = before.roi1;
    roi.roi2 = before.roi2;
    roi.subtract = before.subtract;
    roi.projectionMean = before.projectionMean;
    roi.roi1Placed = before.roi1Placed;
    roi.dragActive = false;
    steps_.pop_back();
    current_ = roi;
    return true;
}

}  // namespace quorvix
