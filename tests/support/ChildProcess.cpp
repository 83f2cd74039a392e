#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace velmora::test {

namespace {

// An AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report.
bool hasSanitizerReport(const QByteArray& output)
{
    return output.contains("ERROR: AddressSanitizer") || output.contains("ERROR: LeakSanitizer")
        || output.contains("SUMMARY: UndefinedBehaviorSanitizer") || output.contains(": runtime error: ");
}

} // namespace

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment, bool captureOutput, bool writableInput)
    : m_program(program)
    , m_log(std::make_unique<QTemporaryFile>())
    , m_process(std::make_unique<QProcess>())
{
    if (m_log->open()) {
        m_process->setStandardErrorFile(m_log->fileName(), QIODevice::Append);
        if (!captureOutput)
            m_process->setStandardOutputFile(m_log->fileName(), QIODevice::Append);
    }
    m_process->setProcessEnvironment(environment);
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->start(writableInput ? QIODevice::ReadWrite : QIODevice::ReadOnly);
}

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::waitStarted(int timeoutMs)
{
    return m_process->waitForStarted(timeoutMs);
}

bool ChildProcess::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

QByteArray ChildProcess::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_process->canReadLine()) {
        if (m_process->state() == QProcess::NotRunning || deadline.hasExpired())
            break;
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    if (m_process->canReadLine())
        return m_process->readLine().trimmed();
    return {};
}

bool ChildProcess::write(const QByteArray& data)
{
    if (m_process->write(data) != data.size())
        return false;
    while (m_process->bytesToWrite() > 0) {
        if (!m_process->waitForBytesWritten(30000))
            return false;
    }
    return true;
}

QByteArray ChildProcess::log() const
{
    QFile file(m_log->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return all.right(2000);
}

void ChildProcess::stop()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(3000);
        }
    }
    failOnSanitizerReport();
}

void ChildProcess::failOnSanitizerReport()
{
    if (m_sanitizerReported)
        return; // one failure, however often stop() is called
    QFile file(m_log->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray all = file.readAll();
    if (!hasSanitizerReport(all))
        return;
    m_sanitizerReported = true;
    ADD_FAILURE() << m_program.toStdString() << " reported a sanitizer finding:\n" << all.toStdString();
}

RunResult runProgram(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, int timeoutMs)
{
    RunResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs)) {
        result.errors = process.errorString().toUtf8();
        return result;
    }
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(1000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

QString findProgram(const QString& name)
{
    if (QFileInfo(name).isAbsolute())
        return QFileInfo(name).isExecutable() ? name : QString();
    return QStandardPaths::findExecutable(name);
}

} // namespace velmora::test
