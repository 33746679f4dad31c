// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "WindowRegistry.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

namespace quorvix {

// Keeps one entry per window name, with the factory, the action that shows its check mark and a
// guarded pointer to the open instance. A factory must be set before reopen or showOrRaise can do
// anything; both create windows through load, which puts an event filter on them. Closing hides a
// window, the filter sees the hide and markClosed empties the pointer, so the window counts as
// closed at once although Qt deletes it later.
WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

WindowRegistry::~WindowRegistry() {
    for (auto& [name, entry] : entries_) {
        if (entry.window) {
            // With the filter still in place, the hide during deletion would reach markClosed and
            // emit windowClosed from a registry that is being destroyed.
            entry.window->removeEventFilter(this);
            delete entry.window.data();
        }
    }
}

WindowRegistry::Entry* WindowRegistry::find(std::string_view name) {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

const WindowRegistry::Entry* WindowRegistry::find(std::string_view name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

void WindowRegistry::setFactory(std::string_view name, Factory factory, QAction* checkItem) {
    // Creates the entry on first use; a later call replaces only these two fields, so an open
    // window stays tracked.
    Entry& entry = entries_[std::string(name)];
    entry.factory = std::move(factory);
    entry.checkItem = checkItem;
}

bool WindowRegistry::hasFactory(std::string_view name) const {
    const Entry* entry = find(name);
    return entry != nullptr && static_cast<bool>(entry->factory);
}

bool WindowRegistry::isOpen(std::string_view name) const {
    const Entry* entry = find(name);
    return entry != nullptr && !entry->window.isNull();
}

QWidget* WindowRegistry::window(std::string_view name) const {
    const Entry* entry = find(name);
    return entry == nullptr ? nullptr : entry->window.data();
}

QWidget* WindowRegistry::load(const std::string& name, Entry& entry) {
    QWidget* w = entry.factory();
    if (w == nullptr) return nullptr;
    w->setObjectName(QString::fromStdString(name));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->installEventFilter(this);
    // A window deleted without being closed first: the flag is already clear (the
    // pointer is), only the check mark is left to remove, unless a new instance is open.
    connect(w, &QObject::destroyed, this, [this, name] {
        Entry* e = find(name);
        if (e != nullptr && e->window.isNull() && e->checkItem) e->checkItem->setChecked(false);
    });
    // Set before show(), so that code run by the show event already finds the window open.
    entry.window = w;
    if (entry.checkItem) entry.checkItem->setChecked(true);
    w->show();
    return w;
}

QWidget* WindowRegistry::reopen(std::string_view name) {
    Entry* entry = find(name);
    if (entry == nullptr || !entry->factory) return nullptr;
    if (entry->window) {
        // The filter runs inside close(), so the pointer is null right after it if the window did
        // close. entry stays valid whatever the close sets off, because entries are not erased and
        // map nodes do not move.
        entry->window->close();
        // A window that refused to close is brought forward instead of doubled.
        if (entry->window) {
            entry->window->raise();
            entry->window->activateWindow();
            return entry->window;
        }
    }
    return load(std::string(name), *entry);
}

QWidget* WindowRegistry::showOrRaise(std::string_view name) {
    Entry* entry = find(name);
    if (entry == nullptr || !entry->factory) return nullptr;
    if (entry->window) {
        entry->window->show();
        entry->window->raise();
        entry->window->activateWindow();
        return entry->window;
    }
    return load(std::string(name), *entry);
}

void WindowRegistry::unload(std::string_view name) {
    Entry* entry = find(name);
    if (entry != nullptr && entry->window) entry->window->close();
}

void WindowRegistry::unloadInOrder(std::span<const std::string_view> names) {
    // Names that are unknown or not open are passed over.
    for (std::string_view name : names) unload(name);
}

void WindowRegistry::markClosed(QObject* window) {
    for (auto& [name, entry] : entries_) {
        if (entry.window.data() != window) continue;
        // Cleared before the signal, so that a slot asking isOpen() gets false and one calling
        // reopen() loads a new instance.
        entry.window.clear();
        window->removeEventFilter(this);
        if (entry.checkItem) entry.checkItem->setChecked(false);
        emit windowClosed(QString::fromStdString(name));
        return;
    }
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event) {
    // Our windows are hidden only by closing them; a spontaneous hide is the window
    // system minimizing the window, which leaves it open.
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w != nullptr && w->isWindow() && !w->isVisible()) markClosed(watched);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quorvix
