// Cost of classifying a day's usage keys (done every 5 s) and of reading the frontmost tab out
// of a large Firefox session file or replaying a Chromium one (done off the main thread at most
// every few seconds).
#include "core/AppCategoryMap.h"
#include "platform/linux/ChromiumSession.h"
#include "platform/linux/LinuxBrowserTabSource.h"

#include "platform/ChromiumSessionFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <lz4.h>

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

} // namespace

BENCHMARK_MAIN();
