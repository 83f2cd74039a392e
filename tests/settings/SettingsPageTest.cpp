#include "core/SanCoordinatorTestAccess.h"
#include "platform/fake/FakeAppCatalog.h"
#include "platform/linux/SqliteKeyValueStore.h"
#include "settings/LoginItemManager.h"
#include "settings/MonitorListSettingsView.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsTexts.h"
#include "settings/SettingsWriteBack.h"
#include "settings/detail/ColorChip.h"
#include "settings/detail/SegmentedPicker.h"
#include "settings/detail/SwitchButton.h"
#include "settings/detail/ThemeCard.h"
#include "settings/detail/VirtualScrollArea.h"
#include "settings/MonitoredRowsProbe.h"
#include "settings/SettingsFixture.h"
#include "support/GalleryPicture.h"
#include "ui_kit/ParagraphLabel.h"
#include "ui_kit/SanPalette.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace velmora {
namespace {

using ThemeKind = SanSettings::ThemeKind;
using ThemeColor = SanSettings::ThemeColor;
using test::ShownRow;
using test::shownRows;

// Only the integer part of value x 100 is shown.
TEST(SettingsTextsTest, PercentTextShowsTheIntegerPart)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.57, "56%"}, {0.6, "60%"}, {1.0, "100%"}, {0.0, "0%"}, {0.999, "99%"},
        {std::numeric_limits<double>::quiet_NaN(), "0%"}, {1e300, "1000000000000000%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsTexts::percentText(c.value), QString::fromLatin1(c.text)) << c.value;
}

// A page on a coordinator whose saves are recorded.
class SettingsPageTest : public test::SettingsFixture
{
protected:
    SettingsPage& page()
    {
        if (!m_page) {
            if (!coordinator)
                makeRecording();
            loginItem = std::make_unique<LoginItemManager>(autostart);
            std::mt19937_64 engine(7);
            m_page = std::make_unique<SettingsPage>(
                *coordinator, *loginItem, &catalog, [] { return QList<DesktopApp>{}; },
                [engine]() mutable { return std::uniform_real_distribution<double>(0, 1)(engine); });
            m_page->resize(460, 900);
            m_page->show();
        }
        return *m_page;
    }

    ThemeCard* card(ThemeKind theme) { return page().themeCards()[int(theme)]; }
    ColorChip* chip(ThemeColor color) { return page().colorChips()[int(color)]; }

    // What the cards or chips mark as selected, in order.
    template <typename Control, typename Value>
    static QList<Value> selected(const QList<Control*>& controls, Value (Control::*value)() const)
    {
        QList<Value> out;
        for (Control* c : controls)
            if (c->isSelected())
                out << (c->*value)();
        return out;
    }
    QList<ThemeKind> selectedThemes() { return selected(page().themeCards(), &ThemeCard::theme); }
    QList<ThemeColor> selectedColors() { return selected(page().colorChips(), &ColorChip::color); }

    // Every theme's intensity and density set apart, so a mix-up shows.
    static SanSettings distinctThemes()
    {
        SanSettings s;
        s.tendrilIntensity = 0.11;
        s.tendrilDensity = 0.12;
        s.tentacleIntensity = 0.21;
        s.tentacleDensity = 0.22;
        s.pixelIntensity = 0.31;
        s.pixelDensity = 0.32;
        s.glitchIntensity = 0.41;
        s.glitchDensity = 0.42;
        return s;
    }

    FakeAppCatalog catalog{{DesktopApp{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), {}, {}, {}}}};
    std::unique_ptr<LoginItemManager> loginItem;

private:
    std::unique_ptr<SettingsPage> m_page;
};

// The default record: glitch selected, both values 60 %, purple, strong.
TEST_F(SettingsPageTest, TheDefaultRecordOpensAsExpected)
{
    SettingsPage& p = page();
    EXPECT_EQ(selectedThemes(), QList<ThemeKind>{ThemeKind::glitch});
    EXPECT_EQ(p.intensityValue()->text(), QStringLiteral("60%"));
    EXPECT_EQ(p.densityValue()->text(), QStringLiteral("60%"));
    EXPECT_EQ(p.intensitySlider()->value(), 600);
    EXPECT_EQ(p.densitySlider()->value(), 600);
    EXPECT_EQ(p.intensityCaption()->text(), QStringLiteral("故障范围"));
    EXPECT_EQ(p.densityCaption()->text(), QStringLiteral("数量密度"));
    EXPECT_EQ(p.intensityScope()->text(), QStringLiteral("仅影响【故障 glitch】"));
    EXPECT_EQ(selectedColors(), QList<ThemeColor>{ThemeColor::purple});
    EXPECT_EQ(p.edgePicker()->labels(), (QStringList{QStringLiteral("强"), QStringLiteral("中"), QStringLiteral("无")}));
    EXPECT_EQ(p.edgePicker()->currentIndex(), 0);
    EXPECT_FALSE(p.loginSwitch()->isChecked());
    EXPECT_TRUE(p.loginError()->isHidden());
    EXPECT_EQ(p.loginNote(), nullptr) << "an installed program has no build-folder note";
    EXPECT_TRUE(saves().isEmpty()) << "opening the page writes nothing";
}

// Choosing a theme moves both sliders, their captions and lines to that theme's own fields and
// saves once, with only the theme changed.
TEST_F(SettingsPageTest, SwitchingTheThemeMovesBothSlidersAndSavesOnce)
{
    initialSettings = distinctThemes();
    SettingsPage& p = page();
    const struct
    {
        ThemeKind theme;
        int intensity, density;
        const char *caption, *scope, *intensityText;
    } cases[] = {
        {ThemeKind::tendril, 110, 120, "触须长度", "仅影响【触须】", "11%"},
        {ThemeKind::tentacle, 210, 220, "触角长度", "仅影响【触角】", "21%"},
        {ThemeKind::pixel, 310, 320, "像素面积", "仅影响【像素污染】", "31%"},
        {ThemeKind::glitch, 410, 420, "故障范围", "仅影响【故障 glitch】", "41%"},
    };
    for (const auto& c : cases) {
        const SanSettings before = coordinator->settings();
        const qsizetype savesBefore = saves().size();
        QTest::mouseClick(card(c.theme), Qt::LeftButton);

        ASSERT_EQ(saves().size(), savesBefore + 1);
        SanSettings expected = before;
        expected.theme = c.theme;
        EXPECT_EQ(saves().constLast(), expected);
        EXPECT_EQ(coordinator->settings(), expected);
        EXPECT_EQ(selectedThemes(), QList<ThemeKind>{c.theme});
        EXPECT_EQ(p.intensitySlider()->value(), c.intensity);
        EXPECT_EQ(p.densitySlider()->value(), c.density);
        EXPECT_EQ(p.intensityCaption()->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(p.intensityScope()->text(), QString::fromUtf8(c.scope));
        EXPECT_EQ(p.densityScope()->text(), QString::fromUtf8(c.scope));
        EXPECT_EQ(p.intensityValue()->text(), QString::fromLatin1(c.intensityText));
    }
}

// One step of a user's slider saves once and changes only the current theme's field.
TEST_F(SettingsPageTest, AUserSliderStepSavesOnceAndOnlyTheCurrentThemesField)
{
    initialSettings = distinctThemes();
    initialSettings.theme = ThemeKind::tentacle;
    SettingsPage& p = page();

    p.intensitySlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(saves().size(), 1);
    SanSettings expected = initialSettings;
    expected.tentacleIntensity = 0.211;
    EXPECT_EQ(saves().constLast(), expected);

    QTest::keyClick(p.densitySlider(), Qt::Key_Left);
    ASSERT_EQ(saves().size(), 2);
    expected.tentacleDensity = 0.219;
    EXPECT_EQ(saves().constLast(), expected);
    EXPECT_EQ(p.densityValue()->text(), QStringLiteral("21%"));
}

// Only a user's movement writes: values between the slider's steps or outside its range stay
// as stored while the page opens and follows other changes.
TEST_F(SettingsPageTest, TheProgramMovingASliderWritesNothing)
{
    initialSettings.theme = ThemeKind::pixel;
    initialSettings.pixelIntensity = 0.57345;
    initialSettings.pixelDensity = 1.7;
    SettingsPage& p = page();
    EXPECT_EQ(p.intensityValue()->text(), QStringLiteral("57%"));
    EXPECT_EQ(p.densityValue()->text(), QStringLiteral("170%"));
    EXPECT_EQ(p.densitySlider()->value(), SettingsPage::kSliderSteps);

    SanSettings other = coordinator->settings();
    other.theme = ThemeKind::tendril;
    SanCoordinatorTestAccess(*coordinator).publishSettings(other);
    other.theme = ThemeKind::pixel;
    SanCoordinatorTestAccess(*coordinator).publishSettings(other);
    EXPECT_TRUE(saves().isEmpty());
    EXPECT_EQ(coordinator->settings().pixelIntensity, 0.57345);
    EXPECT_EQ(coordinator->settings().pixelDensity, 1.7);
}

// The wheel over a slider scrolls the page and leaves the value alone.
TEST_F(SettingsPageTest, TheWheelOverASliderWritesNothing)
{
    SettingsPage& p = page();
    QSlider* slider = p.intensitySlider();
    const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
    QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(slider->value(), 600);
    EXPECT_TRUE(saves().isEmpty());
}

// The page keeps no copy of the record: a field changed on the coordinator after the page was
// built survives the page's next write.
TEST_F(SettingsPageTest, AFieldChangedElsewhereSurvivesALaterWrite)
{
    SettingsPage& p = page();
    SanSettings changed = coordinator->settings();
    changed.monitorMultiplier = 5;
    changed.monitoredHosts = {QStringLiteral("example.com")};
    SanCoordinatorTestAccess(*coordinator).publishSettings(changed);

    p.densitySlider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves().constLast().monitorMultiplier, 5);
    EXPECT_EQ(saves().constLast().monitoredHosts, QStringList{QStringLiteral("example.com")});
    EXPECT_NE(saves().constLast().glitchDensity, 0.6);
}

// A colour writes the one themeColor field, whichever theme is selected; one chip is marked.
TEST_F(SettingsPageTest, AColourChoiceWritesOnlyTheThemeColour)
{
    initialSettings = distinctThemes();
    initialSettings.theme = ThemeKind::pixel;
    page();
    for (const ThemeColor color : {ThemeColor::blue, ThemeColor::darkRed, ThemeColor::purple}) {
        const SanSettings before = coordinator->settings();
        QTest::mouseClick(chip(color), Qt::LeftButton);
        SanSettings expected = before;
        expected.themeColor = color;
        EXPECT_EQ(saves().constLast(), expected);
        EXPECT_EQ(selectedColors(), QList<ThemeColor>{color});
    }
    EXPECT_EQ(saves().size(), 3);
}

// The picker lists strong, medium, none and writes only the edge-effect level.
TEST_F(SettingsPageTest, TheEdgePickerWritesOnlyTheLevel)
{
    SettingsPage& p = page();
    SegmentedPicker* picker = p.edgePicker();
    picker->resize(300, 28);
    QTest::mouseClick(picker, Qt::LeftButton, {}, picker->segmentRect(2).center().toPoint());
    ASSERT_EQ(saves().size(), 1);
    SanSettings expected = initialSettings;
    expected.edgeEffectLevel = SanSettings::EdgeEffectLevel::none;
    EXPECT_EQ(saves().constLast(), expected);
    EXPECT_EQ(picker->currentIndex(), 2);

    // Set from elsewhere, the picker follows without writing.
    expected.edgeEffectLevel = SanSettings::EdgeEffectLevel::medium;
    SanCoordinatorTestAccess(*coordinator).publishSettings(expected);
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_EQ(saves().size(), 1);
}

// A failed switch springs back and shows the error in the warning colour; the next use clears
// the text before it tries again.
TEST_F(SettingsPageTest, AFailedLoginSwitchSpringsBackAndShowsTheError)
{
    SettingsPage& p = page();
    autostart.failNextWith(
        {AutostartBackend::errorDomain(), 1, QStringLiteral("cannot create"), QStringLiteral("/cfg/autostart")});
    QTest::mouseClick(p.loginSwitch(), Qt::LeftButton);

    EXPECT_FALSE(p.loginSwitch()->isChecked());
    EXPECT_FALSE(loginItem->isEnabled());
    EXPECT_FALSE(p.loginError()->isHidden());
    EXPECT_EQ(p.loginError()->text(),
              QStringLiteral("无法注册（错误 1）：请检查自启动目录 /cfg/autostart 是否可写后再试。"));
    EXPECT_EQ(p.loginError()->palette().color(QPalette::WindowText), SanPalette::low());

    QTest::mouseClick(p.loginSwitch(), Qt::LeftButton);
    EXPECT_TRUE(p.loginSwitch()->isChecked());
    EXPECT_TRUE(loginItem->isEnabled());
    EXPECT_TRUE(p.loginError()->isHidden());
    EXPECT_EQ(autostart.changes(), 2);
    EXPECT_TRUE(saves().isEmpty()) << "the switch writes no settings field";
}

// Run from a build folder, the switch's row says in one more caption line, under its subtitle,
// that the entry points there. The page goes to <build>/gallery/settings_startup_build_folder.png.
TEST_F(SettingsPageTest, RunningFromABuildFolderAddsOneNoteLine)
{
    autostart.setStartsFromBuildFolder(true);
    SettingsPage& p = page();
    QLabel* note = p.loginNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), LoginItemManager::buildFolderNote());
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->palette().color(QPalette::WindowText), SanPalette::textSecondary().resolve(note));
    // One line: it fits the card's width and is one caption line high.
    EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->contentsRect().width());
    EXPECT_LT(note->height(), 2 * note->fontMetrics().lineSpacing());
    const QWidget* row = p.loginSwitch()->parentWidget();
    EXPECT_EQ(note->parentWidget(), row);
    EXPECT_GT(note->y(), row->height() / 2) << "the row's last line";
    EXPECT_LE(note->geometry().bottom(), row->rect().bottom());

    p.scrollArea()->verticalScrollBar()->setValue(p.scrollArea()->verticalScrollBar()->maximum());
    QImage shot(p.size(), QImage::Format_ARGB32_Premultiplied);
    p.render(&shot);
    EXPECT_TRUE(test::saveGalleryPicture(shot, QStringLiteral("settings_startup_build_folder.png")));
}

// The write-back helper copies the record at the moment of the change.
TEST_F(SettingsPageTest, WriteBackPublishesAndSavesOneChange)
{
    makeRecording();
    int published = 0;
    QObject::connect(coordinator.get(), &SanCoordinator::settingsChanged, coordinator.get(), [&] { ++published; });
    writeBackSettings(*coordinator, [](SanSettings& s) { s.respectReduceMotion = false; });
    EXPECT_EQ(published, 1);
    ASSERT_EQ(saves().size(), 1);
    SanSettings expected = initialSettings;
    expected.respectReduceMotion = false;
    EXPECT_EQ(saves().constLast(), expected);
    EXPECT_EQ(coordinator->settings(), expected);
}

// The monitored list has its own section on the page, and its editor writes back like every other
// control: one save per change, only that field changed, the rest of the record as it stood.
TEST_F(SettingsPageTest, TheMonitoredListEditorWritesBackLikeTheOtherControls)
{
    initialSettings.monitoredAppBundleIds = {QStringLiteral("org.gnome.Terminal")};
    SettingsPage& p = page();
    MonitorListSettingsView* editor = p.monitorList();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisibleTo(&p));
    EXPECT_EQ(editor->appRowIds(), QStringList{QStringLiteral("org.gnome.Terminal")});

    // Something else changes a field after the page was built; the editor must not undo it.
    SanSettings changed = coordinator->settings();
    changed.theme = ThemeKind::tentacle;
    SanCoordinatorTestAccess(*coordinator).publishSettings(changed);

    SanSettings expected = changed;
    editor->multiplierSlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    expected.monitorMultiplier = 3.1;
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves().constLast(), expected);

    editor->addHost(QStringLiteral("bilibili.com"));
    expected.monitoredHosts = {QStringLiteral("bilibili.com")};
    ASSERT_EQ(saves().size(), 2);
    EXPECT_EQ(saves().constLast(), expected);

    editor->removeApp(QStringLiteral("org.gnome.Terminal"));
    expected.monitoredAppBundleIds.clear();
    ASSERT_EQ(saves().size(), 3);
    EXPECT_EQ(saves().constLast(), expected);

    QTest::mouseClick(editor->enabledSwitch(), Qt::LeftButton);
    expected.monitorListEnabled = false;
    ASSERT_EQ(saves().size(), 4);
    EXPECT_EQ(saves().constLast(), expected);
    EXPECT_EQ(coordinator->settings(), expected);
    EXPECT_FALSE(editor->detailsShown());

    // The other controls of the page keep what the editor wrote.
    QTest::mouseClick(chip(ThemeColor::blue), Qt::LeftButton);
    expected.themeColor = ThemeColor::blue;
    EXPECT_EQ(saves().constLast(), expected);
}

// The header note fits beside its title on one line, is as tall as one line, keeps to the trailing
// edge and stands on the title's baseline.
TEST_F(SettingsPageTest, TheThemeHeaderNoteStandsOnOneLineOnTheTitlesBaseline)
{
    SettingsPage& p = page(); // as wide as the drawer
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QCoreApplication::processEvents();
    ParagraphLabel* title = p.themeTitle();
    ParagraphLabel* note = p.themeNote();
    EXPECT_EQ(note->lineCount(note->width()), 1);
    const QFontMetricsF fm(note->font());
    EXPECT_LE(note->height() - note->contentsMargins().top(), fm.lineSpacing() + 3);

    const double titleBaseline = title->mapTo(&p, QPoint(0, 0)).y() + title->firstBaseline();
    const double noteBaseline = note->mapTo(&p, QPoint(0, 0)).y() + note->firstBaseline();
    EXPECT_NEAR(noteBaseline, titleBaseline, 1.0);
    EXPECT_GE(note->x() - (title->x() + title->width()), 12);

    // The note's text ends at the section's trailing edge: its rightmost ink lies within a few
    // pixels of the label's right side.
    QImage image(note->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    note->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int rightmost = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) > 60)
                rightmost = x;
    EXPECT_GE(rightmost, note->width() - 4);
}

// What the settings' list editor writes is on disk: after a restart (a new store on the same
// file, a new coordinator, a new page) the record and the editor show it.
TEST_F(SettingsPageTest, TheMonitoredListSurvivesARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("user-defaults.sqlite3"));
    const auto start = [&](KeyValueStore& store) {
        return makeQuiet(std::make_unique<InMemoryHistoryStore>(), nullptr, &store);
    };
    const AppScan noApps = [] { return QList<DesktopApp>{}; };
    {
        SqliteKeyValueStore store(path);
        ASSERT_TRUE(store.isPersistent());
        std::unique_ptr<SanCoordinator> first = start(store);
        LoginItemManager login(autostart);
        SettingsPage p(*first, login, &catalog, noApps);
        MonitorListSettingsView* editor = p.monitorList();
        editor->commitPickedApps({QStringLiteral("org.gnome.Terminal")});
        editor->addHost(QStringLiteral("bilibili.com"));
        for (int i = 0; i < 5; ++i)
            editor->multiplierSlider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        first->flush();
    }
    SqliteKeyValueStore store(path);
    std::unique_ptr<SanCoordinator> second = start(store);
    const SanSettings s = second->settings();
    EXPECT_EQ(s.monitoredAppBundleIds, QStringList{QStringLiteral("org.gnome.Terminal")});
    EXPECT_EQ(s.monitoredHosts, QStringList{QStringLiteral("bilibili.com")});
    EXPECT_DOUBLE_EQ(s.monitorMultiplier, 2.5);
    LoginItemManager login(autostart);
    SettingsPage p(*second, login, &catalog, noApps);
    EXPECT_EQ(p.monitorList()->appRowIds(), QStringList{QStringLiteral("org.gnome.Terminal")});
    EXPECT_EQ(p.monitorList()->hostRowHosts(), QStringList{QStringLiteral("bilibili.com")});
    EXPECT_EQ(p.monitorList()->badgeText(), QStringLiteral("×2.5"));
}

// Scrolls the page so that the monitored list's editor starts at the top of the view.
void scrollToTheEditor(SettingsPage& page)
{
    auto* area = page.scrollArea();
    area->verticalScrollBar()->setValue(page.monitorList()->mapTo(area->widget(), QPoint()).y());
    QCoreApplication::processEvents();
}

QStringList numbered(const QString& pattern, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << pattern.arg(i);
    return out;
}

// Opening the page with a long monitored list makes rows only for what can be seen: as many for
// 1,500 hosts and 1,500 applications as for 300 of each, and far fewer than the entries.
TEST_F(SettingsPageTest, ALongMonitoredListMakesOnlyTheRowsInView)
{
    makeRecording();
    QList<qsizetype> made;
    for (const int length : {300, 1500}) {
        SanSettings listed = coordinator->settings();
        listed.monitoredAppBundleIds = numbered(QStringLiteral("org.example.App%1"), length);
        listed.monitoredHosts = numbered(QStringLiteral("site-%1.example.com"), length);
        SanCoordinatorTestAccess(*coordinator).publishSettings(listed);
        LoginItemManager login(autostart);
        SettingsPage p(*coordinator, login, &catalog, [] { return QList<DesktopApp>{}; });
        p.resize(460, 900);
        p.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        scrollToTheEditor(p);
        const QList<ShownRow> rows = shownRows(&p);
        EXPECT_GT(rows.size(), 0) << length;
        EXPECT_LE(rows.size(), 60) << length;
        EXPECT_EQ(p.monitorList()->appRowIds().size(), length);
        made << rows.size();
    }
    EXPECT_EQ(made.constFirst(), made.constLast());
}

// Scrolled to its end, a long list shows its last hosts in order, one below the other 4 points
// apart, and the last one's remove button removes that host alone; scrolled back, the first
// application shows again with its name and id. The page at the list's end goes to
// <build>/gallery/settings_long_monitored_list.png.
TEST_F(SettingsPageTest, ALongMonitoredListScrollsAndEditsAtItsEnd)
{
    const QStringList hosts = numbered(QStringLiteral("site-%1.example.com"), 1500);
    initialSettings.monitoredAppBundleIds = numbered(QStringLiteral("org.example.App%1"), 1500);
    initialSettings.monitoredHosts = hosts;
    SettingsPage& p = page();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QScrollBar* bar = p.scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();

    const QRect viewport(p.scrollArea()->viewport()->mapTo(&p, QPoint()), p.scrollArea()->viewport()->size());
    QList<ShownRow> rows = shownRows(&p);
    rows.removeIf([&](const ShownRow& row) { return !viewport.intersects(row.rect); });
    ASSERT_GE(rows.size(), 5);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].texts.join(u'|'), hosts[hosts.size() - rows.size() + i]) << i;
        if (i > 0) {
            EXPECT_EQ(rows[i].rect.top() - rows[i - 1].rect.bottom() - 1, 4) << i;
            EXPECT_EQ(rows[i].rect.height(), rows[0].rect.height()) << i;
            EXPECT_EQ(rows[i].rect.x(), rows[0].rect.x()) << i;
            EXPECT_EQ(rows[i].rect.width(), rows[0].rect.width()) << i;
        }
    }
    EXPECT_GT(rows.constLast().rect.width(), 300) << "a row spans its card";
    QImage image(p.size(), QImage::Format_ARGB32_Premultiplied);
    p.render(&image);
    EXPECT_TRUE(test::saveGalleryPicture(image, QStringLiteral("settings_long_monitored_list.png")));

    QTest::mouseClick(rows.constLast().remove, Qt::LeftButton);
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves().constLast().monitoredHosts, hosts.first(hosts.size() - 1));
    QCoreApplication::processEvents();
    rows = shownRows(&p);
    rows.removeIf([&](const ShownRow& row) { return !viewport.intersects(row.rect); });
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.constLast().texts.join(u'|'), hosts[hosts.size() - 2]);

    scrollToTheEditor(p);
    rows = shownRows(&p);
    rows.removeIf([&](const ShownRow& row) { return !viewport.intersects(row.rect); });
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.constFirst().texts.join(u'|'), QStringLiteral("org.example.App0|org.example.App0"));
}

// Lists longer than any layout can hold (10,000 applications and 10,000 websites) are reachable to
// their ends: the last application and the last website show with their texts, the middle of each
// list shows consecutive entries one below the other 4 points apart, and a website added at the
// end shows there and goes with its own remove button. The last application above the websites
// goes to <build>/gallery/settings_monitored_list_10000_apps_end.png, the page's end to
// settings_monitored_list_10000_end.png.
TEST_F(SettingsPageTest, AListLongerThanALayoutHoldsIsReachableToItsEnd)
{
    constexpr int kLength = 10000;
    const QStringList apps = numbered(QStringLiteral("org.example.App%1"), kLength);
    const QStringList hosts = numbered(QStringLiteral("site-%1.example.com"), kLength);
    initialSettings.monitoredAppBundleIds = apps;
    initialSettings.monitoredHosts = hosts;
    SettingsPage& p = page();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    QAbstractScrollArea* area = p.scrollArea();
    QScrollBar* bar = area->verticalScrollBar();
    const auto orderOf = [](const ShownRow& row) { return test::numberedEntryOrder(row, kLength, kLength); };
    const auto textOf = [&](int order) {
        return order < kLength ? apps[order] + u'|' + apps[order] : hosts.value(order - kLength);
    };
    const auto picture = [&](const QString& name) {
        QImage image(p.size(), QImage::Format_ARGB32_Premultiplied);
        p.render(&image);
        EXPECT_TRUE(test::saveGalleryPicture(image, name));
    };

    for (const int middle : {kLength / 2, kLength + kLength / 2}) {
        ASSERT_TRUE(test::scrollToEntry(&p, area, orderOf, middle)) << middle;
        const QList<ShownRow> rows = test::rowsInView(&p, area);
        ASSERT_GE(rows.size(), 10) << middle;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(orderOf(rows[i]), orderOf(rows[0]) + i) << middle << " " << i;
            EXPECT_EQ(rows[i].texts.join(u'|'), textOf(orderOf(rows[i]))) << middle << " " << i;
            if (i > 0) {
                EXPECT_EQ(rows[i].rect.top() - rows[i - 1].rect.bottom() - 1, 4) << middle << " " << i;
                EXPECT_EQ(rows[i].rect.height(), rows[0].rect.height()) << middle << " " << i;
                EXPECT_EQ(rows[i].rect.x(), rows[0].rect.x()) << middle << " " << i;
                EXPECT_EQ(rows[i].rect.width(), rows[0].rect.width()) << middle << " " << i;
            }
        }
        EXPECT_GT(rows.constFirst().rect.width(), 300) << "a row spans its card";
    }

    ASSERT_TRUE(test::scrollToEntry(&p, area, orderOf, kLength - 1)) << "the last application";
    picture(QStringLiteral("settings_monitored_list_10000_apps_end.png"));

    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    QList<ShownRow> rows = test::rowsInView(&p, area);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.constLast().texts.join(u'|'), hosts.constLast()) << "the last website";
    picture(QStringLiteral("settings_monitored_list_10000_end.png"));

    const QString added = QStringLiteral("added.example.org");
    p.monitorList()->addHost(added);
    ASSERT_EQ(saves().size(), 1);
    QCoreApplication::processEvents();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    rows = test::rowsInView(&p, area);
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_EQ(rows.constLast().texts.join(u'|'), added) << "the added website at the end";
    QTest::mouseClick(rows.constLast().remove, Qt::LeftButton);
    ASSERT_EQ(saves().size(), 2);
    EXPECT_EQ(saves().constLast().monitoredHosts, hosts);
    QCoreApplication::processEvents();
    rows = test::rowsInView(&p, area);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.constLast().texts.join(u'|'), hosts.constLast());
}

} // namespace
} // namespace velmora
