#pragma once

#include "screendata/removabledrives.h"

#include <QByteArray>

#include <optional>

// The removable drives of a Linux system: every mount of /proc/self/mountinfo whose
// source is a block device (or a partition of one) with /sys/block/DISK/removable
// equal to 1. Both locations can be pointed elsewhere, so tests give a made-up
// mount table and block tree.
class SystemRemovableDrives : public RemovableDrives
{
public:
    explicit SystemRemovableDrives(QString mountInfoPath = QStringLiteral("/proc/self/mountinfo"),
                                   QString sysBlockPath = QStringLiteral("/sys/block"));

    QStringList MountPoints() const override;

    // The whole-disk name of a block device name ("sdb1" → "sdb", "sdb" → "sdb");
    // empty when /sys/block knows neither.
    QString DiskOf(const QString &deviceName) const;
    bool IsRemovableDisk(const QString &diskName) const;

    // One line of mountinfo: the mount point (field 5, octal escapes undone) and the
    // mount source (the second field after " - "); nullopt for a malformed line.
    struct Mount
    {
        QString mountPoint;
        QString source;
    };
    static std::optional<Mount> ParseMountInfoLine(const QByteArray &line);

private:
    QString m_mountInfoPath;
    QString m_sysBlockPath;
};
