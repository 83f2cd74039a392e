#include "TestCompositor.h"

#include "support/EventLoopWait.h"

#include <QProcessEnvironment>

namespace velmora::test {

namespace {
constexpr char kSocketName[] = "wayland-velmora-test";
} // namespace

FixtureStart TestCompositor::start(bool withNotifier)
{
    if (!m_dir.isValid())
        return FixtureStart::failed(QStringLiteral("no temporary folder for the compositor's socket"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    QStringList arguments{QString::fromLatin1(kSocketName)};
    if (!withNotifier)
        arguments << QStringLiteral("--without-notifier");
    m_process = std::make_unique<ChildProcess>(QStringLiteral(VELMORA_TEST_IDLE_COMPOSITOR), arguments, environment,
                                               /*captureOutput=*/true, /*writableInput=*/true);
    if (!m_process->waitStarted(kGenerousWaitMs))
        return FixtureStart::failed(QStringLiteral("the test compositor did not start"));
    const QByteArray ready = nextLine();
    if (ready != "ready")
        return FixtureStart::failed(QStringLiteral("the test compositor did not come up: ")
                                    + QString::fromUtf8(ready + ' ' + m_process->log()));
    return FixtureStart::ok();
}

QByteArray TestCompositor::socketPath() const
{
    return (m_dir.path() + QLatin1Char('/') + QLatin1String(kSocketName)).toLocal8Bit();
}

QByteArray TestCompositor::nextLine()
{
    return m_process ? m_process->readLine(kGenerousWaitMs) : QByteArray();
}

QByteArray TestCompositor::command(const QByteArray& line)
{
    if (!m_process || !m_process->write(line + '\n'))
        return {};
    return nextLine();
}

} // namespace velmora::test
