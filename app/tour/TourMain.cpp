// quorvix-tour OUTDIR: makes the pictures of the README's tour. It starts the main
// window on the offscreen platform, opens the sample spectrum1.bmp (with its
// SpecCal.txt) through File > Open, puts RoI 1 on the spectrum band and RoI 2 on the
// sky below it, opens the analysis windows through the Analysis menu and writes a PNG
// picture of each window into OUTDIR. A window the program does not have yet is
// skipped with a note. Settings and temporary files go to a private folder that is
// removed at the end; the same build gives the same pictures on every run.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSize>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "MainWindow.h"
#include "RoiChange.h"
#include "Session.h"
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
    std::optional<QString> openFileName(QWidget*, const QString&, const QString&) override {
        return std::exchange(openAnswer, std::nullopt);
    }
    std::optional<QString> saveFileName(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    bool printDialog(QWidget*, QPrinter&) override { return false; }

    std::optional<QString> openAnswer;
    int errors = 0;
};

// RoI 1 on the bright band of the sample (rows 96 ... 145 counted from the bottom) and
// RoI 2, of the same size, on the dark sky below it: RoI 1 - RoI 2 is the spectrum
// without its background.
constexpr RoiRect kSpectrumBand{true, 1, 96, 640, 145};
constexpr RoiRect kSkyBelow{true, 1, 11, 640, 60};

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

bool copyFile(const QString& from, const QString& to) {
    if (QFile::copy(from, to)) return true;
    std::fprintf(stderr, "quorvix-tour: cannot copy %s to %s\n", qPrintable(from), qPrintable(to));
    return false;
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
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("tmp")) ||
        !QDir(home.path()).mkpath(QStringLiteral("appdata")) || !QDir(home.path()).mkpath(QStringLiteral("sample"))) {
        std::fprintf(stderr, "quorvix-tour: cannot make a temporary folder\n");
        return 1;
    }
    qputenv("TMP", QDir(home.path()).filePath(QStringLiteral("tmp")).toLocal8Bit());
    qputenv("AppData", QDir(home.path()).filePath(QStringLiteral("appdata")).toLocal8Bit());
    const QString samples = QStringLiteral(QUORVIX_SAMPLES_DIR);
    const QString sample = QDir(home.path()).filePath(QStringLiteral("sample/spectrum1.bmp"));
    if (!copyFile(samples + QStringLiteral("/spectrum1.bmp"), sample) ||
        !copyFile(samples + QStringLiteral("/SpecCal.txt"), QDir(home.path()).filePath(QStringLiteral("sample/SpecCal.txt"))))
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
    window.findChild<QAction*>(QStringLiteral("mnuFileOpen"))->trigger();
    if (session->viewState != MainViewState::Image) {
        std::fprintf(stderr, "quorvix-tour: the sample did not open\n");
        return 1;
    }
    // The whole width of the sample in view.
    window.findChild<QAction*>(QStringLiteral("mnuImageZoomFitToWidth"))->trigger();
    session->roi.roi1 = kSpectrumBand;
    session->roi.roi2 = kSkyBelow;
    session->roi.subtract = true;
    applyRoiChange(*session);

    bool ok = savePicture(&window, QDir(outDir).filePath(QStringLiteral("tour-main-window.png")));
    for (const TourWindow& t : kWindows) {
        window.findChild<QAction*>(QString::fromLatin1(t.menuItem))->trigger();
        QWidget* shown = window.registry().window(t.window);
        if (shown == nullptr) {
            std::printf("skipped %s: this build has no such window\n", t.picture);
            continue;
        }
        ok = savePicture(shown, QDir(outDir).filePath(QString::fromLatin1(t.picture))) && ok;
        window.registry().unload(t.window);
    }
    window.close();
    return ok && services.errors == 0 ? 0 : 1;
}
