#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>

namespace velmora::test {

// A helper program owned by a test fixture: started with a given environment, stopped (TERM, then
// KILL) when the object goes away, so no test leaves a process behind.
class ChildProcess final
{
public:
    // Standard error (and standard output unless captureOutput) goes to a log file, so a chatty
    // program can never block on a full pipe; readLine() reads the captured standard output.
    // With writableInput, write() feeds the program's standard input; otherwise it has none.
    ChildProcess(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment, bool captureOutput = false, bool writableInput = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool waitStarted(int timeoutMs = 5000);
    bool isRunning() const;
    // Reads one line of standard output, waiting at most timeoutMs; empty when none came.
    QByteArray readLine(int timeoutMs);
    // Writes to the program's standard input and waits until it is handed over.
    bool write(const QByteArray& data);
    // The tail of what the program logged, for failure messages.
    QByteArray log() const;
    // Stops the program; a sanitizer report in its log fails the running test, so a program that
    // a test starts in the sanitized build is checked as closely as the test itself.
    void stop();
    QString program() const { return m_program; }

private:
    void failOnSanitizerReport();

    QString m_program;
    std::unique_ptr<QTemporaryFile> m_log;
    std::unique_ptr<QProcess> m_process;
    bool m_sanitizerReported = false;
};

// Runs a program to its end with a timeout; used for xdotool and other one-shot tools.
struct RunResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;

    bool succeeded() const { return finished && exitCode == 0; }
};

RunResult runProgram(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, int timeoutMs);

// Absolute path of a program on PATH (or the path itself when it is absolute and executable).
QString findProgram(const QString& name);

} // namespace velmora::test
