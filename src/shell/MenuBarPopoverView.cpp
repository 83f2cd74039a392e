#include "shell/MenuBarPopoverView.h"

#include "core/AppEvents.h"
#include "core/ImmersionTimer.h"
#include "core/SanCoordinator.h"
#include "shell/MenuBarHoverButton.h"
#include "shell/MenuBarPopoverHeader.h"
#include "shell/PollutionSourceRowView.h"
#include "ui_kit/CapsuleButtonStyle.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/V3Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, SanPalette::border().resolve(appearanceOf(parent)));
    line->setPalette(pal);
    return line;
}

} // namespace

MenuBarPopoverView::MenuBarPopoverView(SanCoordinator& coordinator, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_coordinator(coordinator)
{
    // The popover follows the desktop's light or dark scheme; setting the palette here makes
    // every child resolve the same appearance.
    const Appearance appearance = appearanceOf(nullptr);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SanPalette::surface().resolve(appearance));
    pal.setColor(QPalette::WindowText, CapsuleButtonStyle::primaryLabel(appearance));
    setPalette(pal);
    setFixedWidth(kWidth);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    root->setSpacing(kSpacing);
    root->setSizeConstraint(QLayout::SetFixedSize);

    m_header = new MenuBarPopoverHeader(this);
    m_header->setFixedWidth(kWidth - 2 * kPadding);
    root->addWidget(m_header);
    root->addWidget(divider(this));
    root->addWidget(plainLabel(QStringLiteral("精神污染源"), SanType::systemFont(12, QFont::DemiBold),
                               CapsuleButtonStyle::secondaryLabel(appearance), this));
    m_listSlot = new QVBoxLayout;
    m_listSlot->setContentsMargins(0, 0, 0, 0);
    root->addLayout(m_listSlot);
    root->addWidget(divider(this));

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_openButton = new MenuBarHoverButton(QStringLiteral("打开主界面"), QStringLiteral("window.frame"), true, this);
    m_quitButton = new MenuBarHoverButton(QStringLiteral("退出"), QStringLiteral("power"), false, this);
    actions->addWidget(m_openButton, 1);
    actions->addWidget(m_quitButton, 1);
    root->addLayout(actions);

    connect(m_openButton, &QAbstractButton::clicked, this, [this] {
        // Announce first: the popover is gone right after, the main window must still open.
        Q_EMIT AppEvents::shared().openMainWindow();
        close();
    });
    connect(m_quitButton, &QAbstractButton::clicked, this, [this] { Q_EMIT quitRequested(); });

    coordinator.connectPublishedChanges(this, [this] { refresh(); });
    refresh();
}

void MenuBarPopoverView::refresh()
{
    const MenuBarPopoverModel::Inputs inputs = MenuBarPopoverModel::inputsFrom(m_coordinator);
    m_shownImmersionSeconds = inputs.immersionSeconds;
    const MenuBarPopoverModel next = MenuBarPopoverModel::make(inputs);
    const bool rowsChanged = !m_listBuilt || next.rows != m_model.rows;
    m_model = next;
    m_header->setModel(m_model);
    if (rowsChanged)
        rebuildList();
}

void MenuBarPopoverView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    if (const ImmersionTimer* counters = m_coordinator.immersionTimer()) {
        m_countersWatch = connect(counters, &ImmersionTimer::changed, this, [this] {
            if (m_coordinator.todayImmersionSeconds() != m_shownImmersionSeconds)
                refresh();
        });
    }
}

void MenuBarPopoverView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    disconnect(m_countersWatch);
}

void MenuBarPopoverView::rebuildList()
{
    m_listBuilt = true;
    if (m_listContent) {
        m_listSlot->removeWidget(m_listContent);
        delete m_listContent.data();
    }
    m_listArea = nullptr;
    const Appearance appearance = appearanceOf(this);
    const QColor secondary = CapsuleButtonStyle::secondaryLabel(appearance);
    const int innerWidth = kWidth - 2 * kPadding;

    if (m_model.rows.isEmpty()) {
        auto* empty = new QWidget(this);
        auto* layout = new QVBoxLayout(empty);
        layout->setContentsMargins(0, 8, 0, 8);
        layout->setSpacing(6);
        layout->addWidget(plainLabel(QStringLiteral("尚未采集到今日数据"), SanType::systemFont(13), secondary, empty));
        layout->addWidget(plainLabel(QStringLiteral("使用任意 App 5 秒后开始统计"), SanType::systemFont(11),
                                     V3Palette::withOpacity(secondary, 0.7), empty));
        empty->setFixedWidth(innerWidth);
        m_listContent = empty;
    } else {
        auto* area = new QScrollArea(this);
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidgetResizable(true);
        area->viewport()->setAutoFillBackground(false);
        auto* rows = new QWidget(area);
        rows->setAutoFillBackground(false);
        auto* layout = new QVBoxLayout(rows);
        layout->setContentsMargins(0, 2, 0, 0);
        layout->setSpacing(6);
        for (const PollutionSourceRow& row : m_model.rows)
            layout->addWidget(new PollutionSourceRowView(row, rows));
        area->setWidget(rows);
        area->setFixedSize(innerWidth, std::min(rows->sizeHint().height(), kListMaxHeight));
        m_listArea = area;
        m_listContent = area;
    }
    m_listSlot->addWidget(m_listContent);
    m_listContent->show(); // children added to a shown popup stay hidden otherwise
}

QList<PollutionSourceRowView*> MenuBarPopoverView::rowViews() const
{
    if (!m_listArea || !m_listArea->widget())
        return {};
    return m_listArea->widget()->findChildren<PollutionSourceRowView*>(Qt::FindDirectChildrenOnly);
}

QStringList MenuBarPopoverView::emptyStateTexts() const
{
    if (m_listArea || !m_listContent)
        return {};
    QStringList texts;
    for (const QLabel* label : m_listContent->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

void MenuBarPopoverView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(SanPalette::border().resolve(appearanceOf(this)));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MenuBarPopoverView::mousePressEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint()))
        Q_EMIT closedByOutsidePress();
    QWidget::mousePressEvent(event); // closes a popup on a press outside it
}

} // namespace velmora
