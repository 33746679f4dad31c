// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The painter of the plot drawing items on the canvas: items land at their twips
// position divided by the twips per pixel, in their colour, width and style.
#include <QApplication>
#include <QTest>

#include "PlotCanvas.h"
#include "PlotPainter.h"

using namespace quorvix;

namespace {

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }

}  // namespace

class PlotPainterTest : public QObject {
    Q_OBJECT

private slots:
    void itemsLandWhereTheirTwipsSay();
    void surfaceMeasuresInTwips();
};

void PlotPainterTest::itemsLandWhereTheirTwipsSay() {
    PlotCanvas canvas;
    canvas.resize(402, 302);  // an inner area of 400 x 300 pixels
    const double tpp = canvas.twipsPerPixel();
    const auto tw = [tpp](int pixels) { return pixels * tpp; };
    std::vector<PlotItem> items;
    items.push_back(PlotLine{{tw(10), tw(20)}, {tw(100), tw(20)}, 1, kPlotBlack, false});
    items.push_back(PlotLine{{tw(10), tw(40)}, {tw(300), tw(40)}, 1, kPlotLightGrey, true});
    items.push_back(PlotRectangle{tw(50), tw(60), tw(150), tw(160), 3, kPlotBlack});
    items.push_back(PlotPolyline{{{tw(200), tw(200)}, {tw(200), tw(250)}, {tw(260), tw(250)}}, 1, kPlotBlack});
    items.push_back(PlotText{tw(300), tw(100), "File name: x.bmp"});
    canvas.setItems(items);
    const QImage& p = canvas.picture();
    QCOMPARE(p.size(), QSize(400, 300));

    QVERIFY(dark(p, 10, 20) && dark(p, 55, 20) && dark(p, 99, 20));
    QVERIFY(!dark(p, 55, 19) && !dark(p, 55, 21) && !dark(p, 105, 20));
    // The grid line is light grey and dashed: grey where it is drawn, white in its gaps.
    int grey = 0, white = 0;
    for (int x = 10; x < 300; ++x) {
        const QRgb c = p.pixel(x, 40);
        if (c == qRgb(192, 192, 192)) ++grey;
        if (c == qRgb(255, 255, 255)) ++white;
    }
    QVERIFY(grey > 50 && white > 50);
    // The frame is three pixels wide around its edge, empty inside.
    QVERIFY(dark(p, 50, 100) && dark(p, 49, 100) && dark(p, 51, 100));
    QVERIFY(!dark(p, 100, 110));
    QVERIFY(dark(p, 200, 225) && dark(p, 230, 250) && !dark(p, 230, 225));
    // Text starts at its top-left corner and stays within its measured extent.
    const TextSize size = canvas.surface().measure("File name: x.bmp");
    int inked = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (x >= 290 && dark(p, x, y)) {
                ++inked;
                QVERIFY2(x >= 300 && x <= 300 + size.width / tpp + 1, "text outside its width");
                QVERIFY2(y >= 100 && y <= 100 + size.height / tpp + 1, "text outside its height");
            }
    QVERIFY(inked > 20);
}

void PlotPainterTest::surfaceMeasuresInTwips() {
    PlotCanvas canvas;
    canvas.resize(402, 302);
    const PlotSurface s = canvas.surface();
    QCOMPARE(s.width, 400 * canvas.twipsPerPixel());
    QCOMPARE(s.height, 300 * canvas.twipsPerPixel());
    QCOMPARE(s.frameWidth, 1);
    const QFontMetricsF metrics(canvas.font(), &canvas);
    QCOMPARE(s.measure("Pixel").width, metrics.horizontalAdvance(QStringLiteral("Pixel")) * canvas.twipsPerPixel());
    QVERIFY(s.measure("Pixel").height > 0);
}

QTEST_MAIN(PlotPainterTest)
#include "PlotPainterTest.moc"
