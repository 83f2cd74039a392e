#include "dashboard/VesselsCard.h"

#include "dashboard/detail/BareScroll.h"
#include "dashboard/V3VesselsListView.h"
#include "dashboard/VesselsModel.h"
#include "ui_kit/PlainLabel.h"
#include "ui_kit/SymbolView.h"
#include "ui_kit/V3CardHead.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

QWidget* makeEmptyState(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 40, 0, 40);
    column->setSpacing(6);
    column->setAlignment(Qt::AlignCenter);
    auto* leaf = new SymbolView(QStringLiteral("leaf.circle"), 28, box);
    setTextColor(leaf, V3Palette::withOpacity(V3Palette::purple(), 0.5));
    QLabel* title = plainLabel(VesselsModel::emptyTitle(), V3Font::cjk(11), V3Palette::inkMuted(), box);
    QLabel* subtitle = plainLabel(VesselsModel::emptySubtitle(), V3Font::tracked(V3Font::display(true, 10), 0.6),
                                  V3Palette::inkFaint(), box);
    column->addWidget(leaf, 0, Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(subtitle, 0, Qt::AlignHCenter);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return box;
}

} // namespace

VesselsCard::VesselsCard(QWidget* parent)
    : QWidget(parent), m_top(plainLabel(VesselsModel::topText(0), QFont(), V3Palette::inkMuted(), nullptr)),
      m_head(new V3CardHead(nullptr, QStringLiteral("Vessels"), QStringLiteral("精 神 污 染 源"), m_top, this)),
      m_list(new V3VesselsListView), m_scroll(new QScrollArea(this)), m_empty(makeEmptyState(this))
{
    makeBareScroll(m_scroll, m_list);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_head);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_empty, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setEntries({});
}

void VesselsCard::setIconCache(AppIconCache* cache)
{
    m_list->setIconCache(cache);
}

void VesselsCard::setEntries(const QList<AppUsageEntry>& entries)
{
    const QList<VesselRow> rows = VesselsModel::rows(entries);
    m_top->setText(VesselsModel::topText(rows.size()));
    m_list->setRows(rows);
    m_scroll->setVisible(!rows.isEmpty());
    m_empty->setVisible(rows.isEmpty());
}

} // namespace velmora
