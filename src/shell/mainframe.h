#pragma once

#include "comm/commerror.h"

#include "model/nodekind.h"
#include "screendata/screendatabuilder.h"
#include "screendata/usbexport.h"
#include "screendata/usbfolder.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class CGPRSDlg;
class CGPRSSession;
class CLedScreenDlg;
class CMyBottomView;
class CMyControlView;
class CMyShowView;
class CMyTreeView;
class Messenger;
class ProjectDocument;
class QDialog;
class QLabel;
class QProgressBar;
class QSplitter;
class QToolBar;
class RemovableDrives;
class SendJob;

// The main window: owns the project document and the messenger, carries the menu,
// tool bar and status bar, hosts the project tree, the preview pane with the LED
// screen window, the zoom bar and the property pane, and runs every command.
class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    enum class FileDialogKind { Open, SaveAs };
    // Asks for a project file path; empty when cancelled. Tests replace the dialog.
    using FileChooser = std::function<QString(FileDialogKind kind)>;
    // Runs a command dialog modally and returns its result code (QDialog::Accepted
    // or Rejected). Tests replace it to fill and close the dialog.
    using DialogRunner = std::function<int(QDialog &dialog)>;
    // The folder browser of the USB disk commands, titled `title`; empty when
    // cancelled. Tests replace it.
    using FolderChooser = std::function<QString(const QString &title)>;

    explicit CMainFrame(QWidget *parent = nullptr);
    ~CMainFrame() override;

    ProjectDocument *document() const { return m_document; }
    Messenger *messenger() const { return m_messenger; }
    CMyTreeView *tree() const { return m_tree; }
    CMyShowView *showView() const { return m_showView; }
    CLedScreenDlg *ledScreen() const;
    CMyBottomView *propertyPane() const { return m_bottomView; }
    CMyControlView *controlBar() const { return m_controlView; }
    QToolBar *toolBar() const { return m_toolBar; }
    QSplitter *outerSplitter() const { return m_outerSplitter; }
    QSplitter *upperSplitter() const { return m_upperSplitter; }
    QString projectPath() const { return m_projectPath; }
    bool previewing() const { return m_previewing; }
    QString statusText(int pane) const;

    // The action of a menu command id (menulayout.h), or null.
    QAction *action(int commandId) const;
    // Runs a command as the menu would.
    void Trigger(int commandId);
    void SetFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    void SetDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }
    void SetFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
    // Which folders lie on a removable drive (the system's unless replaced).
    void SetRemovableDrives(std::unique_ptr<RemovableDrives> drives);
    // The local time the screen data images record as their build time (the
    // current time unless replaced; tests fix it).
    void SetBuildClock(ScreenDataBuilder::Clock clock) { m_buildClock = std::move(clock); }
    const UsbFolder &usbFolder() const { return m_usbFolder; }

    // The start-up load: the working copy (or a default screen), the zoom, the
    // first retitling and the WAN server. Call once, after the window is built.
    void StartUpLoad();
    // Reapplies every text of the menu, the tool bar and the open panels.
    void Retitle();
    // Enables and checks the commands by the current screen and the mode.
    void UpdateCommandStates();

    // Commands.
    void NewProject();
    void OpenProject();
    bool SaveProject();
    bool SaveProjectAs();
    void AddArea(int kind);
    void Send();
    void TogglePreview();
    void ChangeLanguage(int lcid);
    void ChangeSkin(int skinNumber);
    void ShowAbout();
    void OpenHelp();

    // The skin file of a skin number, "Skin/skin%d.she" of the data directory.
    static QString SkinPath(int skinNumber);
    // Applies a skin file when it exists; false otherwise.
    static bool ApplySkin(int skinNumber);
    // "V" and the program version without its last part.
    static QString VersionText();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildPanes();
    void ApplyPaneSizes();
    void ConnectPanel(int kind, QWidget *panel);
    void OnBorderSettingsChanged(NodeId programNode, bool shown);
    void RetitleMenus();
    void RetitleToolBar();
    void SetPreviewing(bool previewing);
    void ShowSendResult(bool success);
    // Puts why a channel failed into words (silent for most reasons).
    void ShowCommError(CommError error, int portNumber);
    void ShowLaterNotice(int commandId);
    bool SaveToWorkingCopy();
    void LoadAfterClear(const QString &path);
    void StartWanServerIfNeeded();
    // The screen data image of `screenNode` for a transfer; nothing on failure.
    std::optional<QByteArray> BuildImageForSend(NodeId screenNode);
    void StartTransfer(NodeId screenNode, const QByteArray &image);
public:
    // The controller commands (time calibration, brightness, power on, power off,
    // timed switch, dot frequency) of the current screen over its serial or LAN
    // channel, on this thread: the command dialog first where there is one (its
    // choice is remembered in the screen at OK; Cancel sends nothing), then the
    // frame, and the success text when the channel reported success.
    void RunControllerCommand(int commandId);
    // A command on a USB disk screen: choose the folder (the remembered one while it
    // is on a removable drive), open the USB settings dialog on the command's page
    // with the folder's `ConRom`, and for Send, only after Save, build the image and
    // write `LedRom` ("SaveTheProgramCompleted"). True when everything was written.
    bool RunUsbCommand(UsbCommand command);
    // The screen parameter command: the password dialog first, then the check for the
    // configuration file, then the screen parameter dialog. True when the dialog opened.
    bool OpenScreenParameters();
    // Send on a GPRS screen: the GPRS window again when it exists (its screens read
    // anew), else the login window and, after a login, a new GPRS window.
    void OpenGprsWindow();
    CGPRSDlg *gprsWindow() const { return m_gprsWindow; }
    CGPRSSession *gprsSession() const { return m_gprsSession.get(); }
    // A stored program was unpacked into the project folder: save the working copy
    // when it is the open project, then load "Project/LEDProject.qzled".
    void ReloadGprsProject();
private:

    Messenger *m_messenger;
    ProjectDocument *m_document;
    QSplitter *m_outerSplitter = nullptr;
    QSplitter *m_upperSplitter = nullptr;
    CMyTreeView *m_tree = nullptr;
    CMyShowView *m_showView = nullptr;
    CMyControlView *m_controlView = nullptr;
    CMyBottomView *m_bottomView = nullptr;
    QToolBar *m_toolBar = nullptr;
    std::map<int, QAction *> m_actions;
    std::vector<QMenu *> m_popups;
    std::vector<QAction *> m_toolActions;   // the tool bar buttons in order, without the separator
    std::vector<QLabel *> m_statusPanes;
    QProgressBar *m_progressBar = nullptr;
    QString m_projectPath;
    bool m_previewing = false;
    FileChooser m_fileChooser;
    DialogRunner m_dialogRunner;
    std::unique_ptr<SendJob> m_sendJob;   // the transfer running now, if any
    FolderChooser m_folderChooser;
    std::unique_ptr<RemovableDrives> m_removableDrives;
    UsbFolder m_usbFolder;   // the USB disk folder, remembered until the program ends
    ScreenDataBuilder::Clock m_buildClock;
    std::unique_ptr<CGPRSSession> m_gprsSession;   // created on first use, kept to the end
    CGPRSDlg *m_gprsWindow = nullptr;              // the modeless GPRS window, while it exists
};
