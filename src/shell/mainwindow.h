#pragma once

#include "comm/channeloutcome.h"
#include "comm/controllerchannel.h"
#include "wan/wanserverhost.h"
#include "model/nodekind.h"
#include "persistence/projectfile.h"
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

class GprsWindow;
class GprsSession;
class LedScreenWindow;
class PropertyPane;
class ControlBar;
class PreviewPane;
class ProjectTree;
class Messenger;
class ProjectDocument;
class QDialog;
class QLabel;
class QMessageBox;
class QUrl;
class StandardTexts;
class QSplitter;
class QToolBar;
class RemovableDrives;
class SendController;
class SendProgressDialog;
class WiFiBackend;

// The main window: owns the project document and the messenger, carries the menu,
// tool bar and status bar, hosts the project tree, the preview pane with the LED
// screen window, the zoom bar and the property pane, and runs every command.
// Formerly CMainFrame.
class MainWindow : public QMainWindow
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
    using FolderChooser = std::function<QString(const QString &title, const QString &startFolder)>;
    // Opens a file in the desktop's browser; false when nothing could open it.
    // Tests replace it.
    using UrlOpener = std::function<bool(const QUrl &url)>;
    // Makes the wireless backend of a WiFi window (NetworkManager on the system bus
    // unless replaced; tests give fakes).
    using WiFiBackendFactory = std::function<std::unique_ptr<WiFiBackend>()>;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    ProjectDocument *document() const { return m_document; }
    Messenger *messenger() const { return m_messenger; }
    ProjectTree *tree() const { return m_tree; }
    PreviewPane *showView() const { return m_showView; }
    LedScreenWindow *ledScreen() const;
    PropertyPane *propertyPane() const { return m_bottomView; }
    ControlBar *controlBar() const { return m_controlView; }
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
    void SetUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }
    void SetWiFiBackendFactory(WiFiBackendFactory factory) { m_wifiBackendFactory = std::move(factory); }
    // Runs `dialog` modally through the dialog runner; its result code.
    int RunDialog(QDialog &dialog);
    // The folder browser titled `title`; empty when cancelled.
    QString ChooseFolder(const QString &title, const QString &startFolder = QString());
    const StandardTexts &standardTexts() const { return *m_standardTexts; }
    // Which folders lie on a removable drive (the system's unless replaced).
    void SetRemovableDrives(std::unique_ptr<RemovableDrives> drives);
    // The local time the screen data images record as their build time (the
    // current time unless replaced; tests fix it).
    void SetBuildClock(ScreenDataBuilder::Clock clock);
    // What runs sends and controller commands, and the dialog that shows them.
    SendController *sender() const { return m_sender; }
    SendProgressDialog *sendProgress() const { return m_sendProgress; }
    const UsbFolder &usbFolder() const { return m_usbFolder; }

    // The start-up load: the working copy (or a default screen), the zoom, the
    // first retitling and the WAN server. Call once, after the window is built.
    void StartUpLoad();
    // Reapplies every text of the menu, the tool bar and the open panels.
    void Retitle();
    // Enables and checks the commands by the current screen and the mode.
    void UpdateCommandStates();
    void UpdateLanguageCommands();
    // The caption, with a marker while the project has changes not saved to its file.
    void UpdateTitle();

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
    // The About box (title and text in the loaded language); ShowAbout runs it.
    std::unique_ptr<QMessageBox> AboutBox();
    // The help manual of the loaded language: "Help/<language>/index.html" of the
    // data directory, Chinese for both Chinese languages, English for the others.
    QString HelpManualPath() const;

    // The window title: the configured caption when the configuration names its
    // own, else the language's title (the built-in caption without one).
    static QString CaptionFor(const Messenger &messenger);

    // The skin file of a skin number, "Skin/skin%d.she" of the data directory.
    static QString SkinPath(int skinNumber);
    // Applies a skin file when it exists; false otherwise.
    static bool ApplySkin(int skinNumber);
    // "V" and the program version without its last part.
    static QString VersionText();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Lets Undo and Redo through to the window's commands from the panels' fields.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildPanes();
    void ApplyPaneSizes();
    void ConnectPanel(int kind, QWidget *panel);
    void OnBorderSettingsChanged(NodeId programNode, bool shown);
    // The locale id of the loaded language (the configured one before any loaded).
    int LanguageLcid() const;
    void ApplyLanguage();
    void RetitleMenus();
    void RetitleToolBar();
    void SetPreviewing(bool previewing);
    // The end of a transfer: the result in status pane 3 and in a message, with the
    // reason and where it was tried when it failed (nothing more when cancelled).
    void ShowSendResult(const ChannelOutcome &outcome);
    bool SaveToWorkingCopy();
    // The save on exit; after a failure asks whether to retry, save elsewhere or quit
    // without saving. False: the operator chose to stay.
    bool SaveOnExit();
    void LoadAfterClear(const QString &path);
    // A working copy that could not be read whole is kept aside and the operator told
    // where; the editor then starts with the default project.
    void KeepDamagedWorkingCopy(const QString &reason);
    // A project beyond the controller's limits: its wrong node is selected and named.
    void ShowProjectProblem();
    void StartWanServerIfNeeded();
public:
    // The screen data image of `screenNode` for a transfer; nothing (after telling
    // why) on failure.
    std::optional<QByteArray> BuildImageForSend(NodeId screenNode);
    // Starts the transfer of `image` on the sender's worker; false (after telling
    // why) when it could not start. The end is told when it comes.
    bool StartTransfer(NodeId screenNode, const QByteArray &image);
    // The command of a controller command id for `screenNode`: the command dialog
    // first where there is one (its choice is remembered in the screen at OK),
    // then the frame. Nothing when the dialog was cancelled.
    std::optional<ControllerCommand> CommandFor(int commandId, NodeId screenNode);
    // A command that failed: the reason and where it was tried.
    void ShowCommandFailure(const ChannelOutcome &outcome);
    // The WiFi window over the current screen, modally, in `mode` (0 send, 1-6 the
    // controller commands).
    void OpenWiFiWindow(int mode);
    // The WAN server (made on its first start) and its two windows: the server
    // address dialog, and the network sending window, which opens only while the
    // server runs ("PleaseOpenTheNetworkServerFirst" otherwise).
    WanServerHost *wanServer() const { return m_wanHost.get(); }
    void OpenServerAddressDialog();
    void OpenNetworkWindow();
    // The controller search window, modally.
    void OpenControllerSearch();
    // The controller commands (time calibration, brightness, power on, power off,
    // timed switch, dot frequency) of the current screen over its serial, LAN or
    // WiFi channel: the command dialog first where there is one (its choice is
    // remembered in the screen at OK; Cancel sends nothing), then the frame on the
    // sender's worker with the progress dialog (this returns when it has ended), and
    // the success text, or the reason and where it was tried. Nothing while a send
    // or another command runs.
    void RunControllerCommand(int commandId);
    // A command on a USB disk screen: choose the folder (the remembered one while it
    // is on a removable drive), open the USB settings dialog on the command's page
    // with the folder's `ConRom`, and for Send, only after Save, build the image and
    // write `LedRom` ("SaveTheProgramCompleted"). True when everything was written.
    bool RunUsbCommand(UsbCommand command);
    // The screen parameter command: the password dialog first, then the check for the
    // configuration file, then the screen parameter dialog. True when the dialog opened.
    bool OpenScreenParameters();
    // The pre-send check of a screen with the card's storage; false after selecting
    // the node at fault and telling why.
    bool PassesSendCheck(NodeId screenNode);
    // Send on a GPRS screen: the GPRS window again when it exists (its screens read
    // anew), else the login window and, after a login, a new GPRS window.
    void OpenGprsWindow();
    GprsWindow *gprsWindow() const { return m_gprsWindow; }
    GprsSession *gprsSession() const { return m_gprsSession.get(); }
    // A stored program was unpacked into the project folder: save the working copy
    // when it is the open project, then load "Project/LEDProject.qzled".
    void ReloadGprsProject();
private:

    Messenger *m_messenger;
    ProjectDocument *m_document;
    QSplitter *m_outerSplitter = nullptr;
    QSplitter *m_upperSplitter = nullptr;
    ProjectTree *m_tree = nullptr;
    PreviewPane *m_showView = nullptr;
    ControlBar *m_controlView = nullptr;
    PropertyPane *m_bottomView = nullptr;
    QToolBar *m_toolBar = nullptr;
    std::map<int, QAction *> m_actions;
    std::vector<QMenu *> m_popups;
    std::vector<QAction *> m_toolActions;   // the tool bar buttons in order, without the separator
    std::vector<QLabel *> m_statusPanes;
    QString m_projectPath;
    // A damaged working copy that could not be moved aside: never written over.
    bool m_workingCopyProtected = false;
    // The sign is fitted into the preview pane when the window first appears.
    bool m_fittedOnce = false;
    bool m_previewing = false;
    FileChooser m_fileChooser;
    DialogRunner m_dialogRunner;
    SendController *m_sender = nullptr;
    std::unique_ptr<WanServerHost> m_wanHost = std::make_unique<WanServerHost>();             // sends and commands, one at a time
    SendProgressDialog *m_sendProgress = nullptr;
    FolderChooser m_folderChooser;
    std::unique_ptr<RemovableDrives> m_removableDrives;
    UsbFolder m_usbFolder;   // the USB disk folder, remembered in the configuration
    std::unique_ptr<StandardTexts> m_standardTexts;
    UrlOpener m_urlOpener;
    WiFiBackendFactory m_wifiBackendFactory;
    std::unique_ptr<GprsSession> m_gprsSession;   // created on first use, kept to the end
    GprsWindow *m_gprsWindow = nullptr;              // the modeless GPRS window, while it exists
};
