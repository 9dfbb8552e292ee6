/*
 * Each desktop request goes to its hook when one is set, and otherwise to the matching Qt or
 * system call, so the same object serves real windows and tests. The hooks are std::function
 * members that only the setters fill. The removable-drives object is the one piece of state made
 * here: it is created on first request, and SetRemovableDrives can replace it at any time.
 */
#include "shell/shellservices.h"

#include "screendata/systemremovabledrives.h"
#include "wifi/networkmanagerwifi.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QUrl>

ShellServices::ShellServices() = default;

ShellServices::~ShellServices() = default;

int ShellServices::RunDialog(QDialog &dialog) const
{
    return m_dialogRunner ? m_dialogRunner(dialog) : dialog.exec();
}

QString ShellServices::ChooseFile(const FileRequest &request, QWidget *parent) const
{
    if (m_fileChooser)
        return m_fileChooser(request);
    // Opening uses Qt's static dialog. Saving builds a dialog object so it can set a default
    // suffix: with suffix "qzled", a typed "show" comes back as "show.qzled".
    if (request.kind == FileDialogKind::Open)
        return QFileDialog::getOpenFileName(parent, QString(), request.startPath, request.filter);
    QFileDialog dialog(parent, QString(), request.startPath, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().front();
    return QString();
}

QString ShellServices::ChooseFolder(const QString &title, const QString &startFolder, QWidget *parent) const
{
    return m_folderChooser ? m_folderChooser(title, startFolder)
                           : QFileDialog::getExistingDirectory(parent, title, startFolder, QFileDialog::ShowDirsOnly);
}

bool ShellServices::OpenUrl(const QUrl &url) const
{
    return m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
}

std::unique_ptr<WiFiBackend> ShellServices::MakeWiFiBackend() const
{
    return m_wifiBackendFactory ? m_wifiBackendFactory() : std::make_unique<NetworkManagerWiFi>();
}

// The returned reference stays valid only until SetRemovableDrives replaces the object.
const RemovableDrives &ShellServices::removableDrives()
{
    if (!m_removableDrives)
        m_removableDrives = std::make_unique<SystemRemovableDrives>();
    return *m_removableDrives;
}

void ShellServices::SetRemovableDrives(std::unique_ptr<RemovableDrives> drives)
{
    m_removableDrives = std::move(drives);
}
