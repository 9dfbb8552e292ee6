/*
 * Resolves the folder and each mount point to canonical paths and reports whether the folder is a
 * mount point or lies beneath one.
 */
#include "screendata/removabledrives.h"

#include <QDir>
#include <QFileInfo>

bool RemovableDrives::IsOnRemovableDrive(const QString &folder) const
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    const QString path = info.canonicalFilePath();
    for (const QString &mountPoint : MountPoints()) {
        const QString root = QFileInfo(mountPoint).canonicalFilePath();
        // A mount point that cannot be resolved gives an empty path and is skipped.
        if (root.isEmpty())
            continue;
        // The added '/' stops a root such as /media/usb from matching /media/usb2.
        if (path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')))
            return true;
    }
    return false;
}
