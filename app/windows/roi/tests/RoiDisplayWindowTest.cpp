// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The ROI display window as a user reaches it from the main window: loading and the
// readout in image coordinates, its own zoom and custom-zoom dialog, its display
// inversion against the intensity inversion, saving and printing, and the reloads.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "RoiChange.h"
#include "RoiDisplayWindow.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

const char* const kZoomItems[] = {"mnuImageZoom100",         "mnuImageZoom200",        "mnuImageZoom25",
                                  "mnuImageZoom50",          "mnuImageZoom75",         "mnuImageZoomCustom",
                                  "mnuImageZoomFitToHeight", "mnuImageZoomFitToWidth", "mnuImageZoomZoomIn",
                                  "mnuImageZoomZoomOut"};

// The scene: 400 x 100 pixels, X = 1 ... 400 from the left, Y = 1 ... 100 from the
// bottom. Rows 1 ... 40 are bright, the rows above dim, so that a bright band minus a
// dim one stays within 0 ... 255.
constexpr int kWidth = 400;
constexpr int kHeight = 100;
int sceneValue(int x, int y) { return y <= 40 ? 200 - y + x % 30 : y % 20 + x % 7; }

void openScene(TestApp& app) {
    const QString file = app.folders->path(QStringLiteral("scene.bmp"));
    QVERIFY(writeGreyBmp(file, kWidth, kHeight, [](int x, int y) { return sceneValue(x + 1, kHeight - y); }));
    QVERIFY2(app.open(file), qPrintable(app.services.errors.join(u'\n')));
}

void setRegions(TestApp& app, RoiRect roi1, RoiRect roi2 = RoiRect{}) {
    app.session->roi.roi1 = roi1;
    app.session->roi.roi2 = roi2;
    applyRoiChange(*app.session);
}

// RoI 1 on columns 300 ... 399 and rows 20 ... 69: a 100 x 50 ROI image.
const RoiRect kRoi1{true, 300, 20, 399, 69};

RoiDisplayWindow* roiWindow(const TestApp& app) {
    return qobject_cast<RoiDisplayWindow*>(app.window->registry().window(windows::kRoiDisplay));
}

RoiDisplayWindow* openRoiWindow(TestApp& app) {
    app.action("mnuAnalysisRegionsofInterestDisplay")->trigger();
    return roiWindow(app);
}

// The scene opened, the regions set and the ROI window opened from the main menu.
RoiDisplayWindow* showRoi(TestApp& app, RoiRect roi1, RoiRect roi2 = RoiRect{}) {
    openScene(app);
    setRegions(app, roi1, roi2);
    return openRoiWindow(app);
}

template <typename T>
T* in(QWidget* window, const char* name) {
    return window != nullptr ? window->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

void trigger(QWidget* window, const char* item) {
    auto* a = in<QAction>(window, item);
    QVERIFY2(a != nullptr, item);
    a->trigger();
}

QStringList checkedZoomItems(QWidget* window) {
    QStringList out;
    for (const char* name : kZoomItems)
        if (in<QAction>(window, name)->isChecked()) out << QString::fromUtf8(name);
    return out;
}

ImageBox* box(QWidget* window) { return in<ImageBox>(window, "picBox2"); }

QString labelText(QWidget* window, const char* name) { return in<QLabel>(window, name)->text(); }

// The mouse over a point of the image box in its image coordinates; the event goes to
// the box itself, so a part scrolled out of the viewport can be read too.
void moveOver(ImageBox* imageBox, QPointF imagePoint) {
    const QPointF p = imageBox->toWidget(imagePoint);
    QMouseEvent event(QEvent::MouseMove, p, imageBox->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(imageBox, &event);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window shows exactly the temporary bitmap file it wrote.
void expectPictureOfTheBitmapFile(const TestApp& app, QWidget* window) {
    const QImage fromFile(app.folders->tempFolder() + QStringLiteral("/Pic.Bmp"));
    QVERIFY(!fromFile.isNull());
    QCOMPARE(in<PictureHolder>(window, "picBox3")->picture(), fromFile.convertToFormat(QImage::Format_RGB32));
}

QString inFolder(const TestApp& app, const char* name) { return app.folders->path(QString::fromUtf8(name)); }

}  // namespace

class RoiDisplayWindowTest : public QObject {
    Q_OBJECT

private slots:
    void loadsTheRoiAtHundredAndReadsImageCoordinates();
    void zoomCommandsKeepOneCheckMark();
    void customZoomDialogWorksOnTheRoiZoomOnly();
    void ownInversionCancelsTheIntensityInversion();
    void savesOnlyTheRoiAndPrints();
    void reloadsAfterARegionChangeAndClosesWithItsMenuItem();
    void controlsFitAtTheDesignedSize();
};

void RoiDisplayWindowTest::loadsTheRoiAtHundredAndReadsImageCoordinates() {
    TestApp app;
    RoiDisplayWindow* w = showRoi(app, kRoi1);
    QVERIFY(w != nullptr);
    QVERIFY(app.action("mnuAnalysisRegionsofInterestDisplay")->isChecked());
    QCOMPARE(w->windowTitle(), QStringLiteral("Region of Interest Display"));
    QVERIFY(w->isVisible());

    // 512 / 100 = 5.12: the longer side is 512 pixels at 100 %.
    QCOMPARE(box(w)->size(), QSize(512, 256));
    QCOMPARE(app.session->roiView.zoomText, std::string("100"));
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoom100"});
    QCOMPARE(labelText(w, "lblFN"), QStringLiteral("File name: scene.bmp   RoI1"));
    QCOMPARE(labelText(w, "lblvalW"), QStringLiteral("No Cal"));
    QVERIFY(in<QLabel>(w, "lblvalW")->alignment() & Qt::AlignHCenter);

    // The ROI's bottom-left corner (x 1, y = height in the picture) is image pixel
    // (300, 20). At the top edge (y = 1) the row is height - 1, as in the main view.
    moveOver(box(w), QPointF(1, 50));
    QCOMPARE(labelText(w, "lblvalX"), QStringLiteral("300"));
    QCOMPARE(labelText(w, "lblvalY"), QStringLiteral("20"));
    QCOMPARE(labelText(w, "lblvalI"), QString::number(sceneValue(300, 20)));
    QVERIFY(in<QLabel>(w, "lblvalG")->alignment() & Qt::AlignRight);
    QVERIFY(!labelText(w, "lblvalG").isEmpty());
    QCOMPARE(labelText(w, "lblvalW"), QStringLiteral("No Cal"));
    moveOver(box(w), QPointF(100, 1));
    QCOMPARE(labelText(w, "lblvalX"), QStringLiteral("399"));
    QCOMPARE(labelText(w, "lblvalY"), QStringLiteral("68"));
    QCOMPARE(labelText(w, "lblvalI"), QString::number(sceneValue(399, 68)));
    // The main window's readout is not the ROI window's.
    QVERIFY(app.label("lblvalX")->text().isEmpty());
    QVERIFY(app.services.errors.isEmpty());
}

void RoiDisplayWindowTest::zoomCommandsKeepOneCheckMark() {
    TestApp app;
    RoiDisplayWindow* w = showRoi(app, kRoi1);
    const QSize mainBox = app.child<ImageBox>("picBox2")->size();

    trigger(w, "mnuImageZoomZoomIn");
    QCOMPARE(app.session->roiView.zoomText, std::string("200.00"));
    QCOMPARE(box(w)->size(), QSize(1024, 512));
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoomZoomIn"});
    QVERIFY(in<QScrollBar>(w, "hsbBox1")->isVisible());

    trigger(w, "mnuImageZoom25");
    QCOMPARE(box(w)->size(), QSize(128, 64));
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoom25"});
    QVERIFY(!in<QScrollBar>(w, "hsbBox1")->isVisible());
    QVERIFY(!in<QScrollBar>(w, "vsbBox1")->isVisible());

    // 200 -> 400 -> 800: 4096 pixels are more than the scroll bars reach.
    trigger(w, "mnuImageZoom200");
    trigger(w, "mnuImageZoomZoomIn");
    QCOMPARE(app.session->roiView.zoomText, std::string("400.00"));
    trigger(w, "mnuImageZoomZoomIn");
    QCOMPARE(app.services.errors, QStringList{"Error -  image cannot be enlarged"});
    QCOMPARE(app.session->roiView.zoomText, std::string("400.00"));
    QCOMPARE(box(w)->size(), QSize(2048, 1024));
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoomZoomIn"});
    app.services.errors.clear();

    // Halving from the whole percentage down to 1 %, where it stops.
    QStringList out;
    for (int i = 0; i < 10; ++i) {
        trigger(w, "mnuImageZoomZoomOut");
        out << QString::fromStdString(app.session->roiView.zoomText);
    }
    QCOMPARE(out, (QStringList{"200.00", "100.00", "50.00", "25.00", "12.50", "6.00", "3.00", "1.50", "1.00", "1.00"}));
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoomZoomOut"});
    QVERIFY(app.services.errors.isEmpty());

    // Fit to Height makes the picture as high as the viewport's inside.
    trigger(w, "mnuImageZoom200");
    trigger(w, "mnuImageZoomFitToHeight");
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoomFitToHeight"});
    const int viewportInside = in<QFrame>(w, "picBox1")->contentsRect().height();
    QVERIFY2(qAbs(box(w)->height() - viewportInside) <= 3, qPrintable(QString::number(box(w)->height())));
    QVERIFY(!in<QScrollBar>(w, "vsbBox1")->isVisible());
    trigger(w, "mnuImageZoomFitToWidth");
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoomFitToWidth"});
    QVERIFY(qAbs(box(w)->width() - in<QFrame>(w, "picBox1")->contentsRect().width()) <= 3);

    // The main view kept its zoom.
    QCOMPARE(app.session->mainZoom.zoomText, std::string("100"));
    QCOMPARE(app.child<ImageBox>("picBox2")->size(), mainBox);
    QVERIFY(app.action("mnuImageZoom100")->isChecked());
}

void RoiDisplayWindowTest::customZoomDialogWorksOnTheRoiZoomOnly() {
    TestApp app;
    RoiDisplayWindow* w = showRoi(app, kRoi1);
    trigger(w, "mnuImageZoomZoomIn");

    trigger(w, "mnuImageZoomCustom");
    QWidget* dialog = app.window->registry().window(windows::kRoiZoomCustom);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Zoom Custom"));
    auto* value = in<QLineEdit>(dialog, "txtZoomValue");
    QCOMPARE(value->text(), QStringLiteral("200.00"));
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoomZoomIn"});  // opening changes no mark
    for (const char* refused : {"600", "0", "abc"}) {
        value->setText(QString::fromUtf8(refused));
        QCOMPARE(value->text(), QStringLiteral("200.00"));
    }
    in<QAbstractButton>(dialog, "cmdOK")->click();
    QVERIFY(!app.window->registry().isOpen(windows::kRoiZoomCustom));
    QCOMPARE(app.session->roiView.zoomText, std::string("200.00"));
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoomCustom"});

    trigger(w, "mnuImageZoomCustom");
    dialog = app.window->registry().window(windows::kRoiZoomCustom);
    in<QLineEdit>(dialog, "txtZoomValue")->setText(QStringLiteral("50"));
    in<QAbstractButton>(dialog, "cmdOK")->click();
    QCOMPARE(app.session->roiView.zoomText, std::string("50"));
    QCOMPARE(box(w)->size(), QSize(256, 128));

    // Cancel leaves everything; the main view's zoom was never touched.
    trigger(w, "mnuImageZoom100");
    trigger(w, "mnuImageZoomCustom");
    dialog = app.window->registry().window(windows::kRoiZoomCustom);
    in<QLineEdit>(dialog, "txtZoomValue")->setText(QStringLiteral("300"));
    in<QAbstractButton>(dialog, "cmdCancel")->click();
    QCOMPARE(app.session->roiView.zoomText, std::string("100"));
    QCOMPARE(checkedZoomItems(w), QStringList{"mnuImageZoom100"});
    QCOMPARE(app.session->mainZoom.zoomText, std::string("100"));
    QCOMPARE(checkedZoomItems(app.window.get()), QStringList{"mnuImageZoom100"});
    QVERIFY(!app.window->registry().isOpen(windows::kZoomCustom));
    QVERIFY(app.services.errors.isEmpty());
}

void RoiDisplayWindowTest::ownInversionCancelsTheIntensityInversion() {
    TestApp app;
    showRoi(app, kRoi1);

    // The intensity inversion reloads the window, which shows the inverted data
    // inverted again.
    app.action("mnuAnalysisInvertIntensity")->trigger();
    RoiDisplayWindow* w = roiWindow(app);
    QVERIFY(app.session->roiView.displayInverted);
    QVERIFY(!in<QAction>(w, "mnuImageInvertDisplay")->isChecked());
    const QImage doubleInverted = box(w)->renderedPicture();
    expectPictureOfTheBitmapFile(app, w);

    trigger(w, "mnuImageInvertDisplay");
    QVERIFY(in<QAction>(w, "mnuImageInvertDisplay")->isChecked());
    QVERIFY(!app.session->roiView.displayInverted);
    const QImage plain = box(w)->renderedPicture();
    expectPictureOfTheBitmapFile(app, w);
    QCOMPARE(plain.size(), doubleInverted.size());
    for (const QPoint p : {QPoint(0, 0), QPoint(100, 40), QPoint(300, 200), QPoint(509, 253)})
        QCOMPARE(qGray(plain.pixel(p)), 255 - qGray(doubleInverted.pixel(p)));

    // The window's setting survives its reloads; the main view's picture ignores it.
    QVERIFY(!app.action("mnuImageInvertDisplay")->isChecked());
    setRegions(app, RoiRect{true, 10, 10, 109, 59});
    w = roiWindow(app);
    QVERIFY(in<QAction>(w, "mnuImageInvertDisplay")->isChecked());
    QVERIFY(app.session->roiView.invertDisplay);
    QVERIFY(!app.session->roiView.displayInverted);
    QVERIFY(app.services.errors.isEmpty());
}

void RoiDisplayWindowTest::savesOnlyTheRoiAndPrints() {
    TestApp app;
    // RoI 1 on the bright rows 11 ... 30, minus RoI 2 of the same columns on 61 ... 80.
    RoiDisplayWindow* w = showRoi(app, RoiRect{true, 101, 11, 200, 30}, RoiRect{true, 101, 61, 200, 80});
    QCOMPARE(labelText(w, "lblFN"), QStringLiteral("File name: scene.bmp   RoI1 - RoI2"));

    trigger(w, "mnuFileSaveAsImage");  // cancelled
    QCOMPARE(app.services.savePresets.last(), inFolder(app, "scene-RoI"));
    QCOMPARE(app.services.saveFilters.last(), QStringLiteral("Bitmap Files (*.bmp);;All files (*.*)"));
    // Another extension is refused with the message; a name without one (".pgm" is a
    // name without an extension) is saved as a BMP.
    app.services.saveAnswers.push_back(inFolder(app, "roi.txt"));
    trigger(w, "mnuFileSaveAsImage");
    QVERIFY(!QFile::exists(inFolder(app, "roi.txt")));
    QCOMPARE(app.services.errors,
             QStringList{QStringLiteral("Error - output file does not have the extension .bmp, .fit, .fts .fits, or .pgm")});
    app.services.errors.clear();
    for (const char* bare : {"roi", ".pgm"}) {
        app.services.saveAnswers.push_back(inFolder(app, bare));
        trigger(w, "mnuFileSaveAsImage");
        QVERIFY2(!QFile::exists(inFolder(app, bare)), bare);
        QVERIFY2(readAll(inFolder(app, bare) + QStringLiteral(".bmp")).startsWith("BM"), bare);
    }
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));

    app.services.saveAnswers.push_back(inFolder(app, "roi.pgm"));
    trigger(w, "mnuFileSaveAsImage");
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    const QByteArray pgm = readAll(inFolder(app, "roi.pgm"));
    const QByteArray header("P5\n100 20\n255\n");
    QVERIFY(pgm.startsWith(header));
    QCOMPARE(pgm.size(), header.size() + 100 * 20);
    // The top row first: ROI row r from the top is image row 30 - r (and 80 - r).
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 100; ++c) {
            const int expected = sceneValue(101 + c, 30 - r) - sceneValue(101 + c, 80 - r);
            QCOMPARE(int(quint8(pgm[header.size() + r * 100 + c])), expected);
        }
    QCOMPARE(labelText(w, "lblFN"), QStringLiteral("File name: roi.pgm"));
    QVERIFY(!QFile::exists(app.folders->tempFolder() + QStringLiteral("/Tmp.zvq")));

    // Save As Display: the picture as shown, under the name of the file saved last.
    trigger(w, "mnuImageZoom50");
    app.services.saveAnswers.push_back(inFolder(app, "view.bmp"));
    trigger(w, "mnuFileSaveAsDisplay");
    QCOMPARE(app.services.savePresets.last(), inFolder(app, "roi-RoI-Image"));
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    const QImage saved(inFolder(app, "view.bmp"));
    QCOMPARE(saved.size(), box(w)->innerRect().size());
    QCOMPARE(saved.pixel(10, 5), box(w)->renderedPicture().pixel(10, 5));

    // Print with the shared settings: the choice made here is offered by the main window.
    trigger(w, "mnuFilePrint");  // cancelled
    QCOMPARE(app.services.offeredOrientations, QList<QPageLayout::Orientation>{QPageLayout::Landscape});
    app.services.pdfPath = inFolder(app, "roi.pdf");
    app.services.chosenOrientation = QPageLayout::Portrait;
    trigger(w, "mnuFilePrint");
    QVERIFY(readAll(inFolder(app, "roi.pdf")).startsWith("%PDF"));
    app.services.pdfPath.clear();
    app.action("mnuFilePrint")->trigger();
    QCOMPARE(app.services.offeredOrientations.last(), QPageLayout::Portrait);
    QVERIFY(app.services.errors.isEmpty());
}

void RoiDisplayWindowTest::reloadsAfterARegionChangeAndClosesWithItsMenuItem() {
    TestApp app;
    QPointer<RoiDisplayWindow> first = showRoi(app, kRoi1);
    trigger(first, "mnuImageZoom200");

    setRegions(app, RoiRect{true, 1, 1, 40, 80});
    RoiDisplayWindow* second = roiWindow(app);
    QVERIFY(second != nullptr && second != first.data());
    QVERIFY(first.isNull() || !first->isVisible());
    QCOMPARE(app.session->roiView.zoomText, std::string("100"));
    QCOMPARE(checkedZoomItems(second), QStringList{"mnuImageZoom100"});
    QCOMPARE(box(second)->size(), QSize(256, 512));  // 40 x 80: 512 / 80 = 6.4

    trigger(second, "mnuFileExit");
    QVERIFY(!app.window->registry().isOpen(windows::kRoiDisplay));
    QVERIFY(!app.action("mnuAnalysisRegionsofInterestDisplay")->isChecked());

    // Open and Close of the main window close it too.
    openRoiWindow(app);
    trigger(roiWindow(app), "mnuImageZoomCustom");
    QVERIFY(app.action("mnuAnalysisRegionsofInterestDisplay")->isChecked());
    app.action("mnuFileClose")->trigger();
    QVERIFY(!app.window->registry().isOpen(windows::kRoiDisplay));
    QVERIFY(!app.window->registry().isOpen(windows::kRoiZoomCustom));
    QVERIFY(!app.action("mnuAnalysisRegionsofInterestDisplay")->isChecked());
    QVERIFY(app.services.errors.isEmpty());
}

void RoiDisplayWindowTest::controlsFitAtTheDesignedSize() {
    TestApp app;
    RoiDisplayWindow* w = showRoi(app, kRoi1);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The widest texts the labels show.
    in<QLabel>(w, "lblvalG")->setText(QStringLiteral("> T' hold"));
    in<QLabel>(w, "lblvalI")->setText(QStringLiteral("-21474E+5"));
    in<QLabel>(w, "lblvalW")->setText(QStringLiteral("No Cal"));
    in<QLabel>(w, "lblvalX")->setText(QStringLiteral("6144"));

    auto* frame = in<QGroupBox>(w, "fraValues");
    frame->layout()->activate();
    for (QLabel* label : frame->findChildren<QLabel*>()) {
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        QVERIFY2(frame->rect().contains(label->geometry()), qPrintable(label->objectName()));
        for (QLabel* other : frame->findChildren<QLabel*>())
            if (other != label) QVERIFY(!label->geometry().intersects(other->geometry()));
    }
    QWidget* area = w->centralWidget();
    QList<QWidget*> visible;
    for (const char* name : {"lblFN", "picBox1", "hsbBox1", "vsbBox1", "fraValues"}) {
        auto* control = in<QWidget>(w, name);
        if (!control->isVisible()) continue;
        QVERIFY2(area->rect().contains(control->geometry()), name);
        for (QWidget* other : visible) QVERIFY2(!control->geometry().intersects(other->geometry()), name);
        visible << control;
    }
    auto* fileName = in<QLabel>(w, "lblFN");
    QVERIFY(fileName->width() >= fileName->sizeHint().width());
}

QTEST_MAIN(RoiDisplayWindowTest)
#include "RoiDisplayWindowTest.moc"
