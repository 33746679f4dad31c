// The calibration window on a synthetic neon lamp image: the automatic guess, typed and
// picked wavelengths, a refused fit, and writing SpecCal.txt, which the open image then
// uses at once.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <cmath>

#include "CalibrationWindow.h"
#include "GuiTestSupport.h"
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
    QVERIFY(in<QLabel>(window, "lblvalRms")->text().endsWith(QStringLiteral(" nm")));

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

QTEST_MAIN(CalibrationWindowTest)
#include "CalibrationWindowTest.moc"
