// The X11 window list against a private X server with openbox: order, owner, place and layer of
// the managed windows.
#include "platform/linux/PortalReduceMotion.h"
#include "platform/linux/X11WindowList.h"

#include "support/EventLoopWait.h"
#include "support/XServerFixture.h"
#include "support/XTestClient.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace velmora::test {
namespace {

std::vector<quint32> numbers(const std::vector<ListedWindow>& list)
{
    std::vector<quint32> out;
    for (const ListedWindow& w : list)
        out.push_back(w.number);
    return out;
}

// Waits (generously) until the list has the windows in this order at its front; the window
// manager restacks on its own event loop, so each look lets events run in between.
bool waitForFront(X11WindowList& list, const std::vector<quint32>& front)
{
    return test::waitUntil([&] {
        const auto windows = list.windows();
        if (!windows)
            return false;
        const std::vector<quint32> all = numbers(*windows);
        return all.size() >= front.size() && std::equal(front.begin(), front.end(), all.begin());
    });
}

TEST(X11WindowList, ListsManagedWindowsFrontToBack)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start({.windowManager = true}));
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    const xcb_window_t first = client.openWindow("first", "First", QStringLiteral("first"));
    const xcb_window_t second = client.openWindow("second", "Second", QStringLiteral("second"));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);

    X11WindowList list(x.display());
    ASSERT_TRUE(list.isConnected());
    ASSERT_TRUE(waitForFront(list, {second, first}));
    const std::vector<ListedWindow> windows = *list.windows();
    const ListedWindow& top = windows.front();
    EXPECT_EQ(top.pid, qint64(getpid()));
    EXPECT_EQ(top.layer, std::optional<int>(0));
    EXPECT_TRUE(top.onScreen);
    ASSERT_TRUE(top.bounds.has_value());
    EXPECT_EQ(*top.bounds, client.frameRect(second));

    // Activating the older window brings it to the front of the list.
    ASSERT_TRUE(x.activateWindow(first).succeeded());
    EXPECT_TRUE(waitForFront(list, {first, second}));

    // Places go through the conversion the list is given, from the server's pixels.
    X11WindowList scaled(x.display(), [](const QRect& r) { return QRect(r.topLeft() / 2, r.size() / 2); });
    const auto half = scaled.windows();
    ASSERT_TRUE(half.has_value());
    for (const ListedWindow& w : *half) {
        if (w.number == first) {
            ASSERT_TRUE(w.bounds.has_value());
            const QRect frame = client.frameRect(first);
            EXPECT_EQ(*w.bounds, QRect(frame.topLeft() / 2, frame.size() / 2));
        }
    }
}

// A window's rectangle is the window as the user sees it: the client with the title bar and the
// borders that openbox draws around it (its _NET_FRAME_EXTENTS), not the client alone.
TEST(X11WindowList, RectangleTakesTheWindowManagersFrame)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start({.windowManager = true}));
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    const xcb_window_t framed = client.openWindow("framed", "Framed", QStringLiteral("framed"));
    ASSERT_NE(framed, 0u);

    X11WindowList list(x.display());
    ASSERT_TRUE(waitForFront(list, {framed}));
    QRect listed;
    QRect frame;
    // The window manager may still place the frame: wait until the two agree.
    EXPECT_TRUE(waitUntil([&] {
        const auto windows = list.windows();
        listed = windows && !windows->empty() && windows->front().bounds ? *windows->front().bounds : QRect();
        frame = client.frameRect(framed);
        return !listed.isEmpty() && listed == frame;
    })) << "listed " << listed.x() << "," << listed.y() << " " << listed.width() << "x" << listed.height()
        << ", frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    const QRect inside = client.clientRect(framed);
    EXPECT_TRUE(listed.contains(inside));
    EXPECT_LT(listed.top(), inside.top()) << "no title bar above the client";
    EXPECT_GT(listed.height(), inside.height());
}

// While following, the count moves with every move, resize and activation the window manager
// makes, and not with a change the list does not show (a title); it reads nothing while not
// following.
TEST(X11WindowList, ChangeCountFollowsMovesResizesAndActivations)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start({.windowManager = true}));
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    const xcb_window_t first = client.openWindow("first", "First", QStringLiteral("first"));
    const xcb_window_t second = client.openWindow("second", "Second", QStringLiteral("second"));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);

    X11WindowList list(x.display());
    ASSERT_TRUE(waitForFront(list, {second, first}));
    EXPECT_FALSE(list.changeCount().has_value());
    list.followChanges(true);
    // Settled: the window manager has nothing left to do. It stacks a new window first and
    // focuses it after, so the newest window in front is not enough: it must be the active one
    // too. A listing is a round trip, so every report made before it has arrived when it returns.
    std::optional<quint64> settled;
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<quint64> before = list.changeCount();
        const bool focused = client.cardinals(client.root(), "_NET_ACTIVE_WINDOW") == QList<quint32>{second};
        list.windows();
        settled = list.changeCount();
        return focused && before && before == settled;
    }));
    client.setTitle(second, QStringLiteral("second, renamed"));
    client.sync();
    list.windows();
    EXPECT_EQ(list.changeCount(), settled) << "a title is no change of the list";

    const QString id = QString::number(second);
    const auto movesOn = [&](const char* what, const std::function<bool()>& change) {
        const std::optional<quint64> before = list.changeCount();
        ASSERT_TRUE(change()) << what;
        EXPECT_TRUE(waitUntil([&] { return list.changeCount() > before; })) << what;
    };
    movesOn("move", [&] {
        return x.run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), id, QStringLiteral("240"),
                                                 QStringLiteral("180")}).succeeded();
    });
    movesOn("resize", [&] {
        return x.run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), id, QStringLiteral("333"),
                                                 QStringLiteral("222")}).succeeded();
    });
    movesOn("activation", [&] { return x.activateWindow(first).succeeded(); });

    list.followChanges(false);
    EXPECT_FALSE(list.changeCount().has_value());
}

TEST(X11WindowList, NoWindowManagerOrNoDisplayGivesNoList)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start());
    X11WindowList bare(x.display());
    EXPECT_FALSE(bare.windows().has_value());
    X11WindowList nowhere(":987654");
    EXPECT_FALSE(nowhere.isConnected());
    EXPECT_FALSE(nowhere.windows().has_value());
}

// What a desktop setting says about motion.
TEST(PortalReduceMotion, ReadsGnomeAndKdeSettings)
{
    const QString gnome = QStringLiteral("org.gnome.desktop.interface");
    const QString kde = QStringLiteral("org.kde.kdeglobals.KDE");
    const QString animations = QStringLiteral("enable-animations");
    const QString factor = QStringLiteral("AnimationDurationFactor");
    struct Case
    {
        QString group, key;
        QVariant value;
        std::optional<bool> reduce;
    };
    const Case cases[] = {
        {gnome, animations, QVariant(false), true},
        {gnome, animations, QVariant(true), false},
        {gnome, animations, QVariant(QStringLiteral("false")), std::nullopt},
        {kde, factor, QVariant(0.0), true},
        {kde, factor, QVariant(0.5), false},
        {kde, factor, QVariant(QStringLiteral("0")), std::nullopt},
        {gnome, QStringLiteral("color-scheme"), QVariant(false), std::nullopt},
        {QStringLiteral("org.freedesktop.appearance"), animations, QVariant(false), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortalReduceMotion::reduceFor(c.group, c.key, c.value), c.reduce)
            << c.group.toStdString() << " " << c.key.toStdString();
}

} // namespace
} // namespace velmora::test
