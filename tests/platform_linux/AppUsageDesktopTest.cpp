// The application-usage path on a private X11 desktop, wired as the shell wires it: the window
// watcher names the active window through the desktop catalog, the tab detector reads the
// Firefox or Chromium session file off the main thread, and the usage tracker books what it
// samples into the stored per-day record.
#include "core/AppUsageTracker.h"
#include "core/BrowserURLDetector.h"
#include "core/InMemoryHistoryStore.h"
#include "core/InMemorySettingsStorage.h"
#include "core/SanCoordinator.h"
#include "core/UserDefaultsAppUsageStore.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeSensors.h"
#include "platform/fake/InMemoryKeyValueStore.h"
#include "platform/linux/ActiveWindowWatcher.h"
#include "platform/linux/DesktopAppCatalog.h"
#include "platform/linux/FirefoxProfileLocator.h"
#include "platform/linux/LinuxBrowserTabSource.h"
#include "platform/linux/X11BrowserWindowInspector.h"

#include "platform/ChromiumSessionFiles.h"
#include "platform/SessionFiles.h"
#include "support/EventLoopWait.h"
#include "support/ScopedEnv.h"
#include "support/XServerFixture.h"
#include "support/XTestClient.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::test {
namespace {

using Sample = std::pair<QString, std::optional<QString>>;

constexpr double kNoon = 1767268800.0; // 2026-01-01 12:00 UTC
const QString kFirefox = QStringLiteral("firefox");
const QString kEditor = QStringLiteral("org.gnome.TextEditor");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(bytes);
}

// Marks the profile as run by `pid`: Firefox points this link at "<address>:+<pid>" meanwhile.
void lockBy(const QString& profile, qint64 pid)
{
    QDir().mkpath(profile);
    const QByteArray target = "127.0.1.1:+" + QByteArray::number(pid);
    ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(profile + QStringLiteral("/lock")).constData()), 0);
}

// A Firefox session whose front window shows `url` titled `page` in its second tab, behind an
// older page of that tab's history.
QByteArray sessionShowing(const QString& url, const QString& page)
{
    const SessionTab other{{{QStringLiteral("https://start.example/"), QStringLiteral("Start")}}, 1};
    const SessionTab front{{{QStringLiteral("https://old.example/"), QStringLiteral("Old")}, {url, page}}, 2};
    return mozLz4(sessionJson({SessionWindow{{other, front}, 2}}, 1));
}

// The user's side of the machine: installed applications under XDG_DATA_HOME (the system data
// folders emptied, so the machine's own entries never interfere) and a home with two Firefox
// profiles. The profile the test process holds is the one its windows belong to; the other,
// the install's default and held by another live process, shows the same page titles on
// another host, so a read that loses the window's process reads the wrong host.
class UserSession
{
public:
    UserSession()
        : m_dataHome("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8())
        , m_dataDirs("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("system")).toUtf8())
        , m_locale("LC_ALL", QByteArray("zh_CN.UTF-8"))
        , m_zone("UTC")
    {
        const QString apps = m_dir.filePath(QStringLiteral("data/applications/"));
        writeFile(apps + QStringLiteral("firefox.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Firefox\nName[zh_CN]=\xE7\x81\xAB\xE7\x8B\x90\n"
                  "Exec=firefox %u\nIcon=firefox\nStartupWMClass=firefox\nCategories=Network;WebBrowser;\n");
        writeFile(apps + QStringLiteral("org.gnome.TextEditor.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Text Editor\n"
                  "Name[zh_CN]=\xE6\x96\x87\xE6\x9C\xAC\xE7\xBC\x96\xE8\xBE\x91\xE5\x99\xA8\n"
                  "Exec=gnome-text-editor %U\nIcon=org.gnome.TextEditor\n");
        writeFile(apps + QStringLiteral("org.inkscape.Inkscape.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Inkscape\nExec=inkscape %F\nStartupWMClass=Inkscape\n");
        writeFile(apps + QStringLiteral("chromium.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Chromium\nExec=chromium %U\nStartupWMClass=chromium\n");
        QDir().mkpath(m_dir.filePath(QStringLiteral("system")));

        const QString root = home() + QStringLiteral("/.mozilla/firefox/");
        writeFile(root + QStringLiteral("profiles.ini"),
                  "[Install4F96D1932A9F858E]\nDefault=wxyz5678.other\nLocked=1\n\n"
                  "[Profile1]\nName=other\nIsRelative=1\nPath=wxyz5678.other\n\n"
                  "[Profile0]\nName=default-esr\nIsRelative=1\nPath=abcd1234.default-esr\n\n"
                  "[General]\nStartWithLastProfile=1\nVersion=2\n");
        writeFile(root + QStringLiteral("installs.ini"), "[4F96D1932A9F858E]\nDefault=wxyz5678.other\nLocked=1\n");
        m_profile = root + QStringLiteral("abcd1234.default-esr");
        m_otherProfile = root + QStringLiteral("wxyz5678.other");
        QDir().mkpath(m_profile);
        QDir().mkpath(m_otherProfile);
        lockBy(m_profile, getpid());
        lockBy(m_otherProfile, getppid());
    }

    QString home() const { return m_dir.filePath(QStringLiteral("home")); }

    // What the browser last wrote: its window shows `page` at `url`; the other profile shows a
    // page of the same title elsewhere.
    void showInBrowser(const QString& url, const QString& page)
    {
        writeFile(FirefoxProfileLocator::recoveryFile(m_profile), sessionShowing(url, page));
        writeFile(FirefoxProfileLocator::recoveryFile(m_otherProfile),
                  sessionShowing(QStringLiteral("https://elsewhere.example/"), page));
    }

    // What Chromium last wrote: one window whose tab shows `url`.
    void showInChromium(const QByteArray& url)
    {
        writeFile(home() + QStringLiteral("/.config/chromium/Default/Sessions/Session_13441936774486702"),
                  SnssWriter().openTab(1, 2, 0, url).selectedTab(1, 0).activeWindow(1).bytes());
    }

private:
    QTemporaryDir m_dir;
    ScopedEnv m_dataHome;
    ScopedEnv m_dataDirs;
    ScopedEnv m_locale;
    ScopedTimeZone m_zone;
    QString m_profile;
    QString m_otherProfile;
};

// The tracker, its detector and its store as the coordinator holds them.
class UsagePipeline
{
public:
    UsagePipeline(FrontmostAppSource& frontmost, const BrowserTabSource& tabs, const Clock& clock)
        : m_store(std::make_shared<UserDefaultsAppUsageStore>(m_defaults))
        , m_detector(tabs, clock, [this](std::function<void()> read) { m_reads.start(std::move(read)); })
        , m_tracker(m_store, frontmost, &m_detector, m_idle, m_media, clock, 5.0, 60.0)
    {
        QObject::connect(&m_tracker, &AppUsageTracker::sampled, &m_tracker,
                         [this](const QString& appId, const std::optional<QString>& host) {
                             m_samples.append({appId, host});
                         });
    }

    ~UsagePipeline() { m_reads.waitForDone(); }
    UsagePipeline(const UsagePipeline&) = delete;
    UsagePipeline& operator=(const UsagePipeline&) = delete;

    AppUsageTracker& tracker() { return m_tracker; }
    BrowserURLDetector& detector() { return m_detector; }
    const QList<Sample>& samples() const { return m_samples; }

    // Blocks until every tab read has ended on its thread, without running the event loop.
    void waitForReadThreads() { m_reads.waitForDone(); }
    // Waits until no tab read is running; the answer then has reached the main thread.
    bool settle() { return waitUntil([this] { return !m_detector.isQueryRunning(kFirefox); }); }

    // The day's entries as "key|name|seconds", in key order.
    std::vector<std::string> booked(double day) const
    {
        std::vector<std::string> out;
        for (const AppUsageEntry& e : m_store->usage(day).entries)
            out.push_back(QStringLiteral("%1|%2|%3").arg(e.bundleId, e.name).arg(e.seconds).toStdString());
        return out;
    }
    // The stored record of the day, as the user-defaults database holds it.
    QByteArray storedJson(double day) const
    {
        return m_defaults.bytes(UserDefaultsAppUsageStore::key(day)).value_or(QByteArray());
    }

private:
    InMemoryKeyValueStore m_defaults;
    std::shared_ptr<UserDefaultsAppUsageStore> m_store;
    FakeIdleDetector m_idle;
    FakeMediaActivityDetector m_media;
    // The tab reads' threads: a read still running when the pipeline goes posts to its detector,
    // so they are waited for before anything else is destroyed.
    QThreadPool m_reads;
    BrowserURLDetector m_detector;
    AppUsageTracker m_tracker;
    QList<Sample> m_samples;
};

// A private desktop (Xvfb + openbox) with the user's side set up and the real platform pieces
// the shell builds: the catalog from the environment, the watcher, the session-file reader.
class AppUsageDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELMORA_REQUIRE_STARTED(m_x.start({.windowManager = true}));
        // After the desktop is up: the window manager must find its own data folders.
        m_user = std::make_unique<UserSession>();
        m_client = std::make_unique<XTestClient>(m_x.display());
        ASSERT_TRUE(m_client->usable());
        m_catalog = std::make_unique<DesktopAppCatalog>();
        m_watcher = std::make_unique<ActiveWindowWatcher>(*m_catalog, m_x.display());
        ASSERT_TRUE(m_watcher->isConnected());
        m_tabs = std::make_unique<LinuxBrowserTabSource>(m_user->home());
    }

    xcb_window_t openFirefox(const QString& pageTitle)
    {
        return m_client->openWindow("Navigator", "firefox", pageTitle + QStringLiteral(" \u2014 Mozilla Firefox"));
    }

    // A tabbed Chromium window, as the browser marks one (private windows are marked alike).
    xcb_window_t openChromium(const QString& title)
    {
        const xcb_window_t w = m_client->openWindow("chromium", "Chromium", title);
        if (w != 0) {
            m_client->setText(w, "WM_WINDOW_ROLE", "STRING", "browser");
            m_client->sync();
        }
        return w;
    }

    // Brings the window to the front and waits until the watcher reads it there.
    bool bringToFront(xcb_window_t w)
    {
        if (!m_x.activateWindow(w).succeeded())
            return false;
        return waitUntil([&] {
            const std::optional<FrontmostApp> app = m_watcher->frontmostApplication();
            return app && app->windowId == w;
        });
    }

    XServerFixture m_x;
    std::unique_ptr<UserSession> m_user;
    std::unique_ptr<XTestClient> m_client;
    std::unique_ptr<DesktopAppCatalog> m_catalog;
    std::unique_ptr<ActiveWindowWatcher> m_watcher;
    std::unique_ptr<LinuxBrowserTabSource> m_tabs;
    FakeClock m_clock{kNoon};
};

// A Firefox window in front: the first sample only starts the tab read and books nothing; the
// interval up to the sample that finds the host goes to the browser itself under its catalog
// name; from then on time goes to "web." + the host, in ASCII form, without "www.".
TEST_F(AppUsageDesktop, FirefoxWindowBooksTheHostOfItsFrontTab)
{
    struct Case
    {
        const char* what;
        QString url;
        QString page;        // the tab's title in the session file
        QString windowTitle; // what Firefox shows of the page in its window title
        QString host;
    };
    const Case cases[] = {
        {"ASCII host, capitals and www. dropped", QStringLiteral("https://WWW.Example.ORG/search?q=private"),
         QStringLiteral("Example Domain"), QStringLiteral("Example Domain"), QStringLiteral("example.org")},
        {"IDN host in punycode", QStringLiteral("https://www.b\u00FCcher.example/katalog"),
         QStringLiteral("B\u00FCcher"), QStringLiteral("B\u00FCcher"), QStringLiteral("xn--bcher-kva.example")},
        {"session on another page: the host word of the title", QStringLiteral("https://other.example/"),
         QStringLiteral("Other"), QStringLiteral("docs.example.net/guide"), QStringLiteral("docs.example.net")},
    };

    const xcb_window_t fox = openFirefox(QStringLiteral("New Tab"));
    ASSERT_NE(fox, 0u);
    ASSERT_TRUE(bringToFront(fox));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_user->showInBrowser(c.url, c.page);
        m_client->setTitle(fox, c.windowTitle + QStringLiteral(" \u2014 Mozilla Firefox"));
        UsagePipeline usage(*m_watcher, *m_tabs, m_clock);

        const double t0 = m_clock.now();
        usage.tracker().tick(t0);
        EXPECT_TRUE(usage.detector().isQueryRunning(kFirefox)) << "the first sample starts the tab read";
        ASSERT_TRUE(usage.settle());
        usage.tracker().tick(t0 + 5);
        usage.tracker().tick(t0 + 10);

        const QList<Sample> expectedSamples{{kFirefox, std::nullopt}, {kFirefox, c.host}, {kFirefox, c.host}};
        EXPECT_EQ(usage.samples(), expectedSamples);
        EXPECT_EQ(usage.booked(t0), (std::vector<std::string>{"firefox|\xE7\x81\xAB\xE7\x8B\x90|5",
                                                               (QStringLiteral("web.") + c.host + u'|' + c.host + QStringLiteral("|5")).toStdString()}));
        m_clock.advance(60);
    }
}

// An ordinary application window books its desktop id with the catalog's localised name,
// whether the id equals its WM_CLASS or the desktop file names the class; no tab is read.
TEST_F(AppUsageDesktop, ApplicationWindowBooksItsDesktopIdAndName)
{
    struct Case
    {
        QByteArray instance;
        QByteArray klass;
        std::string booked;
    };
    const Case cases[] = {
        {"gnome-text-editor", "org.gnome.TextEditor",
         "org.gnome.TextEditor|\xE6\x96\x87\xE6\x9C\xAC\xE7\xBC\x96\xE8\xBE\x91\xE5\x99\xA8|5"},
        {"inkscape", "Inkscape", "org.inkscape.Inkscape|Inkscape|5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.klass.constData());
        const xcb_window_t w = m_client->openWindow(c.instance, c.klass, QStringLiteral("notes.txt"));
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(bringToFront(w));
        UsagePipeline usage(*m_watcher, *m_tabs, m_clock);

        const double t0 = m_clock.now();
        usage.tracker().tick(t0);
        usage.tracker().tick(t0 + 5);
        EXPECT_EQ(usage.booked(t0), std::vector<std::string>{c.booked});
        EXPECT_EQ(usage.samples().size(), 2);
        EXPECT_EQ(usage.samples().front().second, std::nullopt);
        m_clock.advance(60);
    }
}

// Switching between the browser and an editor books each interval to what was in front at its
// start; the stored record holds hosts and ids only, never an address or a part of one.
TEST_F(AppUsageDesktop, SwitchingBooksEachWindowInTurnAndStoresNoAddress)
{
    m_user->showInBrowser(QStringLiteral("https://www.example.org/account/settings?session=abc"),
                         QStringLiteral("Settings"));
    const xcb_window_t fox = openFirefox(QStringLiteral("Settings"));
    const xcb_window_t editor = m_client->openWindow("gnome-text-editor", "org.gnome.TextEditor",
                                                     QStringLiteral("todo.txt"));
    ASSERT_NE(fox, 0u);
    ASSERT_NE(editor, 0u);
    UsagePipeline usage(*m_watcher, *m_tabs, m_clock);

    const double t0 = m_clock.now();
    ASSERT_TRUE(bringToFront(fox));
    usage.tracker().tick(t0);
    ASSERT_TRUE(usage.settle());
    usage.tracker().tick(t0 + 5); // host known: 5 s to the browser itself
    ASSERT_TRUE(bringToFront(editor));
    usage.tracker().tick(t0 + 12); // 7 s to the site
    usage.tracker().tick(t0 + 17); // 5 s to the editor
    ASSERT_TRUE(bringToFront(fox));
    usage.tracker().tick(t0 + 22); // 5 s to the editor
    usage.tracker().tick(t0 + 27); // 5 s to the site (the cached host is still fresh)

    EXPECT_EQ(usage.booked(t0),
              (std::vector<std::string>{"firefox|\xE7\x81\xAB\xE7\x8B\x90|5",
                                        "org.gnome.TextEditor|\xE6\x96\x87\xE6\x9C\xAC\xE7\xBC\x96\xE8\xBE\x91\xE5\x99\xA8|10",
                                        "web.example.org|example.org|12"}));
    const QByteArray json = usage.storedJson(t0);
    ASSERT_FALSE(json.isEmpty());
    for (const char* part : {"http", "://", "account", "settings", "session", "abc"})
        EXPECT_FALSE(json.contains(part)) << part << " in " << json.constData();
}

// Firefox from a snap: its windows carry the snap's desktop id and its profiles live under
// ~/snap/firefox/common; the host of its front tab is booked as for any Firefox.
TEST_F(AppUsageDesktop, SnapFirefoxBooksTheHostOfItsFrontTab)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("data/applications/firefox_firefox.desktop")),
              "[Desktop Entry]\nType=Application\nName=Firefox Web Browser\nExec=/snap/bin/firefox %u\n"
              "StartupWMClass=firefox\n");
    const DesktopAppCatalog catalog(DesktopAppCatalog::Environment{{dir.filePath(QStringLiteral("data"))}, {}, {}, {}, {}, {}});
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString root = home + QStringLiteral("/snap/firefox/common/.mozilla/firefox/");
    writeFile(root + QStringLiteral("profiles.ini"),
              "[Profile0]\nName=default\nIsRelative=1\nPath=k2v9.default\nDefault=1\n");
    lockBy(root + QStringLiteral("k2v9.default"), getpid());
    writeFile(FirefoxProfileLocator::recoveryFile(root + QStringLiteral("k2v9.default")),
              sessionShowing(QStringLiteral("https://snap.example/"), QStringLiteral("Snap Page")));
    const LinuxBrowserTabSource tabs(home);
    ActiveWindowWatcher watcher(catalog, m_x.display());

    const xcb_window_t fox = openFirefox(QStringLiteral("Snap Page"));
    ASSERT_NE(fox, 0u);
    ASSERT_TRUE(bringToFront(fox));
    UsagePipeline usage(watcher, tabs, m_clock);
    const double t0 = m_clock.now();
    usage.tracker().tick(t0);
    ASSERT_TRUE(waitUntil([&] { return !usage.detector().isQueryRunning(QStringLiteral("firefox_firefox")); }));
    usage.tracker().tick(t0 + 5);
    usage.tracker().tick(t0 + 10);

    EXPECT_EQ(usage.booked(t0), (std::vector<std::string>{"firefox_firefox|Firefox Web Browser|5",
                                                           "web.snap.example|snap.example|5"}));
}

// A Chromium window books the host of the page its session file shows, read with the real
// window inspector, while the file accounts for every browser window on the desktop. A private
// window writes no session and looks like any other: with one more browser window in front, the
// browser itself is booked, never the site of the window before it.
TEST_F(AppUsageDesktop, ChromiumWindowBooksItsHostAndAPrivateWindowTheBrowser)
{
    m_user->showInChromium(QByteArrayLiteral("https://www.Example.ORG/page"));
    const xcb_window_t normal = openChromium(QStringLiteral("Page - Chromium"));
    ASSERT_NE(normal, 0u);
    ASSERT_TRUE(bringToFront(normal));
    const LinuxBrowserTabSource tabs(m_user->home(), {}, std::make_unique<X11BrowserWindowInspector>(m_x.display()));
    UsagePipeline usage(*m_watcher, tabs, m_clock);
    const QString chromium = QStringLiteral("chromium");
    const auto settle = [&] { return waitUntil([&] { return !usage.detector().isQueryRunning(chromium); }); };

    const double t0 = m_clock.now();
    usage.tracker().tick(t0);
    ASSERT_TRUE(settle());
    usage.tracker().tick(t0 + 5);
    usage.tracker().tick(t0 + 10);

    const xcb_window_t incognito = openChromium(QStringLiteral("Page - Chromium"));
    ASSERT_NE(incognito, 0u);
    ASSERT_TRUE(bringToFront(incognito));
    usage.tracker().tick(t0 + 15);
    ASSERT_TRUE(settle());
    usage.tracker().tick(t0 + 20);
    ASSERT_TRUE(settle());
    usage.tracker().tick(t0 + 25);

    const std::optional<QString> host = QStringLiteral("example.org");
    const QList<Sample> expectedSamples{{chromium, std::nullopt}, {chromium, host}, {chromium, host},
                                        {chromium, std::nullopt}, {chromium, std::nullopt}, {chromium, std::nullopt}};
    EXPECT_EQ(usage.samples(), expectedSamples);
    EXPECT_EQ(usage.booked(t0), (std::vector<std::string>{"chromium|Chromium|15", "web.example.org|example.org|10"}));
}

// The real session reader behind a gate: it records what each read was asked and on which
// thread, and holds the read until the test opens the gate.
class GatedTabSource final : public BrowserTabSource
{
public:
    explicit GatedTabSource(const BrowserTabSource& inner) : m_inner(inner) {}

    bool canRead(BrowserFamily family) const override { return m_inner.canRead(family); }
    std::optional<QString> frontTabHost(const BrowserTabQuery& query) const override
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_queries.append(query);
            m_threads.append(QThread::currentThread());
        }
        m_gate.tryAcquire(1, 5000); // bounded, so a read on the main thread cannot hang the test
        std::optional<QString> host = m_inner.frontTabHost(query);
        m_done.release();
        return host;
    }

    void open() const { m_gate.release(); }
    bool waitDone() const { return m_done.tryAcquire(1, 5000); }
    QList<BrowserTabQuery> queries() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_queries;
    }
    QList<QThread*> threads() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_threads;
    }

private:
    const BrowserTabSource& m_inner;
    mutable QMutex m_mutex;
    mutable QSemaphore m_gate;
    mutable QSemaphore m_done;
    mutable QList<BrowserTabQuery> m_queries;
    mutable QList<QThread*> m_threads;
};

// The read is given the window's process and title, runs off the main thread, and a slow read
// never holds up sampling: the browser is booked as itself meanwhile, and the answer enters the
// cache only through the main thread's event loop.
TEST_F(AppUsageDesktop, SlowTabReadNeitherBlocksSamplingNorAnswersFromItsThread)
{
    m_user->showInBrowser(QStringLiteral("https://news.example.com/today"), QStringLiteral("Today"));
    const QString title = QStringLiteral("Today \u2014 Mozilla Firefox");
    const xcb_window_t fox = m_client->openWindow("Navigator", "firefox", title);
    ASSERT_NE(fox, 0u);
    ASSERT_TRUE(bringToFront(fox));
    const GatedTabSource gated(*m_tabs);
    UsagePipeline usage(*m_watcher, gated, m_clock);

    const double t0 = m_clock.now();
    usage.tracker().tick(t0);
    usage.tracker().tick(t0 + 5);
    usage.tracker().tick(t0 + 10);
    EXPECT_EQ(usage.booked(t0), std::vector<std::string>{"firefox|\xE7\x81\xAB\xE7\x8B\x90|10"});

    gated.open();
    usage.waitForReadThreads(); // a read that wrote the cache itself has done so now
    EXPECT_EQ(usage.detector().cachedHost(kFirefox), std::nullopt);
    ASSERT_TRUE(usage.settle());
    EXPECT_EQ(usage.detector().cachedHost(kFirefox), QStringLiteral("news.example.com"));

    ASSERT_EQ(gated.queries().size(), 1) << "one read at a time per browser";
    const BrowserTabQuery query = gated.queries().front();
    EXPECT_EQ(query.appId, kFirefox);
    EXPECT_EQ(query.family, BrowserFamily::firefox);
    EXPECT_EQ(query.pid, qint64(getpid()));
    EXPECT_EQ(query.windowTitle, title);
    EXPECT_NE(gated.threads().front(), QThread::currentThread());
}

// The coordinator built on these pieces marks the front as monitored for a listed site and a
// listed application, and not for an unlisted one.
TEST_F(AppUsageDesktop, CoordinatorMarksListedSitesAndApplications)
{
    m_user->showInBrowser(QStringLiteral("https://m.example.org/feed"), QStringLiteral("Feed"));
    const xcb_window_t fox = openFirefox(QStringLiteral("Feed"));
    const xcb_window_t editor = m_client->openWindow("gnome-text-editor", "org.gnome.TextEditor",
                                                     QStringLiteral("todo.txt"));
    const xcb_window_t chromium = m_client->openWindow("chromium", "Chromium", QStringLiteral("Feed - Chromium"));
    ASSERT_NE(fox, 0u);
    ASSERT_NE(editor, 0u);
    ASSERT_NE(chromium, 0u);
    ASSERT_TRUE(bringToFront(fox));

    SanSettings settings = SanSettings::defaults();
    settings.monitorListEnabled = true;
    settings.monitoredHosts = {QStringLiteral("example.org")};
    settings.monitoredAppBundleIds = {kEditor};
    InMemoryKeyValueStore defaults;
    FakeIdleDetector idle;
    FakeMediaActivityDetector media;
    FakeScreenEventSource screen;
    BrowserURLDetector detector(*m_tabs, m_clock);
    SanCoordinator coordinator(
        SanCoordinator::Services{.clock = m_clock,
                                 .defaults = defaults,
                                 .idle = idle,
                                 .media = media,
                                 .screenEvents = screen,
                                 .frontmost = *m_watcher,
                                 .browser = &detector,
                                 .history = std::make_unique<InMemoryHistoryStore>(),
                                 .settingsStore = std::make_unique<InMemorySettingsStorage>(settings)});
    AppUsageTracker* tracker = coordinator.appUsageTracker();
    ASSERT_NE(tracker, nullptr);
    // The samples below are taken by hand at chosen times; the 5 s timer would add its own.
    const double started = m_clock.now();
    tracker->stop();

    // Construction took the first sample, before the site was known.
    EXPECT_FALSE(coordinator.currentForegroundOnMonitorList());
    ASSERT_TRUE(waitUntil([&] { return !detector.isQueryRunning(kFirefox); }));
    tracker->tick(started + 5);
    EXPECT_TRUE(coordinator.currentForegroundOnMonitorList()) << "a subdomain of a listed site";
    EXPECT_EQ(coordinator.cachedMonitorMultiplier(), settings.monitorMultiplier);

    ASSERT_TRUE(bringToFront(chromium));
    tracker->tick(started + 10);
    EXPECT_FALSE(coordinator.currentForegroundOnMonitorList());

    ASSERT_TRUE(bringToFront(editor));
    tracker->tick(started + 15);
    EXPECT_TRUE(coordinator.currentForegroundOnMonitorList());
}

} // namespace
} // namespace velmora::test
