#pragma once

#include "support/ChildProcess.h"
#include "support/FixtureStart.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <memory>
#include <optional>

namespace velmora::test {

// A private X server for one test: Xvfb on a free display (chosen by the server through
// -displayfd), optionally with openbox as window manager and xcompmgr as compositing manager.
// Everything it started is stopped when it goes away.
//
//     XServerFixture x;
//     VELMORA_REQUIRE_STARTED(x.start({.windowManager = true}));
//     ScopedEnv display("DISPLAY", x.display());
//     x.run("xdotool", {"key", "a"});
class XServerFixture final
{
public:
    struct Options
    {
        bool windowManager = false; // openbox; start() returns once it owns the screen
        bool compositor = false;    // xcompmgr; start() returns once _NET_WM_CM_S0 has an owner
        int width = 1280;
        int height = 800;
        int depth = 24;
        QStringList serverArguments = {}; // more Xvfb arguments, e.g. {"-extension", "DPMS"}
    };

    XServerFixture() = default;
    ~XServerFixture();
    XServerFixture(const XServerFixture&) = delete;
    XServerFixture& operator=(const XServerFixture&) = delete;

    // Starts the server and the requested helpers. Missing programs give ToolMissing.
    FixtureStart start(const Options& options);
    FixtureStart start() { return start(Options{}); }
    // For a test program whose tests all run under Qt on this server: starts it and points
    // DISPLAY and Qt's platform at it (before the QApplication is made). When it does not start,
    // says why and returns the program's exit code: 77 (skipped) when a tool is missing outside
    // CI, else 1.
    std::optional<int> startForQt(const Options& options);
    void stop();
    // Starts xcompmgr on the running server, as a desktop turning compositing on; returns once
    // _NET_WM_CM_S0 has an owner.
    FixtureStart startCompositor();
    // Ends xcompmgr, as a desktop turning compositing off; true once _NET_WM_CM_S0 has no owner.
    bool stopCompositor();

    // ":N", or empty before start().
    QByteArray display() const { return m_display; }
    // The process environment with DISPLAY pointing at this server.
    QProcessEnvironment environment() const;
    // Runs a program (xdotool, xprop, ...) against this server and waits for it to end.
    RunResult run(const QString& program, const QStringList& arguments, int timeoutMs = 60000) const;
    // Activates the window as a pager or a click would (xdotool windowactivate --sync); succeeds
    // once the window manager says so.
    RunResult activateWindow(quint32 window) const;
    // Whether the root window has a property (e.g. "_NET_SUPPORTING_WM_CHECK") or a selection
    // (e.g. "_NET_WM_CM_S0") an owner; for readiness checks.
    bool rootHasProperty(const QByteArray& atomName) const;
    bool selectionHasOwner(const QByteArray& atomName) const;

private:
    FixtureStart startHelper(const QString& name, const QStringList& arguments,
                             std::unique_ptr<ChildProcess>& slot,
                             bool (XServerFixture::*ready)(const QByteArray&) const,
                             const QByteArray& readyAtom);

    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::unique_ptr<ChildProcess> m_compositor;
    QByteArray m_display;
};

} // namespace velmora::test
