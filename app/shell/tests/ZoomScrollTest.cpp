// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Zoom commands with their check marks and limit, Fit to Height/Width, the custom-zoom
// dialog, and the scroll bars.
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

// Exercises zooming through the menu actions and compares the zoom text in the session, the check
// marks, the size of the image box and the scroll bars. Each test opens a generated image in a
// fresh TestApp, and the expected pixel sizes follow from its dimensions and the base factor the
// window chooses. Menu state is read over this whole list of items, so a new zoom item has to be
// added here to be covered.
const char* const kZoomItems[] = {"mnuImageZoom100",         "mnuImageZoom200",        "mnuImageZoom25",
                                  "mnuImageZoom50",          "mnuImageZoom75",         "mnuImageZoomCustom",
                                  "mnuImageZoomFitToHeight", "mnuImageZoomFitToWidth", "mnuImageZoomZoomIn",
                                  "mnuImageZoomZoomOut"};

// Returns the checked names in list order. Comparing the result with a one-element list therefore
// proves both that the item is checked and that no other is.
QStringList checkedZoomItems(const TestApp& app) {
    QStringList out;
    for (const char* name : kZoomItems)
        if (app.action(name)->isChecked()) out << QString::fromUtf8(name);
    return out;
}

// The pattern varies along both axes and stays within 0 to 255. A failure in here returns to the
// caller, which carries on with its next line.
void openImage(TestApp& app, int width, int height) {
    const QString file = app.folders->path(QStringLiteral("image.bmp"));
    QVERIFY(writeGreyBmp(file, width, height, [](int x, int y) { return (x * 7 + y * 3) % 256; }));
    QVERIFY2(app.open(file), qPrintable(app.services.errors.join(u'\n')));
}

std::string zoomText(const TestApp& app) { return app.session->mainZoom.zoomText; }

}  // namespace

class ZoomScrollTest : public QObject {
    Q_OBJECT

private slots:
    void zoomStepsWithCheckMarks();
    void zoomBeyondTheLimitKeepsThePreviousZoom();
    void fitToHeightAndWidth();
    void customZoomDialog();
    void scrollBarsFollowTheImageBox();
};

void ZoomScrollTest::zoomStepsWithCheckMarks() {
    TestApp app;
    openImage(app, 256, 128);  // base factor 4: 1024 x 512 at 100 %
    QCOMPARE(checkedZoomItems(app), QStringList{"mnuImageZoom100"});
    auto* box = app.child<ImageBox>("picBox2");
    QCOMPARE(box->size(), QSize(1024, 512));

    // The steps fit a factor of 1.2 applied to the whole percentage on show: 172.80 shows as 173,
    // and 173 * 1.2 is 207.60, whereas 172.80 * 1.2 would give 207.36.
    const std::vector<std::string> in = {"120.00", "144.00", "172.80", "207.60"};
    for (const std::string& expected : in) {
        app.action("mnuImageZoomZoomIn")->trigger();
        QCOMPARE(zoomText(app), expected);
        QCOMPARE(checkedZoomItems(app), QStringList{"mnuImageZoomZoomIn"});
    }
    // 207.60 shows at 208 %: 256 * 2.08 * 4 pixels.
    QCOMPARE(box->width(), 2130);

    app.action("mnuImageZoom25")->trigger();
    QCOMPARE(zoomText(app), std::string("25"));
    // A quarter of the 1024 x 512 box at 100 % brings the image back to its own pixel size.
    QCOMPARE(box->size(), QSize(256, 128));
    QCOMPARE(checkedZoomItems(app), QStringList{"mnuImageZoom25"});

    // Thirty steps are more than enough to reach the bottom. There 2 / 1.2 gives 1.67, which shows
    // as 2 % again, so further steps repeat the same text and raise no error.
    for (int i = 0; i < 30; ++i) app.action("mnuImageZoomZoomOut")->trigger();
    QCOMPARE(zoomText(app), std::string("1.67"));
    QCOMPARE(checkedZoomItems(app), QStringList{"mnuImageZoomZoomOut"});
    QVERIFY(app.services.errors.isEmpty());
}

void ZoomScrollTest::zoomBeyondTheLimitKeepsThePreviousZoom() {
    TestApp app;
    openImage(app, 256, 128);
    app.action("mnuImageZoom200")->trigger();
    auto* box = app.child<ImageBox>("picBox2");
    QString failedAt;
    // The loop ends at the first refused step, and ten steps bound it should none be refused; the
    // comparison of the error list after it then fails.
    for (int i = 0; i < 10 && app.services.errors.isEmpty(); ++i) {
        // Text, check marks and size are captured before each step, since it is not known in
        // advance which one will be refused. A refusal must leave all three untouched.
        const std::string before = zoomText(app);
        const QStringList checksBefore = checkedZoomItems(app);
        const QSize sizeBefore = box->size();
        app.action("mnuImageZoomZoomIn")->trigger();
        if (!app.services.errors.isEmpty()) {
            QCOMPARE(zoomText(app), before);
            QCOMPARE(checkedZoomItems(app), checksBefore);
            QCOMPARE(box->size(), sizeBefore);
            failedAt = QString::fromStdString(before);
        }
    }
    QCOMPARE(app.services.errors, QStringList{QStringLiteral("Error -  image cannot be enlarged")});
    // The image box may overflow the window by at most 32767 twips.
    const double tpp = app.window->twipsPerPixel();
    const double overflow = (box->width() - app.window->centralWidget()->width()) * tpp;
    // One pixel's worth of twips is allowed for rounding. At 15 twips per pixel the bound is 31342
    // twips, about 2089 px.
    QVERIFY2(overflow <= 32767 - 1440 + tpp, qPrintable(failedAt));
}

void ZoomScrollTest::fitToHeightAndWidth() {
    TestApp app;
    openImage(app, 128, 64);  // 1024 x 512 at 100 %, fits the 1400 x 1000 window
    app.action("mnuImageZoomFitToHeight")->trigger();
    QCOMPARE(checkedZoomItems(app), QStringList{"mnuImageZoomFitToHeight"});
    QCOMPARE(app.child<ImageBox>("picBox2")->size(), QSize(1024, 512));
    const double fitted = std::stod(zoomText(app));
    // The stored zoom is a fraction just under 100, yet the box has the size of 100 %, in line
    // with a display at whole percentages.
    QVERIFY2(fitted > 99 && fitted < 100, zoomText(app).c_str());

    // A window narrower than the image: the viewport's inner width becomes the width.
    app.window->resize(700, 1000);
    // The resize must be handled first, or Fit to Width would work from the old window width.
    QCoreApplication::processEvents();
    app.action("mnuImageZoomFitToWidth")->trigger();
    QCOMPARE(checkedZoomItems(app), QStringList{"mnuImageZoomFitToWidth"});
    auto* viewport = app.child<QFrame>("picBox1");
    auto* box = app.child<ImageBox>("picBox2");
    // Whole percentages make an exact fit impossible: with 1024 px at 100 %, one per cent is about
    // 10 px, so rounding shifts the width by up to about 5 px.
    QVERIFY2(qAbs(box->width() - viewport->contentsRect().width()) <= 8,
             qPrintable(QStringLiteral("%1 vs %2").arg(box->width()).arg(viewport->contentsRect().width())));
    QVERIFY(!app.child<QScrollBar>("hsbBox1")->isVisible());
}

void ZoomScrollTest::customZoomDialog() {
    TestApp app;
    openImage(app, 256, 128);
    app.action("mnuImageZoom50")->trigger();
    app.action("mnuImageZoomCustom")->trigger();
    // Opening the dialog does not move the check mark.
    QCOMPARE(checkedZoomItems(app), QStringList{"mnuImageZoom50"});
    QWidget* dialog = app.window->registry().window(windows::kZoomCustom);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Zoom Custom"));
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("txtZoomValue"));
    QCOMPARE(box->text(), QStringLiteral("50"));

    box->setText(QStringLiteral("250"));
    // The refused 501 brings back 50, the zoom in force, and not the 250 typed just before, which
    // had not been applied.
    box->setText(QStringLiteral("501"));
    QCOMPARE(box->text(), QStringLiteral("50"));  // refused: the current zoom again
    box->setText(QStringLiteral("abc"));
    QCOMPARE(box->text(), QStringLiteral("50"));
    box->setText(QStringLiteral("250"));
    box->clear();  // an empty box changes nothing
    // OK applies the last accepted value, 250, although the box is empty by now.
    dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(zoomText(app), std::string("250"));
    QCOMPARE(checkedZoomItems(app), QStringList{"mnuImageZoomCustom"});
    QVERIFY(!app.window->registry().isOpen(windows::kZoomCustom));

    // Cancel applies nothing.
    app.action("mnuImageZoomCustom")->trigger();
    // OK closed the first dialog, so the pointer is fetched again before any of its controls are
    // used.
    dialog = app.window->registry().window(windows::kZoomCustom);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtZoomValue"))->setText(QStringLiteral("75"));
    dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    QCOMPARE(zoomText(app), std::string("250"));
    QVERIFY(!app.window->registry().isOpen(windows::kZoomCustom));
}

void ZoomScrollTest::scrollBarsFollowTheImageBox() {
    TestApp app;
    openImage(app, 256, 128);
    auto* hsb = app.child<QScrollBar>("hsbBox1");
    auto* vsb = app.child<QScrollBar>("vsbBox1");
    auto* box = app.child<ImageBox>("picBox2");
    auto* viewport = app.child<QFrame>("picBox1");
    QVERIFY(!hsb->isVisible());
    QVERIFY(!vsb->isVisible());
    QCOMPARE(viewport->size(), box->size());  // the viewport shrinks to a small image

    app.action("mnuImageZoom200")->trigger();  // 2048 x 1024
    QVERIFY(hsb->isVisible());
    QVERIFY(vsb->isVisible());
    const double tpp = app.window->twipsPerPixel();
    // The bar's range is the hidden part of the image in twips, so its maximum puts the image's
    // right edge at the viewport's.
    QCOMPARE(hsb->maximum(), qRound((box->width() - viewport->width()) * tpp));
    // QRect's bottom is the last row inside the rectangle; adding 1 gives the row directly below,
    // so the bar adjoins the viewport without a gap.
    QCOMPARE(hsb->geometry().top(), viewport->geometry().bottom() + 1);
    QCOMPARE(vsb->geometry().left(), viewport->geometry().right() + 1);

    // Scroll values are twips: at 15 per pixel, 300 px is 4500, and the box moves left by 300 px.
    hsb->setValue(qRound(300 * tpp));
    vsb->setValue(qRound(100 * tpp));
    QCOMPARE(box->pos(), QPoint(-300, -100));

    // Any zoom or resize goes back to the top-left corner.
    app.action("mnuImageZoomZoomIn")->trigger();
    QCOMPARE(box->pos(), QPoint(0, 0));
    QCOMPARE(hsb->value(), 0);
    QCOMPARE(vsb->value(), 0);
    // Scrolls away from the corner first; otherwise the zero after the resize would prove nothing.
    hsb->setValue(hsb->maximum());
    app.window->resize(1300, 900);
    QCoreApplication::processEvents();
    QCOMPARE(box->pos(), QPoint(0, 0));
    QCOMPARE(hsb->value(), 0);
}

QTEST_MAIN(ZoomScrollTest)
#include "ZoomScrollTest.moc"
