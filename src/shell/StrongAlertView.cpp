#include "shell/StrongAlertView.h"

#include "core/MemeQuotes.h"
#include "core/SanCoordinator.h"
#include "shell/AlertAnswerButton.h"
#include "shell/StrongAlertModel.h"
#include "shell/detail/RoundedWindowShape.h"
#include "shell/detail/StrongAlertParts.h"
#include "ui_kit/SanType.h"
#include "ui_kit/Shadow.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

namespace velmora {

namespace {

constexpr double kIconGlowBlur = 22;

} // namespace

StrongAlertView::StrongAlertView(AlertEvent::Reason reason, SanCoordinator& coordinator,
                                 std::function<void(AlertEvent::Response)> onResponse, bool translucent,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_reason(reason)
    , m_coordinator(coordinator)
    , m_onResponse(std::move(onResponse))
    , m_margin(translucent ? kShadowMargin : 0)
{
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setWindowTitle(QStringLiteral("Velmora"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kCardWidth + 2 * m_margin, kCardHeight + 2 * m_margin);
    // Without a compositor nothing of the window can be see-through: the corners are cut off.
    if (!translucent)
        m_shape = new detail::RoundedWindowShape(*this, cardRect(), kCornerRadius);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m_margin, m_margin, m_margin, m_margin);
    column->setSpacing(18);
    // A box layout puts no spacing next to a spacer item, so the 18 that follows the 4 pt top
    // spacer is added by hand: the icon sits 22 below the card's top edge.
    column->addSpacing(4 + 18);

    m_icon = new detail::AlertIconBlock(QStringLiteral("appicon"), this);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);

    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(V3Font::withChineseFace(SanType::systemFont(22, QFont::Bold)));
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_title->setContentsMargins(kSideInset, 0, kSideInset, 0);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, V3Palette::ink());
    m_title->setPalette(titlePalette);
    m_title->setText(StrongAlertModel::title(reason));
    column->addWidget(m_title);

    m_readout = new detail::SanReadout(this);
    column->addWidget(m_readout);

    m_message = new detail::CenteredTextView(V3Font::tracked(V3Font::cjk(13), 0.5), V3Palette::inkSoft(), 4,
                                             kSideInset, this);
    column->addWidget(m_message);
    // Takes any free height but never less than 8 (an Expanding spacer could shrink to 0).
    column->addSpacerItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));

    m_snooze = new AlertAnswerButton([](bool active) { return StrongAlertModel::snoozeFace(active); }, this);
    m_potion = new AlertAnswerButton(
        [this](bool active) {
            return StrongAlertModel::potionFace(m_coordinator.recoveryPotionsRemaining(), active);
        },
        this);
    // The two faces share the row equally, whatever their texts' widths.
    for (AlertAnswerButton* b : {m_snooze, m_potion})
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* answers = new QHBoxLayout;
    answers->setContentsMargins(kSideInset, 0, kSideInset, kBottomInset);
    answers->setSpacing(12);
    answers->addWidget(m_snooze, 1);
    answers->addWidget(m_potion, 1);
    column->addLayout(answers);

    connect(m_snooze, &QAbstractButton::clicked, this, [this] { respond(AlertEvent::Response::snoozed); });
    connect(m_potion, &QAbstractButton::clicked, this, [this] { respond(AlertEvent::Response::usedPotion); });
    for (AlertAnswerButton* b : {m_snooze, m_potion})
        connect(b, &AlertAnswerButton::faceChanged, this, [this] { update(); });

    coordinator.connectPublishedChanges(this, [this] { refresh(); });
    refresh();
}

QRect StrongAlertView::cardRect() const
{
    return {m_margin, m_margin, kCardWidth, kCardHeight};
}

QRegion StrongAlertView::windowShape() const
{
    return m_shape ? m_shape->pixels() : QRegion();
}

QString StrongAlertView::titleText() const
{
    return m_title->text();
}

QString StrongAlertView::messageText() const
{
    return m_message->text();
}

void StrongAlertView::refresh()
{
    const double san = m_coordinator.currentSan();
    m_readout->setValue(StrongAlertModel::sanText(san), StrongAlertModel::sanTint(san));
    const int minutes = StrongAlertModel::messageMinutes(m_reason, m_coordinator.todayImmersionSeconds(),
                                                         m_coordinator.continuousWorkMinutes());
    const std::optional<QString> app =
        StrongAlertModel::topAppName(m_coordinator.todayAppList(), m_coordinator.settings().monitoredAppBundleIds);
    m_message->setText(MemeQuotes::strongAlertMessage(minutes, app, san));
    m_potion->refreshFace();
}

void StrongAlertView::respond(AlertEvent::Response response)
{
    // One answer per alert: a second click queued behind the first must not answer again.
    if (m_answered)
        return;
    m_answered = true;
    if (m_onResponse)
        m_onResponse(response);
}

void StrongAlertView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_potion->isEnabled())
            m_potion->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept(); // the answers are the only ways out
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void StrongAlertView::closeEvent(QCloseEvent* event)
{
    if (m_closeAllowed)
        event->accept();
    else
        event->ignore();
}

void StrongAlertView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Dragging the background moves the window; the window manager does it where it can.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void StrongAlertView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void StrongAlertView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

void StrongAlertView::paintBackgroundLayer(QPainter& painter) const
{
    const QRectF card(cardRect());
    QPainterPath shape;
    shape.addRoundedRect(card, kCornerRadius, kCornerRadius);
    const auto drawCard = [&](QPainter& q) {
        q.fillPath(shape, V3Palette::topToBottom(card, {{0.0, V3Palette::cardTop()}, {1.0, V3Palette::cardBottom()}}));
    };
    if (m_margin > 0)
        Shadow::paintShadowOnly(painter, QRectF(rect()), 22, V3Palette::withOpacity(V3Palette::purple(), 0.35),
                                QPointF(0, 6), drawCard);
    else
        painter.fillRect(rect(), V3Palette::bgVoid()); // seen only along the card's rim: the corners are cut
    // The card's translucent colours lie on the darkest surface, not on whatever is behind the
    // window: nothing behind the card shows through it.
    painter.fillPath(shape, V3Palette::bg1());
    drawCard(painter);
    painter.setPen(QPen(V3Palette::withOpacity(V3Palette::purple(), 0.3), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);

    // The icon's soft glow: a 140 pt rounded square blurred behind the tile.
    const QRectF glow(m_icon->geometry());
    painter.save();
    painter.setClipPath(shape);
    Shadow::paintShadowOnly(painter, glow.adjusted(-3 * kIconGlowBlur, -3 * kIconGlowBlur, 3 * kIconGlowBlur,
                                                   3 * kIconGlowBlur),
                            kIconGlowBlur, V3Palette::withOpacity(V3Palette::purpleLight(), 0.18), QPointF(0, 0),
                            [&](QPainter& q) {
                                QPainterPath square;
                                square.addRoundedRect(glow, 24, 24);
                                q.fillPath(square, Qt::black);
                            });
    painter.restore();
}

void StrongAlertView::paintGlow(QPainter& painter, const AlertAnswerButton* button) const
{
    const AlertAnswerFace face = button->currentFace();
    if (!face.glow || face.glow->alpha() == 0 || face.glowRadius <= 0)
        return;
    const QRectF r(button->geometry());
    const double pad = 3 * face.glowRadius;
    Shadow::paintShadowOnly(painter, r.adjusted(-pad, -pad, pad, pad), face.glowRadius, *face.glow, QPointF(0, 0),
                            [&](QPainter& q) {
                                // The glow follows the face's own coverage: mostly its border,
                                // faintly its translucent fill.
                                AlertAnswerButton::paintShape(q, r, face);
                            });
}

void StrongAlertView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, m_background.layer(size(), devicePixelRatioF(), QString(),
                                          [this](QPainter& layer) { paintBackgroundLayer(layer); }));
    paintGlow(p, m_snooze);
    paintGlow(p, m_potion);
}

} // namespace velmora
