/*
 * Lists the mount points of removable disks from a mountinfo file and a sysfs block folder, whose
 * paths are given to the constructor. MountPoints reads the mountinfo lines, keeps mounts whose
 * source is under /dev/, maps each device name to its disk with DiskOf and keeps the mount point
 * when that disk's removable flag reads 1. A mount point is listed once, in file order, and an
 * unreadable mountinfo gives an empty list.
 */
#include "screendata/systemremovabledrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// mountinfo writes space, tab, newline and backslash in paths as \040, \011, \012, \134.
QString UnescapeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash needs three more bytes after it; nearer the end it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            // Read in base 8, so \040 gives 32, a space.
            const int value = digits.toInt(&ok, 8);
            // Anything that does not parse as three digits leaves the backslash to be copied as a
            // plain byte.
            if (ok && digits.size() == 3) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    // Bytes are collected first and decoded once, so escaped bytes of a multi-byte UTF-8 character
    // join up again.
    return QString::fromUtf8(out);
}

} // namespace

SystemRemovableDrives::SystemRemovableDrives(QString mountInfoPath, QString sysBlockPath)
    : m_mountInfoPath(std::move(mountInfoPath)), m_sysBlockPath(std::move(sysBlockPath))
{
}

std::optional<SystemRemovableDrives::Mount> SystemRemovableDrives::ParseMountInfoLine(const QByteArray &line)
{
    // id parent major:minor root mount-point options [optional fields…] - type source super-options
    const QList<QByteArray> fields = line.trimmed().split(' ');
    // The lone "-" ends the optional fields; it must sit at index 6 or later with the source two
    // fields after it, else the line is dropped.
    const qsizetype separator = fields.indexOf(QByteArray("-"));
    if (fields.size() < 6 || separator < 6 || separator + 2 >= fields.size())
        return std::nullopt;
    // Field 4 is the mount point and the field two after the separator is the source.
    return Mount{UnescapeMountField(fields[4]), UnescapeMountField(fields[separator + 2])};
}

QString SystemRemovableDrives::DiskOf(const QString &deviceName) const
{
    // Names that are empty, hold a slash or start with a dot give no disk, so the lookup stays
    // inside the block folder.
    if (deviceName.isEmpty() || deviceName.contains(QLatin1Char('/')) || deviceName.startsWith(QLatin1Char('.')))
        return QString();
    const QDir block(m_sysBlockPath);
    // A whole disk has its own entry and is its own disk.
    if (block.exists(deviceName))
        return deviceName;
    // A partition appears as a folder inside its disk's folder.
    for (const QString &disk : block.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
        if (QFileInfo(block.filePath(disk) + QLatin1Char('/') + deviceName).isDir())
            return disk;
    return QString();
}

bool SystemRemovableDrives::IsRemovableDisk(const QString &diskName) const
{
    if (diskName.isEmpty())
        return false;
    QFile flag(QDir(m_sysBlockPath).filePath(diskName) + QStringLiteral("/removable"));
    // A missing or unreadable flag file counts as not removable; only "1" after trimming counts.
    return flag.open(QIODevice::ReadOnly) && flag.read(8).trimmed() == "1";
}

QStringList SystemRemovableDrives::MountPoints() const
{
    QFile mountInfo(m_mountInfoPath);
    if (!mountInfo.open(QIODevice::ReadOnly))
        return {};
    QStringList mountPoints;
    // /proc files report no size: read line by line until the end.
    while (!mountInfo.atEnd()) {
        const std::optional<Mount> mount = ParseMountInfoLine(mountInfo.readLine());
        if (!mount || !mount->source.startsWith(QLatin1String("/dev/")))
            continue;
        // Only the last path part, e.g. sdb1 from /dev/sdb1, is looked up.
        const QString device = QFileInfo(mount->source).fileName();
        // A mount point seen before is not added again.
        if (IsRemovableDisk(DiskOf(device)) && !mountPoints.contains(mount->mountPoint))
            mountPoints << mount->mountPoint;
    }
    return mountPoints;
}
