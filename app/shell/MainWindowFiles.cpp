// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The ways into the open besides File > Open: a path from the command line, files
// dropped on the window, and File > Open Recent.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "MainWindow.h"
#include "RecentFiles.h"
#include "UiServices.h"
#include "WindowNames.h"
#include "MainViewMessages.h"

namespace quorvix {
namespace {

// The dropped local files that are regular files (links followed), in drop order.
QStringList droppedFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo info(url.toLocalFile());
        if (info.isFile()) files << info.absoluteFilePath();
    }
    return files;
}

// "&1 /data/shot1.bmp" ... "1&0 /data/shot10.bmp"; an "&" of the path is shown as it is.
QString recentCaption(std::size_t index, const std::string& path) {
    const std::size_t number = index + 1;
    QString caption = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
    return caption + QLatin1Char(' ') + QString::fromStdString(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

bool MainWindow::openPath(const QString& path) {
    registry_.unloadInOrder(windows::kOpenUnloadOrder);
    const QString absolute = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    return openChosenFile(absolute.toStdString());
}

bool MainWindow::openPathAsItIs(const QString& path) {
    registry_.unloadInOrder(windows::kOpenUnloadOrder);
    return openChosenFile(QFileInfo(path).absoluteFilePath().toStdString(), false);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The open runs the converter; it waits until the drop has ended so that the
    // program the files came from is not kept waiting.
    QTimer::singleShot(0, this, [this, files] { openDroppedFiles(files); });
}

void MainWindow::openDroppedFiles(const QStringList& files) {
    if (!openPath(files.front()) || files.size() < 2) return;
    services_.showNote(QString::fromStdString(mainmsg::onlyFirstDroppedFileOpened(files.front().toStdString())));
}

void MainWindow::loadRecentFiles() {
    recentFiles_ = readRecentFiles(recentFilesPath(session_.appDataFolder));
    // Before any dialog has been used, the dialogs start where the last image was.
    if (!recentFiles_.empty()) services_.rememberFolderOf(QString::fromStdString(recentFiles_.front()));
    rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu() {
    // The entry being chosen may be the one that leads here: it goes once its signal
    // has returned.
    for (QAction* old : recentMenu_->actions()) {
        recentMenu_->removeAction(old);
        old->setObjectName(QString());
        old->deleteLater();
    }
    for (std::size_t i = 0; i < recentFiles_.size(); ++i) {
        const std::string path = recentFiles_[i];
        QAction* entry = recentMenu_->addAction(recentCaption(i, path));
        entry->setObjectName(QStringLiteral("mnuFileOpenRecent%1").arg(i + 1));
        // A file that is gone stays listed (its drive may only be unmounted) but cannot
        // be chosen.
        entry->setEnabled(QFileInfo(QString::fromStdString(path)).isFile());
        connect(entry, &QAction::triggered, this, [this, path] { openPath(QString::fromStdString(path)); });
    }
    if (!recentFiles_.empty()) recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(QStringLiteral("&Clear List"));
    clear->setObjectName(QStringLiteral("mnuFileOpenRecentClear"));
    clear->setEnabled(!recentFiles_.empty());
    connect(clear, &QAction::triggered, this, &MainWindow::clearRecentFiles);
}

void MainWindow::rememberRecentFile(const std::string& path) {
    // Another copy of the program may have changed the list since it was read.
    const std::string listPath = recentFilesPath(session_.appDataFolder);
    if (!listPath.empty()) recentFiles_ = readRecentFiles(listPath);
    addRecentFile(recentFiles_, path);
    // The list is a convenience: when it cannot be written, the open is not spoiled by
    // a message, and the list of this run is still kept in the menu.
    (void)writeRecentFiles(listPath, recentFiles_);
    rebuildRecentMenu();
}

void MainWindow::clearRecentFiles() {
    recentFiles_.clear();
    (void)writeRecentFiles(recentFilesPath(session_.appDataFolder), recentFiles_);
    rebuildRecentMenu();
}

}  // namespace quorvix
