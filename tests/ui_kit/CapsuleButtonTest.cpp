#include "ui_kit/CapsuleButton.h"
#include "ui_kit/SanPalette.h"

#include "RenderHelpers.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::at;
using test::near;
using test::paintImage;

class CapsuleFaces : public ::testing::TestWithParam<qreal>
{
};

INSTANTIATE_TEST_SUITE_P(Dpr, CapsuleFaces, ::testing::Values(1.0, 2.0));

// Faint washes lose their hue to 8-bit premultiplication; compare what is actually stored.
bool nearPremultiplied(const QColor& a, const QColor& b)
{
    const QRgb pa = qPremultiply(a.rgba()), pb = qPremultiply(b.rgba());
    return std::abs(qRed(pa) - qRed(pb)) <= 2 && std::abs(qGreen(pa) - qGreen(pb)) <= 2 &&
           std::abs(qBlue(pa) - qBlue(pb)) <= 2 && std::abs(qAlpha(pa) - qAlpha(pb)) <= 2;
}

QImage drawCapsule(const CapsuleButtonStyle& style, const CapsuleFace& face, qreal dpr)
{
    return paintImage({120, 28}, dpr, [&](QPainter& p) {
        style.paint(p, QRectF(0, 0, 120, 28), QStringLiteral("Ok"), QString(), 0, face, Appearance::Light);
    });
}

// The fill of every resting face, sampled beside the label: pressed wins over hovering; a plain
// button at rest is a faint secondary wash; a disabled one is drawn at 0.45 opacity.
TEST_P(CapsuleFaces, FillOfEachFace)
{
    const QColor tint = SanPalette::stable();
    const QColor secondary = CapsuleButtonStyle::secondaryLabel(Appearance::Light);
    auto withAlpha = [](QColor c, double a) {
        c.setAlphaF(float(c.alphaF() * a));
        return c;
    };
    const CapsuleButtonStyle prominent{true, std::nullopt, 0};
    const CapsuleButtonStyle plain{false, std::nullopt, 0};
    const struct { CapsuleButtonStyle style; CapsuleFace face; QColor fill; const char* name; } rows[] = {
        {prominent, {0, 0, true}, withAlpha(tint, 0.92), "prominent rest"},
        {prominent, {0, 1, true}, tint, "prominent hover"},
        {prominent, {1, 1, true}, withAlpha(tint, 0.8), "prominent pressed"},
        {prominent, {1, 0, true}, withAlpha(tint, 0.8), "prominent pressed, not hovered"},
        {prominent, {0, 0, false}, withAlpha(tint, 0.92 * 0.45), "prominent disabled"},
        {plain, {0, 0, true}, withAlpha(secondary, 0.06), "plain rest"},
        {plain, {0, 1, true}, withAlpha(tint, 0.1), "plain hover"},
        {plain, {1, 0, true}, withAlpha(tint, 0.18), "plain pressed"},
        {CapsuleButtonStyle{true, QColor(200, 40, 40), 0}, {0, 1, true}, QColor(200, 40, 40), "own tint"},
    };
    for (const auto& row : rows) {
        const QImage img = drawCapsule(row.style, row.face, GetParam());
        EXPECT_TRUE(nearPremultiplied(at(img, 16, 14), row.fill))
            << row.name << ": " << at(img, 16, 14).name(QColor::HexArgb).toStdString() << " vs "
            << row.fill.name(QColor::HexArgb).toStdString();
    }
}

// A plain button shows a thin outline (secondary at 0.3, the tint at 0.5 when hovered); a
// prominent one none.
TEST_P(CapsuleFaces, OutlineOnlyOnPlainButtons)
{
    const CapsuleButtonStyle plain{false, std::nullopt, 0};
    const CapsuleButtonStyle prominent{true, std::nullopt, 0};
    const QColor restEdge = at(drawCapsule(plain, {0, 0, true}, GetParam()), 60, 0);
    const QColor restInside = at(drawCapsule(plain, {0, 0, true}, GetParam()), 60, 3);
    EXPECT_GT(restEdge.alpha(), restInside.alpha());
    const QColor hoverEdge = at(drawCapsule(plain, {0, 1, true}, GetParam()), 60, 0);
    EXPECT_GT(hoverEdge.blue(), hoverEdge.red() + 60) << "tinted outline";
    const QImage filled = drawCapsule(prominent, {0, 0, true}, GetParam());
    EXPECT_TRUE(near(at(filled, 60, 0.75), at(filled, 60, 4), 12)) << "no outline on a prominent button";
}

// Pressing scales the capsule to 0.97 about its centre: the leftmost column empties.
TEST_P(CapsuleFaces, PressedScalesDown)
{
    const CapsuleButtonStyle prominent{true, std::nullopt, 0};
    EXPECT_GT(at(drawCapsule(prominent, {0, 1, true}, GetParam()), 0.25, 14).alpha(), 150);
    EXPECT_EQ(at(drawCapsule(prominent, {1, 1, true}, GetParam()), 0.25, 14).alpha(), 0);
}

// A prominent label is white; a plain one takes the tint while hovered.
TEST(CapsuleButtonStyleTest, LabelColours)
{
    const CapsuleButtonStyle prominent{true, QColor(10, 200, 10), 0};
    const CapsuleButtonStyle plain{false, QColor(10, 200, 10), 0};
    for (const Appearance a : {Appearance::Light, Appearance::Dark}) {
        EXPECT_EQ(prominent.labelColor(false, a), QColor(Qt::white));
        EXPECT_EQ(prominent.labelColor(true, a), QColor(Qt::white));
        EXPECT_EQ(plain.labelColor(true, a), QColor(10, 200, 10));
        EXPECT_EQ(plain.labelColor(false, a), CapsuleButtonStyle::primaryLabel(a));
    }
    EXPECT_EQ(CapsuleButtonStyle{}.resolvedTint(), SanPalette::stable());
}

// A label narrower than minWidth sits in a capsule minWidth + 28 points wide.
TEST(CapsuleButtonStyleTest, MinimumWidth)
{
    const CapsuleButtonStyle style{true, std::nullopt, 56};
    EXPECT_DOUBLE_EQ(style.capsuleSize(QStringLiteral("A")).width(), 84);
    const CapsuleButtonStyle nan{true, std::nullopt, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_GT(nan.capsuleSize(QStringLiteral("A")).width(), 28);
    CapsuleButton button(QStringLiteral("A"), style);
    EXPECT_EQ(button.sizeHint().width(), 84);
}

// Hovering is tracked only while enabled; a button disabled while hovered keeps the hover flag.
TEST(CapsuleButtonTest, HoverIgnoredWhileDisabled)
{
    CapsuleButton button(QStringLiteral("Add"), CapsuleButtonStyle{});
    button.resize(button.sizeHint());
    const QPointF centre = QRectF(button.rect()).center();
    QEnterEvent enter(centre, centre, centre);
    QEvent leave(QEvent::Leave);

    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.hovering());
    EXPECT_EQ(button.currentFace().hover, 1) << "an unshown button jumps to its face";
    button.setEnabled(false);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_TRUE(button.hovering()) << "disabled: the pointer is ignored";
    EXPECT_FALSE(button.currentFace().enabled);
    button.setEnabled(true);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.hovering());

    button.setEnabled(false);
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(button.hovering());
}

// Hover follows the capsule, not the widget's square: entering at a corner does not hover, moving
// into the capsule does, and moving back out to the corner ends it.
TEST(CapsuleButtonTest, HoverFollowsTheCapsule)
{
    CapsuleButton button(QStringLiteral("Add"), CapsuleButtonStyle{});
    button.resize(button.sizeHint());
    const QPointF corner(0.5, 0.5);
    const QPointF centre = QRectF(button.rect()).center();
    QEnterEvent enter(corner, corner, corner);
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(button.hovering());
    QHoverEvent intoCapsule(QEvent::HoverMove, centre, centre, corner);
    QCoreApplication::sendEvent(&button, &intoCapsule);
    EXPECT_TRUE(button.hovering());
    QHoverEvent outToCorner(QEvent::HoverMove, corner, corner, centre);
    QCoreApplication::sendEvent(&button, &outToCorner);
    EXPECT_FALSE(button.hovering());

    button.setEnabled(false);
    QCoreApplication::sendEvent(&button, &intoCapsule);
    EXPECT_FALSE(button.hovering()) << "disabled: the pointer is ignored";
}

// Pressing and releasing drive the pressed face; clicks land only inside the capsule.
TEST(CapsuleButtonTest, PressFaceAndCapsuleHitArea)
{
    CapsuleButton button(QStringLiteral("Add"), CapsuleButtonStyle{true, std::nullopt, 56});
    button.resize(button.sizeHint());
    const QPointF centre = QRectF(button.rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &press);
    EXPECT_EQ(button.currentFace().press, 1);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, centre, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &release);
    EXPECT_EQ(button.currentFace().press, 0);

    int clicks = 0;
    QObject context;
    QObject::connect(&button, &QAbstractButton::clicked, &context, [&] { ++clicks; });
    auto click = [&](QPointF pos) {
        QMouseEvent press(QEvent::MouseButtonPress, pos, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, pos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &press);
        QCoreApplication::sendEvent(&button, &release);
    };
    click(QPointF(0.5, 0.5)); // the corner outside the capsule
    EXPECT_EQ(clicks, 0);
    click(QRectF(button.rect()).center());
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace velmora
