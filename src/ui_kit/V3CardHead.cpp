#include "ui_kit/V3CardHead.h"

#include "ui_kit/PlainLabel.h"
#include "ui_kit/V3Font.h"
#include "ui_kit/V3Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

namespace {

QLabel* titleLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = plainLabel(text, font, color, parent);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return label;
}

} // namespace

V3CardHead::V3CardHead(QWidget* icon, const QString& titleEN, const QString& titleZH, QWidget* trailing,
                       QWidget* parent)
    : QWidget(parent), m_trailing(trailing)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (icon) {
        icon->setParent(this);
        icon->setFixedSize(32, 32);
        setTextColor(icon, V3Palette::purpleLight());
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    m_zh = titleLabel(titleZH, V3Font::tracked(V3Font::cjk(15, QFont::DemiBold), 0), V3Palette::ink(), this);
    m_en = titleLabel(titleEN, V3Font::tracked(V3Font::display(true, 10), 0.8), V3Palette::inkSoft(), this);
    column->addWidget(m_zh);
    column->addWidget(m_en);
    row->addLayout(column);
    row->addStretch(1);
    if (trailing) {
        trailing->setParent(this);
        styleTrailing(trailing);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

void V3CardHead::styleTrailing(QWidget* trailing)
{
    trailing->setFont(V3Font::tracked(V3Font::display(true, 11), 1));
    QPalette pal = trailing->palette();
    pal.setColor(QPalette::WindowText, V3Palette::inkMuted());
    pal.setColor(QPalette::Text, V3Palette::inkMuted());
    trailing->setPalette(pal);
    trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace velmora
