// Replay of Chromium-family session files: files written record by record by a test helper, and
// files recorded from Debian's chromium (tests/data/chromium/).
#include "platform/linux/ChromiumSession.h"

#include "platform/ChromiumSessionFiles.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>

using namespace velmora;
using velmora::test::SnssWriter;

namespace {

using Summary = ChromiumSession::Summary;

constexpr qint32 kWindow1 = 100;
constexpr qint32 kWindow2 = 200;
constexpr qint32 kPopupType = 1;
constexpr qint32 kAppType = 2;

// One window with tabs a (index 0) and b (index 1), b selected and the window active.
SnssWriter twoTabs()
{
    SnssWriter w;
    w.windowType(kWindow1, 0)
        .openTab(kWindow1, 1, 0, "https://a.example/")
        .openTab(kWindow1, 2, 1, "https://b.example/page")
        .selectedTab(kWindow1, 1)
        .activeWindow(kWindow1);
    return w;
}

// twoTabs plus a second window showing c, active.
SnssWriter twoSnssWindows()
{
    SnssWriter w = twoTabs();
    w.windowType(kWindow2, 0).openTab(kWindow2, 3, 0, "https://c.example/").selectedTab(kWindow2, 0).activeWindow(kWindow2);
    return w;
}

Summary front(const char* host, int windows)
{
    return Summary{QString::fromUtf8(host), windows};
}

Summary noFront(int windows)
{
    return Summary{std::nullopt, windows};
}

struct Case
{
    const char* name;
    QByteArray file;
    std::optional<Summary> expected;
};

void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(ChromiumSession::replay(c.file), c.expected) << c.name;
}

// Tabs, windows and navigations as the browser appends them: the last record about each holds.
TEST(ChromiumSession, ReplaysWindowsTabsAndNavigations)
{
    const qint32 popup = 300;
    expectCases({
        {"selected tab of the active window", twoTabs().bytes(), front("b.example", 1)},
        {"tab switch", twoTabs().selectedTab(kWindow1, 0).bytes(), front("a.example", 1)},
        {"new window", twoSnssWindows().bytes(), front("c.example", 2)},
        {"back to the first window", twoSnssWindows().activeWindow(kWindow1).bytes(), front("b.example", 2)},
        {"navigation", twoTabs().navigation(2, 1, "https://d.example/").selectedNavigation(2, 1).bytes(),
         front("d.example", 1)},
        {"back in history",
         twoTabs().navigation(2, 1, "https://d.example/").selectedNavigation(2, 1).selectedNavigation(2, 0).bytes(),
         front("b.example", 1)},
        {"closed tab, the browser re-indexes and reselects",
         twoTabs().tabClosed(1).tabIndex(2, 0).selectedTab(kWindow1, 0).bytes(), front("b.example", 1)},
        {"closed selected tab, selection not yet moved", twoTabs().tabClosed(2).bytes(), noFront(1)},
        {"closed window, the other one active",
         twoSnssWindows().tabClosed(3).windowClosed(kWindow2).activeWindow(kWindow1).bytes(), front("b.example", 1)},
        {"a pop-up counts as a window",
         twoTabs().windowType(popup, kPopupType).openTab(popup, 9, 0, "https://pop.example/").selectedTab(popup, 0)
             .activeWindow(popup).bytes(),
         front("pop.example", 2)},
        {"an application window does not count",
         twoTabs().windowType(popup, kAppType).openTab(popup, 9, 0, "https://app.example/").selectedTab(popup, 0).bytes(),
         front("b.example", 1)},
        {"host in ASCII and lower case, port and path dropped",
         twoTabs().navigation(2, 0, "https://WWW.B\xc3\xbc\x63her.Example:8443/x?y#z").bytes(),
         front("www.xn--bcher-kva.example", 1)},
        {"a page without a host", twoTabs().navigation(2, 0, "about:blank").bytes(), noFront(1)},
        {"selected index that no tab holds", twoTabs().selectedTab(kWindow1, 5).bytes(), noFront(1)},
        {"two tabs claim the selected index", twoTabs().tabIndex(1, 1).bytes(), noFront(1)},
        {"no record names the selected navigation", twoTabs().selectedNavigation(2, 4).bytes(), noFront(1)},
        {"records of other kinds and the snapshot marker are skipped",
         twoTabs().record(14, QByteArray(24, 'x')).record(99, "junk").marker().bytes(), front("b.example", 1)},
        {"an empty session", SnssWriter().bytes(), noFront(0)},
    });
}

// A new file begins with a snapshot that may lack the active-window record: then the window
// whose selected tab was active last is in front, when exactly one is.
TEST(ChromiumSession, ActiveWindowWithoutItsRecord)
{
    const auto snapshot = [](qint64 first, qint64 second) {
        SnssWriter w;
        w.openTab(kWindow1, 1, 0, "https://a.example/").selectedTab(kWindow1, 0).lastActive(1, first);
        w.openTab(kWindow2, 2, 0, "https://b.example/").selectedTab(kWindow2, 0).lastActive(2, second);
        return w.marker();
    };
    expectCases({
        {"second window's tab newer", snapshot(10, 20).bytes(), front("b.example", 2)},
        {"first window's tab newer", snapshot(30, 20).bytes(), front("a.example", 2)},
        {"a tab switch after the snapshot", snapshot(10, 20).lastActive(1, 40).bytes(), front("a.example", 2)},
        {"an equal time decides nothing", snapshot(20, 20).bytes(), noFront(2)},
        {"an active-window record after the snapshot wins", snapshot(10, 20).activeWindow(kWindow1).bytes(),
         front("a.example", 2)},
        {"a record naming a closed window is passed over",
         snapshot(10, 20).activeWindow(kWindow1).windowClosed(kWindow1).bytes(), front("b.example", 1)},
    });
}

// Damage never gives a wrong host: a file cut short ends at its last whole record; a layout we
// do not understand (another version, lengths past the record, a record too short for its kind)
// gives nothing at all.
TEST(ChromiumSession, CutAndDamagedFiles)
{
    const QByteArray whole = twoTabs().selectedTab(kWindow1, 0).bytes();
    const QByteArray beforeSwitch = twoTabs().bytes();
    QByteArray absurdUrl = twoTabs().bytes();
    // A navigation whose URL claims 2 GiB inside a record of 40 bytes.
    const QByteArray hugeUrl = SnssWriter().navigation(2, 0, "https://x.example/").bytes().mid(8);
    absurdUrl += hugeUrl.left(3 + 12) + QByteArray("\xff\xff\xff\x7f", 4) + hugeUrl.mid(3 + 16);
    QByteArray absurdPickle = twoTabs().bytes();
    absurdPickle += hugeUrl.left(3) + QByteArray("\xff\xff\x00\x00", 4) + hugeUrl.mid(7);
    QByteArray negativeUrl = twoTabs().bytes();
    negativeUrl += hugeUrl.left(3 + 12) + QByteArray("\xf0\xff\xff\xff", 4) + hugeUrl.mid(3 + 16);

    expectCases({
        {"cut inside the last record's payload", whole.left(whole.size() - 3), front("b.example", 1)},
        {"cut inside the last record's size", whole.left(beforeSwitch.size() + 1), front("b.example", 1)},
        {"cut right after a whole record", whole.left(beforeSwitch.size()), front("b.example", 1)},
        {"a record size past the end of the file", beforeSwitch + QByteArray("\xff\xff\x08", 3), front("b.example", 1)},
        {"a URL length past its record", absurdUrl, std::nullopt},
        {"a negative URL length", negativeUrl, std::nullopt},
        {"a pickle size past its record", absurdPickle, std::nullopt},
        {"a record of size 0", beforeSwitch + QByteArray("\x00\x00", 2), std::nullopt},
        {"a selection record too short", SnssWriter(twoTabs()).record(8, QByteArray(4, '\0')).bytes(), std::nullopt},
        {"version 1", SnssWriter(1).openTab(1, 1, 0, "https://a.example/").bytes(), std::nullopt},
        {"the encrypted version", SnssWriter(5).openTab(1, 1, 0, "https://a.example/").bytes(), std::nullopt},
        {"another magic", QByteArray("SNSX") + whole.mid(4), std::nullopt},
        {"header only, cut", whole.left(6), std::nullopt},
        {"nothing", QByteArray(), std::nullopt},
    });
}

QByteArray recorded(const char* name)
{
    QFile f(QStringLiteral(VELMORA_TEST_DATA_DIR "/chromium/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Files recorded from Debian's chromium 156 under Xvfb, driven with xdotool on pages served as
// a.localhost, b.localhost, ... (see each name for what was done last).
TEST(ChromiumSession, RecordedFiles)
{
    const QByteArray newWindow = recorded("new-window.snss");
    expectCases({
        // Tabs a and b in one window, then a switch back to a.
        {"tab-switch", recorded("tab-switch.snss"), front("a.localhost", 1)},
        // A second window opened on c; the first activated and then the second again.
        {"new-window", newWindow, front("c.localhost", 2)},
        // A tab opened and closed, a second window opened and closed: the first window's tab,
        // navigated from c to t, is in front again.
        {"closed-tab-and-window", recorded("closed-tab-and-window.snss"), front("t.localhost", 1)},
        // A file begun after 120 tab switches: its snapshot has no active-window record.
        {"snapshot-without-active-window", recorded("snapshot-without-active-window.snss"), front("b.localhost", 1)},
        // A pop-up opened from p and closed; the browser window activated again.
        {"closed-popup", recorded("closed-popup.snss"), front("p.localhost", 1)},
        // The new window's file cut inside its last record (window bounds): the switch to the
        // second window before it holds.
        {"new-window cut", newWindow.left(newWindow.size() - 10), front("c.localhost", 2)},
    });
}

} // namespace
