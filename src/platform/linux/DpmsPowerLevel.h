#pragma once

#include "platform/linux/XcbConnection.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace velmora {

// Reads the X server's DPMS power level on a connection of our own.
class DpmsPowerLevel final
{
public:
    // display: an X display name; empty means $DISPLAY.
    explicit DpmsPowerLevel(const QByteArray& display);
    ~DpmsPowerLevel();

    // True when DPMS is enabled and the monitors are in standby, suspend or off. A server
    // without the extension, or with DPMS disabled, has its displays awake. The first call waits
    // for the server (within a bound); each later call takes the answer to the question the
    // call before it asked, so a poller never waits and is at most one period late. A server
    // that has not answered keeps the previous answer.
    bool isDisplayAsleep() const;
    bool hasExtension() const { return m_hasExtension; }

private:
    std::unique_ptr<XcbConnection> m_connection;
    bool m_hasExtension = false;
    mutable bool m_asleep = false;
    mutable std::optional<unsigned int> m_pending; // the sequence number of the open question
};

} // namespace velmora
