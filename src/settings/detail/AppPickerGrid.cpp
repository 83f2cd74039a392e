#include "settings/detail/AppPickerGrid.h"

#include "settings/AppPickerModel.h"
#include "settings/detail/AppPickerCell.h"
#include "ui_kit/AppIconLoader.h"

#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <cmath>

namespace velmora {

AppPickerGrid::AppPickerGrid(AppPickerModel& model, AppIconLoader& loader, QWidget* parent)
    : QAbstractScrollArea(parent), m_model(model), m_loader(loader)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    // Reached by Tab only: a click picks a tile and leaves the typing in the search field.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("已安装的 App"));
    verticalScrollBar()->setSingleStep(AppPickerGridLayout::rowPitch() / 3);
    connect(&m_loader, &AppIconLoader::loaded, this, &AppPickerGrid::iconLoaded);
    relayout();
}

void AppPickerGrid::reload()
{
    m_hovered = -1;
    m_pressed = -1;
    m_current = -1;
    if (m_model.loading())
        m_names.clear(); // a new scan may rename applications
    verticalScrollBar()->setValue(0);
    relayout();
    viewport()->update();
}

void AppPickerGrid::relayout()
{
    m_layout = AppPickerGridLayout::forWidth(viewport()->width());
    const int content = m_layout.contentHeight(m_model.shownCount());
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, content - viewport()->height()));
}

int AppPickerGrid::offset() const
{
    return verticalScrollBar()->value();
}

QRect AppPickerGrid::tileRect(int index) const
{
    return m_layout.tileRect(index).translated(0, -offset());
}

int AppPickerGrid::tileAt(QPoint viewportPoint) const
{
    return m_layout.indexAt(viewportPoint + QPoint(0, offset()), m_model.shownCount());
}

int AppPickerGrid::iconPixels() const
{
    return int(std::ceil(AppPickerCell::kIconSize * devicePixelRatioF()));
}

QStringList AppPickerGrid::nameLines(int index) const
{
    const DesktopApp& app = m_model.shownApp(index);
    auto it = m_names.constFind(app.id);
    if (it == m_names.constEnd())
        it = m_names.insert(app.id, AppPickerCell::nameLines(app.name, AppPickerCell::nameFont()));
    return *it;
}

AppPickerCell AppPickerGrid::cellAt(int index) const
{
    AppPickerCell cell;
    cell.app = &m_model.shownApp(index);
    cell.alreadyIn = m_model.isAlreadyIn(cell.app->id);
    cell.pickedHere = m_model.isPicked(cell.app->id);
    cell.hovering = index == m_hovered;
    cell.focused = index == m_current && hasFocus();
    return cell;
}

void AppPickerGrid::paintEvent(QPaintEvent* event)
{
    const int count = m_model.shownCount();
    if (count == 0)
        return;
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int pixels = iconPixels();
    const int first = m_layout.firstIndexIn(dirty.top() + offset());
    const int last = m_layout.lastIndexIn(dirty.bottom() + offset(), count);
    for (int i = first; i <= last; ++i) {
        const QRect rect = tileRect(i);
        if (!rect.intersects(dirty))
            continue;
        const AppPickerCell cell = cellAt(i);
        const AppIconLoader::Icon icon = m_loader.icon(cell.app->icon, pixels);
        const auto state = icon.status == AppIconLoader::Status::ready     ? AppPickerCell::IconState::ready
                           : icon.status == AppIconLoader::Status::missing ? AppPickerCell::IconState::missing
                                                                           : AppPickerCell::IconState::loading;
        cell.paint(painter, rect, state, icon.pixmap, nameLines(i), this);
    }
}

void AppPickerGrid::iconLoaded(const QString& iconValue, int pixelSize)
{
    const int count = m_model.shownCount();
    if (count == 0 || pixelSize != iconPixels())
        return;
    const int first = m_layout.firstIndexIn(offset());
    const int last = m_layout.lastIndexIn(offset() + viewport()->height(), count);
    for (int i = first; i <= last; ++i)
        if (m_model.shownApp(i).icon == iconValue)
            updateTile(i);
}

void AppPickerGrid::updateTile(int index)
{
    if (index >= 0 && index < m_model.shownCount())
        viewport()->update(tileRect(index));
}

void AppPickerGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void AppPickerGrid::scrollContentsBy(int, int)
{
    // The tiles moved under a resting pointer.
    if (m_hovered >= 0 || viewport()->underMouse())
        setHovered(tileAt(viewport()->mapFromGlobal(QCursor::pos())));
    viewport()->update();
}

void AppPickerGrid::setHovered(int index)
{
    // A listed application takes no notice of the pointer.
    if (index >= 0 && m_model.isAlreadyIn(m_model.shownApp(index).id))
        index = -1;
    if (index == m_hovered)
        return;
    updateTile(m_hovered);
    m_hovered = index;
    updateTile(m_hovered);
    viewport()->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AppPickerGrid::toggle(int index)
{
    if (index < 0 || index >= m_model.shownCount())
        return;
    const QString id = m_model.shownApp(index).id;
    if (m_model.isAlreadyIn(id))
        return;
    m_model.togglePick(id);
    updateTile(index);
    Q_EMIT picksChanged();
}

void AppPickerGrid::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(tileAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void AppPickerGrid::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? tileAt(event->position().toPoint()) : -1;
    event->accept();
}

void AppPickerGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // A press becomes a pick only when it is let go over the same tile, as on a button.
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() == Qt::LeftButton && pressed >= 0 && pressed == tileAt(event->position().toPoint()))
        toggle(pressed);
    event->accept();
}

void AppPickerGrid::setCurrent(int index)
{
    const int count = m_model.shownCount();
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    updateTile(m_current);
    m_current = index;
    updateTile(m_current);
    // Keep the current tile in view.
    const QRect rect = m_layout.tileRect(index);
    QScrollBar* bar = verticalScrollBar();
    if (rect.top() < bar->value())
        bar->setValue(rect.top());
    else if (rect.bottom() + AppPickerGridLayout::kPadding > bar->value() + viewport()->height())
        bar->setValue(rect.bottom() + AppPickerGridLayout::kPadding - viewport()->height());
}

void AppPickerGrid::keyPressEvent(QKeyEvent* event)
{
    const int columns = m_layout.columns;
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrent(m_current - 1);
        break;
    case Qt::Key_Right:
        setCurrent(m_current + 1);
        break;
    case Qt::Key_Up:
        setCurrent(m_current - columns);
        break;
    case Qt::Key_Down:
        setCurrent(m_current + columns);
        break;
    case Qt::Key_Space:
        toggle(m_current);
        break;
    default:
        // Return and Esc belong to the sheet.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void AppPickerGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_current < 0)
        setCurrent(0);
    updateTile(m_current);
}

void AppPickerGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    updateTile(m_current);
}

bool AppPickerGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = tileAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        QToolTip::showText(help->globalPos(), cellAt(index).toolTip(), viewport(), tileRect(index));
        return true;
    }
    case QEvent::Leave:
        setHovered(-1);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace velmora
