#pragma once

#include "dashboard/QuestCardModel.h"
#include "ui_kit/TextBox.h"

#include <QAbstractButton>

class QVariantAnimation;

namespace velmora {

// One pill button of the daily quests card: the text on a rounded rectangle in the colours of
// its kind, lit (brighter fill, firmer border, a glow) while its row's buttons are hovered. The
// change of light eases over 0.12 s.
class QuestPill final : public QAbstractButton, public TextBoxSource
{
    Q_OBJECT

public:
    static constexpr int kHighlightMs = 120;

    QuestPill(const QuestCardModel::Pill& pill, QWidget* parent = nullptr);

    QuestCardModel::PillKind kind() const { return m_kind; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    // Its text, in widget coordinates.
    QList<TextBox> textBoxes() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuestCardModel::PillKind m_kind;
    bool m_highlighted = false;
    double m_light = 0; // 0 at rest, 1 lit
    QVariantAnimation* m_animation;
};

} // namespace velmora
