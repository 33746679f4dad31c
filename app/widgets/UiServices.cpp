// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "UiServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "ProgramInfo.h"

namespace quorvix {
namespace {

// Runs the program's message boxes and dialogs, with one remembered folder and one set of print
// settings shared by the callers. The public file and folder calls take a starting folder from
// dialogFolder(), hand it to a virtual run function and store the folder of a result; a cancelled
// dialog leaves the stored one alone. QtUiServices supplies the Qt dialogs, its open and save
// forms both ending in runFileDialog. choosePrinter copies the settings into the printer before
// the print dialog and back only after acceptance.
QString programTitle() { return QString::fromUtf8(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size())); }

std::optional<QString> runFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& presetName, const QString& filter, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, caption, folder.isEmpty() ? QDir::currentPath() : folder, filter);
    dialog.setAcceptMode(mode);
    // ExistingFile refuses a name that is not there; AnyFile lets a save name a new file.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Selecting "*.*" would put the pattern in the name box as if it were a file.
    if (!presetName.isEmpty() && presetName != QLatin1String("*.*")) dialog.selectFile(presetName);
    if (mode == QFileDialog::AcceptSave) {
        // A name typed without an extension gets the filter's first one, as the save
        // would add it, so that the dialog asks before replacing the file written.
        static const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
        // For "Bitmap Files (*.bmp);;All files (*.*)" this captures "bmp". The second star of
        // "*.*" is no word character, so a filter with that pattern alone matches nothing and sets
        // no suffix.
        const QRegularExpressionMatch match = firstPattern.match(filter);
        if (match.hasMatch()) dialog.setDefaultSuffix(match.captured(1));
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(files.front());
}

}  // namespace

std::optional<QString> UiServices::openFileName(QWidget* parent, const QString& presetName, const QString& filter) {
    const std::optional<QString> chosen = runOpenDialog(parent, dialogFolder(), presetName, filter);
    if (chosen) rememberFolderOf(*chosen);
    return chosen;
}

std::optional<QString> UiServices::saveFileName(QWidget* parent, const QString& presetName, const QString& filter) {
    const std::optional<QString> chosen = runSaveDialog(parent, dialogFolder(), presetName, filter);
    if (chosen) rememberFolderOf(*chosen);
    return chosen;
}

std::optional<QString> UiServices::existingFolder(QWidget* parent, const QString& caption) {
    const std::optional<QString> chosen = runFolderDialog(parent, dialogFolder(), caption);
    // The chosen folder itself is kept; rememberFolderOf would cut its last part and turn
    // /data/run1 into /data.
    if (chosen && !chosen->isEmpty()) lastFolder_ = QFileInfo(*chosen).absoluteFilePath();
    return chosen;
}

QString UiServices::dialogFolder() const {
    // An unset imageFolder must not be called, since an empty std::function throws.
    const QString image = imageFolder ? imageFolder() : QString();
    if (!image.isEmpty()) return image;
    if (!lastFolder_.isEmpty()) return lastFolder_;
    // A first run shows the samples that came with the program, wherever it started.
    return QString::fromStdString(samplesFolder(installed.data));
}

bool UiServices::askYesNo(const QString&) { return false; }

bool UiServices::openDocument(const QString&) { return false; }

std::optional<QString> UiServices::runFolderDialog(QWidget*, const QString&, const QString&) { return std::nullopt; }

void UiServices::rememberFolderOf(const QString& path) {
    // Stored as an absolute path, so that a relative one keeps its meaning when the current folder
    // changes later.
    if (!path.isEmpty()) lastFolder_ = QFileInfo(path).absolutePath();
}

void QtUiServices::showError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), programTitle(), text);
}

void QtUiServices::showNote(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), programTitle(), text);
}

bool QtUiServices::askYesNo(const QString& text) {
    // No is the default and also the escape button, so Enter, Escape and closing the box all
    // decline.
    return QMessageBox::question(QApplication::activeWindow(), programTitle(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// fromLocalFile keeps characters such as # in a file name from being read as URL syntax.
bool QtUiServices::openDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

std::optional<QString> QtUiServices::runFolderDialog(QWidget* parent, const QString& folder, const QString& caption) {
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption,
                                                             folder.isEmpty() ? QDir::currentPath() : folder);
    // Qt reports a cancelled folder dialog as an empty string, which becomes the empty optional
    // that existingFolder tests for.
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen);
}

std::optional<QString> QtUiServices::runOpenDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                                   const QString& filter) {
    return runFileDialog(parent, QStringLiteral("Open"), folder, presetName, filter, QFileDialog::AcceptOpen);
}

std::optional<QString> QtUiServices::runSaveDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                                   const QString& filter) {
    return runFileDialog(parent, QStringLiteral("Save As"), folder, presetName, filter, QFileDialog::AcceptSave);
}

bool QtUiServices::printDialog(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void ServicesErrorSink::showError(std::string_view text) {
    services_.showError(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QString dialogFilter(std::string_view pipeSeparatedFilter) {
    const QStringList parts =
        QString::fromUtf8(pipeSeparatedFilter.data(), static_cast<qsizetype>(pipeSeparatedFilter.size()))
            .split(QLatin1Char('|'));
    QStringList descriptions;
    // The split gives description and pattern in turn, so of four parts 0 and 2 are kept. Parts 1
    // and 3 can go because Qt reads the patterns from the parentheses in the descriptions, which
    // must therefore contain them.
    for (qsizetype i = 0; i < parts.size(); i += 2) descriptions << parts[i];
    return descriptions.join(QStringLiteral(";;"));
}

bool choosePrinter(UiServices& services, QWidget* parent, QPrinter& printer) {
    PrintSettings& settings = services.printSettings;
    printer.setPageOrientation(settings.orientation == PrintSettings::Portrait ? QPageLayout::Portrait
                                                                               : QPageLayout::Landscape);
    printer.setCopyCount(settings.copies);
    // A cancel returns before the settings are touched, though the printer already carries the
    // stored values.
    if (!services.printDialog(parent, printer)) return false;
    settings.orientation = printer.pageLayout().orientation() == QPageLayout::Portrait ? PrintSettings::Portrait
                                                                                       : PrintSettings::Landscape;
    settings.copies = printer.copyCount();
    return true;
}

}  // namespace quorvix
