#include "persistence/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The temporary file reached the disk: on a full disk a delayed allocation fails
// only here, and a write that "succeeded" into the page cache is not yet stored.
bool SyncToDisk(QSaveFile &file)
{
#ifdef Q_OS_UNIX
    const int descriptor = file.handle();
    return descriptor >= 0 && ::fsync(descriptor) == 0;
#else
    return file.flush();
#endif
}

} // namespace

FileError WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write shows at the call that made it instead of
    // vanishing in a buffer that commit() would flush without a word.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileError::OpenFailed;
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 chunk = file.write(bytes.constData() + written, bytes.size() - written);
        if (chunk <= 0) {
            file.cancelWriting();
            return FileError::WriteFailed;
        }
        written += chunk;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError || !SyncToDisk(file)) {
        file.cancelWriting();
        return FileError::WriteFailed;
    }
    return file.commit() ? FileError::None : FileError::CommitFailed;
}

FileError CheckRegularFile(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileError::NotFound;
    // QFileInfo follows symbolic links, so a link to a regular file counts as one.
    if (!info.isFile())
        return FileError::NotRegular;
    if (info.size() > maxBytes)
        return FileError::TooLarge;
    return FileError::None;
}

FileReadResult ReadRegularFile(const QString &path, qint64 maxBytes)
{
    FileReadResult result;
    result.error = CheckRegularFile(path, maxBytes);
    if (!result.ok())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = FileError::OpenFailed;
        return result;
    }
    // Read in chunks up to one byte past the limit, which tells a file that grew
    // since the check; nothing is allocated for the limit itself.
    constexpr qint64 ChunkBytes = 1 << 20;
    result.bytes.reserve(qsizetype(qMin(file.size(), maxBytes)));
    while (result.bytes.size() <= maxBytes) {
        const QByteArray chunk = file.read(qMin(ChunkBytes, maxBytes + 1 - result.bytes.size()));
        if (chunk.isEmpty())
            break;
        result.bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError) {
        result.bytes.clear();
        result.error = FileError::ReadFailed;
    } else if (result.bytes.size() > maxBytes) {
        result.bytes.clear();
        result.error = FileError::TooLarge;
    }
    return result;
}

const char *FileErrorName(FileError error)
{
    switch (error) {
    case FileError::None: return "none";
    case FileError::OpenFailed: return "open-failed";
    case FileError::WriteFailed: return "write-failed";
    case FileError::CommitFailed: return "commit-failed";
    case FileError::NotFound: return "not-found";
    case FileError::NotRegular: return "not-regular";
    case FileError::TooLarge: return "too-large";
    case FileError::ReadFailed: return "read-failed";
    }
    return "unknown";
}
