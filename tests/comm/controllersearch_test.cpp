/*
 * Tests ControllerSearch and ControllerSearchSettingsFor against a controller played by the test
 * as a UDP socket on loopback. The fixture binds that socket first and then aims the search
 * settings at its port. Each test sends a search or modify request and reads the datagram that
 * arrives. The tests also cover failure to bind the local port, a missing target address and names
 * too long to fit the frame.
 */
#include "comm/controllersearch.h"

#include "persistence/datadirectory.h"
#include "persistence/ledconfig.h"

#include "freeport.h"
#include "hex.h"
#include "tempdatadir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// A controller played by the test on 127.0.0.1: it takes the requests on its own
// port and answers the sender with bytes the test chooses.
class ControllerSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port; the search is then aimed at whatever port it
        // picked.
        ASSERT_TRUE(m_controller.bind(QHostAddress::LocalHost, 0));
        m_settings.target = QHostAddress(QHostAddress::LocalHost);
        m_settings.port = m_controller.localPort();
        m_settings.localPort = FreeUdpPort();
    }

    // The next datagram the controller receives (empty after a few seconds).
    QNetworkDatagram Received()
    {
        // The wait is bounded at five seconds, so a request that never comes makes the test fail
        // instead of hang.
        const QDeadlineTimer deadline(5000);
        while (!m_controller.hasPendingDatagrams() && !deadline.hasExpired())
            m_controller.waitForReadyRead(100);
        return m_controller.hasPendingDatagrams() ? m_controller.receiveDatagram() : QNetworkDatagram();
    }

    QUdpSocket m_controller;
    ControllerSearchSettings m_settings;
};

// MAC 02-00-00-00-00-07, 127.0.1.7/8 via 127.0.1.1, LAN mode, name "A".
const char *const Reply = "02 00 00 00 00 07 7F 00 01 07 FF 00 00 00 7F 00 01 01 "
                          "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                          "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                          "00 00 00 00 00 00 01 41";

} // namespace

TEST(ControllerSearchSettings, DefaultsAndConfiguredPorts)
{
    TempDataDir dir;
    SetDataDirectory(dir.path());
    // With no LedConfig.ini in the directory, the search uses the LAN broadcast address from
    // LedConfig, port 8003 and local port 10001.
    ControllerSearchSettings settings = ControllerSearchSettingsFor(LedConfig());
    EXPECT_EQ(settings.target, QHostAddress(LedConfig().LanBroadcast()));
    EXPECT_EQ(settings.port, 8003);
    EXPECT_EQ(settings.localPort, 10001);

    // Rewriting the file and calling LedConfig() again picks up the new values.
    dir.WriteFile(QStringLiteral("LedConfig.ini"), "[Lan]\nBroadcast=127.0.0.1\nSearchPort=9103\nLocalPort=9101\n");
    settings = ControllerSearchSettingsFor(LedConfig());
    EXPECT_EQ(settings.target, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(settings.port, 9103);
    EXPECT_EQ(settings.localPort, 9101);
    EXPECT_EQ(settings.targetText(), QStringLiteral("UDP 127.0.0.1:9103"));

    // An address that cannot be parsed leaves the target null instead of using a default. Port
    // 70000 is out of range, so port stays at 8003.
    dir.WriteFile(QStringLiteral("LedConfig.ini"), "[Lan]\nBroadcast=nowhere\nSearchPort=70000\n");
    settings = ControllerSearchSettingsFor(LedConfig());
    EXPECT_TRUE(settings.target.isNull());
    EXPECT_EQ(settings.port, 8003);
}

TEST_F(ControllerSearchTest, SearchGoesFromTheLocalPortAndRepliesAreReported)
{
    ControllerSearch search(m_settings);
    ASSERT_EQ(search.Open(), CommError::None);
    QSignalSpy found(&search, &ControllerSearch::controllerFound);
    ASSERT_EQ(search.Search(), CommError::None);
    const QNetworkDatagram request = Received();
    EXPECT_EQ(ToHex(request.data()), "71 7A 76");
    // The request must leave from the configured local port, which shows that Open bound the
    // search to it.
    EXPECT_EQ(request.senderPort(), m_settings.localPort);

    // A datagram too short to be a reply, then a reply.
    m_controller.writeDatagram(QByteArray(61, 'x'), request.senderAddress(), quint16(request.senderPort()));
    m_controller.writeDatagram(FromHex(Reply), request.senderAddress(), quint16(request.senderPort()));
    ASSERT_TRUE(found.wait(5000));
    // Processing events once more lets any further signal arrive. A count of 1 then proves the
    // 61-byte datagram was not reported.
    QCoreApplication::processEvents();
    ASSERT_EQ(found.size(), 1);
    // The signal's first argument carries the ControllerReport inside a QVariant.
    const ControllerReport report = found.at(0).at(0).value<ControllerReport>();
    EXPECT_EQ(MacText(report.mac), QStringLiteral("02-00-00-00-00-07"));
    EXPECT_EQ(AddressText(report.settings.ipAddress), QStringLiteral("127.0.1.7"));
    EXPECT_EQ(report.settings.name, QStringLiteral("A"));
}

TEST_F(ControllerSearchTest, ModifyRequestGoesToTheControllersPort)
{
    ControllerSearch search(m_settings);
    ASSERT_EQ(search.Open(), CommError::None);
    ControllerAddressing settings;
    // The address fields appear in the frame with the most significant byte first, so 0x7F00011E
    // is written as 7F 00 01 1E after the MAC.
    settings.ipAddress = 0x7F00011E;
    settings.subnetMask = 0xFF000000;
    settings.gateway = 0x7F000101;
    ASSERT_EQ(search.Modify({0x02, 0, 0, 0, 0, 0x07}, settings), CommError::None);
    EXPECT_EQ(ToHex(Received().data()),
              "AA 55 AA 55 00 00 7F 01 02 00 00 00 00 07 7F 00 01 1E FF 00 00 00 7F 00 01 01 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
              "00 00 00 00 00 00 00");
    // A 256-character name is refused with InvalidFrame.
    settings.name = QString(256, QLatin1Char('A'));
    EXPECT_EQ(search.Modify({0x02, 0, 0, 0, 0, 0x07}, settings), CommError::InvalidFrame);
}

TEST_F(ControllerSearchTest, TakenPortAndNoAddressAreRefused)
{
    // Another socket holds the local port, so Open reports Bind. Search on the unopened search
    // also returns Bind.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, m_settings.localPort));
    ControllerSearch search(m_settings);
    EXPECT_EQ(search.Open(), CommError::Bind);
    EXPECT_FALSE(search.isOpen());
    EXPECT_EQ(search.Search(), CommError::Bind);
    holder.close();

    // A null target still lets Open succeed, but Search refuses with BadAddress. The wait that
    // follows checks that no datagram reached the controller.
    m_settings.target = QHostAddress();
    ControllerSearch unaddressed(m_settings);
    ASSERT_EQ(unaddressed.Open(), CommError::None);
    EXPECT_EQ(unaddressed.Search(), CommError::BadAddress);
    m_controller.waitForReadyRead(200);
    EXPECT_FALSE(m_controller.hasPendingDatagrams());
}
