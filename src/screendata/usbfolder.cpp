/*
 * Reuses the remembered USB folder while it stays on a removable drive; otherwise asks the browser
 * and remembers any non-empty answer.
 */
#include "screendata/usbfolder.h"

#include "screendata/removabledrives.h"

QString UsbFolder::Choose(const RemovableDrives &drives, const Browse &browse)
{
    if (!m_remembered.isEmpty() && drives.IsOnRemovableDrive(m_remembered))
        return m_remembered;
    const QString chosen = browse ? browse() : QString();
    if (!chosen.isEmpty())
        m_remembered = chosen;
    return chosen;
}
