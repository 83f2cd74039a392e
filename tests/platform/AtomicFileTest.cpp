#include "platform/AtomicFile.h"
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

constexpr AtomicFile::Sync kBothSyncs[] = {AtomicFile::Sync::Now, AtomicFile::Sync::Later};

// A write replaces the whole file, keeps its mode and leaves no temporary file behind, whether it
// syncs now or later.
TEST(AtomicFile, WriteReplacesWholeFile)
{
    for (const AtomicFile::Sync sync : kBothSyncs) {
        SCOPED_TRACE(int(sync));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("state.json"));
        ASSERT_TRUE(AtomicFile::write(path, QByteArray("a much longer first content"), nullptr, sync));
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(AtomicFile::write(path, QByteArray("{}"), nullptr, sync));
        EXPECT_EQ(AtomicFile::read(path), QByteArray("{}"));
        // Owner, group and others; the "user" flags repeat the owner's for the test's own files.
        constexpr QFileDevice::Permissions kModeBits(0x7077);
        EXPECT_EQ(QFile::permissions(path) & kModeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("state.json")});
    }
}

// Missing files and folders read as none; a write into a missing folder fails without a trace.
TEST(AtomicFile, UnreadableAndUnwritablePaths)
{
    QTemporaryDir dir;
    EXPECT_FALSE(AtomicFile::read(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(AtomicFile::read(dir.path()));
    for (const AtomicFile::Sync sync : kBothSyncs) {
        SCOPED_TRACE(int(sync));
        QString error;
        EXPECT_FALSE(AtomicFile::write(dir.filePath(QStringLiteral("no/such/folder/f")), QByteArray("x"), &error, sync));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(AtomicFile::write(dir.path(), QByteArray("x"), nullptr, sync));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

// Moving aside keeps one generation: the newest damaged file wins.
TEST(AtomicFile, MoveAsideKeepsOneGeneration)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readings.json"));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("first")));
    EXPECT_TRUE(AtomicFile::moveAside(path));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("second")));
    EXPECT_TRUE(AtomicFile::moveAside(path));
    EXPECT_FALSE(AtomicFile::read(path));
    EXPECT_EQ(AtomicFile::read(path + QStringLiteral(".corrupt")), QByteArray("second"));
    EXPECT_FALSE(AtomicFile::moveAside(path));
}

// On a full disk the write fails and the old file keeps its bytes (QSaveFile alone would rename
// an empty temporary over it); no temporary file is left behind.
TEST(AtomicFile, FullDiskKeepsTheOldFile)
{
    for (const AtomicFile::Sync sync : kBothSyncs) {
        SCOPED_TRACE(int(sync));
        test::SmallFileSystem disk;
        VELMORA_REQUIRE_STARTED(disk.start());
        const QString path = disk.filePath(QStringLiteral("state.json"));
        const QByteArray old(R"({"currentValue":42.5,"lastActiveDate":787582800})");
        ASSERT_TRUE(AtomicFile::write(path, old));
        ASSERT_TRUE(disk.fill());

        QString error;
        EXPECT_FALSE(AtomicFile::write(path, QByteArray(R"({"currentValue":41})"), &error, sync));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(AtomicFile::read(path), old);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("state.json")}));
    }
}

// Only our own leftovers go: "<name>." and six letters or digits, regular files, this name only.
TEST(AtomicFile, StaleTemporariesOfOneFileAreRemoved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readings.json"));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray("[]")));
    const QStringList stale{QStringLiteral("readings.json.aB3xY9"), QStringLiteral("readings.json.000000")};
    const QStringList kept{QStringLiteral("readings.json"),         QStringLiteral("readings.json.corrupt"),
                           QStringLiteral("readings.json.1"),       QStringLiteral("readings.json.abc12"),
                           QStringLiteral("readings.json.abc-12"),  QStringLiteral("alerts.json.aB3xY9"),
                           QStringLiteral("readings.json.abc1234")};
    for (const QString& name : stale + kept) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("readings.json.folder")));

    EXPECT_EQ(AtomicFile::removeStaleTemporaries(path), 2);
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QStringList expected = kept + QStringList{QStringLiteral("readings.json.folder")};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(AtomicFile::read(path), QByteArray("[]"));
}

} // namespace
