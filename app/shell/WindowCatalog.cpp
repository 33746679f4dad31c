// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "WindowCatalog.h"

#include "CalibrationWindow.h"
#include "CentroidWindow.h"
#include "DataThresholdsWindow.h"
#include "GeometryWindow.h"
#include "HistogramWindow.h"
#include "MainWindow.h"
#include "ProjectionLimitsDialog.h"
#include "ProjectionWindow.h"
#include "ReductionWindows.h"
#include "RoiCoordinatesWindow.h"
#include "RoiDisplayWindow.h"
#include "ThresholdsDialog.h"
#include "WindowNames.h"

namespace quorvix {
namespace {

void registerThresholdDialog(MainWindow& window, std::string_view name, ThresholdDialogKind kind) {
    window.registerWindow(name, [&window, kind]() -> QWidget* {
        auto* dialog = new ThresholdsDialog(window.session(), kind, &window);
        // Apply: the picture at the current zoom and an open histogram drawn anew.
        QObject::connect(dialog, &ThresholdsDialog::applyRequested, &window, [&window] {
            window.rebuildDisplay();
            window.refreshView(window.session().mainZoom.zoomText);
            if (window.registry().isOpen(windows::kHistogram)) window.registry().reopen(windows::kHistogram);
        });
        return dialog;
    });
}

}  // namespace

void registerSecondaryWindows(MainWindow& window) {
    // The custom-zoom dialog is registered by the main window itself.
    registerThresholdDialog(window, windows::kPerCentThresholds, ThresholdDialogKind::PerCent);
    registerThresholdDialog(window, windows::kAbsoluteThresholds, ThresholdDialogKind::Absolute);
    registerThresholdDialog(window, windows::kInitialThresholds, ThresholdDialogKind::Initial);

    Session& session = window.session();
    window.registerWindow(windows::kRoiCoordinates, [&session, &window]() -> QWidget* {
        return new RoiCoordinatesWindow(session, &window);
    });
    window.registerWindow(windows::kCentroid, [&session, &window]() -> QWidget* { return new CentroidWindow(session, &window); });
    window.registerWindow(windows::kDataThresholds, [&session, &window]() -> QWidget* {
        return new DataThresholdsWindow(session, &window);
    });
    // A window of its own on the screen, not inside the main window.
    window.registerWindow(windows::kRoiDisplay, [&window]() -> QWidget* {
        return new RoiDisplayWindow(window.session(), window.services(), window.registry());
    });
    // The plot windows are windows of their own on the screen; their limits dialogs
    // belong to the main window, since they outlive a plot window's reload.
    for (const ProjectionAxis axis : {ProjectionAxis::X, ProjectionAxis::Y}) {
        const bool x = axis == ProjectionAxis::X;
        window.registerWindow(x ? windows::kSpectrum : windows::kProfile, [&window, axis]() -> QWidget* {
            return new ProjectionWindow(axis, window.session(), window.services(), window.registry());
        });
        window.registerWindow(x ? windows::kSpectrumLimits : windows::kProfileLimits, [&window, axis]() -> QWidget* {
            return new ProjectionLimitsDialog(axis, window.session(), window.registry(), &window);
        });
    }
    window.registerWindow(windows::kHistogram, [&window]() -> QWidget* {
        return new HistogramWindow(window.session(), window.services());
    });
    // A window of its own on the screen: it writes SpecCal.txt for the open image.
    window.registerWindow(windows::kCalibration, [&window]() -> QWidget* { return new CalibrationWindow(window.session()); });
    window.registerWindow(windows::kReduction, [&window]() -> QWidget* {
        return new ReductionWindow(window.programMasters(), window.session(), window.services(), &window);
    });
    window.registerWindow(windows::kStack, [&window]() -> QWidget* {
        return new StackWindow(window.programMasters(), window.services(),
                               [&window](const std::string& path) { return window.openPathAsItIs(QString::fromStdString(path)); },
                               &window);
    });
    // A window of its own on the screen: it writes SpecGeom.txt for the open image,
    // which is then opened afresh, straightened.
    window.registerWindow(windows::kGeometry, [&window]() -> QWidget* {
        return new GeometryWindow(window.session(),
                                  {[&window] { return window.pixelsAsOpened(); }, [&window] { window.reopenImage(); }});
    });
    window.registerWindow(windows::kRoiZoomCustom, [&window]() -> QWidget* {
        return createRoiZoomCustomDialog(window.session(), window.registry(), &window);
    });
}

}  // namespace quorvix
