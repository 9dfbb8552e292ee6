#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QUrl;
class QWidget;
class RemovableDrives;
class WiFiBackend;

// What the editor's windows ask of the desktop: running a dialog modally, choosing
// a file or a folder, opening a URL, the wireless adapter and the removable drives.
// One set serves every window; tests replace the hooks to fill and close dialogs
// and to stand in for the desktop. The main window owns it.
class ShellServices
{
public:
    enum class FileDialogKind { Open, Save };
    // What a file dialog asks for: a file to open or a name to save as, starting at
    // `startPath`, showing the files of `filter` ("QZLED Files(*.qzled)"), with
    // `defaultSuffix` added to a saved name that has none.
    struct FileRequest
    {
        FileDialogKind kind = FileDialogKind::Open;
        QString startPath;
        QString filter;
        QString defaultSuffix;
    };

    // Runs a dialog modally and returns its result code (QDialog::Accepted or Rejected).
    using DialogRunner = std::function<int(QDialog &dialog)>;
    // A chosen file path; empty when cancelled.
    using FileChooser = std::function<QString(const FileRequest &request)>;
    // A folder chosen in a browser titled `title`; empty when cancelled.
    using FolderChooser = std::function<QString(const QString &title, const QString &startFolder)>;
    // Opens a URL in the desktop's browser; false when nothing could open it.
    using UrlOpener = std::function<bool(const QUrl &url)>;
    // Makes the backend of a WiFi window.
    using WiFiBackendFactory = std::function<std::unique_ptr<WiFiBackend>()>;

    ShellServices();
    ~ShellServices();
    ShellServices(const ShellServices &) = delete;
    ShellServices &operator=(const ShellServices &) = delete;

    // The desktop's answers unless replaced: QDialog::exec, the file and folder
    // dialogs over `parent`, QDesktopServices, NetworkManager on the system bus and
    // the drives the system reports.
    int RunDialog(QDialog &dialog) const;
    QString ChooseFile(const FileRequest &request, QWidget *parent) const;
    QString ChooseFolder(const QString &title, const QString &startFolder, QWidget *parent) const;
    bool OpenUrl(const QUrl &url) const;
    std::unique_ptr<WiFiBackend> MakeWiFiBackend() const;
    // Which folders lie on a removable drive.
    const RemovableDrives &removableDrives();

    void SetDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }
    void SetFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    void SetFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    void SetUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }
    void SetWiFiBackendFactory(WiFiBackendFactory factory) { m_wifiBackendFactory = std::move(factory); }
    void SetRemovableDrives(std::unique_ptr<RemovableDrives> drives);

private:
    DialogRunner m_dialogRunner;
    FileChooser m_fileChooser;
    FolderChooser m_folderChooser;
    UrlOpener m_urlOpener;
    WiFiBackendFactory m_wifiBackendFactory;
    std::unique_ptr<RemovableDrives> m_removableDrives;   // made on first use unless given
};
