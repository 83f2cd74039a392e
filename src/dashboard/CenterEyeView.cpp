#include "dashboard/CenterEyeView.h"

#include "dashboard/CenterEyeModel.h"
#include "effects/SystemRandomSource.h"
#include "effects/TentacleGenerator.h"
#include "platform/linux/SteadyClock.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace velmora {

namespace {

TentacleFieldParams eyeParams(std::vector<Branch> branches)
{
    TentacleFieldParams p;
    p.branches = std::move(branches);
    p.duration = 0.5;
    p.themeColor = SanSettings::ThemeColor::purple;
    p.swaySpeed = 0.45;
    p.lengthOverride.reset();
    p.widthMultiplier = 1.0;
    p.swayAmpScale = 1.0;
    p.impulseScale = 1.0;
    p.fps = 30;
    p.debugTag = QStringLiteral("home-orb");
    p.drawSuckers = true;
    p.useShaderEnhancement = true;
    p.physicsIterations = 3;
    p.physicsMaxSubsteps = 2;
    p.loopPlaybackAfter = 1.2;
    p.loopFrameCount = 48;
    return p;
}

} // namespace

CenterEyeView::Services CenterEyeView::Services::production()
{
    Services s;
    s.clock = &SteadyClock::shared();
    s.random = &SystemRandomSource::forThisThread();
    s.field = TentacleField::Services::production();
    return s;
}

CenterEyeView::CenterEyeView(QWidget* parent) : CenterEyeView(Services::production(), parent) {}

CenterEyeView::CenterEyeView(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_drawnScale(CenterEyeModel::scale(m_san))
    , m_scaleAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_scaleAnimation->setDuration(static_cast<int>(kScaleAnimationMs));
    m_scaleAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_drawnScale = value.toDouble();
        placeField();
    });
}

CenterEyeView::~CenterEyeView() = default;

double CenterEyeView::targetScale() const
{
    return CenterEyeModel::scale(m_san);
}

void CenterEyeView::setViewSize(double size)
{
    if (!std::isfinite(size) || size == m_viewSize)
        return;
    m_viewSize = size;
    sync();
}

void CenterEyeView::setSan(double san)
{
    if (san == m_san)
        return;
    const double before = m_san;
    m_san = san;
    if (CenterEyeModel::isShown(before) && CenterEyeModel::isShown(san) && m_field) {
        m_scaleAnimation->stop();
        m_scaleAnimation->setStartValue(m_drawnScale);
        m_scaleAnimation->setEndValue(targetScale());
        m_scaleAnimation->start();
    }
    sync();
}

void CenterEyeView::setPaused(bool paused)
{
    m_paused = paused;
    if (m_field)
        m_field->setPaused(paused);
}

void CenterEyeView::regenerateIfNeeded()
{
    if (!CenterEyeModel::needsRegeneration(m_generatedFor, m_viewSize))
        return;
    m_branches = TentacleGenerator::makeRadialBranches(*m_services.random, CenterEyeModel::kTentacles, std::nullopt,
                                                       m_viewSize);
    m_resetToken = QUuid::createUuid();
    m_generatedFor = m_viewSize;
}

void CenterEyeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sync(); // the appearance of the ring makes its first branches
}

void CenterEyeView::sync()
{
    if (!CenterEyeModel::isShown(m_san)) {
        // From 90 up the ring is gone with its field's state; the branches are kept.
        m_scaleAnimation->stop();
        delete m_field;
        return;
    }
    if (!isVisible())
        return;
    regenerateIfNeeded();
    if (m_branches.empty())
        return;
    if (!m_field) {
        m_scaleAnimation->stop();
        m_drawnScale = targetScale();
        m_field = new TentacleField(*m_services.clock, m_services.field, this);
        m_field->setParams(eyeParams(m_branches));
        m_field->setResetToken(m_resetToken);
        m_field->setPaused(m_paused);
        m_field->setRepaintsWhole(true); // it is drawn scaled, below
        m_field->installEventFilter(this);
        placeField();
        m_field->show();
        return;
    }
    if (m_field->resetToken() != m_resetToken) {
        m_field->setParams(eyeParams(m_branches));
        m_field->setResetToken(m_resetToken);
    }
    placeField();
}

void CenterEyeView::placeField()
{
    if (!m_field)
        return;
    const double side = m_viewSize * m_drawnScale;
    const QPointF centre = QRectF(rect()).center();
    m_field->setGeometry(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side).toAlignedRect());
}

bool CenterEyeView::eventFilter(QObject* watched, QEvent* event)
{
    // The field lays its tentacles out for the whole square; it is drawn scaled into the
    // smaller square it occupies.
    // The type comes first: the field's own destructor sends events here, and comparing with the
    // half-destroyed field through its QPointer would cast it to a type it no longer has.
    if (event->type() == QEvent::Paint && watched == m_field) {
        if (m_viewSize > 0) {
            QPainter p(m_field);
            p.scale(m_field->width() / m_viewSize, m_field->height() / m_viewSize);
            m_field->paintCurrentFrame(p);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
