#include "platform/IconLocator.h"
#include "support/EventLoopWait.h"
#include "ui_kit/AppIconCache.h"
#include "ui_kit/AppIconLoader.h"
#include "ui_kit/IconImageReader.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmora {
namespace {

// Icon files of every kind the reader meets: small and large pictures, a vector one, one over
// the pixel budget, one over the file budget, a broken one, a FIFO, a folder.
struct IconThemeFiles
{
    IconThemeFiles()
    {
        solid(QStringLiteral("small.png"), QSize(32, 32), Qt::red);
        solid(QStringLiteral("wide.png"), QSize(400, 200), Qt::blue);
        solid(QStringLiteral("at-limit.png"), QSize(2048, 2048), Qt::green);
        solid(QStringLiteral("over-limit.png"), QSize(2049, 2048), Qt::green);
        QFile svg(path(QStringLiteral("vector.svg")));
        if (svg.open(QIODevice::WriteOnly))
            svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10000' height='10000' viewBox='0 0 10 10'>"
                      "<rect width='10' height='10' fill='#ff0000'/></svg>");
        QFile broken(path(QStringLiteral("broken.png")));
        if (broken.open(QIODevice::WriteOnly))
            broken.write("\x89PNG\r\n\x1a\nnot a picture");
        QFile large(path(QStringLiteral("large.png")));
        if (large.open(QIODevice::WriteOnly))
            large.resize(IconImageReader::kMaxFileBytes + 1);
        ::mkfifo(QFile::encodeName(path(QStringLiteral("fifo.png"))).constData(), 0600);
    }
    void solid(const QString& name, QSize size, QColor color) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        image.save(path(name));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// A picture is shrunk to fit the size asked (never enlarged), a vector one drawn to fit it;
// whatever is over budget, broken or not a plain file gives nothing, at once (a FIFO never blocks).
TEST(IconImageReaderTest, ReadsWithinBudget)
{
    IconThemeFiles files;
    const struct
    {
        const char* file;
        QSize size; // invalid: nothing read
    } cases[] = {
        {"small.png", {32, 32}},    {"wide.png", {56, 28}},      {"at-limit.png", {56, 56}},
        {"vector.svg", {56, 56}},   {"over-limit.png", {}},      {"large.png", {}},
        {"broken.png", {}},         {"fifo.png", {}},            {"missing.png", {}},
        {".", {}},
    };
    for (const auto& c : cases) {
        const QImage image = IconImageReader::read(files.path(QString::fromLatin1(c.file)), 56);
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size) << c.file;
    }
    const QImage vector = IconImageReader::read(files.path(QStringLiteral("vector.svg")), 56);
    ASSERT_FALSE(vector.isNull());
    EXPECT_EQ(vector.pixelColor(28, 28), QColor(Qt::red));
}

// An Icon= value is an absolute path, or a bare name looked up by the locator and else among the
// program's own icons; relative paths, hidden names and NULs name nothing.
TEST(IconImageReaderTest, IconFileForms)
{
    class OneIcon final : public IconLocator
    {
    public:
        QString iconFile(const QString& name, int) const override
        {
            return name == QLatin1String("terminal") ? QStringLiteral("/themes/terminal.png") : QString();
        }
    } locator;
    EXPECT_EQ(IconImageReader::iconFile(QStringLiteral("/a/../b/icon.png"), 56, &locator), QStringLiteral("/b/icon.png"));
    EXPECT_EQ(IconImageReader::iconFile(QStringLiteral("terminal"), 56, &locator), QStringLiteral("/themes/terminal.png"));
    EXPECT_EQ(IconImageReader::iconFile(QStringLiteral("terminal"), 56, nullptr), QString());
    EXPECT_EQ(IconImageReader::iconFile(QStringLiteral("velmora"), 56, &locator), QStringLiteral(":/velmora/icons/velmora.svg"));
    for (const QString& unusable : {QStringLiteral("icons/x.png"), QStringLiteral(".x"), QString(),
                                    QString::fromUtf16(u"a\0b", 3)})
        EXPECT_TRUE(IconImageReader::iconFile(unusable, 56, &locator).isEmpty()) << unusable.toStdString();
}

// The loader answers "loading" first and `loaded` once the worker has read the file; the next
// ask is answered from memory, a file it cannot use as missing.
TEST(AppIconLoaderTest, LoadsOffTheMainThreadAndRemembers)
{
    IconThemeFiles files;
    AppIconLoader loader(nullptr, nullptr);
    QSignalSpy loaded(&loader, &AppIconLoader::loaded);
    const QString small = files.path(QStringLiteral("small.png"));
    const QString over = files.path(QStringLiteral("over-limit.png"));
    EXPECT_EQ(loader.icon(small, 56).status, AppIconLoader::Status::loading);
    EXPECT_EQ(loader.icon(over, 56).status, AppIconLoader::Status::loading);
    EXPECT_EQ(loader.icon(small, 56).status, AppIconLoader::Status::loading) << "asked twice, read once";
    ASSERT_TRUE(test::waitUntil([&] { return loader.idle(); }));
    EXPECT_EQ(loaded.size(), 2);
    const AppIconLoader::Icon icon = loader.icon(small, 56);
    EXPECT_EQ(icon.status, AppIconLoader::Status::ready);
    EXPECT_EQ(icon.pixmap.size(), QSize(32, 32));
    EXPECT_EQ(loader.icon(over, 56).status, AppIconLoader::Status::missing);
    EXPECT_EQ(loader.icon(QString(), 56).status, AppIconLoader::Status::missing);
    EXPECT_EQ(loaded.size(), 2);
}

// A loader may go while its worker still has icons queued: nothing is delivered to it afterwards.
TEST(AppIconLoaderTest, GoesAwayWithRequestsQueued)
{
    IconThemeFiles files;
    {
        AppIconLoader loader(nullptr, nullptr);
        for (int size = 10; size < 200; ++size)
            loader.icon(files.path(QStringLiteral("at-limit.png")), size);
    }
    QCoreApplication::processEvents();
    SUCCEED();
}

// The shared icon cache reads a file icon within the same budget: an oversized picture is no
// icon, a normal one is kept at most kEntryImageEdge pixels wide.
TEST(AppIconLoaderTest, EntryIconsAreCappedToo)
{
    IconThemeFiles files;
    EXPECT_FALSE(AppIconCache::iconFromEntry(files.path(QStringLiteral("over-limit.png"))));
    EXPECT_FALSE(AppIconCache::iconFromEntry(files.path(QStringLiteral("fifo.png"))));
    const std::optional<QIcon> icon = AppIconCache::iconFromEntry(files.path(QStringLiteral("at-limit.png")));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->availableSizes(), QList<QSize>{QSize(AppIconCache::kEntryImageEdge, AppIconCache::kEntryImageEdge)});
}

} // namespace
} // namespace velmora
