#include "platform/linux/XdgIconTheme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Two base folders (a user's, then the system's) holding a theme "Dusk" that inherits "Stone",
// the "hicolor" theme, and a folder of loose icons.
class IconTree
{
public:
    IconTree()
    {
        user = dir.path() + QStringLiteral("/user-icons");
        system = dir.path() + QStringLiteral("/system-icons");
        pixmaps = dir.path() + QStringLiteral("/pixmaps");
        theme(system, "Dusk", "Inherits=Stone\nDirectories=48x48/apps,64x64/apps,scalable/apps\n"
                              "[48x48/apps]\nSize=48\nType=Fixed\n"
                              "[64x64/apps]\nSize=64\nType=Fixed\n"
                              "[scalable/apps]\nSize=128\nMinSize=8\nMaxSize=96\nType=Scalable\n");
        theme(system, "Stone", "Directories=32x32/apps\n[32x32/apps]\nSize=32\nType=Threshold\n");
        theme(system, "hicolor", "Directories=16x16/apps,128x128/apps,../escape\n"
                                 "[16x16/apps]\nSize=16\nType=Threshold\n"
                                 "[128x128/apps]\nSize=128\nType=Threshold\n"
                                 "[../escape]\nSize=48\nType=Fixed\n");
        QDir().mkpath(pixmaps);
    }

    void theme(const QString& base, const char* name, const QByteArray& description)
    {
        file(base + u'/' + QString::fromLatin1(name) + QStringLiteral("/index.theme"),
             "[Icon Theme]\nName=" + QByteArray(name) + "\n" + description);
    }

    static void file(const QString& path, const QByteArray& body = "icon")
    {
        QDir().mkpath(path.section(u'/', 0, -2));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }

    XdgIconTheme::Search search(const QString& themeName = QStringLiteral("Dusk")) const
    {
        return XdgIconTheme::Search{themeName, {user, system}, {pixmaps}};
    }

    QTemporaryDir dir;
    QString user;
    QString system;
    QString pixmaps;
};

// A name is found at the size nearest the one asked (a larger one before a smaller one), in the
// theme before its parents, its parents before hicolor, the themes before loose icons; a user's
// copy in an earlier base folder wins within a folder.
TEST(XdgIconThemeTest, FindsTheBestFileInOrder)
{
    IconTree t;
    t.file(t.system + QStringLiteral("/Dusk/48x48/apps/editor.png"));
    t.file(t.system + QStringLiteral("/Dusk/64x64/apps/editor.png"));
    t.file(t.system + QStringLiteral("/Dusk/48x48/apps/both.svg"));
    t.file(t.system + QStringLiteral("/Dusk/48x48/apps/both.png"));
    t.file(t.system + QStringLiteral("/Dusk/scalable/apps/vector.svg"));
    t.file(t.system + QStringLiteral("/Dusk/48x48/apps/vector.png"));
    t.file(t.user + QStringLiteral("/Dusk/48x48/apps/mine.png"));
    t.file(t.system + QStringLiteral("/Dusk/48x48/apps/mine.png"));
    t.file(t.system + QStringLiteral("/Stone/32x32/apps/stone-only.png"));
    t.file(t.system + QStringLiteral("/Stone/32x32/apps/editor.png"));
    t.file(t.system + QStringLiteral("/hicolor/128x128/apps/hi-only.png"));
    t.file(t.system + QStringLiteral("/hicolor/16x16/apps/hi-only.png"));
    t.file(t.pixmaps + QStringLiteral("/loose.xpm"));
    t.file(t.pixmaps + QStringLiteral("/stone-only.png"));
    t.file(t.system + QStringLiteral("/escape/evil.png"));
    const XdgIconTheme icons(t.search());

    const struct
    {
        const char* name;
        int size;
        QString expected;
    } cases[] = {
        {"editor", 48, t.system + QStringLiteral("/Dusk/48x48/apps/editor.png")},
        {"editor", 56, t.system + QStringLiteral("/Dusk/64x64/apps/editor.png")}, // 8 either way: the larger
        {"editor", 62, t.system + QStringLiteral("/Dusk/64x64/apps/editor.png")},
        {"editor", 30, t.system + QStringLiteral("/Dusk/48x48/apps/editor.png")}, // the theme before its parent
        {"both", 48, t.system + QStringLiteral("/Dusk/48x48/apps/both.png")},     // PNG before SVG
        {"vector", 56, t.system + QStringLiteral("/Dusk/scalable/apps/vector.svg")},
        {"vector", 48, t.system + QStringLiteral("/Dusk/48x48/apps/vector.png")},
        {"mine", 48, t.user + QStringLiteral("/Dusk/48x48/apps/mine.png")},
        {"stone-only", 48, t.system + QStringLiteral("/Stone/32x32/apps/stone-only.png")},
        {"hi-only", 56, t.system + QStringLiteral("/hicolor/128x128/apps/hi-only.png")},
        {"hi-only", 18, t.system + QStringLiteral("/hicolor/16x16/apps/hi-only.png")},
        {"loose", 48, t.pixmaps + QStringLiteral("/loose.xpm")},
        {"editor.png", 48, t.system + QStringLiteral("/Dusk/48x48/apps/editor.png")}, // a name written with its extension
        {"absent", 48, QString()},
        {"evil", 48, QString()}, // a folder outside the theme is never listed
        {"../Dusk/48x48/apps/editor", 48, QString()},
        {".hidden", 48, QString()},
        {"", 48, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(icons.iconFile(QString::fromLatin1(c.name), c.size), c.expected) << c.name << " at " << c.size;
}

// Without a theme, or with one that does not exist, hicolor still answers; themes that inherit
// each other in a circle end.
TEST(XdgIconThemeTest, MissingAndCircularThemes)
{
    IconTree t;
    t.file(t.system + QStringLiteral("/hicolor/16x16/apps/hi.png"));
    EXPECT_EQ(XdgIconTheme(t.search(QString())).iconFile(QStringLiteral("hi"), 16),
              t.system + QStringLiteral("/hicolor/16x16/apps/hi.png"));
    EXPECT_EQ(XdgIconTheme(t.search(QStringLiteral("Nowhere"))).iconFile(QStringLiteral("hi"), 16),
              t.system + QStringLiteral("/hicolor/16x16/apps/hi.png"));
    t.theme(t.system, "Ring", "Inherits=Ring,Dusk\nDirectories=\n");
    t.theme(t.system, "Stone", "Inherits=Ring\nDirectories=32x32/apps\n[32x32/apps]\nSize=32\nType=Threshold\n");
    EXPECT_EQ(XdgIconTheme(t.search(QStringLiteral("Ring"))).iconFile(QStringLiteral("hi"), 16),
              t.system + QStringLiteral("/hicolor/16x16/apps/hi.png"));
}

// The folders are listed at the first lookup: a new object finds an icon installed since an
// earlier one was used.
TEST(XdgIconThemeTest, ANewLookupFindsNewlyInstalledIcons)
{
    IconTree t;
    const XdgIconTheme before(t.search());
    EXPECT_TRUE(before.iconFile(QStringLiteral("fresh"), 48).isEmpty());
    t.file(t.system + QStringLiteral("/hicolor/128x128/apps/fresh.png"));
    EXPECT_EQ(XdgIconTheme(t.search()).iconFile(QStringLiteral("fresh"), 48),
              t.system + QStringLiteral("/hicolor/128x128/apps/fresh.png"));
}

} // namespace
} // namespace velmora
