/*
 * Drives the main window's network sending end to end. A fixture puts the current screen in
 * network mode with one rendered subtitle and starts the WAN server on demand. It also routes
 * every dialog through RunDialog, which scripts or types into each one instead of waiting for a
 * user. A test client connects, sends packets and waits for replies by code, so each test checks
 * both the window and what goes over the wire. Settings and the device register are read back
 * afterwards to check what was kept.
 */
#include "shell/heartbeatdialog.h"
#include "shell/networkwindow.h"
#include "shell/serveraddressdialog.h"

#include "wan/wanserverhost.h"
#include "persistence/inifile.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"

#include "shellfixture.h"
#include "wan/wanclient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The main window over a WAN screen with one subtitle; dialogs are run by `script`
// (the network window, the server address dialog) or typed into (heartbeat).
struct NetworkFixture : ShellFixture
{
    // Runs on the network window or the server address dialog while it is shown; left empty, the
    // dialog just opens and closes.
    std::function<void(QDialog &)> script;
    QStringList heartbeatInputs;   // typed into the heartbeat dialog, one per OK
    // Counted by the build clock, so a test can check how many images one send built.
    int builds = 0;

    NetworkFixture()
    {
        doc().EditScreen(doc().CurrentScreen(), [](Screen &s) {
            s.CommMode = CommNetwork;
            s.NetworkKind = 1;
        });
        const NodeId areaNode = doc().AddArea(KindSubtitle, {0, 0, 320, 64}).value;
        doc().EditItem(doc().AddItem(doc().area(areaNode)).value, [](Item &i) {
            i.text = u"Brivane"_s;
            i.Render();
        });
        // Every build records a later time, so that two builds never give equal images.
        window->sender()->SetBuildClock([this] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(++builds); });
        // Every dialog the window runs goes through RunDialog, so no test blocks in a modal loop.
        window->services().SetDialogRunner([this](QDialog &dialog) { return RunDialog(dialog); });
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    int RunDialog(QDialog &dialog)
    {
        if (auto *heartbeat = qobject_cast<HeartbeatDialog *>(&dialog)) {
            dialog.show();
            // Each input is typed and confirmed with Return. Once the dialog closes on an accepted
            // value, the rest are not typed.
            for (const QString &typed : heartbeatInputs) {
                heartbeat->secondsBox()->clear();
                QTest::keyClicks(heartbeat->secondsBox(), typed);
                QTest::keyClick(heartbeat->secondsBox(), Qt::Key_Return);
                if (!dialog.isVisible())
                    break;
            }
            return dialog.result();
        }
        if (qobject_cast<NetworkWindow *>(&dialog) || qobject_cast<ServerAddressDialog *>(&dialog)) {
            dialog.show();
            (void)QTest::qWaitForWindowExposed(&dialog);
            if (script)
                script(dialog);
            // Closed after the script so control returns to the window.
            dialog.close();
            return dialog.result();
        }
        // Any other dialog is accepted straight away.
        dialog.accept();
        return dialog.result();
    }

    WanServer &Server()
    {
        // Port 0 lets the system pick a free port, which the client reads back through port().
        EXPECT_EQ(window->communicationWindows().wanServer()->Start(u"127.0.0.1"_s, 0), WanServer::StartError::None);
        return *window->communicationWindows().wanServer()->server();
    }
    QString Text(const char *section, const char *key)
    {
        return messenger().Text(QString::fromLatin1(section), QString::fromLatin1(key));
    }
    static QStringList Column(NetworkWindow &w, int column)
    {
        QStringList texts;
        for (int row = 0; row < w.deviceList()->rowCount(); ++row)
            texts << (column == NetworkWindow::ContentColumn ? w.ContentOf(row) : w.deviceList()->item(row, column)->text());
        return texts;
    }
    static void Click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
};

QByteArray Ack(const QByteArray &sn, quint8 code)
{
    // A reply packet from device sn for the given code, with a fixed one-byte payload.
    return WanClient::Packet(sn, code, QByteArray(1, char(0x88)));
}

} // namespace

TEST(NetworkWindow, SendWithoutARunningServerAsksToStartIt)
{
    NetworkFixture f;
    bool opened = false;
    f.script = [&](QDialog &) { opened = true; };
    // With no server running, Send only prompts; the script never runs, so the network window
    // never opens.
    f.window->Trigger(MenuCommand::Send);
    EXPECT_TRUE(f.Showed("PleaseOpenTheNetworkServerFirst"));
    EXPECT_FALSE(opened);
}

TEST(ServerAddressDialog, StartsAndStopsTheServerAndKeepsTheAddress)
{
    NetworkFixture f;
    f.script = [&](QDialog &dialog) {
        auto &d = static_cast<ServerAddressDialog &>(dialog);
        EXPECT_EQ(d.windowTitle(), f.Text("SetServerIPDlg", "ConfigureServer"));
        // The dialog starts from the stored address and port, with only Start enabled.
        EXPECT_EQ(d.addressBox()->text(), u"127.0.0.1"_s);
        EXPECT_EQ(d.portBox()->text(), u"10002"_s);
        EXPECT_TRUE(d.startButton()->isEnabled());
        EXPECT_FALSE(d.stopButton()->isEnabled());
        d.addressBox()->clear();
        QTest::keyClicks(d.addressBox(), u"127.1.2.3"_s);
        d.portBox()->clear();
        // Port 0, so starting cannot fail on a busy port.
        QTest::keyClicks(d.portBox(), u"0"_s);
        // Starting shows a prompt and swaps which button is enabled; stopping swaps them back.
        f.Click(d.startButton());
        EXPECT_TRUE(f.Showed("TCPServerStart"));
        EXPECT_TRUE(f.window->communicationWindows().wanServer()->IsRunning());
        EXPECT_FALSE(d.startButton()->isEnabled());
        EXPECT_TRUE(d.stopButton()->isEnabled());
        f.Click(d.stopButton());
        EXPECT_TRUE(f.Showed("TCPServerEnd"));
        EXPECT_FALSE(f.window->communicationWindows().wanServer()->IsRunning());
        EXPECT_TRUE(d.startButton()->isEnabled());
    };
    f.window->Trigger(MenuCommand::ServerIp);
    // What was typed is stored even though the server was stopped again.
    EXPECT_EQ(LedConfig().WanAddress(), u"127.1.2.3"_s);
    EXPECT_EQ(IniFile(ConfigPath()).ReadString(u"Wan"_s, u"Port"_s, QString()), u"0"_s);
}

TEST(NetworkWindow, ListsSendsCommandsRenamesAndDeletes)
{
    NetworkFixture f;
    // A device of the register whose screen is gone, offline.
    {
        WanDeviceRegister reg(WanRegisterSettings::From(LedConfig()));
        ASSERT_TRUE(reg.Open());
        ASSERT_TRUE(reg.Save({u"OLD"_s, u"Gate"_s, u"Gone"_s, u"发送成功"_s, 60}));
    }
    WanServer &server = f.Server();
    WanClient client(server.port());
    // The client registers as A1 and waits for the server's 0x10 reply before the window opens.
    ASSERT_TRUE(client.Write(WanClient::Packet("A1", 0x02, "A1")));
    ASSERT_TRUE(client.NextWithCode(0x10).has_value());
    const QString screenName = f.doc().screen(f.doc().CurrentScreen())->Name;

    f.script = [&](QDialog &dialog) {
        auto &w = static_cast<NetworkWindow &>(dialog);
        EXPECT_EQ(w.windowTitle(), f.Text("NetworkDlg", "NetworkSendingWindow"));
        // The list may not hold A1 yet, so the test waits for its row.
        ASSERT_TRUE(f.WaitFor([&] { return w.RowOf(u"A1"_s) >= 0; }));
        // Register devices come before connected ones: Gate, then A1.
        EXPECT_EQ(f.Column(w, NetworkWindow::NameColumn), (QStringList{u"Gate"_s, u"A1"_s}));
        const QString online = f.Text("GPRSDlg", "Online");
        const QString offline = f.Text("GPRSDlg", "Offline");
        EXPECT_EQ(f.Column(w, NetworkWindow::StateColumn), (QStringList{offline, online}));
        // A screen that no longer exists shows the first screen.
        EXPECT_EQ(f.Column(w, NetworkWindow::ContentColumn), (QStringList{screenName, screenName}));
        EXPECT_EQ(w.countLabel()->text(), f.Text("GPRSDlg", "DeviceQuantity") + u":2/1/1"_s);

        // Send or a command with nothing checked only prompts.
        f.Click(w.sendButton());
        EXPECT_TRUE(f.Showed("FirstlyPleaseCheckTheItemYouWantToSend"));
        w.action(NetworkWindow::PowerOn)->trigger();
        EXPECT_TRUE(f.Showed("PleaseSelectTheItemToSetupFirst"));

        // Both devices get the same screen: one build, the same bytes for both.
        f.Click(w.selectAllBox());
        EXPECT_TRUE(w.IsChecked(0) && w.IsChecked(1));
        // Reset so that only the builds of this send are counted.
        f.builds = 0;
        f.Click(w.sendButton());
        EXPECT_EQ(f.builds, 1);
        // The offline device is queued while the online one is being sent to.
        EXPECT_EQ(f.Column(w, NetworkWindow::StatusColumn),
                  (QStringList{f.Text("NetworkDlg", "ToSend"), f.Text("NetworkDlg", "Sending")}));
        // A1 gets one packet and acknowledges it, then gets the image and acknowledges that too.
        ASSERT_TRUE(client.NextWithCode(0x27).has_value());
        ASSERT_TRUE(client.Write(Ack("A1", 0x27)));
        const auto image = client.NextWithCode(0x83);
        ASSERT_TRUE(image.has_value());
        ASSERT_TRUE(client.Write(Ack("A1", 0x83)));
        QFile staged(server.StagingFile(u"OLD"_s));
        ASSERT_TRUE(staged.open(QIODevice::ReadOnly));
        // The offline device's staged file holds the same bytes as A1's image, since one build
        // serves both.
        EXPECT_EQ(*ParseRemotePacket(*image), staged.readAll());
        ASSERT_TRUE(f.WaitFor([&] {
            return w.deviceList()->item(1, NetworkWindow::StatusColumn)->text() == f.Text("NetworkDlg", "SentSuccessfully");
        }));

        // Power on reaches the online device; the offline one is left out.
        w.action(NetworkWindow::PowerOn)->trigger();
        const auto powerOn = client.NextWithCode(0x10);
        ASSERT_TRUE(powerOn.has_value());
        // Only A1 gets the command; its payload is compared as spaced hex.
        EXPECT_EQ(ParseRemotePacket(*powerOn)->toHex(' '), "aa 55 aa 55 00 00 08 04");
        ASSERT_TRUE(f.WaitFor([&] {
            return w.deviceList()->item(1, NetworkWindow::StatusColumn)->text() == f.Text("NetworkDlg", "TurnOnSuccessfully");
        }));

        // The heartbeat interval: 9 is refused, 30 goes out as text.
        f.heartbeatInputs = {u"9"_s, u"30"_s};
        w.action(NetworkWindow::Heartbeat)->trigger();
        // 9 is refused with a prompt, and the dialog stays open for the next input.
        EXPECT_TRUE(f.Showed("HeartBeatNumError"));
        const auto interval = client.NextWithCode(0x22);
        ASSERT_TRUE(interval.has_value());
        // The interval goes out as text, zero-padded to three digits.
        EXPECT_EQ(*ParseRemotePacket(*interval), "*heartbeat:030;");
        ASSERT_TRUE(client.Write(Ack("A1", 0x22)));
        // The server's record for A1 takes the new interval once the reply arrives.
        ASSERT_TRUE(f.WaitFor([&] { return server.FindDevice(u"A1"_s)->heartbeat == 30; }));

        // Rename the first checked device; an overlong name is refused.
        w.SetNameAsker([](const QString &, const QString &) { return std::optional<QString>(QString(256, u'x')); });
        w.action(NetworkWindow::Rename)->trigger();
        EXPECT_TRUE(f.Showed("TheLengthOfTheNameCannotExceed255Characters"));
        // Rename asks about the first checked device, the register entry, and passes its serial
        // and old name.
        w.SetNameAsker([](const QString &sn, const QString &old) {
            EXPECT_EQ(sn, u"OLD"_s);
            EXPECT_EQ(old, u"Gate"_s);
            return std::optional<QString>(u"大门"_s);
        });
        w.action(NetworkWindow::Rename)->trigger();
        EXPECT_EQ(w.deviceList()->item(0, NetworkWindow::NameColumn)->text(), u"大门"_s);

        // Delete the selected row through its context menu.
        QTest::mouseClick(w.deviceList()->viewport(), Qt::LeftButton, {},
                          w.deviceList()->visualItemRect(w.deviceList()->item(0, NetworkWindow::StateColumn)).center());
        // The second menu action deletes the selected row, leaving only A1.
        w.contextMenu()->actions().at(1)->trigger();
        EXPECT_EQ(f.Column(w, NetworkWindow::NameColumn), QStringList{u"A1"_s});
        EXPECT_EQ(w.countLabel()->text(), f.Text("GPRSDlg", "DeviceQuantity") + u":1/1/0"_s);
    };
    f.window->Trigger(MenuCommand::Send);

    // Stopping the server writes what is left to the register.
    f.window->communicationWindows().wanServer()->Stop();
    WanDeviceRegister reg(WanRegisterSettings::From(LedConfig()));
    EXPECT_FALSE(reg.Find(u"OLD"_s).has_value());
    const auto a1 = reg.Find(u"A1"_s);
    ASSERT_TRUE(a1.has_value());
    EXPECT_EQ(a1->heartbeat, 30);
    EXPECT_EQ(a1->sendContent, screenName);
    EXPECT_EQ(a1->sendStatus, u"设置心跳成功"_s);
}

TEST(HeartbeatDialog, TakesTenToTwoHundredFiftyFourSeconds)
{
    MessengerFixture f;
    struct Case { const char *typed; bool accepted; };
    // Both bounds plus empty input: 10 and 254 are accepted, while 9, 255 and empty are refused
    // with a prompt.
    for (const Case c : {Case{"9", false}, Case{"10", true}, Case{"254", true}, Case{"255", false}, Case{"", false}}) {
        SCOPED_TRACE(c.typed);
        f.shown.clear();
        // A fresh dialog for each case, starting at 60 seconds; the typed text replaces that
        // value.
        HeartbeatDialog dialog(&f.messenger, 60);
        dialog.show();
        dialog.secondsBox()->clear();
        QTest::keyClicks(dialog.secondsBox(), QString::fromLatin1(c.typed));
        QTest::keyClick(dialog.secondsBox(), Qt::Key_Return);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(f.Showed("HeartBeatNumError"), !c.accepted);
        if (c.accepted)
            EXPECT_EQ(dialog.seconds(), QString::fromLatin1(c.typed).toInt());
    }
}
