#pragma once

#include "core/AppUsageEntry.h"
#include "dashboard/CenterEyeView.h"
#include "dashboard/HomeLayout.h"
#include "dashboard/RitualBook.h"
#include "platform/OverlaySurface.h"
#include "ui_kit/LayerCache.h"

#include <QTimer>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QScrollArea;

namespace velmora {

class Clock;
class DailyQuestsCard;
class HomeSheet;
class MainWindowVisibility;
class PollutionRadarCard;
class SanCardView;
class SanCoordinator;
class SanCurveCard;
class V3Card;
class V3PlaqueHeader;
class VesselsCard;

// The five cards of the home page, in the order the page lays them out.
enum class HomeCard { sanity, curve, pollution, vessels, quests };

// The dossier dashboard that fills the main window: the backdrop, the title plaque and five
// cards in two rows, laid out by HomeLayout for the page's size. Below a page height of 700 the
// rows keep their least height and the page scrolls, so every card stays whole and reachable.
// It owns the frame; each card's content is given to it (the SAN card's is its own). The page
// keeps the view state the cards share (rituals, away baselines) and persists nothing. While its
// window is off screen (closed, minimised or covered) it leaves the cards as they are and brings
// them up to date when the window shows again. Main thread only.
class HomePage final : public QWidget
{
    Q_OBJECT

public:
    // The references must outlive the page. The SAN card's centre eye is built on `eye`.
    HomePage(SanCoordinator& coordinator, MainWindowVisibility& visibility, const Clock& clock,
             CenterEyeView::Services eye, QWidget* parent = nullptr);
    ~HomePage() override;

    // Puts `content` (the page takes ownership) into a card, in place of what it held. Cards
    // given nothing stay empty frames.
    void setCardContent(HomeCard card, QWidget* content);
    V3Card* card(HomeCard card) const;
    V3PlaqueHeader* plaque() const { return m_plaque; }
    SanCardView* sanCard() const { return m_sanCard; }
    // The curve and quests cards while they hold their own content.
    SanCurveCard* curveCard() const { return m_curveCard; }
    DailyQuestsCard* questsCard() const { return m_questsCard; }
    const HomeLayout& currentLayout() const { return m_layout; }
    // The scrolling sheet that holds the plaque and the cards (its coordinates are the layout's).
    QWidget* sheet() const;
    QScrollArea* scrollArea() const { return m_scroll; }

    RitualBook& ritualBook() { return m_ritualBook; }
    const RitualBook& ritualBook() const { return m_ritualBook; }
    // Today's away counters of the core, as the back-to-reality estimate reads them.
    AwayCounters awayCounters() const;

    QString dateText() const;
    // The gear's action: asks the page's owner for the settings drawer (openSettingsRequested).
    void postOpenSettings();

    // Where the SAN card shows its orb's and eye's frames without a repaint through Qt (see
    // SanCardView::setSurfaceFactory).
    void setSurfaceFactory(ChildSurfaceFactory factory);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The title plaque's gear was pressed: the owner opens its settings drawer.
    void openSettingsRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyLayout();
    void paintSheet(QPainter& p, const QRegion& exposed);
    void refresh();
    void refreshCurve();
    void refreshTodayList();
    // True (and `pending` set) while the window is off screen: the refresh waits for catchUp().
    bool deferWhileOffScreen(bool& pending);
    void catchUp();
    void appear();

    SanCoordinator& m_coordinator;
    MainWindowVisibility& m_visibility;
    const Clock& m_clock;
    RitualBook m_ritualBook;
    HomeLayout m_layout;
    QScrollArea* m_scroll;
    HomeSheet* m_sheet;
    V3PlaqueHeader* m_plaque;
    std::array<V3Card*, 5> m_cards{};
    SanCardView* m_sanCard;
    SanCurveCard* m_curveCard = nullptr;
    DailyQuestsCard* m_questsCard = nullptr;
    QPointer<PollutionRadarCard> m_pollutionCard;
    QPointer<VesselsCard> m_vesselsCard;
    bool m_refreshPending = false;
    bool m_todayListPending = false;
    bool m_catchingUp = false;
    // The list of the day the pollution and vessels cards show, once they show one.
    std::optional<QList<AppUsageEntry>> m_shownTodayList;
    LayerCache m_background;
    // Moves the curve's NOW on while the page is shown, also when no published value changes.
    QTimer m_nowTimer;
};

} // namespace velmora
