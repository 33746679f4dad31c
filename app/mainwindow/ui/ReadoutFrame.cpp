/*
 * Builds the row of caption and value labels that shows the readout under an image. Each field
 * supplies the object names by which its two labels can be found later, and the value labels start
 * without text. The parent owns the frame, and the frame owns its labels and layout.
 */
#include "ReadoutFrame.h"

#include <QHBoxLayout>
#include <QLabel>

#include "DialogControls.h"
#include "Twips.h"

namespace quorvix {

QGroupBox* buildReadoutFrame(QWidget* parent, std::span<const ReadoutField> fields, double tpp) {
    auto* frame = named(new QGroupBox(QStringLiteral("Values"), parent), "fraValues");
    auto* row = new QHBoxLayout(frame);
    row->setSpacing(twipsToPixels(45, tpp));
    row->setContentsMargins(twipsToPixels(120, tpp), 0, twipsToPixels(120, tpp), 0);
    bool first = true;
    for (const ReadoutField& f : fields) {
        if (!first) row->addSpacing(twipsToPixels(90, tpp));
        first = false;
        auto* caption = named(new QLabel(QString::fromUtf8(f.caption), frame), f.captionName);
        auto* value = named(new QLabel(frame), f.valueName);
        value->setMinimumWidth(twipsToPixels(f.valueWidthTwips, tpp));
        // Has to follow setMinimumWidth: it only ever raises the minimum, whereas the call above
        // would overwrite a wider one.
        reserveWidthFor(value, QString::fromUtf8(f.widestValue));
        row->addWidget(caption);
        row->addWidget(value);
    }
    // Measured after the loop, because the size hint depends on the labels added there.
    frame->resize(frame->sizeHint().expandedTo(QSize(twipsToPixels(7080, tpp), twipsToPixels(675, tpp))));
    return frame;
}

}  // namespace quorvix
