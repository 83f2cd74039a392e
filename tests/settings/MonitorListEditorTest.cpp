#include "core/SanCoordinatorTestAccess.h"
#include "platform/fake/FakeAppCatalog.h"
#include "settings/MonitorListSettingsView.h"
#include "settings/SettingsFixture.h"
#include "settings/detail/AppPickerGrid.h"
#include "settings/detail/SwitchButton.h"
#include "support/EventLoopWait.h"
#include "ui_kit/ElidedLabel.h"
#include "ui_kit/SymbolView.h"

#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace velmora {
namespace {

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromLatin1(i);
    return out;
}

// An editor on a coordinator whose saves are recorded; the catalog knows one application.
class MonitorListEditorTest : public test::SettingsFixture
{
protected:
    MonitorListSettingsView& editor()
    {
        if (!m_editor) {
            makeRecording();
            m_editor = std::make_unique<MonitorListSettingsView>(*coordinator, &catalog,
                                                                 [] { return QList<DesktopApp>{}; });
            m_editor->resize(500, 600);
            m_editor->show();
        }
        return *m_editor;
    }

    void TearDown() override { m_editor.reset(); }

    FakeAppCatalog catalog{{DesktopApp{QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), {}, {}, {}}}};
    std::unique_ptr<MonitorListSettingsView> m_editor;
};

// Committed picks append only the ids not yet listed, in the order given, with one save; a
// commit of listed ids saves nothing.
TEST_F(MonitorListEditorTest, CommitAppendsOnlyNewIds)
{
    initialSettings.monitoredAppBundleIds = list({"a"});
    MonitorListSettingsView& e = editor();
    e.commitPickedApps(list({"b", "a", "c"}));
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves().constLast().monitoredAppBundleIds, list({"a", "b", "c"}));
    EXPECT_EQ(e.appRowIds(), list({"a", "b", "c"}));
    e.commitPickedApps(list({"c", "a"}));
    EXPECT_EQ(saves().size(), 1);
}

// A listed host saves nothing but still closes the sheet; a new one is appended and saved.
TEST_F(MonitorListEditorTest, AddHostClosesTheSheetEitherWay)
{
    initialSettings.monitoredHosts = list({"weibo.com"});
    MonitorListSettingsView& e = editor();
    e.openHostInput();
    ASSERT_NE(e.hostInput(), nullptr);
    e.addHost(QStringLiteral("weibo.com"));
    EXPECT_EQ(e.hostInput(), nullptr);
    EXPECT_TRUE(saves().isEmpty());

    e.openHostInput();
    e.addHost(QStringLiteral("x.com"));
    EXPECT_EQ(e.hostInput(), nullptr);
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves().constLast().monitoredHosts, list({"weibo.com", "x.com"}));
    EXPECT_EQ(e.hostRowHosts(), list({"weibo.com", "x.com"}));
}

// Removing drops every equal entry and saves, also when there was none.
TEST_F(MonitorListEditorTest, RemoveDropsEveryEqualEntry)
{
    initialSettings.monitoredAppBundleIds = list({"x", "y", "x"});
    initialSettings.monitoredHosts = list({"a.com"});
    MonitorListSettingsView& e = editor();
    e.removeApp(QStringLiteral("x"));
    ASSERT_EQ(saves().size(), 1);
    EXPECT_EQ(saves().constLast().monitoredAppBundleIds, list({"y"}));
    e.removeApp(QStringLiteral("absent"));
    EXPECT_EQ(saves().size(), 2);
    e.removeHost(QStringLiteral("a.com"));
    EXPECT_TRUE(saves().constLast().monitoredHosts.isEmpty());
    EXPECT_TRUE(e.hostRowHosts().isEmpty());
}

// The badge shows one decimal after the sign; names come from the catalog, else the id.
TEST_F(MonitorListEditorTest, BadgeAndNames)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{3, "×3.0"}, {1.5, "×1.5"}, {10, "×10.0"}, {0.5, "×0.5"}, {4.95, "×5.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(MonitorListSettingsView::multiplierText(c.value), QString::fromUtf8(c.text)) << c.value;
    EXPECT_EQ(MonitorListSettingsView::appDisplayName(&catalog, QStringLiteral("org.gnome.Terminal")),
              QStringLiteral("Terminal"));
    EXPECT_EQ(MonitorListSettingsView::appDisplayName(&catalog, QStringLiteral("uninstalled")),
              QStringLiteral("uninstalled"));
    EXPECT_EQ(MonitorListSettingsView::appDisplayName(nullptr, QStringLiteral("a")), QStringLiteral("a"));
}

// An application installed after the program started, and then picked, is named and shown with
// its icon from the entry it was picked from, which the catalog read at start-up does not know,
// in this editor and in any built later; an application nobody knows keeps the dashed symbol and
// its id.
TEST_F(MonitorListEditorTest, PickedEntryNamesItsRow)
{
    QTemporaryDir dir;
    QImage red(32, 32, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("fresh.png"))));
    const DesktopApp fresh{QStringLiteral("org.example.Fresh"), QStringLiteral("Fresh Tool"),
                           dir.filePath(QStringLiteral("fresh.png")), {}, {}};
    initialSettings.monitoredAppBundleIds = list({"org.example.Gone"});
    makeRecording();
    MonitorListSettingsView e(*coordinator, &catalog, [fresh] { return QList<DesktopApp>{fresh}; });
    e.resize(500, 600);
    e.show();
    e.openAppPicker();
    AppPickerSheet* sheet = e.appPicker();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !sheet->model().loading(); }));
    QTest::mouseClick(sheet->grid()->viewport(), Qt::LeftButton, {}, sheet->grid()->tileRect(0).center());
    sheet->commit();
    EXPECT_EQ(e.appPicker(), nullptr);
    EXPECT_EQ(e.appRowIds(), list({"org.example.Gone", "org.example.Fresh"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed sheet goes

    QStringList texts;
    int icons = 0;
    for (const QLabel* label : e.findChildren<QLabel*>()) {
        texts << label->text();
        icons += label->pixmap().isNull() ? 0 : 1;
    }
    for (const ElidedLabel* label : e.findChildren<ElidedLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Fresh Tool"))) << qPrintable(texts.join(u'|'));
    EXPECT_EQ(texts.count(QStringLiteral("org.example.Fresh")), 1) << "the id line only, not the name";
    EXPECT_EQ(texts.count(QStringLiteral("org.example.Gone")), 2) << "an unknown id is its own name";
    EXPECT_EQ(icons, 1);
    int dashed = 0;
    for (const SymbolView* symbol : e.findChildren<SymbolView*>())
        dashed += symbol->name() == QLatin1String("app.dashed") ? 1 : 0;
    EXPECT_EQ(dashed, 1);

    // Another editor built later in the same run (the settings page's) names it too.
    MonitorListSettingsView later(*coordinator, &catalog, [] { return QList<DesktopApp>{}; });
    later.resize(500, 600);
    later.show();
    bool named = false;
    for (const ElidedLabel* label : later.findChildren<ElidedLabel*>())
        named = named || label->text() == QLatin1String("Fresh Tool");
    EXPECT_TRUE(named);
}

// Opening never rewrites a stored multiplier, even one off the slider's steps or range.
TEST_F(MonitorListEditorTest, OpeningSavesNothing)
{
    for (const double stored : {10.0, 3.05}) {
        m_editor.reset();
        initialSettings.monitorMultiplier = stored;
        MonitorListSettingsView& e = editor();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saves().isEmpty()) << stored;
        EXPECT_EQ(coordinator->settings().monitorMultiplier, stored);
        EXPECT_EQ(e.multiplierSlider()->value(), MonitorListSettingsView::sliderPosition(stored));
    }
    EXPECT_EQ(MonitorListSettingsView::sliderPosition(10), MonitorListSettingsView::kSliderMax);
}

// Each step of the user's slider saves once, in tenths; the switch hides the blocks below it
// and keeps what they hold.
TEST_F(MonitorListEditorTest, SliderStepsAndSwitch)
{
    initialSettings.monitoredHosts = list({"a.com"});
    MonitorListSettingsView& e = editor();
    e.multiplierSlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(saves().size(), 1);
    EXPECT_DOUBLE_EQ(saves().constLast().monitorMultiplier, 3.1);
    EXPECT_EQ(e.badgeText(), QStringLiteral("×3.1"));
    e.multiplierSlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(saves().size(), 2);
    EXPECT_DOUBLE_EQ(saves().constLast().monitorMultiplier, 3.2);

    EXPECT_TRUE(e.detailsShown());
    e.enabledSwitch()->click();
    ASSERT_EQ(saves().size(), 3);
    EXPECT_FALSE(saves().constLast().monitorListEnabled);
    EXPECT_FALSE(e.detailsShown());
    e.enabledSwitch()->click();
    EXPECT_TRUE(e.detailsShown());
    EXPECT_DOUBLE_EQ(coordinator->settings().monitorMultiplier, 3.2);
    EXPECT_EQ(e.hostRowHosts(), list({"a.com"}));
}

// A change made elsewhere shows at once: the view follows the published record.
TEST_F(MonitorListEditorTest, FollowsTheRecord)
{
    MonitorListSettingsView& e = editor();
    SanSettings s = coordinator->settings();
    s.monitoredAppBundleIds = list({"org.gnome.Terminal"});
    s.monitorMultiplier = 4.5;
    SanCoordinatorTestAccess(*coordinator).publishSettings(s);
    EXPECT_EQ(e.appRowIds(), list({"org.gnome.Terminal"}));
    EXPECT_EQ(e.badgeText(), QStringLiteral("×4.5"));
    EXPECT_EQ(e.multiplierSlider()->value(), 45);
}

} // namespace
} // namespace velmora
