// Runs brivane-cli effect as a separate process and checks what it writes.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "clirun.h"

#include <gtest/gtest.h>

TEST(EffectCommand, WritesEveryFrameAndAContactSheet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("frames"));
    const CliRun run = RunCli({QStringLiteral("effect"), QStringLiteral("--code"), QStringLiteral("25"),
                               QStringLiteral("--size"), QStringLiteral("64x16"), QStringLiteral("--text"),
                               QStringLiteral("AB"), QStringLiteral("--color"), QStringLiteral("1"),
                               QStringLiteral("--out"), out});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = run.standardOutput.trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.last(), QStringLiteral("frames: 9"));
    const QStringList frames =
        QDir(out).entryList({QStringLiteral("frame_*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(frames.size(), 9);
    EXPECT_EQ(frames.first(), QStringLiteral("frame_0000.png"));
    EXPECT_EQ(frames.last(), QStringLiteral("frame_0008.png"));
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("contact.png"))));

    // The last frame shows the whole page: the text in green (colour index 1) on black.
    const QImage last(QDir(out).filePath(QStringLiteral("frame_0008.png")));
    ASSERT_EQ(last.size(), QSize(64, 16));
    bool anyGreen = false, anyOther = false;
    for (int y = 0; y < last.height(); ++y) {
        for (int x = 0; x < last.width(); ++x) {
            const QRgb dot = last.pixel(x, y);
            anyGreen = anyGreen || dot == qRgb(0, 255, 0);
            anyOther = anyOther || (dot != qRgb(0, 255, 0) && dot != qRgb(0, 0, 0));
        }
    }
    EXPECT_TRUE(anyGreen);
    EXPECT_FALSE(anyOther); // only fully lit or dark dots
}

TEST(EffectCommand, RefusesBadArguments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("x"));
    struct Case { QStringList args; const char *message; };
    const Case cases[] = {
        {{QStringLiteral("--code"), QStringLiteral("60"), QStringLiteral("--size"), QStringLiteral("8x4"),
          QStringLiteral("--out"), out}, "--code"},
        {{QStringLiteral("--code"), QStringLiteral("3"), QStringLiteral("--size"), QStringLiteral("8"),
          QStringLiteral("--out"), out}, "--size"},
        {{QStringLiteral("--code"), QStringLiteral("3"), QStringLiteral("--size"), QStringLiteral("8x4")}, "--out"},
        {{QStringLiteral("--code"), QStringLiteral("3"), QStringLiteral("--size"), QStringLiteral("8x4"),
          QStringLiteral("--color"), QStringLiteral("7"), QStringLiteral("--out"), out}, "--color"},
        {{QStringLiteral("--code"), QStringLiteral("3"), QStringLiteral("--size"), QStringLiteral("8x4"),
          QStringLiteral("--image"), dir.filePath(QStringLiteral("missing.png")), QStringLiteral("--out"), out},
         "cannot read"},
        {{QStringLiteral("--code"), QStringLiteral("3"), QStringLiteral("--bogus"), QStringLiteral("1")}, "unknown option"},
    };
    for (const Case &c : cases) {
        const CliRun run = RunCli(QStringList{QStringLiteral("effect")} + c.args);
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.standardError.contains(QLatin1String(c.message))) << run.standardError.toStdString();
    }
    EXPECT_FALSE(QDir(out).exists());
}
