/*
 * Runs the built command-line tool's border command end to end and checks the PNG sheet it writes:
 * the four strips of a pattern stacked top, bottom, left and right with gap rows between them, the
 * effect of --zoom on every dot, and the refusal of bad or missing arguments. Each test works in
 * its own temporary directory, reads the image back with RowsFromImage and compares rows of
 * letters, where dots that read as dark show as '.'.
 */
#include "asciiimage.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "clirun.h"

#include <gtest/gtest.h>

namespace {

TEST(BorderCommand, WritesTheFourStripsStackedWithGaps)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("border.png"));
    // With length 10 each strip is ten dots long, so every row is ten characters; one-dot strips,
    // with two gap rows after each of the first three, give ten rows.
    const CliRun run = RunCli({QStringLiteral("border"), QStringLiteral("--pattern"), QStringLiteral("2"),
                               QStringLiteral("--length"), QStringLiteral("10"), QStringLiteral("--out"), out});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QImage sheet(out);
    ASSERT_FALSE(sheet.isNull());
    // Pattern 2 is one dot thick; the grey gaps read as dark.
    const std::vector<std::string> expected = {
        "RR..RR..RR", "..........", "..........", // top
        "..RR..RR..", "..........", "..........", // bottom
        "..RR..RR..", "..........", "..........", // left, lying down
        "RR..RR..RR",                             // right, lying down
    };
    EXPECT_EQ(RowsFromImage(sheet), expected);
    // Row 1 is the first gap: its pixel is grey level 64, not black, though it reads as a dark dot
    // in the rows above.
    EXPECT_EQ(qGray(sheet.pixel(0, 1)), 64);
}

TEST(BorderCommand, ZoomEnlargesEveryDot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("border.png"));
    const CliRun run = RunCli({QStringLiteral("border"), QStringLiteral("--pattern"), QStringLiteral("44"),
                               QStringLiteral("--length"), QStringLiteral("8"), QStringLiteral("--out"), out,
                               QStringLiteral("--zoom"), QStringLiteral("2")});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const std::vector<std::string> rows = RowsFromImage(QImage(out));
    // Zoom 2 doubles both ways: eight dots become sixteen columns and the ten rows become twenty,
    // so rows 0 and 1 repeat the top strip and row 6 starts the copy of unzoomed row 3.
    ASSERT_EQ(rows.size(), std::size_t(2 * 10));
    EXPECT_EQ(rows[0], "RRRRGGGGYYYY....");
    EXPECT_EQ(rows[1], "RRRRGGGGYYYY....");
    EXPECT_EQ(rows[6], "....YYYYGGGGRRRR");
}

TEST(BorderCommand, RefusesBadArgumentsWithAMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("border.png"));
    struct Case { QStringList args; const char *message; };
    const Case cases[] = {
        {{QStringLiteral("--pattern"), QStringLiteral("48"), QStringLiteral("--length"), QStringLiteral("8"),
          QStringLiteral("--out"), out}, "pattern must be a number from 0 to 47"},
        {{QStringLiteral("--pattern"), QStringLiteral("x"), QStringLiteral("--length"), QStringLiteral("8"),
          QStringLiteral("--out"), out}, "pattern must be a number"},
        {{QStringLiteral("--pattern"), QStringLiteral("1"), QStringLiteral("--length"), QStringLiteral("0"),
          QStringLiteral("--out"), out}, "length must be"},
        {{QStringLiteral("--pattern"), QStringLiteral("1"), QStringLiteral("--out"), out}, "--length is missing"},
        {{QStringLiteral("--pattern"), QStringLiteral("1"), QStringLiteral("--length"), QStringLiteral("8")},
         "--out is missing"},
        {{QStringLiteral("--length"), QStringLiteral("8"), QStringLiteral("--out"), out}, "--pattern is missing"},
        {{QStringLiteral("--pattern")}, "missing value"},
        {{QStringLiteral("--colour"), QStringLiteral("red")}, "unknown option"},
    };
    // Each refusal is a usage error with exit code 2 that names its problem on standard error; the
    // messages are matched as substrings, so longer wording still passes.
    for (const Case &c : cases) {
        const CliRun run = RunCli(QStringList{QStringLiteral("border")} + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.standardError.contains(QString::fromUtf8(c.message))) << run.standardError.toStdString();
    }
    // No refused run may leave an output file behind.
    EXPECT_FALSE(QFile::exists(out));

    // The arguments are valid, but the directory 'missing' does not exist, so the write fails with
    // exit code 1, kept apart from the 2 of the usage errors.
    const CliRun unwritable = RunCli({QStringLiteral("border"), QStringLiteral("--pattern"), QStringLiteral("1"),
                                      QStringLiteral("--length"), QStringLiteral("8"), QStringLiteral("--out"),
                                      dir.filePath(QStringLiteral("missing/border.png"))});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_TRUE(unwritable.standardError.contains(QStringLiteral("cannot write")));
}

} // namespace
