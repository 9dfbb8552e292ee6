/*
 * Tests the controller search responder, first on its own and then through the brivane-sim
 * process. SearchResponder::Feed takes one received datagram and returns the reply to send, or an
 * empty array when none is due. A search probe gets the MAC and addressing back. A modify request
 * carrying the responder's own MAC replaces the settings, and later replies report the new ones.
 * The process tests open a ControllerSearch on loopback against the simulator's search port,
 * collect its controllerFound reports, modify the simulator and search again to see the change.
 */
#include "sim/searchresponder.h"

#include "comm/controllersearch.h"

#include "freeport.h"
#include "hex.h"
#include "simulatorprocess.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The responder's own MAC. The modify request below that differs only in its last byte (02 instead
// of 01) counts as another controller's.
const MacAddress Mac{0x02, 0x42, 0x52, 0x56, 0x00, 0x01};

// 127.0.1.100/8 via 127.0.1.1 on the LAN, named "LED".
ControllerAddressing LanController()
{
    // Fields in order: address, mask, gateway, server address, server port, name. The zero server
    // address and port mean no WAN server.
    return {0x7F000164, 0xFF000000, 0x7F000101, 0, 0, QStringLiteral("LED")};
}

// Thirty-eight zero bytes (19 per literal) that sit between the gateway and the server fields in
// both the reply and the modify request.
const std::string Zeros38 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// Runs the search against `port` on 127.0.0.1 and collects what answered.
std::vector<ControllerReport> SearchOnce(ControllerSearch &search)
{
    // The spy is attached before Search so that a reply arriving during the call is still
    // recorded.
    QSignalSpy found(&search, &ControllerSearch::controllerFound);
    EXPECT_EQ(search.Search(), CommError::None);
    // Returns at the first report or after 5000 ms. Its result is ignored because callers assert
    // on how many reports came back.
    found.wait(5000);
    std::vector<ControllerReport> reports;
    for (const QList<QVariant> &arguments : found)
        reports.push_back(arguments.at(0).value<ControllerReport>());
    return reports;
}

} // namespace

TEST(SearchResponder, AnswersTheSearchWithItsSettings)
{
    SearchResponder responder(Mac, LanController());
    // Expected reply: MAC, address, mask, gateway, the 38 zero bytes, six zero bytes for the unset
    // server address and port, then the name length 03 followed by the three name bytes.
    EXPECT_EQ(ToHex(responder.Feed(QByteArrayLiteral("qzv"), QStringLiteral("test"))),
              "02 42 52 56 00 01 7F 00 01 64 FF 00 00 00 7F 00 01 01 " + Zeros38 + " 00 00 00 00 00 00 03 4C 45 44");
    // The probe with one extra byte gets no reply.
    EXPECT_TRUE(responder.Feed(QByteArrayLiteral("qzv!"), QStringLiteral("test")).isEmpty());
}

TEST(SearchResponder, ModifyForItsMacChangesItsSettings)
{
    SearchResponder responder(Mac, LanController());
    // WAN to 127.0.2.5:10002 as 127.0.1.30, named "门口" (C3 C5 BF DA in GBK).
    const std::string body = " 7F 00 01 1E FF 00 00 00 7F 00 01 01 " + Zeros38 + " 7F 00 02 05 27 12 04 C3 C5 BF DA";
    // Another controller's request, and one whose name did not arrive whole, change nothing.
    EXPECT_TRUE(responder.Feed(FromHex("AA 55 AA 55 00 00 7F 01 02 42 52 56 00 02" + body), QStringLiteral("test")).isEmpty());
    EXPECT_EQ(responder.settings(), LanController());
    const std::string own = "AA 55 AA 55 00 00 7F 01 02 42 52 56 00 01" + body;
    // substr drops the last three characters " DA", so the name's length byte still says 4 but
    // only three name bytes arrive.
    responder.Feed(FromHex(own.substr(0, own.size() - 3)), QStringLiteral("test"));
    EXPECT_EQ(responder.settings(), LanController());

    // A whole modify request for this MAC is applied without any reply. Its port bytes 27 12 are
    // 0x2712 = 10002.
    EXPECT_TRUE(responder.Feed(FromHex(own), QStringLiteral("test")).isEmpty());
    const ControllerAddressing wan{0x7F00011E, 0xFF000000, 0x7F000101, 0x7F000205, 10002, QStringLiteral("门口")};
    EXPECT_EQ(responder.settings(), wan);
}

// The simulator on loopback, found and changed by the search the editor uses.
TEST(SearchSimulator, SearchFindsItAndModifyChangesIt)
{
    SimulatorProcess sim({QStringLiteral("--search"), QStringLiteral("0"), QStringLiteral("--search-mac"),
                          QStringLiteral("02-42-52-56-00-09"), QStringLiteral("--search-name"), QStringLiteral("大屏"),
                          QStringLiteral("--search-server"), QStringLiteral("127.0.2.5:10002")});
    // "--search 0" lets the simulator choose the port, which is then read back by name.
    ASSERT_NE(sim.port(QStringLiteral("search")), 0);
    ControllerSearchSettings settings;
    settings.target = QHostAddress(QHostAddress::LocalHost);
    settings.port = sim.port(QStringLiteral("search"));
    // A free local port, so that the replies come back to this search's own socket.
    settings.localPort = FreeUdpPort();
    ControllerSearch search(settings);
    ASSERT_EQ(search.Open(), CommError::None);

    std::vector<ControllerReport> reports = SearchOnce(search);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(MacText(reports[0].mac), QStringLiteral("02-42-52-56-00-09"));
    // The address, mask and gateway were not passed on the command line, yet come back as the
    // values used in LanController. The server and name come from the options.
    EXPECT_EQ(reports[0].settings,
              (ControllerAddressing{0x7F000164, 0xFF000000, 0x7F000101, 0x7F000205, 10002, QStringLiteral("大屏")}));

    const ControllerAddressing changed{0x7F00011E, 0xFFFF0000, 0x7F000001, 0, 0, QStringLiteral("门口")};
    ASSERT_EQ(search.Modify(reports[0].mac, changed), CommError::None);
    // Waiting for the simulator's log line keeps the second search from running before the change
    // is applied.
    ASSERT_TRUE(sim.WaitForLine(QStringLiteral("modify 02-42-52-56-00-09")));
    reports = SearchOnce(search);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].settings, changed);
    // With the server address and port set to zero the settings are no longer in WAN mode.
    EXPECT_FALSE(reports[0].settings.IsWanMode());
}

TEST(SearchSimulator, RefusesBadIdentities)
{
    // A MAC with only two bytes, an address octet above 255, and a server without a port.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--search-mac"), QStringLiteral("02-42")},
          QStringList{QStringLiteral("--search-ip"), QStringLiteral("300.1.1.1")},
          QStringList{QStringLiteral("--search-server"), QStringLiteral("127.0.2.5")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QProcess sim;
        sim.start(QStringLiteral(BRIVANE_BIN_DIR "/brivane-sim"),
                  QStringList{QStringLiteral("--search"), QStringLiteral("0")} + arguments);
        ASSERT_TRUE(sim.waitForFinished(20000));
        // Exit code 2 is the code the command-line tests also expect for bad options.
        EXPECT_EQ(sim.exitCode(), 2);
    }
}
