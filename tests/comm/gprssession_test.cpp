/*
 * Tests GprsSession against a relay server on loopback that the test plays with a QTcpServer. A
 * session connects, and its requests must reach the server as whole packets. Incoming packets are
 * split out of the byte stream and handed in arrival order to the current GprsTarget. Packets with
 * unknown codes are not handed on. A dropped connection is reported through RelayConnectionLost
 * after the messages that came before it. Close drops unhandled input without reporting a loss. A
 * target can release itself while it handles a message, and later packets are then dropped until a
 * new target is set.
 */
#include "comm/gprssession.h"

#include "frames/remotepacket.h"

#include "hex.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Processes events until `done` or five seconds passed; whether `done` came true.
bool WaitFor(const std::function<bool()> &done)
{
    // Events are processed in slices of 20 ms until the condition holds or five seconds pass. The
    // final check of done() tells which of the two ended the wait.
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Keeps what the session handed on: "18 T7 P00" is code, text 1 and payload.
class RecordingTarget : public GprsTarget
{
public:
    void RelayMessageReceived(const RelayMessage &message) override
    {
        // The message is recorded as code, text1 and payload, in the form shown above the class.
        messages.push_back(ToHex(QByteArray(1, char(message.code))) + " T" + message.text1.toStdString() + " P"
                           + ToHex(message.payload));
    }
    void RelayConnectionLost() override { ++losses; }

    std::vector<std::string> messages;
    int losses = 0;
};

// A relay server on loopback that accepts one connection.
class LoopbackRelay
{
public:
    // Port 0 makes the server listen on a free port; server() reports the port it got.
    LoopbackRelay() { m_server.listen(QHostAddress::LocalHost, 0); }
    GprsServer server() const { return {QStringLiteral("127.0.0.1"), m_server.serverPort()}; }

    bool Accept()
    {
        if (!WaitFor([&] { return m_server.hasPendingConnections(); }))
            return false;
        // The reset gives the accepted socket to this object, so the next Accept replaces and
        // deletes the previous connection.
        m_client.reset(m_server.nextPendingConnection());
        return true;
    }
    void Send(const QByteArray &bytes)
    {
        m_client->write(bytes);
        m_client->flush();
    }
    QByteArray Received(qsizetype size)
    {
        // Reading waits until at least `size` bytes are available, then returns everything there,
        // so a short result means the wait timed out.
        WaitFor([&] { return m_client->bytesAvailable() >= size; });
        return m_client->readAll();
    }
    void Drop() { m_client->abort(); }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_client;
};

QByteArray Packet(quint8 code, const QByteArray &text1, const QByteArray &payload)
{
    // Packets sent by the test always carry "A1" as the third field.
    return *WrapRemotePacket(code, text1, "A1", payload);
}

} // namespace

TEST(GprsSession, RequestsReachTheServerWhole)
{
    LoopbackRelay relay;
    GprsSession session(relay.server());
    ASSERT_EQ(session.Connect(), GprsConnectError::None);
    ASSERT_TRUE(relay.Accept());
    EXPECT_TRUE(session.isConnected());
    session.SetAccount(QStringLiteral("A1"), QStringLiteral("pw"));
    ASSERT_TRUE(session.RequestDeviceList());
    // RequestDeviceList needs SetAccount first, and the request must arrive as one 21-byte packet.
    EXPECT_EQ(ToHex(relay.Received(21)), "02 AA 20 00 00 00 15 01 00 01 04 02 00 41 31 5B 02 41 31 74 04");

    // One packet per device, written at once.
    ASSERT_TRUE(session.SendToDevices({QStringLiteral("7"), QStringLiteral("8")}, FromHex("AA 55 AA 55 00 00 08 04")));
    const QByteArray both = relay.Received(2 * 27);
    ASSERT_EQ(both.size(), 54);
    EXPECT_EQ(SplitRemotePacket(both.left(27))->text2, "7");
    EXPECT_EQ(SplitRemotePacket(both.mid(27))->text2, "8");
    // An empty device list sends nothing and returns false.
    EXPECT_FALSE(session.SendToDevices({}, FromHex("AA 55 AA 55 00 00 08 04")));
}

TEST(GprsSession, MessagesArriveInOrderAndUnknownOnesAreLeftOut)
{
    LoopbackRelay relay;
    GprsSession session(relay.server());
    RecordingTarget target;
    session.SetTarget(&target);
    ASSERT_EQ(session.Connect(), GprsConnectError::None);
    ASSERT_TRUE(relay.Accept());

    // The stream holds a code 0x01 packet, stray bytes, an unknown code 0x99, and two 0x22
    // packets. The expected messages show that only the 0x22 packet with payload "ok;!" is handed
    // on, after the 0x01 packet.
    relay.Send(Packet(0x01, {}, FromHex("01 00 00 01")) + "noise" + Packet(0x99, {}, "x")
               + Packet(0x22, "7", "ok;") + Packet(0x22, "7", "ok;!"));
    const QByteArray answer = Packet(0x10, "7", FromHex("88"));
    // Only the first 5 bytes of the answer are sent. The count must stay at 2 until the rest
    // arrives, which proves that a split packet waits for its tail.
    relay.Send(answer.left(5));
    ASSERT_TRUE(WaitFor([&] { return target.messages.size() == 2; }));
    relay.Send(answer.mid(5));
    ASSERT_TRUE(WaitFor([&] { return target.messages.size() == 3; }));
    EXPECT_EQ(target.messages,
              (std::vector<std::string>{"01 T P01 00 00 01", "22 T7 P6F 6B 3B 21", "10 T7 P88"}));
    EXPECT_EQ(target.losses, 0);
}

TEST(GprsSession, ConnectionLossIsReportedAfterWhatCameBefore)
{
    LoopbackRelay relay;
    GprsSession session(relay.server());
    RecordingTarget target;
    session.SetTarget(&target);
    ASSERT_EQ(session.Connect(), GprsConnectError::None);
    ASSERT_TRUE(relay.Accept());
    // A full packet and then a drop: the message must come first, and the loss is counted once.
    relay.Send(Packet(0x18, "7", QByteArray(15, char(20))));
    relay.Drop();
    ASSERT_TRUE(WaitFor([&] { return target.losses == 1; }));
    EXPECT_EQ(target.messages.size(), 1u);
    EXPECT_FALSE(session.isConnected());
    session.SetAccount(QStringLiteral("A1"), QStringLiteral("pw"));
    // After the loss, requests fail until Connect succeeds again.
    EXPECT_FALSE(session.RequestDeviceList());

    // A stopped session connects again.
    ASSERT_EQ(session.Connect(), GprsConnectError::None);
    ASSERT_TRUE(relay.Accept());
    EXPECT_TRUE(session.RequestDeviceList());
}

TEST(GprsSession, CloseDropsWhatWasNotHandedOnAndReportsNoLoss)
{
    LoopbackRelay relay;
    GprsSession session(relay.server());
    RecordingTarget target;
    session.SetTarget(&target);
    ASSERT_EQ(session.Connect(), GprsConnectError::None);
    ASSERT_TRUE(relay.Accept());
    relay.Send(Packet(0x04, {}, {}));
    relay.Drop();
    // Close is called before the queued bytes and the drop are processed. Nothing may reach the
    // target afterwards, not even a loss.
    session.Close();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(target.messages.empty());
    EXPECT_EQ(target.losses, 0);
    EXPECT_FALSE(session.isConnected());
}

// A target that goes away while handling a message, as a window that closes.
class LeavingTarget : public RecordingTarget
{
public:
    explicit LeavingTarget(GprsSession &session) : m_session(session) {}
    void RelayMessageReceived(const RelayMessage &message) override
    {
        RecordingTarget::RelayMessageReceived(message);
        // Releasing the target inside the handler leaves the session without a target for the rest
        // of the current read.
        m_session.ReleaseTarget(this);
    }

private:
    GprsSession &m_session;
};

TEST(GprsSession, WithoutATargetMessagesAreDropped)
{
    LoopbackRelay relay;
    GprsSession session(relay.server());
    LeavingTarget leaving(session);
    session.SetTarget(&leaving);
    ASSERT_EQ(session.Connect(), GprsConnectError::None);
    ASSERT_TRUE(relay.Accept());
    // Both packets come in one read; the second finds no target.
    relay.Send(Packet(0x07, {}, FromHex("01")) + Packet(0x0B, {}, FromHex("01")));
    ASSERT_TRUE(WaitFor([&] { return !leaving.messages.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(session.target(), nullptr);

    RecordingTarget next;
    session.SetTarget(&next);
    relay.Send(Packet(0x0E, {}, FromHex("01")));
    ASSERT_TRUE(WaitFor([&] { return !next.messages.empty(); }));
    EXPECT_EQ(leaving.messages, std::vector<std::string>{"07 T P01"});
    EXPECT_EQ(next.messages, std::vector<std::string>{"0E T P01"});
}

TEST(GprsSession, ConnectFailures)
{
    quint16 closedPort = 0;
    {
        // The server closes at the end of this block, so the port it used likely refuses
        // connections.
        LoopbackRelay relay;   // a port that was free a moment ago
        closedPort = relay.port();
    }
    struct Case { QString address; quint16 port; };
    // Both a refused port and a host string that cannot be resolved must give ConnectFailed.
    const Case cases[] = {{QStringLiteral("127.0.0.1"), closedPort}, {QStringLiteral("not an address"), 36999}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        GprsSession session(GprsServer{c.address, c.port});
        EXPECT_EQ(session.Connect(), GprsConnectError::ConnectFailed);
        EXPECT_FALSE(session.isConnected());
        // Login without a connection returns false.
        EXPECT_FALSE(session.Login());
    }
}
