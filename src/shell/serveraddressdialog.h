#pragma once

#include <QDialog>

class Messenger;
class QLineEdit;
class QPushButton;
class WanServerHost;

// "服务器IP配置": the WAN server's address and port (keys IP and Port of section Wan)
// with the buttons that start and stop it. The address is stored and shown; the
// server listens on every local address.
// Formerly CServerIPDlg.
class ServerAddressDialog : public QDialog
{
    Q_OBJECT
public:
    ServerAddressDialog(WanServerHost *host, Messenger *messenger, QWidget *parent = nullptr);

    QLineEdit *addressBox() const { return m_address; }
    QLineEdit *portBox() const { return m_port; }
    QPushButton *localAddressButton() const { return m_local; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *stopButton() const { return m_stop; }

    // "获取本机IP": the first IPv4 address of this computer that is not loopback
    // (loopback when it has none).
    void FillLocalAddress();
    // "启动服务器": starts the server when it is not running and keeps the address
    // and port in the configuration in every case.
    void StartServer();
    // "停止服务器".
    void StopServer();

private:
    void UpdateButtons();

    WanServerHost *m_host;
    Messenger *m_messenger;
    QLineEdit *m_address;
    QLineEdit *m_port;
    QPushButton *m_local;
    QPushButton *m_start;
    QPushButton *m_stop;
};
