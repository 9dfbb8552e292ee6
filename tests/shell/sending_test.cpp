/*
 * Checks end to end that the editor's Send and controller commands reach a controller, or report a
 * failure. LanSendFixture starts a simulator on UDP and writes the Lan section of the config so
 * that broadcasts go to it on loopback. It also switches the current screen to network mode and
 * adds one subtitle area with a rendered item. Tests call Send, poll status bar field 3 until it
 * fills, then stop the simulator and search its log. The last test pins the build clock and
 * compares the image the simulator stored with the one the command-line tool builds from the saved
 * project.
 */
#include "items/subtitleitem.h"
#include "items/fontsubstitution.h"
#include "model/layoutediting.h"
#include "persistence/inifile.h"
#include "persistence/menulayout.h"
#include "persistence/projectfile.h"
#include "shell/ledscreenwindow.h"
#include "shell/propertypane.h"
#include "shell/programpanel.h"

#include "cli/clirun.h"
#include "shellfixture.h"
#include "simulatorprocess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>


#include <gtest/gtest.h>

namespace {

// A LAN screen with one subtitle area, its broadcasts pointed at a virtual
// controller on loopback.
struct LanSendFixture : ShellFixture
{
    // Started in the member initializer, before the constructor body runs, so the body can write
    // its UDP port into the config.
    SimulatorProcess sim;

    // The simulator always gets --udp 0, and the port is read back through sim.port; any extra
    // arguments follow those two.
    explicit LanSendFixture(const QStringList &simArguments = {})
        : sim(QStringList{QStringLiteral("--udp"), QStringLiteral("0")} + simArguments)
    {
        const IniFile ini(ConfigPath());
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Broadcast"), QStringLiteral("127.0.0.1"));
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("Port"), QString::number(sim.port(QStringLiteral("udp"))));
        ini.WriteString(QStringLiteral("Lan"), QStringLiteral("LocalPort"), QString::number(FreeUdpPort()));
        const NodeId screenNode = doc().CurrentScreen();
        doc().EditScreen(screenNode, [](Screen &s) {
            s.CommMode = CommNetwork;
            s.NetworkKind = 0;
        });
        const NodeId areaNode = doc().AddArea(KindSubtitle, {0, 0, 320, 64}).value;
        const Item *item = doc().AddItem(doc().area(areaNode)).value;
        doc().EditItem(item, [](Item &i) {
            i.text = QStringLiteral("Brivane");
            i.Render();
        });
    }
};

} // namespace

TEST(Sending, SendReachesTheControllerOnTheLan)
{
    LanSendFixture f;
    // The expected text must be non-empty, or an empty status field would match it.
    const QString success = f.messenger().Text(QStringLiteral("StatusBar"), QStringLiteral("SentSuccessfully"));
    ASSERT_FALSE(success.isEmpty());
    f.window->commands().Send();
    // Send returns before the transfer ends, so the test polls until status field 3 holds any
    // text.
    EXPECT_TRUE(f.WaitFor([&] { return !f.window->statusText(3).isEmpty(); }));
    EXPECT_EQ(f.window->statusText(3), success);
    const QStringList log = f.sim.Stop();
    EXPECT_FALSE(log.filter(QStringLiteral("image 1:")).isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
}

TEST(Sending, NoControllerShowsNoSuccessText)
{
    ShellFixture f;
    const IniFile ini(ConfigPath());
    // COM1 points at a path that does not exist, and PortNumber 1 makes the screen use that entry,
    // as the expected failure message naming COM1 shows.
    ini.WriteString(QStringLiteral("SerialPort"), QStringLiteral("COM1"), QStringLiteral("/nonexistent/tty"));
    f.doc().EditScreen(f.doc().CurrentScreen(), [](Screen &s) {
        s.CommMode = CommSerial;
        s.PortNumber = 1;
    });
    f.window->commands().RunControllerCommand(MenuCommand::PowerOn);
    EXPECT_FALSE(f.Showed("TurnOnSuccessfully"));
    EXPECT_TRUE(f.shownTexts.contains(QString::fromUtf8("打开串口\"COM1\"失败")));
}

// The screen data image is the project's, the screen's and the build time's alone:
// a program with a border, a frame effect and three areas, edited and sent in the
// editor, is byte for byte the image brivane-cli builds from the saved project.
TEST(Sending, EditorAndCommandLineBuildTheSameImage)
{
    // The faces the editor and the command-line tool both draw item text with.
    InstallFontSubstitutions();
    TempDataDir received;
    LanSendFixture f({QStringLiteral("--out"), received.path()});
    const QDateTime buildTime(QDate(2026, 12, 13), QTime(15, 4, 5, 678));
    // Both builds stamp the build time, so the editor's clock is pinned and the same instant is
    // passed to the tool with --now, in ISO form with milliseconds.
    f.window->sender()->SetBuildClock([buildTime] { return buildTime; });

    // A program with a border of pattern 13 (4 dots thick), three areas side by
    // side placed as the position fields place them, the first with effect 25.
    f.window->Trigger(MenuCommand::AddProgram);
    const NodeId program = f.doc().selectedNode();
    auto *panel = qobject_cast<ProgramPanel *>(f.window->propertyPane()->currentWidget());
    ASSERT_NE(panel, nullptr);
    panel->patternList()->setCurrentIndex(13);
    panel->showBorderBox()->setChecked(true);
    ASSERT_EQ(f.doc().program(program)->Show, 1);
    ASSERT_EQ(f.doc().program(program)->Height, 4);
    // Each rect is left, top, right, bottom: widths of 112, 112 and 96 fill the 320 dot width, and
    // rows 4 to 60 leave the 4 dot border above and below on the 64 dot screen.
    const Rect rects[] = {{0, 4, 112, 60}, {112, 4, 224, 60}, {224, 4, 320, 60}};
    const int effects[] = {25, StaticEffect, MoveLeftEffect};
    for (int i = 0; i < 3; ++i) {
        // AddSubtitle leaves the new area selected, so the program is selected again before each
        // add.
        f.doc().SelectNode(program);
        f.window->Trigger(MenuCommand::AddSubtitle);
        const NodeId area = f.doc().selectedNode();
        ASSERT_EQ(f.doc().kind(area), KindSubtitle);
        const Item *item = f.doc().AddItem(f.doc().area(area)).value;
        ASSERT_NE(item, nullptr);
        LayoutEditing::ApplyAreaRect(f.doc(), area, rects[i], true);
        f.doc().EditItem(item, [&](Item &info) {
            info.text = QStringLiteral("Brivane %1").arg(i + 1);
            info.effect = quint8(effects[i]);
            info.Render();
        });
    }
    // The border leaves the first area's item visible from dot 4 on.
    EXPECT_EQ(f.doc().area(f.doc().childrenOf(program).front())->Infos.front()->visibleRect.left, 4);

    f.window->commands().Send();
    ASSERT_TRUE(f.WaitFor([&] { return !f.window->statusText(3).isEmpty(); }));
    ASSERT_EQ(f.window->statusText(3), f.messenger().Text(QStringLiteral("StatusBar"), QStringLiteral("SentSuccessfully")));
    const QStringList log = f.sim.Stop();
    // Exactly one valid image is expected; two would mean the image went out twice.
    ASSERT_EQ(log.filter(QStringLiteral("[udp] image 1 valid")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    const QByteArray sent = received.ReadFile(QStringLiteral("image-1.bin"));
    ASSERT_FALSE(sent.isEmpty());

    const QString project = received.filePath(QStringLiteral("project.qzled"));
    // The project is saved from the document the editor just sent, so both builds start from the
    // same data.
    ASSERT_EQ(ProjectFile::SaveProject(f.doc(), project, false), ProjectFileError::None);
    const QString imagePath = received.filePath(QStringLiteral("cli.bin"));
    const CliRun run = RunCli({QStringLiteral("--data-dir"), f.data.dir.path(), QStringLiteral("image"), project,
                               QStringLiteral("-o"), imagePath, QStringLiteral("--now"),
                               buildTime.toString(Qt::ISODateWithMs)});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QFile built(imagePath);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray cli = built.readAll();
    // Sizes are compared first; std::mismatch then gives the offset of the first differing byte
    // for the failure message.
    EXPECT_EQ(cli.size(), sent.size());
    EXPECT_TRUE(cli == sent) << "the images differ first at byte "
                             << std::mismatch(cli.begin(), cli.end(), sent.begin(), sent.end()).first - cli.begin();
}
