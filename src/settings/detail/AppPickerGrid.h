#pragma once

#include "settings/detail/AppPickerGridLayout.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QStringList>

namespace velmora {

class AppIconLoader;
class AppPickerModel;
struct AppPickerCell;

// The picker's scrolling grid of tiles. It paints only the tiles in view, straight from the
// model's filtered list, so a new search or scan costs a filter and a repaint, never a widget per
// application. Icons are asked of the loader as tiles are painted and fill in as they arrive.
// A click (or Space on the keyboard's current tile) picks or unpicks an application.
class AppPickerGrid final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    AppPickerGrid(AppPickerModel& model, AppIconLoader& loader, QWidget* parent = nullptr);

    // The model's applications or search changed: back to the top, laid out again.
    void reload();
    const AppPickerGridLayout& gridLayout() const { return m_layout; }
    // The tile of a shown application in the viewport's coordinates.
    QRect tileRect(int index) const;
    // The shown application under a point of the viewport, or -1.
    int tileAt(QPoint viewportPoint) const;
    int hoveredTile() const { return m_hovered; }
    // The name of a shown application as its tile writes it.
    QStringList nameLines(int index) const;
    // The icon's pixel size for this screen.
    int iconPixels() const;
    // The tile of a shown application in its current state.
    AppPickerCell cellAt(int index) const;

Q_SIGNALS:
    // A pick was made or undone.
    void picksChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void setHovered(int index);
    void toggle(int index);
    void updateTile(int index);
    void iconLoaded(const QString& iconValue, int pixelSize);
    void setCurrent(int index);
    int offset() const;

    AppPickerModel& m_model;
    AppIconLoader& m_loader;
    AppPickerGridLayout m_layout;
    int m_hovered = -1;
    int m_pressed = -1;
    int m_current = -1;
    mutable QHash<QString, QStringList> m_names; // by application id
};

} // namespace velmora
