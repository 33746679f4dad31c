// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The "Values" frame of an image view: caption and value label pairs in one row, each
// value label at least as wide as its twips width and as the widest text it shows, so
// that no caption runs into a value and no value is cut with the platform's font.
#include <span>
#include <vector>

class QGroupBox;
class QLabel;

namespace quorvix {

struct ReadoutField {
    const char* captionName;
    const char* caption;
    const char* valueName;
    double valueWidthTwips;
    const char* widestValue;
};

inline constexpr ReadoutField kReadoutX{"lblX", "X:", "lblvalX", 495, "6144"};
inline constexpr ReadoutField kReadoutY{"lblY", "Y:", "lblvalY", 495, "4096"};
// A wavelength, or "No Cal".
inline constexpr ReadoutField kReadoutWavelength{"lblW", "Wavelength:", "lblvalW", 615, "0000.0"};
inline constexpr ReadoutField kReadoutGreyscale{"lblG", "Greyscale:", "lblvalG", 735, "> T' hold"};
// The widest intensity text of the value formats: a signed 32-bit integer (a
// subtracted ROI may be negative).
inline constexpr ReadoutField kReadoutIntensity{"lblI", "Intensity:", "lblvalI", 975, "-2147483648"};
// A histogram bin's pixel count: at most 6144 x 4096, shown in exponent notation from
// 100000 on.
inline constexpr ReadoutField kReadoutPixelCount{"lblZ", "Number of Pixels:", "lblvalZ", 975, "8.8888E+8"};

// Lays the fields out in the frame, in the given order, and sizes the frame to its
// designed width (7080 twips for the image views) by 675 twips, or larger when the
// font needs more room. Returns the value labels in the order of the fields.
std::vector<QLabel*> fillReadoutFrame(QGroupBox* frame, std::span<const ReadoutField> fields,
                                      double designedWidthTwips = 7080);

}  // namespace quorvix
