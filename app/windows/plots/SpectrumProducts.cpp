// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SpectrumProducts.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <string>

#include "DialogControls.h"
#include "LineMeasurePanel.h"
#include "LineReport.h"
#include "Session.h"
#include "SpectraMessages.h"
#include "SpectrumFits.h"
#include "SpectrumFitsDialog.h"
#include "Twips.h"
#include "UiServices.h"

namespace quorvix {
namespace {

// Holds the overlay spectra in memory beside their paths in the session, and hands the plot its
// data through view(). Menu actions change the session's spectrumWindow settings or the overlay
// list, then call showOptions() to bring the menu into line and redraw_ to draw again.
// addFileItems has to run before addOptionItems, because showOptions() also enables the Remove
// Overlays action made there. Saving runs from the dialog's answers through the session's memory
// to writeFits, while measure() keeps its last interval for view() and reports it in a panel.
constexpr std::string_view kSpectrumFitsFilter = "FITS Files (*.fits)|*.fits|All files (*.*)|*.*";
constexpr std::string_view kOverlayFilter =
    "Spectra (*.csv;*.fits;*.fit;*.fts)|*.csv;*.fits;*.fit;*.fts|All files (*.*)|*.*";
constexpr double kShiftGap = 120;     // twips between the shift label and the Close button
constexpr double kShiftMargin = 120;  // twips from the client area's sides

// The match is exact, so the extension has to come with its dot and in lower case.
bool isFitsName(const std::string& extension) {
    return extension == ".fit" || extension == ".fits" || extension == ".fts";
}

QString joined(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) text += QString::fromStdString(line) + QLatin1Char('\n');
    return text.trimmed();
}

// On failure returns nullopt with the reason in problem, using a general message if the reader
// gives none; on success problem is left as it was. The overlay is named by its file name without
// the folder.
std::optional<spectra::Overlay> readOverlay(const std::string& path, std::string& problem) {
    spectra::ReadResult read = spectra::readSpectrum(path);
    if (!read.spectrum) {
        problem = read.problem.empty() ? std::string(spectra_messages::kNotASpectrum) : read.problem;
        return std::nullopt;
    }
    return spectra::Overlay{QFileInfo(QString::fromStdString(path)).fileName().toStdString(), std::move(*read.spectrum)};
}

}  // namespace

SpectrumProducts::SpectrumProducts(Session& session, UiServices& services, QWidget* window, QWidget* client,
                                   std::function<void()> redraw)
    : QObject(window), session_(session), services_(services), window_(window), redraw_(std::move(redraw)) {
    shiftLabel_ = named(new QLabel(client), "lblShift");
    // Stays hidden until placeShift() has a shift to show.
    shiftLabel_->hide();
}

void SpectrumProducts::addFileItems(QMenu* file) {
    connect(addNamedItem(file, "mnuFileSaveAsSpectrumFits", "Save As Spectrum &FITS..."), &QAction::triggered, this,
            &SpectrumProducts::saveAsSpectrumFits);
    connect(addNamedItem(file, "mnuFileAddOverlay", "Add &Overlay..."), &QAction::triggered, this,
            &SpectrumProducts::addOverlay);
    removeOverlays_ = addNamedItem(file, "mnuFileRemoveOverlays", "&Remove Overlays");
    connect(removeOverlays_, &QAction::triggered, this, &SpectrumProducts::removeOverlays);
}

void SpectrumProducts::addOptionItems(QMenu* options) {
    options->addSeparator();
    SpectrumWindowMemory& memory = session_.spectrumWindow;
    // value refers to a field of the session's memory, and the connection keeps that reference, so
    // the session has to outlive the actions. triggered, unlike toggled, is not emitted by
    // setChecked(), so showOptions() can set the check marks without coming back into
    // chooseOption().
    const auto option = [&](const char* name, const char* caption, bool& value) {
        QAction* a = addNamedItem(options, name, caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, &value](bool checked) { chooseOption(value, checked); });
        return a;
    };
    normalise_ = option("mnuOptionsNormalise", "Normalise", memory.normalise);
    ratio_ = option("mnuOptionsRatio", "Ratio to overlay", memory.ratio);
    difference_ = option("mnuOptionsDifference", "Difference to overlay", memory.difference);
    showOptions();
}

// option is itself a field of the session's memory, so comparing addresses tells which one was
// chosen. With the difference on, turning the ratio on leaves ratio true and difference false;
// turning an option off leaves the others alone.
void SpectrumProducts::chooseOption(bool& option, bool checked) {
    SpectrumWindowMemory& memory = session_.spectrumWindow;
    option = checked;
    // The ratio and the difference are two views of one comparison: one at a time.
    if (checked && &option == &memory.ratio) memory.difference = false;
    if (checked && &option == &memory.difference) memory.ratio = false;
    showOptions();
    redraw_();
}

void SpectrumProducts::showOptions() {
    const SpectrumWindowMemory& memory = session_.spectrumWindow;
    const bool any = !overlays_.empty();
    // Before addOptionItems() has run there are no option actions to update.
    if (normalise_ == nullptr) return;
    normalise_->setChecked(memory.normalise);
    ratio_->setChecked(memory.ratio);
    difference_->setChecked(memory.difference);
    // Without overlays the items are greyed but keep their check marks, so the choices apply again
    // with the next overlay.
    for (QAction* a : {normalise_, ratio_, difference_, removeOverlays_}) a->setEnabled(any);
}

void SpectrumProducts::reload() {
    overlays_.clear();
    // A reference, so that the erasing below shortens the session's own list.
    std::vector<std::string>& files = session_.spectrumWindow.overlayFiles;
    // A file that no longer reads as a spectrum is left out for the rest of the run.
    std::erase_if(files, [this](const std::string& path) {
        // The predicate loads as well as filters: a file that reads adds its overlay and keeps its
        // path, one that fails loses its path. That keeps overlays_ and the list of files in step.
        std::string problem;
        auto overlay = readOverlay(path, problem);
        if (overlay) overlays_.push_back(std::move(*overlay));
        return !overlay;
    });
    showOptions();
}

// Built anew from the session at each call, so it follows changes of region or scale without any
// cached copy to refresh.
spectra::Spectrum SpectrumProducts::current() const {
    return spectra::spectrumFromSession(session_, session_.analysis.xLimits.scaleIsMean);
}

spectra::SpectrumView SpectrumProducts::view() const {
    spectra::SpectrumView v;
    v.current = current();
    // An image without a file name still needs a name for its curve.
    v.currentName = session_.names.fileName.empty() ? std::string("RoI1") : session_.names.fileName;
    v.overlays = overlays_;
    const SpectrumWindowMemory& memory = session_.spectrumWindow;
    // Filled by position, so the order has to stay that of the fields in the view's options.
    v.options = {memory.normalise, memory.ratio, memory.difference};
    v.measured = measured_;
    v.measuredInNm = measuredInNm_;
    return v;
}

void SpectrumProducts::placeShift(const QRect& closeButton) {
    std::optional<spectra::Shift> shift;
    const spectra::Spectrum s = current();
    // Only the first overlay is compared; without one, or with one that is not comparable, the
    // label is hidden.
    if (!overlays_.empty() && spectra::comparable(s, overlays_.front().spectrum))
        shift = spectra::crossCorrelationShift(s, overlays_.front().spectrum);
    shiftLabel_->setVisible(shift.has_value());
    if (!shift) return;
    shiftLabel_->setText(qs(spectra::shiftText(*shift, s.calibrated)));
    // Left of the Close button, else right of it, else as much as fits.
    const double tpp = twipsPerPixel(window_);
    const int gap = twipsToPixels(kShiftGap, tpp);
    const int margin = twipsToPixels(kShiftMargin, tpp);
    const QFontMetrics metrics = shiftLabel_->fontMetrics();
    // The 2 spare pixels are taken off again where the text is elided below.
    const int width = metrics.horizontalAdvance(shiftLabel_->text()) + 2;
    const int height = metrics.height();
    const int top = closeButton.center().y() - height / 2;
    // With gap and margin of 8 pixels, a button from 300 to 379 and a client area 640 wide, the
    // left has 300 - 8 - 8 = 284 pixels. The right starts at 388 and has 640 - 8 - 388 = 244. A
    // label 200 wide then goes left at x = 92; one 300 wide fits neither side and is elided to
    // 284.
    const int leftRoom = closeButton.left() - gap - margin;
    // QRect::right() is the last pixel inside the button, hence the + 1.
    const int rightLeft = closeButton.right() + 1 + gap;
    const int rightRoom = shiftLabel_->parentWidget()->width() - margin - rightLeft;
    if (width <= leftRoom) {
        shiftLabel_->setGeometry(closeButton.left() - gap - width, top, width, height);
    } else if (width <= rightRoom) {
        shiftLabel_->setGeometry(rightLeft, top, width, height);
    } else {
        // Both rooms can be negative in a narrow window; the width stays at least 1.
        const int room = std::max(1, std::max(leftRoom, rightRoom));
        shiftLabel_->setText(metrics.elidedText(shiftLabel_->text(), Qt::ElideRight, room - 2));
        shiftLabel_->setGeometry(leftRoom >= rightRoom ? margin : rightLeft, top, room, height);
    }
}

void SpectrumProducts::measure(const AxisPlan& plan, const PlotGeometry& geometry, double x0, double x1) {
    // Nanometres need both a plot in wavelength mode and a calibration; otherwise the interval is
    // measured in columns.
    const bool nm = plan.wavelengthMode && session_.calibration.available;
    const bool mean = session_.analysis.xLimits.scaleIsMean;
    const spectra::Spectrum wavelengths = spectra::spectrumFromSession(session_, mean);
    // The same data over columns; measureInterval takes both forms whichever unit was chosen.
    const spectra::Spectrum columns = spectra::spectrumFromSession(session_, mean, true);
    const auto interval =
        spectra::intervalOverColumns(nm ? wavelengths : columns, session_.roi.roi1.minX,
                                     spectra::columnAtPosition(plan, geometry, x0),
                                     spectra::columnAtPosition(plan, geometry, x1), "Line");
    // A drag that gives no interval leaves the previous measurement and its panel as they were.
    if (!interval) return;
    const spectra::IntervalUnits units = nm ? spectra::IntervalUnits::Nanometres : spectra::IntervalUnits::Columns;
    const auto m = spectra::measureInterval(wavelengths, columns, units, *interval);
    // Stored before redraw_, so that a view() taken while drawing already holds the new interval
    // and its unit.
    measured_ = interval;
    measuredInNm_ = nm;
    redraw_();
    // Made at the first measurement and used again after that. panel_ is never reset, so the panel
    // must not delete itself while this object lives.
    if (panel_ == nullptr) panel_ = new LineMeasurePanel(window_);
    panel_->showMeasurement(qs(spectra::lineReportText(*interval, units, m)));
}

void SpectrumProducts::saveAsSpectrumFits() {
    const spectra::Spectrum s = current();
    if (s.axis.empty()) {
        services_.showError(qs(spectra_messages::kNoSpectrum));
        return;
    }
    const SpectrumWindowMemory& memory = session_.spectrumWindow;
    // The date and the exposure are not among the remembered answers; they come from the image's
    // header or from the user.
    spectra::SpectrumMetadata remembered;
    remembered.object = memory.object;
    remembered.observer = memory.observer;
    remembered.instrument = memory.instrument;
    remembered.telescope = memory.telescope;
    remembered.camera = memory.camera;
    remembered.site = memory.site;
    // The image's own FITS header knows the observation best.
    const spectra::SpectrumMetadata meta =
        isFitsName(session_.names.extension)
            ? spectra::mergedMetadata(remembered, spectra::metadataFromFits(session_.names.folder + session_.names.fileName))
            : remembered;

    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    auto* dialog = new SpectrumFitsDialog(meta, s.calibrated, memory.linearForm, memory.angstrom, services_, window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // s is captured by value: the file gets the spectrum as it was when the dialog opened. The
    // answers are copied out before writeFits() asks for a file name, so nothing later depends on
    // the dialog.
    connect(dialog, &QDialog::accepted, this, [this, dialog, s] {
        const spectra::SpectrumMetadata answered = dialog->metadata();
        const spectra::WriteOptions options = dialog->options();
        SpectrumWindowMemory& kept = session_.spectrumWindow;
        kept.object = answered.object;
        kept.observer = answered.observer;
        kept.instrument = answered.instrument;
        kept.telescope = answered.telescope;
        kept.camera = answered.camera;
        kept.site = answered.site;
        // An uncalibrated spectrum only offers the native form. Storing that would lose an earlier
        // choice of the linear form for the next calibrated one.
        if (s.calibrated) kept.linearForm = options.form == spectra::FitsForm::Linear;
        kept.angstrom = options.angstrom;
        writeFits(s, answered, options);
    });
    dialog->open();
}

void SpectrumProducts::writeFits(const spectra::Spectrum& spectrum, const spectra::SpectrumMetadata& meta,
                                 const spectra::WriteOptions& options) {
    // The parts are joined as they stand, so folder has to end in a separator: base name "vega"
    // gives "vega-spectrum.fits" in the image's folder.
    const std::string proposed = session_.names.folder + session_.names.baseName + "-spectrum.fits";
    const auto chosen =
        services_.saveFileName(window_, QString::fromStdString(proposed), dialogFilter(kSpectrumFitsFilter));
    // Cancelling here writes no file, but the dialog's answers have already been remembered.
    if (!chosen) return;
    spectra::WriteResult result = spectra::writeSpectrumFits(chosen->toStdString(), spectrum, meta, options);
    const std::string nativeOnly(spectra_messages::kUncalibratedNativeOnly);
    // Added only if the writer has not said it already, so the message appears once.
    if (!spectrum.calibrated && std::find(result.messages.begin(), result.messages.end(), nativeOnly) ==
                                    result.messages.end())
        result.messages.push_back(nativeOnly);
    // The same messages are an error if no file was written and a note if one was; a save without
    // messages is silent.
    if (!result.written)
        services_.showError(joined(result.messages));
    else if (!result.messages.empty())
        services_.showNote(joined(result.messages));
}

void SpectrumProducts::addOverlay() {
    const auto chosen = services_.openFileName(window_, QStringLiteral("*.*"), dialogFilter(kOverlayFilter));
    if (!chosen) return;
    const std::string path = chosen->toStdString();
    std::string problem;
    auto overlay = readOverlay(path, problem);
    if (!overlay) {
        services_.showError(QString::fromStdString(path + ": " + problem));
        return;
    }
    // An overlay with wavelengths cannot be placed on an axis of columns alone, so it is refused.
    // One without wavelengths passes this check.
    if (overlay->spectrum.calibrated && !session_.calibration.available) {
        services_.showError(QString::fromStdString(overlay->name) + qs(spectra_messages::kOverlayNotPlaced));
        return;
    }
    // Asked only for the first overlay, the one placeShift() compares with; the note does not stop
    // it from being added.
    if (overlays_.empty() && !spectra::comparable(current(), overlay->spectrum))
        services_.showNote(qs(spectra_messages::kOverlayNotComparable));
    // The path goes into the session along with the overlay here, so that reload() can read it
    // again.
    session_.spectrumWindow.overlayFiles.push_back(path);
    overlays_.push_back(std::move(*overlay));
    showOptions();
    redraw_();
}

void SpectrumProducts::removeOverlays() {
    // Both lists are emptied together; a path left behind would bring its overlay back at the next
    // reload().
    session_.spectrumWindow.overlayFiles.clear();
    overlays_.clear();
    showOptions();
    redraw_();
}

}  // namespace quorvix
