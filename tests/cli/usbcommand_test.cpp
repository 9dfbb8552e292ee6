/*
 * Checks the usb subcommand, which writes the files LedRom and ConRom into the --out directory for
 * one screen. A sample project is saved to a temporary directory and run through both the image
 * and usb subcommands at the same --now time. LedRom must equal the image file, and ConRom must
 * equal a fixed hex record of the screen's settings. The failure test runs faulty cases one after
 * another against the same output path and checks the exit code, the message and that neither file
 * exists.
 */
#include "hex.h"
#include "items/itemfactory.h"
#include "model/projectdocument.h"
#include "persistence/projectfile.h"
#include "screendata/screendatafixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "clirun.h"

#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the timing, switch, brightness and scan values whose record ExpectedConRom holds.
void SetRememberedSettings(Screen &screen)
{
    screen.Timing = QStringLiteral("1*0");
    screen.Switch = QStringLiteral("0*1|07:00|22:00,0|00:00|00:00");
    screen.Brightness = QStringLiteral("2*08:00|16,20:00|4");
    screen.ScanFrequency = 4;
}

// The record of SetRememberedSettings at Now.
const char *const ExpectedConRom =
    "01 0F 1E 08 0A 03 07 18 00 00 00 00 00 00 00 00 "
    "01 07 00 16 00 FF FF FF FF 08 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
    "01 01 08 00 00 14 00 BF FF FF FF FF FF FF FF FF "
    "05";
// Sunday 2024-03-10 08:30:15.
const char *const Now = "2024-03-10T08:30:15";

} // namespace

TEST(UsbCommand, WritesTheSameImageAsTheImageCommandAndTheSettingsRecord)
{
    std::unique_ptr<Item> item = CreateItem(KindSubtitle);
    ASSERT_NE(item, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleProject project;
    const NodeId screen = project.AddScreen(64, 16);
    // Naming the screen U lets both runs select it with --screen.
    ASSERT_EQ(project.document->Rename(screen, QStringLiteral("U")), ModelError::None);
    SetRememberedSettings(project.screen(screen));
    Area &area = project.area(project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 64, 16}));
    item->SetItemSize(64, 16);
    // The item is sized to the area's 64 x 16 and pushed straight into the area's Infos list.
    area.Infos.push_back(std::move(item));
    const QString projectPath = dir.filePath(QStringLiteral("p.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*project.document, projectPath, false), ProjectFileError::None);

    const QString image = dir.filePath(QStringLiteral("image.bin"));
    const QString disk = dir.filePath(QStringLiteral("disk"));
    const CliRun imageRun = RunCli({QStringLiteral("image"), projectPath, QStringLiteral("--screen"), QStringLiteral("U"),
                                    QStringLiteral("-o"), image, QStringLiteral("--now"), QString::fromUtf8(Now)});
    ASSERT_EQ(imageRun.exitCode, 0) << imageRun.standardError.toStdString();
    // The same --now as the image run, so both outputs are made for one moment.
    const CliRun usbRun = RunCli({QStringLiteral("usb"), projectPath, QStringLiteral("--screen"), QStringLiteral("U"),
                                  QStringLiteral("--out"), disk, QStringLiteral("--now"), QString::fromUtf8(Now)});
    ASSERT_EQ(usbRun.exitCode, 0) << usbRun.standardError.toStdString();
    const QByteArray ledRom = ReadFile(QDir(disk).filePath(QStringLiteral("LedRom")));
    // An empty LedRom is rejected first, because ReadFile turns two missing files into two equal
    // empty arrays.
    EXPECT_FALSE(ledRom.isEmpty());
    EXPECT_EQ(ledRom, ReadFile(image));
    // The record is compared as hex text in the spaced form of ExpectedConRom.
    EXPECT_EQ(ToHex(ReadFile(QDir(disk).filePath(QStringLiteral("ConRom")))), ExpectedConRom);
}

TEST(UsbCommand, FailuresWriteNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleProject project;
    // Screen A fails through a program with no area and screen B through a timed brightness with
    // no entries, so different cases reach different checks.
    const NodeId a = project.AddScreen(64, 16);
    ASSERT_EQ(project.document->Rename(a, QStringLiteral("A")), ModelError::None);
    project.AddProgram(a);   // a program without areas
    const NodeId b = project.AddScreen(64, 16);
    ASSERT_EQ(project.document->Rename(b, QStringLiteral("B")), ModelError::None);
    SetRememberedSettings(project.screen(b));
    project.screen(b).Brightness = QStringLiteral("2*");   // timed without entries
    project.AddArea(project.AddProgram(b), KindSubtitle, {0, 0, 64, 16});
    const QString projectPath = dir.filePath(QStringLiteral("p.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*project.document, projectPath, false), ProjectFileError::None);
    const QString disk = dir.filePath(QStringLiteral("disk"));

    struct Case { QStringList args; int exitCode; const char *message; };
    // Exit 1 covers a project that fails to build, cannot load or lacks the named screen; exit 2
    // covers faults in the arguments themselves. The case without --screen reports screen A's
    // fault.
    const Case cases[] = {
        {{projectPath, QStringLiteral("--out"), disk}, 1, "a program has no area"},
        {{projectPath, QStringLiteral("--screen"), QStringLiteral("B"), QStringLiteral("--out"), disk}, 1,
         "no brightness entries"},
        {{projectPath, QStringLiteral("--screen"), QStringLiteral("C"), QStringLiteral("--out"), disk}, 1,
         "no screen named \"C\""},
        {{dir.filePath(QStringLiteral("none.qzled")), QStringLiteral("--out"), disk}, 1, "cannot load"},
        {{projectPath}, 2, "--out DIR is missing"},
        {{projectPath, QStringLiteral("--out"), disk, QStringLiteral("--now"), QStringLiteral("noon")}, 2,
         "not a time"},
        {{projectPath, QStringLiteral("--out")}, 2, "missing value"},
        {{projectPath, QStringLiteral("--colour"), disk}, 2, "unknown option"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunCli(QStringList{QStringLiteral("usb")} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.standardError.contains(QString::fromUtf8(c.message))) << run.standardError.toStdString();
        // Every case shares one disk path, so a file left by any case would also fail the checks
        // of all later cases.
        EXPECT_FALSE(QFile::exists(QDir(disk).filePath(QStringLiteral("LedRom"))));
        EXPECT_FALSE(QFile::exists(QDir(disk).filePath(QStringLiteral("ConRom"))));
    }
}
