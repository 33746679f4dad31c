// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Saturated pixels in the program: Image > Show Saturated marks them red in the main
// view, the ROI display window and (as columns) the spectrum; the Information window
// and the centroid window count them, and the Information window changes the level.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "PictureBoxes.h"
#include "PlotCanvas.h"
#include "WindowNames.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

QString text(QWidget* window, const char* label) {
    auto* l = window->findChild<QLabel*>(QString::fromUtf8(label));
    return l != nullptr ? l->text() : QStringLiteral("<missing>");
}

// The pure red pixels of a picture, as (x, y) with y = 0 the top row.
QList<QPoint> redPixels(const QImage& picture) {
    QList<QPoint> red;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == qRgb(255, 0, 0)) red << QPoint(x, y);
    return red;
}

QImage mainPicture(TestApp& app) { return app.child<PictureHolder>("picBox3")->picture(); }

QImage roiPicture(TestApp& app) {
    QWidget* roi = app.window->registry().window(windows::kRoiDisplay);
    return roi != nullptr ? roi->findChild<PictureHolder*>(QStringLiteral("picBox3"))->picture() : QImage();
}

bool spectrumHasRedMarks(TestApp& app) {
    QWidget* spectrum = app.window->registry().window(windows::kSpectrum);
    if (spectrum == nullptr) return false;
    return !redPixels(spectrum->findChild<PlotCanvas*>()->picture()).isEmpty();
}

}  // namespace

class SaturationViewTest : public QObject {
    Q_OBJECT

private slots:
    void marksCountsAndTheLevelOfTheInformationWindow();
};

void SaturationViewTest::marksCountsAndTheLevelOfTheInformationWindow() {
    TestApp app;
    const QString file = app.folders->path(QStringLiteral("clipped.bmp"));
    // Four pixels at 255 (x, y from the top), three at 200 ... 254, the rest below 200.
    const QList<QPoint> at255 = {{5, 3}, {6, 3}, {30, 10}, {47, 20}};
    const QList<QPoint> at200 = {{10, 10}, {11, 12}, {40, 2}};
    QVERIFY(writeGreyBmp(file, 48, 24, [&](int x, int y) {
        if (at255.contains(QPoint(x, y))) return 255;
        if (at200.contains(QPoint(x, y))) return 200 + x;
        return (x * 3 + y * 5) % 180;
    }));
    QVERIFY(app.open(file));

    QAction* show = app.action("mnuImageShowSaturated");
    QVERIFY(show != nullptr && show->isCheckable() && show->isChecked());
    QCOMPARE(show->text(), QStringLiteral("Show &Saturated"));
    QList<QPoint> red = redPixels(mainPicture(app));
    std::sort(red.begin(), red.end(), [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    QCOMPARE(red, at255);

    app.action("mnuAnalysisRegionsofInterestDisplay")->trigger();
    QCOMPARE(redPixels(roiPicture(app)).size(), 4);
    app.action("mnuAnalysisXAxisProjection")->trigger();
    QVERIFY(spectrumHasRedMarks(app));
    app.action("mnuAnalysisAreaProperties")->trigger();
    QCOMPARE(text(app.window->registry().window(windows::kCentroid), "lblvalSaturated"), QStringLiteral("4"));

    // Off: no red anywhere, the windows reopened without marks.
    show->trigger();
    QVERIFY(!show->isChecked());
    QVERIFY(redPixels(mainPicture(app)).isEmpty());
    QVERIFY(redPixels(roiPicture(app)).isEmpty());
    QVERIFY(!spectrumHasRedMarks(app));
    show->trigger();
    QCOMPARE(redPixels(mainPicture(app)).size(), 4);

    app.action("mnuImageInformation")->trigger();
    QWidget* info = app.window->registry().window(windows::kInformation);
    QVERIFY(info != nullptr);
    QCOMPARE(text(info, "lblvalSaturation"), QStringLiteral("255 (data type)"));
    QCOMPARE(text(info, "lblvalSaturated"), QStringLiteral("4 (RoI 1: 4)"));
    auto* level = info->findChild<QLineEdit*>(QStringLiteral("txtSaturationLevel"));
    auto* set = info->findChild<QPushButton*>(QStringLiteral("cmdSetSaturation"));
    QVERIFY(level != nullptr && set != nullptr);
    QCOMPARE(level->text(), QString());

    // A level of the user's: the labels, the picture and the centroid window follow.
    level->setText(QStringLiteral("200"));
    set->click();
    QCOMPARE(text(info, "lblvalSaturation"), QStringLiteral("200 (set)"));
    QCOMPARE(text(info, "lblvalSaturated"), QStringLiteral("7 (RoI 1: 7)"));
    QCOMPARE(redPixels(mainPicture(app)).size(), 7);
    QCOMPARE(redPixels(roiPicture(app)).size(), 7);
    QCOMPARE(text(app.window->registry().window(windows::kCentroid), "lblvalSaturated"), QStringLiteral("7"));

    // Not a number: the message, and the level stays.
    level->setText(QStringLiteral("lots"));
    QTest::keyClick(level, Qt::Key_Return);
    QCOMPARE(app.services.errors.value(0), QStringLiteral("Error - the saturation level must be a number"));
    QCOMPARE(text(info, "lblvalSaturation"), QStringLiteral("200 (set)"));
    QVERIFY(app.window->registry().isOpen(windows::kInformation));

    // Empty: the image's own level again.
    level->clear();
    set->click();
    QCOMPARE(text(info, "lblvalSaturation"), QStringLiteral("255 (data type)"));
    QCOMPARE(redPixels(mainPicture(app)).size(), 4);
}

QTEST_MAIN(SaturationViewTest)
#include "SaturationViewTest.moc"
