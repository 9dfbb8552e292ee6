#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of the built brivane-cli.
struct CliRun
{
    int exitCode = -1;   // -1: crashed or still running after the wait (then killed)
    QString standardOutput;
    QString standardError;
    QStringList errorLines() const { return standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Runs brivane-cli with `args` in `environment`; a run that has not ended within
// `waitMs` is killed and reported as -1, so that a hanging command fails the test
// instead of blocking it.
inline CliRun RunCli(const QStringList &args, int waitMs = 30000,
                     const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BRIVANE_BIN_DIR "/brivane-cli"), args);
    CliRun run;
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished(5000);
    } else {
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    run.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    run.standardError = QString::fromUtf8(process.readAllStandardError());
    return run;
}
