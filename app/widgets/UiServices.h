#pragma once
// The services through which every window talks to the user outside its own controls:
// the error and note message boxes, the open and save file dialogs and the print
// dialog. Tests replace them; everything else in the windows is real.
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

#include "ErrorSink.h"
#include "PrintLayout.h"

class QPrinter;
class QWidget;

namespace quorvix {

class UiServices {
public:
    virtual ~UiServices() = default;

    // An error message: stop icon, one OK button, title "QuorvixLite".
    virtual void showError(const QString& text) = 0;
    // A note that is no error: information icon, one OK button, title "QuorvixLite".
    virtual void showNote(const QString& text) = 0;

    // The chosen file, or nothing when the user cancelled. presetName is the name the
    // dialog starts with ("*.*" to start without a name); filter is in the dialog's own
    // notation ("Bitmap Files (*.bmp);;All files (*.*)"). The dialog starts in
    // dialogFolder(); the folder of a chosen file becomes the last folder used.
    std::optional<QString> openFileName(QWidget* parent, const QString& presetName, const QString& filter);
    std::optional<QString> saveFileName(QWidget* parent, const QString& presetName, const QString& filter);

    // The folder the file dialogs start in: the open image's folder, else the last
    // folder used, else empty (the current folder).
    QString dialogFolder() const;
    // Makes the folder of path the last folder used (also for an image opened without
    // a dialog).
    void rememberFolderOf(const QString& path);
    // Set by the main window: the folder of the open image, empty while none is open.
    std::function<QString()> imageFolder;

    // Shows the print dialog for a printer that already carries the offered orientation
    // and copies. True when the user chose to print; the printer then carries the
    // choice.
    virtual bool printDialog(QWidget* parent, QPrinter& printer) = 0;

    // Orientation and copies shared by every print command of the run.
    PrintSettings printSettings;

protected:
    // The dialogs themselves, started in folder (empty: the current folder).
    virtual std::optional<QString> runOpenDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                                 const QString& filter) = 0;
    virtual std::optional<QString> runSaveDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                                 const QString& filter) = 0;

private:
    QString lastFolder_;
};

// The real dialogs.
class QtUiServices : public UiServices {
public:
    void showError(const QString& text) override;
    void showNote(const QString& text) override;
    bool printDialog(QWidget* parent, QPrinter& printer) override;

protected:
    std::optional<QString> runOpenDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                         const QString& filter) override;
    std::optional<QString> runSaveDialog(QWidget* parent, const QString& folder, const QString& presetName,
                                         const QString& filter) override;
};

// The engine's messages shown through the services.
class ServicesErrorSink : public ErrorSink {
public:
    explicit ServicesErrorSink(UiServices& services) : services_(services) {}
    void showError(std::string_view text) override;

private:
    UiServices& services_;
};

// "Bitmap Files (*.bmp)|*.bmp|All files (*.*)|*.*" -> "Bitmap Files (*.bmp);;All files (*.*)".
QString dialogFilter(std::string_view pipeSeparatedFilter);

// Offers the stored orientation and copies in the print dialog and stores the user's
// choice back. False when the user cancelled (nothing is to be printed).
bool choosePrinter(UiServices& services, QWidget* parent, QPrinter& printer);

}  // namespace quorvix
