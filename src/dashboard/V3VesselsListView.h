#pragma once

#include "dashboard/VesselsModel.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/TextBox.h"

#include <array>

#include <QList>
#include <QWidget>

namespace velmora {

class AppIconCache;

// The vessels: one line per application or site with its icon (or its kind's symbol), name,
// alias, a bar against the longest and its time, with faint dividers between the lines.
class V3VesselsListView final : public QWidget, public TextBoxSource
{
    Q_OBJECT

public:
    using Row = VesselRow;

    explicit V3VesselsListView(QWidget* parent = nullptr);

    void setRows(const QList<VesselRow>& rows);
    const QList<VesselRow>& rows() const { return m_rows; }

    // Tests may give their own cache; the default is AppIconCache::shared().
    void setIconCache(AppIconCache* cache);

    // Geometry of row i at the current width: the whole line, its icon tile, the bar's track
    // and the bar's fill.
    QRectF lineRect(int i) const;
    QRectF tileRect(int i) const;
    QRectF trackRect(int i) const;
    QRectF fillRect(int i) const;
    // Whether row i shows the application's icon rather than its symbol.
    bool showsIcon(int i) const;

    // Each row's name, alias and time, in widget coordinates.
    QList<TextBox> textBoxes() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static double lineHeight();
    static double timeWidth(const QString& timeText);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIconCache& cache() const;
    void paintRows(QPainter& painter) const;
    void paintRow(QPainter& painter, int i) const;
    std::array<TextRun, 3> rowRuns(int i) const;

    QList<VesselRow> m_rows;
    AppIconCache* m_cache = nullptr;
    LayerCache m_layer;
    quint64 m_generation = 0;
};

} // namespace velmora
