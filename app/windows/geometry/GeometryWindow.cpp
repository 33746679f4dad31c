// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GeometryWindow.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

#include "DialogControls.h"
#include "GeometryMessages.h"
#include "GeometryOnOpen.h"
#include "Session.h"
#include "SpecCalFile.h"
#include "SpecGeomFile.h"

namespace quorvix {
namespace {

// Carries a geometry measurement from the controls to the correction file. measure() reads the
// geometry stored beside the image, fits RoI 1 of the pixels as opened and keeps the outcome in
// measurement_, from which the plot, the preview, the result text and the state of the write
// button follow. write() saves that stored outcome without measuring again, so it does nothing
// until a measurement has succeeded. The constructor has to build the controls before it fills
// labels or connects buttons, because the control pointers are null until then.
std::string fixed(double value, int digits) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", digits, value);
    return buf;
}

// Keeps four significant digits at any size, so a tiny coefficient stays readable: 0.0001234 gives
// 1.234E-04, where fixed() with 4 digits gives 0.0001.
std::string exponent(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3E", value);
    return buf;
}

}  // namespace

GeometryWindow::GeometryWindow(Session& session, GeometryWindowLinks links, QWidget* parent)
    : QDialog(parent), session_(session), links_(std::move(links)) {
    setObjectName(QStringLiteral("frmAnalysisGeometryCorrectionfrm"));
    setWindowTitle(QStringLiteral("Geometry Correction"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);

    buildControls();

    const RoiRect& r = session_.roi.roi1;
    regionLabel_->setText(
        QStringLiteral("RoI 1: columns %1 to %2, rows %3 to %4").arg(r.minX).arg(r.maxX).arg(r.minY).arg(r.maxY));
    resultText_->setText(QStringLiteral("Choose what the image shows and press Measure."));

    connect(measureButton_, &QPushButton::clicked, this, &GeometryWindow::measure);
    connect(writeButton_, &QPushButton::clicked, this, &GeometryWindow::write);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    // toggled fires when the choice is set and when it is cleared, so this one connection both
    // disables and re-enables the box. Its check mark is kept while disabled.
    connect(linesChoice_, &QRadioButton::toggled, curvedCheck_,
            [this](bool lines) { curvedCheck_->setEnabled(!lines); });
}

void GeometryWindow::measure() {
    namespace g = geometry;
    const RoiRect& r = session_.roi.roi1;
    const g::Region region{r.minX, r.minY, r.maxX, r.maxY};
    // A read error ends the measurement here, before measurement_, the plot or the preview has
    // changed.
    const g::SpecGeomRead existing = g::geometryBeside(session_.names.folder);
    if (existing.error) {
        statusLine_->setText(QString::fromStdString(*existing.error));
        return;
    }
    const std::vector<float> pixels = links_.pixelsAsOpened();
    const std::int32_t w = session_.image.width, h = session_.image.height;
    // With no stored geometry, a default Transform is the starting point.
    measurement_ = g::measurePart(existing.transform.value_or(g::Transform{}), g::ImageView{pixels, w, h}, region,
                                  linesChoice_->isChecked(), curvedCheck_->isChecked());
    // Assigned in place because the plot widget holds a reference to plot_; the update() below
    // makes it repaint.
    plot_ = g::fitPlot(*measurement_);
    writeButton_->setEnabled(!measurement_->refused());
    if (!measurement_->refused()) {
        // The new transform is the whole geometry, so it is applied to the pixels as opened and
        // not on top of an earlier correction.
        std::vector<float> corrected(pixels.size()), scratch;
        g::applyTransform(measurement_->transform, pixels, corrected, scratch, w, h);
        const std::vector<std::uint8_t> greys = g::previewGreys(corrected, w, h, kPreviewWidth, kPreviewHeight);
        QImage picture(kPreviewWidth, kPreviewHeight, QImage::Format_Grayscale8);
        // Copied row by row because QImage aligns its scan lines to 4 bytes while greys is packed:
        // row 2 starts at 2 * 420 = 840.
        for (int y = 0; y < kPreviewHeight; ++y)
            std::copy_n(greys.data() + static_cast<std::size_t>(y) * kPreviewWidth, kPreviewWidth, picture.scanLine(y));
        previewPicture_->setPixmap(QPixmap::fromImage(picture));
    } else {
        previewPicture_->clear();
    }
    showResult();
    fitPlot_->update();
}

void GeometryWindow::showResult() {
    namespace g = geometry;
    statusLine_->clear();
    std::string text;
    if (const auto* refusal = std::get_if<g::Refusal>(&measurement_->result)) {
        statusLine_->setText(QString::fromStdString(refusal->reason));
        resultText_->setText(QStringLiteral("Nothing measured."));
        return;
    }
    // The point lists hold rejected points too, so rejected is size minus used: 150 points with
    // 146 used gives 4.
    const auto countUsed = [](const std::vector<g::FitPoint>& points) {
        std::size_t used = 0;
        for (const g::FitPoint& p : points) used += p.used ? 1 : 0;
        return used;
    };
    if (const auto* t = std::get_if<g::TiltMeasurement>(&measurement_->result)) {
        const std::size_t used = countUsed(t->points);
        text = "Columns measured: " + std::to_string(t->points.size()) + " (" + std::to_string(t->points.size() - used) +
               " rejected)\nTilt: " + fixed(t->degrees(), 4) + "\u00b0 (" + exponent(t->model.slope) +
               " rows per column)\nCurvature: " + exponent(t->model.curve) + " rows per column\u00b2\nTrace: row " +
               fixed(t->model.y0, 3) + " at column " + fixed(t->model.xc, 1) + "\nResiduals: RMS " + fixed(t->rms, 4) +
               " rows";
    } else {
        // Refusal and tilt are already ruled out; std::get would throw if the result held anything
        // else.
        const auto& s = std::get<g::SlantMeasurement>(measurement_->result);
        const std::size_t used = countUsed(s.points);
        // The slant is a tangent, so atan turns it into degrees: 0.01 columns per row shows as
        // 0.5729 degrees.
        text = "Lines followed: " + std::to_string(s.lineColumns.size()) + " in " + std::to_string(s.bands) +
               " bands of rows (" + std::to_string(s.points.size() - used) + " points rejected)\nSlant: " +
               fixed(std::atan(s.model.slant) * 180.0 / 3.14159265358979323846, 4) + "\u00b0 (" + exponent(s.model.slant) +
               " columns per row) about row " + fixed(s.model.yc, 1) + "\nSmile: " + exponent(s.model.smile) +
               " columns per row\u00b2\nResiduals: RMS " + fixed(s.rms, 4) + " columns";
    }
    text += "\n\nGeometry to write: " + g::transformText(measurement_->transform);
    resultText_->setText(QString::fromStdString(text));
}

void GeometryWindow::write() {
    namespace g = geometry;
    if (!measurement_ || measurement_->refused()) return;
    const std::string note = "measured in the program from " + session_.names.fileName + ": " +
                             g::transformText(measurement_->transform);
    // A returned value is the error text; leaving here keeps the written callback from running
    // after a failed save.
    if (const auto error = g::writeSpecGeom(session_.names.folder, measurement_->transform, note)) {
        statusLine_->setText(QString::fromStdString(*error));
        return;
    }
    statusLine_->setText(QStringLiteral("Written: %1; the image is shown corrected.")
                             .arg(QString::fromStdString(pathInFolder(session_.names.folder, g::kSpecGeomName))));
    // The image is opened afresh once this click has been handled.
    if (links_.written) QTimer::singleShot(0, this, links_.written);
}

}  // namespace quorvix
