// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The calibration window on a synthetic neon lamp image: the automatic guess, typed and
// picked wavelengths, a refused fit, and writing SpecCal.txt, which the open image then
// uses at once.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "AutoAssign.h"
#include "CalibrationWindow.h"
#include "GuiTestSupport.h"
#include "IntensityInversion.h"
#include "RoiChange.h"
#include "Session.h"
#include "SyntheticLamp.h"
#include "WindowNames.h"
#include "CalibrationMessages.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

constexpr int kWidth = 1024;

double trueWavelength(double x) {
    const double t = (x - 512) / 512;
    return 625 + 95 * t + 1.2 * t * t;
}

CalibrationWindow* openCalibration(TestApp& app) {
    app.action("mnuAnalysisWavelengthCalibration")->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(windows::kCalibration.data()) && w->isVisible())
            return qobject_cast<CalibrationWindow*>(w);
    return nullptr;
}

template <typename T>
T* in(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

// A neon lamp spanning 578 ... 720 nm, its lines as bright as the list says.
double neonWavelength(double x) {
    const double t = (x - 512.5) / 511.5;
    return 648.2 + 71 * t + 0.8 * t * t;
}

std::vector<SyntheticLine> neonLines() {
    const LineList list = neonList();
    auto lines = linesOnDetector(list, neonWavelength, kWidth, 0, 5, 5);
    for (SyntheticLine& line : lines)
        for (const ReferenceLine& r : list.lines)
            if (r.wavelength == line.wavelength) line.amplitude = std::min(240.0, 40 + r.intensity / 15);
    return lines;
}

int assignedRows(QTableWidget* table) {
    int n = 0;
    for (int row = 0; row < table->rowCount(); ++row) n += table->item(row, 3)->text().isEmpty() ? 0 : 1;
    return n;
}

}  // namespace

class CalibrationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void proposesEditsAndWrites();
    void proposalIsCheckedBeforeItCanBeWritten();
    void followsRegionOneOnly();
};

void CalibrationWindowTest::proposesEditsAndWrites() {
    TestApp app;
    const auto lines = linesOnDetector(neonList(), trueWavelength, kWidth, 200, 10, 9);
    const auto spectrum = syntheticSpectrum(kWidth, lines, 1.5, 10, nullptr);
    const QString image = app.folders->path(QStringLiteral("lamp.bmp"));
    QVERIFY(writeGreyBmp(image, kWidth, 8, [&](int x, int) { return static_cast<int>(spectrum[static_cast<std::size_t>(x)]); }));
    QFile previous(app.folders->path(QStringLiteral("SpecCal.txt")));
    QVERIFY(previous.open(QIODevice::WriteOnly));
    previous.write("1,2\r\n");
    previous.close();
    QVERIFY(app.open(image));

    CalibrationWindow* window = openCalibration(app);
    QVERIFY(window != nullptr);
    auto* table = in<QTableWidget>(window, "grdLines");
    auto* write = in<QPushButton>(window, "cmdWrite");
    auto* status = in<QLabel>(window, "lblStatus");
    QCOMPARE(table->rowCount(), static_cast<int>(lines.size()));
    QCOMPARE(window->lines().size(), lines.size());
    // Nothing assigned yet: the fit is refused and nothing can be written.
    QVERIFY(!write->isEnabled());
    QVERIFY(status->text().contains(QString::fromStdString(calibration_messages::tooFewLines(0, 2))));

    // The guess from the lamp and an approximate range.
    in<QComboBox>(window, "cboLamp")->setCurrentText(QStringLiteral("neon"));
    in<QLineEdit>(window, "txtFrom")->setText(QStringLiteral("536"));
    in<QLineEdit>(window, "txtTo")->setText(QStringLiteral("714"));
    QTest::mouseClick(in<QPushButton>(window, "cmdPropose"), Qt::LeftButton);
    QCOMPARE(assignedRows(table), table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row)
        QVERIFY(std::abs(table->item(row, 3)->text().toDouble() - trueWavelength(window->lines()[static_cast<std::size_t>(row)].column)) < 0.05);
    QVERIFY(write->isEnabled());
    QVERIFY(in<QLabel>(window, "lblvalRms")->text().endsWith(QStringLiteral(" px)")));

    // A typed wavelength that is no number is refused and the line keeps its value;
    // an emptied cell takes the line out of the fit; a list line puts it back.
    const QString kept = table->item(0, 3)->text();
    table->item(0, 3)->setText(QStringLiteral("abc"));
    QCOMPARE(app.services.errors.size(), 1);
    QCOMPARE(table->item(0, 3)->text(), kept);
    table->item(0, 3)->setText(QString());
    QCOMPARE(assignedRows(table), table->rowCount() - 1);
    QVERIFY(table->item(0, 4)->text().isEmpty());
    table->selectRow(0);
    auto* listLine = in<QComboBox>(window, "cboListLine");
    listLine->setCurrentText(kept);
    QTest::mouseClick(in<QPushButton>(window, "cmdAssign"), Qt::LeftButton);
    QCOMPARE(table->item(0, 3)->text(), kept);
    QVERIFY(!table->item(0, 4)->text().isEmpty());

    in<QSpinBox>(window, "spnDegree")->setValue(3);
    QVERIFY(write->isEnabled());
    QTest::mouseClick(write, Qt::LeftButton);
    QCOMPARE(app.services.errors.size(), 1);
    QFile backup(app.folders->path(QStringLiteral("SpecCal.txt.bak")));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), QByteArray("1,2\r\n"));
    // The open image has the new calibration, as a fresh open would read it.
    const Calibration& cal = app.session->calibration;
    QVERIFY(cal.available);
    for (int x : {100, 500, 900}) QVERIFY(std::abs(cal.wavelength[static_cast<std::size_t>(x - 1)] - trueWavelength(x)) < 0.01);
}

// Propose from 590 ... 720 nm on a lamp over 578 ... 720 nm: every line right (within
// 0.05 nm of the truth at its column), Write enabled, the RMS in nm and pixels. From
// 800 ... 950 nm, where the lamp has no lines: refused with the reason, nothing
// assigned, Write disabled.
void CalibrationWindowTest::proposalIsCheckedBeforeItCanBeWritten() {
    TestApp app;
    const auto lines = neonLines();
    const auto spectrum = syntheticSpectrum(kWidth, lines, 1.5, 12, nullptr);
    const QString image = app.folders->path(QStringLiteral("neon.bmp"));
    QVERIFY(writeGreyBmp(image, kWidth, 8, [&](int x, int) { return static_cast<int>(spectrum[static_cast<std::size_t>(x)]); }));
    QVERIFY(app.open(image));
    CalibrationWindow* window = openCalibration(app);
    QVERIFY(window != nullptr);
    auto* table = in<QTableWidget>(window, "grdLines");
    auto* write = in<QPushButton>(window, "cmdWrite");
    auto* status = in<QLabel>(window, "lblStatus");
    QCOMPARE(table->rowCount(), static_cast<int>(lines.size()));
    in<QComboBox>(window, "cboLamp")->setCurrentText(QStringLiteral("neon"));

    in<QLineEdit>(window, "txtFrom")->setText(QStringLiteral("590"));
    in<QLineEdit>(window, "txtTo")->setText(QStringLiteral("720"));
    QTest::mouseClick(in<QPushButton>(window, "cmdPropose"), Qt::LeftButton);
    QCOMPARE(assignedRows(table), table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row) {
        const double column = window->lines()[static_cast<std::size_t>(row)].column;
        QVERIFY2(std::abs(table->item(row, 3)->text().toDouble() - neonWavelength(column)) < 0.05,
                 qPrintable(table->item(row, 3)->text()));
    }
    QVERIFY(write->isEnabled());
    QVERIFY(window->fit() != nullptr && window->fit()->rmsPixels < kMaxRmsPixels);
    QVERIFY2(in<QLabel>(window, "lblvalRms")->text().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+ nm \\(\\d+\\.\\d+ px\\)$"))),
             qPrintable(in<QLabel>(window, "lblvalRms")->text()));

    in<QLineEdit>(window, "txtFrom")->setText(QStringLiteral("800"));
    in<QLineEdit>(window, "txtTo")->setText(QStringLiteral("950"));
    QTest::mouseClick(in<QPushButton>(window, "cmdPropose"), Qt::LeftButton);
    QCOMPARE(assignedRows(table), 0);
    QVERIFY(!write->isEnabled());
    QVERIFY2(status->text().contains(QStringLiteral("check the lamp and the range")), qPrintable(status->text()));
    QVERIFY(app.services.errors.isEmpty());
}

// The window finds its lines in RoI 1 from the image's values (the intensity inversion
// and RoI 2 change nothing), and follows a new RoI 1. Image rows 1 ... 8 hold the lamp,
// rows 9 ... 16 the lamp shifted 100 columns right.
void CalibrationWindowTest::followsRegionOneOnly() {
    TestApp app;
    const auto lines = neonLines();
    const auto spectrum = syntheticSpectrum(kWidth, lines, 1.5, 12, nullptr);
    const QString image = app.folders->path(QStringLiteral("neon.bmp"));
    QVERIFY(writeGreyBmp(image, kWidth, 16, [&](int x, int y) {
        const int source = y < 8 ? std::max(0, x - 100) : x;
        return static_cast<int>(spectrum[static_cast<std::size_t>(source)]);
    }));
    QVERIFY(app.open(image));
    Session& s = *app.session;
    s.roi.roi1 = RoiRect{true, 1, 1, static_cast<std::int16_t>(kWidth), 8};
    s.roi.roi2 = RoiRect{true, 1, 9, static_cast<std::int16_t>(kWidth), 16};
    s.roi.subtract = true;
    applyRoiChange(s);
    toggleIntensityInversion(s);
    CalibrationWindow* window = openCalibration(app);
    QVERIFY(window != nullptr);
    QCOMPARE(window->lines().size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) QVERIFY(std::abs(window->lines()[i].column - lines[i].column) < 0.05);

    // RoI 1 moves to the shifted copy: the open window is built again from it.
    s.roi.roi1 = RoiRect{true, 1, 9, static_cast<std::int16_t>(kWidth), 16};
    s.roi.roi2.on = false;
    applyRoiChange(s);
    window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(windows::kCalibration.data()) && w->isVisible())
            window = qobject_cast<CalibrationWindow*>(w);
    QVERIFY(window != nullptr);
    QVERIFY(!window->lines().empty());
    QVERIFY(std::abs(window->lines().front().column - (lines.front().column + 100)) < 0.05);
}

QTEST_MAIN(CalibrationWindowTest)
#include "CalibrationWindowTest.moc"
