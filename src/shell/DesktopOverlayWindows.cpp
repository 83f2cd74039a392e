#include "shell/DesktopOverlayWindows.h"

#include "effects/EffectField.h"
#include "effects/EffectsLog.h"
#include "effects/OverlayView.h"
#include "platform/CompositorSource.h"
#include "platform/linux/X11OverlayHints.h"
#include "platform/linux/X11OverlaySurface.h"
#include "shell/PresentedOverlayWidget.h"
#include "shell/SpareOverlaySurfaces.h"
#include "ui_kit/NativeGeometry.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace velmora {

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Makes sure requests Qt has queued for its windows have reached the X server.
void flushQtConnection()
{
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        if (xcb_connection_t* c = x11->connection())
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip
}

constexpr Qt::WindowFlags kOverlayFlags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                         | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::Tool
                                         | Qt::X11BypassWindowManagerHint;

// How long the surface of a window that went is kept for the next one: longer than the pause
// between two showings of the edge effects.
constexpr int kSpareKeepMs = 30'000;

// On X11 the window's pixels go to an overlay surface of our own (see PresentedOverlayWidget),
// one kept from an earlier window of the same size where there is one; elsewhere, or where no
// such surface can be made, Qt shows the widget itself.
std::unique_ptr<QWidget> makeOverlayWidget(const QRect& frame, SpareOverlaySurfaces& spare)
{
    if (onX11()) {
        const QRect pixels = NativeGeometry::toNative(frame);
        if (std::unique_ptr<OverlaySurface> kept = spare.take(pixels.size())) {
            kept->setGeometry(pixels);
            return std::make_unique<PresentedOverlayWidget>(std::move(kept), kOverlayFlags);
        }
        if (auto surface = X11OverlaySurface::create(QByteArray(), pixels)) {
            surface->setKeepsPixelsWhileHidden(true);
            return std::make_unique<PresentedOverlayWidget>(std::move(surface), kOverlayFlags);
        }
    }
    return std::make_unique<QWidget>(nullptr, kOverlayFlags);
}

class DesktopOverlayWindow final : public OverlayWindow
{
public:
    DesktopOverlayWindow(const QRect& frame, const std::shared_ptr<SpareOverlaySurfaces>& spare)
        : m_widget(makeOverlayWidget(frame, *spare))
        , m_presented(qobject_cast<PresentedOverlayWidget*>(m_widget.get()))
        , m_spare(spare)
    {
        m_widget->setAttribute(Qt::WA_TranslucentBackground);
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
        m_widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_widget->setAttribute(Qt::WA_X11DoNotAcceptFocus);
        m_widget->setWindowTitle(QStringLiteral("Velmora"));
        m_widget->setGeometry(frame);
    }
    ~DesktopOverlayWindow() override
    {
        // The surface stays for the next window, hidden, its content gone.
        const std::shared_ptr<SpareOverlaySurfaces> spare = m_spare.lock();
        if (m_presented && spare) {
            m_content = nullptr; // a child of the widget: it goes with the surface handed over
            spare->give(m_presented->takeSurface());
        }
    }

    QWidget& widget() { return *m_widget; }

    void setFrame(const QRect& frame) override { m_widget->setGeometry(frame); }
    QRect frame() const override { return m_widget->geometry(); }
    void setContent(std::unique_ptr<QWidget> view) override
    {
        delete m_content;
        m_content = view.release();
        m_content->setParent(m_widget.get());
        m_content->move(0, 0);
        // An overlay view's field fills the window: its frames go to the surface as they are
        // painted, without Qt repainting the window.
        if (m_presented) {
            auto* overlay = qobject_cast<OverlayView*>(m_content);
            EffectField* field = overlay ? overlay->field() : nullptr;
            if (field)
                field->presentThrough(&m_presented->surface());
            m_presented->setContentPresentsItself(field != nullptr);
        }
        if (m_widget->isVisible())
            m_content->show();
    }
    QWidget* content() const override { return m_content; }
    void orderFront() override
    {
        if (m_content)
            m_content->show();
        m_widget->show();
        m_widget->raise();
        if (m_presented)
            m_presented->surface().show(); // back on top
    }
    void orderOut() override { m_widget->hide(); }
    quint32 windowNumber() const override
    {
        if (m_presented)
            return m_presented->surface().windowNumber();
        return m_widget->testAttribute(Qt::WA_WState_Created) ? static_cast<quint32>(m_widget->winId()) : 0;
    }
    // The window whose input shape must be empty; making it on X11 needs Qt's native window.
    quint32 nativeWindow()
    {
        return m_presented ? m_presented->surface().windowNumber() : static_cast<quint32>(m_widget->winId());
    }

private:
    std::unique_ptr<QWidget> m_widget;
    PresentedOverlayWidget* m_presented; // m_widget, when a surface shows it
    QWidget* m_content = nullptr; // a child of m_widget
    std::weak_ptr<SpareOverlaySurfaces> m_spare;
};

} // namespace

DesktopOverlayWindows::DesktopOverlayWindows(const CompositorSource& compositor)
    : m_compositor(compositor), m_spare(std::make_shared<SpareOverlaySurfaces>(kSpareKeepMs))
{
    if (onX11())
        m_hints = std::make_unique<X11OverlayHints>();
}

DesktopOverlayWindows::~DesktopOverlayWindows() = default;

std::unique_ptr<OverlayWindow> DesktopOverlayWindows::create(const QRect& frame)
{
    // Without a compositing manager a translucent window is drawn black over the desktop. The
    // shell logs the compositor's comings and goings.
    if (!m_compositor.isRunning())
        return nullptr;
    auto window = std::make_unique<DesktopOverlayWindow>(frame, m_spare);
    if (onX11()) {
        const quint32 id = window->nativeWindow();
        flushQtConnection();
        // Clicks must reach the windows beneath; an overlay that would swallow them is not shown.
        if (!m_hints || !m_hints->hasEmptyInputShape(id)) {
            if (!m_reportedInputShape)
                qCWarning(lcEffectsOverlay).noquote()
                    << QStringLiteral("[SAN-OVERLAY] overlay windows cannot let clicks through here (no input "
                                      "shapes): the screen effects stay off");
            m_reportedInputShape = true;
            return nullptr;
        }
    }
    return window;
}

std::optional<QRect> DesktopOverlayWindows::mainScreenFrame() const
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return std::nullopt;
}

} // namespace velmora
