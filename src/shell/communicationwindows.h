#pragma once

#include "screendata/usbexport.h"
#include "screendata/usbfolder.h"

#include <QObject>

#include <memory>

class GprsSession;
class GprsWindow;
class Messenger;
class ProjectSession;
class QWidget;
class SendCommands;
class ShellServices;
class WanServerHost;

// Opens the windows of the communication modes and the screen's connection
// settings: the WiFi window, the GPRS login and window, the WAN server's address
// dialog and network sending window, the USB disk settings, the controller search
// and the screen parameter dialog. Keeps what lives between their openings: the WAN
// server, the GPRS session and its window, the USB disk folder. The main window
// owns it.
class CommunicationWindows : public QObject
{
    Q_OBJECT
public:
    // `window` is the parent of the windows opened.
    CommunicationWindows(ProjectSession &session, SendCommands &sending, ShellServices &services, Messenger *messenger,
                         QWidget *window);
    // The GPRS window goes first, then its session closes.
    ~CommunicationWindows() override;

    // The WAN server (made on its first start).
    WanServerHost *wanServer() const { return m_wanHost.get(); }
    GprsWindow *gprsWindow() const { return m_gprsWindow; }
    GprsSession *gprsSession() const { return m_gprsSession.get(); }
    const UsbFolder &usbFolder() const { return m_usbFolder; }

    // Starts the WAN server at the configured address when the current screen uses
    // it; a server that cannot start is left to the server address dialog.
    void StartWanServerIfNeeded();
    // The server address dialog, modally.
    void OpenServerAddressDialog();
    // The network sending window, which opens only while the WAN server runs
    // ("PleaseOpenTheNetworkServerFirst" otherwise).
    void OpenNetworkWindow();
    // The controller search window, modally.
    void OpenControllerSearch();
    // The screen parameter command: the password dialog first, then the check for the
    // configuration file, then the screen parameter dialog. True when the dialog opened.
    bool OpenScreenParameters();
    // The WiFi window over the current screen, modally, in `mode` (0 send, 1-6 the
    // controller commands).
    void OpenWiFiWindow(int mode);
    // Send on a GPRS screen: the GPRS window again when it exists (its screens read
    // anew), else the login window and, after a login, a new GPRS window.
    void OpenGprsWindow();
    // A command on a USB disk screen: choose the folder (the remembered one while it
    // is on a removable drive), open the USB settings dialog on the command's page
    // with the folder's `ConRom`, and for Send, only after Save, build the image and
    // write `LedRom` ("SaveTheProgramCompleted"). True when everything was written.
    bool RunUsbCommand(UsbCommand command);

signals:
    // The screen parameter dialog saved its settings into the project.
    void screenParametersSaved();

private:
    ProjectSession &m_session;
    SendCommands &m_sending;
    ShellServices &m_services;
    Messenger *m_messenger;
    QWidget *m_window;
    std::unique_ptr<WanServerHost> m_wanHost;
    UsbFolder m_usbFolder;   // the USB disk folder, remembered in the configuration
    std::unique_ptr<GprsSession> m_gprsSession;   // created on first use, kept to the end
    GprsWindow *m_gprsWindow = nullptr;              // the modeless GPRS window, while it exists
};
