#pragma once

#include <QString>

#include <functional>

class RemovableDrives;

// The folder chosen for the USB disk. It is remembered (the main window keeps it in
// the configuration) and used again while it still lies on a removable drive;
// otherwise the operator is asked again. The main window owns one.
class UsbFolder
{
public:
    // The shell's folder browser: the chosen folder, empty when cancelled.
    using Browse = std::function<QString()>;

    // The remembered folder when `drives` says it is on a removable drive; else the
    // folder `browse` yields, remembered when not empty. Empty: cancelled, and the
    // remembered folder stays as it was.
    QString Choose(const RemovableDrives &drives, const Browse &browse);

    const QString &remembered() const { return m_remembered; }
    void SetRemembered(const QString &folder) { m_remembered = folder; }

private:
    QString m_remembered;
};
