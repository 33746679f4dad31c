// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The display-threshold dialogs as the main window opens them: one of the two image
// dialogs at a time, the menu check marks, and the picture following Set and Cancel.
#include <QLineEdit>
#include <QAbstractButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// Drives the threshold dialogs through their menu actions and reads the results back from the
// window registry, the session and the rendered picture. Each test builds its own TestApp and
// opens a grey ramp, so no state passes between tests. The helpers find controls by object name,
// and the names must match those the dialogs set. An image has to be open before a dialog is
// triggered, and the reference picture has to be taken before Set.
QWidget* dialog(const TestApp& app, std::string_view name) { return app.window->registry().window(name); }

// A failed QVERIFY returns from this helper alone: the test is marked failed, but its caller goes
// on to the next step.
void typeInto(QWidget* dlg, const char* box, const QString& text) {
    auto* edit = dlg->findChild<QLineEdit*>(QString::fromUtf8(box));
    QVERIFY(edit != nullptr);
    edit->setText(text);
}

void click(QWidget* dlg, const char* button) {
    auto* b = dlg->findChild<QAbstractButton*>(QString::fromUtf8(button));
    QVERIFY(b != nullptr);
    b->click();
}

QImage shownPicture(const TestApp& app) { return app.child<ImageBox>("picBox2")->renderedPicture(); }

}  // namespace

class ThresholdDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void onlyOneImageDialogAtATime();
    void setChangesThePictureAndCancelRestoresIt();
};

void ThresholdDialogsTest::onlyOneImageDialogAtATime() {
    TestApp app;
    const QString file = app.folders->path(QStringLiteral("ramp.bmp"));
    // Each pixel's grey value is its column, 0 to 199, so any threshold within that range splits
    // the picture at a known column.
    QVERIFY(writeGreyBmp(file, 200, 20, [](int x, int) { return x; }));
    QVERIFY(app.open(file));

    app.action("mnuImageDisplayThresholdsAsPerCentValues")->trigger();
    QVERIFY(app.window->registry().isOpen(windows::kPerCentThresholds));
    QVERIFY(app.action("mnuImageDisplayThresholdsAsPerCentValues")->isChecked());

    app.action("mnuImageDisplayThresholdsAsAbsoluteValues")->trigger();
    // Opening the absolute dialog has to unload the per-cent one and clear its check mark, without
    // a Cancel in between.
    QVERIFY(!app.window->registry().isOpen(windows::kPerCentThresholds));
    QVERIFY(!app.action("mnuImageDisplayThresholdsAsPerCentValues")->isChecked());
    QVERIFY(app.window->registry().isOpen(windows::kAbsoluteThresholds));
    QVERIFY(app.action("mnuImageDisplayThresholdsAsAbsoluteValues")->isChecked());

    // Open closes both image dialogs; the initial-values dialog stays for Close.
    app.action("mnuFileInitialDisplayThresholds")->trigger();
    QVERIFY(app.action("mnuFileInitialDisplayThresholds")->isChecked());
    app.action("mnuFileOpen")->trigger();  // cancelled
    QVERIFY(!app.window->registry().isOpen(windows::kAbsoluteThresholds));
    QVERIFY(app.window->registry().isOpen(windows::kInitialThresholds));
    app.action("mnuFileClose")->trigger();
    QVERIFY(!app.window->registry().isOpen(windows::kInitialThresholds));
    QVERIFY(!app.action("mnuFileInitialDisplayThresholds")->isChecked());
}

void ThresholdDialogsTest::setChangesThePictureAndCancelRestoresIt() {
    TestApp app;
    const QString file = app.folders->path(QStringLiteral("ramp.bmp"));
    QVERIFY(writeGreyBmp(file, 200, 20, [](int x, int) { return x; }));
    QVERIFY(app.open(file));
    QStringList histogramLoads;
    app.window->registerWindow(windows::kHistogram, [&histogramLoads] {
        histogramLoads << QStringLiteral("load");
        return new QWidget;
    });
    app.action("mnuAnalysisIntensityDistribution")->trigger();
    const QImage before = shownPicture(app);

    app.action("mnuImageDisplayThresholdsAsAbsoluteValues")->trigger();
    QWidget* dlg = dialog(app, windows::kAbsoluteThresholds);
    QVERIFY(dlg != nullptr);
    click(dlg, "optLoThresholdOn");
    click(dlg, "optHiThresholdOn");
    // With the ramp, 50 and 100 leave columns on both sides of the band, so both limits affect
    // pixels.
    typeInto(dlg, "txtLoThresholdValue", QStringLiteral("50"));
    typeInto(dlg, "txtHiThresholdValue", QStringLiteral("100"));
    click(dlg, "cmdApply");
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    QCOMPARE(app.session->display.thresholds.lowerInt, 50);
    QVERIFY(shownPicture(app) != before);
    QCOMPARE(histogramLoads.size(), 2);  // opened, then drawn anew by Set

    // Cancel comes after Set has already changed the session, so it must undo applied values and
    // not just discard typed ones.
    click(dlg, "cmdCancel");
    QVERIFY(!app.window->registry().isOpen(windows::kAbsoluteThresholds));
    QVERIFY(!app.session->display.thresholds.lowerOn);
    QCOMPARE(shownPicture(app), before);
}

QTEST_MAIN(ThresholdDialogsTest)
#include "ThresholdDialogsTest.moc"
