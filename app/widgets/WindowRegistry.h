// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The program's secondary windows: at most one of each, known by its object name.
// A window counts as open from its load (the factory creating and showing it) until
// it is closed by any means; the reopen rule closes an open instance (so its own
// closing behaviour runs) and shows a fresh one computed from the current state.
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

class QAction;
class QWidget;

namespace quorvix {

class WindowRegistry : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*()>;

    explicit WindowRegistry(QObject* parent = nullptr);
    // Windows still open go with the registry (a window without a parent would
    // otherwise outlive the program's main window).
    ~WindowRegistry() override;

    // How to load the window of that name. checkItem, when given, carries a check mark
    // while the window is open.
    void setFactory(std::string_view name, Factory factory, QAction* checkItem = nullptr);
    bool hasFactory(std::string_view name) const;

    // The window-open flag.
    bool isOpen(std::string_view name) const;
    QWidget* window(std::string_view name) const;

    // The reopen rule. Returns the new window, or nullptr when the window has no
    // factory yet.
    QWidget* reopen(std::string_view name);

    // Loads and shows the window, or only brings an open one forward (the About box).
    QWidget* showOrRaise(std::string_view name);

    // Closes the window if it is open; its closing behaviour runs.
    void unload(std::string_view name);
    void unloadInOrder(std::span<const std::string_view> names);

signals:
    // After a window of the registry was closed (by any means).
    void windowClosed(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        Factory factory;
        QPointer<QAction> checkItem;
        QPointer<QWidget> window;
    };
    Entry* find(std::string_view name);
    const Entry* find(std::string_view name) const;
    QWidget* load(const std::string& name, Entry& entry);
    void markClosed(QObject* window);

    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace quorvix
