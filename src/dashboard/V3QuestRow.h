#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace velmora {

// One quest of a stand-alone quest list: a state badge, the title over a description of at
// most two lines, and the reward text, on a rounded row coloured by the state.
class V3QuestRow final : public QWidget
{
    Q_OBJECT

public:
    enum class State { done, inProgress, pending };

    struct Quest
    {
        QString id; // unique within one list
        QString title;
        QString desc;
        State state = State::pending;
        QString reward;
    };

    struct Look
    {
        QColor accent;
        QColor fill;
        QColor border;
    };
    static Look look(State state);

    explicit V3QuestRow(Quest quest, QWidget* parent = nullptr);
    const Quest& quest() const { return m_quest; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Quest m_quest;
};

} // namespace velmora
