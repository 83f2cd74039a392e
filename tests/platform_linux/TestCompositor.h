#pragma once

#include "support/ChildProcess.h"
#include "support/FixtureStart.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

namespace velmora::test {

// Our test compositor (IdleCompositorMain.cpp) on a socket of its own in a temporary folder: a
// seat and, unless left out, ext_idle_notifier_v1, with idled and resumed sent on command.
class TestCompositor final
{
public:
    FixtureStart start(bool withNotifier = true);
    // The socket's absolute path: a Wayland display name that clients connect to.
    QByteArray socketPath() const;
    // The next line the compositor writes ("notifier version=1", ...), waited for generously;
    // empty when none came.
    QByteArray nextLine();
    // Sends idled ("idle") or resumed ("resume") to every notification; the compositor's answer
    // ("idled 1", ...).
    QByteArray command(const QByteArray& line);
    // What the compositor logged, for failure messages.
    QByteArray log() const { return m_process ? m_process->log() : QByteArray(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ChildProcess> m_process;
};

} // namespace velmora::test
