#include "settings/HostInputSheet.h"
#include "settings/detail/SeedHostChip.h"
#include "ui_kit/CapsuleButton.h"

#include <QDir>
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
        {"localhost", nullptr},
        {"a_b.com", nullptr},
        {"bü.com", nullptr},
        {"example.com?x", nullptr},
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

// Return in the field submits once; Esc anywhere cancels once; a text of spaces disables "添加"
// but Return still submits it and shows the error.
TEST_F(HostInputSheetTest, KeysActOncePerPress)
{
    HostInputSheet& s = make();
    s.field()->setText(QStringLiteral("bilibili.com"));
    EXPECT_TRUE(s.addButton()->isEnabled());
    QTest::keyClick(s.field(), Qt::Key_Return);
    EXPECT_EQ(added, QStringList{QStringLiteral("bilibili.com")});

    QTest::keyClick(s.field(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    QTest::keyClick(s.chips().constFirst(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);

    added.clear();
    s.field()->setText(QStringLiteral(" \t "));
    EXPECT_FALSE(s.addButton()->isEnabled());
    QTest::keyClick(s.field(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_FALSE(s.errorText().isEmpty());

    s.field()->setText(QStringLiteral("x.com"));
    QTest::mouseClick(s.addButton(), Qt::LeftButton, {}, s.addButton()->rect().center());
    EXPECT_EQ(added, QStringList{QStringLiteral("x.com")}) << "one click, one submit";
    EXPECT_FALSE(s.errorText().isEmpty()) << "an error stays until the sheet goes away";
}

// Listed suggestions are marked and cannot be pressed (both chips of a shared host); the others
// hand back their host exactly as written.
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
    EXPECT_EQ(listed, 2);

    QTest::mouseClick(chips.last(), Qt::LeftButton, {}, chips.last()->rect().center());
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
    const QColor grey = inside(chips.last());
    EXPECT_GT(free.red() - free.blue(), 8);
    EXPECT_LE(std::abs(grey.red() - grey.blue()), 6);
    QDir().mkpath(QStringLiteral(VELMORA_GALLERY_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(VELMORA_GALLERY_DIR "/host_input_sheet.png")));
}

} // namespace
} // namespace velmora
