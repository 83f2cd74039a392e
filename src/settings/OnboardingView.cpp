#include "settings/OnboardingView.h"

#include "platform/NotificationServerProbe.h"
#include "settings/MonitorListSettingsView.h"
#include "settings/detail/OnboardingPages.h"
#include "settings/detail/ScrollEdgeFade.h"
#include "settings/detail/StepDots.h"
#include "settings/detail/VirtualScrollArea.h"
#include "ui_kit/CapsuleButton.h"
#include "ui_kit/DossierStyle.h"
#include "ui_kit/V3Palette.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The rule between the pages and the navigation bar.
class PurpleRule final : public QWidget
{
public:
    explicit PurpleRule(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), V3Palette::purpleLine()); }
};

CapsuleButtonStyle primaryStyle()
{
    return CapsuleButtonStyle{true, V3Palette::purpleDeep(), 88};
}

CapsuleButtonStyle secondaryStyle()
{
    return CapsuleButtonStyle{false, V3Palette::purpleLight(), 88};
}

} // namespace

OnboardingView::OnboardingView(SanCoordinator& coordinator, std::function<void()> onFinish, const AppCatalog* catalog,
                               AppScan scan, NotificationServerProbe& notifications, QWidget* parent)
    : QWidget(parent)
    , m_onFinish(std::move(onFinish))
    , m_notifications(notifications)
{
    setFixedSize(kSize, kSize);
    DossierStyle::applyControls(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_dots = new StepDots(this);
    auto* dotsStrip = new QWidget(this);
    auto* dotsLayout = new QVBoxLayout(dotsStrip);
    dotsLayout->setContentsMargins(0, 26, 0, 14);
    dotsLayout->addWidget(m_dots);
    layout->addWidget(dotsStrip);

    // Only the current page is shown, so the scrolling area is as tall as that page alone.
    auto* pages = new QWidget;
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(40, 0, 40, 0);
    m_pages << OnboardingPages::intro(pages) << OnboardingPages::sanConcept(pages);
    m_notifyAction = new QWidget;
    auto* actionLayout = new QHBoxLayout(m_notifyAction);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    m_notifyButton = new CapsuleButton(QStringLiteral("授权通知"), primaryStyle(), m_notifyAction);
    connect(m_notifyButton, &QAbstractButton::clicked, this, &OnboardingView::requestNotificationPermission);
    actionLayout->addWidget(m_notifyButton);
    m_grantedMark = OnboardingPages::grantedMark(m_notifyAction);
    m_grantedMark->hide();
    actionLayout->addWidget(m_grantedMark);
    m_pages << OnboardingPages::permissions(m_notifyAction, pages);
    m_editor = new MonitorListSettingsView(coordinator, catalog, std::move(scan));
    m_pages << OnboardingPages::monitor(m_editor, pages);
    for (QWidget* page : std::as_const(m_pages))
        pagesLayout->addWidget(page);
    // The last page's lists may be longer than any layout can hold: the area scrolls their rows.
    m_scroll = new VirtualScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    pages->setAutoFillBackground(false);
    m_scroll->setWidget(pages);
    new ScrollEdgeFade(m_scroll, [](const QWidget*) { return V3Palette::bg1(); }); // under the dots
    layout->addWidget(m_scroll, 1);

    layout->addWidget(new PurpleRule(this));
    layout->addWidget(buildNavigation());
    setStep(OnboardingStep::intro);
}

QWidget* OnboardingView::buildNavigation()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(32, 16, 32, 16);
    m_back = new CapsuleButton(QStringLiteral("上一步"), secondaryStyle(), bar);
    connect(m_back, &QAbstractButton::clicked, this, &OnboardingView::goBack);
    row->addWidget(m_back);
    row->addStretch(1);
    m_primary = new CapsuleButton(OnboardingSteps::primaryTitle(m_step), primaryStyle(), bar);
    connect(m_primary, &QAbstractButton::clicked, this, &OnboardingView::goForward);
    row->addWidget(m_primary);
    return bar;
}

QWidget* OnboardingView::currentPage() const
{
    return m_pages.at(int(m_step));
}

void OnboardingView::goBack()
{
    if (const std::optional<OnboardingStep> previous = OnboardingSteps::previous(m_step))
        setStep(*previous);
}

void OnboardingView::goForward()
{
    if (const std::optional<OnboardingStep> next = OnboardingSteps::next(m_step))
        setStep(*next);
    else
        m_onFinish(); // the last page: the step stays
}

void OnboardingView::setStep(OnboardingStep step)
{
    m_step = step;
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setVisible(i == int(step));
    if (isVisible())
        fadeIn(m_pages.at(int(step)));
    m_scroll->verticalScrollBar()->setValue(0);
    m_dots->setStep(step);
    m_back->setVisible(OnboardingSteps::hasBack(step));
    m_primary->setText(OnboardingSteps::primaryTitle(step));
    m_primary->updateGeometry();
    if (step == OnboardingStep::permissions)
        refreshNotificationStatus();
}

void OnboardingView::fadeIn(QWidget* page)
{
    if (m_fade)
        m_fade->stop(); // the previous page's fade ends and drops its effect
    auto* effect = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", page);
    fade->setDuration(StepDots::kAnimationMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve(QEasingCurve::InOutCubic));
    // The effect renders the page off screen: it goes as soon as the page stands.
    connect(fade, &QAbstractAnimation::stateChanged, page, [page](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Stopped)
            page->setGraphicsEffect(nullptr);
    });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool OnboardingView::isAnimating() const
{
    return m_fade || m_dots->isAnimating();
}

void OnboardingView::requestNotificationPermission()
{
    refreshNotificationStatus();
}

void OnboardingView::refreshNotificationStatus()
{
    m_notifications.probe(this, [this](bool available) { setNotifGranted(available); });
}

void OnboardingView::setNotifGranted(bool granted)
{
    m_notifGranted = granted;
    m_notifyButton->setVisible(!granted);
    m_grantedMark->setVisible(granted);
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (!event->isAutoRepeat())
            goForward();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), V3Palette::bg1());
}

} // namespace velmora
