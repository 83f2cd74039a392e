#include "platform/ProgramFolder.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct FolderCase
{
    std::optional<QByteArray> xdgDataHome;
    std::optional<QByteArray> home;
    std::optional<QString> expected;
};

// The folder follows $XDG_DATA_HOME when it is absolute, else $HOME; no home means none.
TEST(ProgramFolder, PathTable)
{
    const FolderCase cases[] = {
        {QByteArray("/data/xdg"), QByteArray("/home/u"), QStringLiteral("/data/xdg/Velmora")},
        {QByteArray("relative/xdg"), QByteArray("/home/u"), QStringLiteral("/home/u/.local/share/Velmora")},
        {QByteArray(""), QByteArray("/home/u/"), QStringLiteral("/home/u/.local/share/Velmora")},
        {std::nullopt, QByteArray("/home/u"), QStringLiteral("/home/u/.local/share/Velmora")},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, QByteArray("not/absolute"), std::nullopt},
    };
    for (const auto& c : cases) {
        test::ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ProgramFolder::path(), c.expected) << c.xdgDataHome.value_or("<unset>").constData();
    }
}

// ensure creates missing parents, accepts an existing folder and reports a file in the way.
TEST(ProgramFolder, EnsureCreatesParents)
{
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("a/b/Velmora"));
    EXPECT_TRUE(ProgramFolder::ensure(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_TRUE(ProgramFolder::ensure(nested));

    const QString file = dir.filePath(QStringLiteral("file"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(ProgramFolder::ensure(file + QStringLiteral("/Velmora")));
    EXPECT_FALSE(ProgramFolder::ensure(QString()));
}

} // namespace
