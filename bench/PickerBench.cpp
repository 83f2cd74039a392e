// The application picker over a crowded application menu: one search keystroke over 5,000
// desktop entries, and opening the picker (scan, first screen of tiles and their icons).
//
// The entries live in a temporary XDG data folder made here, with small PNG icons; with
// VELMORA_PICKER_BENCH_DATA set, the data folder is that one instead (run-picker-memory.py
// makes one whose first twelve entries carry 5000 x 5000 icons and reads the peak memory).
#include "platform/linux/DesktopAppCatalog.h"
#include "settings/AppPickerSheet.h"
#include "ui_kit/AppIconLoader.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

namespace velmora {
namespace {

constexpr int kEntries = 5000;
constexpr int kSmallIcons = 40;

// Names a crowded menu might hold: two to three words, some Chinese, a number to keep them apart.
QString entryName(int i)
{
    static const char* const words[] = {"Chromium", "Web",    "Browser", "Text",    "Editor", "Office", "Writer",
                                        "Calc",     "Image",  "Viewer",  "Music",   "Player", "Terminal",
                                        "Files",    "Mail",   "Chat",    "Studio",  "Code",   "Notes",  "Maps",
                                        "Photo",    "Video",  "System",  "Monitor", "Disk",   "Usage",  "Archive"};
    static const char* const chinese[] = {"文本编辑器", "音乐播放器", "图片查看器", "系统监视器", "终端"};
    constexpr int kWords = int(std::size(words));
    if (i % 7 == 0)
        return QString::fromUtf8(chinese[i % 5]) + u' ' + QString::number(i);
    QString name = QString::fromLatin1(words[i % kWords]) + u' ' + QString::fromLatin1(words[(i / 3) % kWords]);
    if (i % 2 == 0)
        name += u' ' + QString::fromLatin1(words[(i / 11) % kWords]);
    return name + u' ' + QString::number(i);
}

// A temporary XDG data folder with kEntries applications sharing kSmallIcons 64 x 64 icons.
class BenchData
{
public:
    BenchData()
    {
        const QByteArray given = qgetenv("VELMORA_PICKER_BENCH_DATA");
        if (!given.isEmpty()) {
            m_root = QString::fromLocal8Bit(given);
            return;
        }
        m_root = m_dir.path();
        const QString apps = m_root + QStringLiteral("/applications");
        const QString icons = m_root + QStringLiteral("/icons");
        QDir().mkpath(apps);
        QDir().mkpath(icons);
        for (int i = 0; i < kSmallIcons; ++i) {
            QImage image(64, 64, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i * 9, 200, 220));
            image.save(icons + QStringLiteral("/icon-%1.png").arg(i));
        }
        for (int i = 0; i < kEntries; ++i) {
            QFile file(apps + QStringLiteral("/org.example.App%1.desktop").arg(i));
            if (!file.open(QIODevice::WriteOnly))
                continue;
            file.write("[Desktop Entry]\nType=Application\nExec=true\nName=" + entryName(i).toUtf8() + "\nIcon="
                       + (icons + QStringLiteral("/icon-%1.png").arg(i % kSmallIcons)).toUtf8() + "\n");
        }
    }

    AppScan scan() const
    {
        DesktopAppCatalog::Environment env;
        env.dataDirs = {m_root};
        env.locale = QStringLiteral("C");
        return [env] { return DesktopAppCatalog(env).apps(); };
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
};

bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

std::unique_ptr<AppPickerSheet> openSheet(const BenchData& data)
{
    auto sheet = std::make_unique<AppPickerSheet>(QSet<QString>{}, data.scan(), [](const QList<DesktopApp>&) {},
                                                  [] {}, nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose, false);
    sheet->show();
    waitFor([&] { return !sheet->model().loading(); });
    QCoreApplication::processEvents();
    sheet->repaint();
    // The first screen's icons, read on the loader's thread.
    waitFor([&] { return sheet->iconLoader().idle(); });
    QCoreApplication::processEvents();
    sheet->repaint();
    return sheet;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// One key typed into (or erased from) the search field, and the window brought up to date:
// the grid filtered, laid out and painted.
void BM_PickerKeystroke(benchmark::State& state)
{
    BenchData data;
    std::unique_ptr<AppPickerSheet> sheet = openSheet(data);
    const QStringList typed{QString(),           QStringLiteral("c"),  QStringLiteral("ch"),
                            QStringLiteral("chr"), QStringLiteral("chro"), QStringLiteral("chr"),
                            QStringLiteral("ch"),  QStringLiteral("c")};
    int next = 1;
    for (auto _ : state) {
        sheet->searchField()->setText(typed.at(next));
        next = (next + 1) % int(typed.size());
        QCoreApplication::processEvents();
        sheet->repaint();
    }
    state.counters["entries"] = double(sheet->model().apps().size());
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);

// The picker opened: the scan of every entry, the first screen painted with its icons.
void BM_PickerOpen(benchmark::State& state)
{
    BenchData data;
    for (auto _ : state) {
        std::unique_ptr<AppPickerSheet> sheet = openSheet(data);
        benchmark::DoNotOptimize(sheet.get());
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace velmora
