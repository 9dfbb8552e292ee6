/*
 * Tests the inspect and image subcommands of the CLI. OneItemImage builds a screen-data image in
 * process with ScreenDataBuilder at FixedBuildTime, so its bytes and inspect's report of them stay
 * fixed. WriteBytes stores such images so inspect can be checked against exact output, a flipped
 * bit, truncation, and faults left behind after the checksums are recomputed. The image tests save
 * projects through SampleProject and ProjectFile. They check that load and build failures reach
 * standard error with exit 1 and argument errors with exit 2, and that refused builds leave no
 * output file. One test runs the tool in a private tmpfs to simulate a full disk; another pins the
 * clock with --now.
 */
#include "items/timingitem.h"
#include "model/projectdocument.h"
#include "persistence/projectfile.h"
#include "screendata/screendatabuilder.h"
#include "screendata/screendatafixture.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "clirun.h"
#include "hex.h"
#include "screendataimage.h"

#include <gtest/gtest.h>

namespace {

// The one-program, one-item screen of 64 x 16 dots, built at the fixed time.
std::vector<quint8> OneItemImage()
{
    // The item uses the static effect and a single red row across the top of its bitmap.
    SampleProject project;
    const NodeId screen = project.AddScreen(64, 16);
    FakeItem &item = project.AddItem(project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 64, 16}), 64, 16);
    item.effect = StaticEffect;
    QPainter(&item.contentBitmap).fillRect(0, 0, 64, 1, QColor(255, 0, 0));
    std::vector<quint8> image;
    ScreenDataBuilder builder(*project.document, FixedBuildTime);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void; on failure the caller still receives whatever was built.
    EXPECT_TRUE(builder.BuildScreenData(image, screen).ok());
    return image;
}

bool WriteBytes(const QString &path, const std::vector<quint8> &bytes)
{
    QFile file(path);
    // Succeeds only when the file opens and every byte is written; a short write counts as
    // failure.
    return file.open(QIODevice::WriteOnly)
           && file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// A project file with screens "A" (program without areas) and "B" (an area without items).
bool WriteProjectWithoutItems(const QString &path)
{
    // Screen A fails at "a program has no area" and screen B at "an area has no items". With no
    // --screen, the image test expects A's error.
    SampleProject project;
    const NodeId a = project.AddScreen(64, 16);
    project.document->Rename(a, QStringLiteral("A"));
    project.AddProgram(a);
    const NodeId b = project.AddScreen(64, 16);
    project.document->Rename(b, QStringLiteral("B"));
    project.AddArea(project.AddProgram(b), KindSubtitle, {0, 0, 64, 16});
    return ProjectFile::SaveProject(*project.document, path, false) == ProjectFileError::None;
}

} // namespace

TEST(InspectCommand, PrintsTheStructureOfAnImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("screen.bin"));
    ASSERT_TRUE(WriteBytes(path, OneItemImage()));
    const CliRun run = RunCli({QStringLiteral("inspect"), path});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The full report of OneItemImage. The item's data starts at 68 and is 128 bytes long, which
    // puts the terminator at 68 + 128 = 196. The damage tests below rely on these same offsets.
    EXPECT_EQ(run.standardOutput.toStdString(),
              "image: 213 bytes, length field 198 (ok)\n"
              "screen: card type 0, 64 x 16 dots, colors 0, OE 1, data polarity 0, scan mode 1, row order 1\n"
              "programs: 1\n"
              "program 1 at 23: play mode 0 (order), border off\n"
              "  area 1 at 38: type 1, 64 x 16 dots, 64 from the right edge, top 0, border byte 0x00, 1 item(s)\n"
              "    item 1 at 55: effect 1, speed 3, hold 3 s, width 64, count 1, data at 68, 128 bytes\n"
              "terminator at 196\n"
              "built: 12-13 15:04:05.678\n"
              "checksum 1: ok, time stamp sum: ok, checksum 2: ok\n");
}

TEST(InspectCommand, ReportsWrongChecksumsAndUndecodableFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<quint8> image = OneItemImage();
    // Byte 100 lies inside the data block (68 to 195), so the structure still decodes while all
    // three checksums turn WRONG and the exit code is 1.
    image[100] ^= 0x80;
    const QString changed = dir.filePath(QStringLiteral("changed.bin"));
    ASSERT_TRUE(WriteBytes(changed, image));
    CliRun run = RunCli({QStringLiteral("inspect"), changed});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardOutput.contains(QStringLiteral("checksum 1: WRONG, time stamp sum: WRONG, checksum 2: WRONG")))
        << run.standardOutput.toStdString();

    // Cut to 20 bytes, before the first program at 23; the refusal goes to standard error, not
    // standard output.
    image.resize(20);
    const QString cut = dir.filePath(QStringLiteral("cut.bin"));
    ASSERT_TRUE(WriteBytes(cut, image));
    run = RunCli({QStringLiteral("inspect"), cut});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("too short"))) << run.standardError.toStdString();

    // A missing path argument is a usage error (2), whereas a path to a file that does not exist
    // is a failure (1).
    EXPECT_EQ(RunCli({QStringLiteral("inspect")}).exitCode, 2);
    EXPECT_EQ(RunCli({QStringLiteral("inspect"), dir.filePath(QStringLiteral("missing.bin"))}).exitCode, 1);
}

TEST(InspectCommand, PrintsEveryFaultACardWouldRefuse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<quint8> image = OneItemImage();
    ASSERT_EQ(image.size(), 213u);
    // ResealChecksums recomputes the sums, so only the structural faults are left for inspect to
    // find.
    image[56] = 0;      // the item's speed
    image[64] = 0x10;   // its data block offset, 256 MB further on
    ResealChecksums(image);
    const QString path = dir.filePath(QStringLiteral("damaged.bin"));
    ASSERT_TRUE(WriteBytes(path, image));
    CliRun run = RunCli({QStringLiteral("inspect"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("an offset points outside the image")))
        << run.standardError.toStdString();

    // The offset at 68 fits in the low bytes, so clearing this byte restores the original offset
    // and leaves only the speed fault.
    image[64] = 0;
    ResealChecksums(image);
    ASSERT_TRUE(WriteBytes(path, image));
    run = RunCli({QStringLiteral("inspect"), path});
    EXPECT_EQ(run.exitCode, 1);
    // The remaining fault is printed on standard output after the checksum line, naming the item
    // by its p1-a1-i1 path, and the exit code is still 1.
    EXPECT_TRUE(run.standardOutput.contains(QStringLiteral("checksum 1: ok, time stamp sum: ok, checksum 2: ok\n"
                                                           "fault: item p1-a1-i1 speed 0 out of range\n")))
        << run.standardOutput.toStdString();
}

TEST(ImageCommand, BuildFailuresAndLoadFailuresGoToStandardError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("p.qzled"));
    ASSERT_TRUE(WriteProjectWithoutItems(project));
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    struct Case { QStringList args; int exitCode; const char *message; };
    // Build and load failures exit with 1; a missing -o and an unknown option are argument errors
    // and exit with 2.
    const Case cases[] = {
        {{project, QStringLiteral("-o"), out}, 1, "a program has no area"},
        {{project, QStringLiteral("--screen"), QStringLiteral("B"), QStringLiteral("-o"), out}, 1,
         "an area has no items"},
        {{project, QStringLiteral("--screen"), QStringLiteral("C"), QStringLiteral("-o"), out}, 1,
         "no screen named \"C\""},
        {{dir.filePath(QStringLiteral("none.qzled")), QStringLiteral("-o"), out}, 1, "cannot load"},
        {{project}, 2, "-o FILE is missing"},
        {{project, QStringLiteral("--colour"), out}, 2, "unknown option"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunCli(QStringList{QStringLiteral("image")} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.standardError.contains(QString::fromUtf8(c.message))) << run.standardError.toStdString();
        // Checked inside the loop so that every case, not just the last, must leave no output
        // file.
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(ImageCommand, DefaultProjectIsTheWorkingCopyOfTheDataDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the data directory's LEDProject.qzled is present, and the command names no project.
    // Reaching the error of screen B shows that file was loaded and built.
    ASSERT_TRUE(WriteProjectWithoutItems(dir.filePath(QStringLiteral("LEDProject.qzled"))));
    const CliRun run = RunCli({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("image"), QStringLiteral("--screen"),
                               QStringLiteral("B"), QStringLiteral("-o"), dir.filePath(QStringLiteral("out.bin"))});
    EXPECT_EQ(run.exitCode, 1);
    // Loaded, and built as far as the area without items.
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("an area has no items"))) << run.standardError.toStdString();
}

TEST(ImageCommand, AProjectBeyondTheEditorsLimitsIsRefusedNamingTheNode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleProject project;
    const NodeId screen = project.AddScreen(128, 16);
    const NodeId program = project.AddProgram(screen);
    for (int i = 0; i < 9; ++i)
        project.AddItem(project.AddArea(program, KindSubtitle, {i * 8, 0, i * 8 + 8, 16}), 8, 16);
    const QString path = dir.filePath(QStringLiteral("nine.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*project.document, path, false), ProjectFileError::None);
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    const CliRun run = RunCli({QStringLiteral("image"), path, QStringLiteral("-o"), out});
    EXPECT_EQ(run.exitCode, 1);
    // The message names the program and the screen by the default names SampleProject gives them.
    EXPECT_TRUE(run.standardError.contains(QStringLiteral("program \"节目1\" of screen \"屏\": more than 8 areas")))
        << run.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

// A full disk must neither destroy the old image nor pass for success. The tmpfs
// lives in a private mount namespace of the child that runs the tool.
TEST(ImageCommand, AFullDiskKeepsTheOldImageAndFails)
{
    // Probes whether unshare can create a mount namespace and skips the test when it cannot.
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "needs root and mount namespaces for a private tmpfs";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("p.qzled"));
    {
        // In its own block, so the sample project is destroyed once saved.
        SampleProject sample;
        const NodeId screen = sample.AddScreen(512, 256);
        sample.AddItem(sample.AddArea(sample.AddProgram(screen), KindSubtitle, {0, 0, 512, 256}), 512, 256);
        ASSERT_EQ(ProjectFile::SaveProject(*sample.document, project, false), ProjectFileError::None);
    }
    const QString mount = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(mount));
    // 32 KiB hold the old image and a little more, never the new 16 KiB image
    // once the filler took the rest.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=32k tmpfs \"$1\" || exit 97\n"
        "printf 'old image' > \"$1/out.bin\"\n"
        "dd if=/dev/zero of=\"$1/filler\" bs=1k count=64 2>/dev/null\n"
        "\"$2\" image \"$3\" -o \"$1/out.bin\"; status=$?\n"
        "[ \"$(cat \"$1/out.bin\")\" = 'old image' ] || exit 98\n"
        "exit $status\n");
    QProcess process;
    // The "sh" after the script becomes $0, so the mount point, the CLI binary and the project
    // arrive as $1, $2 and $3. Private propagation keeps the tmpfs out of the parent's mounts.
    process.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                              QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), mount,
                                              QStringLiteral(BRIVANE_BIN_DIR "/brivane-cli"), project});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() == 97)
        GTEST_SKIP() << "tmpfs cannot be mounted here: " << errors.toStdString();
    // Exit code 1 means the tool reported failure and the script's 98 check for the old image
    // passed.
    EXPECT_EQ(process.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("cannot write"))) << errors.toStdString();
}

TEST(ImageCommand, ClocksAndTimersAreDrawnForTheGivenTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleProject project;
    const NodeId screen = project.AddScreen(128, 16);
    const NodeId area = project.AddArea(project.AddProgram(screen), KindTiming, {0, 0, 128, 16});
    auto timing = std::make_unique<TimingItem>();
    timing->SetItemSize(128, 16);
    timing->target = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    // The timing item is pushed straight into the area's Infos, with its target on 1 January 2030.
    project.area(area).Infos.push_back(std::move(timing));
    const QString path = dir.filePath(QStringLiteral("timing.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*project.document, path, false), ProjectFileError::None);

    const QString out = dir.filePath(QStringLiteral("out.bin"));
    // --now pins the time the clock is drawn for, so the stored bytes do not depend on when the
    // test runs.
    const CliRun run = RunCli({QStringLiteral("image"), path, QStringLiteral("-o"), out, QStringLiteral("--now"),
                               QStringLiteral("2024-03-10T08:30:15")});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    // The image must reach past offset 68 + 29 so the seven time bytes can be read.
    ASSERT_GT(image.size(), 68 + 36);
    // The target lies more than 999 days after the given time: it is moved to exactly
    // 999 days after it, Friday 4 December 2026 08:30:15 (second, minute, hour, day,
    // month, weekday with Sunday 1, year - 2000).
    EXPECT_EQ(ToHex(image.mid(68 + 29, 7)), "0F 1E 08 04 0C 06 1A");
}
