#include "persistence/inifile.h"
#include "persistence/menulayout.h"
#include "shell/abrightdlg.h"
#include "shell/setdotfdlg.h"
#include "shell/tswitchdlg.h"

#include "shellfixture.h"
#include "simulatorprocess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

// A LAN screen whose broadcasts reach a virtual controller on loopback; the command
// dialogs are filled and closed by `fill` instead of running modally.
struct LanCommandFixture : ShellFixture
{
    SimulatorProcess sim{{QStringLiteral("--udp"), QStringLiteral("0")}};
    std::function<bool(QDialog &)> fill;   // false: the dialog is cancelled
    int dialogsRun = 0;

    LanCommandFixture()
    {
        const IniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Broadcast"), QStringLiteral("127.0.0.1"));
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Port"), QString::number(sim.port(QStringLiteral("udp"))));
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("LocalPort"), QString::number(FreeUdpPort()));
        doc().EditScreen(doc().CurrentScreen(), [](CScreenInfo &s) {
            s.CommMode = CommNetwork;
            s.NetworkKind = 0;
        });
        window->SetDialogRunner([this](QDialog &dialog) {
            ++dialogsRun;
            if (!fill || !fill(dialog))
                return int(QDialog::Rejected);
            dialog.accept();
            return dialog.result();
        });
    }
    const CScreenInfo &screen() { return *doc().screen(doc().CurrentScreen()); }
};

} // namespace

TEST(SettingCommands, DialogsSendTheirFramesAndRememberTheChoice)
{
    LanCommandFixture f;
    f.fill = [](QDialog &dialog) {
        if (auto *bright = qobject_cast<CABrightDlg *>(&dialog))
            bright->levelList()->setCurrentIndex(15);
        if (auto *sw = qobject_cast<CTSwitchDlg *>(&dialog)) {
            sw->setRadio()->setChecked(true);
            sw->groupBox(0)->setChecked(true);
            sw->turnOnPicker(0)->setTime(QTime(7, 0));
            sw->turnOffPicker(0)->setTime(QTime(22, 15));
        }
        if (auto *dot = qobject_cast<CSetDotFDlg *>(&dialog))
            dot->frequencyList()->setCurrentIndex(4);
        return true;
    };
    f.window->Trigger(MenuCommand::Brightness);
    f.window->Trigger(MenuCommand::TimedSwitch);
    f.window->Trigger(MenuCommand::DotFrequency);
    EXPECT_EQ(f.dialogsRun, 3);
    EXPECT_TRUE(f.Showed("BrightnessAdjustmentSuccessfully"));
    EXPECT_TRUE(f.Showed("SetupHaveBeenSaved"));
    EXPECT_TRUE(f.Showed("SetFrequencySuccessfully"));
    EXPECT_EQ(f.screen().Brightness, QString::fromUtf8("1*1(最低)"));
    EXPECT_EQ(f.screen().Switch, QStringLiteral("0*1|07:00|22:15,0|00:00|00:00"));
    EXPECT_EQ(f.screen().ScanFrequency, 5);
    const QStringList log = f.sim.Stop();
    const QString all = log.join(QLatin1Char('\n'));
    EXPECT_FALSE(log.filter(QStringLiteral("brightness level 1")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(log.filter(QStringLiteral("timed switch on 07:00 off 22:15")).isEmpty()) << all.toStdString();
    EXPECT_FALSE(log.filter(QStringLiteral("dot frequency 5MHz")).isEmpty()) << all.toStdString();
}

TEST(SettingCommands, CancelledDialogSendsAndRemembersNothing)
{
    LanCommandFixture f;
    f.fill = [](QDialog &dialog) {
        if (auto *dot = qobject_cast<CSetDotFDlg *>(&dialog))
            dot->frequencyList()->setCurrentIndex(0);
        return false;
    };
    f.window->Trigger(MenuCommand::Brightness);
    f.window->Trigger(MenuCommand::DotFrequency);
    EXPECT_EQ(f.dialogsRun, 2);
    EXPECT_FALSE(f.Showed("BrightnessAdjustmentSuccessfully"));
    EXPECT_FALSE(f.Showed("SetFrequencySuccessfully"));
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
    ini.WriteString(QStringLiteral("SerialPort"), QStringLiteral("COM1"), QStringLiteral("/nonexistent/tty"));
    f.doc().EditScreen(f.doc().CurrentScreen(), [](CScreenInfo &s) {
        s.CommMode = CommSerial;
        s.PortNumber = 1;
    });
    f.window->SetDialogRunner([](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    });
    f.window->Trigger(MenuCommand::DotFrequency);
    EXPECT_FALSE(f.Showed("SetFrequencySuccessfully"));
    EXPECT_TRUE(f.shownTexts.contains(QString::fromUtf8("打开串口\"COM1\"失败")));
    // The choice is remembered at OK whatever the channel did.
    EXPECT_EQ(f.doc().screen(f.doc().CurrentScreen())->ScanFrequency, 4);
}
