#include "items/captioninfo.h"
#include "persistence/inifile.h"
#include "persistence/menulayout.h"
#include "shell/ledscreendlg.h"

#include "shellfixture.h"
#include "simulatorprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace {

// A LAN screen with one subtitle area, its broadcasts pointed at a virtual
// controller on loopback.
struct LanSendFixture : ShellFixture
{
    SimulatorProcess sim{{QStringLiteral("--udp"), QStringLiteral("0")}};

    LanSendFixture()
    {
        const IniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Broadcast"), QStringLiteral("127.0.0.1"));
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Port"), QString::number(sim.port(QStringLiteral("udp"))));
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("LocalPort"), QString::number(FreeUdpPort()));
        const NodeId screenNode = doc().CurrentScreen();
        doc().EditScreen(screenNode, [](CScreenInfo &s) {
            s.CommMode = CommNetwork;
            s.NetworkKind = 0;
        });
        const NodeId areaNode = doc().AddArea(KindSubtitle, {0, 0, 320, 64}).value;
        const CInfo *item = doc().AddItem(doc().area(areaNode)).value;
        doc().EditItem(item, [](CInfo &i) {
            i.text = QStringLiteral("Brivane");
            i.Render();
        });
    }

    // Runs the event loop until `done` or 30 s have passed.
    template <typename Done>
    bool WaitFor(Done done)
    {
        const QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }
};

} // namespace

TEST(Sending, SendReachesTheControllerOnTheLan)
{
    LanSendFixture f;
    const QString success = f.messenger().Text(QStringLiteral("StatusBar"), QStringLiteral("SentSuccessfully"));
    ASSERT_FALSE(success.isEmpty());
    f.window->Send();
    EXPECT_TRUE(f.WaitFor([&] { return !f.window->statusText(3).isEmpty(); }));
    EXPECT_EQ(f.window->statusText(3), success);
    const QStringList log = f.sim.Stop();
    EXPECT_FALSE(log.filter(QStringLiteral("image 1:")).isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
}

TEST(Sending, NoControllerShowsNoSuccessText)
{
    ShellFixture f;
    const IniFile ini(ConfigPath());
    ini.WriteString(QStringLiteral("SerialPort"), QStringLiteral("COM1"), QStringLiteral("/nonexistent/tty"));
    f.doc().EditScreen(f.doc().CurrentScreen(), [](CScreenInfo &s) {
        s.CommMode = CommSerial;
        s.PortNumber = 1;
    });
    f.window->RunControllerCommand(MenuCommand::PowerOn);
    EXPECT_FALSE(f.Showed("TurnOnSuccessfully"));
    EXPECT_TRUE(f.shownTexts.contains(QString::fromUtf8("打开串口\"COM1\"失败")));
}
