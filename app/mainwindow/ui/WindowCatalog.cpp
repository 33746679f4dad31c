#include "WindowCatalog.h"

#include "MainWindow.h"

namespace quorvix {

void registerSecondaryWindows(MainWindow& window) {
    // The windows of the main window itself (the custom-zoom dialog) are registered by
    // the main window. The analysis windows register here as they are added, for example:
    //   window.registerWindow(windows::kSpectrum, [&window] { return new SpectrumWindow(window); });
    (void)window;
}

}  // namespace quorvix
