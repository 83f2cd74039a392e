#include "GalleryImage.h"
#include "effects/SanPerfLog.h"
#include "effects/SanRenderDiagnostics.h"
#include "effects/SplitMix64Generator.h"
#include "effects/TentacleField.h"
#include "effects/TentacleGenerator.h"

#include "platform/fake/FakeProcessCpuUsage.h"
#include "platform/fake/FakeMonotonicClock.h"
#include "support/EventLoopWait.h"
#include "support/ImageDifference.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

const QSize kFieldSize(1280, 800);

struct FieldFixture
{
    FieldFixture()
    {
        services.sim.random = &random;
        services.sim.clock = &clock;
        services.sim.perfLog = &perfLog;
        services.perfLog = &perfLog;
        services.renderDiagnostics = &diagnostics;
        services.log = [this](const QString& line) { lines << line; };
    }
    TentacleFieldParams edgeParams(std::optional<double> loopAfter = std::nullopt)
    {
        SplitMix64Generator layout(12);
        TentacleFieldParams p;
        p.branches = TentacleGenerator::makeEdgeTentacleBranches(layout, {0.6, 0.6, true}, QRectF(QPointF(0, 0), kFieldSize));
        p.duration = 4;
        p.debugTag = QStringLiteral("screen-edge");
        p.fps = 24;
        p.impulseScale = 0.35;
        p.loopPlaybackAfter = loopAfter;
        return p;
    }
    QImage render(TentacleField& field)
    {
        QImage image(kFieldSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        field.renderFrame(p);
        return image;
    }

    SplitMix64Generator random{21};
    FakeMonotonicClock clock{500};
    FakeProcessCpuUsage cpu;
    QStringList lines;
    SanPerfLog perfLog{false, clock, cpu, [](const QString&) {}};
    SanRenderDiagnostics diagnostics{true, [](const QString&) {}};
    TentacleField::Services services;
};

// A host that clears its picture for every frame lets the field draw as onto an empty image
// (bodies faded once drawn, joints stamped); the picture is the one the field's own layer
// gives, to the antialiasing of the rims. Drawn at the centre eye's scale below 1.
TEST(TentacleFieldTest, DrawsOntoAClearedPictureAsThroughItsLayer)
{
    FieldFixture f;
    TentacleField field(f.clock, f.services);
    field.resize(kFieldSize);
    // Without suckers, whose rims (stamped or filled) would hide what lies inside the bodies.
    TentacleFieldParams params = f.edgeParams();
    params.drawSuckers = false;
    field.setParams(params);
    field.setResetToken(QUuid::createUuid());
    f.render(field);
    for (int i = 1; i <= 24 * 5; ++i) {
        f.clock.advance(1.0 / 24);
        f.render(field);
    }
    const auto draw = [&field](bool ontoClear) {
        QImage image(kFieldSize * 0.74, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        field.setHostPaintsOntoClear(ontoClear);
        QPainter p(&image);
        p.scale(0.74, 0.74);
        // The frame built last, drawn again: the clock has not moved.
        field.paintCurrentFrame(p);
        return image;
    };
    const QImage throughLayer = draw(false);
    const QImage ontoClear = draw(true);
    int drawn = 0;
    int inside = 0;
    int offInside = 0;
    int most = 0;
    for (int y = 0; y < throughLayer.height(); ++y)
        for (int x = 0; x < throughLayer.width(); ++x) {
            const QRgb a = throughLayer.pixel(x, y);
            const QRgb b = ontoClear.pixel(x, y);
            drawn += qAlpha(a) > 0 || qAlpha(b) > 0 ? 1 : 0;
            const int d = test::channelDistance(a, b);
            most = std::max(most, d);
            // Inside the bodies (away from their rims) the fade is all that could differ.
            if (qAlpha(a) >= 200 && qAlpha(b) >= 200) {
                ++inside;
                offInside += d > 3 ? 1 : 0;
            }
        }
    ASSERT_GT(drawn, 10000);
    ASSERT_GT(inside, drawn / 4);
    EXPECT_LT(offInside, inside / 50) << offInside << " of " << inside << " pixels inside the bodies off by more than 3";
    // On the rims, a joint stamped where a disc was filled lies up to a sixteenth of a pixel
    // away (its place and radius in eighths of a pixel).
    EXPECT_LE(most, 48);
}

// Playback runs through the recording forward and back, one frame per tick.
TEST(TentacleFieldTest, PingPongOrder)
{
    std::vector<int> seen;
    for (qint64 tick = 0; tick < 12; ++tick)
        seen.push_back(TentacleField::pingPongFrame(tick, 5, 5));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3}));
    // A longer loop than the recording stretches it; a tick past 2^31 still works.
    EXPECT_EQ(TentacleField::pingPongFrame(3, 9, 5), 2);
    EXPECT_EQ(TentacleField::pingPongFrame(qint64(1) << 40, 8, 8), TentacleField::pingPongFrame((qint64(1) << 40) % 14, 8, 8));
}

// Growth runs from the install: with duration 4, a tentacle whose window starts at 0.25 appears
// 1 s after the install and is complete 1.68 s later.
TEST(TentacleFieldTest, GrowthClock)
{
    FieldFixture f;
    TentacleField field(f.clock, f.services);
    TentacleFieldParams p;
    Branch b;
    for (int i = 0; i < 15; ++i)
        b.points.emplace_back(100.0 + 5 * i, 100);
    b.width = 8;
    b.swayDirY = 1;
    b.t0 = 0.25;
    b.t1 = 0.67;
    p.branches = {b};
    p.duration = 4;
    p.impulseScale = 0;
    field.setParams(p);
    field.setResetToken(QUuid::createUuid());
    f.render(field); // installs
    struct Step
    {
        double at;
        int segments;
    };
    for (const Step& s : {Step{1.0, 0}, Step{1.85, 8}, Step{2.68, 15}, Step{6.0, 15}}) {
        f.clock.set(500 + s.at);
        f.render(field);
        EXPECT_EQ(field.lastSegments(), s.segments) << s.at;
    }
}

// After its growth time a field paints tentacle colour along the edges and none in the middle.
TEST(TentacleFieldTest, PaintsTheEdges)
{
    FieldFixture f;
    TentacleField field(f.clock, f.services);
    field.resize(kFieldSize);
    field.setParams(f.edgeParams());
    field.setResetToken(QUuid::createUuid());
    f.render(field);
    for (int i = 1; i <= 24 * 5; ++i) {
        f.clock.advance(1.0 / 24);
        f.render(field);
    }
    const QImage image = f.render(field);
    test::keepForGallery(image, QStringLiteral("effects-tentacle.png"));
    int edge = 0;
    for (int x = 0; x < kFieldSize.width(); x += 2)
        edge += qAlpha(image.pixel(x, 3)) > 0 || qAlpha(image.pixel(x, kFieldSize.height() - 4)) > 0;
    EXPECT_GT(edge, 20);
    for (int y = 320; y < 480; y += 2)
        for (int x = 340; x < 940; x += 2)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    QColor strongest(0, 0, 0, 0);
    for (int x = 0; x < kFieldSize.width(); ++x)
        if (image.pixelColor(x, 3).alpha() > strongest.alpha())
            strongest = image.pixelColor(x, 3);
    const double hue = SanSettings::themeColorHSB(SanSettings::ThemeColor::purple).hue;
    EXPECT_LT(std::min(std::abs(strongest.hsvHueF() - hue), 1 - std::abs(strongest.hsvHueF() - hue)), 0.06) << strongest.name(QColor::HexArgb).toStdString();
}

// The delayed capture records at least 8 frames and logs once; playback then needs no physics.
TEST(TentacleFieldTest, CapturesAndPlaysTheLoop)
{
    FieldFixture f;
    TentacleField field(f.clock, f.services);
    field.resize(kFieldSize);
    TentacleFieldParams p = f.edgeParams(0.01);
    p.loopFrameCount = 4;
    field.setParams(p);
    field.setResetToken(QUuid::createUuid());
    f.render(field);
    field.show();
    ASSERT_TRUE(test::waitUntil([&] { return field.isLoopPlaybackActive(); }));
    EXPECT_EQ(field.recordedFrames(), 8u);
    const QStringList built = f.lines.filter(QStringLiteral("buildLoopFrames"));
    ASSERT_EQ(built.size(), 1);
    EXPECT_TRUE(built[0].startsWith(QStringLiteral("[SAN-JUMP] TentacleField[screen-edge] buildLoopFrames: count=8 fps=24.0 ")));
    EXPECT_EQ(field.loopTimings().size(), std::size_t(field.sim().chains.size()));
    EXPECT_EQ(f.diagnostics.fields()[QStringLiteral("screen-edge")].loopBuilds, 1);

    f.clock.advance(0.5);
    f.render(field);
    // The shown field's own timer may have drawn playback frames too.
    EXPECT_GE(f.diagnostics.fields()[QStringLiteral("screen-edge")].loopComposes, 1);
    EXPECT_EQ(field.lastChains(), int(field.sim().chains.size()));
    EXPECT_GT(field.recordingBytes(), 0u);

    // A retreat that starts on the tick just played finds the simulation where playback put it.
    field.hide();
    field.setRetreat({true, f.clock.seconds(), 1.0});
    f.render(field);
    const QStringList begins = f.lines.filter(QStringLiteral("retreat begin"));
    ASSERT_EQ(begins.size(), 1);
    EXPECT_TRUE(begins[0].contains(QStringLiteral(" isLoopActive=Y "))) << begins[0].toStdString();
    EXPECT_TRUE(begins[0].endsWith(QStringLiteral(" Δ=(0.0,0.0)"))) << begins[0].toStdString();
}

// A capture scheduled for an older token does nothing; destroying a field with a capture
// pending neither crashes nor logs.
TEST(TentacleFieldTest, StaleAndOrphanedCaptures)
{
    FieldFixture f;
    auto field = std::make_unique<TentacleField>(f.clock, f.services);
    field->setParams(f.edgeParams(0.05));
    field->setResetToken(QUuid::createUuid());
    field->show();
    field.reset();
    bool fired = false;
    QTimer::singleShot(300, [&fired] { fired = true; });
    ASSERT_TRUE(test::waitUntil([&] { return fired; }));
    EXPECT_TRUE(f.lines.isEmpty());

    TentacleField stale(f.clock, f.services);
    stale.setParams(f.edgeParams(3600));
    const QUuid old = QUuid::createUuid();
    stale.setResetToken(old);
    stale.setResetToken(QUuid::createUuid());
    stale.captureLoop(old);
    EXPECT_FALSE(stale.isLoopPlaybackActive());
    EXPECT_TRUE(f.lines.isEmpty());
}

// Each distinct retreat start logs one line; the retreat shrinks the tentacles to nothing.
TEST(TentacleFieldTest, RetreatLogsOncePerStart)
{
    FieldFixture f;
    TentacleField field(f.clock, f.services);
    field.setParams(f.edgeParams());
    field.setResetToken(QUuid::createUuid());
    f.render(field);
    f.clock.advance(5);
    f.render(field);
    const int grown = field.lastSegments();
    field.setRetreat({true, f.clock.seconds(), 1.0});
    f.render(field);
    f.clock.advance(0.5);
    f.render(field);
    EXPECT_LT(field.lastSegments(), grown);
    EXPECT_GT(field.lastSegments(), 0);
    f.clock.advance(0.6);
    f.render(field);
    EXPECT_EQ(field.lastSegments(), 0);
    field.setRetreat({true, f.clock.seconds(), 1.0});
    f.render(field);
    const QStringList begins = f.lines.filter(QStringLiteral("retreat begin"));
    ASSERT_EQ(begins.size(), 2);
    EXPECT_TRUE(begins[0].contains(QStringLiteral(" isLoopActive=N simHead=(")));
}

// The field reports itself to the render diagnostics when shown, hidden and destroyed.
TEST(TentacleFieldTest, ReportsAppearanceAndDisappearance)
{
    FieldFixture f;
    const QString tag = QStringLiteral("screen-edge");
    {
        TentacleField field(f.clock, f.services);
        field.setParams(f.edgeParams());
        field.show();
        EXPECT_EQ(f.diagnostics.fields()[tag].activeIDs.size(), 1);
        field.hide();
        EXPECT_EQ(f.diagnostics.fields()[tag].activeIDs.size(), 0);
        field.show();
    }
    EXPECT_EQ(f.diagnostics.fields()[tag].activeIDs.size(), 0);
    EXPECT_EQ(f.diagnostics.fields()[tag].appears, 2);
    EXPECT_EQ(f.diagnostics.fields()[tag].disappears, 2);
}

} // namespace
} // namespace velmora
