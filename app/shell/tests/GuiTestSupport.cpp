// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GuiTestSupport.h"

#include <QFile>
#include <QPrinter>
#include <QTest>

#include "WindowCatalog.h"

namespace quorvix::testing {
namespace {

// Takes the next scripted answer off the queue. An empty queue and a queued nullopt both mean
// cancel, but the nullopt is used up, so a cancel can be placed between two choices.
std::optional<QString> nextAnswer(std::deque<std::optional<QString>>& answers) {
    if (answers.empty()) return std::nullopt;
    const bool chosen = answers.front().has_value();
    // Copied before pop_front(), which destroys the element.
    const QString name = chosen ? *answers.front() : QString();
    answers.pop_front();
    if (!chosen) return std::nullopt;
    return name;
}

}  // namespace

// Records the request before answering, so a cancelled dialog leaves its trace too and tests can
// count attempts.
std::optional<QString> FakeServices::runOpenDialog(QWidget*, const QString& folder, const QString& presetName,
                                                   const QString& filter) {
    openFolders << folder;
    openPresets << presetName;
    openFilters << filter;
    return nextAnswer(openAnswers);
}

std::optional<QString> FakeServices::runSaveDialog(QWidget*, const QString& folder, const QString& presetName,
                                                   const QString& filter) {
    saveFolders << folder;
    savePresets << presetName;
    saveFilters << filter;
    return nextAnswer(saveAnswers);
}

std::optional<QString> FakeServices::runFolderDialog(QWidget*, const QString& folder, const QString& caption) {
    folderFolders << folder;
    folderCaptions << caption;
    return nextAnswer(folderAnswers);
}

// The question is recorded even when no answer is left and No is returned.
bool FakeServices::askYesNo(const QString& text) {
    questions << text;
    if (yesNoAnswers.empty()) return false;
    const bool yes = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return yes;
}

bool FakeServices::printDialog(QWidget*, QPrinter& printer) {
    // Read before the printer is changed below, so these are the values that the program offered.
    offeredOrientations << printer.pageLayout().orientation();
    offeredCopies << printer.copyCount();
    if (pdfPath.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    // Without a chosen value the program's own orientation or copy count stands.
    if (chosenOrientation) printer.setPageOrientation(*chosenOrientation);
    if (chosenCopies) printer.setCopyCount(*chosenCopies);
    return true;
}

// The old current folder is saved in the initialiser, before the body moves away from it. The
// variables belong to the whole process, so two of these objects must not be alive at once.
TestFolders::TestFolders(bool withAppData) : previousCurrent_(QDir::currentPath()), withAppData_(withAppData) {
    QDir(dir_.path()).mkpath(QStringLiteral("tmp"));
    QDir(dir_.path()).mkpath(QStringLiteral("appdata"));
    QDir(dir_.path()).mkpath(QStringLiteral("config"));
    QDir(dir_.path()).mkpath(QStringLiteral("run"));
    // Private to the user, so that the program uses it as it is.
    QFile::setPermissions(path(QStringLiteral("tmp")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TMP", path(QStringLiteral("tmp")).toUtf8());
    if (withAppData) {
        qputenv("AppData", path(QStringLiteral("appdata")).toUtf8());
    } else {
        qunsetenv("AppData");
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    }
    QDir::setCurrent(path(QStringLiteral("run")));
}

TestFolders::~TestFolders() {
    // Leaves the temporary folder before dir_ is destroyed, which happens after this body and
    // removes the folder; some platforms refuse to remove a current folder.
    QDir::setCurrent(previousCurrent_);
    qunsetenv("TMP");
    qunsetenv("AppData");
    qunsetenv("XDG_CONFIG_HOME");
}

// Without an argument this is the folder itself, with no slash at its end.
QString TestFolders::path(const QString& relative) const {
    return relative.isEmpty() ? dir_.path() : dir_.path() + QLatin1Char('/') + relative;
}

QString TestFolders::settingsFolder() const {
    return path(withAppData_ ? QStringLiteral("appdata") : QStringLiteral("config")) +
           QStringLiteral("/Drovanik/Quorvix");
}

// The order counts: the folders and variables exist first, then beforeStart may put files in
// place, and only then does restart() build a window that can find them.
TestApp::TestApp(bool withAppData, const std::function<void(TestFolders&)>& beforeStart)
    : folders(std::make_unique<TestFolders>(withAppData)) {
    if (beforeStart) beforeStart(*folders);
    sink = std::make_unique<ServicesErrorSink>(services);
    restart();
}

void TestApp::restart() {
    if (window) window->close();
    // The window refers to the session, so it must be gone before the next statement replaces that
    // session.
    window.reset();
    session = std::make_unique<Session>(*sink);
    window = std::make_unique<MainWindow>(*session, services);
    registerSecondaryWindows(*window);
    // Large enough for a 1024-pixel image box and its scroll bars.
    window->resize(1400, 1000);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
}

// The window goes before its session. The remaining members follow in reverse order of
// declaration, so the folders outlast the sink and the services.
TestApp::~TestApp() {
    window.reset();
    session.reset();
}

QAction* TestApp::action(const char* name) const { return child<QAction>(name); }

QLabel* TestApp::label(const char* name) const { return child<QLabel>(name); }

// True only with an image in view and no error on record; an error left from an earlier step also
// makes it false.
bool TestApp::open(const QString& file) {
    services.openAnswers.push_back(file);
    action("mnuFileOpen")->trigger();
    return session->viewState == MainViewState::Image && services.errors.isEmpty();
}

// The grey function should return 0 to 255: qRgb keeps the low eight bits, so 256 would become 0.
bool writeGreyBmp(const QString& path, int width, int height, const std::function<int(int x, int y)>& grey) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int g = grey(x, y);
            image.setPixel(x, y, qRgb(g, g, g));
        }
    return image.save(path, "BMP");
}

}  // namespace quorvix::testing
