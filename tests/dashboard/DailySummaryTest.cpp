#include "dashboard/DailySummaryCard.h"
#include "dashboard/DailySummaryExporter.h"

#include "core/MemeQuotes.h"

#include "../ui_kit/RenderHelpers.h"
#include "support/GalleryPicture.h"
#include "support/ScopedEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace velmora {
namespace {

// 7 March 2025, noon, local time (the tests run with TZ=UTC).
double march7()
{
    return double(QDateTime(QDate(2025, 3, 7), QTime(12, 0)).toSecsSinceEpoch());
}

DailySummary sample()
{
    DailySummary s;
    s.date = march7();
    s.avgSan = 72.4;
    s.minSan = 12.8;
    s.maxSan = 99.6;
    s.workMinutes = 312;
    s.triggeredAlerts = 2;
    s.memeQuoteId = QStringLiteral("MEME_DAILY_STABLE");
    return s;
}

// Figures are truncated, not rounded; one that is not finite reads "--".
TEST(DailySummaryCardTest, FiguresAreTruncated)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char*> cases[] = {
        {12.8, "12"}, {99.6, "99"}, {69.9, "69"}, {70, "70"}, {39.99, "39"}, {-0.5, "0"}, {-3.7, "-3"},
        {nan, "--"}, {inf, "--"}, {-inf, "--"}, {1e20, "100000000000000000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(DailySummaryCard::figureText(value), QString::fromUtf8(text)) << value;
}

// The average's colour goes by its unrounded value.
TEST(DailySummaryCardTest, AverageColourByBand)
{
    const QColor green = QColor::fromRgbF(0.3f, 0.6f, 0.5f);
    const QColor orange(255, 149, 0);
    const QColor red(255, 59, 48);
    const std::pair<double, QColor> cases[] = {
        {100, green}, {70, green}, {69.9, orange}, {40, orange}, {39.99, red}, {0, red},
        {std::numeric_limits<double>::quiet_NaN(), red},
    };
    for (const auto& [value, color] : cases)
        EXPECT_EQ(DailySummaryCard::averageColor(value), color) << value;
}

TEST(DailySummaryCardTest, TextsOfTheCard)
{
    EXPECT_EQ(DailySummaryCard::dateLabel(march7()), QStringLiteral("2025 年 03 月 07 日"));
    EXPECT_EQ(DailySummaryCard::footerText(march7()), QStringLiteral("Velmora · 2025 年 03 月 07 日"));
    EXPECT_EQ(DailySummaryCard::quoteText(QStringLiteral("MEME_DAILY_LOW")),
              MemeQuotes::quote(QStringLiteral("MEME_DAILY_LOW")).value_or(QString()));
    EXPECT_FALSE(DailySummaryCard::quoteText(QStringLiteral("MEME_DAILY_LOW")).isEmpty());
    EXPECT_TRUE(DailySummaryCard::quoteText(QStringLiteral("MEME_DAILY_SOMETHING")).isEmpty());
    EXPECT_EQ(DailySummaryCard::dateLabel(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("--"));
}

// The sheet: near-white, a purple rim inset 8 from the edges, the average in its colour.
TEST(DailySummaryCardTest, PaintsTheSheet)
{
    for (const char* quote : {"MEME_DAILY_STABLE", "no such quote"}) {
        DailySummary s = sample();
        s.memeQuoteId = QString::fromUtf8(quote);
        const QImage image = test::paintImage(QSize(800, 1000), 1, [&](QPainter& p) {
            DailySummaryCard::paintDailySummary(p, QRectF(0, 0, 800, 1000), s);
        });
        EXPECT_TRUE(test::near(test::at(image, 3, 500), QColor(250, 250, 250), 2));
        const QColor rim = test::at(image, 8, 500);
        EXPECT_GT(rim.blue(), rim.green() + 30) << quote;
        int greenish = 0;
        for (int y = 200; y < 600; y += 2)
            for (int x = 250; x < 550; x += 2)
                greenish += test::near(test::at(image, x, y), QColor::fromRgbF(0.3f, 0.6f, 0.5f), 6) ? 1 : 0;
        EXPECT_GT(greenish, 50) << quote;
    }
}

// Rendering a summary of figures that are not numbers draws the card without a crash.
TEST(DailySummaryExporterTest, RendersNonFiniteFigures)
{
    DailySummary s;
    s.date = std::numeric_limits<double>::quiet_NaN();
    s.avgSan = s.minSan = s.maxSan = std::numeric_limits<double>::quiet_NaN();
    const QImage image = DailySummaryExporter::render(s);
    EXPECT_EQ(image.size(), QSize(1600, 2000));
}

TEST(DailySummaryExporterTest, FileNameAndFolder)
{
    EXPECT_EQ(DailySummaryExporter::fileName(sample()), QStringLiteral("SanDaily-2025-03-07.png"));
    QTemporaryDir desk;
    const QString missing = desk.filePath(QStringLiteral("no-desktop"));
    EXPECT_EQ(DailySummaryExporter::targetFolder(QStringLiteral("/given"), desk.path(), QStringLiteral("/tmp")),
              QStringLiteral("/given"));
    EXPECT_EQ(DailySummaryExporter::targetFolder({}, desk.path(), QStringLiteral("/tmp")), desk.path());
    EXPECT_EQ(DailySummaryExporter::targetFolder({}, missing, QStringLiteral("/tmp")), QStringLiteral("/tmp"));
    EXPECT_EQ(DailySummaryExporter::targetFolder({}, {}, QStringLiteral("/tmp")), QStringLiteral("/tmp"));
}

// Two exports of one day write one file; the second replaces the first. The picture is kept in
// the gallery for a person to look at.
TEST(DailySummaryExporterTest, ExportsAndReplaces)
{
    QTemporaryDir dir;
    const std::optional<QString> first = DailySummaryExporter::exportSummary(sample(), dir.path());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, dir.filePath(QStringLiteral("SanDaily-2025-03-07.png")));
    QImage written(*first);
    EXPECT_EQ(written.size(), QSize(1600, 2000));

    EXPECT_TRUE(test::saveGalleryPicture(written, QStringLiteral("dashboard_summary.png")));

    DailySummary later = sample();
    later.avgSan = 20;
    const std::optional<QString> second = DailySummaryExporter::exportSummary(later, dir.path());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SanDaily-2025-03-07.png")});
    EXPECT_NE(QImage(*second), written);
}

// Without a folder the picture goes to the desktop folder, or to the temporary folder when the
// desktop folder does not exist.
TEST(DailySummaryExporterTest, DefaultFolderIsTheDesktopElseTemporary)
{
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home"));
    const QString temp = root.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Desktop")));
    ASSERT_TRUE(QDir().mkpath(temp));
    test::ScopedEnv homeEnv("HOME", home.toUtf8());
    test::ScopedEnv configEnv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    test::ScopedEnv tempEnv("TMPDIR", temp.toUtf8());

    const std::optional<QString> onDesktop = DailySummaryExporter::exportSummary(sample());
    ASSERT_TRUE(onDesktop.has_value());
    EXPECT_EQ(*onDesktop, home + QStringLiteral("/Desktop/SanDaily-2025-03-07.png"));
    EXPECT_TRUE(QFileInfo::exists(*onDesktop));

    ASSERT_TRUE(QDir(home + QStringLiteral("/Desktop")).removeRecursively());
    const std::optional<QString> inTemp = DailySummaryExporter::exportSummary(sample());
    ASSERT_TRUE(inTemp.has_value());
    EXPECT_EQ(*inTemp, temp + QStringLiteral("/SanDaily-2025-03-07.png"));
    EXPECT_TRUE(QFileInfo::exists(*inTemp));
}

// A folder that cannot take the file gives no result and leaves nothing behind.
TEST(DailySummaryExporterTest, UnwritableFolderGivesNothing)
{
    QTemporaryDir dir;
    // A file where the folder should be: refused even for root.
    const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(DailySummaryExporter::exportSummary(sample(), notAFolder).has_value());
    EXPECT_FALSE(DailySummaryExporter::exportSummary(sample(), dir.filePath(QStringLiteral("missing/deeper"))).has_value());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("plain-file")});

    // A folder standing where the picture would go is not replaced.
    QDir(dir.path()).mkdir(QStringLiteral("SanDaily-2025-03-07.png"));
    EXPECT_FALSE(DailySummaryExporter::exportSummary(sample(), dir.path()).has_value());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("SanDaily-2025-03-07.png"))).isDir());
}

} // namespace
} // namespace velmora
