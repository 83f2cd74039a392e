// The tray's title, icon and popover content as functions of the coordinator's values.
#include "shell/MenuBarPopoverHeader.h"
#include "shell/MenuBarPopoverModel.h"
#include "shell/PopoverPlacement.h"
#include "shell/PopoverToggleGate.h"
#include "shell/TrayIconPainter.h"
#include "shell/TrayTitle.h"
#include "support/GalleryPicture.h"
#include "ui_kit/SanPalette.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

struct TitleCase
{
    double san;
    SanState state;
    const char* text;
    TrayTitle::Tone tone;
    bool bold;
};

// The number is rounded halves away from zero while the band (and so the colour) comes from the
// unrounded value: 69.5 shows 70 in orange, 19.6 shows 20 in bold red.
TEST(TrayTitleTest, TextToneAndWeightFollowTheBand)
{
    const TitleCase cases[] = {
        {100.0, SanState::stable, "SAN 100", TrayTitle::Tone::label, false},
        {70.0, SanState::stable, "SAN 70", TrayTitle::Tone::label, false},
        {69.5, SanState::caution, "SAN 70", TrayTitle::Tone::orange, false},
        {40.0, SanState::caution, "SAN 40", TrayTitle::Tone::orange, false},
        {39.4, SanState::low, "SAN 39", TrayTitle::Tone::red, false},
        {19.6, SanState::critical, "SAN 20", TrayTitle::Tone::red, true},
        {0.0, SanState::critical, "SAN 0", TrayTitle::Tone::red, true},
    };
    for (const TitleCase& c : cases) {
        const TrayTitle t = TrayTitle::make(c.san, c.state);
        EXPECT_EQ(t.text, QString::fromUtf8(c.text)) << c.san;
        EXPECT_EQ(QStringLiteral("SAN ") + t.number, t.text) << c.san;
        EXPECT_EQ(t.tone, c.tone) << c.san;
        EXPECT_EQ(t.bold, c.bold) << c.san;
    }
}

int pixelsNear(const QImage& image, const QColor& color, int tolerance = 8)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && std::abs(c.red() - color.red()) <= tolerance
                && std::abs(c.green() - color.green()) <= tolerance && std::abs(c.blue() - color.blue()) <= tolerance)
                ++n;
        }
    return n;
}

// The icon carries the number in the band colour with a halo of the opposite lightness; the
// corners stay transparent.
TEST(TrayIconPainterTest, NumberIsDrawnInTheToneWithAContrastingHalo)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        for (const TrayTitle::Tone tone : {TrayTitle::Tone::label, TrayTitle::Tone::orange, TrayTitle::Tone::red}) {
            TrayTitle title = TrayTitle::make(88, SanState::stable);
            title.tone = tone;
            const QImage image = TrayIconPainter::render(title, appearance, 64);
            const QColor fill = TrayIconPainter::toneColor(tone, appearance);
            EXPECT_GT(pixelsNear(image, fill), 20) << int(tone);
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
            const QColor halo = TrayIconPainter::haloColor(fill);
            EXPECT_GT(std::abs(halo.lightnessF() - fill.lightnessF()), 0.3);
        }
    }
    EXPECT_EQ(TrayIconPainter::toneColor(TrayTitle::Tone::label, Appearance::Dark),
              SanPalette::textPrimary().resolve(Appearance::Dark));
}

double relativeLuminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// How well the number stands out once a panel of that colour shows the icon at `shown` pixels:
// the contrast between the number's strokes and the ring of pixels right around them. The
// strokes are found in the full-size icon as the pixels painted in the number's own colour.
double shownContrast(const TrayTitle& title, Appearance appearance, const QColor& panel, int shown)
{
    const QImage icon = TrayIconPainter::render(title, appearance, 64);
    const QColor fill = TrayIconPainter::toneColor(title.tone, appearance);
    QImage strokes(icon.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            const bool text = c.alpha() == 255 && std::abs(c.red() - fill.red()) <= 24
                && std::abs(c.green() - fill.green()) <= 24 && std::abs(c.blue() - fill.blue()) <= 24;
            strokes.setPixel(x, y, text ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    QImage onPanel(icon.size(), QImage::Format_RGB32);
    onPanel.fill(panel);
    {
        QPainter p(&onPanel);
        p.drawImage(0, 0, icon);
    }
    const QImage seen = onPanel.scaled(shown, shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage mask = strokes.scaled(shown, shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto coverage = [&mask](int x, int y) { return qGray(mask.pixel(x, y)) / 255.0; };

    double textSum = 0, ringSum = 0;
    int textCount = 0, ringCount = 0;
    for (int y = 1; y < shown - 1; ++y)
        for (int x = 1; x < shown - 1; ++x) {
            const double lum = relativeLuminance(seen.pixelColor(x, y));
            if (coverage(x, y) >= 0.6) {
                textSum += lum;
                ++textCount;
                continue;
            }
            if (coverage(x, y) > 0.05)
                continue;
            bool nextToText = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    nextToText = nextToText || coverage(x + dx, y + dy) >= 0.5;
            if (nextToText) {
                ringSum += lum;
                ++ringCount;
            }
        }
    if (textCount == 0 || ringCount == 0)
        return 0;
    return contrastRatio(textSum / textCount, ringSum / ringCount);
}

// Whatever the panel and the desktop's preference, the number keeps at least the 3:1 contrast
// asked of large text and graphics against what immediately surrounds it, at the sizes panels
// show tray icons.
TEST(TrayIconPainterTest, NumberReadsOnLightAndDarkPanels)
{
    const QColor panels[] = {QColor(0xE0, 0xE0, 0xE0), QColor(0x20, 0x20, 0x20)};
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark})
        for (const TrayTitle& title : {TrayTitle::make(100, SanState::stable), TrayTitle::make(55, SanState::caution),
                                       TrayTitle::make(30, SanState::low), TrayTitle::make(8, SanState::critical)})
            for (const QColor& panel : panels)
                for (const int shown : {22, 32}) {
                    const double ratio = shownContrast(title, appearance, panel, shown);
                    EXPECT_GE(ratio, 3.0) << "SAN " << qPrintable(title.number) << " on " << qPrintable(panel.name())
                                          << (appearance == Appearance::Dark ? " dark" : " light") << " at " << shown;
                }
}

// The icons of every band on both panels in both preferences, at 22 and 32 pixels as a panel
// shows them: <build>/gallery/tray-icons.png.
TEST(TrayIconPainterTest, GallerySheet)
{
    const QColor panels[] = {QColor(0xE0, 0xE0, 0xE0), QColor(0x20, 0x20, 0x20)};
    const TrayTitle titles[] = {TrayTitle::make(100, SanState::stable), TrayTitle::make(55, SanState::caution),
                                TrayTitle::make(30, SanState::low), TrayTitle::make(8, SanState::critical)};
    QImage sheet(4 * 2 * 40 + 8, 2 * 2 * 40 + 8, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int row = 0;
    for (const QColor& panel : panels)
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            int column = 0;
            for (const TrayTitle& title : titles)
                for (const int shown : {22, 32}) {
                    const QRect cell(4 + column * 40, 4 + row * 40, 40, 40);
                    p.fillRect(cell, panel);
                    const QImage icon = TrayIconPainter::render(title, appearance)
                                            .scaled(shown, shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    p.drawImage(cell.center() - QPoint(shown / 2, shown / 2), icon);
                    ++column;
                }
            ++row;
        }
    p.end();
    ASSERT_TRUE(test::saveGalleryPicture(sheet, QStringLiteral("tray-icons.png")));
}

// A bold critical number covers more ink than the same number at normal weight.
TEST(TrayIconPainterTest, CriticalNumberIsBolder)
{
    TrayTitle regular = TrayTitle::make(20, SanState::low);
    TrayTitle bold = TrayTitle::make(19.6, SanState::critical);
    ASSERT_EQ(regular.number, bold.number);
    const QColor red = TrayIconPainter::toneColor(TrayTitle::Tone::red, Appearance::Light);
    EXPECT_GT(pixelsNear(TrayIconPainter::render(bold, Appearance::Light), red),
              pixelsNear(TrayIconPainter::render(regular, Appearance::Light), red));
}

MenuBarPopoverModel::Inputs withApps(QList<AppUsageEntry> apps)
{
    MenuBarPopoverModel::Inputs in;
    in.appList = std::move(apps);
    return in;
}

// Only entries of 5.0 s or more are listed, ranked from 1 in the list's order; bars are shares of
// the first listed entry; the rank colours run red, amber, yellow, then green.
TEST(MenuBarPopoverModelTest, ListFiltersRanksAndShares)
{
    const MenuBarPopoverModel m = MenuBarPopoverModel::make(withApps({
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), 600.0},
        {QStringLiteral("web.youtube.com"), QStringLiteral("youtube.com"), 300.0},
        {QStringLiteral("a"), QStringLiteral("A"), 150.0},
        {QStringLiteral("b"), QStringLiteral("B"), 60.0},
        {QStringLiteral("c"), QStringLiteral("C"), 5.0},
        {QStringLiteral("d"), QStringLiteral("D"), 4.9},
    }));
    ASSERT_EQ(m.rows.size(), 5);
    const double shares[] = {1.0, 0.5, 0.25, 0.1, 5.0 / 600.0};
    const QColor colors[] = {SanPalette::low(), SanPalette::caution(), QColor(0xFF, 0xD6, 0x6B), SanPalette::positive(),
                             SanPalette::positive()};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.rows[i].rank, i + 1);
        EXPECT_DOUBLE_EQ(m.rows[i].share, shares[i]) << i;
        EXPECT_EQ(m.rows[i].barColor, colors[i]) << i;
    }
    EXPECT_EQ(m.rows[4].name, QStringLiteral("C"));
    EXPECT_EQ(m.rows[1].durationText, QStringLiteral("5m 0s"));
    // A website has no application icon: its category's emoji stands in.
    EXPECT_FALSE(m.rows[1].fallbackEmoji.isEmpty());
}

// A list with nothing at 5 s or more is the empty state.
TEST(MenuBarPopoverModelTest, NothingAtFiveSecondsIsEmpty)
{
    EXPECT_TRUE(MenuBarPopoverModel::make(withApps({})).rows.isEmpty());
    EXPECT_TRUE(MenuBarPopoverModel::make(withApps({{QStringLiteral("a"), QStringLiteral("A"), 4.9}})).rows.isEmpty());
}

// Shares never exceed 1 and a reference that is not above 0 gives 0 rather than a division.
TEST(MenuBarPopoverModelTest, ShareRule)
{
    EXPECT_DOUBLE_EQ(MenuBarPopoverModel::share(30, 60), 0.5);
    EXPECT_DOUBLE_EQ(MenuBarPopoverModel::share(90, 60), 1.0);
    EXPECT_DOUBLE_EQ(MenuBarPopoverModel::share(30, 0), 0.0);
    EXPECT_DOUBLE_EQ(MenuBarPopoverModel::share(30, -1), 0.0);
    EXPECT_DOUBLE_EQ(MenuBarPopoverModel::share(std::nan(""), 60), 0.0);
}

// The head: rounded SAN in its band colour with the band tag, immersion, and recovery as the sum
// of locked, away and display-asleep seconds.
TEST(MenuBarPopoverModelTest, HeaderFigures)
{
    MenuBarPopoverModel::Inputs in;
    in.san = 69.5;
    in.state = SanState::caution;
    in.immersionSeconds = 3661;
    in.lockedSeconds = 60;
    in.idleAwaySeconds = 1200;
    in.displaySleepSeconds = 2400;
    const MenuBarPopoverModel m = MenuBarPopoverModel::make(in);
    EXPECT_EQ(m.sanText, QStringLiteral("70"));
    EXPECT_EQ(m.stateColor, SanPalette::caution());
    EXPECT_EQ(m.stateTag, QStringLiteral("注意"));
    EXPECT_EQ(m.immersionText, QStringLiteral("1h 1m"));
    EXPECT_EQ(m.recoveryText, QStringLiteral("1h 1m"));
    EXPECT_EQ(MenuBarPopoverModel::stateColorFor(SanState::critical), SanPalette::critical());
    EXPECT_EQ(label(SanState::low), QStringLiteral("低 SAN"));
}

// The current SAN in the head is drawn heavy (800), not black (900), at 36.
TEST(MenuBarPopoverModelTest, SanValueFaceIsHeavy)
{
    const QFont font = MenuBarPopoverHeader::sanValueFont();
    EXPECT_EQ(font.weight(), QFont::ExtraBold);
    EXPECT_EQ(font.pixelSize(), 36);
}

struct GateStep
{
    bool popupShown;
    std::optional<qint64> outsideCloseAt; // an outside press closed the popup at this time
    qint64 activatedAt;
    PopoverToggleGate::Action expected;
};

// Each click on the icon toggles; the activation that follows an outside-press close of the same
// click is swallowed, so clicking the icon of an open popover leaves it closed.
TEST(PopoverToggleGateTest, SequencesOfClicks)
{
    using A = PopoverToggleGate::Action;
    const std::vector<std::vector<GateStep>> sequences = {
        // open, close through the icon while shown, open again
        {{false, {}, 0, A::open}, {true, {}, 1000, A::close}, {false, {}, 2000, A::open}},
        // the race: the press closes the popup, then the same click activates the icon
        {{false, {}, 0, A::open}, {false, 1000, 1030, A::ignore}, {false, {}, 2000, A::open}},
        // a close by a press elsewhere long before the next click does not swallow it
        {{false, 1000, 1000 + PopoverToggleGate::kSameClickMs, A::open}},
        // the guard is used once only
        {{false, 1000, 1010, A::ignore}, {false, {}, 1020, A::open}},
    };
    for (size_t s = 0; s < sequences.size(); ++s) {
        PopoverToggleGate gate;
        for (const GateStep& step : sequences[s]) {
            if (step.outsideCloseAt)
                gate.noteOutsidePressClose(*step.outsideCloseAt);
            EXPECT_EQ(gate.onTrayActivated(step.popupShown, step.activatedAt), step.expected) << "sequence " << s;
        }
    }
}

struct PlacementCase
{
    QRect icon;
    QPoint cursor;
    QPoint expected;
};

// Below an icon in a top panel, above one in a bottom panel, at the cursor without geometry,
// and always inside the available area.
TEST(PopoverPlacementTest, HangsFromTheIconAndStaysOnScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize popup(380, 400);
    const PlacementCase cases[] = {
        {QRect(1000, 0, 24, 24), {}, QPoint(1011 - 190, 24 + PopoverPlacement::kGap)},
        {QRect(1000, 1056, 24, 24), {}, QPoint(1011 - 190, 1056 - PopoverPlacement::kGap - 400)},
        {QRect(), QPoint(500, 10), QPoint(500 - 190, 11 + PopoverPlacement::kGap)},
        {QRect(1900, 0, 20, 24), {}, QPoint(1920 - 380, 24 + PopoverPlacement::kGap)},
        {QRect(), QPoint(5, 1075), QPoint(0, 1075 - PopoverPlacement::kGap - 400)},
    };
    for (const PlacementCase& c : cases)
        EXPECT_EQ(PopoverPlacement::topLeft(c.icon, c.cursor, popup, screen), c.expected) << c.icon.x();
}

} // namespace
} // namespace velmora
