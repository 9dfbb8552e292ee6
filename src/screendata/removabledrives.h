#pragma once

#include <QString>
#include <QStringList>

// Which folders lie on a removable drive (a USB disk). The USB export asks it
// whether the remembered folder can still be used; the system's answer comes from
// SystemRemovableDrives, tests give their own.
class RemovableDrives
{
public:
    virtual ~RemovableDrives() = default;

    // The mount points of the removable drives now present.
    virtual QStringList MountPoints() const = 0;
    // True when `folder` exists and lies on one of those drives.
    virtual bool IsOnRemovableDrive(const QString &folder) const;
};
