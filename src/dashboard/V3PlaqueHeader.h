#pragma once

#include "ui_kit/LayerCache.h"
#include "ui_kit/TextBox.h"

#include <array>

#include <QAbstractButton>
#include <QWidget>

#include <functional>

namespace velmora {

// The gear of the title plaque: the "gearshape" symbol on a small dark tile; tooltip "设置".
class PlaqueGearButton final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr double kTileSize = 36;

    explicit PlaqueGearButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    static void paintTile(QPainter& painter, const QRectF& tile);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The first row of the home page: a dark plaque with corner ornaments carrying the dossier's
// title with a purple glow, an English subtitle line, the date in a capsule and the gear that
// asks for the settings. It reads nothing itself: the page hands it the date text and the
// gear's action. The widget reaches one point past the plaque on each side, where the ornaments
// are pushed out; the plaque's drop shadow is painted by the page (`paintOutside`).
class V3PlaqueHeader final : public QWidget, public TextBoxSource
{
    Q_OBJECT

public:
    static constexpr double kOrnamentOverhang = 1;

    V3PlaqueHeader(const QString& dateText, std::function<void()> onSettings, QWidget* parent = nullptr);

    QString dateText() const { return m_dateText; }
    void setDateText(const QString& text);
    PlaqueGearButton* gearButton() const { return m_gear; }

    // The plaque's body inside the widget.
    QRectF plaqueRect() const;
    // The date capsule inside the widget.
    QRectF dateCapsuleRect() const { return m_capsule; }

    // The widget geometry for a plaque body at `plaque` (page coordinates).
    static QRect geometryFor(const QRectF& plaque);
    // The plaque's drop shadow (black 0.45, radius 22, 4 down), for the page to paint under it.
    static void paintOutside(QPainter& painter, const QRectF& plaque);

    // The title, the two subtitles and the date, in widget coordinates.
    QList<TextBox> textBoxes() const override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    std::array<TextRun, 4> textRuns() const;
    void paintPlaque(QPainter& p) const;

    QString m_dateText;
    std::function<void()> m_onSettings;
    PlaqueGearButton* m_gear;
    QWidget* m_ornaments = nullptr;
    QRectF m_capsule;
    LayerCache m_layer;
};

} // namespace velmora
