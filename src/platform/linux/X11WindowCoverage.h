#pragma once

#include "platform/WindowCoverageSource.h"

#include <QByteArray>

#include <memory>

class QSocketNotifier;

namespace velmora {

class XcbConnection;

// Fully covered windows on X11: selects VisibilityChange on the watched window from a
// connection of our own (event masks are per client, so Qt's own selection is untouched) and
// follows its VisibilityNotify events. Under a compositing manager the server reports every
// window as unobscured, so the window then never counts as covered.
class X11WindowCoverage final : public WindowCoverageSource
{
    Q_OBJECT
public:
    // display: an X display name; empty means $DISPLAY.
    explicit X11WindowCoverage(const QByteArray& display = {}, QObject* parent = nullptr);
    ~X11WindowCoverage() override;

    bool isConnected() const;
    void watch(quintptr windowId) override;
    bool isFullyCovered() const override { return m_covered; }

private:
    void readEvents();
    void setCovered(bool covered);

    std::unique_ptr<XcbConnection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
    quint32 m_window = 0;
    bool m_covered = false;
};

} // namespace velmora
