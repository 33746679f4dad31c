// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The readout of the pixel under the mouse and the regions drawn with the mouse.
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "TestImages.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// A 64 x 64 16-bit image shown through the main window's Open path (without the
// converter), at 50 %: 512 x 512 pixels, all of it in the window, one screen pixel a
// small fraction of an image pixel so that every pixel can be hit exactly.
void showImage(TestApp& app, const std::function<std::int32_t(int x, int y)>& value) {
    loadIntImage(*app.session, 64, 64, value, 16);
    app.session->names = ImageNames{app.folders->path().toStdString() + "/", "grid.bmp", ".bmp", "grid"};
    app.window->presentOpenedImage();
    app.action("mnuImageZoom50")->trigger();
}

ImageBox* imageBox(const TestApp& app) { return app.child<ImageBox>("picBox2"); }

// The widget point of pixel (X, Y): image-box x = X, y = height - Y.
QPoint at(const TestApp& app, int x, int y) {
    return imageBox(app)->toWidget(QPointF(x, app.session->image.height - y)).toPoint();
}

void drag(TestApp& app, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(imageBox(app), Qt::LeftButton, mods, from);
    QTest::mouseMove(imageBox(app), to);
    QTest::mouseRelease(imageBox(app), Qt::LeftButton, mods, to);
}

void expectRegion(const RoiRect& r, bool on, int minX, int minY, int maxX, int maxY) {
    QCOMPARE(r.on, on);
    QCOMPARE(int(r.minX), minX);
    QCOMPARE(int(r.minY), minY);
    QCOMPARE(int(r.maxX), maxX);
    QCOMPARE(int(r.maxY), maxY);
}

}  // namespace

class ReadoutRoiTest : public QObject {
    Q_OBJECT

private slots:
    void readoutAtTheEdges();
    void greyscaleAgainstTheThresholds();
    void dragEitherWayAndClickClears();
    void shiftClickPlacesRoi2();
    void endOfDragReopensOpenAnalysisWindowsInOrder();
};

void ReadoutRoiTest::readoutAtTheEdges() {
    TestApp app;
    showImage(app, [](int x, int y) { return x * 100 + y; });
    ImageBox* box = imageBox(app);
    const QRect inner = box->innerRect();
    QTest::mouseMove(box, inner.topLeft());  // x = 1, y = 1
    QCOMPARE(app.label("lblvalX")->text(), QStringLiteral("1"));
    QCOMPARE(app.label("lblvalY")->text(), QStringLiteral("63"));
    QCOMPARE(app.label("lblvalI")->text(), QStringLiteral("163"));
    // The viewport, as wide as the image box, shows all but the box's last pixel column
    // and row: the last visible point reads the last column and row 1.
    QTest::mouseMove(box, inner.bottomRight() - QPoint(1, 1));
    QCOMPARE(app.label("lblvalX")->text(), QStringLiteral("64"));
    QCOMPARE(app.label("lblvalY")->text(), QStringLiteral("1"));
    QCOMPARE(app.label("lblvalI")->text(), QStringLiteral("6401"));
    QCOMPARE(app.label("lblvalW")->text(), QStringLiteral("No Cal"));
}

void ReadoutRoiTest::greyscaleAgainstTheThresholds() {
    TestApp app;
    showImage(app, [](int x, int) { return x <= 20 ? 600 : x <= 40 ? 99 : 1101; });
    app.session->display.thresholds.lowerInt = 100;
    app.session->display.thresholds.upperInt = 1100;
    const struct {
        int x;
        const char* grey;
    } cases[] = {{10, "128"}, {30, "< T' hold"}, {50, "> T' hold"}};
    for (bool inverted : {false, true}) {
        app.session->display.displayInverted = inverted;
        for (const auto& c : cases) {
            QTest::mouseMove(imageBox(app), at(app, c.x, 32));
            QCOMPARE(app.label("lblvalG")->text(), QString::fromUtf8(c.grey));
            QVERIFY(app.label("lblvalG")->alignment() & Qt::AlignRight);
        }
    }
}

void ReadoutRoiTest::dragEitherWayAndClickClears() {
    TestApp app;
    showImage(app, [](int x, int y) { return x + y; });
    auto* outline1 = app.child<RectangleShape>("shpRoI1Rectangle");
    auto* outline2 = app.child<RectangleShape>("shpRoI2Rectangle");

    drag(app, at(app, 10, 20), at(app, 30, 40));
    expectRegion(app.session->roi.roi1, true, 10, 20, 30, 40);
    QVERIFY(outline1->isVisible());
    QVERIFY(!outline2->isVisible());
    // The outline spans the region in the view: from x 10 to 30, y 64 - 40 to 64 - 20.
    QVERIFY(qAbs(outline1->geometry().left() - at(app, 10, 40).x()) <= 1);
    QVERIFY(qAbs(outline1->geometry().top() - at(app, 10, 40).y()) <= 1);
    QVERIFY(qAbs(outline1->geometry().right() - at(app, 30, 20).x()) <= 1);
    QVERIFY(qAbs(outline1->geometry().bottom() - at(app, 30, 20).y()) <= 1);
    QCOMPARE(QColor(outline1->grab().toImage().pixel(0, outline1->height() / 2)), QColor(0, 0, 255));

    drag(app, at(app, 30, 40), at(app, 10, 20));
    expectRegion(app.session->roi.roi1, true, 10, 20, 30, 40);
    QCOMPARE(app.session->roiImage.width, 21);

    // A drag outside the image is held at its edge.
    drag(app, at(app, 50, 50), imageBox(app)->rect().bottomRight() + QPoint(40, 40));
    expectRegion(app.session->roi.roi1, true, 50, 1, 64, 50);

    // A click removes both regions and their outlines.
    drag(app, at(app, 10, 20), at(app, 30, 40));
    QTest::mouseClick(imageBox(app), Qt::LeftButton, {}, at(app, 12, 12));
    expectRegion(app.session->roi.roi1, false, 1, 1, 64, 64);
    QVERIFY(!app.session->roi.roi2.on);
    QVERIFY(!outline1->isVisible());
    QVERIFY(!outline2->isVisible());
}

void ReadoutRoiTest::shiftClickPlacesRoi2() {
    TestApp app;
    showImage(app, [](int x, int y) { return x + y; });
    auto* outline2 = app.child<RectangleShape>("shpRoI2Rectangle");
    const struct {
        int row;
        bool accepted;
    } cases[] = {{50, true}, {25, false}, {8, false}, {20, true}};
    // RoI 1 on rows 20 ... 30 (height 10).
    for (const auto& c : cases) {
        drag(app, at(app, 10, 20), at(app, 30, 30));
        QTest::mouseClick(imageBox(app), Qt::LeftButton, Qt::ShiftModifier, at(app, 40, c.row));
        QCOMPARE(app.session->roi.roi2.on, c.accepted);
        QCOMPARE(outline2->isVisible(), c.accepted);
        expectRegion(app.session->roi.roi1, true, 10, 20, 30, 30);
        if (c.accepted) expectRegion(app.session->roi.roi2, true, 10, c.row - 10, 30, c.row);
    }
    // A second Shift-click after a successful one starts a new drag (a click here).
    QTest::mouseClick(imageBox(app), Qt::LeftButton, Qt::ShiftModifier, at(app, 40, 60));
    QVERIFY(!app.session->roi.roi1.on);
    QVERIFY(!app.session->roi.roi2.on);
}

void ReadoutRoiTest::endOfDragReopensOpenAnalysisWindowsInOrder() {
    TestApp app;
    QStringList loads;
    for (std::string_view name : windows::kAnalysisRefreshOrder) {
        const QString qname = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        app.window->registerWindow(name, [&loads, qname] {
            loads << qname;
            return new QWidget;
        });
    }
    showImage(app, [](int x, int y) { return x + y; });
    app.action("mnuAnalysisIntensityDistribution")->trigger();
    app.action("mnuAnalysisXAxisProjection")->trigger();
    loads.clear();
    drag(app, at(app, 10, 20), at(app, 30, 40));
    QCOMPARE(loads, (QStringList{QString::fromUtf8(windows::kSpectrum.data()),
                                 QString::fromUtf8(windows::kHistogram.data())}));
    QVERIFY(!app.window->registry().isOpen(windows::kProfile));
}

QTEST_MAIN(ReadoutRoiTest)
#include "ReadoutRoiTest.moc"
