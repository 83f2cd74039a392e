// The X11 frontmost-application watcher against a private X server: what it reads of the active
// window, how it names the application, and when it signals a change.
#include "platform/linux/ActiveWindowWatcher.h"
#include "platform/linux/DesktopAppCatalog.h"

#include "support/EventLoopWait.h"
#include "support/XServerFixture.h"
#include "support/XTestClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <unistd.h>

namespace velmora::test {
namespace {

// A catalog with two applications, so windows can be named by StartupWMClass and by GTK id.
class CatalogFolder
{
public:
    CatalogFolder()
    {
        const QString apps = m_dir.filePath(QStringLiteral("share/applications"));
        QDir().mkpath(apps);
        write(apps + QStringLiteral("/org.example.Viewer.desktop"),
              "[Desktop Entry]\nType=Application\nName=Viewer\nName[zh_CN]=\xE6\x9F\xA5\xE7\x9C\x8B\xE5\x99\xA8\n"
              "Exec=viewer\nStartupWMClass=ViewerClass\n");
        write(apps + QStringLiteral("/org.example.Editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
        catalog = std::make_unique<DesktopAppCatalog>(DesktopAppCatalog::Environment{
            {m_dir.filePath(QStringLiteral("share"))}, QStringLiteral("zh_CN.UTF-8"), {}, {}, {}, {}});
    }

    std::unique_ptr<DesktopAppCatalog> catalog;

private:
    static void write(const QString& path, const QByteArray& body)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(body);
    }
    QTemporaryDir m_dir;
};

// Without a window manager nothing is in front; a root property written by hand then stands in
// for one, which shows what is read of the window and that the desktop never counts.
TEST(ActiveWindowWatcher, ReadsTheWindowTheRootPropertyNames)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    CatalogFolder folder;
    ActiveWindowWatcher watcher(*folder.catalog, x.display());
    ASSERT_TRUE(watcher.isConnected());
    EXPECT_FALSE(watcher.frontmostApplication());

    const xcb_window_t viewer = client.createWindow(40, 30, 300, 200);
    client.setWmClass(viewer, "viewer", "ViewerClass");
    client.setText(viewer, "_NET_WM_NAME", "UTF8_STRING", "\xE6\x96\x87\xE6\xA1\xA3 \xE2\x80\x94 Viewer");
    client.setCardinals(viewer, "_NET_WM_PID", "CARDINAL", {1}); // a lie the server sees through
    client.setCardinals(viewer, "_NET_FRAME_EXTENTS", "CARDINAL", {4, 6, 20, 2});
    client.map(viewer);
    client.setActive(viewer);
    client.sync();

    std::optional<FrontmostApp> app = watcher.frontmostApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->id, QStringLiteral("org.example.Viewer"));
    EXPECT_EQ(app->name, QStringLiteral("查看器"));
    EXPECT_EQ(app->pid, qint64(getpid()));
    EXPECT_EQ(app->windowTitle, QStringLiteral("文档 — Viewer"));
    EXPECT_EQ(app->windowId, viewer);
    EXPECT_EQ(app->frame, QRect(40 - 4, 30 - 20, 300 + 4 + 6, 200 + 20 + 2));

    // Legacy title, a self-declared id the catalog does not know, a class that would name a path.
    const xcb_window_t legacy = client.createWindow(0, 0, 100, 100);
    client.setText(legacy, "WM_NAME", "STRING", "caf\xE9");
    client.setText(legacy, "_GTK_APPLICATION_ID", "UTF8_STRING", "org.example.NotInstalled");
    client.setWmClass(legacy, "x", "../x");
    client.setActive(legacy);
    client.sync();
    app = watcher.frontmostApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->id, QStringLiteral("org.example.NotInstalled"));
    EXPECT_EQ(app->name, QStringLiteral("../x")); // a name is only shown, never used as a path
    EXPECT_EQ(app->windowTitle, QStringLiteral("café"));

    const xcb_window_t anonymous = client.createWindow(0, 0, 100, 100);
    client.setWmClass(anonymous, "x", "bad\nclass");
    client.setActive(anonymous);
    client.sync();
    app = watcher.frontmostApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->id, QString());

    const xcb_window_t desktop = client.createWindow(0, 0, 1280, 800);
    client.setCardinals(desktop, "_NET_WM_WINDOW_TYPE", "ATOM",
                        {client.atom("_NET_WM_WINDOW_TYPE_NORMAL"), client.atom("_NET_WM_WINDOW_TYPE_DESKTOP")});
    client.setActive(desktop);
    client.sync();
    EXPECT_FALSE(watcher.frontmostApplication());

    client.setActive(XCB_WINDOW_NONE);
    client.sync();
    EXPECT_FALSE(watcher.frontmostApplication());

    client.setActive(0x7ffffff0); // a window that does not exist (any more)
    client.sync();
    EXPECT_FALSE(watcher.frontmostApplication());
}

// A property written in another format than its kind has is not read as if it had the right
// one: 16-bit frame extents would make a wrong frame, a 32-bit WM_CLASS a wrong name, an 8-bit
// active window a wrong window.
TEST(ActiveWindowWatcher, IgnoresPropertiesInTheWrongFormat)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    CatalogFolder folder;
    ActiveWindowWatcher watcher(*folder.catalog, x.display());

    const xcb_window_t w = client.createWindow(40, 30, 300, 200);
    const quint16 extents16[8] = {4, 0, 6, 0, 20, 0, 2, 0};
    client.setRaw(w, "_NET_FRAME_EXTENTS", "CARDINAL", 16, 8, extents16);
    const QByteArray wmClass("viewer\0ViewerClass\0", 20);
    client.setRaw(w, "WM_CLASS", "STRING", 32, 5, wmClass.constData());
    client.map(w);
    client.setActive(w);
    client.sync();

    std::optional<FrontmostApp> app = watcher.frontmostApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->frame, QRect(40, 30, 300, 200));
    EXPECT_EQ(app->id, QString());
    EXPECT_EQ(app->name, QString());

    quint32 window = w;
    client.setRaw(client.root(), "_NET_ACTIVE_WINDOW", "WINDOW", 8, 4, &window);
    client.sync();
    EXPECT_FALSE(watcher.frontmostApplication());
}

// A display name that asks for a screen the server does not have is no display: nothing is
// connected and nothing is in front.
TEST(ActiveWindowWatcher, ScreenTheServerLacksIsNoDisplay)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    CatalogFolder folder;
    QByteArray display = x.display();
    if (const qsizetype dot = display.lastIndexOf('.'); dot > display.lastIndexOf(':'))
        display.truncate(dot);
    ActiveWindowWatcher watcher(*folder.catalog, display + ".7");
    EXPECT_FALSE(watcher.isConnected());
    EXPECT_FALSE(watcher.frontmostApplication());
}

// When the X server goes away, the watcher signals once that nothing is known in front any
// more, answers nothing from then on and does not crash.
TEST(ActiveWindowWatcher, SurvivesTheLossOfTheServer)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    CatalogFolder folder;
    ActiveWindowWatcher watcher(*folder.catalog, x.display());
    QSignalSpy changes(&watcher, &FrontmostAppSource::frontmostApplicationChanged);
    {
        XTestClient client(x.display());
        ASSERT_TRUE(client.usable());
        const xcb_window_t w = client.createWindow(0, 0, 100, 100);
        client.setWmClass(w, "viewer", "ViewerClass");
        client.setActive(w);
        client.sync();
        ASSERT_TRUE(changes.wait(kGenerousWaitMs));
        ASSERT_TRUE(watcher.frontmostApplication());
    }
    changes.clear();
    x.stop();
    ASSERT_TRUE(changes.wait(kGenerousWaitMs));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_FALSE(watcher.frontmostApplication());
    EXPECT_FALSE(watcher.isConnected());
    QCoreApplication::processEvents();
    EXPECT_FALSE(watcher.frontmostApplication());
}

// The change signal follows the application in front, not each window: a second window of the
// same application raises nothing, another application or none does.
TEST(ActiveWindowWatcher, SignalsWhenAnotherApplicationComesToTheFront)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    CatalogFolder folder;
    ActiveWindowWatcher watcher(*folder.catalog, x.display());
    QSignalSpy changes(&watcher, &FrontmostAppSource::frontmostApplicationChanged);

    const xcb_window_t viewer = client.createWindow(0, 0, 200, 200);
    client.setWmClass(viewer, "viewer", "ViewerClass");
    const xcb_window_t viewer2 = client.createWindow(0, 0, 200, 200);
    client.setWmClass(viewer2, "viewer", "ViewerClass");
    const xcb_window_t editor = client.createWindow(0, 0, 200, 200);
    client.setText(editor, "_GTK_APPLICATION_ID", "UTF8_STRING", "org.example.Editor");

    client.setActive(viewer);
    client.sync();
    ASSERT_TRUE(changes.wait(kGenerousWaitMs));
    EXPECT_EQ(watcher.frontmostApplication()->id, QStringLiteral("org.example.Viewer"));

    client.setActive(viewer2);
    client.setActive(editor);
    client.sync();
    ASSERT_TRUE(changes.wait(kGenerousWaitMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(watcher.frontmostApplication()->id, QStringLiteral("org.example.Editor"));

    client.setActive(XCB_WINDOW_NONE);
    client.sync();
    ASSERT_TRUE(changes.wait(kGenerousWaitMs));
    EXPECT_FALSE(watcher.frontmostApplication());
}

// With a real window manager, a window activated the usual way is found with its decorations.
TEST(ActiveWindowWatcher, FollowsTheWindowManager)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start({.windowManager = true}));
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    CatalogFolder folder;
    ActiveWindowWatcher watcher(*folder.catalog, x.display());
    QSignalSpy changes(&watcher, &FrontmostAppSource::frontmostApplicationChanged);

    const xcb_window_t editor = client.createWindow(100, 100, 320, 240);
    client.setWmClass(editor, "org.example.editor", "org.example.Editor");
    client.setText(editor, "_NET_WM_NAME", "UTF8_STRING", "notes.txt");
    client.mapManaged(editor);
    ASSERT_TRUE(client.hasProperty(editor, "WM_STATE"));

    const RunResult activate = x.activateWindow(editor);
    ASSERT_TRUE(activate.succeeded()) << activate.errors.constData();
    if (changes.isEmpty()) {
        ASSERT_TRUE(changes.wait(kGenerousWaitMs));
    }

    const std::optional<FrontmostApp> app = watcher.frontmostApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->id, QStringLiteral("org.example.Editor")); // WM_CLASS class equal to the id
    EXPECT_EQ(app->name, QStringLiteral("Editor"));
    EXPECT_EQ(app->windowTitle, QStringLiteral("notes.txt"));
    EXPECT_EQ(app->pid, qint64(getpid()));
    const QRect client_ = client.clientRect(editor);
    EXPECT_TRUE(app->frame.contains(client_)) << app->frame.x() << "," << app->frame.y();
    EXPECT_GT(app->frame.height(), client_.height()); // openbox draws a title bar
}

} // namespace
} // namespace velmora::test
