// The browser-window inspector against a private X server with openbox: the front window's
// class and role, and how many managed windows share its class as tabbed or pop-up windows.
#include "platform/linux/X11BrowserWindowInspector.h"

#include "support/XServerFixture.h"
#include "support/XTestClient.h"

#include <gtest/gtest.h>

#include <future>

namespace velmora::test {
namespace {

TEST(X11BrowserWindowInspector, CountsTheBrowserWindowsOfTheFrontWindowsClass)
{
    XServerFixture x;
    VELMORA_REQUIRE_STARTED(x.start({.windowManager = true}));
    XTestClient client(x.display());
    ASSERT_TRUE(client.usable());
    const auto open = [&](const char* instance, const char* klass, const char* role) {
        const xcb_window_t w = client.openWindow(instance, klass, QStringLiteral("Page - Chromium"));
        if (w != 0 && role)
            client.setText(w, "WM_WINDOW_ROLE", "STRING", role);
        client.sync();
        return w;
    };
    const QString own = QStringLiteral("chromium (/tmp/profile)");
    const xcb_window_t normal = open("chromium (/tmp/profile)", "Chromium", "browser");
    const xcb_window_t incognito = open("chromium (/tmp/profile)", "Chromium", "browser");
    const xcb_window_t popup = open("chromium (/tmp/profile)", "Chromium", "pop-up");
    open("chromium (/tmp/other)", "Chromium", "browser"); // another user-data folder: another browser
    open("chromium (/tmp/profile)", "Google-chrome", "browser");
    const xcb_window_t dialog = open("chromium (/tmp/profile)", "Chromium", nullptr);
    const xcb_window_t app = open("a.localhost__c.html", "Chromium", "pop-up"); // an application window
    for (xcb_window_t w : {normal, incognito, popup, dialog, app})
        ASSERT_NE(w, 0u);

    const X11BrowserWindowInspector inspector(x.display());
    const BrowserWindowFacts tabbed{own, QStringLiteral("browser"), 3};
    EXPECT_EQ(inspector.inspect(normal), tabbed);
    EXPECT_EQ(inspector.inspect(incognito), tabbed);
    EXPECT_EQ(inspector.inspect(popup), (BrowserWindowFacts{own, QStringLiteral("pop-up"), 3}));
    EXPECT_EQ(inspector.inspect(dialog), (BrowserWindowFacts{own, QString(), 3}));
    EXPECT_EQ(inspector.inspect(app), (BrowserWindowFacts{QStringLiteral("a.localhost__c.html"), QStringLiteral("pop-up"), 1}));

    // From worker threads, several at once, each on its own connection.
    auto first = std::async(std::launch::async, [&] { return inspector.inspect(normal); });
    auto second = std::async(std::launch::async, [&] { return inspector.inspect(popup); });
    EXPECT_EQ(first.get(), tabbed);
    EXPECT_EQ(second.get(), (BrowserWindowFacts{own, QStringLiteral("pop-up"), 3}));

    EXPECT_EQ(inspector.inspect(0), std::nullopt) << "no window";
    EXPECT_EQ(inspector.inspect(0x7ffff0), std::nullopt) << "a window that does not exist";
}

TEST(X11BrowserWindowInspector, NoDisplayNoFacts)
{
    const X11BrowserWindowInspector inspector(QByteArrayLiteral(":65000"));
    EXPECT_EQ(inspector.inspect(0x400002), std::nullopt);
}

} // namespace
} // namespace velmora::test
