/*
 * Runs test bodies in forked children and can give them a small private tmpfs. RunOnTinyFilesystem
 * is built on RunInChildProcess. The child leaves the shared mount namespace, makes every mount
 * private so that nothing propagates outward, mounts the tmpfs and then runs the body.
 * FillFilesystem writes 4 KiB blocks until the disk reports ENOSPC.
 */
#include "fullfilesystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

std::optional<int> RunInChildProcess(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    // _exit skips atexit handlers and static destructors, so the child does not flush or tear down
    // state it shares with the parent copy.
    if (child == 0)
        ::_exit(body());
    int status = 0;
    // A wait interrupted by a signal is retried, so the status is only read after the child really
    // ended.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Example: a child killed by SIGKILL (9) is reported as 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::optional<int> RunOnTinyFilesystem(const QString &mountDir, int sizeKilobytes,
                                       const std::function<int()> &body)
{
    // Mounting needs root, so other users get nothing and the test can skip.
    if (::geteuid() != 0)
        return std::nullopt;
    const QByteArray target = QFile::encodeName(mountDir);
    const QByteArray options = "size=" + QByteArray::number(sizeKilobytes) + "k";
    // 97 is the setup-failure status, so a status of 97 maps to nothing no matter what produced
    // it.
    constexpr int Unavailable = 97;
    const std::optional<int> status = RunInChildProcess([&] {
        // The child is single-threaded, so it may leave the shared mount namespace.
        if (::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", target.constData(), "tmpfs", 0, options.constData()) != 0)
            return Unavailable;
        return body();
    });
    if (status == Unavailable)
        return std::nullopt;
    return status;
}

bool FillFilesystem(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("filler")));
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        return false;
    const QByteArray block(4096, 'x');
    bool full = false;
    // A tiny filesystem fills after a few blocks; the bound keeps a mistake finite.
    for (int i = 0; i < 1 << 16 && !full; ++i) {
        ssize_t written = ::write(descriptor, block.constData(), size_t(block.size()));
        if (written < 0 && errno == ENOSPC)
            full = true;
        else if (written < block.size()) {
            // A partial block: the next byte meets the full disk.
            written = ::write(descriptor, block.constData(), 1);
            full = written < 0 && errno == ENOSPC;
        }
    }
    ::close(descriptor);
    return full;
}
