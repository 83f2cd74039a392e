#include "core/AppUsageTracker.h"

#include "core/BrowserURLDetector.h"
#include "core/InMemoryAppUsageStore.h"
#include "platform/fake/FakeBrowserTabSource.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostAppSource.h"
#include "platform/fake/FakeSensors.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace velmora {
namespace {

FrontmostApp app(const char* id, const char* name)
{
    FrontmostApp a;
    a.id = QString::fromLatin1(id);
    a.name = QString::fromLatin1(name);
    a.pid = 42;
    return a;
}

struct Sample
{
    QString appId;
    std::optional<QString> host;
};

// A tracker on fakes, sampling every 5 s with a 60 s idle threshold, recording every sample.
class AppUsageTrackerTest : public ::testing::Test
{
protected:
    AppUsageTrackerTest()
        : store(std::make_shared<InMemoryAppUsageStore>())
        , browser(tabs, clock, [](std::function<void()> task) { task(); })
        , tracker(store, frontmost, &browser, idle, media, clock, 5.0, 60.0)
    {
        QObject::connect(&tracker, &AppUsageTracker::sampled, &tracker,
                         [this](const QString& id, const std::optional<QString>& host) {
                             samples.append({id, host});
                         });
    }

    double secondsOf(const char* key) const
    {
        return store->usage(clock.now()).entries.value(QString::fromLatin1(key)).seconds;
    }
    void sampleAt(double t)
    {
        clock.set(t);
        tracker.tick(t);
    }

    static constexpr double kT0 = 1741334400.0; // 2025-03-07 08:00 UTC
    FakeClock clock{kT0};
    FakeIdleDetector idle;
    FakeMediaActivityDetector media;
    FakeFrontmostAppSource frontmost;
    FakeBrowserTabSource tabs;
    std::shared_ptr<InMemoryAppUsageStore> store;
    BrowserURLDetector browser;
    AppUsageTracker tracker;
    QList<Sample> samples;
};

// Each interval goes to what the earlier sample found; a switch shows at the next sample.
TEST_F(AppUsageTrackerTest, BooksIntervalsToThePreviousSample)
{
    frontmost.setFrontmost(app("org.gnome.Terminal", "Terminal"));
    sampleAt(kT0);
    sampleAt(kT0 + 5);
    frontmost.setFrontmost(app("org.telegram.desktop", "Telegram"));
    sampleAt(kT0 + 10);
    EXPECT_EQ(secondsOf("org.gnome.Terminal"), 10);
    EXPECT_EQ(secondsOf("org.telegram.desktop"), 0);
    sampleAt(kT0 + 15);
    EXPECT_EQ(secondsOf("org.telegram.desktop"), 5);
    EXPECT_EQ(store->usage(kT0).entries.value(QStringLiteral("org.telegram.desktop")).name, QStringLiteral("Telegram"));
    ASSERT_EQ(samples.size(), 4);
    EXPECT_EQ(samples[2].appId, QStringLiteral("org.telegram.desktop"));
    EXPECT_EQ(samples[2].host, std::nullopt);
}

// A browser is booked as itself until its tab host is known, then as "web.<host>"; the sample
// always names the browser, with the host beside it.
TEST_F(AppUsageTrackerTest, BrowserTimeGoesToTheTabHostOnceKnown)
{
    tabs.setHost(QStringLiteral("firefox-esr"), QStringLiteral("news.example.org"));
    frontmost.setFrontmost(app("firefox-esr", "Firefox ESR"));
    sampleAt(kT0); // starts the tab read; its answer arrives queued
    QCoreApplication::processEvents();
    sampleAt(kT0 + 5);
    sampleAt(kT0 + 10);
    EXPECT_EQ(secondsOf("firefox-esr"), 5);
    EXPECT_EQ(secondsOf("web.news.example.org"), 5);
    EXPECT_EQ(store->usage(kT0).entries.value(QStringLiteral("web.news.example.org")).name,
              QStringLiteral("news.example.org"));
    ASSERT_EQ(samples.size(), 3);
    EXPECT_EQ(samples[0].host, std::nullopt);
    EXPECT_EQ(samples[1].appId, QStringLiteral("firefox-esr"));
    EXPECT_EQ(samples[1].host, QStringLiteral("news.example.org"));
}

// Intervals that end idle without media, span 300 s or more, or end with nothing in front are
// dropped whole; media playing keeps an idle interval.
TEST_F(AppUsageTrackerTest, DropsIdleLongAndEmptyIntervals)
{
    frontmost.setFrontmost(app("mpv", "mpv"));
    sampleAt(kT0);
    idle.setSeconds(65);
    sampleAt(kT0 + 5);
    EXPECT_EQ(secondsOf("mpv"), 0);
    media.setPlaying(true);
    sampleAt(kT0 + 10);
    EXPECT_EQ(secondsOf("mpv"), 5);
    idle.setSeconds(0);
    const int mediaQueries = media.queryCount();
    sampleAt(kT0 + 330); // the machine slept
    EXPECT_EQ(secondsOf("mpv"), 5);
    EXPECT_EQ(media.queryCount(), mediaQueries); // media is asked only while idle
    sampleAt(kT0 + 335);
    EXPECT_EQ(secondsOf("mpv"), 10);

    frontmost.setFrontmost(std::nullopt);
    sampleAt(kT0 + 340); // nothing in front now: the mpv interval is dropped
    EXPECT_EQ(secondsOf("mpv"), 10);
    EXPECT_EQ(samples.last().appId, QString());
    frontmost.setFrontmost(app("mpv", "mpv"));
    sampleAt(kT0 + 345); // the previous sample had an empty key
    EXPECT_EQ(secondsOf("mpv"), 10);
    EXPECT_EQ(store->usage(kT0).entries.size(), 1);
}

// Restarting forgets the previous sample, so the immediate sample books nothing; a clock set
// back books nothing either.
TEST_F(AppUsageTrackerTest, RestartAndBackwardClockBookNothing)
{
    frontmost.setFrontmost(app("org.gnome.Terminal", "Terminal"));
    sampleAt(kT0);
    clock.set(kT0 + 4);
    tracker.stop();
    EXPECT_FALSE(tracker.lastSampleAt().has_value());
    tracker.start();
    EXPECT_TRUE(tracker.isRunning());
    EXPECT_EQ(secondsOf("org.gnome.Terminal"), 0);
    EXPECT_EQ(tracker.lastSampleAt(), kT0 + 4);
    sampleAt(kT0 + 2);
    EXPECT_EQ(secondsOf("org.gnome.Terminal"), 0);
}

// Once the store is gone, samples go on and nothing is booked.
TEST_F(AppUsageTrackerTest, StoreGoneStopsBookingOnly)
{
    frontmost.setFrontmost(app("org.gnome.Terminal", "Terminal"));
    sampleAt(kT0);
    store.reset();
    sampleAt(kT0 + 5);
    EXPECT_EQ(samples.size(), 2);
}

} // namespace
} // namespace velmora
