#pragma once

#include <QObject>

#include <map>
#include <vector>

class CommunicationWindows;
class Messenger;
class ProjectSession;
class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class SendCommands;

// The menu bar and the tool bar of the main window: builds them, enables and checks
// their commands by the current screen, the preview and a running send, retitles
// them in the loaded language, and sends every command to the part that carries it
// out: the project session, the send commands, the communication windows, the
// document's history, the language and the skin. Commands on the main window's own
// views (adding programs, areas, deleting, the preview, About and help) come out as
// signals. The main window owns it.
class CommandRouter : public QObject
{
    Q_OBJECT
public:
    // Builds the menus and the tool bar into `window`.
    CommandRouter(QMainWindow &window, Messenger *messenger, ProjectSession &session, SendCommands &sending,
                  CommunicationWindows &windows);

    // The action of a menu command id (menulayout.h), or null.
    QAction *action(int commandId) const;
    // Runs a command as the menu would, when it is enabled.
    void Trigger(int commandId);
    QToolBar *toolBar() const { return m_toolBar; }

    // While the preview runs only the preview button answers, and it says "stop".
    bool previewing() const { return m_previewing; }
    void SetPreviewing(bool previewing);

    // Reapplies the texts of the menus and the tool bar, and every command's state.
    void Retitle();
    // Enables the commands by the current screen, the preview and a running send.
    void UpdateCommandStates();
    // Enables the languages that have a file and checks the loaded one.
    void UpdateLanguageCommands();

    // Send: the pre-send check, then the screen's channel: serial and LAN transfer
    // here; WAN, USB disk, WiFi and GPRS open their windows.
    void Send();
    // The controller commands (time calibration, brightness, power on, power off,
    // timed switch, dot frequency) of the current screen over its serial, LAN or
    // WiFi channel: the command dialog first where there is one (its choice is
    // remembered in the screen at OK; Cancel sends nothing), then the frame on the
    // sender's worker with the progress dialog (this returns when it has ended), and
    // the success text, or the reason and where it was tried. A USB disk screen gets
    // the command's page of the USB settings. Nothing while a send or another
    // command runs.
    void RunControllerCommand(int commandId);
    // Loads the language of `lcid` and writes it to the configuration.
    void ChangeLanguage(int lcid);
    // Writes the skin to the configuration and applies it ("the skin file does not
    // exist" when it is missing).
    void ChangeSkin(int skinNumber);

signals:
    void addProgramRequested();
    void addAreaRequested(int kind);
    void deleteRequested();
    void previewRequested();
    void aboutRequested();
    void helpRequested();

private:
    void BuildMenus();
    void BuildToolBar();
    void RouteCommands();
    void RetitleMenus();
    void RetitleToolBar();

    QMainWindow &m_window;
    Messenger *m_messenger;
    ProjectSession &m_session;
    SendCommands &m_sending;
    CommunicationWindows &m_windows;
    QToolBar *m_toolBar = nullptr;
    std::map<int, QAction *> m_actions;
    std::vector<QMenu *> m_popups;
    std::vector<QAction *> m_toolActions;   // the tool bar buttons in order, without the separator
    bool m_previewing = false;
};
