#pragma once

#include "frames/relaymessages.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

// One message of the relay server as the session hands it on.
struct RelayMessage
{
    quint8 code = 0;
    QByteArray text1;     // the device number of controller answers and signal reports
    QByteArray text2;
    QByteArray payload;
};

// What the session hands the relay server's messages to: the login window, the
// GPRS window, a dialog that waits for an answer, or the command-line tool. Only
// the messages of the codes in RelayCode that the program handles arrive; a modem
// answer only when it is longer than 3 bytes. Called on the session's thread, one
// message at a time in the order of arrival.
class GprsTarget
{
public:
    virtual ~GprsTarget() = default;
    virtual void RelayMessageReceived(const RelayMessage &message) = 0;
    // The server closed the connection or a read failed; the session is stopped.
    virtual void RelayConnectionLost() = 0;
};

// Why Connect failed. The shell puts it into words: SocketCreate is
// "FailedToCreateListeningSocket", ConnectFailed the box "连接服务器失败" (error
// icon), ThreadStart "FailedToCreateAcceptionThread".
enum class GprsConnectError { None, SocketCreate, ConnectFailed, ThreadStart };

// Where the relay server is: keys IP and Port of section GPRS.
struct GprsServer
{
    QString address;
    quint16 port = 36999;

    static GprsServer FromConfig();
};

// The client side of the connection to the GPRS relay server: one TCP connection,
// the requests of the program, and a receive thread that cuts the stream into
// packets and hands each to the current target on the session's thread, in order.
// The application keeps one session from its first use to the end; the login
// window connects it, windows take turns as its target. Requests are written from
// the session's thread with blocking writes; a request fails (false) when the
// session is not connected, the packet cannot be built, or not all of it was written.
// Account and password are held as 8-bit text and never written anywhere else.
// Formerly CGPRSSession.
class GprsSession : public QObject
{
public:
    static constexpr int ConnectTimeoutMs = 10000;
    static constexpr int WriteTimeoutMs = 30000;
    static constexpr int ReadBlockBytes = 4096;
    static constexpr int ReceivePollMs = 100;

    explicit GprsSession(GprsServer server = GprsServer::FromConfig(), QObject *parent = nullptr);
    ~GprsSession() override;

    const GprsServer &server() const { return m_server; }

    // Opens the connection and starts the receive thread.
    GprsConnectError Connect();
    // Closes the connection and waits for the receive thread to end; messages that
    // were received but not handed on yet are dropped.
    void Close();
    // Connected, and the receive thread still reads.
    bool isConnected() const;

    void SetAccount(const QString &account, const QString &password);
    QByteArray account() const { return m_account; }

    // Does not take ownership; the target clears itself (SetTarget(nullptr), or
    // ReleaseTarget) before it goes away. Without a target, messages are dropped.
    void SetTarget(GprsTarget *target) { m_target = target; }
    GprsTarget *target() const { return m_target; }
    // Clears the target when it is `target`.
    void ReleaseTarget(GprsTarget *target);

    bool Login();
    bool RequestDeviceList();
    bool ChangePassword(const QString &oldPassword, const QString &newPassword);
    bool VerifyPassword(const QString &password);
    bool AddDevice(const QString &number, const QString &name);
    bool SetDeviceAttribute(RelayDeviceAttribute attribute, const QString &number, const QString &value);
    // One command frame to every device: one packet per device, written at once.
    bool SendToDevices(const QStringList &numbers, const QByteArray &frame);
    // One modem text command to every device, written at once.
    bool SendText(const QStringList &numbers, const QByteArray &text);
    bool RequestProgram(const QString &number);
    // Screen data with the project archive (when `archivePath` names a file that
    // exists now), or firmware, for the devices.
    bool Upload(RelayUploadKind kind, const QByteArray &data, const QString &screenName, const QString &archivePath,
                const QStringList &numbers);

private:
    struct Connection;

    bool Write(const std::optional<QByteArray> &packet);
    bool WriteAll(const QByteArray &bytes);
    void ReceiveLoop(std::shared_ptr<Connection> connection, quint64 generation);
    void Deliver(quint64 generation, const QByteArray &packet);
    void DeliverLoss(quint64 generation);

    GprsServer m_server;
    QByteArray m_account;
    QByteArray m_password;
    GprsTarget *m_target = nullptr;
    std::shared_ptr<Connection> m_connection;
    std::thread m_thread;
    quint64 m_generation = 0;   // counts connections; stale deliveries are dropped
};
