#include "dashboard/HomePage.h"

#include "core/SanCoordinator.h"
#include "dashboard/DailyQuestsCard.h"
#include "dashboard/MainWindowVisibility.h"
#include "dashboard/PollutionRadarCard.h"
#include "dashboard/RomanDate.h"
#include "dashboard/SanCardView.h"
#include "dashboard/SanCurveCard.h"
#include "dashboard/V3PlaqueHeader.h"
#include "dashboard/VesselsCard.h"
#include "dashboard/detail/BareScroll.h"
#include "dashboard/detail/HomeSheet.h"
#include "platform/Clock.h"
#include "platform/DateHelpers.h"
#include "ui_kit/DossierStyle.h"
#include "ui_kit/RegionPaint.h"
#include "ui_kit/V3Backdrop.h"
#include "ui_kit/V3Card.h"
#include "ui_kit/V3Palette.h"

#include <QLayoutItem>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

struct CardFrame
{
    HomeCard card;
    const char16_t* icon;
    double padding;
    double extraLeading;
    double extraTop;
};

constexpr std::array<CardFrame, 5> kFrames = {{
    {HomeCard::sanity, u"sanity", 16, 0, 0},
    {HomeCard::curve, u"sanity_curve", 22, 0, -10},
    {HomeCard::pollution, u"pollution_web", 22, 0, 0},
    {HomeCard::vessels, u"vessel", 22, 0, -10},
    {HomeCard::quests, u"daily_quests", 22, -10, -15},
}};

std::size_t index(HomeCard card)
{
    return static_cast<std::size_t>(card);
}

// A card's rectangle in whole pixels, its edges rounded, so that neighbours keep their gutter.
QRect snapped(const QRectF& r)
{
    const int left = static_cast<int>(std::lround(r.left()));
    const int top = static_cast<int>(std::lround(r.top()));
    return {left, top, static_cast<int>(std::lround(r.right())) - left, static_cast<int>(std::lround(r.bottom())) - top};
}

QDateTime localTime(double unixSeconds)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(unixSeconds * 1000.0));
}

} // namespace

HomePage::HomePage(SanCoordinator& coordinator, MainWindowVisibility& visibility, const Clock& clock,
                   CenterEyeView::Services eye, QWidget* parent)
    : QWidget(parent)
    , m_coordinator(coordinator)
    , m_visibility(visibility)
    , m_clock(clock)
    , m_ritualBook(clock, RitualBook::Actions{
                              [this](double points) { m_coordinator.relieveImmersion(points); },
                              [this] { m_coordinator.usePotion(); },
                          })
    , m_scroll(new QScrollArea(this))
    , m_sheet(new HomeSheet([this](QPainter& p, const QRegion& exposed) { paintSheet(p, exposed); },
                            [this] { applyLayout(); }))
    , m_plaque(new V3PlaqueHeader(RomanDate::romanDateText(localTime(clock.now())), [this] { postOpenSettings(); },
                                  m_sheet))
{
    // The sheet's layer starts with the opaque backdrop, so nothing under the page is painted (the
    // main window's own backdrop never builds its window-sized layer while the page covers it).
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_sheet->setMinimumHeight(static_cast<int>(std::ceil(HomeLayout::kMinPageHeight)));
    makeBareScroll(m_scroll, m_sheet);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Below its minimum height the page scrolls: its bar is the dossier's thin one, which draws
    // no track, so the scroll area fills what lies beside the opaque sheet.
    DossierStyle::applyControls(m_scroll);
    QPalette beside = m_scroll->palette();
    beside.setColor(QPalette::Window, V3Palette::bgVoid());
    m_scroll->setPalette(beside);
    m_scroll->setAutoFillBackground(true);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scroll);
    for (const CardFrame& f : kFrames) {
        V3CardStyle style;
        style.padding = f.padding;
        style.withCorners = true;
        style.backgroundIcon = QString::fromUtf16(f.icon);
        style.backgroundIconSize = 180;
        style.backgroundIconExtraLeading = f.extraLeading;
        style.backgroundIconExtraTop = f.extraTop;
        m_cards[index(f.card)] = new V3Card(style, m_sheet);
    }
    m_sanCard = new SanCardView(std::move(eye));
    m_sanCard->setImmersionSource([this] { return m_coordinator.todayImmersionSeconds(); });
    setCardContent(HomeCard::sanity, m_sanCard);
    m_curveCard = new SanCurveCard;
    setCardContent(HomeCard::curve, m_curveCard);
    m_questsCard = new DailyQuestsCard(m_ritualBook, m_clock,
                                       DailyQuestsCard::Sources{
                                           [this] { return awayCounters(); },
                                           [this] { return m_coordinator.recoveryPotionsRemaining(); },
                                       });
    setCardContent(HomeCard::quests, m_questsCard);
    // Where today's screen time went: both cards read the coordinator's list of the day.
    m_pollutionCard = new PollutionRadarCard;
    m_vesselsCard = new VesselsCard;
    setCardContent(HomeCard::pollution, m_pollutionCard);
    setCardContent(HomeCard::vessels, m_vesselsCard);
    connect(&m_coordinator, &SanCoordinator::todayAppListChanged, this, [this] { refreshTodayList(); });
    refreshTodayList();

    // Widgets persist across changes (hover state survives); only their values are replaced.
    m_coordinator.connectPublishedChanges(this, [this] { refresh(); });
    connect(&m_visibility, &MainWindowVisibility::isAnimatingChanged, this,
            [this](bool animating) {
                // Back on screen: first what changed meanwhile, then the animations.
                if (animating)
                    catchUp();
                if (m_sanCard)
                    m_sanCard->setPaused(!animating);
            });
    m_sanCard->setPaused(!m_visibility.isAnimating());
    m_nowTimer.setInterval(static_cast<int>(SanCoordinator::kRefreshIntervalSeconds * 1000));
    m_nowTimer.setTimerType(Qt::VeryCoarseTimer); // on whole seconds, with the other timers
    connect(&m_nowTimer, &QTimer::timeout, this, [this] { refreshCurve(); });
    refresh();
    applyLayout();
}

HomePage::~HomePage() = default;

void HomePage::setCardContent(HomeCard which, QWidget* content)
{
    V3Card* frame = card(which);
    QVBoxLayout* layout = frame->contentLayout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget(); old && old != content)
            old->deleteLater();
        delete item;
    }
    if (which == HomeCard::sanity && content != m_sanCard)
        m_sanCard = nullptr;
    if (which == HomeCard::curve && content != m_curveCard)
        m_curveCard = nullptr;
    if (which == HomeCard::quests && content != m_questsCard)
        m_questsCard = nullptr;
    if (which == HomeCard::pollution || which == HomeCard::vessels)
        m_shownTodayList.reset();
    if (content)
        frame->addContent(content);
}

void HomePage::setSurfaceFactory(ChildSurfaceFactory factory)
{
    if (m_sanCard)
        m_sanCard->setSurfaceFactory(std::move(factory));
}

QWidget* HomePage::sheet() const
{
    return m_sheet;
}

V3Card* HomePage::card(HomeCard which) const
{
    return m_cards[index(which)];
}

AwayCounters HomePage::awayCounters() const
{
    return {m_coordinator.todayIdleAwaySeconds(), m_coordinator.todayLockedSeconds(),
            m_coordinator.todayDisplaySleepSeconds()};
}

QString HomePage::dateText() const
{
    return m_plaque->dateText();
}

void HomePage::postOpenSettings()
{
    Q_EMIT openSettingsRequested();
}

QSize HomePage::sizeHint() const
{
    return {1280, 880};
}

bool HomePage::deferWhileOffScreen(bool& pending)
{
    // Off screen the cards are not brought up to date; they catch up when the page shows again.
    pending = !m_catchingUp && !m_visibility.isAnimating();
    return pending;
}

void HomePage::catchUp()
{
    // As the page shows, before its first paint, and when the window is on screen again.
    m_catchingUp = true;
    if (m_refreshPending)
        refresh();
    if (m_todayListPending)
        refreshTodayList();
    m_catchingUp = false;
}

void HomePage::refreshTodayList()
{
    if (deferWhileOffScreen(m_todayListPending))
        return;
    // The list is announced at every refresh of the day's usage; the cards redraw only for a new one.
    const QList<AppUsageEntry> entries = m_coordinator.todayAppList();
    if (m_shownTodayList == entries)
        return;
    m_shownTodayList = entries;
    if (m_pollutionCard)
        m_pollutionCard->setEntries(entries);
    if (m_vesselsCard)
        m_vesselsCard->setEntries(entries);
}

void HomePage::refresh()
{
    if (deferWhileOffScreen(m_refreshPending))
        return;
    refreshCurve();
    if (m_questsCard)
        m_questsCard->refresh();
    if (!m_sanCard)
        return;
    m_sanCard->setSan(m_coordinator.currentSan());
    m_sanCard->setState(m_coordinator.currentState());
}

void HomePage::refreshCurve()
{
    // Every published change rebuilds the curve, so its NOW moves on with the coordinator.
    if (!m_curveCard)
        return;
    const double now = m_clock.now();
    m_curveCard->showDay(m_coordinator.todayReadings(), now, DateHelpers::startOfDay(now),
                         m_coordinator.previousClosingSan(), m_coordinator.currentSan());
}

void HomePage::appear()
{
    m_plaque->setDateText(RomanDate::romanDateText(localTime(m_clock.now())));
    m_ritualBook.captureBaselines(awayCounters());
    if (m_sanCard)
        m_sanCard->refreshClock();
    refreshCurve();
    if (m_questsCard)
        m_questsCard->refresh();
}

void HomePage::applyLayout()
{
    if (!m_cards.back())
        return; // still being built
    m_layout = HomeLayout::compute(m_sheet->width(), m_sheet->height());
    m_plaque->setGeometry(V3PlaqueHeader::geometryFor(m_layout.plaque));
    const std::array<QRectF, 5> rects = {m_layout.sanCard, m_layout.curveCard, m_layout.pollutionCard,
                                         m_layout.vesselsCard, m_layout.questsCard};
    for (std::size_t i = 0; i < rects.size(); ++i)
        m_cards[i]->setGeometry(snapped(rects[i]));
    if (m_sanCard)
        m_sanCard->setOrbSize(m_layout.orbSize);
    m_background.invalidate();
    m_sheet->update();
}

void HomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // What changed while the page was hidden shows in its first paint, not a turn later.
    catchUp();
    // Each appearance: the plaque's date again; the away baselines only the first time.
    appear();
    m_nowTimer.start();
}

void HomePage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_nowTimer.stop();
}

void HomePage::paintSheet(QPainter& p, const QRegion& exposed)
{
    // The backdrop with everything the cards and the plaque cast outside their own rectangles.
    const QPixmap& layer = m_background.layer(m_sheet->size(), m_sheet->devicePixelRatioF(), QString(), [this](QPainter& lp) {
        V3Backdrop::paint(lp, QRectF(m_sheet->rect()));
        V3PlaqueHeader::paintOutside(lp, m_layout.plaque);
        V3Card::paintOutsideOfChildCards(lp, m_sheet);
    });
    paintByRects(p, exposed, [&] { p.drawPixmap(0, 0, layer); });
}

} // namespace velmora
