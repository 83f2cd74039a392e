#pragma once

#include <QAbstractButton>
#include <QColor>

namespace velmora {

// One suggested website of the host sheet: a capsule with a globe and the host in its accent
// colour, washed more strongly while hovered. A host already on the list shows a check mark in
// the secondary colour, has no outline and cannot be pressed.
class SeedHostChip final : public QAbstractButton
{
    Q_OBJECT

public:
    SeedHostChip(const QString& host, const QColor& color, bool alreadyIn, QWidget* parent = nullptr);

    QString host() const { return m_host; }
    bool alreadyIn() const { return m_alreadyIn; }
    bool hovering() const { return m_hovering; }
    // The symbol drawn before the host.
    QString symbolName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); } // the host stays on one line

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString m_host;
    QColor m_color;
    bool m_alreadyIn;
    bool m_hovering = false;
};

} // namespace velmora
