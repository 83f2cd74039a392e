#pragma once

#include <QRect>
#include <QtGlobal>

#include <memory>
#include <optional>

class QWidget;

namespace velmora {

// A borderless, transparent, click-through window above all others, on every desktop, that
// never takes the focus. It hosts one view.
class OverlayWindow
{
public:
    virtual ~OverlayWindow() = default;
    // Frame in logical pixels of the desktop.
    virtual void setFrame(const QRect& frame) = 0;
    virtual QRect frame() const = 0;
    // Replaces the hosted view (the old one is destroyed).
    virtual void setContent(std::unique_ptr<QWidget> view) = 0;
    virtual QWidget* content() const = 0;
    // Shows the window above the others without activating it.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // The window system's number for the window; 0 before it has one.
    virtual quint32 windowNumber() const = 0;
};

// Makes overlay windows and tells where the primary screen is.
class OverlayWindowFactory
{
public:
    virtual ~OverlayWindowFactory() = default;
    // Null when no click-through window can be shown here (no compositing manager, no input
    // shapes); the factory says why in the log.
    virtual std::unique_ptr<OverlayWindow> create(const QRect& frame) = 0;
    // The primary screen's geometry in logical pixels; nothing without a screen.
    virtual std::optional<QRect> mainScreenFrame() const = 0;
};

} // namespace velmora
