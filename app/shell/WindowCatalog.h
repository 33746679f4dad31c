// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The program's secondary windows, made known to the main window's registry.

namespace quorvix {

class MainWindow;

// Registers every secondary window that the program has.
void registerSecondaryWindows(MainWindow& window);

}  // namespace quorvix
