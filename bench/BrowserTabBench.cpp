// Cost of classifying a day's usage keys (done every 5 s) and of reading the frontmost tab out
// of a large Firefox session file or replaying a Chromium one (done off the main thread at most
// every few seconds). With VELMORA_BENCH_BROWSER_MINUTE=1 it also runs a minute of 5 s samples
// of a Firefox window in front whose title the 60 MB session does not show, as the program
// samples it, and reports the CPU and memory that minute cost.
#include "core/AppCategoryMap.h"
#include "core/BrowserURLDetector.h"
#include "platform/linux/ChromiumSession.h"
#include "platform/linux/LinuxBrowserTabSource.h"
#include "platform/linux/SystemClock.h"

#include "platform/ChromiumSessionFiles.h"
#include "support/ProcessStatus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace velmora;

namespace {

// A day of 200 usage keys: known ids, keyword hits, unknown ids and websites.
QStringList usageKeys()
{
    QStringList keys;
    for (int i = 0; i < 50; ++i) {
        keys << QStringLiteral("org.gnome.Terminal") << QStringLiteral("com.example.tool%1").arg(i)
             << QStringLiteral("web.sub%1.github.com").arg(i) << QStringLiteral("web.site%1.example").arg(i);
    }
    return keys;
}

void BM_CategoryForDay(benchmark::State& state)
{
    const QStringList keys = usageKeys();
    for (auto _ : state)
        for (const QString& key : keys)
            benchmark::DoNotOptimize(AppCategoryMap::categoryFor(key));
    state.SetItemsProcessed(state.iterations() * keys.size());
}
BENCHMARK(BM_CategoryForDay);

// A session of `tabs` tabs with 20 history entries each, LZ4-framed as Firefox writes it.
QByteArray sessionFile(int tabs)
{
    QJsonArray tabList;
    for (int t = 0; t < tabs; ++t) {
        QJsonArray entries;
        for (int e = 0; e < 20; ++e)
            entries.append(QJsonObject{
                {QStringLiteral("url"), QStringLiteral("https://site%1.example/path/%2?query=value").arg(t).arg(e)},
                {QStringLiteral("title"), QStringLiteral("Page %1 of site %2").arg(e).arg(t)}});
        tabList.append(QJsonObject{{QStringLiteral("entries"), entries}, {QStringLiteral("index"), 20}});
    }
    const QJsonObject window{{QStringLiteral("tabs"), tabList}, {QStringLiteral("selected"), tabs}};
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("windows"), QJsonArray{window}},
                                                      {QStringLiteral("selectedWindow"), 1}})
                                .toJson(QJsonDocument::Compact);
    QByteArray block(LZ4_compressBound(int(json.size())), Qt::Uninitialized);
    block.truncate(LZ4_compress_default(json.constData(), block.data(), int(json.size()), int(block.size())));
    QByteArray file("mozLz40", 8);
    for (int shift = 0; shift < 32; shift += 8)
        file.append(char((quint32(json.size()) >> shift) & 0xFF));
    return file + block;
}

void BM_SessionFileFrontTab(benchmark::State& state)
{
    const int tabs = int(state.range(0));
    const QByteArray file = sessionFile(tabs);
    const QString title = QStringLiteral("Page 19 of site %1 \u2014 Mozilla Firefox").arg(tabs - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(LinuxBrowserTabSource::hostInSessionFile(file, title));
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_SessionFileFrontTab)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

// A Chromium session file of 300 commands, about as many as the browser writes before it starts a
// new file: 20 tabs in 2 windows (80 commands), then 110 tab switches (a selection and an
// activity time each). Navigation entries carry 800 bytes more, as real ones do.
QByteArray chromiumSessionFile()
{
    test::SnssWriter w;
    const QByteArray pageState(800, 'p');
    for (int tab = 0; tab < 20; ++tab) {
        const int window = 1 + tab % 2;
        const QByteArray url = "https://site" + QByteArray::number(tab) + ".example/path?query=value";
        w.tabWindow(window, 100 + tab).tabIndex(100 + tab, tab / 2).selectedNavigation(100 + tab, 0);
        w.navigation(100 + tab, 0, url + "#" + pageState);
    }
    for (int i = 0; i < 110; ++i)
        w.selectedTab(1 + i % 2, i % 10).lastActive(100 + (i % 10) * 2 + i % 2, 13441936774486702 + i);
    return w.bytes();
}

void BM_ChromiumSessionReplay(benchmark::State& state)
{
    const QByteArray file = chromiumSessionFile();
    if (!ChromiumSession::replay(file) || !ChromiumSession::replay(file)->frontHost)
        state.SkipWithError("the session file shows no front page");
    for (auto _ : state)
        benchmark::DoNotOptimize(ChromiumSession::replay(file));
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_ChromiumSessionReplay)->Unit(benchmark::kMicrosecond);

// A home folder (under /tmp, removed with the object) whose one Firefox profile holds a session
// of about `megabytes` MB decoded: 3 windows of tabs with 20 history entries each, every entry
// with the fields Firefox writes and a page-state blob that does not compress, as real ones hold.
class LargeFirefoxHome
{
public:
    explicit LargeFirefoxHome(qsizetype megabytes)
    {
        const QString profile = m_dir.path() + QStringLiteral("/.mozilla/firefox/p.default");
        QDir().mkpath(profile + QStringLiteral("/sessionstore-backups"));
        writeFile(m_dir.path() + QStringLiteral("/.mozilla/firefox/profiles.ini"),
                  "[Profile0]\nName=p\nIsRelative=1\nPath=p.default\nDefault=1\n");
        m_sessionFile = profile + QStringLiteral("/sessionstore-backups/recovery.jsonlz4");

        QRandomGenerator random(42);
        const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        QByteArray json = R"({"version":["sessionrestore",1],"windows":[)";
        const qsizetype target = megabytes * 1000 * 1000;
        for (int w = 0; w < 3; ++w) {
            json += w ? ",{\"tabs\":[" : "{\"tabs\":[";
            for (int t = 0; json.size() < target * (w + 1) / 3; ++t) {
                json += t ? ",{\"entries\":[" : "{\"entries\":[";
                for (int e = 0; e < 20; ++e) {
                    const QByteArray site = QByteArray::number(w * 100000 + t);
                    json += e ? "," : "";
                    json += R"({"url":"https://site)" + site + ".example/path/" + QByteArray::number(e)
                            + R"(?query=value","title":"Page )" + QByteArray::number(e) + " of site " + site
                            + R"(","cacheKey":0,"ID":)" + QByteArray::number(t * 20 + e)
                            + R"(,"docshellUUID":"{8c1f3b7e-2d4a-4f1e-9b6c-)" + site.rightJustified(12, '0')
                            + R"(}","resultPrincipalURI":null,"hasUserInteraction":true,)"
                            + R"("triggeringPrincipal_base64":"{\"3\":{}}","docIdentifier":)" + QByteArray::number(e)
                            + R"(,"persist":true,"structuredCloneVersion":8,"structuredCloneState":")";
                    for (int i = 0; i < 160; ++i)
                        json += alphabet[random.bounded(64)];
                    json += "\"}";
                }
                json += R"(],"lastAccessed":1734300000000,"hidden":false,"attributes":{},"index":20})";
            }
            json += R"(],"selected":1,"width":1280,"height":720,"sizemode":"normal"})";
        }
        json += R"(],"selectedWindow":1,"_closedWindows":[],"session":{"lastUpdate":1734300000000}})";
        m_decodedSize = json.size();

        QByteArray file("mozLz40", 8);
        for (int shift = 0; shift < 32; shift += 8)
            file.append(char((quint32(json.size()) >> shift) & 0xFF));
        QByteArray block(LZ4_compressBound(int(json.size())), Qt::Uninitialized);
        block.truncate(LZ4_compress_default(json.constData(), block.data(), int(json.size()), int(block.size())));
        json = QByteArray();
        writeFile(m_sessionFile, file + block);
        m_fileSize = QFileInfo(m_sessionFile).size();
    }

    QString home() const { return m_dir.path(); }
    QString sessionFile() const { return m_sessionFile; }
    qint64 decodedSize() const { return m_decodedSize; }
    qint64 fileSize() const { return m_fileSize; }

    // Gives the session another modification time, as a browser writing it anew does.
    void touch()
    {
        QFile f(m_sessionFile);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(++m_touches), QFileDevice::FileModificationTime);
    }

private:
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_sessionFile;
    qint64 m_decodedSize = 0;
    qint64 m_fileSize = 0;
    int m_touches = 0;
};

// A window title that no window of the session shows, as in a window whose tab changed since the
// browser last wrote its session: every sample asks the file again.
BrowserTabQuery frontWindowQuery()
{
    return BrowserTabQuery{QStringLiteral("firefox"), QStringLiteral("Firefox"), BrowserFamily::firefox, 0,
                           QStringLiteral("Another page \u2014 Mozilla Firefox")};
}

void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One 5 s sample of a Firefox window in front with a 60 MB session that does not show its title;
// the session file unchanged since the last sample.
void BM_LargeSessionSample(benchmark::State& state)
{
    LargeFirefoxHome home(60);
    const LinuxBrowserTabSource source(home.home());
    const BrowserTabQuery query = frontWindowQuery();
    benchmark::DoNotOptimize(source.frontTabHost(query));
    for (auto _ : state)
        benchmark::DoNotOptimize(source.frontTabHost(query));
    state.counters["decoded_MB"] = double(home.decodedSize()) / 1e6;
    state.counters["file_MB"] = double(home.fileSize()) / 1e6;
}
BENCHMARK(BM_LargeSessionSample)->Unit(benchmark::kMillisecond);

// The same sample after the browser wrote the session anew: the whole file is read. The peak
// counter is the process's resident peak during the reads.
void BM_LargeSessionChanged(benchmark::State& state)
{
    LargeFirefoxHome home(60);
    const LinuxBrowserTabSource source(home.home());
    const BrowserTabQuery query = frontWindowQuery();
    const double before = bench::statusMegabytes("VmRSS:");
    resetPeakResident();
    for (auto _ : state) {
        state.PauseTiming();
        home.touch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(source.frontTabHost(query));
    }
    state.counters["resident_before_MB"] = before;
    state.counters["peak_resident_MB"] = bench::statusMegabytes("VmHWM:");
    state.SetBytesProcessed(state.iterations() * home.decodedSize());
}
BENCHMARK(BM_LargeSessionChanged)->Unit(benchmark::kMillisecond);

// A minute in front, sampled every 5 s through the tab detector as the program samples it (its
// own worker threads, answers handed back queued), then 10 s with the window gone. With an
// argument of N the browser writes the session anew every N s (Firefox writes it at most every
// 15 s, and only after a change).
void BM_LargeSessionMinute(benchmark::State& state)
{
    // The detector hands its answers back through the event loop.
    static int argc = 1;
    static char name[] = "bench_browser_tab";
    static char* argv[] = {name, nullptr};
    static const QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    const int rewriteEvery = int(state.range(0));
    LargeFirefoxHome home(60);
    const LinuxBrowserTabSource source(home.home());
    const SystemClock clock;
    const BrowserTabQuery query = frontWindowQuery();
    const auto waitFor = [](int ms) {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
    };
    for (auto _ : state) {
        BrowserURLDetector detector(source, clock);
        resetPeakResident();
        const double start = bench::statusMegabytes("VmRSS:");
        const double cpu = cpuSeconds();
        for (int sample = 0; sample < 12; ++sample) {
            if (rewriteEvery > 0 && sample > 0 && sample * 5 % rewriteEvery == 0)
                home.touch();
            detector.cachedHost(query.appId, query.pid, query.windowTitle);
            waitFor(5000);
        }
        state.counters["cpu_percent"] = (cpuSeconds() - cpu) / 60.0 * 100.0;
        state.counters["peak_resident_MB"] = bench::statusMegabytes("VmHWM:");
        state.counters["resident_start_MB"] = start;
        waitFor(10000);
        state.counters["resident_after_MB"] = bench::statusMegabytes("VmRSS:");
    }
}

// A run of over two minutes, registered only when asked for.
const bool kMinuteRegistered = [] {
    if (qEnvironmentVariable("VELMORA_BENCH_BROWSER_MINUTE") == u"1")
        benchmark::RegisterBenchmark("BM_LargeSessionMinute", BM_LargeSessionMinute)
            ->Arg(0)
            ->Arg(15)
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    return true;
}();

} // namespace

BENCHMARK_MAIN();
