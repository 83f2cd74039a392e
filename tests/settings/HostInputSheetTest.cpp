#include "core/SanSettings.h"
#include "settings/HostInputSheet.h"
#include "settings/detail/SeedHostChip.h"
#include "support/GalleryPicture.h"
#include "ui_kit/CapsuleButton.h"

#include <QDir>
#include <QGridLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velmora {
namespace {

// A sheet whose callbacks only count.
class HostInputSheetTest : public ::testing::Test
{
protected:
    HostInputSheet& make(QSet<QString> existing = {})
    {
        sheet = std::make_unique<HostInputSheet>(
            std::move(existing), [this](const QString& host) { added.append(host); }, [this] { ++cancels; }, nullptr);
        sheet->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
        return *sheet;
    }

    std::unique_ptr<HostInputSheet> sheet;
    QStringList added;
    int cancels = 0;
};

// A typed text is reduced to its bare host; anything that is no host shows the error and hands
// nothing back.
TEST_F(HostInputSheetTest, SubmitHandsBackTheBareHostOrShowsTheError)
{
    const struct
    {
        const char* input;
        const char* host; // nullptr: rejected
    } cases[] = {
        {"  HTTPS://WWW.Example.COM:8080/a?b ", "example.com"},
        {"news.ycombinator.com", "news.ycombinator.com"},
        {"example.com.", "example.com"},
        {"example.com?x", "example.com"},
        {"example.com#a", "example.com"},
        {"bü.com", "xn--b-eha.com"},
        {"localhost", nullptr},
        {"a_b.com", nullptr},
        {".", nullptr},
        {".com", nullptr},
        {"a..b", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        HostInputSheet& s = make();
        s.field()->setText(QString::fromUtf8(c.input));
        s.submit();
        if (c.host) {
            EXPECT_EQ(added, QStringList{QString::fromLatin1(c.host)}) << c.input;
            EXPECT_TRUE(s.errorText().isEmpty()) << c.input;
        } else {
            EXPECT_TRUE(added.isEmpty()) << c.input;
            EXPECT_EQ(s.errorText(), QStringLiteral("看起来不像一个合法域名（应该形如 youtube.com）")) << c.input;
            EXPECT_EQ(s.field()->text(), QString::fromUtf8(c.input)) << "the input stays as typed";
        }
        added.clear();
    }
}

// Return in the field submits once, and only while "添加" may be pressed; Return anywhere else in
// the sheet adds nothing; Esc anywhere cancels once.
TEST_F(HostInputSheetTest, KeysActOncePerPress)
{
    HostInputSheet& s = make();
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    s.field()->setText(QStringLiteral("bilibili.com"));
    EXPECT_TRUE(s.addButton()->isEnabled());
    QTest::keyClick(s.field(), Qt::Key_Return);
    EXPECT_EQ(added, QStringList{QStringLiteral("bilibili.com")});

    // Return with the focus outside the field: on a chip, on the "添加" button, on the sheet.
    added.clear();
    SeedHostChip* chip = s.chips().constFirst();
    chip->setFocus();
    QTest::keyClick(chip, Qt::Key_Return);
    QTest::keyClick(s.addButton(), Qt::Key_Return);
    QTest::keyClick(&s, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_TRUE(s.errorText().isEmpty());

    QTest::keyClick(s.field(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    QTest::keyClick(chip, Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);

    // A text of blanks disables "添加", and Return in the field then does nothing either.
    s.field()->setText(QStringLiteral(" \t "));
    EXPECT_FALSE(s.addButton()->isEnabled());
    QTest::keyClick(s.field(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(s.field(), Qt::Key_Return);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_TRUE(s.errorText().isEmpty());

    // A text that is no host: Return in the field shows the error, which stays.
    s.field()->setText(QStringLiteral("no host"));
    QTest::keyClick(s.field(), Qt::Key_Return);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_FALSE(s.errorText().isEmpty());

    s.field()->setText(QStringLiteral("x.com"));
    QTest::mouseClick(s.addButton(), Qt::LeftButton, {}, s.addButton()->rect().center());
    EXPECT_EQ(added, QStringList{QStringLiteral("x.com")}) << "one click, one submit";
    EXPECT_FALSE(s.errorText().isEmpty()) << "an error stays until the sheet goes away";
}

// No host is longer than 253 characters: a longer one (however it was pasted) is refused with the
// error; one of exactly 253 passes.
TEST_F(HostInputSheetTest, HostsLongerThan253AreRefused)
{
    HostInputSheet& s = make();
    const QString longest = QString(249, u'a') + QStringLiteral(".com");
    s.field()->setText(QStringLiteral("https://") + longest + QStringLiteral("/path"));
    s.submit();
    EXPECT_EQ(added, QStringList{longest});
    added.clear();
    s.field()->setText(QString(250, u'a') + QStringLiteral(".com"));
    s.submit();
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(s.errorText(), HostInputSheet::invalidHostText());
}

// The example in the empty field is clearly dimmer than typed text, so it never looks filled in.
TEST_F(HostInputSheetTest, ThePlaceholderIsDimmerThanTypedText)
{
    HostInputSheet& s = make(); // not shown: no focus, so no text cursor in the picture
    // The strongest contrast of the field's pixels against its own background.
    const auto contrast = [&] {
        QLineEdit* f = s.field();
        QImage image(f->size(), QImage::Format_ARGB32_Premultiplied);
        f->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const QColor ground = f->palette().color(QPalette::Window);
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                strongest = std::max(strongest, std::abs(qGray(image.pixel(x, y)) - qGray(ground.rgb())));
        return strongest;
    };
    const int placeholder = contrast();
    s.field()->setText(s.field()->placeholderText());
    const int typed = contrast();
    EXPECT_GT(typed, 80);
    EXPECT_LT(placeholder, typed * 0.6) << placeholder << " vs " << typed;
}

// The suggestions stand in columns 140 wide (wider only where a chip is wider), 6 apart from the
// body's leading edge, each chip centred in its column.
TEST_F(HostInputSheetTest, ChipsAreCentredInTheirColumns)
{
    HostInputSheet& s = make();
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    const QList<SeedHostChip*> chips = s.chips();
    QWidget* body = chips.constFirst()->parentWidget();
    const auto* grid = body->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    int widest[3] = {0, 0, 0};
    for (qsizetype i = 0; i < chips.size(); ++i)
        widest[i % 3] = std::max(widest[i % 3], chips.at(i)->width());
    EXPECT_EQ(grid->cellRect(0, 0).left(), 20);
    for (int column = 0; column < 3; ++column) {
        const QRect cell = grid->cellRect(0, column);
        EXPECT_EQ(cell.width(), std::max(140, widest[column])) << column;
        if (column > 0) {
            EXPECT_EQ(cell.left() - grid->cellRect(0, column - 1).right() - 1, 6) << column;
        }
    }
    for (qsizetype i = 0; i < chips.size(); ++i) {
        const SeedHostChip* chip = chips.at(i);
        const QRect cell = grid->cellRect(int(i / 3), int(i % 3));
        EXPECT_NEAR(chip->geometry().center().x(), cell.center().x(), 1) << qPrintable(chip->host());
    }
}

// The twelve suggestions are twelve different hosts, each already in the form the normaliser
// gives, so a chip adds just what typing its host would, and no host is offered twice.
TEST(HostInputSheetSeedsTest, SuggestionsAreDistinctNormalisedHosts)
{
    const QList<HostInputSheet::SeedHost> seeds = HostInputSheet::seedHosts();
    ASSERT_EQ(seeds.size(), 12);
    QSet<QString> distinct;
    for (const HostInputSheet::SeedHost& seed : seeds) {
        EXPECT_EQ(SanSettings::normalizeHost(seed.host), std::optional<QString>(seed.host)) << qPrintable(seed.host);
        EXPECT_FALSE(distinct.contains(seed.host)) << "offered twice: " << qPrintable(seed.host);
        distinct.insert(seed.host);
    }
}

// A listed suggestion is marked and cannot be pressed; the others hand back their host exactly
// as written.
TEST_F(HostInputSheetTest, SuggestionsFollowTheList)
{
    HostInputSheet& s = make({QStringLiteral("zhihu.com")});
    s.show();
    const QList<SeedHostChip*> chips = s.chips();
    ASSERT_EQ(chips.size(), 12);
    int listed = 0;
    for (SeedHostChip* chip : chips) {
        const bool isListed = chip->host() == QStringLiteral("zhihu.com");
        listed += isListed;
        EXPECT_EQ(chip->isEnabled(), !isListed) << qPrintable(chip->host());
        EXPECT_EQ(chip->symbolName(), isListed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("globe"));
    }
    EXPECT_EQ(listed, 1);

    QTest::mouseClick(chips.at(10), Qt::LeftButton, {}, chips.at(10)->rect().center());
    EXPECT_TRUE(added.isEmpty());
    QTest::mouseClick(chips.at(9), Qt::LeftButton, {}, chips.at(9)->rect().center());
    EXPECT_EQ(added, QStringList{QStringLiteral("v.qq.com")});

    QImage image(s.size(), QImage::Format_ARGB32_Premultiplied);
    s.render(&image);
    // A free chip is washed in its colour (red for the first); a listed one only in grey.
    const auto inside = [&](const SeedHostChip* chip) {
        return image.pixelColor(chip->mapTo(&s, QPoint(4, chip->height() / 2)));
    };
    const QColor free = inside(chips.first());
    const QColor grey = inside(chips.at(10));
    EXPECT_GT(free.red() - free.blue(), 8);
    EXPECT_LE(std::abs(grey.red() - grey.blue()), 6);
    EXPECT_TRUE(test::saveGalleryPicture(image, QStringLiteral("host_input_sheet.png")));
}

} // namespace
} // namespace velmora
