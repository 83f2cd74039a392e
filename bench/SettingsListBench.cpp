// The settings drawer over a long monitored list: opening it (the page built, shown and painted)
// with 1,000 to 10,000 stored hosts, and with 10,000 hosts and 10,000 applications; and one
// removal from that list (the record published, the editor brought up to date, the record saved).
//
// The applications' catalog is a temporary XDG data folder of 300 desktop entries with small PNG
// icons; the first 300 listed ids are those entries, the rest are installed nowhere. The settings
// live in the real SQLite store in a temporary folder.
#include "core/InMemoryHistoryStore.h"
#include "core/SanCoordinator.h"
#include "core/UserDefaultsSettingsStorage.h"
#include "platform/fake/FakeAutostartBackend.h"
#include "platform/fake/FakeClock.h"
#include "platform/linux/DesktopAppCatalog.h"
#include "platform/linux/SqliteKeyValueStore.h"
#include "settings/LoginItemManager.h"
#include "settings/MonitorListSettingsView.h"
#include "settings/SettingsDrawer.h"
#include "settings/SettingsPage.h"
#include "support/BenchData.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora {
namespace {

constexpr double kNow = 1741341600.0; // 2025-03-07 10:00 UTC
constexpr int kInstalled = 300;

QString appId(int i)
{
    return QStringLiteral("org.example.App%1").arg(i);
}

// A coordinator whose stored settings list `hosts` hosts and `apps` application ids, a catalog of
// kInstalled applications, and the login item the page shows.
class Rig
{
public:
    Rig(int hosts, int apps)
    {
        qputenv("SAN_IDLE_DIAG", "0");
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data + QStringLiteral("/applications"));
        for (int i = 0; i < kInstalled; ++i) {
            const QString icon = data + QStringLiteral("/icon-%1.png").arg(i);
            QImage image(48, 48, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(i % 360, 200, 220));
            image.save(icon);
            QFile file(data + QStringLiteral("/applications/%1.desktop").arg(appId(i)));
            if (file.open(QIODevice::WriteOnly))
                file.write("[Desktop Entry]\nType=Application\nExec=true\nName=Example " + QByteArray::number(i)
                           + "\nIcon=" + icon.toUtf8() + "\n");
        }
        DesktopAppCatalog::Environment env;
        env.dataDirs = {data};
        env.locale = QStringLiteral("C");
        m_catalog = std::make_unique<DesktopAppCatalog>(env);

        SanSettings s;
        s.hasCompletedOnboarding = true;
        for (int i = 0; i < hosts; ++i)
            s.monitoredHosts << QStringLiteral("site-%1.example.com").arg(i);
        for (int i = 0; i < apps; ++i)
            s.monitoredAppBundleIds << appId(i);
        m_defaults.setBytes(UserDefaultsSettingsStorage::key(), *s.toJson());
        m_coordinator =
            bench::makeQuietCoordinator(m_clock, m_defaults, m_sensors, std::make_unique<InMemoryHistoryStore>());
        QCoreApplication::processEvents();
    }

    // The drawer as the main window opens it: built, placed at its width and the window's
    // height, shown and painted.
    std::unique_ptr<SettingsDrawer> open()
    {
        auto drawer = std::make_unique<SettingsDrawer>(*m_coordinator, m_loginItem, m_catalog.get(),
                                                       [] { return QList<DesktopApp>{}; });
        drawer->resize(SettingsDrawer::kWidth, 800);
        drawer->show();
        QCoreApplication::processEvents();
        drawer->repaint();
        return drawer;
    }

    SanCoordinator& coordinator() { return *m_coordinator; }

private:
    QTemporaryDir m_dir;
    FakeClock m_clock{kNow};
    SqliteKeyValueStore m_defaults{m_dir.filePath(QStringLiteral("user-defaults.sqlite3"))};
    bench::FakeSensorSet m_sensors;
    std::unique_ptr<DesktopAppCatalog> m_catalog;
    std::unique_ptr<SanCoordinator> m_coordinator;
    FakeAutostartBackend m_autostart;
    LoginItemManager m_loginItem{m_autostart};
};

// Opening the settings: arguments are the stored hosts and applications.
void BM_SettingsOpen(benchmark::State& state)
{
    Rig rig(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        std::unique_ptr<SettingsDrawer> drawer = rig.open();
        benchmark::DoNotOptimize(drawer.get());
        state.PauseTiming();
        drawer.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsOpen)
    ->Args({1000, 0})
    ->Args({3000, 0})
    ->Args({10000, 0})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// Closing it again: the drawer and everything it made destroyed.
void BM_SettingsClose(benchmark::State& state)
{
    Rig rig(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<SettingsDrawer> drawer = rig.open();
        state.ResumeTiming();
        drawer.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SettingsClose)->Args({10000, 10000})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// One host removed from the open list by its button's action, and saved.
void BM_SettingsRemoveHost(benchmark::State& state)
{
    Rig rig(int(state.range(0)), int(state.range(1)));
    std::unique_ptr<SettingsDrawer> drawer = rig.open();
    MonitorListSettingsView* editor = drawer->page()->monitorList();
    for (auto _ : state) {
        editor->removeHost(rig.coordinator().settings().monitoredHosts.constFirst());
        QCoreApplication::processEvents();
        drawer->repaint();
    }
}
BENCHMARK(BM_SettingsRemoveHost)->Args({10000, 10000})->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
} // namespace velmora
