// QuorvixLite: the desktop program. The main window's construction is the start-up.
#include <QApplication>

#include <memory>

#include "MainWindow.h"
#include "Session.h"
#include "UiServices.h"
#include "WindowCatalog.h"

int main(int argc, char* argv[]) {
    // Qt needs the application object before any widget is created.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuorvixLite"));

    // Each object below is built on those above it and is destroyed before them, so this order
    // must be kept.
    quorvix::QtUiServices services;
    quorvix::ServicesErrorSink errors(services);
    auto session = std::make_unique<quorvix::Session>(errors);

    quorvix::MainWindow window(*session, services);
    // Windows are registered before the event loop starts, so they are known before the user can
    // ask for one.
    quorvix::registerSecondaryWindows(window);
    window.show();
    return QApplication::exec();
}
