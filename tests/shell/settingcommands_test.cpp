/*
 * Runs the main window's six controller commands against a simulator reached over a
 * pseudo-terminal or over UDP on loopback, and checks what each command sends, shows and
 * remembers. CommandFixture wires the config and the screen to the chosen channel. It replaces the
 * modal dialog loop with a runner that counts dialogs and lets fill set them and then accept or
 * cancel them. The parameterised test repeats the whole sequence for both channels and checks the
 * simulator log for each frame, in order. The other tests cover a cancelled dialog, a serial port
 * that cannot open, and screen modes for which the commands do nothing.
 */
#include "persistence/inifile.h"
#include "persistence/menulayout.h"
#include "shell/brightnessdialog.h"
#include "shell/scanfrequencydialog.h"
#include "shell/timedswitchdialog.h"

#include "shellfixture.h"
#include "simulatorprocess.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

enum class Channel { Serial, Lan };

// A screen whose commands reach a virtual controller on loopback: over a
// pseudo-terminal (serial, COM1) or by UDP to 127.0.0.1 (LAN). The command dialogs
// are filled and closed by `fill` instead of running modally.
struct CommandFixture : ShellFixture
{
    SimulatorProcess sim;
    // If fill is left empty or returns false, the runner returns Rejected without accepting the
    // dialog.
    std::function<bool(QDialog &)> fill;   // false: the dialog is cancelled
    int dialogsRun = 0;

    // Serial gives the simulator --serial and writes its endpoint as the COM1 device; LAN asks for
    // UDP on port 0 and writes the port read back from the simulator.
    explicit CommandFixture(Channel channel = Channel::Lan)
        : sim(channel == Channel::Serial ? QStringList{QStringLiteral("--serial")}
                                         : QStringList{QStringLiteral("--udp"), QStringLiteral("0")})
    {
        const IniFile ini(ConfigPath());
        if (channel == Channel::Serial) {
            ini.WriteString(QStringLiteral("SerialPort"), QStringLiteral("COM1"), sim.endpoint(QStringLiteral("serial")));
        } else {
            ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Broadcast"), QStringLiteral("127.0.0.1"));
            ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Port"), QString::number(sim.port(QStringLiteral("udp"))));
            ini.WriteString(QStringLiteral("Lan"), QStringLiteral("LocalPort"), QString::number(FreeUdpPort()));
        }
        doc().EditScreen(doc().CurrentScreen(), [channel](Screen &s) {
            s.CommMode = channel == Channel::Serial ? CommSerial : CommNetwork;
            s.NetworkKind = 0;
            s.PortNumber = 1;
        });
        window->services().SetDialogRunner([this](QDialog &dialog) {
            ++dialogsRun;
            if (!fill || !fill(dialog))
                return int(QDialog::Rejected);
            dialog.accept();
            // A dialog's own accept can refuse, as the timed brightness and timed switch dialogs
            // do without entries, so the runner returns the dialog's result rather than Accepted.
            return dialog.result();
        });
    }
    // Looked up through the document on each call, so it reflects settings the commands store
    // after the fixture was built.
    const Screen &screen() { return *doc().screen(doc().CurrentScreen()); }
};

// The choices the dialogs of the commands get.
bool FillCommandDialog(QDialog &dialog)
{
    // Position 15 of the level list is level 1, which the cases below expect as brightness level 1
    // and as 1*1(最低).
    if (auto *bright = qobject_cast<BrightnessDialog *>(&dialog))
        bright->levelList()->setCurrentIndex(15);
    // Ticks group one only, from 07:00 to 22:15, which gives the stored text
    // 0*1|07:00|22:15,0|00:00|00:00.
    if (auto *sw = qobject_cast<TimedSwitchDialog *>(&dialog)) {
        sw->setRadio()->setChecked(true);
        sw->groupBox(0)->setChecked(true);
        sw->turnOnPicker(0)->setTime(QTime(7, 0));
        sw->turnOffPicker(0)->setTime(QTime(22, 15));
    }
    if (auto *dot = qobject_cast<ScanFrequencyDialog *>(&dialog))
        dot->frequencyList()->setCurrentIndex(4);
    // Always true, so every dialog is accepted, including dialogs of other types left as they
    // opened.
    return true;
}

class SettingCommandsOverChannel : public ::testing::TestWithParam<Channel>
{
};

} // namespace

// The six controller commands of the main window, each through its channel to the
// controller: the frame the controller logged, the success text and, for the
// commands with a dialog, the remembered choice.
TEST_P(SettingCommandsOverChannel, EachCommandReachesTheController)
{
    struct Case
    {
        int commandId;
        const char *logged;       // the controller's words for the frame it received
        const char *successKey;
        bool dialog;
    };
    // The log check below expects the frames in this order; three of the six commands open a
    // dialog.
    const Case cases[] = {
        {MenuCommand::TimeCalibration, "time calibration 20", "TimingSuccessfully", false},
        {MenuCommand::Brightness, "brightness level 1", "BrightnessAdjustmentSuccessfully", true},
        {MenuCommand::PowerOn, "power on", "TurnOnSuccessfully", false},
        {MenuCommand::PowerOff, "power off", "TurnOffSuccessfully", false},
        {MenuCommand::TimedSwitch, "timed switch on 07:00 off 22:15", "SetupHaveBeenSaved", true},
        {MenuCommand::DotFrequency, "dot frequency 5MHz", "SetFrequencySuccessfully", true},
    };
    CommandFixture f(GetParam());
    f.fill = FillCommandDialog;
    int dialogs = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logged);
        f.shownTexts.clear();
        EXPECT_TRUE(f.window->action(c.commandId)->isEnabled());
        f.window->Trigger(c.commandId);
        // dialogsRun is cumulative, so the expected count rises by one for each command with a
        // dialog: 0, 1, 1, 1, 2, 3.
        dialogs += c.dialog ? 1 : 0;
        EXPECT_EQ(f.dialogsRun, dialogs);
        EXPECT_EQ(f.shownTexts, QStringList{f.PromptText(c.successKey)});
    }
    // The three choices FillCommandDialog made are now stored on the screen.
    EXPECT_EQ(f.screen().Brightness, QString::fromUtf8("1*1(最低)"));
    EXPECT_EQ(f.screen().Switch, QStringLiteral("0*1|07:00|22:15,0|00:00|00:00"));
    EXPECT_EQ(f.screen().ScanFrequency, 5);

    // Each command's frame arrived once and in order, with nothing unexpected.
    const QStringList log = f.sim.Stop();
    const QString all = log.join(QLatin1Char('\n'));
    qsizetype from = 0;
    for (const Case &c : cases) {
        // Each search starts at the previous match, so a frame counts only if it comes after the
        // one before it; indexOf gives -1 when the frame is absent, and that fails the check.
        const qsizetype at = all.indexOf(QString::fromLatin1(c.logged), from);
        EXPECT_GE(at, from) << c.logged << "\n" << all.toStdString();
        EXPECT_EQ(log.filter(QString::fromLatin1(c.logged)).size(), 1) << all.toStdString();
        // A missing frame keeps the old start, so the later frames are still searched for.
        from = at < 0 ? from : at;
    }
    // No log line may report a frame that did not match or a command that was not known.
    EXPECT_TRUE(log.filter(QStringLiteral("does not match")).isEmpty()) << all.toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("unknown command")).isEmpty()) << all.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SerialAndLan, SettingCommandsOverChannel, ::testing::Values(Channel::Serial, Channel::Lan),
                         [](const ::testing::TestParamInfo<Channel> &info) {
                             return info.param == Channel::Serial ? std::string("Serial") : std::string("Lan");
                         });

TEST(SettingCommands, CancelledDialogSendsAndRemembersNothing)
{
    CommandFixture f;
    // Moves the frequency list to position 0 and then cancels, so a choice that was changed but
    // cancelled must not be stored.
    f.fill = [](QDialog &dialog) {
        if (auto *dot = qobject_cast<ScanFrequencyDialog *>(&dialog))
            dot->frequencyList()->setCurrentIndex(0);
        return false;
    };
    f.window->Trigger(MenuCommand::Brightness);
    f.window->Trigger(MenuCommand::DotFrequency);
    EXPECT_EQ(f.dialogsRun, 2);
    EXPECT_FALSE(f.Showed("BrightnessAdjustmentSuccessfully"));
    EXPECT_FALSE(f.Showed("SetFrequencySuccessfully"));
    // The fixture's defaults survive, brightness 0*16 and frequency 4, and neither frame appears
    // in the log.
    EXPECT_EQ(f.screen().Brightness, QStringLiteral("0*16"));
    EXPECT_EQ(f.screen().ScanFrequency, 4);
    const QStringList log = f.sim.Stop();
    EXPECT_TRUE(log.filter(QStringLiteral("brightness")).isEmpty());
    EXPECT_TRUE(log.filter(QStringLiteral("dot frequency")).isEmpty());
}

TEST(SettingCommands, UnansweredSettingShowsNoSuccessText)
{
    ShellFixture f;
    const IniFile ini(ConfigPath());
    // A serial path that does not exist makes opening COM1 fail.
    ini.WriteString(QStringLiteral("SerialPort"), QStringLiteral("COM1"), QStringLiteral("/nonexistent/tty"));
    f.doc().EditScreen(f.doc().CurrentScreen(), [](Screen &s) {
        s.CommMode = CommSerial;
        s.PortNumber = 1;
    });
    // Accepts each dialog unchanged, so the frequency dialog returns the remembered 4.
    f.window->services().SetDialogRunner([](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    });
    f.window->Trigger(MenuCommand::DotFrequency);
    EXPECT_FALSE(f.Showed("SetFrequencySuccessfully"));
    EXPECT_TRUE(f.shownTexts.contains(QString::fromUtf8("打开串口\"COM1\"失败")));
    // The choice is remembered at OK whatever the channel did.
    EXPECT_EQ(f.doc().screen(f.doc().CurrentScreen())->ScanFrequency, 4);
}

// GPRS screens have the controller commands in their own window, and a network
// screen of an unknown kind is reached by no channel: the main window's commands
// then open no dialog, send nothing and show nothing.
TEST(SettingCommands, GprsAndUnknownNetworkKindDoNothing)
{
    struct Case
    {
        quint8 commMode;
        quint8 networkKind;
    };
    // Two GPRS modes and a network screen of kind 2, each tried with all six commands.
    const Case cases[] = {{CommGprs, 0}, {CommGprsAlt, 0}, {CommNetwork, 2}};
    const int commands[] = {MenuCommand::TimeCalibration, MenuCommand::Brightness, MenuCommand::PowerOn,
                            MenuCommand::PowerOff,        MenuCommand::TimedSwitch, MenuCommand::DotFrequency};
    ShellFixture f;
    // Should a command go out after all, it stays on loopback.
    const IniFile ini(ConfigPath());
    ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Broadcast"), QStringLiteral("127.0.0.1"));
    ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Port"), QString::number(FreeUdpPort()));
    ini.WriteString(QStringLiteral("Lan"), QStringLiteral("LocalPort"), QString::number(FreeUdpPort()));
    int dialogsRun = 0;
    // The runner would accept any dialog, so a count of zero shows that none was opened, not that
    // one was cancelled.
    f.window->services().SetDialogRunner([&dialogsRun](QDialog &dialog) {
        ++dialogsRun;
        dialog.accept();
        return dialog.result();
    });
    for (const Case &c : cases) {
        // Tags failures with the mode times ten plus the kind, so a single number names the case.
        SCOPED_TRACE(int(c.commMode) * 10 + c.networkKind);
        f.doc().EditScreen(f.doc().CurrentScreen(), [&c](Screen &s) {
            s.CommMode = c.commMode;
            s.NetworkKind = c.networkKind;
        });
        for (const int command : commands) {
            SCOPED_TRACE(command);
            const QString statusBefore = f.window->statusText(1);
            f.window->Trigger(command);
            EXPECT_EQ(dialogsRun, 0);
            EXPECT_TRUE(f.shownTexts.isEmpty()) << f.shownTexts.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(f.window->statusText(1), statusBefore);
        }
    }
    EXPECT_EQ(f.doc().screen(f.doc().CurrentScreen())->Brightness, QStringLiteral("0*16"));
}
