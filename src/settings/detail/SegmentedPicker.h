#pragma once

#include <QStringList>
#include <QWidget>

namespace velmora {

// A row of segments, one of them chosen. Only a user's press emits `activated`; setting the
// index from code emits nothing.
class SegmentedPicker final : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentedPicker(QStringList labels, QWidget* parent = nullptr);

    QStringList labels() const { return m_labels; }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // The rectangle of a segment, in the picker's coordinates.
    QRectF segmentRect(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int index);

    QStringList m_labels;
    int m_current = -1;
};

} // namespace velmora
