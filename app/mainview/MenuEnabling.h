// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Which menus of the main window are enabled in each state of the view.
#include "state/ViewState.h"

namespace quorvix {

struct MenuEnabling {
    bool fileSave = false;   // the "&Save As" submenu with both save items
    bool filePrint = false;
    bool fileClose = false;
    bool image = false;      // the whole "&Image" menu
    bool analysis = false;   // the whole "&Analysis" menu
    // Open, Set Initial Display Thresholds, Exit and About are always enabled.
};

constexpr MenuEnabling menuEnablingFor(MainViewState state) {
    switch (state) {
        case MainViewState::Image: return {true, true, true, true, true};
        case MainViewState::Closed: return {false, false, true, false, false};
        case MainViewState::Logo: break;
    }
    return {};
}

}  // namespace quorvix
