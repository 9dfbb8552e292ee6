/*
 * Starts the brivane-sim program with a 120-second limit added to its arguments. The constructor
 * reads its output lines until "ready", recording "name: address" lines as endpoints. It gives up
 * after 20 s or when the process exits. Every line read is kept in m_output, which WaitForLine
 * searches and Stop returns after ending the process.
 */
#include "simulatorprocess.h"

#include <QDeadlineTimer>

SimulatorProcess::SimulatorProcess(const QStringList &arguments)
{
    m_process.setProgram(QStringLiteral(BRIVANE_BIN_DIR "/brivane-sim"));
    m_process.setArguments(arguments + QStringList{QStringLiteral("--max-seconds"), QStringLiteral("120")});
    m_process.start();
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        // When nothing is readable in time, the loop goes back to check the deadline and whether
        // the process is still running.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            continue;
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            m_output << line;
            if (line == QStringLiteral("ready"))
                return;
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            // A colon at index 0 means the name is empty, so that line is not an endpoint.
            if (colon > 0)
                m_endpoints.insert(line.left(colon), line.mid(colon + 2));
        }
    }
}

bool SimulatorProcess::WaitForLine(const QString &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (m_process.canReadLine())
            m_output << QString::fromUtf8(m_process.readLine()).trimmed();
        // All lines seen so far are searched, so a line printed before this call also counts.
        for (const QString &line : std::as_const(m_output))
            if (line.contains(text))
                return true;
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
        // The wait is kept at least 1 ms long; a deadline without a limit reports -1 as its
        // remaining time.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

quint16 SimulatorProcess::port(const QString &channel) const
{
    return quint16(endpoint(channel).section(QLatin1Char(':'), -1).toUInt());
}

QStringList SimulatorProcess::Stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        m_process.waitForFinished(20000);
    }
    // Picks up output left unread at exit, skipping empty lines.
    const QStringList rest = QString::fromUtf8(m_process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : rest)
        m_output << line.trimmed();
    return m_output;
}
