// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The geometry window's controls, the fit plot among them, and their layout.
#include "GeometryWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogControls.h"

namespace quorvix {
namespace {

// The measured points over the fitted curve (upper part) and the residuals (lower part).
class FitCanvas : public QWidget {
  public:
    // Only a reference is kept, so a new measurement shows at the next repaint without being
    // handed over. The plot must live for as long as this widget can paint.
    FitCanvas(const geometry::FitPlot& plot, QWidget* parent) : QWidget(parent), plot_(plot) {
        setMinimumSize(420, 300);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        // The left margin of 48 holds the 44 pixel wide scale labels. At the minimum size of 420
        // by 300 the upper frame is 364 wide and 173 high, ending at y = 180; the lower one starts
        // at 204, is 79 high and ends at 282, which leaves room below for the position labels.
        const QRect upper(48, 8, width() - 56, (height() - 40) * 2 / 3);
        const QRect lower(48, upper.bottom() + 24, width() - 56, height() - upper.height() - 48);
        p.setPen(Qt::gray);
        p.drawRect(upper);
        p.drawRect(lower);
        const QFontMetrics fm = p.fontMetrics();
        p.setPen(Qt::black);
        p.drawText(QRect(0, lower.top() - fm.height() - 2, width(), fm.height()), Qt::AlignHCenter,
                   QStringLiteral("Residuals"));
        // Returns before the scale labels and the mappings below, which divide by the plot's
        // ranges and so need them to be non-zero.
        if (plot_.points.empty()) {
            p.drawText(upper, Qt::AlignCenter, QStringLiteral("No measurement"));
            return;
        }
        // Maps a position linearly across a frame. With atMin 1, atMax 101 and a frame at left 48
        // with width 364, position 51 lands at 48 + 0.5 * 364 = 230.
        const auto px = [&](const QRect& r, double at) {
            return r.left() + (at - plot_.atMin) / (plot_.atMax - plot_.atMin) * r.width();
        };
        // Widget y grows downwards, so the value is subtracted from the bottom edge to make larger
        // values appear higher.
        const auto py = [&](double v) {
            return upper.bottom() - (v - plot_.valueMin) / (plot_.valueMax - plot_.valueMin) * upper.height();
        };
        // Zero lies on the centre line and residualMax sits 2 pixels short of half the height,
        // giving the circles of radius 1.8 some room. With a centre at 243 and a height of 79, it
        // maps to 243 - 37.5 = 205.5.
        const auto ry = [&](double r) {
            return lower.center().y() - r / plot_.residualMax * (lower.height() / 2.0 - 2);
        };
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
        // Each point is drawn in both frames at the same horizontal position, so its residual lies
        // directly below it. Rejected points stay visible, in red instead of blue.
        for (const geometry::PlotPoint& pt : plot_.points) {
            p.setPen(pt.used ? QColor(0, 0, 160) : QColor(200, 0, 0));
            p.drawEllipse(QPointF(px(upper, pt.at), py(pt.value)), 1.8, 1.8);
            p.drawEllipse(QPointF(px(lower, pt.at), ry(pt.residual)), 1.8, 1.8);
        }
        // Drawn after the points so that the curve lies on top of them. The first vertex needs
        // moveTo, otherwise the path would begin at the widget's corner; an empty curve draws
        // nothing.
        QPainterPath path;
        for (std::size_t i = 0; i < plot_.curve.size(); ++i) {
            const QPointF q(px(upper, plot_.curve[i].first), py(plot_.curve[i].second));
            if (i == 0)
                path.moveTo(q);
            else
                path.lineTo(q);
        }
        p.setPen(QPen(QColor(0, 140, 0), 1.5));
        p.drawPath(path);
    }

  private:
    const geometry::FitPlot& plot_;
};

}  // namespace

// Creates every control that the constructor and measure() use. The object names are also how the
// tests find the controls, so renaming one breaks those lookups.
void GeometryWindow::buildControls() {
    auto* measureBox = named(new QGroupBox(QStringLiteral("Measure in RoI 1"), this), "fraMeasure");
    traceChoice_ = named(new QRadioButton(QStringLiteral("&Trace (star or continuum): tilt"), measureBox), "optTrace");
    curvedCheck_ = named(new QCheckBox(QStringLiteral("C&urved trace"), measureBox), "chkCurved");
    linesChoice_ = named(new QRadioButton(QStringLiteral("&Lamp lines: slant and smile"), measureBox), "optLines");
    // The two radio buttons share a parent, which makes them exclusive. Starting with the trace
    // agrees with the curved box being enabled, as the constructor connects the toggle only after
    // this.
    traceChoice_->setChecked(true);
    regionLabel_ = named(new QLabel(measureBox), "lblRegion");
    measureButton_ = named(new QPushButton(QStringLiteral("&Measure"), measureBox), "cmdMeasure");
    auto* measureLayout = new QVBoxLayout(measureBox);
    measureLayout->addWidget(traceChoice_);
    auto* curvedRow = new QHBoxLayout;
    curvedRow->addSpacing(20);
    curvedRow->addWidget(curvedCheck_);
    measureLayout->addLayout(curvedRow);
    measureLayout->addWidget(linesChoice_);
    measureLayout->addWidget(regionLabel_);
    measureLayout->addWidget(measureButton_, 0, Qt::AlignLeft);

    auto* resultBox = named(new QGroupBox(QStringLiteral("Result"), this), "fraResult");
    resultText_ = named(new QLabel(resultBox), "lblResult");
    resultText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    resultText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    resultText_->setWordWrap(true);
    resultText_->setMinimumWidth(300);
    auto* resultLayout = new QVBoxLayout(resultBox);
    resultLayout->addWidget(resultText_, 1);

    writeButton_ = named(new QPushButton(QStringLiteral("&Write SpecGeom.txt"), this), "cmdWrite");
    // Stays disabled until measure() has a result that was not refused.
    writeButton_->setEnabled(false);
    closeButton_ = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    statusLine_ = named(new QLabel(this), "lblStatus");
    statusLine_->setWordWrap(true);

    auto* left = new QVBoxLayout;
    left->addWidget(measureBox);
    // The stretch gives the spare height to the result text, whose length varies with the kind of
    // measurement.
    left->addWidget(resultBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(writeButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    left->addLayout(buttons);

    // Held as a plain QWidget because FitCanvas is known only in this source file; the window
    // needs nothing from it but update().
    fitPlot_ = named(new FitCanvas(plot_, this), "picFit");
    previewPicture_ = named(new QLabel(this), "picPreview");
    // The same size as the image that measure() builds, so no scaling is needed, and the layout
    // does not shift when the picture is set or cleared.
    previewPicture_->setFixedSize(kPreviewWidth, kPreviewHeight);
    previewPicture_->setFrameShape(QFrame::Box);
    previewPicture_->setAlignment(Qt::AlignCenter);
    auto* right = new QVBoxLayout;
    right->addWidget(named(new QLabel(QStringLiteral("Measured points and fitted curve"), this), "lblFit"));
    right->addWidget(fitPlot_, 1);
    right->addWidget(
        named(new QLabel(QStringLiteral("Preview: the image corrected by the new geometry"), this), "lblPreview"));
    right->addWidget(previewPicture_);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    // Constructing the layout with the dialog installs it there. The controls already have the
    // dialog or a group box as parent, which owns and deletes them.
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns, 1);
    whole->addWidget(statusLine_);
    // The window cannot grow, so a status message that wraps onto more lines takes its height from
    // the columns above.
    setFixedSize(900, 640);
}

}  // namespace quorvix
