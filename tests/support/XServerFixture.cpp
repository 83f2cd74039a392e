#include "support/XServerFixture.h"

#include "support/EventLoopWait.h"
#include "support/XTestClient.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>

namespace velmora::test {

namespace {

constexpr int kStartTimeoutMs = 60000; // a busy machine may start programs slowly

} // namespace

XServerFixture::~XServerFixture()
{
    stop();
}

std::optional<int> XServerFixture::startForQt(const Options& options)
{
    const FixtureStart started = start(options);
    if (!started.started()) {
        std::fprintf(stderr, "%s\n", qPrintable(started.message));
        return started.status == FixtureStart::Status::ToolMissing && !isContinuousIntegration() ? 77 : 1;
    }
    qputenv("DISPLAY", m_display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return std::nullopt;
}

FixtureStart XServerFixture::start(const Options& options)
{
    stop();
    const QString xvfb = findProgram(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return FixtureStart::missing(QStringLiteral("Xvfb is not installed (Debian package xvfb)"));

    const QString screen = QStringLiteral("%1x%2x%3").arg(options.width).arg(options.height).arg(options.depth);
    // -displayfd 1: the server picks a free display and writes its number to standard output once
    // it accepts connections.
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          QStringLiteral("-noreset")};
    arguments << options.serverArguments;
    m_server = std::make_unique<ChildProcess>(xvfb, arguments, QProcessEnvironment::systemEnvironment(), true);
    if (!m_server->waitStarted())
        return FixtureStart::failed(QStringLiteral("Xvfb did not start"));
    const QByteArray number = m_server->readLine(kStartTimeoutMs);
    bool isNumber = false;
    number.toInt(&isNumber);
    if (!isNumber) {
        const QString log = QString::fromLocal8Bit(m_server->log());
        stop();
        return FixtureStart::failed(QStringLiteral("Xvfb gave no display number: %1").arg(log));
    }
    m_display = ':' + number;

    if (options.windowManager) {
        const FixtureStart wm = startHelper(QStringLiteral("openbox"), {}, m_windowManager,
                                            &XServerFixture::rootHasProperty,
                                            QByteArrayLiteral("_NET_SUPPORTING_WM_CHECK"));
        if (!wm.started())
            return wm;
    }
    if (options.compositor)
        return startCompositor();
    return FixtureStart::ok();
}

FixtureStart XServerFixture::startCompositor()
{
    return startHelper(QStringLiteral("xcompmgr"), {}, m_compositor, &XServerFixture::selectionHasOwner,
                       QByteArrayLiteral("_NET_WM_CM_S0"));
}

bool XServerFixture::stopCompositor()
{
    m_compositor.reset();
    return waitUntil([this] { return !selectionHasOwner(QByteArrayLiteral("_NET_WM_CM_S0")); }, kStartTimeoutMs);
}

FixtureStart XServerFixture::startHelper(const QString& name, const QStringList& arguments,
                                         std::unique_ptr<ChildProcess>& slot,
                                         bool (XServerFixture::*ready)(const QByteArray&) const,
                                         const QByteArray& readyAtom)
{
    const QString path = findProgram(name);
    if (path.isEmpty()) {
        stop();
        return FixtureStart::missing(QStringLiteral("%1 is not installed").arg(name));
    }
    slot = std::make_unique<ChildProcess>(path, arguments, environment());
    const auto isReady = [&] { return (this->*ready)(readyAtom); };
    waitUntil([&] { return isReady() || !slot->isRunning(); }, kStartTimeoutMs);
    if (!isReady()) {
        const QString log = QString::fromLocal8Bit(slot->log());
        stop();
        return FixtureStart::failed(QStringLiteral("%1 did not come up: %2").arg(name, log));
    }
    return FixtureStart::ok();
}

void XServerFixture::stop()
{
    // Clients first, so they do not complain about a vanished server.
    m_compositor.reset();
    m_windowManager.reset();
    m_server.reset();
    m_display.clear();
}

QProcessEnvironment XServerFixture::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
}

RunResult XServerFixture::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        RunResult missing;
        missing.errors = program.toUtf8() + " is not installed";
        return missing;
    }
    return runProgram(path, arguments, environment(), timeoutMs);
}

RunResult XServerFixture::activateWindow(quint32 window) const
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

bool XServerFixture::rootHasProperty(const QByteArray& atomName) const
{
    XTestClient x(m_display);
    return x.usable() && x.hasProperty(x.root(), atomName.constData());
}

bool XServerFixture::selectionHasOwner(const QByteArray& atomName) const
{
    XTestClient x(m_display);
    return x.usable() && x.hasSelectionOwner(atomName.constData());
}

} // namespace velmora::test
