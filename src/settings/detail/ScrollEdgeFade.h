#pragma once

#include <QWidget>

#include <functional>

class QAbstractScrollArea;

namespace velmora {

// Thins content out over the top kHeight pixels of a scrolling area's view into the colour behind
// it, so that what is scrolled up under a header above the area fades away instead of being cut
// off hard. It shows only while the content is scrolled away from its top.
class ScrollEdgeFade final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 12;
    using ColorFor = std::function<QColor(const QWidget*)>;

    // Lays itself over `area`'s view (and is owned by `area`); `background` is resolved each time
    // it is drawn.
    ScrollEdgeFade(QAbstractScrollArea* area, ColorFor background);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QAbstractScrollArea* m_area;
    // The view it follows, kept apart: while the area is being destroyed its view still sends
    // events, and the area can no longer be asked for it.
    QWidget* m_viewport;
    ColorFor m_background;
};

} // namespace velmora
