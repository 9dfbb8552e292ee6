/*
 * Checks, end to end, the command-line parsing that every brivane-cli command shares: where
 * --data-dir may stand, and how unknown options, missing values, unknown commands and a missing
 * data directory are named on standard error with exit code 2. It also checks that each command
 * and the top level print help, and that a normal run writes nothing to standard error. Runs that
 * build an image use a working copy that the project model saves into a temporary directory.
 */
#include "items/itemfactory.h"
#include "persistence/projectfile.h"
#include "screendata/screendatafixture.h"

#include "clirun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing output compares unequal to a
// written one instead of failing here.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The working copy of `dir`: one 64 x 16 screen with one subtitle.
bool WriteWorkingCopy(const QTemporaryDir &dir)
{
    // One screen, one program on it and one area covering all 64 x 16 dots; the subtitle item is
    // sized to fill that area.
    SampleProject project;
    const NodeId screen = project.AddScreen(64, 16);
    Area &area = project.area(project.AddArea(project.AddProgram(screen), KindSubtitle, {0, 0, 64, 16}));
    std::unique_ptr<Item> item = CreateItem(KindSubtitle);
    // A factory that yields no item for this kind makes the helper report failure, which the
    // callers' ASSERT_TRUE turns into a stopped test.
    if (!item)
        return false;
    item->SetItemSize(64, 16);
    area.Infos.push_back(std::move(item));
    return ProjectFile::SaveProject(*project.document, dir.filePath(QStringLiteral("LEDProject.qzled")), false)
           == ProjectFileError::None;
}

// Passed with --now so that every run builds from the same moment and the outputs of the runs can
// be compared byte for byte.
const QString Now = QStringLiteral("2024-03-10T08:30:15");

} // namespace

// The data directory names the working copy that `image` builds when no project is
// given, so each run shows that --data-dir took effect where it stood.
TEST(CommandLine, TheDataDirectoryMayStandBeforeOrAfterTheCommand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteWorkingCopy(dir));
    const QString data = QStringLiteral("--data-dir");
    const QString image = QStringLiteral("image");
    const QString out = QStringLiteral("-o");
    const QString now = QStringLiteral("--now");
    struct Case { const char *name; QStringList args; };
    // Each case writes its own file: the data directory before the command, right after it, last,
    // and with the project named explicitly, after and before the command.
    const Case cases[] = {
        {"before", {data, dir.path(), image, out, dir.filePath(QStringLiteral("1.bin")), now, Now}},
        {"after", {image, data, dir.path(), out, dir.filePath(QStringLiteral("2.bin")), now, Now}},
        {"last", {image, out, dir.filePath(QStringLiteral("3.bin")), now, Now, data, dir.path()}},
        {"project named", {image, data, dir.path(), dir.filePath(QStringLiteral("LEDProject.qzled")), out,
                           dir.filePath(QStringLiteral("4.bin")), now, Now}},
        {"project named, before", {data, dir.path(), image, dir.filePath(QStringLiteral("LEDProject.qzled")), out,
                                   dir.filePath(QStringLiteral("5.bin")), now, Now}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    }
    // The first output anchors the comparison: every other position must produce identical bytes,
    // which shows that the same data directory was used.
    const QByteArray first = ReadFile(dir.filePath(QStringLiteral("1.bin")));
    EXPECT_EQ(first.size(), 213);
    for (const char *name : {"2.bin", "3.bin", "4.bin", "5.bin"})
        EXPECT_EQ(ReadFile(dir.filePath(QString::fromLatin1(name))), first) << name;
}

TEST(CommandLine, WrongOptionsAndValuesNameThemselves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteWorkingCopy(dir));
    const QString out = dir.filePath(QStringLiteral("out.bin"));
    const QString missing = dir.filePath(QStringLiteral("missing"));
    struct Case { QStringList args; const char *message; };
    // An option before the command is reported by the tool itself ('brivane-cli:') and one after
    // it by the command ('brivane-cli image:'), so the prefix tells which parser refused it; a
    // missing data directory is refused in either position.
    const Case cases[] = {
        {{QStringLiteral("-o"), out, QStringLiteral("image")}, "brivane-cli: unknown option \"-o\""},
        {{QStringLiteral("--colour"), QStringLiteral("image")}, "brivane-cli: unknown option \"--colour\""},
        {{QStringLiteral("image"), QStringLiteral("--colour"), out}, "brivane-cli image: unknown option \"--colour\""},
        {{QStringLiteral("inspect"), QStringLiteral("--deep"), out}, "brivane-cli inspect: unknown option \"--deep\""},
        {{QStringLiteral("image"), QStringLiteral("--data-dir")}, "missing value after '--data-dir'"},
        {{QStringLiteral("--data-dir"), missing, QStringLiteral("image"), QStringLiteral("-o"), out},
         "the data directory \"%1\" does not exist"},
        {{QStringLiteral("image"), QStringLiteral("--data-dir"), missing, QStringLiteral("-o"), out},
         "the data directory \"%1\" does not exist"},
        {{QStringLiteral("picture")}, "unknown command \"picture\""},
        {{}, "no command given"},
    };
    for (const Case &c : cases) {
        // The %1 in a message stands for the path of the missing directory and is filled in here
        // before matching.
        const QString message = QString::fromUtf8(c.message).replace(QStringLiteral("%1"), missing);
        SCOPED_TRACE(message.toStdString());
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.standardError.contains(message)) << run.standardError.toStdString();
        // No refused run may create out.bin, not even the cases that name it with -o.
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(CommandLine, EveryCommandHasItsOwnHelp)
{
    struct Case { const char *command; const char *option; };
    const Case cases[] = {
        {"effect", "--code <N>"},       {"border", "--pattern <N>"}, {"image", "--now <TIME>"},
        {"inspect", "FILE"},            {"send", "--build-time <TIME>"}, {"command", "--screen <NAME>"},
        {"usb", "--out <DIR>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const CliRun run = RunCli({QString::fromLatin1(c.command), QStringLiteral("--help")});
        EXPECT_EQ(run.exitCode, 0);
        // Only the first line of the output is taken as the usage line; the option names are
        // searched for in the whole output.
        const QString usage = run.standardOutput.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: "))) << usage.toStdString();
        EXPECT_TRUE(usage.contains(QStringLiteral(" %1").arg(QString::fromLatin1(c.command)))) << usage.toStdString();
        EXPECT_TRUE(run.standardOutput.contains(QString::fromLatin1(c.option))) << run.standardOutput.toStdString();
        EXPECT_TRUE(run.standardOutput.contains(QStringLiteral("--data-dir <DIR>")));
    }
    const CliRun overview = RunCli({QStringLiteral("--help")});
    EXPECT_EQ(overview.exitCode, 0);
    // The overview lists each command at the start of a line, indented by two spaces and followed
    // by a space, so one command name cannot match inside another.
    for (const Case &c : cases)
        EXPECT_TRUE(overview.standardOutput.contains(QStringLiteral("\n  %1 ").arg(QString::fromLatin1(c.command))))
            << c.command;
}

// Without XDG_RUNTIME_DIR Qt would warn about it on every run.
TEST(CommandLine, ANormalRunPrintsNothingOnStandardError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteWorkingCopy(dir));
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_RUNTIME_DIR is removed to provoke the warning that the tool must not print, and TMPDIR
    // points into a temporary directory that is removed after the test, so any temporary files the
    // run makes stay there.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    const CliRun run = RunCli({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("image"), QStringLiteral("-o"),
                               dir.filePath(QStringLiteral("out.bin"))},
                              30000, environment);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError.toStdString(), "");
    // The run still builds the image, so the empty standard error does not come from a run that
    // did nothing.
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("out.bin"))).size(), 213);
}
