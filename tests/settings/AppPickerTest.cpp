#include "platform/linux/DesktopAppCatalog.h"
#include "settings/AppPickerModel.h"
#include "settings/AppPickerSheet.h"
#include "settings/detail/AppPickerCell.h"
#include "ui_kit/CapsuleButton.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace velmora {
namespace {

bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

DesktopApp app(const char* id, const char* name)
{
    return DesktopApp{QString::fromUtf8(id), QString::fromUtf8(name), {}, {}, {}};
}

QStringList names(const QList<DesktopApp>& apps)
{
    QStringList out;
    for (const DesktopApp& a : apps)
        out << a.name;
    return out;
}

// Two XDG data folders (a user's, then the system's) with entries a picker must list or skip.
class XdgTree
{
public:
    XdgTree()
    {
        user = dir.path() + QStringLiteral("/user");
        system = dir.path() + QStringLiteral("/system");
        QDir().mkpath(user + QStringLiteral("/applications"));
        QDir().mkpath(system + QStringLiteral("/applications"));
    }

    void write(const QString& root, const QString& file, const QByteArray& body)
    {
        QFile f(root + QStringLiteral("/applications/") + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }

    static QByteArray entry(const QByteArray& lines)
    {
        return "[Desktop Entry]\nType=Application\nExec=true\n" + lines + "\n";
    }

    AppScan scan(const QString& locale = QStringLiteral("C")) const
    {
        DesktopAppCatalog::Environment env;
        env.dataDirs = {user, system};
        env.locale = locale;
        return [env] { return DesktopAppCatalog(env).apps(); };
    }

    QTemporaryDir dir;
    QString user;
    QString system;
};

// The scan lists an id once (the user's copy wins) and skips what is no listed application;
// names come in the user's language and sort as a file manager sorts them.
TEST(AppPickerScanTest, ListsTheDesktopApplicationsOnceInNameOrder)
{
    XdgTree tree;
    tree.write(tree.user, QStringLiteral("org.example.Same.desktop"), XdgTree::entry("Name=User Copy"));
    tree.write(tree.system, QStringLiteral("org.example.Same.desktop"), XdgTree::entry("Name=System Copy"));
    tree.write(tree.system, QStringLiteral("app10.desktop"), XdgTree::entry("Name=App 10"));
    tree.write(tree.system, QStringLiteral("app2.desktop"), XdgTree::entry("Name=app 2"));
    tree.write(tree.system, QStringLiteral("beta.desktop"), XdgTree::entry("Name=Beta\nName[zh_CN]=阿尔法"));
    tree.write(tree.system, QStringLiteral("zed.desktop"), XdgTree::entry("Name=zed\xff\xfe"));
    // Skipped: wrong suffix, a link, hidden, kept out of menus, no entry group, too large,
    // a dangling link (unreadable).
    tree.write(tree.system, QStringLiteral("notes.txt"), XdgTree::entry("Name=Text"));
    tree.write(tree.system, QStringLiteral("web.desktop"), "[Desktop Entry]\nType=Link\nName=Web\nURL=https://x.org\n");
    tree.write(tree.system, QStringLiteral("gone.desktop"), XdgTree::entry("Name=Gone\nHidden=true"));
    tree.write(tree.system, QStringLiteral("helper.desktop"), XdgTree::entry("Name=Helper\nNoDisplay=true"));
    tree.write(tree.system, QStringLiteral("nogroup.desktop"), "Name=Loose\nType=Application\n");
    tree.write(tree.system, QStringLiteral("huge.desktop"),
               XdgTree::entry("Name=Huge\nComment=" + QByteArray(1024 * 1024, 'x')));
    ASSERT_TRUE(QFile::link(tree.dir.path() + QStringLiteral("/nowhere"),
                            tree.system + QStringLiteral("/applications/dangling.desktop")));

    AppPickerModel model;
    model.setApps(tree.scan()());
    EXPECT_EQ(names(model.apps()), (QStringList{QStringLiteral("app 2"), QStringLiteral("App 10"),
                                                QStringLiteral("Beta"), QStringLiteral("User Copy"),
                                                QStringLiteral("zed\uFFFD\uFFFD")}));
    EXPECT_EQ(model.apps().at(3).id, QStringLiteral("org.example.Same"));

    AppPickerModel chinese;
    chinese.setApps(tree.scan(QStringLiteral("zh_CN.UTF-8"))());
    EXPECT_TRUE(names(chinese.apps()).contains(QStringLiteral("阿尔法")));
    EXPECT_FALSE(names(chinese.apps()).contains(QStringLiteral("Beta")));
}

// The sort compares numbers by value and ignores case; equal names keep their scan order.
TEST(AppPickerModelTest, SortsNumericallyIgnoringCaseAndStably)
{
    QList<DesktopApp> apps{app("b", "File 10"), app("a", "file 9"), app("c", "Écho"), app("d", "same"),
                           app("e", "Same"), app("f", "alpha")};
    AppPickerModel::sortByName(apps);
    QStringList ids;
    for (const DesktopApp& a : apps)
        ids << a.id;
    EXPECT_EQ(ids.indexOf(QStringLiteral("a")) + 1, ids.indexOf(QStringLiteral("b"))) << qPrintable(ids.join(u','));
    EXPECT_EQ(ids.constFirst(), QStringLiteral("f"));
    EXPECT_LT(ids.indexOf(QStringLiteral("d")), ids.indexOf(QStringLiteral("e"))) << "equal names keep their order";
}

// Search by name or id, ignoring case and without trimming; counts and messages follow; picks
// survive a search that hides them; listed applications are never picked.
TEST(AppPickerModelTest, SearchCountsAndPicks)
{
    AppPickerModel model({QStringLiteral("org.listed")});
    EXPECT_EQ(model.countText(), QStringLiteral("扫描中…"));
    EXPECT_EQ(model.body(), AppPickerModel::Body::scanning);
    model.setApps({app("org.mozilla.firefox", "Firefox"), app("org.gnome.Terminal", "Terminal"),
                   app("org.listed", "Listed App"), app("code", "Visual Studio Code")});
    EXPECT_EQ(model.countText(), QStringLiteral("4 / 4"));

    const struct
    {
        const char* search;
        int shown;
    } cases[] = {{"fire", 1}, {"GNOME", 1}, {" ", 2}, {"o", 4}, {"zzz", 0}, {" term", 0}};
    for (const auto& c : cases) {
        model.setSearch(QString::fromLatin1(c.search));
        EXPECT_EQ(model.filteredApps().size(), c.shown) << c.search;
        EXPECT_EQ(model.countText(), QString::number(c.shown) + QStringLiteral(" / 4")) << c.search;
    }
    model.setSearch(QStringLiteral("zzz"));
    EXPECT_EQ(model.body(), AppPickerModel::Body::noMatch);
    EXPECT_EQ(model.emptyMessage(), QStringLiteral("没有匹配「zzz」的 App"));

    model.setSearch({});
    EXPECT_EQ(model.commitTitle(), QStringLiteral("完成添加"));
    EXPECT_EQ(model.footerText(), QStringLiteral("点击 App 来勾选（可多选）"));
    model.togglePick(QStringLiteral("org.listed"));
    EXPECT_EQ(model.pickedCount(), 0);
    for (const char* id : {"org.gnome.Terminal", "code", "org.mozilla.firefox"})
        model.togglePick(QString::fromLatin1(id));
    model.setSearch(QStringLiteral("fire"));
    EXPECT_EQ(model.commitTitle(), QStringLiteral("完成添加 (3)"));
    EXPECT_EQ(model.footerText(), QStringLiteral("已选 3 个"));
    EXPECT_EQ(model.pickedInDisplayOrder(),
              (QStringList{QStringLiteral("org.mozilla.firefox"), QStringLiteral("org.gnome.Terminal"),
                           QStringLiteral("code")}));
    model.togglePick(QStringLiteral("code"));
    EXPECT_EQ(model.pickedCount(), 2);

    AppPickerModel empty;
    empty.setApps({});
    EXPECT_EQ(empty.body(), AppPickerModel::Body::nothingFound);
    EXPECT_EQ(empty.emptyMessage(), QStringLiteral("没找到任何已安装的 App"));
    empty.setSearch(QStringLiteral("x"));
    EXPECT_EQ(empty.emptyMessage(), QStringLiteral("没有匹配「x」的 App"));
}

class AppPickerSheetTest : public ::testing::Test
{
protected:
    AppPickerSheet& make(AppScan scan, QSet<QString> listed = {})
    {
        sheet = new AppPickerSheet(
            std::move(listed), std::move(scan), [this](const QStringList& ids) { commits.append(ids); },
            [this] { ++cancels; }, nullptr);
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        return *sheet;
    }

    void TearDown() override { delete sheet.data(); }

    AppPickerCell* cell(const QString& id) const
    {
        for (AppPickerCell* c : sheet->cells())
            if (c->app().id == id)
                return c;
        return nullptr;
    }

    QPointer<AppPickerSheet> sheet;
    QList<QStringList> commits;
    int cancels = 0;
};

// Shown, the sheet scans off the main thread and lists the result; tiles pick and unpick, a
// listed one cannot be picked; Return commits the picks in display order; Esc cancels.
TEST_F(AppPickerSheetTest, ScansPicksAndCommits)
{
    const QList<DesktopApp> apps{app("org.gnome.Terminal", "Terminal"), app("firefox-esr", "Firefox ESR"),
                                 app("org.listed", "Listed"), app("gimp", "GNU Image Manipulation Program")};
    AppPickerSheet& s = make([apps] { return apps; }, {QStringLiteral("org.listed")});
    EXPECT_EQ(s.countText(), QStringLiteral("扫描中…"));
    s.show();
    ASSERT_TRUE(waitFor([&] { return !s.model().loading(); }));
    EXPECT_EQ(s.countText(), QStringLiteral("4 / 4"));
    EXPECT_EQ(s.cells().size(), 4);
    EXPECT_FALSE(s.commitButton()->isEnabled());

    AppPickerCell* listed = cell(QStringLiteral("org.listed"));
    ASSERT_NE(listed, nullptr);
    EXPECT_FALSE(listed->isEnabled());
    EXPECT_EQ(listed->helpText(), QStringLiteral("已在监控列表"));
    for (const char* id : {"org.gnome.Terminal", "firefox-esr", "gimp", "gimp"})
        QTest::mouseClick(cell(QString::fromLatin1(id)), Qt::LeftButton);
    EXPECT_FALSE(cell(QStringLiteral("gimp"))->pickedHere());
    EXPECT_EQ(cell(QStringLiteral("firefox-esr"))->helpText(), QStringLiteral("已选中，再次点击取消"));
    QTest::mouseClick(cell(QStringLiteral("gimp")), Qt::LeftButton);
    EXPECT_EQ(s.commitButton()->text(), QStringLiteral("完成添加 (3)"));

    s.searchField()->setText(QStringLiteral("fire"));
    EXPECT_EQ(s.countText(), QStringLiteral("1 / 4"));
    EXPECT_EQ(s.footerText(), QStringLiteral("已选 3 个")) << "picks survive the search";
    s.searchField()->setText(QStringLiteral("nothing"));
    EXPECT_EQ(s.bodyMessage(), QStringLiteral("没有匹配「nothing」的 App"));
    s.searchField()->clear();

    QImage image(s.size(), QImage::Format_ARGB32_Premultiplied);
    s.render(&image);
    QDir().mkpath(QStringLiteral(VELMORA_GALLERY_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(VELMORA_GALLERY_DIR "/app_picker.png")));
    // A picked tile is washed in the accent blue; a listed one is not.
    const auto wash = [&](AppPickerCell* c) { return image.pixelColor(c->mapTo(&s, QPoint(4, c->height() / 2))); };
    const QColor picked = wash(cell(QStringLiteral("gimp")));
    const QColor plain = wash(cell(QStringLiteral("org.listed"))); // the grid was rebuilt by the search
    EXPECT_GT(picked.blue() - picked.red(), plain.blue() - plain.red() + 10);

    QTest::keyClick(s.searchField(), Qt::Key_Return);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits.constFirst(), (QStringList{QStringLiteral("firefox-esr"), QStringLiteral("gimp"),
                                                 QStringLiteral("org.gnome.Terminal")}));
    QTest::keyClick(s.searchField(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
}

// With nothing installed the sheet says so and cannot commit, also by Return.
TEST_F(AppPickerSheetTest, NothingFound)
{
    AppPickerSheet& s = make([] { return QList<DesktopApp>{}; });
    s.show();
    ASSERT_TRUE(waitFor([&] { return !s.model().loading(); }));
    EXPECT_EQ(s.bodyMessage(), QStringLiteral("没找到任何已安装的 App"));
    EXPECT_EQ(s.countText(), QStringLiteral("0 / 0"));
    QTest::keyClick(&s, Qt::Key_Return);
    EXPECT_TRUE(commits.isEmpty());
}

// Closing the sheet while its scan runs is safe: the late result goes nowhere.
TEST_F(AppPickerSheetTest, ClosingMidScanIsSafe)
{
    auto release = std::make_shared<std::promise<void>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::shared_future<void> gate = release->get_future().share();
    AppPickerSheet& s = make([gate, done] {
        gate.wait();
        done->store(true);
        return QList<DesktopApp>{app("late", "Late")};
    });
    s.show();
    EXPECT_EQ(s.scansStarted(), 1);
    delete sheet.data();
    release->set_value();
    ASSERT_TRUE(waitFor([&] { return done->load(); }));
    // Let the worker end and its finish be delivered (to nobody).
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

} // namespace
} // namespace velmora
