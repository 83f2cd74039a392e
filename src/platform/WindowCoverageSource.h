#pragma once

#include <QObject>

namespace velmora {

// Tells whether one top-level window of ours is fully covered by other windows, where the
// window system reports it (X11 without a compositor). A source that cannot tell never reports
// the window as covered. Main thread.
class WindowCoverageSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~WindowCoverageSource() override = default;

    // Watches the native window `windowId` instead of any other; it counts as not covered until
    // the window system says otherwise.
    virtual void watch(quintptr windowId) = 0;
    virtual bool isFullyCovered() const = 0;

Q_SIGNALS:
    void coverageChanged(bool fullyCovered);
};

} // namespace velmora
