// Program entry: one Velmora per session; a second launch brings the running one's main window
// to the front and ends.
#include "shell/AppDelegate.h"
#include "shell/AppServices.h"
#include "shell/DisplayLossHandler.h"
#include "shell/SingleInstanceGuard.h"
#include "shell/UnixSignalWatcher.h"
#include "shell/VelmoraApp.h"
#include "platform/linux/TimeZoneFollower.h"
#include "ui_kit/DesktopColorScheme.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // Before any connection opens: a write to a closed socket (an X server that went away
    // between two frames) must fail as an error, not end the process before the display-loss
    // path has saved.
    std::signal(SIGPIPE, SIG_IGN);
    using namespace velmora;

    VelmoraApp app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    QGuiApplication::setQuitOnLastWindowClosed(false);

    SingleInstanceGuard guard;
    if (!guard.acquire()) {
        if (guard.notifyRunningInstance())
            return 0;
        std::fputs("velmora: another instance holds the lock but does not answer\n", stderr);
        return 1;
    }

    // Before the first local date: the zone file is read once and again only when it changes.
    TimeZoneFollower timeZone;
    UnixSignalWatcher unixSignals;
    AppServices services = AppServices::makeLinux();
    // Light or dark as the desktop prefers; asked for before the tray draws its first icon.
    DesktopColorScheme::shared().follow(*services.portalSettings);
    AppDelegate delegate(std::move(services));
    // The X server going away (the session ended, the server crashed) saves like SIGTERM does,
    // and the process ends at once, without the destructors that would release the guard.
    DisplayLossHandler displayLoss([&delegate, &guard] {
        delegate.saveNow();
        guard.release();
    });
    QObject::connect(&guard, &SingleInstanceGuard::showRequested, &delegate, &AppDelegate::showMainWindow);
    QObject::connect(&unixSignals, &UnixSignalWatcher::terminationRequested, &delegate, &AppDelegate::quit);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
