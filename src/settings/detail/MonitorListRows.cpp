#include "settings/detail/MonitorListRows.h"

#include "settings/detail/RoundedPanel.h"
#include "settings/detail/SymbolButton.h"
#include "ui_kit/AppIconCache.h"
#include "ui_kit/ElidedLabel.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SanPalette.h"
#include "ui_kit/SanType.h"
#include "ui_kit/SymbolView.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora::MonitorListRows {

namespace {

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

QColor removeColor(const QWidget*)
{
    return withAlpha(SanPalette::low(), 0.8);
}

// A full-width row on a faint rounded background, its parts in one line.
std::pair<RoundedPanel*, QHBoxLayout*> listRow(QWidget* parent)
{
    auto* row = new RoundedPanel(
        6, [](const QWidget* w) { return withAlpha(SanPalette::background().resolve(w), 0.5); }, {}, parent);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(10);
    return {row, layout};
}

void addRemoveButton(QWidget* row, QHBoxLayout* layout, const QString& help, std::function<void()> onRemove)
{
    auto* remove = new SymbolButton(QStringLiteral("minus.circle.fill"), 14, removeColor, row);
    remove->setToolTip(help);
    remove->setAccessibleName(help);
    QObject::connect(remove, &QAbstractButton::clicked, row, std::move(onRemove));
    layout->addWidget(remove);
}

} // namespace

QWidget* appRow(const QString& id, const std::optional<DesktopApp>& entry, std::function<void()> onRemove,
                QWidget* parent)
{
    const QColor primary = SanPalette::textPrimary().resolve(parent);
    const QColor secondary = SanPalette::textSecondary().resolve(parent);
    auto [row, layout] = listRow(parent);
    std::optional<QIcon> icon;
    if (entry)
        icon = AppIconCache::iconFromEntry(entry->icon);
    if (icon) {
        auto* view = new QLabel(row);
        view->setPixmap(icon->pixmap(QSize(20, 20), parent->devicePixelRatioF()));
        view->setFixedSize(20, 20);
        layout->addWidget(view);
    } else {
        auto* view = new SymbolView(QStringLiteral("app.dashed"), 20, row);
        view->setFixedSize(20, 20);
        setTextColor(view, secondary);
        layout->addWidget(view);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new ElidedLabel(entry && !entry->name.isEmpty() ? entry->name : id, SanType::body(), primary, row));
    QFont small = SanType::mono();
    small.setPixelSize(10);
    texts->addWidget(new ElidedLabel(id, small, secondary, row));
    layout->addLayout(texts, 1);
    addRemoveButton(row, layout, QStringLiteral("从监控列表移除"), std::move(onRemove));
    return row;
}

QWidget* hostRow(const QString& host, std::function<void()> onRemove, QWidget* parent)
{
    auto [row, layout] = listRow(parent);
    auto* globe = new SymbolView(QStringLiteral("globe"), 13, row);
    setTextColor(globe, SanPalette::stable());
    layout->addWidget(globe);
    layout->addWidget(new ElidedLabel(host, SanType::mono(), SanPalette::textPrimary().resolve(parent), row), 1);
    addRemoveButton(row, layout, QStringLiteral("移除"), std::move(onRemove));
    return row;
}

} // namespace velmora::MonitorListRows
