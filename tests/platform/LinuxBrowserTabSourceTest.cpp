#include "platform/BoundedFile.h"
#include "platform/linux/FirefoxProfileLocator.h"
#include "platform/linux/LinuxBrowserTabSource.h"
#include "platform/linux/MozLz4.h"
#include "platform/BytesRead.h"
#include "platform/SessionFiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <random>

#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

const QString kPageBTitle = QStringLiteral("Page B \u2014 Mozilla Firefox");

QByteArray frontIsB()
{
    return sessionJson({SessionWindow{{SessionTab{{{QStringLiteral("https://a.example/"), QStringLiteral("Page A")},
                                                   {QStringLiteral("https://b.example/"), QStringLiteral("Page B")}},
                                                  2}},
                                      1}},
                       1);
}

// A session whose front page is "Page B" on `host`, behind a tab holding `padding` bytes of text
// that does not compress, so that reading the file shows in the bytes read. Equal lengths of
// host and padding give files of equal size.
QByteArray paddedSession(const QString& host, qsizetype padding)
{
    std::mt19937 random(7);
    QString text(padding, Qt::Uninitialized);
    for (QChar& c : text)
        c = QChar(u'a' + char16_t(random() % 26));
    const SessionTab front{{{QStringLiteral("https://%1/").arg(host), QStringLiteral("Page B")}}, 1};
    const SessionTab padded{{{QStringLiteral("https://pad.example/"), text}}, 1};
    return mozLz4(sessionJson({SessionWindow{{front, padded}, 1}}, 1));
}

// A home folder with Firefox profile folders, profiles.ini, session files and locks.
class FirefoxHome : public ::testing::Test
{
protected:
    QString home() const { return m_dir.path(); }
    QString root() const { return home() + QStringLiteral("/.mozilla/firefox"); }

    // Creates the profile folder "<root>/<name>" and returns its path.
    QString makeProfile(const QString& name, const QString& inRoot = {})
    {
        const QString path = (inRoot.isEmpty() ? root() : inRoot) + u'/' + name;
        EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/sessionstore-backups")));
        return path;
    }
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void writeSession(const QString& profile, const QByteArray& file, qint64 ageSeconds = 0)
    {
        const QString path = FirefoxProfileLocator::recoveryFile(profile);
        writeFile(path, file);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }
    // profiles.ini naming the given folders (relative to the root) and, optionally, an install default.
    void writeProfilesIni(const QStringList& folders, const QString& installDefault = {}, const QString& inRoot = {})
    {
        QByteArray ini = "[General]\nStartWithLastProfile=1\nVersion=2\n\n";
        for (int i = 0; i < folders.size(); ++i)
            ini += QStringLiteral("[Profile%1]\nName=p%1\nIsRelative=1\nPath=%2\n\n").arg(i).arg(folders[i]).toUtf8();
        if (!installDefault.isEmpty())
            ini += QStringLiteral("[Install4F96D1932A9F858E]\nDefault=%1\nLocked=1\n").arg(installDefault).toUtf8();
        writeFile((inRoot.isEmpty() ? root() : inRoot) + QStringLiteral("/profiles.ini"), ini);
    }
    static void lockBy(const QString& profile, qint64 pid)
    {
        const QByteArray target = "127.0.1.1:+" + QByteArray::number(pid);
        ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(profile + QStringLiteral("/lock")).constData()), 0);
    }
    std::optional<QString> profileFor(qint64 pid) const { return FirefoxProfileLocator(home()).profileFor(pid); }
    std::optional<QString> frontTabHost(const QString& title, BrowserFamily family = BrowserFamily::firefox,
                                        qint64 pid = 0) const
    {
        return LinuxBrowserTabSource(home()).frontTabHost(
            BrowserTabQuery{QStringLiteral("firefox"), QStringLiteral("Firefox"), family, pid, title});
    }

    QTemporaryDir m_dir;
};

// Without a lock the profile with the newest recovery file is taken; a "lock" naming a dead
// process is ignored; a running (locked) profile beats a newer unlocked one; among running ones
// the install's default comes first; the lock naming the window's process beats everything.
TEST_F(FirefoxHome, ProfileChoice)
{
    EXPECT_FALSE(profileFor(0)) << "no profiles.ini";

    const QString a = makeProfile(QStringLiteral("aaa.default-release"));
    const QString b = makeProfile(QStringLiteral("bbb.default"));
    const QString c = makeProfile(QStringLiteral("ccc.work"));
    const QString d = makeProfile(QStringLiteral("ddd.old"));
    writeProfilesIni({QStringLiteral("aaa.default-release"), QStringLiteral("bbb.default"), QStringLiteral("ccc.work"),
                      QStringLiteral("ddd.old")},
                     QStringLiteral("aaa.default-release"));
    EXPECT_FALSE(profileFor(0)) << "no profile has a session yet";

    writeSession(a, mozLz4(frontIsB()), 600);
    writeSession(b, mozLz4(frontIsB()), 10);
    writeSession(d, mozLz4(frontIsB()), 300);
    EXPECT_EQ(profileFor(0), b);

    const qint64 dead = 2147483000; // above any pid_max
    lockBy(d, dead);
    EXPECT_FALSE(FirefoxProfileLocator::lockHolder(d));
    EXPECT_EQ(profileFor(0), b) << "a crashed browser's lock";

    const qint64 parent = ::getppid();
    const qint64 self = ::getpid();
    lockBy(c, parent);
    EXPECT_EQ(profileFor(0), c) << "running beats newest";
    EXPECT_EQ(FirefoxProfileLocator::lockHolder(c), parent);

    lockBy(a, self);
    EXPECT_EQ(profileFor(0), a) << "the install's default among running profiles";
    EXPECT_EQ(profileFor(parent), c) << "the window's own process";
    EXPECT_FALSE(FirefoxProfileLocator::lockHolder(b));
}

// Profiles are also found under the Flatpak folder, and by absolute path (IsRelative=0); the
// install default may come from installs.ini.
TEST_F(FirefoxHome, ProfileLocations)
{
    const QString flatpakRoot = home() + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox");
    const QString flatpak = makeProfile(QStringLiteral("fp.default"), flatpakRoot);
    writeProfilesIni({QStringLiteral("fp.default")}, {}, flatpakRoot);
    writeSession(flatpak, mozLz4(frontIsB()));
    EXPECT_EQ(profileFor(0), flatpak);

    const QString elsewhere = home() + QStringLiteral("/elsewhere/profile");
    QDir().mkpath(elsewhere);
    writeFile(root() + QStringLiteral("/profiles.ini"),
              QStringLiteral("[Profile0]\nName=x\nIsRelative=0\nPath=%1\nDefault=1\n").arg(elsewhere).toUtf8());
    writeFile(root() + QStringLiteral("/installs.ini"),
              QStringLiteral("[4F96D1932A9F858E]\nDefault=%1\nLocked=1\n").arg(elsewhere).toUtf8());
    const auto profiles = FirefoxProfileLocator::profilesIn(root());
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles.front(), (FirefoxProfileLocator::Profile{elsewhere, true, true}));
}

// The process holding the fcntl lock on ".parentlock" (as Firefox holds it) is found.
TEST_F(FirefoxHome, ParentLockNamesItsHolder)
{
    const QString profile = makeProfile(QStringLiteral("p.default"));
    writeFile(profile + QStringLiteral("/.parentlock"), {});
    EXPECT_FALSE(FirefoxProfileLocator::lockHolder(profile));

    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const QByteArray lockPath = QFile::encodeName(profile + QStringLiteral("/.parentlock"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls in the child.
        const int fd = ::open(lockPath.constData(), O_RDWR);
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const char ok = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        char dummy;
        (void)!::read(release[0], &dummy, 1);
        ::_exit(0);
    }
    char ok = '0';
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');
    EXPECT_EQ(FirefoxProfileLocator::lockHolder(profile), qint64(child));
    writeProfilesIni({QStringLiteral("p.default")});
    EXPECT_EQ(profileFor(child), profile);
    (void)!::write(release[1], "x", 1);
    ::waitpid(child, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    EXPECT_FALSE(FirefoxProfileLocator::lockHolder(profile));
}

// The front tab's host comes from the running profile's session file when the window title fits;
// otherwise from a "host/" word of the title. A Chromium-family query never reads Firefox's files
// nor its title's host words, and Safari is not read at all.
TEST_F(FirefoxHome, FrontTabHost)
{
    const QString profile = makeProfile(QStringLiteral("p.default"));
    writeProfilesIni({QStringLiteral("p.default")});
    writeSession(profile, mozLz4(frontIsB()));

    EXPECT_EQ(frontTabHost(kPageBTitle), QStringLiteral("b.example"));
    EXPECT_EQ(frontTabHost(QStringLiteral("Other page fallback.example/x \u2014 Mozilla Firefox")),
              QStringLiteral("fallback.example"));
    EXPECT_FALSE(frontTabHost(QStringLiteral("Other page \u2014 Mozilla Firefox")));
    EXPECT_NE(frontTabHost(kPageBTitle, BrowserFamily::chromium), QStringLiteral("b.example"));
    EXPECT_NE(frontTabHost(QStringLiteral("fallback.example/x - Chromium"), BrowserFamily::chromium),
              QStringLiteral("fallback.example"));
    EXPECT_FALSE(frontTabHost(kPageBTitle, BrowserFamily::safari));
    EXPECT_FALSE(LinuxBrowserTabSource(home()).canRead(BrowserFamily::safari));
    EXPECT_TRUE(LinuxBrowserTabSource(home()).canRead(BrowserFamily::firefox));

    // Zero indexes: nothing from the file, so the title decides.
    QList<SessionWindow> none{SessionWindow{{SessionTab{{{QStringLiteral("https://b.example/"), QStringLiteral("Page B")}}, 0}}, 1}};
    writeSession(profile, mozLz4(sessionJson(none, 1)));
    EXPECT_FALSE(frontTabHost(kPageBTitle));

    // An international host leaves as punycode.
    QList<SessionWindow> idn{SessionWindow{
        {SessionTab{{{QStringLiteral("https://M\u00FCnchen.Example/stadt"), QStringLiteral("Stadt")}}, 1}}, 1}};
    writeSession(profile, mozLz4(sessionJson(idn, 1)));
    EXPECT_EQ(frontTabHost(QStringLiteral("Stadt \u2014 Mozilla Firefox")), QStringLiteral("xn--mnchen-3ya.example"));
}

// No session file, however damaged or odd, yields a host from the file, crashes or blocks: each
// falls back to the title's "host/" word.
TEST_F(FirefoxHome, DamagedSessionFilesFallBack)
{
    const QString profile = makeProfile(QStringLiteral("p.default"));
    writeProfilesIni({QStringLiteral("p.default")});
    const QString title = QStringLiteral("Page B \u2014 Mozilla Firefox fallback.example/x");
    const QString file = FirefoxProfileLocator::recoveryFile(profile);
    const QByteArray good = mozLz4(frontIsB());

    writeSession(profile, good);
    ASSERT_EQ(frontTabHost(title), QStringLiteral("b.example")) << "the control case reads the file";

    QByteArray wrongMagic = good;
    wrongMagic[0] = 'M';
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"garbage", QByteArray(4096, '\x5A')},
        {"wrong magic", wrongMagic},
        {"declared over the bound", mozLz4(frontIsB(), quint32(MozLz4::kMaxDecodedSize + 1))},
        {"not json inside", mozLz4("{\"windows\":[")},
        {"json array inside", mozLz4("[[[[[[[[]]]]]]]]")},
    };
    for (const auto& [name, bytes] : cases) {
        writeSession(profile, bytes);
        EXPECT_EQ(frontTabHost(title), QStringLiteral("fallback.example")) << name;
    }

    // A sparse file larger than any session is refused by its size, unread.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.resize(qint64(MozLz4::kMaxDecodedSize) * 2));
    }
    EXPECT_EQ(frontTabHost(title), QStringLiteral("fallback.example")) << "oversized";

    // A folder or a FIFO where the file should be.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_EQ(frontTabHost(title), QStringLiteral("fallback.example")) << "folder";
    ASSERT_TRUE(QDir().rmdir(file));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    EXPECT_EQ(frontTabHost(title), QStringLiteral("fallback.example")) << "fifo";

    // profiles.ini as a FIFO must not block either.
    QFile::remove(root() + QStringLiteral("/profiles.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root() + QStringLiteral("/profiles.ini")).constData(), 0600), 0);
    EXPECT_EQ(frontTabHost(title), QStringLiteral("fallback.example")) << "fifo profiles.ini";
}

// An unchanged session file is answered from what its last read found, whatever the window
// title asks; a file that changed is read again: another size, another modification time, or
// another file of the same size and time put in its place by a rename.
TEST_F(FirefoxHome, SessionFileReadAgainOnlyWhenChanged)
{
    const QString profile = makeProfile(QStringLiteral("p.default"));
    writeProfilesIni({QStringLiteral("p.default")});
    const QString path = FirefoxProfileLocator::recoveryFile(profile);
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1800000000);
    const auto place = [&](const QString& at, const QByteArray& bytes, const QDateTime& modified) {
        writeFile(at, bytes);
        QFile f(at);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    const qsizetype padding = 1 << 20;
    place(path, paddedSession(QStringLiteral("bb.example"), padding), time);

    const LinuxBrowserTabSource source(home());
    // The host found for the title, and the bytes read meanwhile.
    const auto ask = [&](const QString& title) {
        const qint64 before = bytesRead();
        const auto host = source.frontTabHost(
            BrowserTabQuery{QStringLiteral("firefox"), QStringLiteral("Firefox"), BrowserFamily::firefox, 0, title});
        return std::pair{host, bytesRead() - before};
    };
    const QString other = QStringLiteral("Other page \u2014 Mozilla Firefox");

    auto [host, read] = ask(kPageBTitle);
    EXPECT_EQ(host, QStringLiteral("bb.example"));
    EXPECT_GE(read, padding) << "the first call reads the file";
    for (const QString& title : {kPageBTitle, other, kPageBTitle}) {
        std::tie(host, read) = ask(title);
        EXPECT_LT(read, padding / 8) << "unchanged: " << title.toStdString();
    }
    EXPECT_EQ(ask(kPageBTitle).first, QStringLiteral("bb.example"));
    EXPECT_FALSE(ask(other).first);

    const struct
    {
        const char* name;
        std::function<void()> change;
        const char* host;
    } changes[] = {
        {"size", [&] { place(path, paddedSession(QStringLiteral("b.example"), padding), time); }, "b.example"},
        {"modification time",
         [&] { place(path, paddedSession(QStringLiteral("b.example"), padding), time.addSecs(1)); }, "b.example"},
        {"replaced by rename, same size and time",
         [&] {
             place(path, paddedSession(QStringLiteral("c.example"), padding), time);
             std::tie(host, read) = ask(kPageBTitle); // reads the file placed above
             const QString next = path + QStringLiteral(".next");
             place(next, paddedSession(QStringLiteral("d.example"), padding), time);
             ASSERT_EQ(QFileInfo(next).size(), QFileInfo(path).size());
             ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
         },
         "d.example"},
    };
    for (const auto& c : changes) {
        c.change();
        std::tie(host, read) = ask(kPageBTitle);
        EXPECT_EQ(host, QString::fromUtf8(c.host)) << c.name;
        EXPECT_GE(read, padding) << c.name;
        EXPECT_LT(ask(kPageBTitle).second, padding / 8) << c.name << ", then unchanged";
    }
}

// A session whose header declares more than the decoded bound is given up after its header: the
// browser is booked (or the title's host word), and the rest of the file is never read.
TEST_F(FirefoxHome, SessionPastTheBoundIsNotReadWhole)
{
    const QString profile = makeProfile(QStringLiteral("p.default"));
    writeProfilesIni({QStringLiteral("p.default")});
    const QString path = FirefoxProfileLocator::recoveryFile(profile);
    writeFile(path, mozLz4(frontIsB(), quint32(MozLz4::kMaxDecodedSize + 1)));
    const qint64 size = 48 << 20; // within the bound of the compressed file; sparse
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(size));
    }
    for (const auto& [title, host] : {std::pair{kPageBTitle, std::optional<QString>()},
                                      std::pair{QStringLiteral("Page B fallback.example/x \u2014 Mozilla Firefox"),
                                                std::optional<QString>(QStringLiteral("fallback.example"))}}) {
        const qint64 before = bytesRead();
        EXPECT_EQ(frontTabHost(title), host) << title.toStdString();
        EXPECT_LT(bytesRead() - before, 1 << 20) << title.toStdString();
    }
}

// Only a whole regular file within the bound is read: a NUL inside a path (as profiles.ini can
// hold) never reads the file named by the part before it, and a device is refused.
TEST_F(FirefoxHome, BoundedFileReadsOnlyWhatIsNamed)
{
    const QString file = home() + QStringLiteral("/plain");
    writeFile(file, "12345");
    EXPECT_EQ(readBoundedFile(file, 5), QByteArray("12345"));

    const struct
    {
        const char* name;
        QString path;
        qint64 maxBytes;
    } refused[] = {
        {"over the bound", file, 4},
        {"NUL inside", file + QChar(u'\0') + QStringLiteral("/sessionstore-backups/recovery.jsonlz4"), 1024},
        {"NUL at the end", file + QChar(u'\0'), 1024},
        {"empty path", QString(), 1024},
        {"folder", home(), 1024},
        {"device", QStringLiteral("/dev/zero"), 1024},
        {"missing", home() + QStringLiteral("/missing"), 1024},
    };
    for (const auto& c : refused)
        EXPECT_EQ(readBoundedFile(c.path, c.maxBytes), std::nullopt) << c.name;
}

} // namespace
