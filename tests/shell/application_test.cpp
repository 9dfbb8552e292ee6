/*
 * Runs the built editor as a child process against a temporary data directory and checks its exit
 * code, its standard error and whether it wrote the requested screenshot. RunEditor starts the
 * process on the offscreen platform and waits for it, killing it if it takes too long. The test
 * first passes a directory that does not exist, then the prepared directory.
 */
#include "tempdatadir.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// exitCode stays -1 unless the process ends normally within the wait, so a hang or a crash both
// read as -1.
struct EditorRun
{
    int exitCode = -1;
    QString standardError;
};

// Starts the built editor with `args` off screen; -1 when it did not end in time.
EditorRun RunEditor(const QStringList &args)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the editor open its window without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BRIVANE_BIN_DIR "/brivane"), args);
    EditorRun run;
    // The wait is 60 seconds. A process that crashed has no NormalExit and is killed just like one
    // that hung.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    else
        process.kill();
    // This second wait lets a killed process finish before its standard error is read. After a
    // normal exit it returns at once.
    process.waitForFinished(5000);
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

TEST(Application, ADataDirectoryThatIsNotThereIsRefused)
{
    TempDataDir dir;
    const QString missing = dir.filePath(QStringLiteral("no such folder"));
    const QString screenshot = dir.filePath(QStringLiteral("window.png"));
    const EditorRun refused = RunEditor({QStringLiteral("--data-dir"), missing, QStringLiteral("--screenshot"), screenshot});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.standardError.contains(QStringLiteral("the data directory \"%1\" does not exist").arg(missing)))
        << refused.standardError.toStdString();
    // A refused start neither writes the screenshot nor creates the missing directory.
    EXPECT_FALSE(QFile::exists(screenshot));
    EXPECT_FALSE(QFile::exists(missing));

    // The same start in a directory that is there goes on to the window.
    dir.WriteConfig("[Language]\nLCID=2057\n");
    QFile english(QStringLiteral(BRIVANE_SOURCE_DIR "/data/Language/English.xml"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    dir.WriteFile(QStringLiteral("Language/English.xml"), english.readAll());
    const EditorRun started = RunEditor({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--screenshot"), screenshot});
    EXPECT_EQ(started.exitCode, 0) << started.standardError.toStdString();
    EXPECT_TRUE(QFile::exists(screenshot));
}
