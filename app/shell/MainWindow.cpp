// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

#include "DialogControls.h"
#include "InfoWindows.h"
#include "InstalledFiles.h"
#include "MenuEnabling.h"
#include "PictureBoxes.h"
#include "ProgramInfo.h"
#include "ReadoutFrame.h"
#include "SessionCommands.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowNames.h"
#include "ZoomCustomDialog.h"

namespace quorvix {

// Builds the main window and ties it to the session: image view, readout labels, menus, the
// registry of secondary windows, and the hooks through which the session asks for redraws. A menu
// action leads either to a member slot or to the registry, which opens windows by name. The order
// of construction matters: registerOwnWindows finds menu items by object name, so the menus must
// exist first, and startUp comes last because it uses the controls, menus and hooks. Later, the
// session's view state decides which menus are enabled.
MainWindow::MainWindow(Session& session, UiServices& services, QWidget* parent)
    : QMainWindow(parent), session_(session), services_(services) {
    setObjectName(QStringLiteral("frmMainMenufrm"));
    buildControls();
    buildMenus();
    registerOwnWindows();
    // Every applied region change redraws the outlines: that is where it is recorded
    // for Ctrl+Z.
    session_.hooks.redrawRoiRectangles = [this] {
        redrawRoiRectangles();
        recordRoiChange();
    };
    session_.hooks.refreshAnalysisWindows = [this] { refreshAnalysisWindows(); };
    // The file dialogs start in the open image's folder.
    services_.imageFolder = [this] {
        if (session_.viewState != MainViewState::Image) return QString();
        // cleanPath drops a trailing slash, so "/data/run 1/" becomes "/data/run 1".
        return QDir::cleanPath(QString::fromStdString(session_.names.folder));
    };
    session_.hooks.refreshDataThresholdWindows = [this] {
        // Goes through the names in their fixed order and reopens only windows that are open now;
        // a closed one stays closed.
        for (std::string_view name : windows::kDataThresholdRefreshOrder)
            if (registry_.isOpen(name)) registry_.reopen(name);
    };
    startUp();
}

MainWindow::~MainWindow() {
    // The session outlives the window: it must not call back into it.
    session_.hooks = SessionHooks{};
    // This function captured the window as well, so it is emptied for the same reason as the
    // hooks.
    services_.imageFolder = nullptr;
}

// The qualifier is needed: inside the class the plain name finds this member, which takes no
// argument, and the call would not compile.
double MainWindow::twipsPerPixel() const { return quorvix::twipsPerPixel(this); }

void MainWindow::buildControls() {
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(central_);
    // The layout follows the size of the central widget, so its resize events are watched here and
    // eventFilter calls layoutView.
    central_->installEventFilter(this);

    // view_ keeps the full set of controls; the members assigned below are shortcuts to the ones
    // used most, not further widgets.
    view_ = createImageViewControls(central_);
    imageBox_ = view_.imageBox;
    pictureHolder_ = view_.pictureHolder;
    fileNameLabel_ = view_.fileNameLabel;
    connect(imageBox_, &ImageBox::mousePressed, this, &MainWindow::boxPressed);
    connect(imageBox_, &ImageBox::mouseMoved, this, &MainWindow::boxMoved);
    connect(imageBox_, &ImageBox::mouseReleased, this, &MainWindow::boxReleased);

    roi1Outline_ = new RectangleShape(imageBox_);
    roi1Outline_->setObjectName(QStringLiteral("shpRoI1Rectangle"));
    roi2Outline_ = new RectangleShape(imageBox_);
    roi2Outline_->setObjectName(QStringLiteral("shpRoI2Rectangle"));

    // The order of this array decides which label values[0] to values[4] refer to, so a change
    // here must be matched in the assignments below.
    const ReadoutField readout[] = {kReadoutX, kReadoutY, kReadoutWavelength, kReadoutGreyscale, kReadoutIntensity};
    const std::vector<QLabel*> values = fillReadoutFrame(view_.valuesFrame, readout);
    xReading_ = values[0];
    yReading_ = values[1];
    wavelengthReading_ = values[2];
    greyReading_ = values[3];
    intensityReading_ = values[4];
    // The window never gets so narrow that the readout frame is cut.
    central_->setMinimumWidth(view_.valuesFrame->width() + 2 * twipsToPixels(60, twipsPerPixel()));
}

QMenu* MainWindow::addMenu(QMenu* parentMenu, const char* name, const char* caption) {
    return addNamedMenu(parentMenu, menuBar(), name, caption);
}

// functionKey counts from 1, so 7 gives Key_F1 + 6, which is F7. Zero or less leaves the item
// without a shortcut.
QAction* MainWindow::addItem(QMenu* menu, const char* name, const char* caption, int functionKey) {
    QAction* a = addNamedItem(menu, name, caption);
    if (functionKey > 0) a->setShortcut(QKeySequence(Qt::Key_F1 + (functionKey - 1)));
    return a;
}

// Searches all descendants by object name and gives null if there is no match. applyMenuEnabling
// uses the result unchecked, so a name changed in buildMenus has to be changed there and in
// registerWindow too. The length is passed along because a string_view need not end in a zero
// byte.
QAction* MainWindow::item(std::string_view name) const {
    return findChild<QAction*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

QMenu* MainWindow::menu(std::string_view name) const {
    return findChild<QMenu*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void MainWindow::buildMenus() {
    QMenu* file = addMenu(nullptr, "mnuFile", "&File");
    QAction* open = addItem(file, "mnuFileOpen", "&Open...", 1);
    // setShortcuts replaces the F1 that addItem has just set, so F1 is listed again beside the
    // platform's usual key for Open.
    open->setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(QKeySequence::Open)});
    connect(open, &QAction::triggered, this, &MainWindow::openCommand);
    recentMenu_ = addMenu(file, "mnuFileOpenRecent", "Open &Recent");
    // The submenu is filled just before it shows, so it need not be updated whenever the list of
    // files changes.
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::rebuildRecentMenu);
    QMenu* save = addMenu(file, "mnuFileSave", "&Save As");
    connect(addItem(save, "mnuFileSaveAsImage", "&Image...", 2), &QAction::triggered, this, &MainWindow::saveAsImage);
    connect(addItem(save, "mnuFileSaveAsDisplay", "&Display..."), &QAction::triggered, this,
            &MainWindow::saveAsDisplay);
    connect(addItem(file, "mnuFilePrint", "&Print..."), &QAction::triggered, this, &MainWindow::printCommand);
    connect(addItem(file, "mnuFileUseInstrumentFiles", "&Use Instrument Files From..."), &QAction::triggered, this,
            &MainWindow::useInstrumentFiles);
    QAction* initial = addItem(file, "mnuFileInitialDisplayThresholds", "Set &Initial Display Thresholds...");
    connect(initial, &QAction::triggered, this, [this] { registry_.reopen(windows::kInitialThresholds); });
    markWhileOpen(initial, windows::kInitialThresholds);
    connect(addItem(file, "mnuFileClose", "&Close"), &QAction::triggered, this, &MainWindow::closeCommand);
    // Exit goes through close, so it takes the same path through closeEvent as the window's own
    // close button.
    connect(addItem(file, "mnuFileExit", "&Exit"), &QAction::triggered, this, &QWidget::close);

    QMenu* image = addMenu(nullptr, "mnuImage", "&Image");
    QAction* information = addItem(image, "mnuImageInformation", "&Information...");
    connect(information, &QAction::triggered, this, [this] { registry_.reopen(windows::kInformation); });
    markWhileOpen(information, windows::kInformation);
    // The zoom menu only reports what was chosen; the zooming itself stays in this window, reached
    // through these callbacks. The fixed entries also pass their item name, as the custom dialog
    // does with "mnuImageZoomCustom".
    zoomMenu_ = new ZoomMenu(image, {
        .step = [this](bool in) { zoomStep(in); },
        .fit = [this](bool toHeight) { fitZoom(toHeight); },
        .fixed = [this](const std::string& text, std::string_view name) { applyZoom(text, name); },
        .custom = [this] { registry_.reopen(windows::kZoomCustom); },
    });

    QAction* invert = addItem(image, "mnuImageInvertDisplay", "In&vert Display");
    invert->setCheckable(true);
    // Slots run in the order they were connected, so syncInversionChecks sees the state that
    // invertDisplay leaves behind. triggered is not emitted by setChecked, so setting a mark from
    // code does not invert again.
    connect(invert, &QAction::triggered, this, &MainWindow::invertDisplay);
    connect(invert, &QAction::triggered, this, &MainWindow::syncInversionChecks);
    QAction* saturated = addItem(image, "mnuImageShowSaturated", "Show &Saturated");
    saturated->setCheckable(true);
    // Set before the connection below, so that taking over the session's value does not count as a
    // change and call showSaturationChange during construction.
    saturated->setChecked(session_.saturation.showMarks);
    // toggled, unlike triggered, also fires when code changes the mark, so the session flag
    // follows the item either way.
    connect(saturated, &QAction::toggled, this, [this](bool on) {
        session_.saturation.showMarks = on;
        showSaturationChange();
    });
    QMenu* thresholds = addMenu(image, "mnuImageDisplayThresholds", "&Set Display Thresholds");
    QAction* perCent = addItem(thresholds, "mnuImageDisplayThresholdsAsPerCentValues", "As % &Values...", 3);
    connect(perCent, &QAction::triggered, this, [this] {
        reopenWithDisplayThresholdGuard(windows::kPerCentThresholds, windows::kAbsoluteThresholds);
    });
    markWhileOpen(perCent, windows::kPerCentThresholds);
    QAction* absolute = addItem(thresholds, "mnuImageDisplayThresholdsAsAbsoluteValues", "As &Absolute Values...", 4);
    connect(absolute, &QAction::triggered, this, [this] {
        reopenWithDisplayThresholdGuard(windows::kAbsoluteThresholds, windows::kPerCentThresholds);
    });
    markWhileOpen(absolute, windows::kAbsoluteThresholds);
    QMenu* displaySettings = addMenu(image, "mnuImageDisplaySettings", "Display &Settings");
    connect(addItem(displaySettings, "mnuImageDisplaySettingsOpen", "&Open..."), &QAction::triggered, this,
            &MainWindow::displaySettingsOpen);
    connect(addItem(displaySettings, "mnuImageDisplaySettingsSaveAs", "&Save As..."), &QAction::triggered, this,
            &MainWindow::displaySettingsSaveAs);
    image->addSeparator();
    QAction* reductionFrames = addItem(image, "mnuImageReductionFrames", "Reduction &Frames...");
    // The reduction, stack, geometry and About windows go through showOrRaise instead of reopen,
    // and their items carry no open mark.
    connect(reductionFrames, &QAction::triggered, this, [this] { registry_.showOrRaise(windows::kReduction); });
    QAction* stackImages = addItem(image, "mnuImageStackImages", "Stac&k Images...");
    connect(stackImages, &QAction::triggered, this, [this] { registry_.showOrRaise(windows::kStack); });
    QAction* applyGeometry = addItem(image, "mnuImageApplyGeometry", "Apply &Geometry");
    applyGeometry->setCheckable(true);
    applyGeometry->setChecked(applyGeometry_);
    connect(applyGeometry, &QAction::triggered, this, &MainWindow::toggleGeometry);

    QMenu* analysis = addMenu(nullptr, "mnuAnalysis", "&Analysis");
    QAction* spectrum = addItem(analysis, "mnuAnalysisXAxisProjection", "&SPECTRUM (X Axis Projection)...", 7);
    connect(spectrum, &QAction::triggered, this, [this] { reopenWithRoiImageGuard(windows::kSpectrum, false); });
    markWhileOpen(spectrum, windows::kSpectrum);
    QAction* profile = addItem(analysis, "mnuAnalysisYAxisProjection", "&PROFILE (Y Axis Projection)...", 8);
    connect(profile, &QAction::triggered, this, [this] { reopenWithRoiImageGuard(windows::kProfile, false); });
    markWhileOpen(profile, windows::kProfile);
    QAction* centroid = addItem(analysis, "mnuAnalysisAreaProperties", "&Centroid and Area Measurement...", 9);
    connect(centroid, &QAction::triggered, this, [this] { reopenWithRoiImageGuard(windows::kCentroid, false); });
    markWhileOpen(centroid, windows::kCentroid);
    QAction* invertIntensity = addItem(analysis, "mnuAnalysisInvertIntensity", "&Invert (Maximum - Intensity)");
    invertIntensity->setCheckable(true);
    connect(invertIntensity, &QAction::triggered, this, &MainWindow::invertIntensity);
    connect(invertIntensity, &QAction::triggered, this, &MainWindow::syncInversionChecks);
    QAction* dataThresholds = addItem(analysis, "mnuAnalysisDataThresholdsAsAbsoluteValues", "Set Data &Thresholds...", 5);
    connect(dataThresholds, &QAction::triggered, this, &MainWindow::reopenDataThresholds);
    markWhileOpen(dataThresholds, windows::kDataThresholds);
    QAction* regions =
        addItem(analysis, "mnuAnalysisRegionsofInterestAsAbsoluteValues", "Set &Regions of Interest Size and Position...", 6);
    // The undo item is refreshed after the regions window opens; the windowClosed connection below
    // does the same when a window closes.
    connect(regions, &QAction::triggered, this, [this] {
        registry_.reopen(windows::kRoiCoordinates);
        updateUndoItem();
    });
    markWhileOpen(regions, windows::kRoiCoordinates);
    QAction* undo = addItem(analysis, "mnuAnalysisUndoRegionChange", "&Undo Region Change");
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, &MainWindow::undoRoiChange);
    // Ctrl+Z works without the menu being shown, and Qt does not trigger a disabled action from
    // its shortcut. Refreshing only here could leave the item in an outdated state, hence the
    // further updates when windows open or close.
    connect(analysis, &QMenu::aboutToShow, this, &MainWindow::updateUndoItem);
    connect(&registry_, &WindowRegistry::windowClosed, this, &MainWindow::updateUndoItem);
    QAction* roiDisplay = addItem(analysis, "mnuAnalysisRegionsofInterestDisplay", "&Display Region of Interest...");
    connect(roiDisplay, &QAction::triggered, this, [this] { registry_.reopen(windows::kRoiDisplay); });
    markWhileOpen(roiDisplay, windows::kRoiDisplay);
    QAction* histogram = addItem(analysis, "mnuAnalysisIntensityDistribution", "&Histogram (Intensity Distribution)...");
    connect(histogram, &QAction::triggered, this, [this] { reopenWithRoiImageGuard(windows::kHistogram, true); });
    markWhileOpen(histogram, windows::kHistogram);
    QAction* calibration = addItem(analysis, "mnuAnalysisWavelengthCalibration", "&Wavelength Calibration...");
    connect(calibration, &QAction::triggered, this, [this] { reopenWithRoiImageGuard(windows::kCalibration, true); });
    markWhileOpen(calibration, windows::kCalibration);
    QAction* geometry = addItem(analysis, "mnuAnalysisGeometryCorrection", "&Geometry Correction...");
    connect(geometry, &QAction::triggered, this, [this] { registry_.showOrRaise(windows::kGeometry); });
    QMenu* analysisSettings = addMenu(analysis, "mnuAnalysisAnalysisSettings", "&Analysis Settings");
    connect(addItem(analysisSettings, "mnuAnalysisAnalysisSettingsOpen", "&Open..."), &QAction::triggered, this,
            &MainWindow::analysisSettingsOpen);
    connect(addItem(analysisSettings, "mnuAnalysisAnalysisSettingsSaveAs", "&Save As..."), &QAction::triggered, this,
            &MainWindow::analysisSettingsSaveAs);

    QMenu* help = addMenu(nullptr, "mnuHelp", "&Help");
    connect(addItem(help, "mnuHelpUserGuide", "User &Guide"), &QAction::triggered, this, &MainWindow::showUserGuide);
    connect(addItem(help, "mnuHelpAbout", "&About..."), &QAction::triggered, this,
            [this] { registry_.showOrRaise(windows::kAbout); });
}

// Hands the registry a factory together with the menu item whose mark shows that the window is
// open. A window without a row in the table, such as About or the custom zoom dialog, is
// registered with a null item. Must run after buildMenus, otherwise item() finds nothing and the
// window gets no mark. A new window with a marked item needs a row here as well as a markWhileOpen
// call.
void MainWindow::registerWindow(std::string_view name, WindowRegistry::Factory factory) {
    const std::pair<std::string_view, const char*> checkedItems[] = {
        {windows::kInformation, "mnuImageInformation"},
        {windows::kPerCentThresholds, "mnuImageDisplayThresholdsAsPerCentValues"},
        {windows::kAbsoluteThresholds, "mnuImageDisplayThresholdsAsAbsoluteValues"},
        {windows::kInitialThresholds, "mnuFileInitialDisplayThresholds"},
        {windows::kCentroid, "mnuAnalysisAreaProperties"},
        {windows::kDataThresholds, "mnuAnalysisDataThresholdsAsAbsoluteValues"},
        {windows::kRoiCoordinates, "mnuAnalysisRegionsofInterestAsAbsoluteValues"},
        {windows::kRoiDisplay, "mnuAnalysisRegionsofInterestDisplay"},
        {windows::kSpectrum, "mnuAnalysisXAxisProjection"},
        {windows::kProfile, "mnuAnalysisYAxisProjection"},
        {windows::kHistogram, "mnuAnalysisIntensityDistribution"},
        {windows::kCalibration, "mnuAnalysisWavelengthCalibration"},
    };
    QAction* checkItem = nullptr;
    for (const auto& [window, itemName] : checkedItems)
        if (window == name) checkItem = item(itemName);
    registry_.setFactory(name, std::move(factory), checkItem);
}

// The factories only describe how to make each window; nothing is created until the registry calls
// them. Each window gets this one as its Qt parent, which deletes it at the latest when the main
// window goes.
void MainWindow::registerOwnWindows() {
    registerWindow(windows::kInformation, [this]() -> QWidget* {
        return new InformationWindow(session_, [this] { showSaturationChange(); }, this);
    });
    registerWindow(windows::kAbout, [this]() -> QWidget* { return new AboutWindow(this); });
    // The dialog holds no session reference: one callback reads the current zoom text when asked,
    // the other applies what was entered.
    registerWindow(windows::kZoomCustom, [this]() -> QWidget* {
        return new ZoomCustomDialog([this] { return session_.mainZoom.zoomText; },
                                    [this](const std::string& text) { applyZoom(text, "mnuImageZoomCustom"); }, this);
    });
}

void MainWindow::markWhileOpen(QAction* action, std::string_view window) {
    action->setCheckable(true);
    // Choosing the item toggles its mark by itself; afterwards the mark shows whether
    // the window is open (the registry keeps it so while the window lives).
    const std::string name(window);
    // The lambda keeps its own copy of the name, since the view passed in may not last as long as
    // the action. Callers connect the slot that opens the window before they call markWhileOpen,
    // so by the time this one runs, isOpen already reflects the choice.
    connect(action, &QAction::triggered, this, [this, action, name] { action->setChecked(registry_.isOpen(name)); });
}

// Descends into submenus so that the items themselves are switched and not just the menu titles.
// Each item gets the same value, so an item with a rule of its own must be set afterwards.
void MainWindow::setMenuEnabled(QMenu* m, bool enabled) {
    m->menuAction()->setEnabled(enabled);
    for (QAction* a : m->actions()) {
        if (QMenu* sub = a->menu()) {
            setMenuEnabled(sub, enabled);
        } else {
            a->setEnabled(enabled);
        }
    }
}

// Derives the flags from the view state alone and applies them to menus and items found by name.
// Has to run again whenever the view state changes.
void MainWindow::applyMenuEnabling() {
    const MenuEnabling e = menuEnablingFor(session_.viewState);
    setMenuEnabled(menu("mnuFileSave"), e.fileSave);
    item("mnuFilePrint")->setEnabled(e.filePrint);
    item("mnuFileClose")->setEnabled(e.fileClose);
    setMenuEnabled(menu("mnuImage"), e.image);
    setMenuEnabled(menu("mnuAnalysis"), e.analysis);
    // The instrument files go beside the open image.
    item("mnuFileUseInstrumentFiles")->setEnabled(e.image);
    // Must come after the Analysis menu is switched, because that has just given the undo item the
    // general value of the menu.
    updateUndoItem();
}

void MainWindow::clearReadout() {
    for (QLabel* label : {fileNameLabel_, xReading_, yReading_, wavelengthReading_, greyReading_, intensityReading_})
        label->clear();
}

void MainWindow::startUp() {
    // Folders, the initial-values file, the temporary folder and the presets of the
    // session; each failure has shown its message and the start-up goes on.
    startUpSession(session_);
    setWindowTitle(QString::fromStdString(programCaption()));
    // Follows startUpSession because it reads the session's view state.
    applyMenuEnabling();

    hideRoiRectangles();
    services_.printSettings = PrintSettings{};
    clearReadout();

    imageBox_->resetCoordinates();
    pictureHolder_->loadPicture(QString::fromStdString(logoPath(services_.installed.data)));
    // The undo history starts from the regions as the session start-up left them, so Ctrl+Z cannot
    // go back to a state before the presets.
    roiUndo_.reset(session_.roi);

    loadRecentFiles();
    setAcceptDrops(true);

    const double tpp = twipsPerPixel();
    // At 15 twips per pixel this is 8325 / 15 = 555 by 4125 / 15 = 275 pixels. The menu bar's
    // height is added so that it does not take space from the client area.
    resize(twipsToPixels(8325, tpp), twipsToPixels(4125, tpp) + menuBar()->sizeHint().height());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Shutdown: every secondary window closes in its fixed order, then this one.
    // Nothing is written or deleted.
    registry_.unloadInOrder(windows::kShutdownUnloadOrder);
    // The event is accepted on every path, so closing cannot be cancelled here.
    event->accept();
}

// Only reacts to the resize and then hands the event to the base class, so the central widget
// still receives it. Its new size is already set when the event arrives, so layoutView can use it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == central_ && event->type() == QEvent::Resize) layoutView();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace quorvix
