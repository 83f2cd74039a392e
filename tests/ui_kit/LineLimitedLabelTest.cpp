#include "ui_kit/LineLimitedLabel.h"

#include "ui_kit/V3Font.h"

#include <QFontMetricsF>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

const QString kLong = QStringLiteral("离开屏幕 · 系统自动累计键鼠空闲 / 锁屏 / 显示器休眠，以及更多更多更多更多的说明文字");

// A text wider than its label wraps onto at most two lines; what does not fit ends the second
// line with "…"; a short text keeps one line; the height follows the lines shown.
TEST(LineLimitedLabelTest, WrapsToTwoLinesAndElides)
{
    const QFont font = V3Font::tracked(V3Font::cjk(10), 0.4);
    const QFontMetricsF fm(font);
    LineLimitedLabel label(kLong, font, Qt::white, 2);
    const double width = fm.horizontalAdvance(kLong) / 3;

    const QStringList lines = label.linesFor(width);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(u'…')) << qPrintable(lines[1]);
    EXPECT_FALSE(lines[0].endsWith(u'…'));
    for (const QString& line : lines)
        EXPECT_LE(fm.horizontalAdvance(line), width + 1) << qPrintable(line);
    EXPECT_EQ(label.heightForWidth(int(width)), int(std::ceil(2 * fm.height() + fm.leading())));

    EXPECT_EQ(label.linesFor(fm.horizontalAdvance(kLong) + 10), QStringList{kLong});
    EXPECT_EQ(label.heightForWidth(int(fm.horizontalAdvance(kLong) + 10)), int(std::ceil(fm.height())));

    LineLimitedLabel oneLine(kLong, font, Qt::white, 1);
    ASSERT_EQ(oneLine.linesFor(width).size(), 1);
    EXPECT_TRUE(oneLine.linesFor(width).first().endsWith(u'…'));
}

// In a layout the label gets the height its lines need at the width it is given (it is not
// squeezed to one line), and it reports one text box per line, inside itself.
TEST(LineLimitedLabelTest, LayoutGivesItsLines)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    const QFont font = V3Font::cjk(10);
    auto* label = new LineLimitedLabel(kLong, font, Qt::white, 2);
    layout->addWidget(label);
    layout->addStretch(1);
    const int width = int(QFontMetricsF(font).horizontalAdvance(kLong) / 2.5);
    column.resize(width, 200);
    column.show();
    layout->activate();
    EXPECT_GE(label->height(), label->heightForWidth(width));
    const QList<TextBox> boxes = label->textBoxes();
    ASSERT_EQ(boxes.size(), 2);
    for (const TextBox& box : boxes)
        EXPECT_TRUE(QRectF(label->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(box.ink)) << qPrintable(box.text);
    EXPECT_LE(boxes[0].ink.bottom(), boxes[1].ink.top() + 0.5);
}

} // namespace
} // namespace velmora
