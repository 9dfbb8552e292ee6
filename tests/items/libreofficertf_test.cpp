#include "items/rtf/richtextformat.h"
#include "items/rtf/rtfreader.h"
#include "items/rtf/rtfwriter.h"

#include "richtextdescription.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paragraphs = std::vector<std::string>;

QByteArray Fixture(const char *name)
{
    QFile file(QStringLiteral(BRIVANE_TEST_DATA_DIR "/items/data/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

Paragraphs Read(const QByteArray &rtf)
{
    QTextDocument document;
    EXPECT_EQ(ReadRtf(rtf, document), RtfReadError::None);
    return DescribeDocument(document);
}

// Runs LibreOffice on `input`, converting it to `filter` into `outDir`, with a profile
// of its own in `profileDir`. Returns the converted file's bytes; empty on failure.
QByteArray ConvertWithLibreOffice(const QString &soffice, const QString &profileDir, const QString &input,
                                  const QString &filter, const QString &extension, const QString &outDir)
{
    QProcess process;
    process.setProgram(soffice);
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileDir).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                          filter, QStringLiteral("--outdir"), outDir, input});
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    // LibreOffice starts slowly on a busy machine; it converts one small file.
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    QFile converted(outDir + QLatin1Char('/') + QFileInfo(input).completeBaseName() + extension);
    if (!converted.open(QIODevice::ReadOnly))
        return {};
    return converted.readAll();
}

QTextCharFormat Format(const char *face, int sizeDots)
{
    QTextCharFormat format;
    RichText::SetFace(format, QString::fromUtf8(face));
    RichText::SetSizeDots(format, sizeDots);
    return format;
}

} // namespace

TEST(LibreOfficeRtf, ReadsWhatWriterSaves)
{
    // libreoffice-formatted.rtf is libreoffice-formatted.fodt converted by
    // soffice --headless --convert-to rtf: East Asian text in 宋体 and 黑体 (their names
    // in code page 932 there), Latin text in DejaVu Sans, sizes, colours, bold,
    // italic, underline, strike-out, alignment and 150 % line spacing.
    EXPECT_EQ(Read(Fixture("libreoffice-formatted.rtf")),
              (Paragraphs{"center 150% | 欢迎光临:宋体/16/B/#ff0000 | Green:DejaVu Sans/24/I/U/#00ff00",
                          "right | struck:DejaVu Sans/16/S", "left | 黑体文本:黑体/14/I/#ffff00"}));
}

TEST(LibreOfficeRtf, ReadsHandMadeGbkFiles)
{
    // Raw GBK bytes in the text and in the font table, CR LF line ends; \pard keeps
    // the character properties.
    EXPECT_EQ(Read(Fixture("gbk-handmade.rtf")),
              (Paragraphs{"left | 欢迎光临:宋体/20/#ff0000", "center | 中文文本:黑体/16/B/#ff0000"}));
}

TEST(LibreOfficeRtf, WhatItWritesOpensInWriterWithTheSameTextAndFormatting)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the set-up installs libreoffice-writer-nogui";

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(centred);
    QTextCharFormat red = Format("宋体", 16);
    red.setFontWeight(QFont::Bold);
    red.setForeground(QColor(255, 0, 0));
    cursor.setBlockCharFormat(red);
    cursor.insertText(QStringLiteral("欢迎光临"), red);
    QTextCharFormat green = Format("DejaVu Sans", 24);
    green.setFontItalic(true);
    green.setFontUnderline(true);
    green.setForeground(QColor(0, 255, 0));
    cursor.insertText(QStringLiteral("Green"), green);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    QTextCharFormat struck = Format("DejaVu Sans", 16);
    struck.setFontStrikeOut(true);
    cursor.insertBlock(right, struck);
    cursor.insertText(QStringLiteral("struck"), struck);
    QTextCharFormat yellow = Format("黑体", 14);
    yellow.setFontItalic(true);
    yellow.setForeground(QColor(255, 255, 0));
    cursor.insertBlock(QTextBlockFormat(), yellow);
    cursor.insertText(QStringLiteral("黑体文本"), yellow);

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString written = work.filePath(QStringLiteral("written.rtf"));
    {
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WriteRtf(document));
    }
    const QString profile = work.filePath(QStringLiteral("profile"));

    const QByteArray text = ConvertWithLibreOffice(soffice, profile, written, QStringLiteral("txt:Text"),
                                                   QStringLiteral(".txt"), work.filePath(QStringLiteral("txt")));
    ASSERT_FALSE(text.isEmpty()) << "soffice did not convert the file to text";
    QString plain = QString::fromUtf8(text);
    plain.remove(QChar(0xFEFF));
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(plain.trimmed(), QStringLiteral("欢迎光临Green\nstruck\n黑体文本"));

    // Writer's own RTF of what it opened, read back, holds the same formatting.
    const QByteArray again = ConvertWithLibreOffice(soffice, profile, written, QStringLiteral("rtf"),
                                                    QStringLiteral(".rtf"), work.filePath(QStringLiteral("rtf")));
    ASSERT_FALSE(again.isEmpty()) << "soffice did not convert the file to RTF";
    EXPECT_EQ(Read(again), DescribeDocument(document));
}
