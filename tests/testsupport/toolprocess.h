#pragma once

#include <QProcess>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>

// One of the project's programs (build/bin) started for one test, its output
// gathered line by line; killed when the test ends.
class ToolProcess
{
public:
    ToolProcess(const QString &program, const QStringList &arguments);
    ~ToolProcess();

    // The first line that matches `pattern` within `waitMs`, or an empty match.
    QRegularExpressionMatch WaitForLine(const QString &pattern, int waitMs = 20000);
    // SIGTERM, then the exit code (-1 when it did not end normally).
    int Terminate();
    // SIGKILL, as a crash would end it.
    void Kill();
    const QStringList &lines() const { return m_lines; }

private:
    void ReadLines();

    QProcess m_process;
    QStringList m_lines;
};
