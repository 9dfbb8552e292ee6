/*
 * Runs the command-line tool's send subcommand against a simulated controller and checks what
 * arrives. Each test makes a data directory whose config points the serial, LAN or WiFi channel at
 * a Simulator endpoint and saves a project. The tool then gets either a prepared image through
 * --image or builds one itself. The tests read the progress lines the tool writes to standard
 * error, stop the simulator to get its log, and compare the image it kept, and sometimes the page
 * it drew, with what was sent. The failure tests check the exit codes 1, 2 and 3 and the text the
 * tool prints.
 */
#include "clifixture.h"

#include "items/fontsubstitution.h"
#include "screendata/screendatabuilder.h"
#include "screendata/screendatafixture.h"

#include "asciiimage.h"

#include <QImage>

#include <gtest/gtest.h>


using namespace clitest;

namespace {

// The image of one program with one 64 x 16 subtitle area of one page on a one-colour
// 64 x 16 screen: 213 bytes. The page shows a frame around a dot in the middle.
QByteArray OnePageImage()
{
    SampleProject sample;
    const NodeId screen = sample.AddScreen(64, 16);
    const NodeId program = sample.AddProgram(screen);
    const NodeId area = sample.AddArea(program, KindSubtitle, Rect{0, 0, 64, 16});
    FakeItem &item = sample.AddItem(area, 64, 16);
    item.effect = 1;
    // Rows 0 and 15 are set red across all 64 columns, plus one dot at (32, 8); the serial test
    // reads these back as rows of 'R' and '.'.
    for (int x = 0; x < 64; ++x) {
        item.contentBitmap.setPixel(x, 0, qRgb(255, 0, 0));
        item.contentBitmap.setPixel(x, 15, qRgb(255, 0, 0));
    }
    item.contentBitmap.setPixel(32, 8, qRgb(255, 0, 0));
    // The image is built directly at FixedBuildTime, so the same bytes can be handed to the tool
    // and compared with what the simulator keeps.
    ScreenDataBuilder builder(*sample.document, FixedBuildTime);
    std::vector<quint8> image;
    // A failed build gives an empty array, which the serial test catches through its 213-byte size
    // check.
    if (!builder.BuildScreenData(image, screen).ok())
        return {};
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

// Collects, in order, the position from each standard-error line of the form 'progress N/M'.
// mid(9) drops the nine characters of 'progress ' and section keeps what comes before the slash,
// so 'progress 14/50' gives '14'; other lines are ignored.
QStringList ProgressOf(const CliRun &run)
{
    QStringList positions;
    for (const QString &line : run.errorLines())
        if (line.startsWith(QStringLiteral("progress ")))
            positions << line.mid(9).section(QLatin1Char('/'), 0, 0);
    return positions;
}

} // namespace

TEST(SendCommand, SerialTransferOfAPreparedImage)
{
    // The config is written below, after the simulator has reported its serial endpoint, since
    // COM1 must name that endpoint.
    CliDataDir dir{QString()};
    Simulator serial({QStringLiteral("--serial"), QStringLiteral("--out"), dir.received()});
    ASSERT_FALSE(serial.endpoint(QStringLiteral("serial")).isEmpty());
    // ComBuffer=64 gives the 64-byte packets that the progress arithmetic below relies on.
    dir.WriteConfig(QStringLiteral("[Language]\nLCID=2057\n[SerialPort]\nCOM1=%1\nComBuffer=64\n")
                        .arg(serial.endpoint(QStringLiteral("serial")))
                        .toUtf8());
    std::vector<std::unique_ptr<Screen>> screens;
    // The project holds only a serial screen, because --image supplies the content to send.
    screens.push_back(MakeScreen(CommSerial));
    const QString project = dir.filePath(QStringLiteral("serial.qzled"));
    ASSERT_TRUE(SaveScreensOnly(project, std::move(screens)));
    const QByteArray image = OnePageImage();
    ASSERT_EQ(image.size(), 213);
    dir.WriteFile(QStringLiteral("image.bin"), image);

    const CliRun run = RunCli({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("send"), project,
                               QStringLiteral("--image"), dir.filePath(QStringLiteral("image.bin"))});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // 213 bytes in packets of 64 make 4 packets, each worth floor(46 / 4) = 11 steps.
    EXPECT_EQ(ProgressOf(run), (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("14"),
                                            QStringLiteral("25"), QStringLiteral("36"), QStringLiteral("47"), QStringLiteral("50")}));
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Sent successfully")));

    const QStringList log = serial.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] detect")));
    EXPECT_TRUE(log.contains(QStringLiteral("[serial] screen data start (electrical byte 0x13)")));
    // filter counts the matching log lines; exactly one shows the image was accepted once, with
    // the program, area and item counts that OnePageImage built.
    EXPECT_TRUE(log.filter(QStringLiteral("[serial] image 1 valid: 213 bytes, 1 program, 1 area, 1 item")).size() == 1)
        << log.join(QLatin1Char('\n')).toStdString();
    // Kept(1) is the first image the simulator stored, compared byte for byte with the file that
    // was sent.
    EXPECT_EQ(dir.Kept(1), image);
    // The simulator draws each page it receives into a PNG named by image, program, area, item and
    // page; RowsFromImage turns it into one string per row.
    const QImage page(dir.received() + QStringLiteral("/image-1-p1-a1-i1-page1.png"));
    ASSERT_FALSE(page.isNull());
    const std::vector<std::string> rows = RowsFromImage(page);
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0], std::string(64, 'R'));
    // Row 8 is dark except column 32, which matches the single dot set in OnePageImage.
    EXPECT_EQ(rows[8], std::string(32, '.') + "R" + std::string(31, '.'));
    EXPECT_EQ(rows[15], std::string(64, 'R'));
}

TEST(SendCommand, LanTransferOfAPreparedImage)
{
    CliDataDir dir{QString()};
    // UDP port 0 lets the simulator pick a free port, which port() reads back and the next line
    // requires to be non-zero.
    Simulator sim({QStringLiteral("--udp"), QStringLiteral("0"), QStringLiteral("--out"), dir.received()});
    ASSERT_NE(sim.port(QStringLiteral("udp")), 0);
    // Broadcast goes to loopback at the simulator's port, and LocalPort takes a second free port
    // for the tool's own socket. PacketSize=100 is the only packet size set, and the progress
    // below counts packets of 100.
    dir.WriteConfig(QStringLiteral("[Language]\nLCID=2057\n[Lan]\nBroadcast=127.0.0.1\nPort=%1\nLocalPort=%2\n[Wan]\nPacketSize=100\n")
                        .arg(sim.port(QStringLiteral("udp")))
                        .arg(FreeUdpPort())
                        .toUtf8());
    std::vector<std::unique_ptr<Screen>> screens;
    // Two screens, so that --screen Hall has to pick the network screen over the serial Door
    // screen.
    screens.push_back(MakeScreen(CommSerial, QStringLiteral("Door")));
    screens.push_back(MakeScreen(CommNetwork, QStringLiteral("Hall")));
    const QString project = dir.filePath(QStringLiteral("lan.qzled"));
    ASSERT_TRUE(SaveScreensOnly(project, std::move(screens)));
    const QByteArray image = OnePageImage();
    dir.WriteFile(QStringLiteral("image.bin"), image);

    const CliRun run = RunCli({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("send"), project,
                               QStringLiteral("--screen"), QStringLiteral("Hall"), QStringLiteral("--image"),
                               dir.filePath(QStringLiteral("image.bin"))});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // 213 bytes in packets of 100 make 3 packets of floor(46 / 3) = 15 steps; no detect on the LAN.
    EXPECT_EQ(ProgressOf(run), (QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("18"),
                                            QStringLiteral("33"), QStringLiteral("48"), QStringLiteral("50")}));
    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[udp] screen data start (electrical byte 0x04)")));
    EXPECT_EQ(log.filter(QStringLiteral("[udp] image 1 valid")).size(), 1);
    EXPECT_EQ(dir.Kept(1), image);
}

// WiFi sends to the configured address of the controller's access point, over TCP in
// packets of TcpBuffer bytes, with the screen's electrical byte.
TEST(SendCommand, WiFiTransferOfAPreparedImage)
{
    CliDataDir dir{QString()};
    // The TCP listener binds loopback on a port the system picks.
    Simulator sim({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--out"), dir.received()});
    ASSERT_NE(sim.port(QStringLiteral("tcp")), 0);
    // [WiFiLink] gives the listener's address and port, and TcpBuffer=100 gives the 100-byte
    // packets counted below.
    dir.WriteFile(QStringLiteral("LedConfig.ini"),
                  QStringLiteral("[Language]\nLCID=2057\n[WiFiLink]\nAddress=127.0.0.1\nPort=%1\n[WiFi]\nTcpBuffer=100\n")
                      .arg(sim.port(QStringLiteral("tcp")))
                      .toUtf8());
    std::vector<std::unique_ptr<Screen>> screens;
    screens.push_back(MakeScreen(CommWiFi));
    const QString project = dir.filePath(QStringLiteral("wifi.qzled"));
    ASSERT_TRUE(SaveScreensOnly(project, std::move(screens)));
    const QByteArray image = OnePageImage();
    dir.WriteFile(QStringLiteral("image.bin"), image);

    const CliRun run = RunCli({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("send"), project,
                               QStringLiteral("--image"), dir.filePath(QStringLiteral("image.bin"))});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // 213 bytes in packets of 100 make 3 packets of floor(46 / 3) = 15 steps.
    EXPECT_EQ(ProgressOf(run), (QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("18"),
                                            QStringLiteral("33"), QStringLiteral("48"), QStringLiteral("50")}));
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("Sent successfully")));
    const QStringList log = sim.Stop();
    EXPECT_TRUE(log.contains(QStringLiteral("[tcp] screen data start (electrical byte 0x13)")));
    EXPECT_EQ(log.filter(QStringLiteral("[tcp] image 1 valid")).size(), 1);
    EXPECT_EQ(dir.Kept(1), image);
}

// The whole road: a project file with a subtitle, built by brivane-cli and sent over
// the serial line; the controller gets byte for byte the image the builder makes of
// the same file at the same build time.
TEST(SendCommand, BuildsTheSubtitleScreenItSends)
{
    // CreateItem returns null when the factory has no subtitle kind, and the test is then skipped
    // rather than failed.
    if (!CreateItem(KindSubtitle))
        GTEST_SKIP() << "this build has no subtitle item yet";
    CliDataDir dir{QString()};
    Simulator sim({QStringLiteral("--serial"), QStringLiteral("--out"), dir.received()});
    // No ComBuffer is set here, and the progress lines of this run are not checked.
    dir.WriteConfig(QStringLiteral("[Language]\nLCID=2057\n[SerialPort]\nCOM1=%1\n").arg(sim.endpoint(QStringLiteral("serial"))).toUtf8());
    const QString project = dir.filePath(QStringLiteral("subtitle.qzled"));
    {
        auto document = FactoryDocument();
        const NodeId screen = document->AppendScreen(MakeScreen(CommSerial));
        auto programRecord = std::make_unique<Program>(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        programRecord->Name = QStringLiteral("P1");
        const NodeId program = document->AppendProgram(screen, std::move(programRecord));
        auto areaRecord = std::make_unique<Area>(KindSubtitle);
        areaRecord->rect = Rect{0, 0, 64, 16};
        areaRecord->Name = QStringLiteral("A1");
        areaRecord->Border = 0;
        const Area *area = document->area(document->AppendArea(program, std::move(areaRecord)));
        ASSERT_NE(area, nullptr);
        auto item = CreateItem(KindSubtitle);
        item->SetItemSize(64, 16);
        item->text = QStringLiteral("HELLO");
        item->effect = 1;
        // Render is called before AppendItem moves the item into the document.
        item->Render();
        document->AppendItem(area, std::move(item));
        ASSERT_EQ(ProjectFile::SaveProject(*document, project, false), ProjectFileError::None);
    }
    const QString buildTime = FixedBuildTime().toString(Qt::ISODateWithMs);
    // --build-time fixes the tool's build time to FixedBuildTime, so its bytes can match the
    // builder run below.
    const CliRun run = RunCli({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("send"), project,
                               QStringLiteral("--build-time"), buildTime});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    // Draw with the same fonts as brivane-cli.
    InstallFontSubstitutions();
    // The project is loaded back from the file, so the tool and this builder both start from the
    // same saved data.
    auto reloaded = FactoryDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*reloaded, project), ProjectFileError::None);
    std::vector<quint8> expected;
    ASSERT_TRUE(ScreenDataBuilder(*reloaded, FixedBuildTime).BuildScreenData(expected, reloaded->screenNodes().front()).ok());
    const QByteArray received = dir.Kept(1);
    EXPECT_EQ(received, QByteArray(reinterpret_cast<const char *>(expected.data()), qsizetype(expected.size())));
    EXPECT_EQ(sim.Stop().filter(QStringLiteral("[serial] image 1 valid")).size(), 1);
    // The sign shows the text: the page has lit dots, all of them red on this screen.
    const QImage page(dir.received() + QStringLiteral("/image-1-p1-a1-i1-page1.png"));
    ASSERT_EQ(page.size(), QSize(64, 16));
    // Every dot must be dark or red; lit counts the red ones, and a page with none would mean no
    // text was drawn.
    int lit = 0;
    for (const std::string &row : RowsFromImage(page))
        for (char dot : row) {
            EXPECT_TRUE(dot == '.' || dot == 'R');
            lit += dot == 'R';
        }
    EXPECT_GT(lit, 0);

    // `brivane-cli image` of the same screen: the same bytes but for the build time
    // of the trailer, its sum and checksum 2 (the last 12 bytes).
    const QString imagePath = dir.filePath(QStringLiteral("image.bin"));
    // The image subcommand gets no --build-time, so only the last 12 bytes may differ. The sizes
    // must match first, so that left() compares like with like.
    const CliRun image = RunCli({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("image"), project,
                                 QStringLiteral("-o"), imagePath});
    ASSERT_EQ(image.exitCode, 0) << image.standardError.toStdString();
    QFile imageFile(imagePath);
    ASSERT_TRUE(imageFile.open(QIODevice::ReadOnly));
    const QByteArray built = imageFile.readAll();
    ASSERT_EQ(built.size(), received.size());
    EXPECT_EQ(built.left(built.size() - 12), received.left(received.size() - 12));
}

// Each fault ends the transfer with a failure and the system's text, well within the
// waits of the channel: nothing hangs.
TEST(SendCommand, FaultsEndInFailure)
{
    // One fault per row. Simulator arguments inject a fault into a running simulator, while an
    // empty list means no simulator and leaves the device as given.
    struct Case
    {
        const char *name;
        QStringList simArguments;   // empty: no simulator
        QString device;             // COM1 when no simulator runs; "silent" for a mute line
        int commMode;
        int exitCode;
        QString expectedText;
        // imageArrives says whether the simulator must still log one valid image; only the
        // 'missing 0x88' row expects it.
        bool imageArrives;
    };
    // Exit code 1 marks a failed transfer and 3 the GPRS channel that needs the editor. In the
    // 'missing 0x88' row the image is accepted, yet the run still ends in failure.
    const Case cases[] = {
        {"wrong start answer", {QStringLiteral("--fault"), QStringLiteral("wrong-start")}, {}, CommSerial, 1,
         QStringLiteral("Send failed"), false},
        {"missing 0x88", {QStringLiteral("--fault"), QStringLiteral("no-final")}, {}, CommSerial, 1,
         QStringLiteral("Send failed"), true},
        {"no controller", {}, QStringLiteral("silent"), CommSerial, 1, QStringLiteral("Cannot find the controller."), false},
        {"no such port", {}, QStringLiteral("/nonexistent/tty"), CommSerial, 1,
         QStringLiteral("Failed to open the serial port \"COM1\"."), false},
        {"GPRS needs the editor", {}, QStringLiteral("/nonexistent/tty"), CommGprs, 3, QStringLiteral("needs the editor"), false},
    };
    const QByteArray image = OnePageImage();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CliDataDir dir{QString()};
        // A SilentLine is made in every round, but its path is used only when the row names
        // 'silent'.
        SilentLine silent;
        std::unique_ptr<Simulator> sim;
        // A simulator's endpoint replaces the row's device, so the simulator rows leave their
        // device field empty.
        QString device = c.device == QStringLiteral("silent") ? silent.path() : c.device;
        if (!c.simArguments.isEmpty()) {
            sim = std::make_unique<Simulator>(QStringList{QStringLiteral("--serial"), QStringLiteral("--out"), dir.received()}
                                              + c.simArguments);
            device = sim->endpoint(QStringLiteral("serial"));
        }
        ASSERT_FALSE(device.isEmpty());
        dir.WriteConfig(QStringLiteral("[Language]\nLCID=2057\n[SerialPort]\nCOM1=%1\n").arg(device).toUtf8());
        std::vector<std::unique_ptr<Screen>> screens;
        screens.push_back(MakeScreen(c.commMode));
        const QString project = dir.filePath(QStringLiteral("fault.qzled"));
        ASSERT_TRUE(SaveScreensOnly(project, std::move(screens)));
        dir.WriteFile(QStringLiteral("image.bin"), image);

        const CliRun run = RunCli({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("send"), project,
                                   QStringLiteral("--image"), dir.filePath(QStringLiteral("image.bin"))});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.contains(c.expectedText)) << run.standardError.toStdString();
        // No run may reach the final progress line, whatever the fault.
        EXPECT_FALSE(run.standardError.contains(QStringLiteral("progress 50/50")));
        // The log is checked only when a simulator ran.
        if (sim) {
            const QStringList log = sim->Stop();
            EXPECT_EQ(log.filter(QStringLiteral("[serial] image 1 valid")).size(), c.imageArrives ? 1 : 0);
        }
    }
}

// A screen without programs has no image: the build fails before anything is sent.
TEST(SendCommand, ScreenWithoutProgramsSendsNothing)
{
    // The config names a port that does not exist, so a run that tried to open it would print a
    // different message than the one expected here.
    CliDataDir dir(QStringLiteral("[SerialPort]\nCOM1=/nonexistent/tty\n"));
    std::vector<std::unique_ptr<Screen>> screens;
    screens.push_back(MakeScreen(CommSerial));
    const QString project = dir.filePath(QStringLiteral("empty.qzled"));
    ASSERT_TRUE(SaveScreensOnly(project, std::move(screens)));
    const CliRun run = RunCli({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("send"), project});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("nothing to send"))) << run.standardError.toStdString();
    // No progress line appears at all, because the failure comes before the first step.
    EXPECT_FALSE(run.standardError.contains(QStringLiteral("progress")));
}

TEST(SendCommand, RefusesBadArguments)
{
    // A missing project, two projects, a build time that cannot be read, and --screen without its
    // value; each is an argument error with exit 2, run without --data-dir.
    const QStringList cases[] = {
        {QStringLiteral("send")},
        {QStringLiteral("send"), QStringLiteral("a.qzled"), QStringLiteral("b.qzled")},
        {QStringLiteral("send"), QStringLiteral("a.qzled"), QStringLiteral("--build-time"), QStringLiteral("yesterday")},
        {QStringLiteral("send"), QStringLiteral("a.qzled"), QStringLiteral("--screen")},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(RunCli(args).exitCode, 2);
    }
}
