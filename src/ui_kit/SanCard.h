#pragma once

#include "ui_kit/DecayBorderOverlay.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velmora {

// The design-system card: an optional title over the content (spacing 12, padding 20) on a
// rounded surface (radius 14) with a border, and decay marks when the level is above 0.
// Its colours follow the appearance of the window it is in.
class SanCard final : public QWidget
{
    Q_OBJECT

public:
    // An empty title shows none. The decay level is clamped to 0..1; NaN gives 1.
    explicit SanCard(const QString& title = {}, double decay = 0, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    double decay() const { return m_decay; }
    void setDecay(double decay);

    QVBoxLayout* contentLayout() const { return m_content; }
    void addContent(QWidget* widget);
    QLabel* titleLabel() const { return m_titleLabel; }

    static constexpr double kCornerRadius = 14;
    static constexpr double kPadding = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QString m_title;
    double m_decay;
    QLabel* m_titleLabel = nullptr;
    QVBoxLayout* m_content;
    DecayBorderOverlay m_overlay;
};

} // namespace velmora
