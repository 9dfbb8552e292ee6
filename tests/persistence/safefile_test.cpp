/*
 * Tests writing a file atomically and reading a regular file with a size limit. Each test makes a
 * scratch folder with TempDataDir and often puts an old file there first. It then forces a failure
 * by a read-only folder, a tiny filesystem or a file size limit, and checks that the old bytes are
 * still there and no extra file is left. The tiny-filesystem and size-limit cases run their steps
 * in a lambda whose return code is the status, so a nonzero code names the step that failed.
 */
#include "persistence/safefile.h"

#include "fullfilesystem.h"
#include "tempdatadir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(WriteFileAtomically, ReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    TempDataDir dir;
    dir.WriteFile(QStringLiteral("a.bin"), "old content");
    ASSERT_EQ(WriteFileAtomically(dir.filePath(QStringLiteral("a.bin")), "new"), FileError::None);
    EXPECT_EQ(dir.ReadFile(QStringLiteral("a.bin")), QByteArray("new"));
    // Without QDir::Hidden only visible files are listed, so this checks that no visible sibling
    // remains next to the target; the later tests also pass QDir::Hidden.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.bin")});
}

TEST(WriteFileAtomically, AFolderThatCannotBeWrittenKeepsTheOldFile)
{
    // Root ignores directory permission bits, so the chmod below would not make the write fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the full-disk test covers the failure path";
    TempDataDir dir;
    dir.WriteFile(QStringLiteral("sub/a.bin"), "old");
    const QByteArray sub = QFile::encodeName(dir.filePath(QStringLiteral("sub")));
    // Mode 0555 takes write permission away from the folder, so no new entry can be made in it;
    // the test expects this to be reported as OpenFailed.
    ASSERT_EQ(::chmod(sub.constData(), 0555), 0);
    EXPECT_EQ(WriteFileAtomically(dir.filePath(QStringLiteral("sub/a.bin")), "new"), FileError::OpenFailed);
    ::chmod(sub.constData(), 0755);
    EXPECT_EQ(dir.ReadFile(QStringLiteral("sub/a.bin")), QByteArray("old"));
}

// The old file must survive a write that meets a full disk, and the failure must
// be reported: a buffered writer reports success and leaves an empty file here.
TEST(WriteFileAtomically, AFullDiskKeepsTheOldFileAndReportsTheFailure)
{
    TempDataDir dir;
    const QString mount = dir.filePath(QStringLiteral("tiny"));
    ASSERT_TRUE(QDir().mkpath(mount));
    // The lambda's result becomes the status; each step that fails returns its own code from 10 to
    // 14, and 0 means every check passed.
    const std::optional<int> status = RunOnTinyFilesystem(mount, 64, [&] {
        const QString target = QDir(mount).filePath(QStringLiteral("LEDProject.qzled"));
        if (WriteFileAtomically(target, "the operator's work") != FileError::None)
            return 10;
        if (!FillFilesystem(mount))
            return 11;
        // The payload is written after FillFilesystem; either result is accepted, because the
        // failure can come when the new file is created or when its bytes are written.
        const FileError error = WriteFileAtomically(target, QByteArray(256 * 1024, 'p'));
        if (error != FileError::WriteFailed && error != FileError::OpenFailed)
            return 12;
        QFile old(target);
        if (!old.open(QIODevice::ReadOnly) || old.readAll() != "the operator's work")
            return 13;
        // Nothing but the old file and the filler is left behind.
        if (QDir(mount).entryList(QDir::Files | QDir::Hidden).size() != 2)
            return 14;
        // Reached only when the failed write left both the old content and the file count
        // unchanged.
        return 0;
    });
    // An empty optional means the private filesystem could not be set up, so the test is skipped
    // rather than failed.
    if (!status)
        GTEST_SKIP() << "needs root and mount namespaces for a private tmpfs";
    EXPECT_EQ(*status, 0);
}

// An injected write error: a file size limit makes the kernel refuse the write
// past 1 KiB (EFBIG), as a full disk would refuse it.
TEST(WriteFileAtomically, AnInjectedWriteErrorKeepsTheOldFile)
{
    TempDataDir dir;
    const QString target = dir.filePath(QStringLiteral("LedRom"));
    dir.WriteFile(QStringLiteral("LedRom"), "old image");
    const std::optional<int> status = RunInChildProcess([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are both 1024 bytes, and the 8192-byte payload goes past them.
        const rlimit limit{1024, 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 10;
        return WriteFileAtomically(target, QByteArray(8192, 'n')) == FileError::WriteFailed ? 0 : 11;
    });
    // An empty status would mean the lambda's result never came back, so the checks below are only
    // meaningful with a value.
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(dir.ReadFile(QStringLiteral("LedRom")), QByteArray("old image"));
    // Hidden files are included here, so a temporary file of any name would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("LedRom")});
}

TEST(ReadRegularFile, RefusesWhatIsNoRegularFileOfSaneSize)
{
    TempDataDir dir;
    dir.WriteFile(QStringLiteral("small.txt"), "12345");
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case { QString path; qint64 limit; FileError expected; };
    // Limit 5 passes for the 5-byte file and limit 4 gives TooLarge, so a size equal to the limit
    // is accepted.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("small.txt")), 5, FileError::None},
        {dir.filePath(QStringLiteral("small.txt")), 4, FileError::TooLarge},
        {dir.filePath(QStringLiteral("absent.txt")), 100, FileError::NotFound},
        {QStringLiteral("/dev/zero"), 100, FileError::NotRegular},
        {fifo, 100, FileError::NotRegular},
        {dir.path(), 100, FileError::NotRegular},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const FileReadResult result = ReadRegularFile(c.path, c.limit);
        EXPECT_EQ(result.error, c.expected);
        // On any error the bytes must be empty; only a successful read returns the content.
        EXPECT_EQ(result.bytes, c.expected == FileError::None ? QByteArray("12345") : QByteArray());
    }
}
