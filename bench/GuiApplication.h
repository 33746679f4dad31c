// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The painting benchmarks measure and paint text with the fonts of a GUI application;
// without a display the offscreen platform serves.
#include <QGuiApplication>

namespace quorvix::bench {

inline void ensureGuiApplication() {
    if (QGuiApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quorvix_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

}  // namespace quorvix::bench
