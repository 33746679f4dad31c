// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The histogram window opened through the main window's Analysis menu as a user opens
// it: what its picture shows, its readout, its options, saving, printing, and its
// redrawing when the thresholds change.
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "AxisPlan.h"
#include "GuiTestSupport.h"
#include "PlotCanvas.h"
#include "PlotGeometry.h"
#include "RoiChange.h"
#include "TestImages.h"
#include "Twips.h"
#include "ValuesCsv.h"
#include "WindowNames.h"
#include "PlotsMessages.h"

using namespace quorvix;
using namespace quorvix::testing;

namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr QRgb kLightGrey = qRgb(192, 192, 192);

// 256 x 256 pixels, value max(x, y) - 1: bin k of the histogram counts 2k + 1 pixels,
// so the bars rise from 1 at bin 0 to 511 at bin 255.
std::int32_t shells(int x, int y) { return std::max(x, y) - 1; }

// An image loaded straight into the session and shown as Open shows it.
void showImage(TestApp& app, int width, int height, const std::function<std::int32_t(int x, int y)>& value) {
    loadIntImage(*app.session, width, height, value);
    app.session->names = ImageNames{app.folders->path().toStdString() + "/", "shells.bmp", ".bmp", "shells"};
    app.window->presentOpenedImage();
}

QWidget* histogram(const TestApp& app) { return app.window->registry().window(windows::kHistogram); }

QWidget* openHistogram(TestApp& app) {
    app.action("mnuAnalysisIntensityDistribution")->trigger();
    QWidget* w = histogram(app);
    if (w != nullptr && !QTest::qWaitForWindowExposed(w)) return nullptr;
    return w;
}

template <typename T = QAction>
T* child(const QWidget* w, const char* name) {
    return w->findChild<T*>(QString::fromLatin1(name));
}

void choose(QWidget* w, const char* item) {
    QAction* a = child(w, item);
    QVERIFY2(a != nullptr && a->isEnabled(), item);
    a->trigger();
}

PlotCanvas* canvas(const QWidget* w) { return child<PlotCanvas>(w, "picAxes"); }

// The plot's geometry on the window's canvas, and twips there as picture pixels.
struct Shown {
    PlotGeometry g;
    double tpp = 15;
    QImage picture;

    explicit Shown(const QWidget* w) {
        const PlotCanvas* c = canvas(w);
        const PlotSurface s = c->surface();
        g = plotGeometry(s.width, s.height, 255, true);
        tpp = c->twipsPerPixel();
        picture = c->picture();
    }
    int px(double twips) const { return static_cast<int>(twips / tpp); }
    // The middle of bin k, across.
    int binX(int k) const { return px(k / 255.0 * g.W + g.L); }
    int belowFrame() const { return px(g.T + g.H + g.tickLen / 2); }
    int aboveFrame() const { return px(g.T - g.tickLen / 2); }

    bool dark(int x, int y) const { return qGray(picture.pixel(x, y)) < 100; }
    // Dark within a pixel of (x, y) up or down.
    bool darkNear(int x, int y) const { return dark(x, y - 1) || dark(x, y) || dark(x, y + 1); }
    // Light-grey pixels in column x within the plot's height.
    int greyIn(int x) const {
        int n = 0;
        for (int y = px(g.T) + 1; y < px(g.T + g.H); ++y) n += picture.pixel(x, y) == kLightGrey;
        return n;
    }
    // The columns of light-grey pixels in row y.
    QList<int> greyColumns(int y) const {
        QList<int> out;
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == kLightGrey) out << x;
        return out;
    }
};

bool near(const QList<int>& columns, double expected) {
    for (int x : columns)
        if (std::abs(x - expected) <= 1.0) return true;
    return false;
}

// The readout after the mouse moved to twips x of the canvas (a sub-pixel position,
// as a high-resolution pointer gives it).
std::pair<QString, QString> readoutAt(QWidget* w, double xTwips) {
    PlotCanvas* c = canvas(w);
    const QPointF at = QPointF(c->contentsRect().topLeft()) + QPointF(xTwips / c->twipsPerPixel(), 20);
    QMouseEvent move(QEvent::MouseMove, at, c->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &move);
    return {child<QLabel>(w, "lblvalI")->text(), child<QLabel>(w, "lblvalZ")->text()};
}

// Chooses a Save As item and answers its dialog with name in the test's folder.
// Returns the path.
QString saveThroughDialog(TestApp& app, QWidget* w, const char* item, const QString& name) {
    const QString path = app.folders->path(name);
    app.services.saveAnswers.push_back(path);
    choose(w, item);
    return path;
}

// The name both Save As dialogs propose: the image's folder and base name, "-Histogram".
QStringList proposedName(const TestApp& app) { return {app.folders->path(QStringLiteral("shells-Histogram"))}; }

void click(QWidget* w, const char* button) {
    auto* b = child<QAbstractButton>(w, button);
    QVERIFY2(b != nullptr && b->isEnabled(), button);
    b->click();
}

void typeInto(QWidget* w, const char* box, const QString& text) {
    auto* edit = child<QLineEdit>(w, box);
    QVERIFY2(edit != nullptr, box);
    edit->setText(text);
}

bool white(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class HistogramWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensFromTheMenuWithItsControls();
    void guardOfEqualMinimumAndMaximum();
    void barsStandWhereTheGeometryPutsThem_data();
    void barsStandWhereTheGeometryPutsThem();
    void scaleAndMarkerChoicesOutliveTheWindow();
    void readoutOfIntensityAndCount_data();
    void readoutOfIntensityAndCount();
    void displayThresholdSetRedrawsTheMarkers();
    void dataThresholdSetRedrawsTheMarkers();
    void noMarkersWithRoi2();
    void followsAChangeOfTheRegions();
    void layoutAndTooSmallWindow();
    void saveAsValues_data();
    void saveAsValues();
    void saveAsDisplay_data();
    void saveAsDisplay();
    void printsThroughThePrintService();
};

void HistogramWindowTest::opensFromTheMenuWithItsControls() {
    TestApp app;
    showImage(app, 256, 256, shells);
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    QCOMPARE(w->windowTitle(), QStringLiteral("Histogram (Intensity Distribution)"));
    QVERIFY(app.action("mnuAnalysisIntensityDistribution")->isChecked());

    const std::pair<const char*, const char*> items[] = {
        {"mnuFileDisplaySaveAs", "&Display..."}, {"mnuFileValuesSaveAs", "&Values..."},
        {"mnuFilePrint", "&Print..."},           {"mnuFileExit", "E&xit"},
        {"mnuOptionsYScaleLin", "L&in"},         {"mnuOptionsYScaleLog", "L&og"},
        {"mnuOptionsDataThresholds", "D&ata"},   {"mnuOptionsDisplayThresholds", "D&isplay"},
    };
    for (const auto& [name, caption] : items) {
        QAction* a = child(w, name);
        QVERIFY2(a != nullptr, name);
        QCOMPARE(a->text(), QString::fromUtf8(caption));
    }
    const std::pair<const char*, const char*> menus[] = {
        {"mnuFile", "&File"},           {"mnuFileSaveAs", "&Save AS"},      {"mnuOptions", "&Options"},
        {"mnuOptionsYScale", "&Y Scale"}, {"mnuOptionsThresholds", "&Thresholds"},
    };
    for (const auto& [name, caption] : menus) {
        auto* m = child<QMenu>(w, name);
        QVERIFY2(m != nullptr, name);
        QCOMPARE(m->title(), QString::fromUtf8(caption));
    }
    QCOMPARE(child(w, "mnuFilePrint")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(child<QGroupBox>(w, "fraValues")->title(), QStringLiteral("Values"));
    QCOMPARE(child<QLabel>(w, "lblI")->text(), QStringLiteral("Intensity:"));
    QCOMPARE(child<QLabel>(w, "lblZ")->text(), QStringLiteral("Number of Pixels:"));
    QVERIFY(child<QLabel>(w, "lblvalI")->text().isEmpty());

    // Exit, the Close button and the main menu's reopen each end the window.
    QPointer<QWidget> first = w;
    choose(w, "mnuFileExit");
    QVERIFY(!app.window->registry().isOpen(windows::kHistogram));
    QVERIFY(!app.action("mnuAnalysisIntensityDistribution")->isChecked());
    w = openHistogram(app);
    click(w, "cmdClose");
    QVERIFY(!app.window->registry().isOpen(windows::kHistogram));
    w = openHistogram(app);
    QPointer<QWidget> second = w;
    QVERIFY(openHistogram(app) != nullptr);
    QTRY_VERIFY(second.isNull());
    QVERIFY(app.services.errors.isEmpty());
}

void HistogramWindowTest::guardOfEqualMinimumAndMaximum() {
    TestApp app;
    // RoI 1 over the flat left part of the image.
    showImage(app, 64, 32, [](int x, int) { return x <= 16 ? 7 : x; });
    app.session->roi.roi1 = RoiRect{true, 1, 1, 16, 32};
    applyRoiChange(*app.session);
    app.action("mnuAnalysisIntensityDistribution")->trigger();
    QCOMPARE(app.services.errors, QStringList{qs(plots_messages::kAnalysisNotPerformed)});
    QVERIFY(!app.window->registry().isOpen(windows::kHistogram));
    QVERIFY(!app.action("mnuAnalysisIntensityDistribution")->isChecked());
}

void HistogramWindowTest::barsStandWhereTheGeometryPutsThem_data() {
    QTest::addColumn<bool>("linear");
    QTest::newRow("logarithmic") << false;
    QTest::newRow("linear") << true;
}

void HistogramWindowTest::barsStandWhereTheGeometryPutsThem() {
    QFETCH(bool, linear);
    TestApp app;
    showImage(app, 256, 256, shells);
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    if (linear) choose(w, "mnuOptionsYScaleLin");
    const Shown shown(w);
    const AxisPlan plan = planHistogramAxes(app.session->roiHistogram, linear);
    QCOMPARE(app.session->roiHistogram.counts[100], 201);

    // The top of each bar (count 2k + 1) is dark in the middle of its bin; a few
    // pixels above it the picture is white: bars are outlines that rise with k.
    for (int k : {10, 60, 128, 200, 230}) {
        const double scaled = linear ? static_cast<double>(plan.scale) * (2 * k + 1)
                                     : static_cast<double>(plan.scale * std::log(2.0f * k + 2.0f));
        const int y = shown.px(verticalPosition(shown.g, plan, scaled));
        QVERIFY2(shown.darkNear(shown.binX(k), y), qPrintable(QStringLiteral("bin %1 at y %2").arg(k).arg(y)));
        QVERIFY2(!shown.dark(shown.binX(k), y - 4), qPrintable(QStringLiteral("above bin %1").arg(k)));
    }
    // Dashed vertical grid lines every 50 bins in the linear scale only: a third of
    // their column or more is grey (horizontal grid lines cross a column once).
    for (int k : {50, 100, 150, 200}) {
        const int x = shown.px(k / 255.0 * shown.g.W + shown.g.L);
        const int height = shown.px(shown.g.H);
        const int grey = std::max({shown.greyIn(x - 1), shown.greyIn(x), shown.greyIn(x + 1)});
        QVERIFY2((grey > height / 3) == linear, qPrintable(QStringLiteral("bin %1: %2 grey").arg(k).arg(grey)));
    }
    // Value ticks: short black lines left of the frame, in the linear scale only.
    int ticks = 0;
    const int tickX = shown.px(shown.g.L - shown.g.half - shown.g.tickLen / 2);
    for (int y = shown.px(shown.g.T); y <= shown.px(shown.g.T + shown.g.H); ++y) ticks += shown.dark(tickX, y);
    QCOMPARE(ticks > 0, linear);
}

void HistogramWindowTest::scaleAndMarkerChoicesOutliveTheWindow() {
    TestApp app;
    showImage(app, 256, 256, shells);
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    const auto checks = [](const QWidget* window) {
        QStringList on;
        for (const char* name : {"mnuOptionsYScaleLin", "mnuOptionsYScaleLog", "mnuOptionsDataThresholds",
                                 "mnuOptionsDisplayThresholds"})
            if (child(window, name)->isChecked()) on << QString::fromLatin1(name);
        return on;
    };
    QCOMPARE(checks(w), (QStringList{"mnuOptionsYScaleLog", "mnuOptionsDisplayThresholds"}));
    choose(w, "mnuOptionsYScaleLin");
    choose(w, "mnuOptionsDataThresholds");
    QCOMPARE(checks(w), (QStringList{"mnuOptionsYScaleLin", "mnuOptionsDataThresholds"}));
    click(w, "cmdClose");

    w = openHistogram(app);
    QCOMPARE(checks(w), (QStringList{"mnuOptionsYScaleLin", "mnuOptionsDataThresholds"}));
    choose(w, "mnuOptionsYScaleLog");
    QCOMPARE(checks(w), (QStringList{"mnuOptionsYScaleLog", "mnuOptionsDataThresholds"}));
    // Choosing the item already checked leaves it checked.
    choose(w, "mnuOptionsYScaleLog");
    QCOMPARE(checks(w), (QStringList{"mnuOptionsYScaleLog", "mnuOptionsDataThresholds"}));
    // Closing the image closes the window; the choices stay for the next image.
    app.action("mnuFileClose")->trigger();
    QVERIFY(!app.window->registry().isOpen(windows::kHistogram));
    showImage(app, 256, 256, shells);
    w = openHistogram(app);
    QCOMPARE(checks(w), (QStringList{"mnuOptionsYScaleLog", "mnuOptionsDataThresholds"}));
}

void HistogramWindowTest::readoutOfIntensityAndCount_data() {
    QTest::addColumn<double>("binPosition");  // where the mouse is, in bins from the plot's left
    QTest::addColumn<QString>("intensity");
    QTest::addColumn<QString>("count");
    // Values 0 ... 510 in steps of 2: bin k holds the value 2k, once per row.
    QTest::newRow("first bin") << 0.3 << "0" << "8";
    QTest::newRow("middle bin") << 100.2 << "200" << "8";
    QTest::newRow("far right bin shows the maximum") << 254.7 << "510" << "8";
    QTest::newRow("left edge") << 0.0 << "" << "";
    QTest::newRow("right edge") << 255.0 << "" << "";
    QTest::newRow("outside") << -3.0 << "" << "";
}

void HistogramWindowTest::readoutOfIntensityAndCount() {
    QFETCH(double, binPosition);
    QFETCH(QString, intensity);
    QFETCH(QString, count);
    TestApp app;
    showImage(app, 256, 8, [](int x, int) { return 2 * (x - 1); });
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    const Shown shown(w);
    readoutAt(w, shown.g.L + shown.g.W / 2);  // labels filled first, so that clearing shows
    const auto [i, z] = readoutAt(w, shown.g.L + binPosition / 255.0 * shown.g.W);
    QCOMPARE(i, intensity);
    QCOMPARE(z, count);
    QVERIFY(child<QLabel>(w, "lblvalZ")->isEnabled());
}

void HistogramWindowTest::displayThresholdSetRedrawsTheMarkers() {
    TestApp app;
    // RoI 1 over the columns holding 100 ... 199.
    showImage(app, 256, 16, [](int x, int) { return x - 1; });
    app.session->roi.roi1 = RoiRect{true, 101, 1, 200, 16};
    applyRoiChange(*app.session);
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    QPointer<QWidget> before = w;

    app.action("mnuImageDisplayThresholdsAsAbsoluteValues")->trigger();
    QWidget* dlg = app.window->registry().window(windows::kAbsoluteThresholds);
    QVERIFY(dlg != nullptr);
    click(dlg, "optLoThresholdOn");
    click(dlg, "optHiThresholdOn");
    typeInto(dlg, "txtLoThresholdValue", QStringLiteral("90"));
    typeInto(dlg, "txtHiThresholdValue", QStringLiteral("150"));
    click(dlg, "cmdApply");
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));

    QTRY_VERIFY(before.isNull());
    w = histogram(app);
    QVERIFY(w != nullptr && QTest::qWaitForWindowExposed(w));
    const Shown shown(w);
    const PlotGeometry& g = shown.g;
    // The region spans 100 ... 199. 90 lies 10 / 99 of the 255 bins left of its minimum:
    // its marker stands left of the frame, at the left edge of its bin; 150 at the right
    // edge of its bin, 50 / 99 of the way.
    const double lower = shown.px(-10.0 / 99 * g.W + g.L - g.half);
    const double upper = shown.px(50.0 / 99 * g.W + g.L + g.half);
    QVERIFY(lower < shown.px(g.L - g.half));
    QVERIFY2(near(shown.greyColumns(shown.belowFrame()), lower), "lower marker below the frame");
    QVERIFY2(near(shown.greyColumns(shown.aboveFrame()), upper), "upper marker above the frame");
    QVERIFY(!near(shown.greyColumns(shown.belowFrame()), shown.px(g.L - g.half)));
}

void HistogramWindowTest::dataThresholdSetRedrawsTheMarkers() {
    TestApp app;
    showImage(app, 256, 16, [](int x, int) { return x - 1; });
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    choose(w, "mnuOptionsDataThresholds");
    QPointer<QWidget> before = histogram(app);

    app.action("mnuAnalysisDataThresholdsAsAbsoluteValues")->trigger();
    QWidget* dlg = app.window->registry().window(windows::kDataThresholds);
    QVERIFY(dlg != nullptr);
    click(dlg, "optLoThresholdOn");
    typeInto(dlg, "txtLoThresholdValue", QStringLiteral("51"));
    click(dlg, "cmdApply");
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    QCOMPARE(app.session->analysis.dataThresholds.lowerInt, 51);

    QTRY_VERIFY(before.isNull());
    w = histogram(app);
    QVERIFY(w != nullptr && QTest::qWaitForWindowExposed(w));
    const Shown shown(w);
    QVERIFY(child(w, "mnuOptionsDataThresholds")->isChecked());
    QVERIFY2(near(shown.greyColumns(shown.belowFrame()), shown.px(51.0 / 255 * shown.g.W + shown.g.L - shown.g.half)),
             "data marker at 51");
    // Back to the display thresholds (at the image's extremes): the marker sits on the
    // frame's left edge.
    choose(w, "mnuOptionsDisplayThresholds");
    const Shown display(w);
    QVERIFY(near(display.greyColumns(display.belowFrame()), display.px(display.g.L - display.g.half)));
    QVERIFY(!near(display.greyColumns(display.belowFrame()), display.px(51.0 / 255 * display.g.W + display.g.L)));
}

void HistogramWindowTest::noMarkersWithRoi2() {
    TestApp app;
    showImage(app, 256, 64, [](int x, int y) { return (x + y) % 256; });
    app.session->roi.roi1 = RoiRect{true, 1, 33, 256, 64};
    app.session->roi.roi2 = RoiRect{true, 1, 1, 256, 32};
    app.session->roi.subtract = false;
    applyRoiChange(*app.session);
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    const Shown shown(w);
    QVERIFY(shown.greyColumns(shown.belowFrame()).isEmpty());
    QVERIFY(shown.greyColumns(shown.aboveFrame()).isEmpty());
}

void HistogramWindowTest::followsAChangeOfTheRegions() {
    TestApp app;
    // The left half holds 0 ... 127, the right half 128 ... 255.
    showImage(app, 256, 8, [](int x, int) { return x - 1; });
    QVERIFY(openHistogram(app) != nullptr);
    QCOMPARE(child<QLabel>(histogram(app), "lblvalI")->text(), QString());
    // Only the histogram is open: the change reopens it, and it counts the new region.
    app.session->roi.roi1 = RoiRect{true, 129, 1, 256, 8};
    applyRoiChange(*app.session);
    QWidget* w = histogram(app);
    QVERIFY(w != nullptr);
    const Shown shown(w);
    const auto [intensity, count] = readoutAt(w, shown.g.L + shown.g.W / 255.0 * 0.2);
    QCOMPARE(intensity, QStringLiteral("128"));
    QCOMPARE(count, QStringLiteral("8"));
}

void HistogramWindowTest::layoutAndTooSmallWindow() {
    TestApp app;
    showImage(app, 256, 256, shells);
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    auto* client = child<QWidget>(w, "clientArea");
    PlotCanvas* plot = canvas(w);
    auto* values = child<QGroupBox>(w, "fraValues");
    auto* close = child<QPushButton>(w, "cmdClose");
    const double tpp = twipsPerPixel(w);
    // The designed client area with picAxes at 240, 240 and the frame and the button
    // centred below it.
    QCOMPARE(client->size(), QSize(twipsToPixels(8730, tpp), twipsToPixels(5310, tpp)));
    QCOMPARE(plot->geometry(), twipsRect(240, 240, 8730 - 480, 5310 - 1400, tpp));
    QVERIFY(std::abs(values->geometry().center().x() - client->width() / 2) <= 1);
    QCOMPARE(values->y(), twipsToPixels(5310 - 1110, tpp));
    QVERIFY(std::abs(close->geometry().center().x() - client->width() / 2) <= 1);
    QCOMPARE(close->y(), twipsToPixels(5310 - 360, tpp));
    const Shown designed(w);
    QVERIFY(designed.darkNear(designed.binX(255), designed.px(designed.g.T + designed.g.H)));

    // Too low: the picture is cleared and nothing moves.
    const QRect plotBefore = plot->geometry();
    w->resize(w->width(), w->height() - client->height() + twipsToPixels(1005, tpp));
    QTRY_COMPARE(client->height(), twipsToPixels(1005, tpp));
    QCOMPARE(plot->geometry(), plotBefore);
    QVERIFY(white(plot->picture()));
    // Larger again: laid out for the new size and drawn.
    w->resize(w->width() + 150, w->height() - client->height() + twipsToPixels(6000, tpp));
    QTRY_COMPARE(client->height(), twipsToPixels(6000, tpp));
    const double sw = client->width() * tpp;
    QCOMPARE(plot->geometry(), twipsRect(240, 240, sw - 480, 6000 - 1400, tpp));
    const Shown shown(w);
    QVERIFY(shown.darkNear(shown.binX(255), shown.px(shown.g.T + shown.g.H)));
}

void HistogramWindowTest::saveAsValues_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");  // the file written; empty: refused with the message
    QTest::newRow("csv") << "counts.csv" << "counts.csv";
    QTest::newRow("CSV in capitals") << "counts.CSV" << "counts.CSV";
    QTest::newRow("text file") << "counts.txt" << QString();
    QTest::newRow("no extension") << "counts" << "counts.csv";
}

void HistogramWindowTest::saveAsValues() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    TestApp app;
    showImage(app, 256, 256, shells);
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    saveThroughDialog(app, w, "mnuFileValuesSaveAs", name);
    QCOMPARE(app.services.savePresets, proposedName(app));
    QCOMPARE(app.services.saveFilters, QStringList{QStringLiteral("Comma Separated Values (*.csv)")});
    if (written.isEmpty()) {
        QCOMPARE(app.services.errors, QStringList{qs(plots_messages::kCsvBadExtension)});
        QVERIFY(!QFile::exists(app.folders->path(name)));
        return;
    }
    QVERIFY(app.services.errors.isEmpty());
    const QString path = app.folders->path(written);
    QVERIFY(QFile::exists(path));
    const QByteArray bytes = fileBytes(path);
    QCOMPARE(bytes, QByteArray::fromStdString(valuesCsvText(*app.session, ValuesPlot::Histogram)));
    QVERIFY(bytes.startsWith("0,1\r\n1,3\r\n"));
    QVERIFY(bytes.endsWith("\r\n255,511\r\n"));
    QCOMPARE(bytes.count("\r\n"), 256);

    // A cancelled dialog writes nothing.
    QVERIFY(QFile::remove(path));
    choose(w, "mnuFileValuesSaveAs");
    QVERIFY(!QFile::exists(path));
}

void HistogramWindowTest::saveAsDisplay_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");       // the file written
    QTest::addColumn<QByteArray>("fileStart");  // empty: refused with the message
    QTest::newRow("bitmap") << "plot.bmp" << "plot.bmp" << QByteArray("BM");
    QTest::newRow("PGM, converted") << "plot.pgm" << "plot.pgm" << QByteArray("P5");
    QTest::newRow("no extension, a bitmap") << "plot" << "plot.bmp" << QByteArray("BM");
    QTest::newRow("PNG is refused") << "plot.png" << "plot.png" << QByteArray();
}

void HistogramWindowTest::saveAsDisplay() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QByteArray, fileStart);
    TestApp app;
    showImage(app, 256, 256, shells);
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    saveThroughDialog(app, w, "mnuFileDisplaySaveAs", name);
    const QString path = app.folders->path(written);
    QCOMPARE(app.services.savePresets, proposedName(app));
    QCOMPARE(QFile::exists(path), !fileStart.isEmpty());
    if (fileStart.isEmpty()) {
        QCOMPARE(app.services.errors,
                 QStringList{QStringLiteral("Error - output file does not have the extension .bmp, .fit, .fts .fits, or .pgm")});
        return;
    }
    QVERIFY2(app.services.errors.isEmpty(), qPrintable(app.services.errors.join(u'\n')));
    QVERIFY(fileBytes(path).startsWith(fileStart));
    // What is saved is the plot as the window shows it.
    const QImage saved(path);
    const QImage shown = canvas(w)->picture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(saved.size(), shown.size());
    if (fileStart == "BM") QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown);
}

void HistogramWindowTest::printsThroughThePrintService() {
    TestApp app;
    showImage(app, 256, 256, shells);
    QWidget* w = openHistogram(app);
    QVERIFY(w != nullptr);
    // Cancelled: nothing printed.
    choose(w, "mnuFilePrint");
    QCOMPARE(app.services.offeredOrientations.size(), 1);

    app.services.pdfPath = app.folders->path(QStringLiteral("histogram.pdf"));
    app.services.chosenOrientation = QPageLayout::Portrait;
    choose(w, "mnuFilePrint");
    const QByteArray pdf = fileBytes(app.services.pdfPath);
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY2(pdf.size() > 4000, qPrintable(QString::number(pdf.size())));
    QVERIFY(app.services.errors.isEmpty());
    // The choice is kept for the next print command, of any window.
    choose(w, "mnuFilePrint");
    QCOMPARE(app.services.offeredOrientations.last(), QPageLayout::Portrait);
}

QTEST_MAIN(HistogramWindowTest)
#include "HistogramWindowTest.moc"
