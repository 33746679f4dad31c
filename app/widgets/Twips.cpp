// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace quorvix {

// Centres by the frame size, adding the screen's left and top because a second monitor may start
// at 1920; without any screen the window stays put.
void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

}  // namespace quorvix
