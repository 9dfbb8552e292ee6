/*
 * Opens the communication windows for the main window and keeps the state they share between
 * openings: the WAN server host, the GPRS session with its modeless window, and the remembered USB
 * folder. Modal dialogs are built on the stack, run through ShellServices::RunDialog and judged by
 * its result. The GPRS window is the exception: it outlives OpenGprsWindow, is reused on later
 * calls and is dropped when it emits exited. Sending, image building and the current screen come
 * from SendCommands and ProjectSession, which are held by reference and not owned.
 */
#include "shell/communicationwindows.h"

#include "comm/channelsettings.h"
#include "comm/gprssession.h"
#include "comm/systemserialportlist.h"
#include "model/projectdocument.h"
#include "persistence/ledconfig.h"
#include "persistence/messenger.h"
#include "shell/controllersearchdialog.h"
#include "shell/fileerrormessage.h"
#include "shell/gprslogindialog.h"
#include "shell/gprswindow.h"
#include "shell/networkwindow.h"
#include "shell/passworddialog.h"
#include "shell/projectsession.h"
#include "shell/screenparameterdialog.h"
#include "shell/sendcommands.h"
#include "shell/serveraddressdialog.h"
#include "shell/shellservices.h"
#include "shell/usbsettingsdialog.h"
#include "shell/wifiwindow.h"
#include "wan/wanserverhost.h"
#include "wifi/wifibackend.h"

CommunicationWindows::CommunicationWindows(ProjectSession &session, SendCommands &sending, ShellServices &services,
                                           Messenger *messenger, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_sending(sending)
    , m_services(services)
    , m_messenger(messenger)
    , m_window(window)
    , m_wanHost(std::make_unique<WanServerHost>())
{
    // Seeds the folder chooser with the folder saved in the configuration, so the first USB
    // command can offer it again.
    m_usbFolder.SetRemembered(LedConfig().UsbFolder());
}

CommunicationWindows::~CommunicationWindows()
{
    // The GPRS window uses the session: it goes first, then the session closes.
    delete m_gprsWindow;
    m_gprsWindow = nullptr;
    m_gprsSession.reset();
}

void CommunicationWindows::StartWanServerIfNeeded()
{
    const ProjectDocument &document = m_session.document();
    const Screen *screen = document.screen(document.CurrentScreen());
    // Nothing happens without a current screen, for a screen that does not use the WAN server, or
    // while the server already runs, so repeated calls never restart it.
    if (!screen || !screen->UsesWanServer() || m_wanHost->IsRunning())
        return;
    // A server that cannot start is left to the server address dialog.
    const LedConfig config;
    // The address and port are read from the configuration on each start, so a changed
    // configuration takes effect on the next start.
    m_wanHost->Start(config.WanAddress(), config.WanPort());
}

void CommunicationWindows::OpenServerAddressDialog()
{
    // The dialog gets the same host that StartWanServerIfNeeded starts, so it works on the server
    // the network window later uses.
    ServerAddressDialog dialog(m_wanHost.get(), m_messenger, m_window);
    m_services.RunDialog(dialog);
}

void CommunicationWindows::OpenNetworkWindow()
{
    if (!m_wanHost->IsRunning()) {
        // Without a running server the user gets this message and no window opens.
        m_messenger->Message(QStringLiteral("PleaseOpenTheNetworkServerFirst"));
        return;
    }
    NetworkWindow dialog(m_sending, m_services, m_wanHost->server(), m_window);
    m_services.RunDialog(dialog);
}

void CommunicationWindows::OpenControllerSearch()
{
    // The search settings are derived from a fresh read of the configuration on each opening.
    ControllerSearchDialog window(m_messenger, m_services, ControllerSearchSettingsFor(LedConfig()), m_window);
    m_services.RunDialog(window);
}

bool CommunicationWindows::OpenScreenParameters()
{
    PasswordDialog password(PasswordDialog::ScreenParameters, m_messenger, m_window);
    // A rejected password ends the command with false before the configuration file is checked.
    if (m_services.RunDialog(password) != QDialog::Accepted)
        return false;
    // Without the configuration file the dialog does not open and false is returned, the same as
    // for a rejected password.
    if (!LedConfig().Exists()) {
        m_messenger->MessageText(QStringLiteral("Not found configuration file"));
        return false;
    }
    const SystemSerialPortList ports(ConfiguredSerialDevices(LedConfig()));
    ProjectDocument &document = m_session.document();
    // Whatever the dialog changes undoes as one step.
    const ProjectDocument::Change change(document);
    // Declared after the change guard and the port list, so both outlive the dialog when the
    // function returns.
    ScreenParameterDialog dialog(&document, m_messenger, m_services, &ports, m_window);
    // The dialog's address requests open the controller search and the server address dialog from
    // here, over the parameter dialog.
    connect(&dialog, &ScreenParameterDialog::controllerAddressRequested, this,
            &CommunicationWindows::OpenControllerSearch);
    connect(&dialog, &ScreenParameterDialog::serverAddressRequested, this,
            &CommunicationWindows::OpenServerAddressDialog);
    // True is returned even when the dialog is cancelled; only an accepted dialog emits
    // screenParametersSaved.
    if (m_services.RunDialog(dialog) == QDialog::Accepted)
        emit screenParametersSaved();
    return true;
}

void CommunicationWindows::OpenWiFiWindow(int mode)
{
    // The window is fixed to the screen that is current when it opens and gets a backend made by
    // ShellServices.
    WiFiWindow window(mode, m_sending, m_services, m_session.document().CurrentScreen(), m_services.MakeWiFiBackend(),
                      m_window);
    m_services.RunDialog(window);
}

void CommunicationWindows::OpenGprsWindow()
{
    // An existing window is reused: its screens are reloaded from the document, then it is shown
    // and raised, with no new login.
    if (m_gprsWindow) {
        m_gprsWindow->ReloadScreens();
        m_gprsWindow->show();
        m_gprsWindow->raise();
        return;
    }
    // The session survives the closing of the GPRS window, so a later login reuses it.
    if (!m_gprsSession)
        m_gprsSession = std::make_unique<GprsSession>();
    {
        // The braces destroy the login dialog before the GPRS window is created, whichever way the
        // block is left.
        GprsLoginDialog login(*m_gprsSession, m_messenger, m_window);
        // A failed connection returns before the dialog ever shows.
        if (!login.ConnectSession())
            return;
        const int result = m_services.RunDialog(login);
        // A cancelled dialog or a login result of 0 leaves no window, but the session stays for
        // the next attempt.
        if (result != QDialog::Accepted || login.loginResult() == 0)
            return;
    }
    // Tracked in m_gprsWindow until it exits; later calls take the reuse branch above.
    m_gprsWindow = new GprsWindow(*m_gprsSession, m_session.document(), m_messenger, m_services, m_window);
    // Send checks and image building are handed back to SendCommands through callbacks, keyed by
    // the screen node the window works on.
    m_gprsWindow->SetSendCheck([this](NodeId screenNode) { return m_sending.PassesSendCheck(screenNode); });
    m_gprsWindow->SetImageBuilder([this](NodeId screenNode) { return m_sending.BuildImageForSend(screenNode); });
    connect(m_gprsWindow, &GprsWindow::exited, this, [this] {
        // deleteLater is needed because the window is still emitting exited. Clearing the pointer
        // makes the next call log in again.
        m_gprsWindow->deleteLater();
        m_gprsWindow = nullptr;
    });
    // A project archive extracted through GPRS is loaded by the session as the open project.
    connect(m_gprsWindow, &GprsWindow::projectArchiveExtracted, &m_session, &ProjectSession::LoadUnpackedProject);
    m_gprsWindow->show();
    m_gprsWindow->Refresh();
}

bool CommunicationWindows::RunUsbCommand(UsbCommand command)
{
    // The screen is taken before the folder is chosen, so the command works on the screen that was
    // current when it was given.
    const NodeId screenNode = m_session.document().CurrentScreen();
    // The header says the remembered folder is used while it is on a removable drive. Otherwise
    // the callback opens a browser titled from the language file or the built-in title.
    const QString folder = m_usbFolder.Choose(m_services.removableDrives(), [this] {
        QString title = m_messenger->Text(QStringLiteral("USBSelectDlg"), QStringLiteral("SelectUDisk"));
        if (title.isEmpty())
            title = QString::fromUtf8("请选择U盘");
        // The browser opens where the disk was last time.
        return m_services.ChooseFolder(title, m_usbFolder.remembered(), m_window);
    });
    // An empty choice ends the command with false, and nothing is written.
    if (folder.isEmpty())
        return false;
    // The configuration is written only when the folder differs, so choosing the same folder again
    // writes nothing.
    if (folder != LedConfig().UsbFolder())
        LedConfig().WriteUsbFolder(folder);
    UsbSettingsDialog dialog(m_messenger, &m_session.document(), screenNode, UsbExport::ConRomPath(folder),
                             UsbExport::FirstPageOf(command), m_window);
    if (m_services.RunDialog(dialog) != QDialog::Accepted)
        return false;
    // Commands that do not write LedRom succeed once the dialog is accepted.
    if (!UsbExport::WritesLedRom(command))
        return true;
    // A failed build leaves the ConRom the dialog wrote.
    const std::optional<QByteArray> image = m_sending.BuildImageForSend(screenNode);
    if (!image)
        return false;
    const QString ledRomPath = UsbExport::LedRomPath(folder);
    // A failed write shows the path in an error and returns false; the ConRom the dialog wrote
    // stays.
    if (!UsbExport::WriteFile(ledRomPath, *image)) {
        ShowFileWriteError(m_messenger, ledRomPath);
        return false;
    }
    m_messenger->Message(QStringLiteral("SaveTheProgramCompleted"));
    return true;
}
