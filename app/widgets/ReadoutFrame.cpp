// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ReadoutFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "DialogControls.h"
#include "Twips.h"

namespace quorvix {

// Builds the readout row from left to right, turning twips into pixels at the frame's own ratio.
// The returned labels belong to the frame, so callers must not delete them or use them after it is
// gone.
std::vector<QLabel*> fillReadoutFrame(QGroupBox* frame, std::span<const ReadoutField> fields,
                                      double designedWidthTwips) {
    const double tpp = twipsPerPixel(frame);
    auto* row = new QHBoxLayout(frame);
    row->setSpacing(twipsToPixels(45, tpp));
    row->setContentsMargins(twipsToPixels(120, tpp), 0, twipsToPixels(120, tpp), 0);
    std::vector<QLabel*> values;
    for (const ReadoutField& f : fields) {
        if (!values.empty()) row->addSpacing(twipsToPixels(90, tpp));
        auto* caption = named(new QLabel(QString::fromUtf8(f.caption), frame), f.captionName);
        auto* value = named(new QLabel(frame), f.valueName);
        value->setMinimumWidth(twipsToPixels(f.valueWidthTwips, tpp));
        reserveWidthFor(value, QString::fromUtf8(f.widestValue));
        row->addWidget(caption);
        row->addWidget(value);
        values.push_back(value);
    }
    // The larger extent wins in each direction: at 15 twips per pixel 7080 twips are 472 pixels,
    // so a size hint 500 wide gives 500.
    frame->resize(frame->sizeHint().expandedTo(QSize(twipsToPixels(designedWidthTwips, tpp), twipsToPixels(675, tpp))));
    return values;
}

}  // namespace quorvix
