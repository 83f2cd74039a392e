#include "shell/DisplayLossHandler.h"

#include "shell/ShellLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>

#include <unistd.h>

namespace velmora {

namespace {

std::atomic<DisplayLossHandler*> g_current{nullptr};

std::function<bool()> qtConnectionBroken()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    return [connection] { return xcb_connection_has_error(connection) != 0; };
}

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

DisplayLossHandler::DisplayLossHandler(std::function<void()> save, std::function<bool()> broken,
                                       std::function<void()> end)
    : m_save(std::move(save)), m_broken(broken ? std::move(broken) : qtConnectionBroken()), m_end(std::move(end))
{
    if (!m_broken)
        return;
    if (!m_end)
        m_end = [] {
            std::fflush(nullptr);
            ::_exit(0);
        };
    DisplayLossHandler* none = nullptr;
    if (!g_current.compare_exchange_strong(none, this))
        return; // another handler watches already
    m_previous = qInstallMessageHandler(&DisplayLossHandler::handleMessage);
    m_installed = true;
}

DisplayLossHandler::~DisplayLossHandler()
{
    if (!m_installed)
        return;
    qInstallMessageHandler(m_previous);
    g_current.store(nullptr);
}

void DisplayLossHandler::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    DisplayLossHandler* self = g_current.load();
    if (!self)
        return;
    if (self->m_previous)
        self->m_previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
    self->checkConnection();
}

void DisplayLossHandler::checkConnection()
{
    // Only the main thread owns what is saved; the messages the save itself writes come back
    // here and pass.
    if (m_ending || !onMainThread() || !m_broken())
        return;
    m_ending = true;
    qCWarning(lcShell, "[SAN-SHELL] the connection to the X server broke: saving everything and ending");
    m_save();
    m_end();
}

} // namespace velmora
