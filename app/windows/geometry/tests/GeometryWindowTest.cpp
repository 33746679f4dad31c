// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Analysis > Geometry Correction through the main window: the trace of a tilted star
// measured in RoI 1, SpecGeom.txt written and the open image shown straightened at
// once; Image > Apply Geometry switching the correction off and on; a refused
// measurement writes nothing.
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>

#include "GeometryWindow.h"
#include "GuiTestSupport.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

constexpr int kWidth = 160, kHeight = 60;
constexpr double kSlope = 0.06;  // rows per column, downwards in the picture

// A star's band across the picture, tilted (y = 0 the top row of the picture).
int starGrey(int x, int y) {
    const double centre = 30 + kSlope * (x - 80);
    const double d = (y - centre) / 1.6;
    return static_cast<int>(std::lround(12 + 220 * std::exp(-0.5 * d * d)));
}

template <typename T>
T* control(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromUtf8(name));
}

}  // namespace

class GeometryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void traceMeasuredWrittenAndShownStraightened();
    void refusedMeasurementWritesNothing();
};

void GeometryWindowTest::traceMeasuredWrittenAndShownStraightened() {
    TestApp app;
    const QString star = app.folders->path(QStringLiteral("star.bmp"));
    QVERIFY(writeGreyBmp(star, kWidth, kHeight, starGrey));
    QVERIFY(app.open(star));
    QVERIFY(app.session->geometryApplied.empty());

    app.action("mnuAnalysisGeometryCorrection")->trigger();
    auto* window = qobject_cast<GeometryWindow*>(app.window->registry().window(windows::kGeometry));
    QVERIFY(window != nullptr);
    QVERIFY(control<QRadioButton>(window, "optTrace")->isChecked());
    QVERIFY(!control<QPushButton>(window, "cmdWrite")->isEnabled());
    control<QPushButton>(window, "cmdMeasure")->click();
    QVERIFY2(control<QLabel>(window, "lblResult")->text().contains(QStringLiteral("Tilt:")),
             qPrintable(control<QLabel>(window, "lblStatus")->text()));
    const auto& measured = std::get<geometry::TiltMeasurement>(window->measurement()->result);
    // Row 1 is the bottom row: the band falls in the picture, so it rises in rows.
    QVERIFY2(std::abs(measured.model.slope + kSlope) < 0.002, qPrintable(QString::number(measured.model.slope)));
    QVERIFY(!control<QLabel>(window, "picPreview")->pixmap().isNull());

    QPushButton* write = control<QPushButton>(window, "cmdWrite");
    QVERIFY(write->isEnabled());
    write->click();
    const QString file = app.folders->path(QStringLiteral("SpecGeom.txt"));
    QVERIFY(QFileInfo::exists(file));
    QTRY_VERIFY(!app.session->geometryApplied.empty());
    QVERIFY(app.session->image.isFloat);
    // The window stays, with its measurement.
    QCOMPARE(app.window->registry().window(windows::kGeometry), window);

    // The straightened image's trace is flat: measured again on the image as shown.
    const std::vector<float> shown(app.session->image.floatPixels.begin(),
                                   app.session->image.floatPixels.begin() + kWidth * kHeight);
    const auto again = geometry::measureTilt({shown, kWidth, kHeight}, {1, 1, kWidth, kHeight}, false);
    QVERIFY(std::holds_alternative<geometry::TiltMeasurement>(again));
    QVERIFY(std::abs(std::get<geometry::TiltMeasurement>(again).model.slope) < 0.002);

    app.action("mnuImageInformation")->trigger();
    QWidget* info = app.window->registry().window(windows::kInformation);
    QVERIFY(info != nullptr);
    QVERIFY2(control<QLabel>(info, "lblvalGeometry")->text().startsWith(QStringLiteral("tilt ")),
             qPrintable(control<QLabel>(info, "lblvalGeometry")->text()));

    // Switched off: the image as opened, its open windows opened again.
    QAction* apply = app.action("mnuImageApplyGeometry");
    QVERIFY(apply->isChecked());
    apply->trigger();
    QVERIFY(!apply->isChecked());
    QVERIFY(app.session->geometryApplied.empty());
    QVERIFY(!app.session->image.isFloat);
    info = app.window->registry().window(windows::kInformation);
    QVERIFY(info != nullptr);
    QCOMPARE(control<QLabel>(info, "lblvalGeometry")->text(), QStringLiteral("None"));
    apply->trigger();
    QVERIFY(app.session->image.isFloat);
    QVERIFY(!app.session->geometryApplied.empty());
}

void GeometryWindowTest::refusedMeasurementWritesNothing() {
    TestApp app;
    const QString flat = app.folders->path(QStringLiteral("flat.bmp"));
    QVERIFY(writeGreyBmp(flat, kWidth, kHeight, [](int, int) { return 40; }));
    QVERIFY(app.open(flat));
    app.action("mnuAnalysisGeometryCorrection")->trigger();
    QWidget* window = app.window->registry().window(windows::kGeometry);
    QVERIFY(window != nullptr);
    for (const char* option : {"optTrace", "optLines"}) {
        control<QRadioButton>(window, option)->setChecked(true);
        control<QPushButton>(window, "cmdMeasure")->click();
        QVERIFY2(control<QLabel>(window, "lblStatus")->text().startsWith(QStringLiteral("Error - ")),
                 qPrintable(control<QLabel>(window, "lblStatus")->text()));
        QVERIFY(!control<QPushButton>(window, "cmdWrite")->isEnabled());
    }
    QVERIFY(!QFileInfo::exists(app.folders->path(QStringLiteral("SpecGeom.txt"))));
}

QTEST_MAIN(GeometryWindowTest)
#include "GeometryWindowTest.moc"
