#pragma once

#include "effects/Branch.h"
#include "effects/TentacleField.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace velmora {

class MonotonicClock;
class RandomSource;

// The ring of twelve purple tentacles behind the SAN orb, in a square twice the orb's size.
// Below SAN 90 it holds a tentacle field drawn scaled about the square's centre (growing as SAN
// falls, eased over half a second); from 90 up it holds nothing. The branches are made once
// per square size; the field is paused with the orb. Never takes the pointer.
class CenterEyeView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        MonotonicClock* clock = nullptr;
        RandomSource* random = nullptr;
        TentacleField::Services field;
    };

    static constexpr double kScaleAnimationMs = 500;

    // The tentacles time themselves by `services.clock` and draw from `services.random`.
    explicit CenterEyeView(Services services, QWidget* parent = nullptr);
    ~CenterEyeView() override;

    void setViewSize(double size);
    void setSan(double san);
    void setPaused(bool paused);

    double viewSize() const { return m_viewSize; }
    double san() const { return m_san; }
    bool isPaused() const { return m_paused; }
    const std::vector<Branch>& branches() const { return m_branches; }
    const QUuid& resetToken() const { return m_resetToken; }
    double generatedFor() const { return m_generatedFor; }
    // The scale SAN asks for, and the one drawn now (behind it while the change eases in).
    double targetScale() const;
    double drawnScale() const { return m_drawnScale; }
    // The field while one is shown.
    TentacleField* field() const { return m_field; }

    // New branches when the square's size has changed by more than half a point.
    void regenerateIfNeeded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void placeField();

    Services m_services;
    double m_viewSize = 0;
    double m_san = 100;
    bool m_paused = false;
    std::vector<Branch> m_branches;
    QUuid m_resetToken = QUuid::createUuid();
    double m_generatedFor = 0;
    double m_drawnScale;
    QPointer<TentacleField> m_field;
    QVariantAnimation* m_scaleAnimation;
};

} // namespace velmora
