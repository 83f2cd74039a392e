#include "core/AppCategoryMap.h"
#include "core/BrowserURLDetector.h"
#include "platform/fake/FakeBrowserTabSource.h"
#include "platform/fake/FakeClock.h"
#include "support/EventLoopWait.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>
#include <utility>

using namespace velmora;
using velmora::test::ScopedEnv;

namespace {

const QString kChrome = QStringLiteral("google-chrome");
const QString kFirefox = QStringLiteral("firefox");
const QString kSafari = QStringLiteral("com.apple.Safari");

// Holds background tasks until the test runs them, so "a read is running" is a state the test
// controls.
class ManualExecutor
{
public:
    BrowserURLDetector::Executor executor()
    {
        return [this](std::function<void()> task) { m_tasks.push_back(std::move(task)); };
    }
    std::size_t pending() const { return m_tasks.size(); }
    // Runs every held task, then lets their queued answers reach the detector.
    void runAll()
    {
        auto tasks = std::exchange(m_tasks, {});
        for (auto& task : tasks)
            task();
        QCoreApplication::processEvents();
    }

private:
    std::vector<std::function<void()>> m_tasks;
};

class BrowserURLDetectorTest : public ::testing::Test
{
protected:
    BrowserURLDetectorTest() : env("SAN_BROWSER_URL_DETECTOR", std::nullopt) {}

    ScopedEnv env;
    FakeClock clock{1000.0};
    FakeBrowserTabSource source;
    ManualExecutor tasks;
};

// The switch is off only for exactly "0": then no browser gets an answer and nothing is read.
TEST_F(BrowserURLDetectorTest, EnvironmentSwitch)
{
    const std::pair<std::optional<QByteArray>, bool> cases[] = {
        {std::nullopt, true}, {QByteArray("1"), true}, {QByteArray(""), true},
        {QByteArray("0 "), true}, {QByteArray("00"), true}, {QByteArray("0"), false},
    };
    source.setHost(kSafari, QStringLiteral("example.com"));
    for (const auto& [value, enabled] : cases) {
        const ScopedEnv set("SAN_BROWSER_URL_DETECTOR", value);
        ManualExecutor local;
        BrowserURLDetector detector(source, clock, local.executor());
        EXPECT_EQ(detector.isEnabled(), enabled) << value.value_or("<unset>").constData();
        EXPECT_FALSE(detector.cachedHost(kSafari));
        EXPECT_EQ(local.pending(), enabled ? 1u : 0u);
        local.runAll();
        EXPECT_EQ(detector.cachedHost(kSafari).has_value(), enabled);
    }
}

// Ids outside the table (a different capitalisation too) and browsers whose family the source
// cannot read get no answer and start no read.
TEST_F(BrowserURLDetectorTest, UnsupportedIdsAndFamilies)
{
    source.setReadable({BrowserFamily::firefox});
    BrowserURLDetector detector(source, clock, tasks.executor());
    for (const char* id : {"com.apple.safari", "Firefox", "org.gnome.Terminal", "", "google-chrome", "chromium"})
        EXPECT_FALSE(detector.cachedHost(QString::fromUtf8(id))) << id;
    EXPECT_EQ(tasks.pending(), 0u);
    EXPECT_FALSE(detector.cachedHost(kFirefox));
    EXPECT_EQ(tasks.pending(), 1u);

    EXPECT_TRUE(BrowserURLDetector::isSupportedBrowser(kSafari));
    EXPECT_TRUE(BrowserURLDetector::isSupportedBrowser(QStringLiteral("firefox-esr")));
    EXPECT_FALSE(BrowserURLDetector::isSupportedBrowser(QStringLiteral("com.apple.safari")));
}

// The first call answers nothing and starts one read with the window it was given; calls while
// it runs start no second read; its answer arrives queued and is then served from the cache.
TEST_F(BrowserURLDetectorTest, OneReadPerBrowserAtATime)
{
    source.setHost(kFirefox, QStringLiteral("example.com"));
    BrowserURLDetector detector(source, clock, tasks.executor());

    EXPECT_FALSE(detector.cachedHost(kFirefox, 4242, QStringLiteral("Title — Mozilla Firefox")));
    EXPECT_FALSE(detector.cachedHost(kFirefox, 4242, QStringLiteral("Other")));
    EXPECT_EQ(tasks.pending(), 1u);
    EXPECT_TRUE(detector.isQueryRunning(kFirefox));

    // Another browser is read side by side.
    EXPECT_FALSE(detector.cachedHost(kSafari));
    EXPECT_EQ(tasks.pending(), 2u);

    tasks.runAll();
    EXPECT_FALSE(detector.isQueryRunning(kFirefox));
    EXPECT_EQ(detector.cachedHost(kFirefox), QStringLiteral("example.com"));
    ASSERT_EQ(source.queries().size(), 2);
    const BrowserTabQuery expected{kFirefox, QStringLiteral("Firefox"), BrowserFamily::firefox, 4242,
                                   QStringLiteral("Title — Mozilla Firefox")};
    EXPECT_EQ(source.queries().at(0), expected);
}

// An answer is fresh for less than 30 s after it arrived; from 30 s on the old host is still
// returned while one refresh runs, and a clock set back makes the entry stale too.
TEST_F(BrowserURLDetectorTest, ThirtySecondFreshness)
{
    source.setHost(kChrome, QStringLiteral("a.example"));
    BrowserURLDetector detector(source, clock, tasks.executor());
    detector.cachedHost(kChrome);
    clock.advance(2.0); // the answer is stamped when it arrives, not when it was asked for
    tasks.runAll();

    clock.advance(29.9);
    EXPECT_EQ(detector.cachedHost(kChrome), QStringLiteral("a.example"));
    EXPECT_EQ(tasks.pending(), 0u);

    clock.advance(0.1);
    source.setHost(kChrome, QStringLiteral("b.example"));
    EXPECT_EQ(detector.cachedHost(kChrome), QStringLiteral("a.example"));
    EXPECT_EQ(tasks.pending(), 1u);
    tasks.runAll();
    EXPECT_EQ(detector.cachedHost(kChrome), QStringLiteral("b.example"));
    EXPECT_EQ(tasks.pending(), 0u);

    clock.advance(-3600.0);
    EXPECT_EQ(detector.cachedHost(kChrome), QStringLiteral("b.example"));
    EXPECT_EQ(tasks.pending(), 1u);
}

// A failed read leaves the stale entry in place and is tried again at the next call.
TEST_F(BrowserURLDetectorTest, FailedReadKeepsStaleEntry)
{
    source.setHost(kSafari, QStringLiteral("kept.example"));
    BrowserURLDetector detector(source, clock, tasks.executor());
    detector.cachedHost(kSafari);
    tasks.runAll();

    source.setHost(kSafari, std::nullopt);
    clock.advance(40.0);
    EXPECT_EQ(detector.cachedHost(kSafari), QStringLiteral("kept.example"));
    tasks.runAll();
    EXPECT_EQ(detector.cachedHost(kSafari), QStringLiteral("kept.example"));
    EXPECT_EQ(tasks.pending(), 1u);

    // Without any earlier entry a failed read simply answers nothing.
    EXPECT_FALSE(detector.cachedHost(kFirefox));
    source.setHost(kFirefox, std::nullopt);
    tasks.runAll();
    EXPECT_FALSE(detector.cachedHost(kFirefox));
}

// Hosts are stored in lower case with one leading "www." dropped; "www1." stays; a host that is
// nothing but "www." counts as no answer.
TEST_F(BrowserURLDetectorTest, HostNormalisation)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"WWW.Example.COM", QStringLiteral("example.com")},
        {"www.www.example.com", QStringLiteral("www.example.com")},
        {"www1.example.com", QStringLiteral("www1.example.com")},
        {"wwwexample.com", QStringLiteral("wwwexample.com")},
        {"www.", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [answer, expected] : cases) {
        BrowserURLDetector detector(source, clock, tasks.executor());
        source.setHost(kSafari, QString::fromUtf8(answer));
        detector.cachedHost(kSafari);
        tasks.runAll();
        EXPECT_EQ(detector.cachedHost(kSafari), expected) << answer;
        tasks.runAll();
    }
}

// An answer belongs to the window it was read from: another window of the browser gets nothing
// (never the first window's site) until its own read is in. A read that finds no site there (a
// private window) answers nothing, replaces the window's earlier site and is read again at every
// call. A caller that names no window is served whatever window answered.
TEST_F(BrowserURLDetectorTest, AnswersBelongToTheirWindow)
{
    constexpr quint32 kNormal = 0x400002;
    constexpr quint32 kPrivate = 0x400010;
    source.setHost(kChrome, QStringLiteral("a.example"));
    BrowserURLDetector detector(source, clock, tasks.executor());
    detector.cachedHost(kChrome, 7, {}, kNormal);
    tasks.runAll();
    EXPECT_EQ(detector.cachedHost(kChrome, 7, {}, kNormal), QStringLiteral("a.example"));
    EXPECT_EQ(tasks.pending(), 0u);

    source.setHost(kChrome, QString());
    EXPECT_EQ(detector.cachedHost(kChrome, 7, {}, kPrivate), std::nullopt);
    ASSERT_EQ(tasks.pending(), 1u);
    tasks.runAll();
    EXPECT_EQ(source.queries().back().windowId, kPrivate);
    EXPECT_EQ(detector.cachedHost(kChrome, 7, {}, kPrivate), std::nullopt);
    EXPECT_EQ(tasks.pending(), 1u) << "no site is asked again";
    tasks.runAll();

    source.setHost(kChrome, QStringLiteral("a.example"));
    EXPECT_EQ(detector.cachedHost(kChrome, 7, {}, kNormal), std::nullopt);
    tasks.runAll();
    EXPECT_EQ(detector.cachedHost(kChrome, 7, {}, kNormal), QStringLiteral("a.example"));
    EXPECT_EQ(detector.cachedHost(kChrome), QStringLiteral("a.example"));

    // The same window showing no site any more: its old site is not kept.
    clock.advance(30.0);
    source.setHost(kChrome, QString());
    detector.cachedHost(kChrome, 7, {}, kNormal);
    tasks.runAll();
    EXPECT_EQ(detector.cachedHost(kChrome, 7, {}, kNormal), std::nullopt);
}

// Every browser of the table (its desktop-entry, Flatpak and snap ids included) is a browser in
// the category map too, so time booked to the browser itself counts as browsing.
TEST(BrowserTable, EveryBrowserIsABrowserCategory)
{
    for (const BrowserURLDetector::BrowserApp& app : BrowserURLDetector::browserApps()) {
        const QString id(app.appId);
        // The reverse-DNS rows of the category map are a fixed table that names no Opera id.
        if (id == u"com.operasoftware.Opera")
            continue;
        EXPECT_EQ(AppCategoryMap::categoryFor(id), PollutionCategory::browser) << qPrintable(id);
    }
}

// With its own thread pool the read runs off the main thread and its answer comes back queued;
// destroying the detector while a read runs is safe.
TEST_F(BrowserURLDetectorTest, ReadsOffTheMainThread)
{
    source.setHost(kFirefox, QStringLiteral("example.com"));
    {
        BrowserURLDetector detector(source, clock);
        EXPECT_FALSE(detector.cachedHost(kFirefox));
        ASSERT_TRUE(test::waitUntil([&] { return !detector.isQueryRunning(kFirefox); }));
        EXPECT_EQ(detector.cachedHost(kFirefox), QStringLiteral("example.com"));
        ASSERT_FALSE(source.queryThreads().isEmpty());
        EXPECT_NE(source.queryThreads().front(), std::this_thread::get_id());
    }
    {
        BrowserURLDetector detector(source, clock);
        detector.cachedHost(kFirefox);
    }
    QCoreApplication::processEvents();
}

} // namespace
