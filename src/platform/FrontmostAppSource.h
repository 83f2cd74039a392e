#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

namespace velmora {

// The application whose window is active, as one reading.
struct FrontmostApp
{
    QString id;          // desktop-entry id ("firefox-esr"); may be empty when nothing names the app
    QString name;        // the catalog's localised name, else the window's WM_CLASS class
    qint64 pid = 0;      // 0 when unknown
    QString windowTitle; // outside text: show it as plain text only
    QRect frame;         // the active window with its decorations, in device pixels of the root window
    quint32 windowId = 0; // the X window, so a caller can tell one window of an app from another

    bool operator==(const FrontmostApp&) const = default;
};

// Tells which application is in front, and when another one comes to the front. Signals are
// delivered on the main thread.
class FrontmostAppSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~FrontmostAppSource() override = default;

    // A fresh reading (title and frame as they are now); nothing when no application is in
    // front: no active window, no window manager, or the desktop itself.
    virtual std::optional<FrontmostApp> frontmostApplication() = 0;

Q_SIGNALS:
    // Another application (a different id or process) came to the front, or none is.
    void frontmostApplicationChanged();
};

} // namespace velmora
