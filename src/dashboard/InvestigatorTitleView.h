#pragma once

#include "dashboard/InvestigatorTitle.h"
#include "ui_kit/LayerCache.h"

#include <QWidget>

namespace velmora {

// The investigator's title under the radar: the glowing Chinese title between two seals, and
// the English title below it.
class InvestigatorTitleView final : public QWidget
{
    Q_OBJECT

public:
    explicit InvestigatorTitleView(QWidget* parent = nullptr);

    void setTitle(const InvestigatorTitle& title);
    const InvestigatorTitle& title() const { return m_title; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintTitle(QPainter& painter) const;

    InvestigatorTitle m_title;
    LayerCache m_cache;
};

} // namespace velmora
