#include "platform/linux/DesktopAppCatalog.h"
#include "settings/AppPickerModel.h"
#include "settings/AppPickerSheet.h"
#include "settings/detail/AppPickerCell.h"
#include "settings/detail/AppPickerGrid.h"
#include "settings/detail/BusySpinner.h"
#include "support/EventLoopWait.h"
#include "support/GalleryPicture.h"
#include "ui_kit/AppIconLoader.h"
#include "ui_kit/CapsuleButton.h"
#include "ui_kit/DossierControlsStyle.h"
#include "ui_kit/DossierStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace velmora {
namespace {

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

QStringList ids(const QList<DesktopApp>& apps)
{
    QStringList out;
    for (const DesktopApp& a : apps)
        out << a.id;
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
    EXPECT_EQ(ids(model.pickedInDisplayOrder()),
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

// Icon files for tiles: a solid red PNG, one whose decoded size is over the budget, and a file
// that is no image at all.
struct IconFiles
{
    IconFiles()
    {
        QImage red(64, 64, QImage::Format_ARGB32);
        red.fill(QColor(230, 20, 20));
        red.save(path(QStringLiteral("red.png")));
        QImage huge(2100, 2100, QImage::Format_RGB32);
        huge.fill(QColor(20, 200, 20));
        huge.save(path(QStringLiteral("huge.png")));
        QFile broken(path(QStringLiteral("broken.png")));
        if (broken.open(QIODevice::WriteOnly))
            broken.write("\x89PNG\r\n\x1a\n not really");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A rounded square in a colour with a white letter on it, as an application icon might look.
    QString lettered(const QString& letter, int hue) const
    {
        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, 128);
        fill.setColorAt(0, QColor::fromHsv(hue, 150, 250));
        fill.setColorAt(1, QColor::fromHsv(hue, 220, 180));
        painter.setBrush(fill);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
        QFont font;
        font.setPixelSize(64);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(8, 8, 112, 112), Qt::AlignCenter, letter);
        painter.end();
        const QString file = path(letter + QStringLiteral(".png"));
        image.save(file);
        return file;
    }
    QTemporaryDir dir;
};

class AppPickerSheetTest : public ::testing::Test
{
protected:
    AppPickerSheet& make(AppScan scan, QSet<QString> listed = {})
    {
        sheet = new AppPickerSheet(
            std::move(listed), std::move(scan), [this](const QList<DesktopApp>& picked) { commits.append(picked); },
            [this] { ++cancels; }, nullptr);
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        return *sheet;
    }

    AppPickerSheet& shown(AppScan scan, QSet<QString> listed = {})
    {
        AppPickerSheet& s = make(std::move(scan), std::move(listed));
        s.show();
        EXPECT_TRUE(test::waitUntil([&] { return !s.model().loading(); }));
        return s;
    }

    void TearDown() override { delete sheet.data(); }

    // The position of an application among the tiles shown, or -1.
    int tileOf(const QString& id) const
    {
        for (int i = 0; i < sheet->model().shownCount(); ++i)
            if (sheet->model().shownApp(i).id == id)
                return i;
        return -1;
    }

    void click(const QString& id) const
    {
        const int index = tileOf(id);
        ASSERT_GE(index, 0) << qPrintable(id);
        QTest::mouseClick(sheet->grid()->viewport(), Qt::LeftButton, {}, sheet->grid()->tileRect(index).center());
    }

    QImage render() const
    {
        QImage image(sheet->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        sheet->render(&image);
        return image;
    }

    // A point of a tile in the sheet's coordinates.
    QPoint inSheet(int index, QPoint inTile) const
    {
        return sheet->grid()->viewport()->mapTo(sheet.data(), sheet->grid()->tileRect(index).topLeft() + inTile);
    }

    QPointer<AppPickerSheet> sheet;
    QList<QList<DesktopApp>> commits;
    int cancels = 0;
};

// Shown, the sheet scans off the main thread and lists the result; tiles pick and unpick, a
// listed one cannot be picked; Return commits the picked entries in display order; Esc cancels.
TEST_F(AppPickerSheetTest, ScansPicksAndCommits)
{
    const QList<DesktopApp> apps{app("org.gnome.Terminal", "Terminal"), app("firefox-esr", "Firefox ESR"),
                                 app("org.listed", "Listed"), app("gimp", "GNU Image Manipulation Program")};
    AppPickerSheet& s = make([apps] { return apps; }, {QStringLiteral("org.listed")});
    EXPECT_EQ(s.countText(), QStringLiteral("扫描中…"));
    s.show();
    ASSERT_TRUE(test::waitUntil([&] { return !s.model().loading(); }));
    EXPECT_EQ(s.countText(), QStringLiteral("4 / 4"));
    EXPECT_FALSE(s.commitButton()->isEnabled());

    const int listed = tileOf(QStringLiteral("org.listed"));
    EXPECT_EQ(s.grid()->cellAt(listed).helpText(), QStringLiteral("已在监控列表"));
    click(QStringLiteral("org.listed"));
    EXPECT_FALSE(s.model().isPicked(QStringLiteral("org.listed")));
    for (const char* id : {"org.gnome.Terminal", "firefox-esr", "gimp", "gimp"})
        click(QString::fromLatin1(id));
    EXPECT_FALSE(s.model().isPicked(QStringLiteral("gimp")));
    EXPECT_EQ(s.grid()->cellAt(tileOf(QStringLiteral("firefox-esr"))).helpText(), QStringLiteral("已选中，再次点击取消"));
    EXPECT_EQ(s.grid()->cellAt(tileOf(QStringLiteral("gimp"))).helpText(), QStringLiteral("gimp"));
    click(QStringLiteral("gimp"));
    EXPECT_EQ(s.commitButton()->text(), QStringLiteral("完成添加 (3)"));

    // A press let go outside its tile picks nothing, as on a button.
    const QRect terminal = s.grid()->tileRect(tileOf(QStringLiteral("org.gnome.Terminal")));
    QTest::mousePress(s.grid()->viewport(), Qt::LeftButton, {}, terminal.center());
    QTest::mouseRelease(s.grid()->viewport(), Qt::LeftButton, {}, terminal.bottomRight() + QPoint(3, 3));
    EXPECT_TRUE(s.model().isPicked(QStringLiteral("org.gnome.Terminal")));

    s.searchField()->setText(QStringLiteral("fire"));
    EXPECT_EQ(s.countText(), QStringLiteral("1 / 4"));
    EXPECT_EQ(s.footerText(), QStringLiteral("已选 3 个")) << "picks survive the search";
    s.searchField()->setText(QStringLiteral("nothing"));
    EXPECT_EQ(s.bodyMessage(), QStringLiteral("没有匹配「nothing」的 App"));
    s.searchField()->clear();

    // A picked tile is washed in the accent blue; a listed one is not.
    const QImage image = render();
    const auto wash = [&](const QString& id) { return image.pixelColor(inSheet(tileOf(id), QPoint(4, 54)) * 2); };
    const QColor picked = wash(QStringLiteral("gimp"));
    const QColor plain = wash(QStringLiteral("org.listed"));
    EXPECT_GT(picked.blue() - picked.red(), plain.blue() - plain.red() + 10);

    QTest::keyClick(s.searchField(), Qt::Key_Return);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(ids(commits.constFirst()), (QStringList{QStringLiteral("firefox-esr"), QStringLiteral("gimp"),
                                                      QStringLiteral("org.gnome.Terminal")}));
    EXPECT_EQ(commits.constFirst().at(1).name, QStringLiteral("GNU Image Manipulation Program"));
    QTest::keyClick(s.searchField(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
}

// The keyboard reaches the tiles: Tab into the grid, arrows move across and down a row, Space
// picks; Return still commits.
TEST_F(AppPickerSheetTest, KeyboardPicks)
{
    QList<DesktopApp> apps;
    for (int i = 0; i < 12; ++i)
        apps << app(qPrintable(QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0'))),
                    qPrintable(QStringLiteral("App %1").arg(i, 2, 10, QLatin1Char('0'))));
    AppPickerSheet& s = shown([apps] { return apps; });
    s.activateWindow();
    s.grid()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.grid(), Qt::Key_Right);
    QTest::keyClick(s.grid(), Qt::Key_Down);
    QTest::keyClick(s.grid(), Qt::Key_Space);
    const int expected = 1 + s.grid()->gridLayout().columns;
    EXPECT_TRUE(s.model().isPicked(s.model().shownApp(expected).id));
    EXPECT_EQ(s.model().pickedCount(), 1);
    QTest::keyClick(s.grid(), Qt::Key_Return);
    EXPECT_EQ(commits.size(), 1);
}

// Tiles stand in columns 96 to 110 wide, 8 apart, centred: at the picker's width five columns of
// 110, 118 apart; rows 114 apart. A narrower or wider grid takes as many columns as fit.
TEST_F(AppPickerSheetTest, TilesStandInCentredAdaptiveColumns)
{
    const struct
    {
        int width;
        int columns;
        double columnWidth;
    } cases[] = {{640, 5, 110}, {612, 5, 110}, {300, 2, 110}, {236, 2, 100}, {100, 1, 96}, {1000, 9, (972.0 - 64) / 9}};
    for (const auto& c : cases) {
        const AppPickerGridLayout layout = AppPickerGridLayout::forWidth(c.width);
        EXPECT_EQ(layout.columns, c.columns) << c.width;
        EXPECT_NEAR(layout.columnWidth, c.columnWidth, 0.01) << c.width;
        if (c.columns > 1) {
            EXPECT_NEAR(layout.tileRect(1).left() - layout.tileRect(0).left(), c.columnWidth + 8, 1) << c.width;
        }
        // Centred: as much room left of the first tile as right of the last one in the row.
        const int right = c.width - layout.tileRect(c.columns - 1).right() - 1;
        if (c.width >= 2 * AppPickerGridLayout::kPadding + AppPickerCell::kWidth) {
            EXPECT_NEAR(layout.tileRect(0).left(), right, 1) << c.width;
        }
    }

    QList<DesktopApp> apps;
    for (int i = 0; i < 40; ++i)
        apps << app(qPrintable(QStringLiteral("app%1").arg(i, 2, 10, QLatin1Char('0'))),
                    qPrintable(QStringLiteral("App %1").arg(i, 2, 10, QLatin1Char('0'))));
    AppPickerSheet& s = shown([apps] { return apps; });
    const AppPickerGrid* grid = s.grid();
    EXPECT_EQ(grid->tileRect(1).left() - grid->tileRect(0).left(), 118);
    EXPECT_EQ(grid->tileRect(5).top() - grid->tileRect(0).top(), 114);
    EXPECT_EQ(grid->tileRect(5).left(), grid->tileRect(0).left());
    const int left = grid->tileRect(0).left();
    const int right = grid->viewport()->width() - grid->tileRect(4).right() - 1;
    EXPECT_NEAR(left, right, 1);
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible()) << "forty tiles are more than one screen";
    // The hit area is the tile, not the gap beside it.
    EXPECT_EQ(grid->tileAt(grid->tileRect(1).center()), 1);
    EXPECT_EQ(grid->tileAt(QPoint(grid->tileRect(1).left() - 4, grid->tileRect(1).center().y())), -1);
}

// A few applications need no scroll bar.
TEST_F(AppPickerSheetTest, NoScrollBarWithNothingToScroll)
{
    AppPickerSheet& s = shown([] { return QList<DesktopApp>{app("a", "A"), app("b", "B")}; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.grid()->verticalScrollBar()->isVisible());
}

// Names break between words (or between CJK characters), two lines at most, the second cut short
// with "…"; a word wider than a line is the only thing broken inside.
TEST(AppPickerCellTest, NamesWrapAtWordBoundaries)
{
    const QFont font = AppPickerCell::nameFont();
    const QFontMetrics metrics(font);
    const QRegularExpression space(QStringLiteral("\\s+"));
    const struct
    {
        const char* name;
        bool wholeWords; // every line is made of whole words of the name
        bool cut;        // the last line ends in "…"
    } cases[] = {
        {"Files", true, false},
        {"Chromium Web Browser", true, false},
        {"GNU Image Manipulation Program", true, true},
        {"LibreOffice Impress Presentation Graphics Editor Extra", true, true},
        {"org.example.SuperLongApplicationNameWithoutAnySpaces", false, true},
        {"深度文件管理器专业版本高级工具集合", false, true},
        {"文本编辑器", true, false},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        const QStringList lines = AppPickerCell::nameLines(name, font);
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_LE(lines.size(), 2) << c.name;
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), AppPickerCell::kNameWidth) << c.name << " | " << qPrintable(line);
        EXPECT_EQ(lines.constLast().endsWith(u'…'), c.cut) << c.name << " | " << qPrintable(lines.join(u'/'));
        if (c.wholeWords) {
            const QStringList words = name.split(space);
            for (const QString& line : lines) {
                QString text = line;
                if (text.endsWith(u'…'))
                    text.chop(1);
                const QStringList parts = text.split(space, Qt::SkipEmptyParts);
                for (int i = 0; i < parts.size(); ++i) {
                    // An elided line may end in the start of a word; every other part is a whole word.
                    if (line.endsWith(u'…') && i == parts.size() - 1)
                        continue;
                    EXPECT_TRUE(words.contains(parts.at(i))) << c.name << " | " << qPrintable(lines.join(u'/'));
                }
            }
        }
        if (!c.cut) { // all of the name is there, in order
            EXPECT_EQ(lines.join(QString()).remove(space), name.simplified().remove(space)) << c.name;
        }
    }
    // Chinese breaks between characters: the first line is as full as the width allows.
    const QStringList cjk = AppPickerCell::nameLines(QStringLiteral("深度文件管理器专业版本高级工具集合"), font);
    EXPECT_GT(metrics.horizontalAdvance(cjk.constFirst() + QStringLiteral("深")), AppPickerCell::kNameWidth);
}

// Icons are read off the main thread and arrive in the tiles; an icon over the budget or a
// broken file leaves the placeholder, and every tile still shows.
TEST_F(AppPickerSheetTest, IconsArriveAndHugeOnesAreCapped)
{
    IconFiles files;
    const QList<DesktopApp> apps{
        DesktopApp{QStringLiteral("a.red"), QStringLiteral("A Red"), files.path(QStringLiteral("red.png")), {}, {}},
        DesktopApp{QStringLiteral("b.huge"), QStringLiteral("B Huge"), files.path(QStringLiteral("huge.png")), {}, {}},
        DesktopApp{QStringLiteral("c.broken"), QStringLiteral("C Broken"), files.path(QStringLiteral("broken.png")),
                   {}, {}},
        DesktopApp{QStringLiteral("d.none"), QStringLiteral("D None"), {}, {}, {}}};
    AppPickerSheet& s = shown([apps] { return apps; });
    s.grid()->viewport()->repaint(); // the tiles in view ask for their icons
    ASSERT_TRUE(test::waitUntil([&] { return s.iconLoader().idle(); }));
    const int pixels = s.grid()->iconPixels();
    EXPECT_EQ(s.iconLoader().icon(apps.at(0).icon, pixels).status, AppIconLoader::Status::ready);
    EXPECT_LE(s.iconLoader().icon(apps.at(0).icon, pixels).pixmap.width(), pixels);
    for (int i : {1, 2, 3})
        EXPECT_EQ(s.iconLoader().icon(apps.at(i).icon, pixels).status, AppIconLoader::Status::missing) << i;

    const QImage image = render();
    const QColor icon = image.pixelColor(inSheet(0, QPoint(AppPickerCell::kWidth / 2, 36)) * 2);
    EXPECT_GT(icon.red(), 180);
    EXPECT_LT(icon.green(), 80);
    const QColor capped = image.pixelColor(inSheet(1, QPoint(AppPickerCell::kWidth / 2, 36)) * 2);
    EXPECT_LT(capped.green() - capped.red(), 40) << "the huge green icon is not drawn";
}

// With nothing installed the sheet says so and cannot commit, also by Return.
TEST_F(AppPickerSheetTest, NothingFound)
{
    AppPickerSheet& s = shown([] { return QList<DesktopApp>{}; });
    EXPECT_EQ(s.bodyMessage(), QStringLiteral("没找到任何已安装的 App"));
    EXPECT_EQ(s.countText(), QStringLiteral("0 / 0"));
    QTest::keyClick(&s, Qt::Key_Return);
    EXPECT_TRUE(commits.isEmpty());
}

// While the scan runs, a turning indicator stands beside the text; it stops with the scan.
TEST_F(AppPickerSheetTest, ScanningShowsATurningIndicator)
{
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> gate = release->get_future().share();
    AppPickerSheet& s = make([gate] {
        gate.wait();
        return QList<DesktopApp>{app("a", "A")};
    });
    s.show();
    EXPECT_EQ(s.bodyMessage(), QStringLiteral("正在扫描已安装的 App……"));
    ASSERT_TRUE(s.spinner()->isVisible());
    EXPECT_TRUE(s.spinner()->spinning());
    const QRect spinner(s.spinner()->mapTo(&s, QPoint(0, 0)), s.spinner()->size());
    const QLabel* text = nullptr;
    for (const QLabel* label : s.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("正在扫描已安装的 App……"))
            text = label;
    ASSERT_NE(text, nullptr);
    const QRect textRect(text->mapTo(&s, QPoint(0, 0)), text->size());
    EXPECT_LT(spinner.right(), textRect.left()) << "beside the text, before it";
    EXPECT_NEAR(spinner.center().y(), textRect.center().y(), 2);
    EXPECT_TRUE(test::saveGalleryPicture(render(), QStringLiteral("app_picker_scanning.png")));
    release->set_value();
    ASSERT_TRUE(test::waitUntil([&] { return !s.model().loading(); }));
    EXPECT_FALSE(s.spinner()->spinning());
    EXPECT_LT(spinner.bottom(), s.height() - 60);
    EXPECT_GT(spinner.top(), 120) << "in the middle of the body";
}

// Typing filters the same grid: no widget is made per application, before or after a search.
TEST_F(AppPickerSheetTest, SearchFiltersWithoutAWidgetPerApplication)
{
    QList<DesktopApp> apps;
    for (int i = 0; i < 300; ++i)
        apps << app(qPrintable(QStringLiteral("org.example.a%1").arg(i)), qPrintable(QStringLiteral("Tool %1").arg(i)));
    AppPickerSheet& s = shown([apps] { return apps; });
    const qsizetype widgets = s.findChildren<QWidget*>().size();
    EXPECT_LT(widgets, 100);
    s.searchField()->setText(QStringLiteral("tool 1"));
    EXPECT_EQ(s.model().shownCount(), 111); // 1, 10-19, 100-199
    EXPECT_EQ(s.findChildren<QWidget*>().size(), widgets);
    EXPECT_EQ(s.grid()->verticalScrollBar()->value(), 0);
    s.searchField()->setText(QStringLiteral("A299"));
    ASSERT_EQ(s.model().shownCount(), 1);
    EXPECT_EQ(s.model().shownApp(0).id, QStringLiteral("org.example.a299"));
}

// The picker with picks, a listed application, long and Chinese names and icons, for a person
// to look at.
TEST_F(AppPickerSheetTest, Gallery)
{
    IconFiles files;
    const auto icon = [&](const char* letter, int hue) { return files.lettered(QString::fromUtf8(letter), hue); };
    const QList<DesktopApp> apps{
        DesktopApp{QStringLiteral("chromium"), QStringLiteral("Chromium Web Browser"), icon("C", 210), {}, {}},
        DesktopApp{QStringLiteral("gimp"), QStringLiteral("GNU Image Manipulation Program"), icon("G", 30), {}, {}},
        DesktopApp{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), icon("T", 0), {}, {}},
        DesktopApp{QStringLiteral("deepin-editor"), QStringLiteral("深度文本编辑器专业版本"), icon("深", 160), {}, {}},
        DesktopApp{QStringLiteral("org.listed"), QStringLiteral("Listed Already"), icon("L", 280), {}, {}},
        DesktopApp{QStringLiteral("impress"), QStringLiteral("LibreOffice Impress Presentation Graphics Editor"),
                   icon("I", 20), {}, {}},
        DesktopApp{QStringLiteral("no.icon"), QStringLiteral("No Icon"), {}, {}, {}},
        DesktopApp{QStringLiteral("velmora"), QStringLiteral("Velmora"), QStringLiteral("velmora"), {}, {}},
        DesktopApp{QStringLiteral("files"), QStringLiteral("Files"), icon("F", 100), {}, {}}};
    AppPickerSheet& s = shown([apps] { return apps; }, {QStringLiteral("org.listed")});
    click(QStringLiteral("gimp"));
    click(QStringLiteral("files"));
    s.grid()->viewport()->repaint();
    ASSERT_TRUE(test::waitUntil([&] { return s.iconLoader().idle(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::saveGalleryPicture(render(), QStringLiteral("app_picker.png")));
}

// A tile's tooltip names the application with its id beneath (and, once picked, what a press
// would do), on the dossier's tooltip panel: the card colour inside a purple line. The tooltip
// over the sheet goes to <build>/gallery/app_picker_tooltip.png.
TEST_F(AppPickerSheetTest, TooltipNamesTheApplicationAboveItsId)
{
    AppPickerSheet& s = shown([] { return QList<DesktopApp>{app("debian-xterm", "XTerm"), app("gimp", "GIMP")}; });
    const auto tipOver = [&](const QString& id) -> QLabel* {
        QToolTip::hideText();
        const QPoint at = s.grid()->tileRect(tileOf(id)).center();
        QHelpEvent help(QEvent::ToolTip, at, s.grid()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(s.grid()->viewport(), &help);
        QLabel* tip = nullptr;
        test::waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    tip = qobject_cast<QLabel*>(w);
            return tip != nullptr;
        });
        return tip;
    };
    const auto lines = [](const QLabel* tip) {
        QTextDocument text;
        text.setHtml(tip->text());
        return text.toPlainText().split(u'\n');
    };

    click(QStringLiteral("gimp"));
    QLabel* tip = tipOver(QStringLiteral("gimp"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(lines(tip), (QStringList{QStringLiteral("GIMP"), QStringLiteral("gimp"), QStringLiteral("已选中，再次点击取消")}));
    tip = tipOver(QStringLiteral("debian-xterm"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(lines(tip), (QStringList{QStringLiteral("XTerm"), QStringLiteral("debian-xterm")}));

    EXPECT_NE(qobject_cast<DossierControlsStyle*>(tip->style()), nullptr);
    const QImage panel = tip->grab().toImage();
    const QColor card = DossierStyle::darkPalette().color(QPalette::ToolTipBase);
    const QColor edge = panel.pixelColor(0, panel.height() / 2);
    EXPECT_GT(edge.blue() - card.blue(), 25) << "a purple line around it";
    EXPECT_EQ(panel.pixelColor(2, panel.height() / 2).rgb(), card.rgb());
    EXPECT_GE(tip->height(), 2 * QFontMetrics(tip->font()).height()) << "two lines";

    QImage image = render();
    QPainter painter(&image);
    painter.drawImage(tip->mapToGlobal(QPoint()) - s.mapToGlobal(QPoint()), panel);
    painter.end();
    EXPECT_TRUE(test::saveGalleryPicture(image, QStringLiteral("app_picker_tooltip.png")));
    QToolTip::hideText();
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
    ASSERT_TRUE(test::waitUntil([&] { return done->load(); }));
    // Let the worker end and its finish be delivered (to nobody).
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

} // namespace
} // namespace velmora
