#include "shell/sendprogressdialog.h"

#include "comm/sendcontroller.h"
#include "persistence/inifile.h"
#include "persistence/menulayout.h"

#include "comm/fakecontroller.h"
#include "shellfixture.h"
#include "simulatorprocess.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The shown main window over a LAN screen with one subtitle area, its broadcasts
// going to UDP port `controllerPort` on 127.0.0.1.
struct ProgressFixture : ShellFixture
{
    explicit ProgressFixture(quint16 controllerPort, int packetSizeBytes = 1024)
    {
        const IniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Broadcast"), QStringLiteral("127.0.0.1"));
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Port"), QString::number(controllerPort));
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("LocalPort"), QString::number(FreeUdpPort()));
        ini.WriteString(QStringLiteral("Wan"), QStringLiteral("PacketSize"), QString::number(packetSizeBytes));
        doc().EditScreen(doc().CurrentScreen(), [](Screen &s) {
            s.CommMode = CommNetwork;
            s.NetworkKind = 0;
        });
        const NodeId areaNode = doc().AddArea(KindSubtitle, {0, 0, 320, 64}).value;
        doc().EditItem(doc().AddItem(doc().area(areaNode)).value, [](Item &i) {
            i.text = QStringLiteral("Brivane");
            i.Render();
        });
        window->show();
        QTest::qWaitForWindowExposed(window.get());
    }

    QString Text(const char *section, const char *key)
    {
        return messenger().Text(QString::fromLatin1(section), QString::fromLatin1(key));
    }
    // The Send button of the tool bar.
    QWidget *SendButton()
    {
        for (QAction *a : window->toolBar()->actions())
            if (a->data().toInt() == MenuCommand::Send)
                return window->toolBar()->widgetForAction(a);
        return nullptr;
    }
};

const int ControllerCommands[] = {MenuCommand::TimeCalibration, MenuCommand::Brightness, MenuCommand::PowerOn,
                                  MenuCommand::PowerOff,        MenuCommand::TimedSwitch, MenuCommand::DotFrequency};

} // namespace

// Pressing Send shows the dialog with the step in words; while the transfer runs
// Send and the controller commands are disabled; Cancel ends it, and the result is
// "cancelled" without an error message.
TEST(SendProgress, SendShowsItsStepAndCancelEndsIt)
{
    fake::UdpController silent({{QByteArray()}});   // takes the start frame, never answers
    ProgressFixture f(silent.port());
    QWidget *send = f.SendButton();
    ASSERT_NE(send, nullptr);
    QTest::mouseClick(send, Qt::LeftButton);

    SendProgressDialog *dialog = f.window->sendProgress();
    ASSERT_TRUE(f.WaitFor([&] { return dialog->stepText() == f.Text("SendProgress", "WaitingForController"); }))
        << dialog->stepText().toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->progressBar()->isVisible());
    EXPECT_EQ(dialog->windowTitle(), f.Text("SendProgress", "Title"));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(f.window->action(MenuCommand::Send)->isEnabled());
    for (const int command : ControllerCommands)
        EXPECT_FALSE(f.window->action(command)->isEnabled()) << command;

    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->stepText(), f.Text("SendProgress", "Cancelling"));
    ASSERT_TRUE(f.WaitFor([&] { return !f.window->sender()->isBusy(); }));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(f.window->statusText(3), f.Text("SendProgress", "Cancelled"));
    EXPECT_TRUE(f.shownTexts.isEmpty()) << f.shownTexts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(send->isEnabled());
    for (const int command : ControllerCommands)
        EXPECT_TRUE(f.window->action(command)->isEnabled()) << command;
}

// A transfer in three packets names each step, then shows its success as a message.
TEST(SendProgress, StepsInWordsThenTheSuccessMessage)
{
    SimulatorProcess sim{{QStringLiteral("--udp"), QStringLiteral("0")}};
    ProgressFixture f(sim.port(QStringLiteral("udp")), 500);
    // The new area is 144 x 64 dots; one static page of it in one colour is 1152
    // data bytes, with 85 bytes of records and trailer three packets of 500 bytes.
    for (const Area *area : f.doc().AreasOf(f.doc().currentProgramNode()))
        f.doc().EditItem(area->Infos.front().get(), [](Item &i) {
            i.effect = StaticEffect;
            i.Render();
        });
    const qsizetype imageBytes = f.window->sender()->BuildImage(f.doc().CurrentScreen()).size();
    ASSERT_EQ(imageBytes, 1237);
    QStringList steps;
    QObject::connect(f.window->sender(), &SendController::stepChanged, f.window.get(),
                     [&] { steps << f.window->sendProgress()->stepText(); });
    QTest::mouseClick(f.SendButton(), Qt::LeftButton);
    ASSERT_TRUE(f.WaitFor([&] { return !f.window->statusText(3).isEmpty(); }));

    const QString success = f.Text("StatusBar", "SentSuccessfully");
    EXPECT_EQ(f.window->statusText(3), success);
    EXPECT_EQ(f.shownTexts, QStringList{success});
    const QString waiting = f.Text("SendProgress", "WaitingForController");
    const QString packet = f.Text("SendProgress", "SendingPacket");
    EXPECT_EQ(steps, (QStringList{f.Text("SendProgress", "Connecting").arg(QStringLiteral("UDP 127.0.0.1:%1").arg(sim.port(QStringLiteral("udp")))),
                                  waiting, packet.arg(1).arg(3), packet.arg(2).arg(3), packet.arg(3).arg(3), waiting}));
    EXPECT_FALSE(f.window->sendProgress()->isVisible());
    EXPECT_EQ(f.window->sendProgress()->progressBar()->value(), 50);
    EXPECT_EQ(sim.Stop().filter(QStringLiteral("[udp] image 1 valid: %1 bytes").arg(imageBytes)).size(), 1);
}

// A failed transfer says why and where it tried.
TEST(SendProgress, FailureNamesTheReasonAndWhereItTried)
{
    fake::UdpController wrong({{QByteArray("\x05", 1)}});   // answers the start frame wrongly
    ProgressFixture f(wrong.port());
    QTest::mouseClick(f.SendButton(), Qt::LeftButton);
    ASSERT_TRUE(f.WaitFor([&] { return !f.shownTexts.isEmpty(); }));
    const QString failed = f.Text("StatusBar", "SendFailed");
    EXPECT_EQ(f.shownTexts, QStringList{failed + QLatin1Char('\n') + f.Text("SendProgress", "WrongAnswer") + QLatin1Char('\n')
                                        + f.Text("SendProgress", "TriedAt").arg(QStringLiteral("UDP 127.0.0.1:%1").arg(wrong.port()))});
    EXPECT_EQ(f.window->statusText(3), failed);
}

// A controller command shows the same dialog while it runs, and its result.
TEST(SendProgress, CommandRunsOnTheWorkerWithItsDialog)
{
    fake::UdpController controller({{QByteArray("\x88", 1)}});
    ProgressFixture f(controller.port());
    QStringList steps;
    QObject::connect(f.window->sender(), &SendController::stepChanged, f.window.get(), [&] {
        steps << f.window->sendProgress()->stepText();
        EXPECT_TRUE(f.window->sendProgress()->isVisible());
        EXPECT_FALSE(f.window->sendProgress()->progressBar()->isVisible());
        EXPECT_FALSE(f.window->action(MenuCommand::PowerOn)->isEnabled());
    });
    f.window->Trigger(MenuCommand::PowerOff);
    EXPECT_EQ(f.shownTexts, QStringList{f.PromptText("TurnOffSuccessfully")});
    EXPECT_EQ(f.window->sendProgress()->windowTitle(), f.Text("SendProgress", "CommandTitle"));
    EXPECT_EQ(steps, (QStringList{f.Text("SendProgress", "Connecting").arg(QStringLiteral("UDP 127.0.0.1:%1").arg(controller.port())),
                                  f.Text("SendProgress", "WaitingForController")}));
    EXPECT_FALSE(f.window->sendProgress()->isVisible());
    EXPECT_TRUE(f.window->action(MenuCommand::PowerOn)->isEnabled());
}

// Closing the window during a transfer cancels it: the worker has ended when the
// window is closed, though the controller never answered.
TEST(SendProgress, ClosingTheWindowCancelsTheTransfer)
{
    fake::UdpController silent({{QByteArray()}});
    ProgressFixture f(silent.port());
    f.window->commands().Send();
    ASSERT_TRUE(f.WaitFor([&] { return f.window->sendProgress()->stepText() == f.Text("SendProgress", "WaitingForController"); }));
    EXPECT_TRUE(f.window->close());
    EXPECT_TRUE(f.window->sender()->Wait(0));
    EXPECT_EQ(f.shownTexts, QStringList{f.PromptText("AreYouSureYouWantToExit")});
}
