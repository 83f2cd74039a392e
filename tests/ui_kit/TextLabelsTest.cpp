#include "ui_kit/ElidedLabel.h"
#include "ui_kit/ParagraphLabel.h"
#include "ui_kit/V3Font.h"

#include "ui_kit/RenderHelpers.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

const QString kLong = QStringLiteral("本系统会在你工作与浏览时静默监视你的「SAN 值（理智值）」。当你沉溺于无尽的信息流，旧日支配者便会"
                                     "从像素的缝隙中低语，悄悄蚕食你与现实的连接。");

// The columns that hold ink (a channel above the threshold) in an image.
std::pair<int, int> inkColumns(const QImage& image)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 80) {
                if (first < 0)
                    first = x;
                last = x;
            }
    return {first, last};
}

// A paragraph is exactly as tall as its lines: one line's height when the text fits, n lines
// with the spacing between them (none after the last) when it wraps.
TEST(ParagraphLabelTest, IsAsTallAsItsLines)
{
    const QFont font = V3Font::cjk(15);
    const QFontMetricsF fm(font);
    ParagraphLabel shortText(QStringLiteral("我们的任务只有一个。"), font, Qt::white, 5);
    EXPECT_EQ(shortText.lineCount(580), 1);
    EXPECT_NEAR(shortText.heightForWidth(580), fm.lineSpacing(), 3);

    ParagraphLabel spaced(kLong, font, Qt::white, 5);
    ParagraphLabel tight(kLong, font, Qt::white, 0);
    for (const int width : {580, 300, 160}) {
        const int lines = spaced.lineCount(width);
        EXPECT_EQ(tight.lineCount(width), lines) << width;
        EXPECT_NEAR(tight.heightForWidth(width), lines * fm.lineSpacing(), 2 * lines) << width;
        EXPECT_EQ(spaced.heightForWidth(width) - tight.heightForWidth(width), 5 * (lines - 1)) << width;
    }
    EXPECT_GE(spaced.lineCount(160), 5);
    EXPECT_EQ(spaced.lineCount(4000), 1);

    // Sized to the text: the natural width of one line, never less than the widest unbreakable
    // piece (here one CJK character) when squeezed.
    EXPECT_NEAR(shortText.sizeHint().width(), fm.horizontalAdvance(shortText.text()), 2);
    EXPECT_LE(spaced.minimumSizeHint().width(), 2 * fm.height());
}

// With a line limit the text wraps onto at most that many lines, and what does not fit ends the
// last one with "…"; the height is that of the lines shown; a text that fits is left whole.
TEST(ParagraphLabelTest, LineLimitEndsWithAnEllipsis)
{
    const QFont font = V3Font::tracked(V3Font::cjk(10), 0.4);
    const QFontMetricsF fm(font);
    ParagraphLabel label(kLong, font, Qt::white, 0);
    label.setMaximumLines(2);
    const int width = int(fm.horizontalAdvance(kLong) / 4);

    const QStringList lines = label.linesAt(width);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(label.lineCount(width), 2);
    EXPECT_TRUE(lines[1].endsWith(u'…')) << qPrintable(lines[1]);
    EXPECT_FALSE(lines[0].endsWith(u'…'));
    for (const QString& line : lines)
        EXPECT_LE(fm.horizontalAdvance(line), width + 1) << qPrintable(line);
    ParagraphLabel unlimited(kLong, font, Qt::white, 0);
    EXPECT_GT(unlimited.lineCount(width), 2);
    EXPECT_NEAR(label.heightForWidth(width), 2 * fm.lineSpacing(), 3);

    const int wide = int(fm.horizontalAdvance(kLong)) + 10;
    EXPECT_EQ(label.linesAt(wide), QStringList{kLong});

    ParagraphLabel title(kLong, font, Qt::white, 0);
    title.setMaximumLines(1);
    ASSERT_EQ(title.linesAt(width).size(), 1);
    EXPECT_TRUE(title.linesAt(width).first().endsWith(u'…'));
}

// In a column a limited paragraph gets the height of its lines at the width it is given, and
// reports one text box per line, inside itself, one under the other.
TEST(ParagraphLabelTest, LimitedLinesReportTheirBoxes)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    const QFont font = V3Font::cjk(10);
    auto* label = new ParagraphLabel(kLong, font, Qt::white, 0);
    label->setMaximumLines(2);
    layout->addWidget(label);
    layout->addStretch(1);
    const int width = int(QFontMetricsF(font).horizontalAdvance(kLong) / 3);
    column.resize(width, 200);
    column.show();
    layout->activate();
    EXPECT_GE(label->height(), label->heightForWidth(width));
    const QList<TextBox> boxes = label->textBoxes();
    ASSERT_EQ(boxes.size(), 2);
    for (const TextBox& box : boxes)
        EXPECT_TRUE(QRectF(label->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(box.ink)) << qPrintable(box.text);
    EXPECT_LE(boxes[0].ink.bottom(), boxes[1].ink.top() + 0.5);
    EXPECT_TRUE(boxes[1].text.endsWith(u'…'));
}

// In a column with a stretch below it, a one-line paragraph gets one line's height, and a
// paragraph that wraps gets all its lines: the layout asks the height for the width it gives.
TEST(ParagraphLabelTest, AColumnGivesItTheHeightForItsWidth)
{
    const QFont font = V3Font::cjk(14);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* one = new ParagraphLabel(QStringLiteral("起身离开、锁屏，会让 SAN 缓慢回升。"), font, Qt::white, 3, &page);
    auto* many = new ParagraphLabel(kLong, font, Qt::white, 3, &page);
    column->addWidget(one);
    column->addWidget(many);
    column->addStretch(1);
    page.resize(320, 600);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(one->height(), one->heightForWidth(320));
    EXPECT_NEAR(one->height(), QFontMetricsF(font).lineSpacing(), 3);
    EXPECT_EQ(many->height(), many->heightForWidth(320));
    EXPECT_GE(many->lineCount(320), 3);
}

// Lines keep to the leading edge by default and to the trailing edge when asked.
TEST(ParagraphLabelTest, AlignsItsLines)
{
    ParagraphLabel label(QStringLiteral("边框视觉特效"), V3Font::cjk(13), Qt::white, 0);
    label.resize(300, label.heightForWidth(300));
    const auto [leftFirst, leftLast] = inkColumns(test::renderWidget(label));
    EXPECT_LE(leftFirst, 3);
    EXPECT_LT(leftLast, 150);
    label.setAlignment(Qt::AlignRight);
    const auto [rightFirst, rightLast] = inkColumns(test::renderWidget(label));
    EXPECT_GT(rightFirst, 150);
    EXPECT_GE(rightLast, 300 - 4);
}

// A text of any length asks for no more than a few characters' room and at most kMaxWidth; what
// does not fit ends in "…" and stays within the label.
TEST(ElidedLabelTest, AnyLengthStaysBounded)
{
    const QFont font = V3Font::cjk(13);
    const QFontMetricsF fm(font);
    const QString huge = QString(300000, u'a') + QStringLiteral(".com");
    ElidedLabel label(huge, font, Qt::white);
    EXPECT_EQ(label.text(), huge);
    EXPECT_LE(label.sizeHint().width(), ElidedLabel::kMaxWidth);
    EXPECT_LE(label.minimumSizeHint().width(), 6 * fm.maxWidth());
    label.resize(200, label.sizeHint().height());
    EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(fm.horizontalAdvance(label.shownText()), 200);
    const auto [first, last] = inkColumns(test::renderWidget(label));
    EXPECT_GE(first, 0);
    EXPECT_LT(last, 200);

    // A short text shows whole and asks for its own width.
    ElidedLabel shortLabel(QStringLiteral("bilibili.com"), font, Qt::white);
    EXPECT_NEAR(shortLabel.sizeHint().width(), fm.horizontalAdvance(QStringLiteral("bilibili.com")), 1);
    shortLabel.resize(shortLabel.sizeHint());
    EXPECT_EQ(shortLabel.shownText(), QStringLiteral("bilibili.com"));

    // In a row, the long label leaves the row's minimum width small.
    QWidget row;
    auto* layout = new QVBoxLayout(&row);
    layout->addWidget(new ElidedLabel(huge, font, Qt::white, &row));
    EXPECT_LT(row.minimumSizeHint().width(), 200);
}

} // namespace
} // namespace velmora
