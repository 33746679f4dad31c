// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SaturatedLines.h"

#include <algorithm>
#include <cmath>

#include "CalibrationTexts.h"
#include "Saturation.h"

namespace quorvix {

// The binary search needs saturatedColumns in ascending order. Both result lists keep the order of
// the input lines.
LineSelection leaveOutSaturatedLines(const std::vector<FoundLine>& lines, std::span<const std::int32_t> saturatedColumns) {
    LineSelection selection;
    for (const FoundLine& line : lines) {
        // The floor of 0.5 keeps a very narrow line from covering no column. With column 412.3 and
        // width 4, half is 2 and the range 410.3 to 414.3 rounds to columns 410 to 414.
        const double half = std::max(0.5, line.width / 2);
        const auto first = static_cast<std::int32_t>(std::lround(line.column - half));
        const auto last = static_cast<std::int32_t>(std::lround(line.column + half));
        // One search is enough: if the first saturated column at or after the range's start lies
        // beyond its end, no other can fall inside.
        const auto at = std::lower_bound(saturatedColumns.begin(), saturatedColumns.end(), first);
        const bool saturated = at != saturatedColumns.end() && *at <= last;
        (saturated ? selection.leftOut : selection.kept).push_back(line);
    }
    return selection;
}

LineSelection leaveOutSaturatedLines(const OpenImagePart& open, const RoiState& roi,
                                     const std::vector<FoundLine>& lines) {
    const std::vector<std::int32_t> columns = saturatedRoi1Columns(open, roi);
    return leaveOutSaturatedLines(lines, columns);
}

// The count and the word "column" take their singular or plural form from the same size.
std::string saturatedLinesNote(const std::vector<FoundLine>& leftOut) {
    if (leftOut.empty()) return {};
    std::string note = std::to_string(leftOut.size()) + (leftOut.size() == 1 ? " line" : " lines") +
                       " left out (saturated pixels at the peak): column" + (leftOut.size() == 1 ? " " : "s ");
    for (std::size_t i = 0; i < leftOut.size(); ++i) {
        if (i > 0) note += ", ";
        note += columnText(leftOut[i].column);
    }
    return note;
}

}  // namespace quorvix
