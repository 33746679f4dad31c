// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Image > Reduction Frames and Image > Stack Images through the main window: a master
// built from frames and applied to the images opened afterwards, and a stack written
// and opened.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// A flat grey frame with a small ramp along X (grey + x % 5).
QString writeFrame(TestApp& app, const char* name, int grey) {
    // The values run from grey to grey + 4, so 50 gives 50 to 54. A failed write gives a null
    // string in place of the path.
    const QString path = app.folders->path(QString::fromUtf8(name));
    return writeGreyBmp(path, 64, 48, [grey](int x, int) { return grey + x % 5; }) ? path : QString();
}

// Searches the whole widget tree below the window. The result is null when no child has both this
// type and this name, and callers use it unchecked, so a renamed control crashes the test instead
// of failing it.
template <typename T>
T* control(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromUtf8(name));
}

}  // namespace

// Each test makes its own TestApp, so masters, queued answers and errors don't carry over between
// them.
class ReductionWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void masterAppliedWhenOpeningChangesTheOpenedValues();
    void stackIsWrittenAndOpened();
};

void ReductionWindowsTest::masterAppliedWhenOpeningChangesTheOpenedValues() {
    TestApp app;
    const QString science = writeFrame(app, "science.bmp", 50);
    QVERIFY(app.open(science));
    // The brightest pixel is 50 + 4.
    QCOMPARE(QString::fromStdString(app.session->image.maxText), QStringLiteral("54"));

    app.action("mnuImageReductionFrames")->trigger();
    QWidget* window = app.window->registry().window(windows::kReduction);
    QVERIFY(window != nullptr);
    for (const char* name : {"bias1.bmp", "bias2.bmp", "bias3.bmp"}) {
        // The answer must be queued before the click, because the click handler asks for the file
        // name at once.
        app.services.openAnswers.push_back(writeFrame(app, name, 10));
        control<QPushButton>(window, "cmdAddFrame")->click();
    }
    const QString master = app.folders->path(QStringLiteral("MasterBias.fits"));
    app.services.saveAnswers.push_back(master);
    // The build runs inside click(), so its errors and its file can be checked straight after.
    // Three identical frames under the preset median give back 10 + x % 5.
    control<QPushButton>(window, "cmdBuildBias")->click();
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join('\n')));
    QVERIFY(QFileInfo::exists(master));
    const QString shown = control<QLabel>(window, "lblvalBias")->text();
    QVERIFY2(shown.contains(QStringLiteral("MasterBias.fits")) && shown.contains(QStringLiteral("64 x 48 pixels, FITS")),
             qPrintable(shown));
    // Building the bias must leave the other roles alone.
    QCOMPARE(control<QLabel>(window, "lblvalDark")->text(), QStringLiteral("None"));

    // Off: the image opens as it is; on: the bias (10 + x % 5) is taken off every pixel.
    QVERIFY(app.open(science));
    // The bias is already chosen at this point, so an unchanged 54 shows that choosing a master
    // does not by itself calibrate.
    QCOMPARE(QString::fromStdString(app.session->image.maxText), QStringLiteral("54"));
    // Emits toggled, whose handler sets the flag before the next open reads it.
    control<QCheckBox>(window, "chkApplyWhenOpening")->setChecked(true);
    QVERIFY(app.open(science));
    // Each pixel becomes (50 + x % 5) - (10 + x % 5) = 40. The ramp cancels, so minimum and
    // maximum meet, which subtracting a single constant would not achieve.
    QCOMPARE(QString::fromStdString(app.session->image.minText).toDouble(), 40.0);
    QCOMPARE(QString::fromStdString(app.session->image.maxText).toDouble(), 40.0);
    QCOMPARE(QString::fromStdString(app.session->names.baseName), QStringLiteral("science"));
    app.action("mnuImageInformation")->trigger();
    QWidget* info = app.window->registry().window(windows::kInformation);
    QCOMPARE(control<QLabel>(info, "lblvalMasters")->text(), QStringLiteral("bias"));

    // A master of another size is refused and the previous image stays.
    const QString small = app.folders->path(QStringLiteral("small.bmp"));
    // Half the master's width, 32 against 64, with the height the same.
    QVERIFY(writeGreyBmp(small, 32, 48, [](int, int) { return 60; }));
    app.services.openAnswers.push_back(small);
    app.action("mnuFileOpen")->trigger();
    // The list was empty until now, so the one entry belongs to this open.
    QCOMPARE(app.services.errors.size(), 1);
    QVERIFY2(app.services.errors.front().contains(QStringLiteral("size")) ||
                 app.services.errors.front().contains(QStringLiteral("64 x 48")),
             qPrintable(app.services.errors.front()));
    QCOMPARE(QString::fromStdString(app.session->names.baseName), QStringLiteral("science"));
}

void ReductionWindowsTest::stackIsWrittenAndOpened() {
    TestApp app;
    const QString first = writeFrame(app, "a.bmp", 20);
    const QString second = writeFrame(app, "b.bmp", 30);
    QVERIFY(app.open(first));
    app.action("mnuImageStackImages")->trigger();
    QWidget* window = app.window->registry().window(windows::kStack);
    QVERIFY(window != nullptr);
    for (const QString& file : {first, second}) {
        app.services.openAnswers.push_back(file);
        control<QPushButton>(window, "cmdAddFrame")->click();
    }
    auto* method = control<QComboBox>(window, "cboMethod");
    // Replaces the sigma clip preset, so that the expected values are plain averages.
    method->setCurrentIndex(method->findText(QStringLiteral("mean")));
    auto* align = control<QComboBox>(window, "cboAlign");
    // Replaces the "y" preset, so no frame is shifted and pixels combine at equal x.
    align->setCurrentIndex(align->findText(QStringLiteral("none")));
    const QString stack = app.folders->path(QStringLiteral("Stack.fits"));
    app.services.saveAnswers.push_back(stack);
    // stack() closes this window before opening the result, so window is not used after this
    // click.
    control<QPushButton>(window, "cmdStack")->click();
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join('\n')));
    QVERIFY(QFileInfo::exists(stack));
    QCOMPARE(QString::fromStdString(app.session->names.baseName + app.session->names.extension),
             QStringLiteral("Stack.fits"));
    // The mean of 20 + x % 5 and 30 + x % 5 is 25 + x % 5, which runs from 25 to 29.
    QCOMPARE(QString::fromStdString(app.session->image.minText).toDouble(), 25.0);
    QCOMPARE(QString::fromStdString(app.session->image.maxText).toDouble(), 29.0);
    // No master was chosen, so the opened stack must not be marked as calibrated.
    QVERIFY(app.session->mastersApplied.empty());
}

// Supplies main with a Qt application object, which the widgets need. The moc include below is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ReductionWindowsTest)
#include "ReductionWindowsTest.moc"
