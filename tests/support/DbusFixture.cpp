#include "support/DbusFixture.h"

#include "support/EventLoopWait.h"

#include <QDBusConnectionInterface>
#include <QFile>

#include <atomic>

namespace velmora::test {

namespace {

constexpr int kStartTimeoutMs = 60000; // a busy machine may start programs slowly
constexpr int kCallTimeoutMs = 30000; // python-dbusmock answers slowly on a busy machine
// python-dbusmock is a module of Debian's own interpreter, not of any python3 on PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");

QString uniqueConnectionName(const char* kind)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("velmora-test-%1-%2").arg(QLatin1String(kind)).arg(++counter);
}

QByteArray busConfig(DbusFixture::Bus bus, const QString& socketDir)
{
    // Everyone may own and call everything: the bus only lives for one test.
    const QByteArray type = bus == DbusFixture::Bus::Session ? "session" : "system";
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>" + type + "</type>\n"
           "  <listen>unix:dir=" + socketDir.toUtf8() + "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

FixtureStart dbusmockAvailable()
{
    static const FixtureStart answer = [] {
        if (findProgram(kPython).isEmpty())
            return FixtureStart::missing(QStringLiteral("%1 is not installed").arg(kPython));
        const RunResult probe = runProgram(kPython, {QStringLiteral("-c"), QStringLiteral("import dbusmock")},
                                           QProcessEnvironment::systemEnvironment(), kStartTimeoutMs);
        if (!probe.succeeded())
            return FixtureStart::missing(
                QStringLiteral("python3-dbusmock is not installed for %1").arg(kPython));
        return FixtureStart::ok();
    }();
    return answer;
}

} // namespace

DbusFixture::DbusFixture() = default;

DbusFixture::~DbusFixture()
{
    // Our own connections first, then the services, then the buses they live on.
    for (const QString& name : m_extraConnections)
        QDBusConnection::disconnectFromBus(name);
    for (BusState& state : m_buses) {
        if (!state.connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(state.connectionName);
    }
    m_services.clear();
    for (BusState& state : m_buses)
        state.daemon.reset();
}

FixtureStart DbusFixture::startBus(Bus bus)
{
    BusState& state = m_buses[index(bus)];
    if (state.daemon)
        return FixtureStart::ok();
    const QString daemon = findProgram(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return FixtureStart::missing(QStringLiteral("dbus-daemon is not installed (Debian package dbus-daemon)"));
    if (!m_dir.isValid())
        return FixtureStart::failed(QStringLiteral("no temporary folder for the bus"));

    const QString configPath = m_dir.filePath(bus == Bus::Session ? QStringLiteral("session.conf")
                                                                  : QStringLiteral("system.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfig(bus, m_dir.path())) < 0)
        return FixtureStart::failed(QStringLiteral("cannot write %1").arg(configPath));
    config.close();

    auto process = std::make_unique<ChildProcess>(
        daemon,
        QStringList{QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1"), QStringLiteral("--config-file=") + configPath},
        QProcessEnvironment::systemEnvironment(), true);
    if (!process->waitStarted())
        return FixtureStart::failed(QStringLiteral("dbus-daemon did not start"));
    const QByteArray address = process->readLine(kStartTimeoutMs);
    if (address.isEmpty())
        return FixtureStart::failed(QStringLiteral("dbus-daemon printed no address: %1")
                                        .arg(QString::fromLocal8Bit(process->log())));
    state.daemon = std::move(process);
    state.address = QString::fromUtf8(address);
    state.connectionName = uniqueConnectionName(bus == Bus::Session ? "session" : "system");
    const QDBusConnection connection = QDBusConnection::connectToBus(state.address, state.connectionName);
    if (!connection.isConnected())
        return FixtureStart::failed(QStringLiteral("cannot connect to the private bus: %1")
                                        .arg(connection.lastError().message()));
    return FixtureStart::ok();
}

FixtureStart DbusFixture::startTemplate(Bus bus, const QString& templateName, const QString& busName,
                                        const QString& parametersJson)
{
    QStringList arguments{QStringLiteral("--template"), templateName};
    if (!parametersJson.isEmpty())
        arguments << QStringLiteral("-p") << parametersJson;
    return startPython(bus, arguments, busName);
}

FixtureStart DbusFixture::startMock(Bus bus, const QString& busName, const QString& path,
                                    const QString& interface)
{
    return startPython(bus, {busName, path, interface}, busName);
}

FixtureStart DbusFixture::startPython(Bus bus, const QStringList& arguments, const QString& busName)
{
    const FixtureStart available = dbusmockAvailable();
    if (!available.started())
        return available;
    if (!isRunning(bus))
        return FixtureStart::failed(QStringLiteral("start the bus before its services"));

    QStringList all{QStringLiteral("-m"), QStringLiteral("dbusmock"),
                    bus == Bus::System ? QStringLiteral("--system") : QStringLiteral("--session")};
    all << arguments;
    m_services.push_back(std::make_unique<ChildProcess>(kPython, all, environment()));
    ChildProcess& service = *m_services.back();
    if (!service.waitStarted())
        return FixtureStart::failed(QStringLiteral("%1 did not start").arg(kPython));
    if (!waitForName(bus, busName, kStartTimeoutMs))
        return FixtureStart::failed(QStringLiteral("dbusmock %1 never owned %2: %3")
                                        .arg(arguments.join(u' '), busName,
                                             QString::fromLocal8Bit(service.log())));
    return FixtureStart::ok();
}

QDBusConnection DbusFixture::connection(Bus bus) const
{
    const BusState& state = m_buses[index(bus)];
    if (state.connectionName.isEmpty())
        return QDBusConnection(QStringLiteral("velmora-test-no-bus"));
    return QDBusConnection(state.connectionName);
}

QDBusConnection DbusFixture::newConnection(Bus bus)
{
    const QString name = uniqueConnectionName("extra");
    m_extraConnections.push_back(name);
    return QDBusConnection::connectToBus(address(bus), name);
}

QProcessEnvironment DbusFixture::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const std::pair<Bus, QString> variables[] = {
        {Bus::Session, QStringLiteral("DBUS_SESSION_BUS_ADDRESS")},
        {Bus::System, QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS")},
    };
    for (const auto& [bus, variable] : variables) {
        if (isRunning(bus))
            env.insert(variable, address(bus));
        else
            env.remove(variable);
    }
    return env;
}

QDBusMessage DbusFixture::call(Bus bus, const QString& service, const QString& path,
                               const QString& interface, const QString& method,
                               const QVariantList& arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return connection(bus).call(message, QDBus::Block, kCallTimeoutMs);
}

bool DbusFixture::waitForName(Bus bus, const QString& name, int timeoutMs) const
{
    QDBusConnectionInterface* busInterface = connection(bus).interface();
    if (!busInterface)
        return false;
    return waitUntil([&] { return busInterface->isServiceRegistered(name).value(); }, timeoutMs);
}

} // namespace velmora::test
