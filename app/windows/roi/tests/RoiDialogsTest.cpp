// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The coordinates dialog, the data-thresholds dialog, the centroid window and the
// intensity inversion, driven through the main window's menus as a user does.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "RoiChange.h"
#include "TestImages.h"
#include "WindowNames.h"
#include "RoiMessages.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// Drives the dialogs by triggering menu actions and clicking child widgets found by object name,
// then checks the session, the error messages and the shown texts. Each test makes its own TestApp
// and image, so nothing carries over between tests. recordLoads replaces the plot windows and the
// ROI display by bare widgets that log their loading, which shows what was reloaded and in what
// order. The centroid window stays real, and its values tell whether it was computed again.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// An image loaded straight into the session and shown as Open shows it.
void showImage(TestApp& app, int width, int height, const std::function<std::int32_t(int x, int y)>& value,
               bool calibrated = false) {
    // The value function gets columns and rows counted from 1: the ramp x - 1 over 256 columns
    // used below has the minimum 0 and the maximum 255.
    loadIntImage(*app.session, width, height, value);
    app.session->names = ImageNames{app.folders->path().toStdString() + "/", "band.bmp", ".bmp", "band"};
    if (calibrated) {
        // 500.0, 500.3, 500.6, ... nm at columns 1, 2, 3, ...
        app.session->calibration.available = true;
        // The array counts from 0 and the columns from 1, so column 3 is stored at index 2 as
        // 500.0 + 0.3 * 2 = 500.6.
        for (int x = 1; x <= width; ++x) app.session->calibration.wavelength[x - 1] = 500.0f + 0.3f * (x - 1);
    }
    app.window->presentOpenedImage();
    // A calibrated image starts in wavelength units, the others in pixels.
    app.session->roi.xUnitsWavelength = calibrated;
}

QWidget* window(const TestApp& app, std::string_view name) { return app.window->registry().window(name); }

void click(QWidget* w, const char* button) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(button));
    // A failed QVERIFY2 returns from this helper only, not from the test that called it. It still
    // marks the test as failed and names the button.
    QVERIFY2(b != nullptr, button);
    // Qt ignores click() on a disabled button, so without this check the test would go on as if
    // the click had worked.
    QVERIFY2(b->isEnabled(), button);
    b->click();
}

void type(QWidget* w, const char* box, const QString& text) {
    auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(box));
    QVERIFY2(edit != nullptr, box);
    // Setting the text directly is enough, because the dialogs read their boxes when a button is
    // pressed and not while the user types.
    edit->setText(text);
}

QString shown(const QWidget* w, const char* name) {
    // Boxes are tried before labels, so callers need not know which kind a field is. An unknown
    // name gives a marker text, which fails the comparison with the name in it instead of
    // dereferencing null.
    if (auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(name))) return edit->text();
    if (auto* label = w->findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
    return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

bool enabled(const QWidget* w, const char* name) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
    // A missing button reads as not enabled, so names used in negative checks have to be exact.
    return b != nullptr && b->isEnabled();
}

bool checked(const QWidget* w, const char* name) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
    return b != nullptr && b->isChecked();
}

// Stand-ins for the plot windows and the ROI display: each load is recorded.
void recordLoads(TestApp& app, QStringList& loads) {
    for (std::string_view name : {windows::kSpectrum, windows::kProfile, windows::kHistogram, windows::kRoiDisplay}) {
        const QString n = qs(name);
        // The list is captured by reference and has to live as long as windows can be loaded; the
        // name is copied, since the loop variable is gone by then.
        app.window->registerWindow(name, [&loads, n] {
            loads << n;
            return new QWidget;
        });
    }
}

// Same order as the typed and boxesAfter columns of the data table, which are indexed together
// with it. The fifth box is the top row of RoI 2.
const char* const kRoi1Boxes[] = {"txtRoI1BLvalminX", "txtRoI1BLvalminY", "txtRoI1TRvalmaxX", "txtRoI1TRvalmaxY",
                                  "txtRoI2TRvalmaxY"};

}  // namespace

class RoiDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with coordinatesCheck by its _data ending and runs the test once for
    // each row.
    void coordinatesCheck_data();
    void coordinatesCheck();
    void coordinatesOptionsAndUnits();
    void coordinatesSetThenCancelRestoresAndRefreshes();
    void centroidOfTheWorkedExample();
    void centroidReusesWhatIsUpToDate();
    void dataThresholdsGuardChecksAndRestore();
    void intensityInversion();
    void shutdownClosesEveryDialogInOrder();
};

void RoiDialogsTest::coordinatesCheck_data() {
    QTest::addColumn<QStringList>("typed");  // BLX, BLY, TRX, TRY, RoI 2 top row
    QTest::addColumn<bool>("roi2On");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("boxesAfter");
    QTest::addColumn<QString>("roi2Bottom");  // lblRoI2BLvalminY afterwards

    const QString none;
    // RoI 1 covers rows 10 to 60, so RoI 2 reaches 50 rows below its own top: 120 - 50 = 70, which
    // is clear of row 60.
    QTest::newRow("RoI 2 placed above") << QStringList{"100", "10", "200", "60", "120"} << true << none
                                        << QStringList{"100", "10", "200", "60", "120"} << "70";
    // 40 - 50 = -10 lies below the first row. The entry is refused and the label keeps its 1.
    QTest::newRow("RoI 2 too low") << QStringList{"100", "10", "200", "60", "40"} << true << qs(roimsg::kRoi2TooSmall)
                                   << QStringList{"100", "10", "200", "60", "40"} << "1";
    // 80 - 50 = 30 is a valid row, but rows 30 to 80 cut into 10 to 60. The label already shows 30
    // although the entry is refused.
    QTest::newRow("RoI 2 overlapping") << QStringList{"100", "10", "200", "60", "80"} << true
                                       << qs(roimsg::kRoi2Overlap) << QStringList{"100", "10", "200", "60", "80"}
                                       << "30";
    // 60 - 50 = 10 puts RoI 2 on exactly the rows of RoI 1, which is allowed, unlike a partial
    // overlap.
    QTest::newRow("RoI 2 on RoI 1") << QStringList{"100", "10", "200", "60", "60"} << true << none
                                    << QStringList{"100", "10", "200", "60", "60"} << "10";
    // Both ab and x are no numbers, yet one message appears, for the box checked first.
    QTest::newRow("first fault only") << QStringList{"ab", "10", "200", "x", "120"} << true
                                      << qs(roimsg::kRoi1MinXNotNumeric)
                                      << QStringList{"ab", "10", "200", "x", "120"} << "1";
    // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Blanks around a number
    // do no harm, and with RoI 2 off its bottom row stays at 1.
    QTest::newRow("halves to even, rewritten") << QStringList{" 12.5", "10", "13.5 ", "60", "120"} << false << none
                                               << QStringList{"12", "10", "14", "60", "120"} << "1";
    // The first box passes and is rewritten as 12 before row 0 is refused, as rows start at 1.
    QTest::newRow("passed boxes rewritten before a fault") << QStringList{"12.5", "0", "200", "60", "120"} << false
                                                           << qs(roimsg::kRoi1MinYRange)
                                                           << QStringList{"12", "0", "200", "60", "120"} << "1";
    // The X bounds are equal and the Y bounds reversed. The X message shows that equal bounds are
    // refused too and that X is compared first.
    QTest::newRow("X order before Y order") << QStringList{"200", "60", "200", "10", "120"} << false
                                            << qs(roimsg::kRoi1XOrder) << QStringList{"200", "60", "200", "10", "120"}
                                            << "1";
    // Row 5000 is far above the 300 rows of the image and is refused although RoI 2 is off.
    QTest::newRow("RoI 2 row tested while off") << QStringList{"100", "10", "200", "60", "5000"} << false
                                                << qs(roimsg::kRoi2MaxYRange)
                                                << QStringList{"100", "10", "200", "60", "5000"} << "1";
}

void RoiDialogsTest::coordinatesCheck() {
    QFETCH(QStringList, typed);
    QFETCH(bool, roi2On);
    QFETCH(QString, message);
    QFETCH(QStringList, boxesAfter);
    QFETCH(QString, roi2Bottom);

    TestApp app;
    showImage(app, 400, 300, [](int x, int y) { return (x + y) % 200; });
    app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->trigger();
    QWidget* dlg = window(app, windows::kRoiCoordinates);
    QVERIFY(dlg != nullptr);
    QVERIFY(app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->isChecked());
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Regions of Interest - Coordinates"));
    // The starting value, which the refused rows of the table expect to find again unless a bottom
    // row was worked out before the fault.
    QCOMPARE(shown(dlg, "lblRoI2BLvalminY"), QStringLiteral("1"));
    click(dlg, "optRoI1On");
    if (roi2On) click(dlg, "optRoI2On");
    for (int i = 0; i < 5; ++i) type(dlg, kRoi1Boxes[i], typed[i]);
    // Copied after the option clicks, so that the comparison below sees the effect of Set alone.
    const RoiState before = app.session->roi;

    click(dlg, "cmdApply");
    // Comparing the whole list also catches a second message or an unexpected one.
    QCOMPARE(app.services.errors, message.isEmpty() ? QStringList{} : QStringList{message});
    for (int i = 0; i < 5; ++i) QCOMPARE(shown(dlg, kRoi1Boxes[i]), boxesAfter[i]);
    QCOMPARE(shown(dlg, "lblRoI2BLvalminY"), roi2Bottom);
    if (!message.isEmpty()) {
        // A refused entry changes no region.
        QCOMPARE(app.session->roi.roi1.minX, before.roi1.minX);
        QCOMPARE(app.session->roi.roi1.maxY, before.roi1.maxY);
        QCOMPARE(app.session->roi.roi2.maxY, before.roi2.maxY);
        return;
    }
    QCOMPARE(int(app.session->roi.roi1.minX), boxesAfter[0].toInt());
    QCOMPARE(int(app.session->roi.roi1.maxY), boxesAfter[3].toInt());
    QCOMPARE(shown(dlg, "lblRoI2BLvalminX"), boxesAfter[0]);
    QCOMPARE(shown(dlg, "lblRoI2TRvalmaxX"), boxesAfter[2]);
    if (roi2On) QCOMPARE(int(app.session->roi.roi2.minY), roi2Bottom.toInt());
    // Set applies at once: the outline on the main image and the ROI image follow.
    QVERIFY(app.child<RectangleShape>("shpRoI1Rectangle")->isVisible());
    QCOMPARE(app.child<RectangleShape>("shpRoI2Rectangle")->isVisible(), roi2On);
    // Both end columns count: 100 to 200 gives 101 columns, and 12 to 14 gives 3.
    QCOMPARE(app.session->roiImage.width, boxesAfter[2].toInt() - boxesAfter[0].toInt() + 1);
    // "&Close" keeps what was set.
    click(dlg, "cmdClose");
    QVERIFY(!app.window->registry().isOpen(windows::kRoiCoordinates));
    QVERIFY(!app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->isChecked());
    QCOMPARE(int(app.session->roi.roi1.minX), boxesAfter[0].toInt());
    QVERIFY(app.session->roi.roi1.on);
}

void RoiDialogsTest::coordinatesOptionsAndUnits() {
    TestApp app;
    showImage(app, 400, 300, [](int x, int) { return x % 250; }, true);
    // RoI 2 was left on while RoI 1 is off: opening the dialog switches it off.
    app.session->roi.roi2.on = true;
    app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->trigger();
    QWidget* dlg = window(app, windows::kRoiCoordinates);
    QVERIFY(!app.session->roi.roi2.on);
    QVERIFY(checked(dlg, "optRoI1Off") && checked(dlg, "optRoI2Off"));
    // With RoI 1 off there is nothing for RoI 2 to combine with, so its options and the operation
    // are both locked.
    for (const char* name : {"optRoI2On", "optRoI2Off", "optRoIAdd", "optRoISub"}) QVERIFY2(!enabled(dlg, name), name);
    QVERIFY(enabled(dlg, "optUnitsPixel") && checked(dlg, "optUnitsWavelength"));
    // Column 1 is 500.0 nm, and the last column, 400, is 500.0 + 0.3 * 399 = 619.7 nm.
    QCOMPARE(shown(dlg, "txtRoI1BLvalminX"), QStringLiteral("500.0"));
    QCOMPARE(shown(dlg, "lblRoI2TRvalmaxX"), QStringLiteral("619.7"));

    click(dlg, "optRoI1On");
    // The options open up in steps: RoI 1 on frees the RoI 2 pair, and only RoI 2 on frees the
    // operation.
    QVERIFY(enabled(dlg, "optRoI2On") && !enabled(dlg, "optRoISub"));
    click(dlg, "optRoI2On");
    QVERIFY(enabled(dlg, "optRoIAdd") && checked(dlg, "optRoISub"));
    click(dlg, "optRoIAdd");
    QVERIFY(!app.session->roi.subtract);
    click(dlg, "optRoISum");
    QVERIFY(!app.session->roi.projectionMean);

    // A wavelength snaps to the column at or above it; the typed Y stays as typed when
    // the units change, the X fields are rewritten.
    type(dlg, "txtRoI1BLvalminX", QStringLiteral("500.4"));
    type(dlg, "txtRoI1TRvalmaxX", QStringLiteral("530"));
    type(dlg, "txtRoI1TRvalmaxY", QStringLiteral("100"));
    type(dlg, "txtRoI2TRvalmaxY", QStringLiteral("200"));
    click(dlg, "cmdApply");
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join('\n')));
    // 500.4 lies between column 2 (500.3) and column 3 (500.6), so column 3 is taken and its
    // wavelength is written into the box. 530 is column 101, since 500.0 + 0.3 * 100 = 530.0.
    QCOMPARE(shown(dlg, "txtRoI1BLvalminX"), QStringLiteral("500.6"));
    QCOMPARE(int(app.session->roi.roi1.minX), 3);
    QCOMPARE(int(app.session->roi.roi1.maxX), 101);
    // RoI 1 now covers rows 1 to 100, so RoI 2 reaches 99 rows below its top: 200 - 99 = 101.
    QCOMPARE(shown(dlg, "lblRoI2BLvalminY"), QStringLiteral("101"));
    // Typed but not set, so the unit change that follows has to carry it through the model's view.
    type(dlg, "txtRoI1TRvalmaxY", QStringLiteral("77"));
    click(dlg, "optUnitsPixel");
    QCOMPARE(shown(dlg, "txtRoI1BLvalminX"), QStringLiteral("3"));
    QCOMPARE(shown(dlg, "lblRoI2TRvalmaxX"), QStringLiteral("101"));
    QCOMPARE(shown(dlg, "txtRoI1TRvalmaxY"), QStringLiteral("77"));

    // Without a calibration the units cannot be chosen.
    click(dlg, "cmdCancel");
    // Changed while the dialog is closed; the dialog opened next has to show it in its unit
    // options.
    app.session->calibration.available = false;
    app.session->roi.xUnitsWavelength = false;
    app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->trigger();
    dlg = window(app, windows::kRoiCoordinates);
    QVERIFY(!enabled(dlg, "optUnitsPixel") && !enabled(dlg, "optUnitsWavelength"));
    // In pixel units the untouched right bound is the last column.
    QCOMPARE(shown(dlg, "txtRoI1TRvalmaxX"), QStringLiteral("400"));
}

void RoiDialogsTest::coordinatesSetThenCancelRestoresAndRefreshes() {
    TestApp app;
    showImage(app, 400, 300, [](int x, int y) { return (x * y) % 256; });
    QStringList loads;
    recordLoads(app, loads);
    app.action("mnuAnalysisIntensityDistribution")->trigger();
    app.action("mnuAnalysisXAxisProjection")->trigger();
    app.action("mnuAnalysisAreaProperties")->trigger();
    // A QPointer turns null when its window is deleted. A raw pointer could equal a new window
    // that happened to get the same address, and the comparison below would then fail for no
    // reason.
    QPointer<QWidget> centroid = window(app, windows::kCentroid);
    // Drops the entries from opening the windows, so that only reloads are counted from here on.
    loads.clear();

    for (const char* closeBy : {"cmdCancel", "close box", "Escape", "menu item"}) {
        app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->trigger();
        QWidget* dlg = window(app, windows::kRoiCoordinates);
        click(dlg, "optRoI1On");
        type(dlg, "txtRoI1BLvalminX", QStringLiteral("50"));
        click(dlg, "cmdApply");
        QCOMPARE(int(app.session->roi.roi1.minX), 50);
        // The open analysis windows are loaded again, in their fixed order.
        QCOMPARE(loads, (QStringList{qs(windows::kSpectrum), qs(windows::kHistogram)}));
        // A different object shows that the centroid window was closed and loaded again, not just
        // left open.
        QVERIFY(window(app, windows::kCentroid) != centroid);
        centroid = window(app, windows::kCentroid);
        // The columns 50 to 400 are 351, and RoI 1 still has all 300 rows.
        QCOMPARE(shown(centroid, "lblvalArea"), QStringLiteral("105300"));  // 351 x 300 pixels
        loads.clear();

        if (qstrcmp(closeBy, "cmdCancel") == 0)
            click(dlg, "cmdCancel");
        else if (qstrcmp(closeBy, "close box") == 0)
            dlg->close();
        else if (qstrcmp(closeBy, "Escape") == 0)
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->trigger();
        // The way of closing serves as the failure message, because all four share these checks.
        QVERIFY2(!app.session->roi.roi1.on, closeBy);
        QCOMPARE(int(app.session->roi.roi1.minX), 1);
        QVERIFY(!app.child<RectangleShape>("shpRoI1Rectangle")->isVisible());
        // Putting the regions back reloads the same windows once more, just as Set did.
        QCOMPARE(loads, (QStringList{qs(windows::kSpectrum), qs(windows::kHistogram)}));
        centroid = window(app, windows::kCentroid);
        // The whole image counts again: 400 x 300.
        QCOMPARE(shown(centroid, "lblvalArea"), QStringLiteral("120000"));
        loads.clear();
        // Starts the next round without a dialog, whichever way this one ended.
        app.window->registry().unload(windows::kRoiCoordinates);
    }

    // File > Open closes the dialog before its file dialog, restoring the regions even
    // when the Open is cancelled.
    app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->trigger();
    QWidget* dlg = window(app, windows::kRoiCoordinates);
    click(dlg, "optRoI1On");
    click(dlg, "cmdApply");
    QVERIFY(app.session->roi.roi1.on);
    app.action("mnuFileOpen")->trigger();
    // Checks that the dialog is gone and, with the next line, that the region set a moment ago was
    // undone by its closing.
    QVERIFY(!app.window->registry().isOpen(windows::kRoiCoordinates));
    QVERIFY(!app.session->roi.roi1.on);
    QVERIFY(app.services.errors.isEmpty());
}

void RoiDialogsTest::centroidOfTheWorkedExample() {
    TestApp app;
    // Columns 10 ... 14 hold 1, 3, 5, 5, 1 in both rows; everything else is 0.
    const int band[] = {1, 3, 5, 5, 1};
    showImage(app, 20, 2, [&band](int x, int) { return x >= 10 && x <= 14 ? band[x - 10] : 0; }, true);
    app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->trigger();
    QWidget* dlg = window(app, windows::kRoiCoordinates);
    // The image starts in wavelength units, so without this click 10 and 14 would be read as
    // nanometres.
    click(dlg, "optUnitsPixel");
    type(dlg, "txtRoI1BLvalminX", QStringLiteral("10"));
    type(dlg, "txtRoI1TRvalmaxX", QStringLiteral("14"));
    // Close stores the typed bounds by itself, with no Set before it. RoI 1 is never switched on
    // here, and the area of 10 below shows that its bounds count all the same.
    click(dlg, "cmdClose");

    app.action("mnuAnalysisAreaProperties")->trigger();
    QWidget* w = window(app, windows::kCentroid);
    QVERIFY(w != nullptr);
    QVERIFY(app.action("mnuAnalysisAreaProperties")->isChecked());
    // The weighted columns of one row add up to 10 * 1 + 11 * 3 + 12 * 5 + 13 * 5 + 14 * 1 = 182
    // and the weights to 15. The second row doubles both sums, so the quotient stays 12.13.
    QCOMPARE(shown(w, "lblvalX"), QStringLiteral("12.13"));  // 182 / 15
    // Rows 1 and 2 weigh the same: (1 + 2) / 2 = 1.5.
    QCOMPARE(shown(w, "lblvalY"), QStringLiteral("1.50"));   // equal rows: the middle of RoI 1
    // Five columns by two rows, counted as pixels without regard to their values.
    QCOMPARE(shown(w, "lblvalArea"), QStringLiteral("10"));
    // Pixel units: no wavelength even with a calibration, centred.
    QCOMPARE(shown(w, "lblvalW"), QStringLiteral("No Cal"));
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("lblvalW"))->alignment() & Qt::AlignHCenter);

    // Wavelength units: the wavelength of column 12, right-aligned.
    app.session->roi.xUnitsWavelength = true;
    app.action("mnuAnalysisAreaProperties")->trigger();
    // Triggering the item loaded the window again, so the earlier pointer must not be used any
    // more.
    w = window(app, windows::kCentroid);
    // The centroid 12.13 falls in column 12, which is 500.0 + 0.3 * 11 = 503.3 nm.
    QCOMPARE(shown(w, "lblvalW"), QStringLiteral("503.3"));
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("lblvalW"))->alignment() & Qt::AlignRight);

    click(w, "cmdClose");
    QVERIFY(!app.window->registry().isOpen(windows::kCentroid));
    QVERIFY(!app.action("mnuAnalysisAreaProperties")->isChecked());
}

void RoiDialogsTest::centroidReusesWhatIsUpToDate() {
    TestApp app;
    showImage(app, 64, 32, [](int x, int y) { return x + y; });
    app.action("mnuAnalysisAreaProperties")->trigger();
    // Kept as text, because the window it comes from is replaced by the loads that follow.
    const QString first = shown(window(app, windows::kCentroid), "lblvalX");
    // A marker in the kept result: a second load that recomputed would not show it.
    app.session->centroid.centroidX = 42;
    app.action("mnuAnalysisAreaProperties")->trigger();
    QCOMPARE(shown(window(app, windows::kCentroid), "lblvalX"), QStringLiteral("42.00"));
    // A change of the regions makes it compute again.
    applyRoiChange(*app.session);
    // The regions are the same as before, so a fresh computation has to give the first value again
    // and drop the marker 42. No menu item is triggered: the change itself reloads the open
    // window.
    QCOMPARE(shown(window(app, windows::kCentroid), "lblvalX"), first);
}

void RoiDialogsTest::dataThresholdsGuardChecksAndRestore() {
    TestApp app;
    // All pixels hold 7, so the minimum equals the maximum and no lower threshold could lie below
    // an upper one. The dialog does not open at all.
    showImage(app, 8, 8, [](int, int) { return 7; });
    app.action("mnuAnalysisDataThresholdsAsAbsoluteValues")->trigger();
    QCOMPARE(app.services.errors, QStringList{qs(roimsg::kThresholdsMinMaxEqual)});
    QVERIFY(!app.window->registry().isOpen(windows::kDataThresholds));
    app.services.errors.clear();

    // Ramp 0 ... 255 along X.
    showImage(app, 256, 4, [](int x, int) { return x - 1; });
    QStringList loads;
    recordLoads(app, loads);
    app.action("mnuAnalysisIntensityDistribution")->trigger();
    app.action("mnuAnalysisXAxisProjection")->trigger();
    app.action("mnuAnalysisAreaProperties")->trigger();
    // Taken with both thresholds off; the same text has to return once the dialog has restored
    // them.
    const QString centroidBefore = shown(window(app, windows::kCentroid), "lblvalX");
    loads.clear();

    app.action("mnuAnalysisDataThresholdsAsAbsoluteValues")->trigger();
    QWidget* dlg = window(app, windows::kDataThresholds);
    QVERIFY(dlg != nullptr);
    QVERIFY(app.action("mnuAnalysisDataThresholdsAsAbsoluteValues")->isChecked());
    QCOMPARE(shown(dlg, "lblMiniimumValue"), QStringLiteral("0"));
    QCOMPARE(shown(dlg, "lblMaxiimumValue"), QStringLiteral("255"));
    QVERIFY(checked(dlg, "optLoThresholdOff") && checked(dlg, "optHiThresholdOff"));

    // In the rows with two faulty texts the message is about the lower one. The last row shows
    // that equal thresholds are refused: the lower has to be strictly below the upper. Both
    // options are still off here, so the texts are checked even for thresholds that are not in
    // use.
    const struct {
        const char* lower;
        const char* upper;
        std::string_view message;
    } refused[] = {
        {"low", "high", roimsg::kLowerNotNumeric}, {"10", "high", roimsg::kUpperNotNumeric},
        {"-1", "300", roimsg::kLowerRange},        {"10", "300", roimsg::kUpperRange},
        {"100", "100", roimsg::kLowerNotBelowUpper},
    };
    for (const auto& r : refused) {
        app.services.errors.clear();
        type(dlg, "txtLoThresholdValue", QString::fromLatin1(r.lower));
        type(dlg, "txtHiThresholdValue", QString::fromLatin1(r.upper));
        click(dlg, "cmdClose");
        QCOMPARE(app.services.errors, QStringList{qs(r.message)});
        // The refused Close leaves the dialog open with the text as typed, so that the user can
        // correct it.
        QVERIFY(app.window->registry().isOpen(windows::kDataThresholds));
        QCOMPARE(shown(dlg, "txtLoThresholdValue"), QString::fromLatin1(r.lower));
    }
    // None of the refused entries may have reached the open windows.
    QVERIFY(loads.isEmpty());
    app.services.errors.clear();

    click(dlg, "optLoThresholdOn");
    type(dlg, "txtLoThresholdValue", QStringLiteral("199.5"));
    type(dlg, "txtHiThresholdValue", QStringLiteral("250"));
    click(dlg, "cmdApply");
    QVERIFY(app.services.errors.isEmpty());
    // Thresholds are whole numbers; 199.5 is stored as 200 and the box shows the stored value.
    QCOMPARE(shown(dlg, "txtLoThresholdValue"), QStringLiteral("200"));
    QCOMPARE(app.session->analysis.dataThresholds.lowerInt, 200);
    QCOMPARE(app.session->analysis.dataThresholds.upperInt, 255);  // upper off: the maximum
    // The open windows that count pixels between the thresholds follow them.
    QCOMPARE(loads, (QStringList{qs(windows::kSpectrum), qs(windows::kHistogram)}));
    const QString centroidWithThreshold = shown(window(app, windows::kCentroid), "lblvalX");
    // With the lower threshold at 200 the dark left part of the ramp no longer counts, which moves
    // the centroid.
    QVERIFY(centroidWithThreshold != centroidBefore);
    loads.clear();

    QTest::keyClick(dlg, Qt::Key_Escape);
    QVERIFY(!app.window->registry().isOpen(windows::kDataThresholds));
    QVERIFY(!app.action("mnuAnalysisDataThresholdsAsAbsoluteValues")->isChecked());
    // Escape goes through reject() to close(), so closeEvent runs and the model undoes what Set
    // had stored: the option is off again and the lower value is back at the minimum, 0.
    QVERIFY(!app.session->analysis.dataThresholds.lowerOn);
    QCOMPARE(app.session->analysis.dataThresholds.lowerInt, 0);
    QCOMPARE(loads, (QStringList{qs(windows::kSpectrum), qs(windows::kHistogram)}));
    QCOMPARE(shown(window(app, windows::kCentroid), "lblvalX"), centroidBefore);
}

void RoiDialogsTest::intensityInversion() {
    TestApp app;
    // Through the converter, so that the picture is the display bitmap as written.
    const QString file = app.folders->path(QStringLiteral("ramp.bmp"));
    QVERIFY(writeGreyBmp(file, 64, 32, [](int x, int) { return 4 * x; }));
    QVERIFY(app.open(file));
    QStringList loads;
    recordLoads(app, loads);
    app.action("mnuAnalysisXAxisProjection")->trigger();
    app.action("mnuAnalysisAreaProperties")->trigger();
    app.action("mnuAnalysisRegionsofInterestDisplay")->trigger();
    loads.clear();
    auto* box = app.child<ImageBox>("picBox2");
    const QImage plain = box->renderedPicture();
    const QString centroidPlain = shown(window(app, windows::kCentroid), "lblvalX");

    app.action("mnuAnalysisInvertIntensity")->trigger();
    QVERIFY(app.action("mnuAnalysisInvertIntensity")->isChecked());
    QVERIFY(app.session->analysis.intensityInverted);
    // The picture is inverted, every open analysis window is loaded again, and the
    // centroid moves to the other end of the ramp.
    const QImage inverted = box->renderedPicture();
    // A quarter of the way along the ramp the plain and inverted greys lie well apart. Near the
    // middle, values such as 127 and 128 invert into each other and would hardly show a missing
    // inversion.
    const QPoint middle(inverted.width() / 4, inverted.height() / 2);
    QCOMPARE(qGray(inverted.pixel(middle)), 255 - qGray(plain.pixel(middle)));
    // The histogram was never opened here, so it must not appear, while the ROI display does.
    QCOMPARE(loads, (QStringList{qs(windows::kSpectrum), qs(windows::kRoiDisplay)}));
    QVERIFY(shown(window(app, windows::kCentroid), "lblvalX").toDouble() < centroidPlain.toDouble());

    // With "In&vert Display" on as well the two cancel in the picture, not in the analyses.
    app.action("mnuImageInvertDisplay")->trigger();
    QVERIFY(app.action("mnuImageInvertDisplay")->isChecked());
    // Inverting twice gives 255 - (255 - v) = v for each grey, so the whole picture has to match
    // exactly.
    QCOMPARE(box->renderedPicture(), plain);
    QVERIFY(app.session->analysis.intensityInverted);

    // Switched back twice, everything is as before.
    app.action("mnuImageInvertDisplay")->trigger();
    // The two inversions are independent switches, so the order in which they go off does not
    // matter.
    app.action("mnuAnalysisInvertIntensity")->trigger();
    QVERIFY(!app.action("mnuAnalysisInvertIntensity")->isChecked());
    QCOMPARE(box->renderedPicture(), plain);
    QCOMPARE(shown(window(app, windows::kCentroid), "lblvalX"), centroidPlain);
}

void RoiDialogsTest::shutdownClosesEveryDialogInOrder() {
    TestApp app;
    showImage(app, 64, 32, [](int x, int y) { return x * y; });
    QStringList loads;
    recordLoads(app, loads);
    app.action("mnuAnalysisXAxisProjection")->trigger();
    app.action("mnuAnalysisAreaProperties")->trigger();
    app.action("mnuAnalysisDataThresholdsAsAbsoluteValues")->trigger();
    app.action("mnuAnalysisRegionsofInterestAsAbsoluteValues")->trigger();
    // Gives the coordinates dialog a region to undo when it closes.
    click(window(app, windows::kRoiCoordinates), "optRoI1On");
    click(window(app, windows::kRoiCoordinates), "cmdApply");
    // From here only the reloads caused by the shutdown are counted.
    loads.clear();

    app.window->close();
    // Goes through the whole unload order, so windows that were never opened are checked as well.
    for (std::string_view name : windows::kShutdownUnloadOrder) QVERIFY(!app.window->registry().isOpen(name));
    // The data thresholds dialog and then the coordinates dialog put the thresholds and
    // the regions back as they closed; the spectrum, still open then, followed each
    // before its own turn came.
    QVERIFY(!app.session->roi.roi1.on);
    // No threshold was changed in this test, yet one of the two entries belongs to the thresholds
    // dialog: its closing reloads the spectrum even then.
    QCOMPARE(loads, (QStringList{qs(windows::kSpectrum), qs(windows::kSpectrum)}));
}

// Makes a main function that creates the application object and runs the test slots in their
// declared order. The class uses Q_OBJECT inside a source file, so the moc output has to be
// included at the end of it.
QTEST_MAIN(RoiDialogsTest)
#include "RoiDialogsTest.moc"
