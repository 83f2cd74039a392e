#include "effects/DesktopEdgeOverlayView.h"
#include "effects/EffectField.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SplitMix64Generator.h"
#include "effects/ThemedOverlayState.h"
#include "effects/WindowAttachedOverlayView.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "platform/fake/FakeProcessCpuUsage.h"
#include "support/GalleryPicture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct ViewFixture
{
    FakeMonotonicClock clock{100};
    FakeProcessCpuUsage cpu;
    SanPerfLog perf{true, clock, cpu, [](const QString&) {}};
    SanRenderDiagnostics diagnostics{false, [](const QString&) {}};
    SplitMix64Generator random{11};
    TentacleField::Services tentacles = TentacleField::Services::writingToLog(random, clock, perf, diagnostics);
    QStringList lines;
    ThemedOverlayState state{[this](const QString& line) { lines << line; }};
};

TEST(OverlayViewTest, WindowGrowthModes)
{
    using Modes = GrowthModes;
    EXPECT_EQ(WindowAttachedOverlayView::growthModes(true, true), (Modes{GrowthMode::outward, GrowthMode::inward}));
    EXPECT_EQ(WindowAttachedOverlayView::growthModes(true, false), (Modes{GrowthMode::outward}));
    EXPECT_EQ(WindowAttachedOverlayView::growthModes(false, true), (Modes{GrowthMode::inward}));
    EXPECT_EQ(WindowAttachedOverlayView::growthModes(false, false), (Modes{GrowthMode::outward}));
}

// Elements are generated once, at the first appearance; the retreat reaches the field without
// regenerating them.
TEST(OverlayViewTest, GeneratesOnceAndFollowsTheRetreat)
{
    ViewFixture f;
    DesktopEdgeOverlayView::Params p;
    p.theme = SanSettings::ThemeKind::pixel;
    p.intensity = 0.5;
    p.density = 0.5;
    p.screenSize = QSize(800, 500);
    DesktopEdgeOverlayView view(p, f.state, f.clock, f.tentacles, f.perf, f.random);
    EXPECT_TRUE(view.pixels().empty());
    const QUuid before = view.token();
    view.show();
    ASSERT_TRUE(view.hasGenerated());
    ASSERT_FALSE(view.pixels().empty());
    EXPECT_NE(view.token(), before);
    EXPECT_EQ(view.field()->resetToken(), view.token());
    EXPECT_EQ(f.perf.edgeSummary(), QStringLiteral("edge=pixel pixels=%1").arg(view.pixels().size()));

    const QUuid token = view.token();
    const std::size_t count = view.pixels().size();
    f.state.setRetreatStartedAt(5000.0, 104.0);
    f.state.setRetreating(true);
    f.state.setRetreating(true); // the same value writes nothing
    view.hide();
    view.show();
    EXPECT_EQ(view.token(), token);
    EXPECT_EQ(view.pixels().size(), count);
    EXPECT_EQ(view.field()->retreat(), (RetreatTiming{true, 104.0, 1.5}));
    EXPECT_EQ(f.lines, QStringList{QStringLiteral("[SAN-RETREAT] state.retreating: N → Y")});
}

// The window layer aims its glitch borders at the surrounded window and says what it built.
TEST(OverlayViewTest, WindowLayerGeneratesAroundTheWindow)
{
    for (SanSettings::ThemeKind theme : {SanSettings::ThemeKind::tendril, SanSettings::ThemeKind::pixel,
                                         SanSettings::ThemeKind::glitch, SanSettings::ThemeKind::tentacle}) {
        ViewFixture f;
        WindowAttachedOverlayView::Params p;
        p.theme = theme;
        p.intensity = 0.05; // floored to 0.1
        p.density = 0.6;
        p.overlayFrame = QRectF(100, 100, 1000, 800);
        p.windowRect = QRectF(200, 200, 600, 400);
        WindowAttachedOverlayView view(p, f.state, f.clock, f.tentacles, f.perf, f.random);
        view.generateOnce();
        const std::size_t made = view.branches().size() + view.pixels().size() + view.glitchElements().size();
        EXPECT_GT(made, 0u) << rawValue(theme).toStdString();
        EXPECT_TRUE(f.perf.windowSummary().startsWith(QStringLiteral("window=") +
                                                      (theme == SanSettings::ThemeKind::tentacle
                                                           ? QStringLiteral("tentacleSingle chains=")
                                                           : rawValue(theme))))
            << f.perf.windowSummary().toStdString();
    }
}

// The edge layer, fully grown, lines the screen's edges and leaves the middle untouched.
TEST(OverlayViewTest, EdgeLayerPaintsTheEdgesOnly)
{
    for (SanSettings::ThemeKind theme : {SanSettings::ThemeKind::tendril, SanSettings::ThemeKind::pixel}) {
        ViewFixture f;
        DesktopEdgeOverlayView::Params p;
        p.theme = theme;
        p.intensity = 0.6;
        p.density = 0.6;
        p.screenSize = QSize(960, 540);
        p.themeColor = SanSettings::ThemeColor::darkRed;
        DesktopEdgeOverlayView view(p, f.state, f.clock, f.tentacles, f.perf, f.random);
        view.generateOnce();
        f.clock.advance(4.5);
        QImage image(p.screenSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            view.field()->renderFrame(painter);
        }
        QImage sheet(p.screenSize, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(30, 34, 40));
        {
            QPainter painter(&sheet);
            painter.drawImage(0, 0, image);
        }
        EXPECT_TRUE(test::saveGalleryPicture(sheet, QStringLiteral("effects-edge-overlay-%1.png").arg(rawValue(theme))));
        int edge = 0;
        for (int x = 0; x < p.screenSize.width(); x += 2)
            edge += qAlpha(image.pixel(x, 2)) > 0 || qAlpha(image.pixel(x, p.screenSize.height() - 3)) > 0;
        EXPECT_GT(edge, 10) << rawValue(theme).toStdString();
        const QRect middle(p.screenSize.width() / 3, p.screenSize.height() / 3, p.screenSize.width() / 3,
                           p.screenSize.height() / 3);
        for (int y = middle.top(); y < middle.bottom(); y += 3)
            for (int x = middle.left(); x < middle.right(); x += 3)
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << rawValue(theme).toStdString() << " " << x << "," << y;
    }
}

} // namespace
} // namespace velmora
