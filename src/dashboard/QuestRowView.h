#pragma once

#include "dashboard/QuestCardModel.h"
#include "ui_kit/TextBox.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace velmora {

class QuestPill;

// One quest's row: ring (with the progress arc and running clock) or icon, title and subtitle,
// status line and pills.
class QuestRowView final : public QWidget, public TextBoxSource
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(QuestCardModel::PillKind)> pressed;
        std::function<void()> hoverEntered;
        std::function<void()> hoverLeft;
    };

    QuestRowView(RitualQuest quest, Actions actions, QWidget* parent = nullptr);

    void setState(const QuestCardModel::QuestRowState& state);
    void setHighlighted(bool highlighted);

    RitualQuest quest() const { return m_quest; }
    const QuestCardModel::QuestRowState& state() const { return m_state; }
    QLabel* statusLabel() const { return m_status; }
    QWidget* buttons() const { return m_buttons; }
    QList<QuestPill*> pills() const { return m_pills; }
    QRectF iconRect() const;
    // The running clock in the ring, while the ritual runs (the other texts are labels).
    QList<TextBox> textBoxes() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildPills();
    TextRun clockRun() const;

    RitualQuest m_quest;
    Actions m_actions;
    QuestCardModel::QuestRowState m_state;
    bool m_highlighted = false;
    bool m_first = true;
    QWidget* m_icon;
    QLabel* m_status;
    QWidget* m_buttons;
    QList<QuestPill*> m_pills;
};

} // namespace velmora
