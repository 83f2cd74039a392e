#include "ui_kit/AppIconCache.h"
#include "support/GalleryPicture.h"
#include "ui_kit/AppIconView.h"
#include "ui_kit/CapsuleButton.h"
#include "ui_kit/CardIconCache.h"
#include "ui_kit/CornerMark.h"
#include "ui_kit/DiamondSep.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/PlaqueOrnament.h"
#include "ui_kit/SanButton.h"
#include "ui_kit/SanCard.h"
#include "ui_kit/SanMetric.h"
#include "ui_kit/SanTag.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SymbolView.h"
#include "ui_kit/SystemSymbol.h"
#include "ui_kit/TemplateImage.h"
#include "ui_kit/V3Backdrop.h"
#include "ui_kit/V3BarRow.h"
#include "ui_kit/V3Card.h"
#include "ui_kit/V3CardHead.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Icon.h"
#include "ui_kit/V3Palette.h"
#include "ui_kit/V3ResourceIcon.h"

#include "platform/fake/FakeAppCatalog.h"

#include "RenderHelpers.h"

#include <QDir>
#include <QLabel>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A dossier page: the backdrop, and the shadows and outer corner marks of its cards.
class DossierPage final : public QWidget
{
public:
    DossierPage() { setAttribute(Qt::WA_StyledBackground, false); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        V3Backdrop::paint(p, QRectF(rect()));
        V3Card::paintOutsideOfChildCards(p, this);
    }
};

void drawCaption(QPainter& p, QPointF at, const QString& s, const QColor& color = V3Palette::inkMuted())
{
    p.setFont(V3Font::display(true, 12));
    p.setPen(color);
    p.drawText(at, s);
}

// Renders every piece of the kit on one sheet, for a person to look at: <build>/gallery/ui_kit.png.
TEST(GalleryTest, RendersEveryPieceOnOneSheet)
{
    const QSize sheetSize(1400, 1280);
    DossierPage page;
    page.resize(sheetSize);

    // Dossier cards with heads, bar rows and a separator.
    const QStringList cards = {QStringLiteral("sanity"), QStringLiteral("sanity_curve"), QStringLiteral("pollution_web"),
                               QStringLiteral("vessel"), QStringLiteral("daily_quests")};
    const QStringList zh = {QStringLiteral("当 前 SAN 值"), QStringLiteral("今 日 曲 线"), QStringLiteral("污 染 雷 达"),
                            QStringLiteral("容 器"), QStringLiteral("每 日 任 务")};
    for (int i = 0; i < cards.size(); ++i) {
        V3CardStyle style;
        style.backgroundIcon = cards[i];
        style.backgroundIconSize = 180;
        auto* card = new V3Card(style, &page);
        card->setGeometry(30 + i * 270, 30, 250, 260);
        auto* trailing = new QLabel(QStringLiteral("No. 0%1").arg(i + 1));
        card->addContent(new V3CardHead(nullptr, QStringLiteral("Dossier ") + cards[i], zh[i], trailing));
        card->addContent(new V3BarRow(new SymbolView(QStringLiteral("star.fill"), 12), QStringLiteral("日 程 进 度"),
                                      0.25 + 0.18 * i, QStringLiteral("%1%").arg(25 + 18 * i),
                                      static_cast<V3BarRow::BarTint>(i % 3)));
        card->addContent(new DiamondSep);
        card->addContent(new V3BarRow(new V3Icon(V3Icon::Glyph::Eye, 14), QStringLiteral("理 智"), 1.7,
                                      QStringLiteral("100"), V3BarRow::BarTint::Teal));
        card->addContent(new V3BarRow(nullptr, QStringLiteral("空"), -0.2, QStringLiteral("0"), V3BarRow::BarTint::Gold));
    }
    // A card without corners and picture.
    V3CardStyle bare;
    bare.withCorners = false;
    auto* bareCard = new V3Card(bare, &page);
    bareCard->setGeometry(30, 320, 250, 120);
    bareCard->addContent(plainLabel(QStringLiteral("无角标 · no corners"), V3Font::cjk(13), V3Palette::inkSoft(), nullptr));

    // Design-system cards, light and dark, with decay, and capsule buttons.
    for (int d = 0; d < 2; ++d) {
        auto* panel = new QWidget(&page);
        QPalette pal;
        pal.setColor(QPalette::Window, d ? QColor(22, 24, 29) : QColor(245, 246, 248));
        pal.setColor(QPalette::WindowText, d ? QColor(240, 241, 244) : QColor(26, 28, 34));
        panel->setPalette(pal);
        panel->setAutoFillBackground(true);
        panel->setGeometry(300 + d * 550, 320, 530, 390);
        const double decays[] = {0, 0.45, 1};
        for (int k = 0; k < 3; ++k) {
            auto* card = new SanCard(QStringLiteral("衰变 %1").arg(decays[k]), decays[k], panel);
            card->setGeometry(10 + k * 172, 10, 160, 120);
            card->addContent(plainLabel(QStringLiteral("SanCard"), SanType::body(),
                                        SanPalette::textSecondary().resolve(panel), nullptr));
        }
        const CapsuleButtonStyle styles[] = {{true, std::nullopt, 56}, {false, std::nullopt, 56},
                                             {true, SanPalette::low(), 0}, {false, SanPalette::critical(), 0}};
        int x = 10;
        for (const CapsuleButtonStyle& s : styles) {
            auto* b = new CapsuleButton(s.prominent ? QStringLiteral("添加 App") : QStringLiteral("取消"), s, panel);
            if (s.prominent)
                b->setSymbol(QStringLiteral("plus"));
            b->move(x, 150);
            b->resize(b->sizeHint());
            x += b->width() + 10;
        }
        int tx = 10;
        for (int t = 0; t < 8; ++t) {
            auto* tag = new SanTag(QStringLiteral("标签%1").arg(t), static_cast<SanTag::Style>(t), panel);
            tag->move(tx, 196);
            tag->resize(tag->sizeHint());
            tx += tag->width() + 6;
        }
        int bx = 10;
        for (int v = 0; v < 5; ++v) {
            auto* b = new SanButton(QStringLiteral("按钮 %1").arg(v), static_cast<SanButtonStyle::Variant>(v), panel);
            b->move(bx, 232);
            b->resize(b->sizeHint());
            bx += b->width() + 8;
        }
        auto* metric = new SanMetric(QStringLiteral("今日沉浸"), QStringLiteral("3h 12m"), d ? -1.5 : 12.0, d == 1, panel);
        metric->move(10, 280);
        metric->resize(metric->sizeHint());
        auto* disabled = new CapsuleButton(QStringLiteral("禁用"), CapsuleButtonStyle{true, std::nullopt, 0}, panel);
        disabled->setEnabled(false);
        disabled->move(x, 150);
        disabled->resize(disabled->sizeHint());
    }
    page.layout();
    QImage sheet = test::blankImage(sheetSize, 1);
    page.render(&sheet);

    // Painter-level pieces drawn over the sheet.
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    // Capsule faces side by side.
    {
        const double y = 670;
        const struct { CapsuleButtonStyle style; CapsuleFace face; const char* name; } faces[] = {
            {{true, std::nullopt, 40}, {0, 0, true}, "rest"},   {{true, std::nullopt, 40}, {0, 1, true}, "hover"},
            {{true, std::nullopt, 40}, {1, 1, true}, "press"},  {{true, std::nullopt, 40}, {0, 0, false}, "off"},
            {{false, std::nullopt, 40}, {0, 0, true}, "rest"},  {{false, std::nullopt, 40}, {0, 1, true}, "hover"},
            {{false, std::nullopt, 40}, {1, 1, true}, "press"}, {{false, std::nullopt, 40}, {0, 0, false}, "off"},
        };
        for (int i = 0; i < 8; ++i) {
            const double x = 310 + (i % 4) * 130 + (i / 4) * 550;
            p.fillRect(QRectF(x - 5, y - 5, 120, 38), i / 4 ? QColor(245, 246, 248) : QColor(22, 24, 29));
            faces[i].style.paint(p, QRectF(x, y, 100, 28), QString::fromLatin1(faces[i].name), QString(), 0,
                                 faces[i].face, i / 4 ? Appearance::Light : Appearance::Dark);
        }
    }
    // Symbols.
    const QStringList symbols = SystemSymbol::names();
    for (int i = 0; i < symbols.size(); ++i) {
        const QRectF cell(30 + (i % 19) * 36, 750 + (i / 19) * 40, 24, 24);
        SystemSymbol::paint(p, symbols[i], cell, V3Palette::purpleLight());
    }
    drawCaption(p, QPointF(30, 740), QStringLiteral("symbols"));
    // Card pictures, ring frame and the two application pictures.
    for (int i = 0; i < cards.size(); ++i)
        V3ResourceIcon::paint(p, cards[i], QRectF(30 + i * 110, 860, 96, 96), V3Palette::purpleLight(), i % 2 == 0);
    {
        const auto ring = CardIconCache::shared().image(QStringLiteral("cthulhu_ring_frame"));
        ASSERT_TRUE(ring);
        const QRectF frame(600, 840, 200, 200);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 10, 38));
        p.drawEllipse(frame.center(), 62.5, 62.5);
        TemplateImage::paint(p, *ring, QStringLiteral("gallery-ring"), frame, V3Palette::purpleLight(),
                             TemplateImage::Mode::Multiply);
        CardIconCache::shared().image(QStringLiteral("AppIcon"))->render(&p, QRectF(830, 860, 128, 128));
        CardIconCache::shared().image(QStringLiteral("appicon"))->render(&p, QRectF(980, 860, 128, 128));
    }
    // Glyphs, corner marks, ornaments.
    for (int g = 0; g < 8; ++g)
        V3Icon::drawGlyph(p, static_cast<V3Icon::Glyph>(g), QRectF(30 + g * 40, 1000, 28, 28));
    CornerMark::paint(p, QRectF(380, 990, 32, 32), true);
    CornerMark::paint(p, QRectF(420, 990, 32, 32), false, true, true);
    PlaqueOrnament::paint(p, QRectF(470, 980, 64, 64), true);
    PlaqueOrnament::paint(p, QRectF(540, 980, 64, 64), false);
    DiamondSep::paint(p, QRectF(30, 1060, 560, 20));
    // Application icons: one found, one fallback emoji.
    p.end();
    {
        QTemporaryDir dir;
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(QColor(92, 232, 197));
        icon.save(dir.filePath(QStringLiteral("teal.png")));
        FakeAppCatalog catalog({DesktopApp{QStringLiteral("teal"), QStringLiteral("Teal"),
                                           dir.filePath(QStringLiteral("teal.png")), {}, {}}});
        AppIconCache cache(&catalog);
        for (int i = 0; i < 2; ++i) {
            AppIconView view(i == 0 ? QStringLiteral("teal") : QStringLiteral("web.example.com"), QStringLiteral("📺"), 40);
            view.setCache(&cache);
            view.resize(40, 40);
            view.render(&sheet, QPoint(1150 + i * 60, 870), QRegion(), QWidget::DrawChildren);
        }
    }

    ASSERT_TRUE(test::saveGalleryPicture(sheet, QStringLiteral("ui_kit.png")));
}

// One card close up at pixel ratio 2 (shadow, border, marks, picture): <build>/gallery/card@2x.png.
TEST(GalleryTest, RendersOneCardCloseUp)
{
    const QSize size(320, 240);
    const QRectF card(30, 30, 260, 170);
    V3CardStyle style;
    style.backgroundIcon = QStringLiteral("pollution_web");
    style.backgroundIconSize = 180;
    const QImage sheet = test::paintImage(size, 2, [&](QPainter& p) {
        V3Backdrop::paint(p, QRectF(QPointF(), size));
        V3Card::paintOutside(p, card, true);
        V3Card::paintCard(p, card, style);
        V3BarRow::paintBar(p, QRectF(card.left() + 18, card.bottom() - 30, 200, 9), 0.6, V3BarRow::BarTint::Purple);
    });
    ASSERT_TRUE(test::saveGalleryPicture(sheet, QStringLiteral("card@2x.png")));
}

// Every symbol large, with its name, on a second sheet: <build>/gallery/symbols.png.
TEST(GalleryTest, RendersEverySymbolLarge)
{
    const QStringList names = SystemSymbol::names();
    const int columns = 8;
    const QSize size(columns * 150, int((names.size() + columns - 1) / columns) * 110 + 20);
    QImage sheet = test::paintImage(size, 1, [&](QPainter& p) {
        p.fillRect(QRectF(QPointF(), size), V3Palette::bg1());
        for (int i = 0; i < names.size(); ++i) {
            const QPointF origin(10 + (i % columns) * 150, 10 + (i / columns) * 110);
            SystemSymbol::paint(p, names[i], QRectF(origin + QPointF(43, 0), QSizeF(64, 64)), V3Palette::purpleLight());
            p.setFont(SanType::caption());
            p.setPen(V3Palette::inkSoft());
            p.drawText(QRectF(origin + QPointF(0, 70), QSizeF(150, 30)), Qt::AlignHCenter | Qt::TextWrapAnywhere, names[i]);
        }
    });
    ASSERT_TRUE(test::saveGalleryPicture(sheet, QStringLiteral("symbols.png")));
}

} // namespace
} // namespace velmora
