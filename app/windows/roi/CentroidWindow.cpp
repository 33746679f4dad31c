// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "CentroidWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Centroid.h"
#include "DialogControls.h"
#include "Projection.h"
#include "RoiImageBuild.h"
#include "Saturation.h"
#include "Twips.h"

namespace quorvix {

// Brings the session's region image, projections and centroids up to date, then shows them as text
// in a fixed-size modeless dialog. The compute calls pass their results on through the session, so
// they must all come before centroidTexts reads it. The labels are filled once during
// construction, and nothing connected here refreshes them later.
CentroidWindow::CentroidWindow(Session& session, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAnalysisCentroidandAreaMeasurementfrm"));
    setWindowTitle(QStringLiteral("Centroid and Area Measurement"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);

    // The load order: the area shown is the Y projection's count whenever it was
    // recomputed. Each step reuses a result that is still up to date.
    buildRoiImage(session);
    computeXProjection(session);
    computeYProjection(session);
    computeCentroidX(session);
    computeCentroidY(session);
    const CentroidTexts texts = centroidTexts(session);

    auto* centre = named(new QGroupBox(QStringLiteral("Centroid"), this), "fraCentre");
    auto* centreGrid = new QGridLayout(centre);
    addValueRow(centreGrid, 0, "lblX", "X:", "lblvalX", texts.x, "00000.00");
    addValueRow(centreGrid, 1, "lblY", "Y:", "lblvalY", texts.y, "00000.00");
    QLabel* wavelength = addValueRow(centreGrid, 2, "lblW", "Wavelength:", "lblvalW", texts.wavelength, "00000.0");
    // The alignment comes with the text, so it has to be set from the same CentroidTexts.
    wavelength->setAlignment((texts.wavelengthRightAligned ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);

    auto* area = named(new QGroupBox(QStringLiteral("Area"), this), "fraArea");
    auto* areaGrid = new QGridLayout(area);
    addValueRow(areaGrid, 0, "lblPixels", "Pixels:", "lblvalArea", texts.area, "000000000");
    // RoI 1's pixels at or above the saturation level; "None" when the image has no level.
    const auto saturated = saturatedInRoi1(session);
    // A count of zero shows as "0", which keeps it distinct from "None".
    addValueRow(areaGrid, 1, "lblSaturated", "Saturated:", "lblvalSaturated",
                saturated ? std::to_string(*saturated) : std::string("None"), "000000000");

    auto* close = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(centre);
    layout->addWidget(area);
    layout->addLayout(buttons);
    // In a vertical layout a strut sets a minimum width, so the dialog is never narrower than
    // titleBarWidth asks for.
    layout->addStrut(titleBarWidth(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The final size has to be settled before centring, which would otherwise work from an
    // outdated one.
    adjustSize();
    centreOnScreen(this);
}

}  // namespace quorvix
