// SPDX-License-Identifier: LicenseRef-QuorvixLite
// QuorvixLite: the desktop program. The main window's construction is the start-up;
// an image named on the command line is opened right after it.
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Folders.h"
#include "InstalledFiles.h"
#include "MainWindow.h"
#include "ProgramInfo.h"
#include "Session.h"
#include "StartupArguments.h"
#include "UiServices.h"
#include "WindowCatalog.h"
#include "MainViewMessages.h"

namespace {

std::vector<std::string> argumentsAfterName(int argc, char* argv[]) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace

int main(int argc, char* argv[]) {
    namespace mm = quorvix::mainmsg;
    // --help and --version are answered before Qt starts, so they work without a display.
    const quorvix::StartupArguments early = quorvix::parseStartupArguments(argumentsAfterName(argc, argv));
    if (early.kind == quorvix::StartupKind::Help) {
        std::fputs(std::string(mm::kHelpText).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (early.kind == quorvix::StartupKind::Version) {
        std::printf("%s %s\n", std::string(mm::kProgramName).c_str(), quorvix::versionText().c_str());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // Qt aborts when its platform cannot reach a screen; the user gets one line instead.
    const std::vector<std::string> args = argumentsAfterName(argc, argv);
    if (!quorvix::displayAvailable(quorvix::displayEnvironment(args, std::getenv("QT_QPA_PLATFORM"),
                                                               std::getenv("DISPLAY"),
                                                               std::getenv("WAYLAND_DISPLAY")))) {
        std::fprintf(stderr, "%s\n", std::string(mm::kNoDisplay).c_str());
        return mm::kNoDisplayExitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuorvixLite"));
    // Qt has taken its own options (-platform, -style ...) out of argv; the rest is ours.
    const quorvix::StartupArguments parsed = quorvix::parseStartupArguments(argumentsAfterName(argc, argv));
    if (parsed.kind != quorvix::StartupKind::Run) {
        std::fprintf(stderr, "%s: %s\n%s\n", std::string(mm::kProgramName).c_str(), parsed.problem.c_str(),
                     std::string(mm::kUsageLine).c_str());
        return 2;
    }

    quorvix::QtUiServices services;
    services.installed = quorvix::installedFolders(quorvix::programFolder());
    quorvix::ServicesErrorSink errors(services);
    auto session = std::make_unique<quorvix::Session>(errors);

    quorvix::MainWindow window(*session, services);
    quorvix::registerSecondaryWindows(window);
    window.show();
    if (parsed.imagePath) {
        // Once the event loop runs, so that the window is on the screen and a message
        // box of the open has it as parent.
        const QString path = QFile::decodeName(QByteArray::fromStdString(*parsed.imagePath));
        QTimer::singleShot(0, &window, [&window, path] { window.openPath(path); });
    }
    return QApplication::exec();
}
