// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-tour OUTDIR: makes the pictures of the README's tour. It starts the main
// window on the offscreen platform, opens the sample spectrum1.bmp (with its
// SpecCal.txt) through File > Open, puts RoI 1 on the spectrum band and RoI 2 on the
// sky below it, opens the analysis windows through the Analysis menu and writes a PNG
// picture of each window into OUTDIR; then it draws a second spectrum over the spectrum
// window's own (the sample's, moved by 0.4 nm and dimmed, written as a FITS file),
// measures a line with a right-button drag and pictures the window and the line's
// panel. A window the program does not have yet is
// skipped with a note. Settings and temporary files go to a private folder that is
// removed at the end; the same build gives the same pictures on every run. Last, a
// tilted copy of the sample is straightened through the geometry window.
#include <QAction>
#include <QMouseEvent>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "AtomicFile.h"
#include "FitsFrame.h"
#include "Geometry.h"
#include "GeometryOnOpen.h"
#include "PlotCanvas.h"
#include "PlotGeometry.h"
#include "ProjectionWindow.h"
#include "MainWindow.h"
#include "RoiChange.h"
#include "Session.h"
#include "SpectrumFits.h"
#include "SpectrumView.h"
#include "UiServices.h"
#include "WindowCatalog.h"
#include "WindowNames.h"

using namespace quorvix;

namespace {

// The dialogs answered by the tour: Open gets the sample, every other dialog is
// cancelled, and messages go to standard error.
class TourServices : public UiServices {
public:
    void showError(const QString& text) override {
        std::fprintf(stderr, "quorvix-tour: message: %s\n", qPrintable(text));
        ++errors;
    }
    void showNote(const QString& text) override { std::fprintf(stderr, "quorvix-tour: note: %s\n", qPrintable(text)); }
    bool printDialog(QWidget*, QPrinter&) override { return false; }

    std::optional<QString> openAnswer;
    int errors = 0;

protected:
    std::optional<QString> runOpenDialog(QWidget*, const QString&, const QString&, const QString&) override {
        return std::exchange(openAnswer, std::nullopt);
    }
    std::optional<QString> runSaveDialog(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// RoI 1 on the bright band of the sample (rows 96 ... 145 counted from the bottom) and
// RoI 2, of the same size, on the dark sky below it: RoI 1 - RoI 2 is the spectrum
// without its background.
constexpr RoiRect kSpectrumBand{true, 1, 96, 640, 145};
constexpr RoiRect kSkyBelow{true, 1, 11, 640, 60};

// RoI 1 over the band of the tilted copy of the sample (it climbs about 26 rows).
constexpr RoiRect kTiltedBand{true, 1, 80, 640, 175};

constexpr QSize kMainWindowSize(720, 460);

struct TourWindow {
    const char* menuItem;
    std::string_view window;
    const char* picture;
};

constexpr TourWindow kWindows[] = {
    {"mnuAnalysisXAxisProjection", windows::kSpectrum, "tour-spectrum.png"},
    {"mnuAnalysisYAxisProjection", windows::kProfile, "tour-profile.png"},
    {"mnuAnalysisIntensityDistribution", windows::kHistogram, "tour-histogram.png"},
    {"mnuAnalysisRegionsofInterestDisplay", windows::kRoiDisplay, "tour-roi-display.png"},
    {"mnuImageReductionFrames", windows::kReduction, "tour-reduction.png"},
};

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

bool savePicture(QWidget* window, const QString& path) {
    settle();
    // Quality 0: the strongest compression.
    if (!window->grab().toImage().save(path, "PNG", 0)) {
        std::fprintf(stderr, "quorvix-tour: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Chooses a menu item of the main window as a user does.
bool choose(const QWidget& window, const char* item) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(item));
    if (action == nullptr) {
        std::fprintf(stderr, "quorvix-tour: the main window has no menu item %s\n", item);
        return false;
    }
    action->trigger();
    return true;
}

// The open image tilted by slope rows per column about its middle column and written
// as a grey BMP: a frame of a spectrograph turned against its camera.
bool writeTiltedCopy(const Session& session, double slope, const QString& path) {
    const std::int32_t w = session.image.width, h = session.image.height;
    std::vector<float> pixels = geometry::floatPixelsOf(session.image);
    geometry::applyTransform({geometry::TiltModel{0.5 * (w + 1), 0, slope, 0}, std::nullopt}, pixels, w, h);
    // 24-bit, the BMP layout the converter reads.
    QImage picture(w, h, QImage::Format_RGB888);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const int grey = static_cast<int>(std::clamp(pixels[static_cast<std::size_t>(y) * w + x] + 0.5f, 0.0f, 255.0f));
            // Row 1 is the bottom row of the picture.
            picture.setPixel(x, h - 1 - y, qRgb(grey, grey, grey));
        }
    if (picture.save(path, "BMP")) return true;
    std::fprintf(stderr, "quorvix-tour: cannot write %s\n", qPrintable(path));
    return false;
}

// A tilted copy of the sample opened, measured in the geometry window from the band in
// RoI 1, SpecGeom.txt written and the frame shown straightened: the main window before
// and after and the geometry window.
bool geometryTour(MainWindow& window, Session& session, TourServices& services, const QString& folder,
                  const QString& outDir) {
    const QString tilted = QDir(folder).filePath(QStringLiteral("tilted.bmp"));
    if (!QDir().mkpath(folder) || !writeTiltedCopy(session, 0.04, tilted)) return false;
    services.openAnswer = tilted;
    if (!choose(window, "mnuFileOpen") || session.names.fileName != "tilted.bmp" ||
        !choose(window, "mnuImageZoomFitToWidth")) {
        std::fprintf(stderr, "quorvix-tour: the tilted frame did not open\n");
        return false;
    }
    session.roi.roi1 = kTiltedBand;
    session.roi.roi2.on = false;
    applyRoiChange(session);
    bool ok = savePicture(&window, QDir(outDir).filePath(QStringLiteral("tour-geometry-before.png")));
    if (!choose(window, "mnuAnalysisGeometryCorrection")) return false;
    QWidget* shown = window.registry().window(windows::kGeometry);
    if (shown == nullptr) {
        std::printf("skipped tour-geometry.png: this build has no such window\n");
        return ok;
    }
    shown->findChild<QPushButton*>(QStringLiteral("cmdMeasure"))->click();
    ok = savePicture(shown, QDir(outDir).filePath(QStringLiteral("tour-geometry.png"))) && ok;
    shown->findChild<QPushButton*>(QStringLiteral("cmdWrite"))->click();
    settle();
    window.registry().unload(windows::kGeometry);
    if (session.geometryApplied.empty()) {
        std::fprintf(stderr, "quorvix-tour: the tilted frame was not straightened\n");
        return false;
    }
    if (!choose(window, "mnuImageZoomFitToWidth")) return false;
    return savePicture(&window, QDir(outDir).filePath(QStringLiteral("tour-geometry-after.png"))) && ok;
}

bool copyFile(const QString& from, const QString& to) {
    if (QFile::copy(from, to)) return true;
    std::fprintf(stderr, "quorvix-tour: cannot copy %s to %s\n", qPrintable(from), qPrintable(to));
    return false;
}

// A press, a move and a release of the right mouse button over picAxes, between
// horizontal positions x0 and x1 (twips of its drawing), half way down.
void rightDrag(PlotCanvas* canvas, double x0, double x1) {
    const double tpp = canvas->twipsPerPixel();
    const QPointF origin(canvas->contentsRect().topLeft());
    const double y = canvas->contentsRect().height() / 2.0;
    const auto send = [&](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF local = origin + QPointF(x / tpp, y);
        QMouseEvent event(type, local, canvas->mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, x0, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, x1, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, x1, Qt::RightButton, Qt::NoButton);
}

// The spectrum window with a second night over it and the green line at 557.7 nm
// measured between 550 and 565 nm.
bool spectrumProducts(MainWindow& window, Session& session, TourServices& services, const QString& outDir,
                      const QString& overlayPath) {
    if (!choose(window, "mnuAnalysisXAxisProjection")) return false;
    auto* spectrum = qobject_cast<ProjectionWindow*>(window.registry().window(windows::kSpectrum));
    if (spectrum == nullptr) {
        std::printf("skipped tour-spectrum-overlay.png: this build has no spectrum window\n");
        return true;
    }
    spectra::Spectrum night2 = spectra::spectrumFromSession(session, true);
    for (double& w : night2.axis) w += 0.4;
    for (double& f : night2.flux) f *= 0.8;
    spectra::WriteOptions linear;
    linear.form = spectra::FitsForm::Linear;
    spectra::SpectrumMetadata meta;
    meta.object = "spectrum1, a night later";
    if (!spectra::writeSpectrumFits(overlayPath.toStdString(), night2, meta, linear).written) {
        std::fprintf(stderr, "quorvix-tour: cannot write the overlay\n");
        return false;
    }
    auto* addOverlay = spectrum->findChild<QAction*>(QStringLiteral("mnuFileAddOverlay"));
    auto* canvas = spectrum->findChild<PlotCanvas*>(QStringLiteral("picAxes"));
    if (addOverlay == nullptr || canvas == nullptr) {
        std::printf("skipped tour-spectrum-overlay.png: this build's spectrum window has no overlays\n");
        return true;
    }
    services.openAnswer = overlayPath;
    addOverlay->trigger();
    settle();
    const auto at = [&](double nm) {
        const auto column = spectra::columnOfAxisValue(session.calibration, session.image.width, nm, true);
        return horizontalPosition(spectrum->geometry(), spectrum->plan(), column.value_or(0));
    };
    rightDrag(canvas, at(550.0), at(565.0));
    bool ok = savePicture(spectrum, QDir(outDir).filePath(QStringLiteral("tour-spectrum-overlay.png")));
    if (auto* panel = spectrum->findChild<QWidget*>(QStringLiteral("frmLineMeasurement")))
        ok = savePicture(panel, QDir(outDir).filePath(QStringLiteral("tour-line-measurement.png"))) && ok;
    window.registry().unload(windows::kSpectrum);
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvix-tour OUTDIR\n");
        return 2;
    }
    // The same fonts and screen on every run, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuorvixLite"));

    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "quorvix-tour: cannot make %s\n", qPrintable(outDir));
        return 1;
    }
    // A private home for the settings, the temporary files and a copy of the sample,
    // so that nothing of the user's is read or written.
    QTemporaryDir home;
    const auto inHome = [&home](const char* name) { return QDir(home.path()).filePath(QString::fromLatin1(name)); };
    if (!home.isValid() || !QDir().mkpath(inHome("tmp")) || !QDir().mkpath(inHome("appdata")) ||
        !QDir().mkpath(inHome("sample"))) {
        std::fprintf(stderr, "quorvix-tour: cannot make a temporary folder\n");
        return 1;
    }
    qputenv("TMP", inHome("tmp").toLocal8Bit());
    qputenv("AppData", inHome("appdata").toLocal8Bit());
    const QString samples = QStringLiteral(QUORVIX_SAMPLES_DIR);
    const QString sample = inHome("sample/spectrum1.bmp");
    if (!copyFile(samples + QStringLiteral("/spectrum1.bmp"), sample) ||
        !copyFile(samples + QStringLiteral("/SpecCal.txt"), inHome("sample/SpecCal.txt")))
        return 1;

    TourServices services;
    ServicesErrorSink errors(services);
    auto session = std::make_unique<Session>(errors);
    MainWindow window(*session, services);
    registerSecondaryWindows(window);
    window.resize(kMainWindowSize);
    window.show();
    settle();

    services.openAnswer = sample;
    if (!choose(window, "mnuFileOpen") || session->viewState != MainViewState::Image) {
        std::fprintf(stderr, "quorvix-tour: the sample did not open\n");
        return 1;
    }
    // The whole width of the sample in view.
    if (!choose(window, "mnuImageZoomFitToWidth")) return 1;
    session->roi.roi1 = kSpectrumBand;
    session->roi.roi2 = kSkyBelow;
    session->roi.subtract = true;
    applyRoiChange(*session);

    bool ok = savePicture(&window, QDir(outDir).filePath(QStringLiteral("tour-main-window.png")));
    // A master bias of the sample's size (a constant offset) for the reduction window's
    // picture, chosen as Reduction Frames' Choose button does.
    const std::string bias = inHome("sample/MasterBias.fits").toStdString();
    AtomicFile biasFile = reduction::writeFitsFrame(
        bias, reduction::Frame(session->image.width, session->image.height, 2.0f), {"a constant bias for the tour"});
    if (!biasFile.commitWritten() || !window.programMasters().choose(*session, reduction::MasterRole::Bias, bias)) {
        std::fprintf(stderr, "quorvix-tour: cannot make the master bias\n");
        return 1;
    }
    for (const TourWindow& t : kWindows) {
        if (!choose(window, t.menuItem)) return 1;
        QWidget* shown = window.registry().window(t.window);
        if (shown == nullptr) {
            std::printf("skipped %s: this build has no such window\n", t.picture);
            continue;
        }
        ok = savePicture(shown, QDir(outDir).filePath(QString::fromLatin1(t.picture))) && ok;
        window.registry().unload(t.window);
    }
    ok = spectrumProducts(window, *session, services, outDir, inHome("sample/night2.fits")) && ok;
    ok = geometryTour(window, *session, services, inHome("tilted"), outDir) && ok;
    window.close();
    return ok && services.errors == 0 ? 0 : 1;
}
