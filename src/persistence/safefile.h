#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Why a file could not be written or read. None means success.
enum class FileError {
    None,
    OpenFailed,    // the file (or its temporary sibling) cannot be created or opened
    WriteFailed,   // a write, the flush or the sync to the disk failed (e.g. the disk is full)
    CommitFailed,  // the finished file could not replace the old one
    NotFound,      // reading: no such file
    NotRegular,    // reading: a device, a FIFO, a folder or a socket
    TooLarge,      // reading: larger than the reader accepts
    ReadFailed,    // reading: the read itself failed or came back short
};

// Writes `bytes` to `path` so that the old file stays intact unless the whole new
// content reached the disk: the bytes go to a temporary file beside the target,
// unbuffered, are flushed and synced, and only then is the temporary file renamed
// over the target. On any failure the temporary file is removed.
FileError WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Limits of what the readers of this program accept.
namespace FileLimits {
constexpr qint64 ProjectBytes = 512ll * 1024 * 1024;        // project files
constexpr qint64 SettingsBytes = 16ll * 1024 * 1024;        // LedConfig.ini, language files
constexpr qint64 ImageBytes = 64ll * 1024 * 1024;           // screen data images (24-bit length field: 16 MiB)
constexpr qint64 MediaBytes = 512ll * 1024 * 1024;          // pictures, animations, tables, texts
} // namespace FileLimits

struct FileReadResult
{
    QByteArray bytes;
    FileError error = FileError::None;
    bool ok() const { return error == FileError::None; }
};

// Reads a whole file, but only when it is a regular file of at most `maxBytes`:
// a device such as /dev/zero, a FIFO or a folder is refused before anything is
// read, and so is a file that grows past the limit while it is read.
FileReadResult ReadRegularFile(const QString &path, qint64 maxBytes);

// Whether `path` names a regular file of at most `maxBytes` (the check of
// ReadRegularFile, for readers that open the file themselves).
FileError CheckRegularFile(const QString &path, qint64 maxBytes);

// A fixed English name of the error, for the command-line tools ("write-failed").
const char *FileErrorName(FileError error);
