#pragma once

#include "core/SanState.h"
#include "dashboard/CenterEyeView.h"
#include "platform/OverlaySurface.h"
#include "ui_kit/LayerCache.h"
#include "ui_kit/TextBox.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace velmora {

class FramePresenter;
class OnScreenTimer;
class PaintLayer;
class V3CardHead;
class V3SanOrbView;

// The SAN card's content: the header with the state label, the two-line headline, the orb
// (with room behind it for the centre eye) and the immersion clock with its caption. Laid out
// by hand because its pieces overlap (the headline is lifted 10 points, the clock lowered 10).
// The headline and the clock are drawn on a layer above the orb and the eye, so the art never
// covers them. A row too short for the orb size it is given gets a smaller orb, so that the
// clock and its caption always fit; the clock's digits start below the caption's ink.
// The clock is read again once a second while the card is on screen and not paused.
class SanCardView final : public QWidget, public TextBoxSource
{
    Q_OBJECT

public:
    static constexpr int kClockIntervalMs = 1000;

    // The centre eye behind the orb is built on `eye`.
    explicit SanCardView(CenterEyeView::Services eye, QWidget* parent = nullptr);

    void setSan(double san);
    void setState(SanState state);
    // The orb size the page asks for; the orb drawn is smaller when the card is too short.
    void setOrbSize(double size);
    double orbSize() const { return m_orbSize; }
    double shownOrbSize() const { return m_orbSquare.width(); }
    // Pauses the orb's waves, the eye's tentacles and the clock's one-second redraw.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // Where the clock reads today's active seconds.
    void setImmersionSource(std::function<qint64()> source);

    // Where the orb's and the eye's frames are shown without a repaint through Qt: surfaces
    // inside the main window made by `factory` (none: every frame goes through Qt).
    void setSurfaceFactory(ChildSurfaceFactory factory);
    FramePresenter* framePresenter() const { return m_presenter; }

    V3SanOrbView* orb() const { return m_orb; }
    // The ring of tentacles behind the orb, in a square twice its size.
    CenterEyeView* eye() const { return m_eye; }
    QLabel* stateLabel() const { return m_stateLabel; }
    QString clockText() const { return m_clockText; }
    bool isClockTicking() const;
    // Reads the clock now (the timer's step).
    void refreshClock();

    // The headline, the caption and the clock, in widget coordinates.
    QList<TextBox> textBoxes() const override;
    QRectF captionInk() const;
    QRectF clockInk() const;

    QRectF headlineRect() const { return m_headlineRect; }
    QRectF clockRect() const { return m_clockRect; }
    QRectF orbSquare() const { return m_orbSquare; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void relayout();
    // The square whose frames move: the eye's while it animates, else the orb's.
    QRect animatedArea() const;
    void paintText(QPainter& p, const QRegion& exposed);
    // What a new reading of the clock repaints: its line and its glow.
    QRect clockLayerRect() const;
    std::array<TextRun, 2> headlineRuns() const;
    std::array<TextRun, 2> clockRuns() const;
    void paintHeadline(QPainter& p) const;
    void paintClock(QPainter& p) const;

    double m_san = 100;
    SanState m_state = SanState::stable;
    double m_orbSize = 150;
    bool m_paused = false;
    QString m_clockText;
    std::function<qint64()> m_immersionSource;

    V3CardHead* m_head;
    QLabel* m_stateLabel;
    CenterEyeView* m_eye;
    V3SanOrbView* m_orb;
    QRectF m_headlineRect;
    QRectF m_orbSquare;
    QRectF m_clockRect;
    PaintLayer* m_textLayer;
    OnScreenTimer* m_clockTimer;
    FramePresenter* m_presenter;
    LayerCache m_headlineLayer;
    LayerCache m_clockLayer;
};

} // namespace velmora
