#include "settings/SettingsDrawer.h"

#include "settings/SettingsPage.h"
#include "settings/detail/DrawerCloseButton.h"
#include "ui_kit/DossierStyle.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/V3Backdrop.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

QColor edgeLineColor()
{
    return V3Palette::withOpacity(V3Palette::purple(), 0.18);
}

// The header bar: its own darker band with a line along the bottom.
class DrawerHeader final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), V3Palette::withOpacity(V3Palette::cardBottom(), 0.6));
        painter.fillRect(QRectF(0, height() - 1, width(), 1), edgeLineColor());
    }
};

// A line drawn over everything at the drawer's left edge.
class EdgeLine final : public QWidget
{
public:
    explicit EdgeLine(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), edgeLineColor()); }
};

} // namespace

SettingsDrawer::SettingsDrawer(SanCoordinator& coordinator, LoginItemManager& loginItem, const AppCatalog* catalog,
                               AppScan scan, PreviewRandom random, QWidget* parent)
    : QWidget(parent)
    , m_header(new DrawerHeader(this))
    , m_title(plainLabel(QStringLiteral("奥 术 · SETTINGS"),
                         V3Font::tracked(V3Font::engraved(15, QFont::DemiBold), 2.4), V3Palette::ink(), m_header))
    , m_close(new DrawerCloseButton(m_header))
    , m_page(new SettingsPage(coordinator, loginItem, catalog, std::move(scan), std::move(random), this))
    , m_edgeLine(new EdgeLine(this))
{
    DossierStyle::applyControls(this);
    auto* glow = new QGraphicsDropShadowEffect(m_title);
    glow->setColor(V3Palette::withOpacity(V3Palette::purple(), 0.6));
    glow->setBlurRadius(8);
    glow->setOffset(0, 0);
    m_title->setGraphicsEffect(glow);

    auto* bar = new QHBoxLayout(m_header);
    bar->setContentsMargins(22, 14, 22, 14);
    bar->setSpacing(12);
    bar->addWidget(m_title, 0, Qt::AlignVCenter);
    bar->addStretch(1);
    bar->addWidget(m_close, 0, Qt::AlignVCenter);
    connect(m_close, &QAbstractButton::clicked, this, &SettingsDrawer::closeRequested);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_header);
    stack->addWidget(m_page, 1);
}

void SettingsDrawer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_edgeLine->setGeometry(0, 0, 1, height());
    m_edgeLine->raise();
}

void SettingsDrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& layer = m_background.layer(size(), devicePixelRatioF(), QString(), [this](QPainter& p) {
        const QRectF area(QPointF(0, 0), QSizeF(size()));
        p.fillRect(area, V3Palette::cardBottom());
        p.setOpacity(0.92);
        V3Backdrop::paint(p, area);
    });
    painter.drawPixmap(0, 0, layer);
}

} // namespace velmora
