#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmora::test {

// Another client holding the X server grabbed (a window manager mid-operation, a stuck program):
// the server serves no other client until the grab ends. It ends after a few seconds at the
// latest, or as soon as release() is called; released() tells whether it has ended, so a test
// can show that a call returned without waiting for the grab.
class ServerGrab final
{
public:
    explicit ServerGrab(const QByteArray& display);
    ~ServerGrab();
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

    void release();
    bool released() const { return m_released; }

private:
    xcb_connection_t* m_connection;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_releaseAsked = false;
    std::atomic<bool> m_released = false;
    std::thread m_releaser;
};

} // namespace velmora::test
