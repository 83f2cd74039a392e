#include "platform/fake/FakeFrontmostAppSource.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

FrontmostApp app(const char* id, qint64 pid, const char* title = "")
{
    FrontmostApp a;
    a.id = QString::fromLatin1(id);
    a.pid = pid;
    a.windowTitle = QString::fromLatin1(title);
    return a;
}

// The fake signals as the real source does: when the application (id and process) or its
// presence changes, not when only a window's title or frame does.
TEST(FakeFrontmostAppSource, SignalsOnApplicationChangesOnly)
{
    FakeFrontmostAppSource source;
    QSignalSpy changes(&source, &FrontmostAppSource::frontmostApplicationChanged);
    EXPECT_FALSE(source.frontmostApplication());

    source.setFrontmost(app("org.example.A", 10, "one"));
    source.setFrontmost(app("org.example.A", 10, "two"));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(source.frontmostApplication()->windowTitle, QStringLiteral("two"));

    source.setFrontmost(app("org.example.A", 11)); // a second instance
    source.setFrontmost(app("", 11));
    source.setFrontmost(std::nullopt);
    source.setFrontmost(std::nullopt);
    EXPECT_EQ(changes.size(), 4);
    EXPECT_EQ(source.queryCount(), 2);
}

} // namespace
