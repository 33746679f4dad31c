// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiBoundsCheck.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Runs roiStateIsValid on a 100 x 50 image over a table of region pairs. A region must lie inside
// the image even when it is switched off, yet an off RoI 2 with reversed rows passes. When both
// are on, they must have the same columns and height and either coincide or lie clear of each
// other apart from a shared edge row: with RoI 1 on rows 5 to 15, RoI 2 may start at row 15 but
// not at 14.
TEST(RoiBoundsCheck, RulesOfBothRegions) {
    struct Case {
        const char* name;
        RoiRect roi1, roi2;
        bool valid;
    };
    // Image 100 x 50; RoI 1 columns 10 ... 40, rows 5 ... 15 unless said otherwise.
    const Case cases[] = {
        {"whole image, both off", {false, 1, 1, 100, 50}, {false, 1, 1, 100, 50}, true},
        {"one pixel", {false, 100, 50, 100, 50}, {false, 1, 1, 100, 50}, true},
        {"RoI 1 column 0", {false, 0, 1, 100, 50}, {false, 1, 1, 100, 50}, false},
        {"RoI 1 row 51", {true, 1, 1, 100, 51}, {false, 1, 1, 100, 50}, false},
        {"RoI 1 reversed rows", {true, 1, 20, 100, 10}, {false, 1, 1, 100, 50}, false},
        {"RoI 2 off, outside", {true, 10, 5, 40, 15}, {false, 10, 40, 40, 60}, false},
        {"RoI 2 off, reversed inside", {true, 10, 5, 40, 15}, {false, 10, 30, 40, 20}, true},
        {"RoI 2 off, overlapping", {true, 10, 5, 40, 15}, {false, 10, 8, 40, 18}, true},
        {"RoI 2 on, RoI 1 off, overlapping", {false, 10, 5, 40, 15}, {true, 10, 8, 40, 18}, true},
        {"above", {true, 10, 5, 40, 15}, {true, 10, 20, 40, 30}, true},
        {"sharing the top row", {true, 10, 5, 40, 15}, {true, 10, 15, 40, 25}, true},
        {"coinciding", {true, 10, 5, 40, 15}, {true, 10, 5, 40, 15}, true},
        {"below, touching row 1", {true, 10, 12, 40, 22}, {true, 10, 1, 40, 11}, true},
        {"bottom inside RoI 1", {true, 10, 5, 40, 15}, {true, 10, 14, 40, 24}, false},
        {"top inside RoI 1", {true, 10, 5, 40, 15}, {true, 10, 1, 40, 11}, false},
        {"other columns", {true, 10, 5, 40, 15}, {true, 10, 20, 41, 30}, false},
        {"other height", {true, 10, 5, 40, 15}, {true, 10, 20, 40, 29}, false},
        {"above the top", {true, 10, 5, 40, 15}, {true, 10, 45, 40, 55}, false},
    };
    for (const auto& c : cases) {
        RoiState roi;
        roi.roi1 = c.roi1;
        roi.roi2 = c.roi2;
        // Width comes before height, so 100 bounds the columns and 50 the rows. EXPECT_EQ lets the
        // remaining cases run after a failure, and the name tells which one failed.
        EXPECT_EQ(roiStateIsValid(roi, 100, 50), c.valid) << c.name;
    }
}

}  // namespace
}  // namespace quorvix
