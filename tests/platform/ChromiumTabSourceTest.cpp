// The Chromium-family path of the tab source: which user-data folder and profile are read, and
// when the front window is taken for the page the session file describes.
#include "platform/linux/ChromiumProfileLocator.h"
#include "platform/linux/ChromiumSession.h"
#include "platform/linux/LinuxBrowserTabSource.h"

#include "platform/BytesRead.h"
#include "platform/ChromiumSessionFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <mutex>
#include <random>

using namespace velmora;
using velmora::test::bytesRead;
using velmora::test::SnssWriter;

namespace {

constexpr quint32 kFrontWindow = 0x400002;

// Window facts a test sets; records which windows were asked about.
class FakeWindowInspector final : public BrowserWindowInspector
{
public:
    std::optional<BrowserWindowFacts> inspect(quint32 window) const override
    {
        const std::lock_guard lock(m_mutex);
        m_asked.append(window);
        return m_facts;
    }
    void set(std::optional<BrowserWindowFacts> facts)
    {
        const std::lock_guard lock(m_mutex);
        m_facts = std::move(facts);
    }
    QList<quint32> asked() const
    {
        const std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    std::optional<BrowserWindowFacts> m_facts;
    mutable QList<quint32> m_asked;
    mutable std::mutex m_mutex;
};

// A session of `windows` windows, each with one tab; the last one is active and shows `host`.
QByteArray sessionShowing(const QByteArray& host, int windows = 1)
{
    SnssWriter w;
    for (int i = 1; i <= windows; ++i)
        w.openTab(i, 10 + i, 0, "https://" + (i == windows ? host : "other.example") + "/").selectedTab(i, 0);
    return w.activeWindow(windows).bytes();
}

// sessionShowing(host) followed by pages of a tab in no window whose titles hold about
// `padding` bytes that do not compress, so that reading the file shows in the bytes read.
QByteArray paddedSessionShowing(const QByteArray& host, qsizetype padding)
{
    std::mt19937 random(7);
    SnssWriter w;
    w.openTab(1, 11, 0, "https://" + host + "/").selectedTab(1, 0).activeWindow(1);
    constexpr qsizetype kTitle = 25000; // two bytes a character, within a record's 64 KiB
    for (int page = 0; page * kTitle * 2 < padding; ++page) {
        QString title(kTitle, Qt::Uninitialized);
        for (QChar& c : title)
            c = QChar(u'a' + char16_t(random() % 26));
        w.navigation(99, page, "https://pad.example/", title);
    }
    return w.bytes();
}

class ChromiumHome : public ::testing::Test
{
protected:
    QString home() const { return m_dir.path(); }
    QString config() const { return home() + QStringLiteral("/.config"); }

    // Writes "<profile>/Sessions/Session_<number>" modified `ageSeconds` ago.
    void writeSession(const QString& profile, const QByteArray& bytes, qint64 ageSeconds = 0,
                      const QString& number = QStringLiteral("13441936774486702"))
    {
        writeFile(profile + QStringLiteral("/Sessions/Session_") + number, bytes, ageSeconds);
    }
    // A file modified `ageSeconds` before the test began (equal ages give equal times).
    void writeFile(const QString& path, const QByteArray& bytes, qint64 ageSeconds = 0)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
        f.write(bytes);
        ASSERT_TRUE(f.flush()); // a write after the time is set would set it again
        ASSERT_TRUE(f.setFileTime(m_start.addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }
    // "Local State" naming the last used profile and, unless absent, the open ones.
    void writeLocalState(const QString& userDataDir, const QString& lastUsed,
                                const std::optional<QStringList>& open = std::nullopt)
    {
        QJsonObject profile{{QStringLiteral("last_used"), lastUsed}};
        if (open)
            profile.insert(QStringLiteral("last_active_profiles"), QJsonArray::fromStringList(*open));
        writeFile(userDataDir + QStringLiteral("/Local State"),
                  QJsonDocument(QJsonObject{{QStringLiteral("profile"), profile}}).toJson());
    }

    // The source reading this home, with the front window as `facts` say.
    std::optional<QString> frontTabHost(const QString& appId, std::optional<BrowserWindowFacts> facts)
    {
        auto inspector = std::make_unique<FakeWindowInspector>();
        inspector->set(std::move(facts));
        const LinuxBrowserTabSource source(home(), {}, std::move(inspector));
        return source.frontTabHost(BrowserTabQuery{appId, QStringLiteral("Chromium"), BrowserFamily::chromium, 0,
                                                   QStringLiteral("Page - Chromium"), kFrontWindow});
    }

    static BrowserWindowFacts window(int browserWindows, const QString& instance = QStringLiteral("chromium"),
                                     const QString& role = QStringLiteral("browser"))
    {
        return BrowserWindowFacts{instance, role, browserWindows};
    }

    QTemporaryDir m_dir;
    const QDateTime m_start = QDateTime::currentDateTimeUtc();
};

// Each application id reads its own package's folder: Debian and vendor packages under the
// configuration folder, Flatpak under ~/.var/app/<id>/config, the snap under ~/snap.
TEST_F(ChromiumHome, UserDataFolderOfEachApplication)
{
    const ChromiumProfileLocator locator(home());
    const std::pair<const char*, QString> cases[] = {
        {"chromium", config() + QStringLiteral("/chromium")},
        {"chromium-browser", config() + QStringLiteral("/chromium")},
        {"org.chromium.Chromium", home() + QStringLiteral("/.var/app/org.chromium.Chromium/config/chromium")},
        {"chromium_chromium", home() + QStringLiteral("/snap/chromium/common/chromium")},
        {"google-chrome", config() + QStringLiteral("/google-chrome")},
        {"google-chrome-unstable", config() + QStringLiteral("/google-chrome-unstable")},
        {"com.google.Chrome", home() + QStringLiteral("/.var/app/com.google.Chrome/config/google-chrome")},
        {"microsoft-edge-beta", config() + QStringLiteral("/microsoft-edge-beta")},
        {"com.microsoft.Edge", home() + QStringLiteral("/.var/app/com.microsoft.Edge/config/microsoft-edge")},
        {"brave-browser", config() + QStringLiteral("/BraveSoftware/Brave-Browser")},
        {"com.brave.Browser", home() + QStringLiteral("/.var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser")},
        {"vivaldi-stable", config() + QStringLiteral("/vivaldi")},
        {"opera-developer", config() + QStringLiteral("/opera-developer")},
        {"com.opera.Opera", home() + QStringLiteral("/.var/app/com.opera.Opera/config/opera")},
        {"firefox", QString()},
        {"Chromium", QString()},
    };
    for (const auto& [appId, expected] : cases)
        EXPECT_EQ(locator.userDataDir(QString::fromUtf8(appId)), expected) << appId;
    EXPECT_EQ(ChromiumProfileLocator(home(), QStringLiteral("/xdg")).userDataDir(QStringLiteral("chromium")),
              QStringLiteral("/xdg/chromium"));
}

// A browser given --user-data-dir names it in its WM_CLASS instance; nothing else is taken for
// a folder.
TEST_F(ChromiumHome, UserDataFolderInWindowClass)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"chromium (/tmp/profile)", QStringLiteral("/tmp/profile")},
        {"google-chrome (/home/u/my (work) dir)", QStringLiteral("/home/u/my (work) dir")},
        {"chromium (/home/u/a/../b/)", QStringLiteral("/home/u/b")},
        {"chromium", std::nullopt},
        {"chromium (relative/dir)", std::nullopt},
        {"chromium (/tmp/profile) ", std::nullopt},
        {" (/tmp/profile)", std::nullopt},
        {"chromium ()", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [instance, expected] : cases)
        EXPECT_EQ(ChromiumProfileLocator::userDataDirInInstance(QString::fromUtf8(instance)), expected) << instance;
}

// The profile is the one Local State names as last used when it has a session file; else the
// one whose newest session file is newest (the folder itself when it holds the sessions). In a
// profile the newest Session_* file is read, never the encrypted twin or another kind of file.
TEST_F(ChromiumHome, ProfileChoice)
{
    const QString root = config() + QStringLiteral("/chromium");
    EXPECT_FALSE(ChromiumProfileLocator::profilesIn(root)) << "nothing there";

    writeSession(root + QStringLiteral("/Default"), sessionShowing("a.example"), 60);
    writeSession(root + QStringLiteral("/Profile 1"), sessionShowing("b.example"), 30);
    writeSession(root + QStringLiteral("/Profile 2"), sessionShowing("c.example"), 600);
    EXPECT_EQ(ChromiumProfileLocator::profilesIn(root)->front, root + QStringLiteral("/Profile 1")) << "newest session";

    writeLocalState(root, QStringLiteral("Profile 2"), QStringList{QStringLiteral("Profile 2"), QStringLiteral("Default")});
    const auto chosen = ChromiumProfileLocator::profilesIn(root);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->front, root + QStringLiteral("/Profile 2")) << "Local State's last used";
    EXPECT_EQ(chosen->open, (QStringList{root + QStringLiteral("/Profile 2"), root + QStringLiteral("/Default")}));

    for (const char* lastUsed : {"Profile 9", "../chromium/Default", "..", ""}) {
        writeLocalState(root, QString::fromUtf8(lastUsed));
        EXPECT_EQ(ChromiumProfileLocator::profilesIn(root)->front, root + QStringLiteral("/Profile 1")) << lastUsed;
        EXPECT_FALSE(ChromiumProfileLocator::profilesIn(root)->open) << "Local State does not say";
    }
    writeFile(root + QStringLiteral("/Local State"), "{not json");
    EXPECT_EQ(ChromiumProfileLocator::profilesIn(root)->front, root + QStringLiteral("/Profile 1"));

    // A browser that keeps its sessions in the user-data folder itself.
    const QString opera = config() + QStringLiteral("/opera");
    writeSession(opera, sessionShowing("o.example"));
    EXPECT_EQ(ChromiumProfileLocator::profilesIn(opera)->front, opera);

    // Within a profile: the newest file by time, then by the number in its name.
    const QString profile = root + QStringLiteral("/Profile 1");
    writeSession(profile, sessionShowing("old.example"), 120, QStringLiteral("13441936000000000"));
    writeSession(profile, sessionShowing("new.example"), 5, QStringLiteral("13441936999999999"));
    writeFile(profile + QStringLiteral("/Sessions/Tabs_13441937000000000"), "SNSS");
    writeFile(profile + QStringLiteral("/Sessions/Session_x"), "SNSS");
    writeFile(profile + QStringLiteral("/Sessions_Encrypted/Session_13441937000000000"), "SNSS");
    EXPECT_EQ(ChromiumProfileLocator::newestSessionFile(profile),
              profile + QStringLiteral("/Sessions/Session_13441936999999999"));
    writeSession(profile, sessionShowing("same.example"), 5, QStringLiteral("13441937000000001"));
    EXPECT_EQ(ChromiumProfileLocator::newestSessionFile(profile),
              profile + QStringLiteral("/Sessions/Session_13441937000000001"));
}

// The front window's user-data folder (from its WM_CLASS) beats the application's default one,
// and Local State's last-used profile is read.
TEST_F(ChromiumHome, ReadsTheProfileOfTheFrontWindow)
{
    const QString standard = config() + QStringLiteral("/chromium");
    writeSession(standard + QStringLiteral("/Default"), sessionShowing("default.example"));
    EXPECT_EQ(frontTabHost(QStringLiteral("chromium"), window(1)), QStringLiteral("default.example"));

    const QString own = home() + QStringLiteral("/private dir");
    writeSession(own + QStringLiteral("/Default"), sessionShowing("own-default.example"), 5);
    writeSession(own + QStringLiteral("/Work"), sessionShowing("own-work.example"), 60);
    const BrowserWindowFacts ownWindow = window(1, QStringLiteral("chromium (") + own + u')');
    EXPECT_EQ(frontTabHost(QStringLiteral("chromium"), ownWindow), QStringLiteral("own-default.example"));
    writeLocalState(own, QStringLiteral("Work"));
    EXPECT_EQ(frontTabHost(QStringLiteral("chromium"), ownWindow), QStringLiteral("own-work.example"));

    const QString flatpak = home() + QStringLiteral("/.var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser");
    writeSession(flatpak + QStringLiteral("/Default"), sessionShowing("brave.example"));
    EXPECT_EQ(frontTabHost(QStringLiteral("com.brave.Browser"), window(1, QStringLiteral("brave-browser"))),
              QStringLiteral("brave.example"));
}

// A private window writes nothing and looks like any other: the front window is taken for the
// session's page only while the session files of the open profiles know every browser window
// on screen. Otherwise, and for windows that are no tabbed window or pop-up, the answer is "no
// site" (an empty host) rather than another window's site. A missing or unreadable file is a
// failed read.
TEST_F(ChromiumHome, PrivateWindowsAndWindowsItCannotTell)
{
    const QString root = config() + QStringLiteral("/chromium");
    const QString chromium = QStringLiteral("chromium");
    EXPECT_EQ(frontTabHost(chromium, window(1)), std::nullopt) << "no session file";

    writeSession(root + QStringLiteral("/Default"), sessionShowing("a.example", 2));
    const std::pair<std::optional<BrowserWindowFacts>, std::optional<QString>> cases[] = {
        {window(2), QStringLiteral("a.example")},
        {window(2, chromium, QStringLiteral("pop-up")), QStringLiteral("a.example")},
        {window(3), QString()},                                      // one window more: a private one
        {window(1), QString()},                                      // a window the file still lists
        {window(2, chromium, QStringLiteral("app")), QString()},     // an application window
        {window(2, chromium, QString()), QString()},                 // a dialog
        {std::nullopt, QString()},                                   // the window cannot be read
    };
    for (const auto& [facts, expected] : cases)
        EXPECT_EQ(frontTabHost(chromium, facts), expected)
            << (facts ? facts->browserWindows : -1) << " " << (facts ? qPrintable(facts->role) : "none");

    // Two open profiles share the browser's windows.
    writeSession(root + QStringLiteral("/Profile 1"), sessionShowing("b.example", 1), 60);
    writeLocalState(root, QStringLiteral("Default"), QStringList{QStringLiteral("Default"), QStringLiteral("Profile 1")});
    EXPECT_EQ(frontTabHost(chromium, window(3)), QStringLiteral("a.example"));
    EXPECT_EQ(frontTabHost(chromium, window(4)), QString());
    // The last normal window closed, a private one left: the file still lists the closed
    // window, but Local State says no profile is open.
    writeLocalState(root, QStringLiteral("Default"), QStringList{});
    EXPECT_EQ(frontTabHost(chromium, window(1)), QString());

    // A page without a host is a failed read; so is a file of a layout we do not read.
    writeLocalState(root, QStringLiteral("Default"), QStringList{QStringLiteral("Default")});
    writeSession(root + QStringLiteral("/Default"), SnssWriter().openTab(1, 1, 0, "about:blank").selectedTab(1, 0).activeWindow(1).bytes());
    EXPECT_EQ(frontTabHost(chromium, window(1)), std::nullopt);
    writeSession(root + QStringLiteral("/Default"), SnssWriter(5).openTab(1, 1, 0, "https://a.example/").bytes());
    EXPECT_EQ(frontTabHost(chromium, window(1)), std::nullopt);

    // Without a way to see windows, no Chromium-family window gets a host.
    const LinuxBrowserTabSource blind(home());
    EXPECT_TRUE(blind.canRead(BrowserFamily::chromium));
    EXPECT_EQ(blind.frontTabHost(BrowserTabQuery{chromium, chromium, BrowserFamily::chromium, 0, QString(), kFrontWindow}), QString());
}

// An unchanged session file is answered from what its last read found; a file that changed is
// read again: another size, another modification time, or another file of the same size and
// time put in its place by a rename.
TEST_F(ChromiumHome, SessionFileReadAgainOnlyWhenChanged)
{
    const QString profile = config() + QStringLiteral("/chromium/Default");
    const qsizetype padding = 1 << 20;
    writeSession(profile, paddedSessionShowing("bbbbb.example", padding), 60);
    const QString path = *ChromiumProfileLocator::newestSessionFile(profile);

    auto inspector = std::make_unique<FakeWindowInspector>();
    inspector->set(window(1));
    const LinuxBrowserTabSource source(home(), {}, std::move(inspector));
    // The host found, and the bytes read meanwhile.
    const auto ask = [&] {
        const qint64 before = bytesRead();
        const auto host = source.frontTabHost(BrowserTabQuery{QStringLiteral("chromium"), QStringLiteral("Chromium"),
                                                              BrowserFamily::chromium, 0, QString(), kFrontWindow});
        return std::pair{host, bytesRead() - before};
    };

    auto [host, read] = ask();
    EXPECT_EQ(host, QStringLiteral("bbbbb.example"));
    EXPECT_GE(read, padding) << "the first call reads the file";
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(ask().second, padding / 8) << "unchanged, call " << i;
    EXPECT_EQ(ask().first, QStringLiteral("bbbbb.example"));

    const struct
    {
        const char* name;
        std::function<void()> change;
        const char* host;
    } changes[] = {
        {"size", [&] { writeSession(profile, paddedSessionShowing("b.example", padding), 60); }, "b.example"},
        {"modification time", [&] { writeSession(profile, paddedSessionShowing("b.example", padding), 30); },
         "b.example"},
        {"replaced by rename, same size and time",
         [&] {
             writeSession(profile, paddedSessionShowing("c.example", padding), 30);
             std::tie(host, read) = ask(); // reads the file written above
             const QString next = home() + QStringLiteral("/next");
             writeFile(next, paddedSessionShowing("d.example", padding), 30);
             ASSERT_EQ(QFileInfo(next).size(), QFileInfo(path).size());
             ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
         },
         "d.example"},
    };
    for (const auto& c : changes) {
        c.change();
        std::tie(host, read) = ask();
        EXPECT_EQ(host, QString::fromUtf8(c.host)) << c.name;
        EXPECT_GE(read, padding) << c.name;
        EXPECT_LT(ask().second, padding / 8) << c.name << ", then unchanged";
    }
}

// A session file larger than the bound is refused by its size, unread, and the browser is booked.
TEST_F(ChromiumHome, SessionPastTheBoundIsNotRead)
{
    const QString profile = config() + QStringLiteral("/chromium/Default");
    writeSession(profile, sessionShowing("a.example"));
    const QString path = *ChromiumProfileLocator::newestSessionFile(profile);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(ChromiumSession::kMaxFileSize + 1)); // sparse
    }
    const qint64 before = bytesRead();
    EXPECT_EQ(frontTabHost(QStringLiteral("chromium"), window(1)), std::nullopt);
    EXPECT_LT(bytesRead() - before, 1 << 20);
}

// The window asked about is the front window the query names.
TEST_F(ChromiumHome, AsksAboutTheFrontWindow)
{
    auto inspector = std::make_unique<FakeWindowInspector>();
    const FakeWindowInspector* seen = inspector.get();
    const LinuxBrowserTabSource source(home(), {}, std::move(inspector));
    source.frontTabHost(BrowserTabQuery{QStringLiteral("chromium"), QString(), BrowserFamily::chromium, 0, QString(), kFrontWindow});
    EXPECT_EQ(seen->asked(), QList<quint32>{kFrontWindow});
}

} // namespace
