#pragma once

#include "support/DbusFixture.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/types.h>

namespace velmora::test {

// Stops a test bus's daemon (SIGSTOP), as a bus daemon that hangs: nothing sent on that bus is
// answered until it resumes, after a few seconds at the latest or as soon as resume() is called.
// resumed() tells whether it has, so a test can show that a call returned without waiting.
class BusStall final
{
public:
    BusStall(const DbusFixture& dbus, DbusFixture::Bus bus);
    ~BusStall();
    BusStall(const BusStall&) = delete;
    BusStall& operator=(const BusStall&) = delete;

    bool isStalled() const { return m_daemon > 0; }
    void resume();
    bool resumed() const { return m_resumed; }

private:
    pid_t m_daemon = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_resumeAsked = false;
    std::atomic<bool> m_resumed = false;
    std::thread m_resumer;
};

} // namespace velmora::test
