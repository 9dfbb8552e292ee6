#pragma once

#include "comm/controllerchannel.h"
#include "wifi/wifibackend.h"
#include "model/nodekind.h"

#include <QDialog>

#include <memory>
#include <vector>

class Messenger;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class SendCommands;
class ShellServices;

// The WiFi window: lists the access points of controllers (names beginning
// "QZV-") that the computer's wireless adapter sees, joins the chosen one with its
// password (padded to eight characters with "~", remembered per network in the
// configuration), and sends through the WiFi channel of the editor's send
// controller: the screen data image (mode 0) or one controller command (modes 1-6,
// the command dialog first where there is one), a new controller name or password.
// It also writes the image to a folder for a mobile phone. While it joins or sends,
// its buttons are disabled and it cannot be closed. It is opened
// modally for a WiFi screen; it owns its wireless backend.
// Formerly CWiFiDlg.
class WiFiWindow : public QDialog
{
    Q_OBJECT
public:
    // 0 send the screen data image, 1 time calibration, 2 brightness, 3 power on,
    // 4 power off, 5 timed switch, 6 dot frequency.
    enum Mode { SendImage = 0, TimeCalibration, Brightness, PowerOn, PowerOff, TimedSwitch, DotFrequency };
    // How long a send waits after a join for the adapter to report the network
    // connected before it tries the controller anyway.
    static constexpr int DefaultJoinWaitMs = 20000;

    // The window for the screen `screenNode` of the document `sending` sends from;
    // its dialogs and the folder browser go through `services`. Does not take
    // ownership of `sending` or `services`, which must outlive the window.
    WiFiWindow(int mode, SendCommands &sending, ShellServices &services, NodeId screenNode,
               std::unique_ptr<WiFiBackend> backend, QWidget *parent = nullptr);
    ~WiFiWindow() override;

    int mode() const { return m_mode; }
    bool busy() const { return m_busy; }
    bool expanded() const { return m_expanded; }
    bool connectedFlag() const { return m_connected; }
    const QString &connectedName() const { return m_connectedName; }
    WiFiBackend *backend() const { return m_backend.get(); }
    void SetJoinWaitMs(int waitMs) { m_joinWaitMs = waitMs; }

    QTableWidget *networkList() const { return m_list; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *moreButton() const { return m_more; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *connectButton() const { return m_connect; }
    QPushButton *changeNameButton() const { return m_changeName; }
    QPushButton *changePasswordButton() const { return m_changePassword; }
    QPushButton *exportButton() const { return m_export; }
    QLineEdit *passwordBox() const { return m_password; }
    QCheckBox *plainTextBox() const { return m_plainText; }

    // Rebuilds the list from the adapter; false (after telling why) when the
    // adapter or its networks cannot be had.
    bool RefreshList();
    // Joins the network `name` with `password` padded to eight characters and
    // remembers the password; true when the join was accepted.
    bool Connect(const QString &name, const QString &password);

    void Send();
    void ToggleMoreFeatures();
    void ConnectSelected();
    void ChangeName();
    void ChangePassword();
    void ExportToPhone();

    // Re-reads every text from the language file.
    void Retitle();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SetBusy(bool busy);
    // The name of the selected row; empty (after "PleaseSelectTheWiFi") without one.
    QString RequireSelection();
    void ShowRememberedPassword();
    // Joins `name` and waits until the adapter reports it connected (at most the
    // join wait); false when the join was refused.
    bool JoinAndWait(const QString &name, const QString &password);
    // Runs `command` over the WiFi channel; true when the controller took it. A
    // failure is told in words.
    bool RunCommand(CommandKind kind, const QByteArray &frame);
    void OnConnected(const QByteArray &ssid);
    void OnDisconnected();
    void SetRowStatus(const QString &name, bool connected);
    QString Text(const char *key, const char *fallbackUtf8) const;
    void ShowJoinFailure(const WiFiStatus &status);

    int m_mode;
    SendCommands &m_sending;
    ShellServices &m_services;
    Messenger *m_messenger;
    NodeId m_screenNode;
    std::unique_ptr<WiFiBackend> m_backend;
    std::vector<WiFiNetwork> m_networks;
    bool m_connected = false;
    QString m_connectedName;
    bool m_busy = false;
    bool m_expanded = false;
    bool m_watching = false;
    int m_joinWaitMs = DefaultJoinWaitMs;

    QTableWidget *m_list = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_more = nullptr;
    QPushButton *m_close = nullptr;
    QFrame *m_separator = nullptr;
    QWidget *m_morePanel = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_plainText = nullptr;
    QPushButton *m_connect = nullptr;
    QPushButton *m_changeName = nullptr;
    QPushButton *m_changePassword = nullptr;
    QPushButton *m_export = nullptr;
};
