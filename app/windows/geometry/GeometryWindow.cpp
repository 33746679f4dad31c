// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GeometryWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "DialogControls.h"
#include "GeometryMessages.h"
#include "GeometryOnOpen.h"
#include "Session.h"
#include "SpecCalFile.h"
#include "SpecGeomFile.h"

namespace quorvix {
namespace {

constexpr int kPreviewWidth = 420, kPreviewHeight = 200;

std::string fixed(double value, int digits) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", digits, value);
    return buf;
}

std::string exponent(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3E", value);
    return buf;
}

// The measured points over the fitted curve (upper part) and the residuals (lower part).
class FitCanvas : public QWidget {
public:
    FitCanvas(const geometry::FitPlot& plot, QWidget* parent) : QWidget(parent), plot_(plot) {
        setMinimumSize(420, 300);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect upper(48, 8, width() - 56, (height() - 40) * 2 / 3);
        const QRect lower(48, upper.bottom() + 24, width() - 56, height() - upper.height() - 48);
        p.setPen(Qt::gray);
        p.drawRect(upper);
        p.drawRect(lower);
        const QFontMetrics fm = p.fontMetrics();
        p.setPen(Qt::black);
        p.drawText(QRect(0, lower.top() - fm.height() - 2, width(), fm.height()), Qt::AlignHCenter, QStringLiteral("Residuals"));
        if (plot_.points.empty()) {
            p.drawText(upper, Qt::AlignCenter, QStringLiteral("No measurement"));
            return;
        }
        const auto px = [&](const QRect& r, double at) {
            return r.left() + (at - plot_.atMin) / (plot_.atMax - plot_.atMin) * r.width();
        };
        const auto py = [&](double v) {
            return upper.bottom() - (v - plot_.valueMin) / (plot_.valueMax - plot_.valueMin) * upper.height();
        };
        const auto ry = [&](double r) { return lower.center().y() - r / plot_.residualMax * (lower.height() / 2.0 - 2); };
        p.drawText(QRect(0, upper.top(), 44, fm.height()), Qt::AlignRight, QString::number(plot_.valueMax, 'g', 5));
        p.drawText(QRect(0, upper.bottom() - fm.height(), 44, fm.height()), Qt::AlignRight,
                   QString::number(plot_.valueMin, 'g', 5));
        p.drawText(QRect(0, lower.top(), 44, fm.height()), Qt::AlignRight, QString::number(plot_.residualMax, 'g', 2));
        p.drawText(QRect(0, lower.bottom() - fm.height(), 44, fm.height()), Qt::AlignRight,
                   QString::number(-plot_.residualMax, 'g', 2));
        p.drawText(QRect(lower.left(), lower.bottom() + 2, 100, fm.height()), Qt::AlignLeft,
                   QString::number(plot_.atMin, 'f', 0));
        p.drawText(QRect(lower.right() - 100, lower.bottom() + 2, 100, fm.height()), Qt::AlignRight,
                   QString::number(plot_.atMax, 'f', 0));
        p.setPen(Qt::lightGray);
        p.drawLine(QPointF(lower.left(), lower.center().y()), QPointF(lower.right(), lower.center().y()));
        for (const geometry::PlotPoint& pt : plot_.points) {
            p.setPen(pt.used ? QColor(0, 0, 160) : QColor(200, 0, 0));
            p.drawEllipse(QPointF(px(upper, pt.at), py(pt.value)), 1.8, 1.8);
            p.drawEllipse(QPointF(px(lower, pt.at), ry(pt.residual)), 1.8, 1.8);
        }
        QPainterPath path;
        for (std::size_t i = 0; i < plot_.curve.size(); ++i) {
            const QPointF q(px(upper, plot_.curve[i].first), py(plot_.curve[i].second));
            if (i == 0) path.moveTo(q);
            else path.lineTo(q);
        }
        p.setPen(QPen(QColor(0, 140, 0), 1.5));
        p.drawPath(path);
    }

private:
    const geometry::FitPlot& plot_;
};

}  // namespace

GeometryWindow::GeometryWindow(Session& session, GeometryWindowLinks links, QWidget* parent)
    : QDialog(parent), session_(session), links_(std::move(links)) {
    setObjectName(QStringLiteral("frmAnalysisGeometryCorrectionfrm"));
    setWindowTitle(QStringLiteral("Geometry Correction"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);

    auto* measureBox = named(new QGroupBox(QStringLiteral("Measure in RoI 1"), this), "fraMeasure");
    optTrace_ = named(new QRadioButton(QStringLiteral("&Trace (star or continuum): tilt"), measureBox), "optTrace");
    chkCurved_ = named(new QCheckBox(QStringLiteral("C&urved trace"), measureBox), "chkCurved");
    optLines_ = named(new QRadioButton(QStringLiteral("&Lamp lines: slant and smile"), measureBox), "optLines");
    optTrace_->setChecked(true);
    lblRegion_ = named(new QLabel(measureBox), "lblRegion");
    auto* cmdMeasure = named(new QPushButton(QStringLiteral("&Measure"), measureBox), "cmdMeasure");
    auto* measureLayout = new QVBoxLayout(measureBox);
    measureLayout->addWidget(optTrace_);
    auto* curvedRow = new QHBoxLayout;
    curvedRow->addSpacing(20);
    curvedRow->addWidget(chkCurved_);
    measureLayout->addLayout(curvedRow);
    measureLayout->addWidget(optLines_);
    measureLayout->addWidget(lblRegion_);
    measureLayout->addWidget(cmdMeasure, 0, Qt::AlignLeft);

    auto* resultBox = named(new QGroupBox(QStringLiteral("Result"), this), "fraResult");
    lblResult_ = named(new QLabel(resultBox), "lblResult");
    lblResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblResult_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblResult_->setWordWrap(true);
    lblResult_->setMinimumWidth(300);
    auto* resultLayout = new QVBoxLayout(resultBox);
    resultLayout->addWidget(lblResult_, 1);

    cmdWrite_ = named(new QPushButton(QStringLiteral("&Write SpecGeom.txt"), this), "cmdWrite");
    cmdWrite_->setEnabled(false);
    auto* cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    lblStatus_ = named(new QLabel(this), "lblStatus");
    lblStatus_->setWordWrap(true);

    auto* left = new QVBoxLayout;
    left->addWidget(measureBox);
    left->addWidget(resultBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdWrite_);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    left->addLayout(buttons);

    picFit_ = named(new FitCanvas(plot_, this), "picFit");
    picPreview_ = named(new QLabel(this), "picPreview");
    picPreview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    picPreview_->setFrameShape(QFrame::Box);
    picPreview_->setAlignment(Qt::AlignCenter);
    auto* right = new QVBoxLayout;
    right->addWidget(named(new QLabel(QStringLiteral("Measured points and fitted curve"), this), "lblFit"));
    right->addWidget(picFit_, 1);
    right->addWidget(named(new QLabel(QStringLiteral("Preview: the image corrected by the new geometry"), this), "lblPreview"));
    right->addWidget(picPreview_);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns, 1);
    whole->addWidget(lblStatus_);

    const RoiRect& r = session_.roi.roi1;
    lblRegion_->setText(QStringLiteral("RoI 1: columns %1 to %2, rows %3 to %4")
                            .arg(r.minX).arg(r.maxX).arg(r.minY).arg(r.maxY));
    lblResult_->setText(QStringLiteral("Choose what the image shows and press Measure."));

    connect(cmdMeasure, &QPushButton::clicked, this, &GeometryWindow::measure);
    connect(cmdWrite_, &QPushButton::clicked, this, &GeometryWindow::write);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(optLines_, &QRadioButton::toggled, chkCurved_, [this](bool lines) { chkCurved_->setEnabled(!lines); });
    setFixedSize(900, 640);
}

void GeometryWindow::measure() {
    namespace g = geometry;
    const RoiRect& r = session_.roi.roi1;
    const g::Region region{r.minX, r.minY, r.maxX, r.maxY};
    const g::SpecGeomRead existing = g::geometryBeside(session_.names.folder);
    if (existing.error) {
        lblStatus_->setText(QString::fromStdString(*existing.error));
        return;
    }
    const std::vector<float> pixels = links_.pixelsAsOpened();
    const std::int32_t w = session_.image.width, h = session_.image.height;
    measurement_ = g::measurePart(existing.transform.value_or(g::Transform{}), g::ImageView{pixels, w, h}, region,
                                  optLines_->isChecked(), chkCurved_->isChecked());
    plot_ = g::fitPlot(*measurement_);
    cmdWrite_->setEnabled(!measurement_->refused());
    if (!measurement_->refused()) {
        std::vector<float> corrected(pixels.size()), scratch;
        g::applyTransform(measurement_->transform, pixels, corrected, scratch, w, h);
        const std::vector<std::uint8_t> greys = g::previewGreys(corrected, w, h, kPreviewWidth, kPreviewHeight);
        QImage picture(kPreviewWidth, kPreviewHeight, QImage::Format_Grayscale8);
        for (int y = 0; y < kPreviewHeight; ++y)
            std::copy_n(greys.data() + static_cast<std::size_t>(y) * kPreviewWidth, kPreviewWidth, picture.scanLine(y));
        picPreview_->setPixmap(QPixmap::fromImage(picture));
    } else {
        picPreview_->clear();
    }
    showResult();
    picFit_->update();
}

void GeometryWindow::showResult() {
    namespace g = geometry;
    lblStatus_->clear();
    std::string text;
    if (const auto* refusal = std::get_if<g::Refusal>(&measurement_->result)) {
        lblStatus_->setText(QString::fromStdString(refusal->reason));
        lblResult_->setText(QStringLiteral("Nothing measured."));
        return;
    }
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
        const auto& s = std::get<g::SlantMeasurement>(measurement_->result);
        const std::size_t used = countUsed(s.points);
        text = "Lines followed: " + std::to_string(s.lineColumns.size()) + " in " + std::to_string(s.bands) +
               " bands of rows (" + std::to_string(s.points.size() - used) + " points rejected)\nSlant: " +
               fixed(std::atan(s.model.slant) * 180.0 / 3.14159265358979323846, 4) + "\u00b0 (" + exponent(s.model.slant) +
               " columns per row) about row " + fixed(s.model.yc, 1) + "\nSmile: " + exponent(s.model.smile) +
               " columns per row\u00b2\nResiduals: RMS " + fixed(s.rms, 4) + " columns";
    }
    text += "\n\nGeometry to write: " + g::transformText(measurement_->transform);
    lblResult_->setText(QString::fromStdString(text));
}

void GeometryWindow::write() {
    namespace g = geometry;
    if (!measurement_ || measurement_->refused()) return;
    const std::string note = "measured in the program from " + session_.names.fileName + ": " +
                             g::transformText(measurement_->transform);
    if (const auto error = g::writeSpecGeom(session_.names.folder, measurement_->transform, note)) {
        lblStatus_->setText(QString::fromStdString(*error));
        return;
    }
    lblStatus_->setText(QStringLiteral("Written: %1; the image is shown corrected.")
                            .arg(QString::fromStdString(pathInFolder(session_.names.folder, g::kSpecGeomName))));
    // The image is opened afresh once this click has been handled.
    if (links_.written) QTimer::singleShot(0, this, links_.written);
}

}  // namespace quorvix
