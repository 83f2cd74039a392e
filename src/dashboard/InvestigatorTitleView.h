#pragma once

#include "dashboard/InvestigatorTitle.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/TextBox.h"

#include <array>

#include <QWidget>

namespace velmora {

// The investigator's title under the radar: the glowing Chinese title between two seals, and
// the English title below it.
class InvestigatorTitleView final : public QWidget, public TextBoxSource
{
    Q_OBJECT

public:
    explicit InvestigatorTitleView(QWidget* parent = nullptr);

    void setTitle(const InvestigatorTitle& title);
    const InvestigatorTitle& title() const { return m_title; }

    // The two titles, in widget coordinates.
    QList<TextBox> textBoxes() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintTitle(QPainter& painter) const;
    std::array<TextRun, 2> runs() const;

    InvestigatorTitle m_title;
    LayerCache m_cache;
};

} // namespace velmora
