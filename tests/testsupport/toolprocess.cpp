/*
 * Runs a program from the build's bin directory with its stdout and stderr merged. Output is
 * gathered into whole trimmed lines, which WaitForLine scans. Terminate and Kill end the process
 * and collect what is left of its output.
 */
#include "toolprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <signal.h>

ToolProcess::ToolProcess(const QString &program, const QStringList &arguments)
{
    // Merged channels let WaitForLine match error messages as well as normal output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral(BRIVANE_BIN_DIR "/") + program, arguments);
    m_process.waitForStarted(10000);
}

ToolProcess::~ToolProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ToolProcess::ReadLines()
{
    while (m_process.canReadLine())
        m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
}

QRegularExpressionMatch ToolProcess::WaitForLine(const QString &pattern, int waitMs)
{
    const QRegularExpression expression(pattern);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Every round rescans all lines from the first one, so a line read by an earlier call
        // still matches, and the earliest match wins.
        for (const QString &line : std::as_const(m_lines)) {
            const auto match = expression.match(line);
            if (match.hasMatch())
                return match;
        }
        // The scan runs before this check, so lines already read still match after the process has
        // exited.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return {};
        m_process.waitForReadyRead(100);
        ReadLines();
    }
}

int ToolProcess::Terminate()
{
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(10000))
        return -1;
    // readAll also takes a final line that has no newline, which ReadLines would leave behind;
    // these lines are not trimmed.
    m_lines += QString::fromUtf8(m_process.readAll()).split(u'\n');
    // A crash or a kill signal gives -1 rather than a meaningless exit code.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void ToolProcess::Kill()
{
    ::kill(pid_t(m_process.processId()), SIGKILL);
    m_process.waitForFinished(10000);
    // Collects only whole lines; any unterminated tail stays unread.
    ReadLines();
}
