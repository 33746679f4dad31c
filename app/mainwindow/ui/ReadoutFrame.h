#pragma once
// The "Values" frame of an image view: caption and value label pairs in one row, each
// value label at least as wide as its twips width and as the widest text it shows, so
// that no caption runs into a value and no value is cut with the platform's font.
#include <QGroupBox>

#include <span>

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
inline constexpr ReadoutField kReadoutWavelength{"lblW", "Wavelength:", "lblvalW", 615, "0000.0"};
inline constexpr ReadoutField kReadoutGreyscale{"lblG", "Greyscale:", "lblvalG", 735, "> T' hold"};
// The widest intensity text of the value formats: a signed 32-bit integer.
inline constexpr ReadoutField kReadoutIntensity{"lblI", "Intensity:", "lblvalI", 975, "-2147483648"};

// Builds fraValues ("Values") on parent with the fields in the given order, sized to
// its designed 7080 x 675 twips or larger when the font needs more room.
QGroupBox* buildReadoutFrame(QWidget* parent, std::span<const ReadoutField> fields, double twipsPerPixel);

}  // namespace quorvix
