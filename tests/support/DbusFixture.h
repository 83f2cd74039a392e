#pragma once

#include "support/ChildProcess.h"
#include "support/FixtureStart.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <array>
#include <memory>
#include <vector>

namespace velmora::test {

// Private D-Bus buses for one test: a session bus and/or a "system" bus, each its own
// dbus-daemon, plus python-dbusmock services on them. Nothing touches the machine's real buses;
// everything started is stopped when the fixture goes away.
//
//     DbusFixture dbus;
//     VELMORA_REQUIRE_STARTED(dbus.startBus(DbusFixture::Bus::System));
//     VELMORA_REQUIRE_STARTED(dbus.startTemplate(DbusFixture::Bus::System, "logind"));
//     dbus.call(DbusFixture::Bus::System, "org.freedesktop.login1", "/org/freedesktop/login1",
//               "org.freedesktop.DBus.Mock", "AddSession", {...});
//     LinuxScreenEventSource source(dbus.connection(Bus::System), dbus.connection(Bus::Session));
class DbusFixture final
{
public:
    enum class Bus { Session, System };

    DbusFixture();
    ~DbusFixture();
    DbusFixture(const DbusFixture&) = delete;
    DbusFixture& operator=(const DbusFixture&) = delete;

    FixtureStart startBus(Bus bus);
    // Starts `python3 -m dbusmock --template <name>` on the bus and waits until it owns its name.
    // parametersJson is the template's -p argument (a JSON object), empty for none.
    FixtureStart startTemplate(Bus bus, const QString& templateName, const QString& busName,
                               const QString& parametersJson = {});
    // Starts a bare mock object (name, path, interface); add methods with AddMethod through call().
    FixtureStart startMock(Bus bus, const QString& busName, const QString& path, const QString& interface);

    bool isRunning(Bus bus) const { return m_buses[index(bus)].daemon != nullptr; }
    // The bus address ("unix:path=...,guid=..."), empty when that bus was not started.
    QString address(Bus bus) const { return m_buses[index(bus)].address; }
    // A connection of the test process to the bus, owned by the fixture (closed on teardown).
    QDBusConnection connection(Bus bus) const;
    // A further, independent connection (e.g. one that a test closes to drop what it held).
    QDBusConnection newConnection(Bus bus);
    // The environment with both bus addresses set (unset for a bus that was not started).
    QProcessEnvironment environment() const;

    // A blocking method call for test set-up (5 s timeout); the reply or the error message.
    QDBusMessage call(Bus bus, const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {}) const;
    // Interface of python-dbusmock's control methods (AddMethod, AddObject, EmitSignal, ...).
    static QString mockInterface() { return QStringLiteral("org.freedesktop.DBus.Mock"); }

    // Waits (processing events) until the name has an owner on the bus, or the time is up.
    bool waitForName(Bus bus, const QString& name, int timeoutMs = 60000) const;

private:
    struct BusState
    {
        std::unique_ptr<ChildProcess> daemon;
        QString address;
        QString connectionName;
    };
    static std::size_t index(Bus bus) { return bus == Bus::Session ? 0 : 1; }
    FixtureStart startPython(Bus bus, const QStringList& arguments, const QString& busName);

    QTemporaryDir m_dir;
    std::array<BusState, 2> m_buses;
    std::vector<std::unique_ptr<ChildProcess>> m_services;
    std::vector<QString> m_extraConnections;
};

} // namespace velmora::test
