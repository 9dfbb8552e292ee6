/*
 * Tests the RTF reader and writer against QTextDocument, comparing documents through
 * DescribeDocument's one-line-per-paragraph text. The reader cases cover code pages, Unicode
 * escapes, destinations, formatting, and damaged or non-RTF input. The writer is checked against
 * an exact expected form and by reading its own output back. ReadCases is shared: each body is
 * wrapped in Head and a closing brace, then read directly in one test and written and read again
 * in another, so a new case tests both directions.
 */
#include "items/rtf/richtextformat.h"
#include "items/rtf/rtfreader.h"
#include "items/rtf/rtfwriter.h"

#include "richtextdescription.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paragraphs = std::vector<std::string>;

// The head of the hand-made files: 宋体 in GBK (charset 134), Arial, a Big5, a
// Shift-JIS and a Cyrillic face, and red and green.
const QByteArray Head = QByteArrayLiteral(
    R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fswiss\fcharset0 Arial;})"
    R"({\f2\fnil\fcharset136 PMingLiU;}{\f3\fnil\fcharset128 MS Gothic;}{\f4\fnil\fcharset204 Courier;}})"
    R"({\colortbl;\red255\green0\blue0;\red0\green255\blue0;})");

// EXPECT rather than ASSERT, so a failed read still shows the paragraphs it produced.
Paragraphs Read(const QByteArray &rtf)
{
    QTextDocument document;
    EXPECT_EQ(ReadRtf(rtf, document), RtfReadError::None);
    return DescribeDocument(document);
}

// name labels each case through SCOPED_TRACE in every test that walks ReadCases.
struct ReadCase
{
    const char *name;
    const char *body;   // after Head, before the closing brace
    Paragraphs expected;
};

const ReadCase ReadCases[] = {
    {"gbk bytes in the font's code page", R"(\f0\fs24 \'bb\'b6\'d3\'ad)", {"left | 欢迎:宋体/16"}},
    {"unicode with one fallback character", R"(\f1 \u27426?\u36814?)", {"left | 欢迎:Arial/16"}},
    {"unicode with two fallback bytes", R"(\f0\uc2\u27426\'bb\'b6\u36814\'d3\'ad!)", {"left | 欢迎!:宋体/16"}},
    {"negative unicode value", R"(\f1\u-26004?)", {"left | 马:Arial/16"}},
    {"big5 with a trail byte in ascii", R"(\f2 \'c1c\'c5\'e9)", {"left | 繁體:PMingLiU/16"}},
    {"shift-jis", R"(\f3 \'93\'fa\'96\'7b)", {"left | 日本:MS Gothic/16"}},
    {"cyrillic code page", R"(\f4 \'c6)", {"left | Ж:Courier/16"}},
    {"escapes and special characters", R"(\f1 a\\b\{c\}d\~e\tab f\line g\emdash)",
     {"left | a\\b{c}d\u00a0e\tf⏎g—:Arial/16"}},
    {"destinations that show nothing",
     R"({\*\unknown secret}{\info{\title T}}{\stylesheet{\s1 Heading;}}shown)"
     R"({\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}{\pict\pngblip 89504e47}.)",
     {"left | shownlink.:宋体/16"}},
    {"unicode pair", R"({\upr{\f1 ansi}{\*\ud{\f1 \u27426?}}})", {"left | 欢:Arial/16"}},
    {"binary data", R"(a\bin3 }}{b)", {"left | ab:宋体/16"}},
    {"character formatting", R"(\f1\b bold\b0 \i it\i0 \ul un\ulnone \strike st\strike0 \cf1 red\cf0 auto)",
     {"left | bold:Arial/16/B | it:Arial/16/I | un:Arial/16/U | st:Arial/16/S | red:Arial/16/#ff0000 | auto:Arial/16"}},
    {"sizes in half-points", R"(\f1\fs24 a\fs21 b\fs20 c\fs48 d)",
     {"left | a:Arial/16 | b:Arial/14 | c:Arial/13 | d:Arial/32"}},
    {"plain resets the character", R"(\f1\fs40\b x\plain y)", {"left | x:Arial/27/B | y:宋体/16"}},
    {"groups keep their properties", R"(\f1 a{\b\cf2 b}c)",
     {"left | a:Arial/16 | b:Arial/16/B/#00ff00 | c:Arial/16"}},
    {"double-byte text in its associated font",
     R"(\rtlch\af4\ab \ltrch\hich\af1\loch\f1\dbch\af0 \loch Hi {\dbch\afs36\ab\af0 \u20013?}{\loch\fs36 X})",
     {"left | Hi :Arial/16 | 中:宋体/24/B | X:Arial/24"}},
    {"paragraph properties",
     R"(\pard\qc a\par \pard\qr\sl360\slmult1 b\par \pard\qj\sl-300\slmult0\sb150\sa75 c\par\pard\sl300 d\par \pard e\par)",
     {"center | a:宋体/16", "right 150% | b:宋体/16", "justify fixed 20 before 10 after 5 | c:宋体/16",
      "left min 20 | d:宋体/16", "left | e:宋体/16"}},
    {"empty paragraphs stay", R"(a\par\par b\par)", {"left | a:宋体/16", "left", "left | b:宋体/16"}},
    {"no final paragraph mark", R"(a\par b)", {"left | a:宋体/16", "left | b:宋体/16"}},
    {"a bold paragraph mark leaves its runs as they are", R"({\b x}y\b\par)", {"left | x:宋体/16/B | y:宋体/16"}},
};

} // namespace

TEST(RtfReader, ReadsTheFormattingOfTheEditors)
{
    for (const ReadCase &c : ReadCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(Head + QByteArray(c.body) + "}"), c.expected);
    }
}

TEST(RtfReader, FontTablesInEveryForm)
{
    struct Case
    {
        const char *name;
        const char *rtf;
        Paragraphs expected;
    };
    const Case cases[] = {
        {"flat table", R"({\rtf1{\fonttbl\f0\fswiss Arial;\f1\fnil Courier;}\f1 x})", {"left | x:Courier/16"}},
        {"unicode font name", R"({\rtf1{\fonttbl{\f5\fnil \u23435?\u20307?;}}\f5 x})", {"left | x:宋体/16"}},
        {"alternative names skipped",
         R"({\rtf1{\fonttbl{\f0\fnil\fcharset134{\*\panose 02010600030101010101}\'cb\'ce\'cc\'e5{\*\falt SimSun};}}\f0 x})",
         {"left | x:宋体/16"}},
        {"name in its own code page, document in another",
         R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f6\fnil\fcharset128 \'91\'76\'91\'cc;}}\f6\'b1})",
         {"left | ｱ:宋体/16"}},
        {"unknown font number takes the default face", R"({\rtf1{\fonttbl{\f0 Arial;}}\f9 x})", {"left | x:宋体/16"}},
        {"default font", R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Courier;}}x})", {"left | x:Courier/16"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(QByteArray(c.rtf)), c.expected);
    }
}

TEST(RtfReader, DamagedFilesEndWhereTheyStop)
{
    struct Case
    {
        const char *name;
        QByteArray rtf;
        Paragraphs expected;
    };
    const Case cases[] = {
        {"unclosed groups", R"({\rtf1 abc {\b def)", {"left | abc :宋体/16 | def:宋体/16/B"}},
        {"text after the last brace", R"({\rtf1 abc}def)", {"left | abc:宋体/16"}},
        {"backslash at the end", R"({\rtf1 abc\)", {"left | abc:宋体/16"}},
        {"broken hex escape", R"({\rtf1 a\'zzb\'4)", {"left | azzb4:宋体/16"}},
        {"binary length beyond the file", R"({\rtf1 a\bin99999999 bc})", {"left | a:宋体/16"}},
        {"huge numbers", R"({\rtf1\fs999999999999 a\u99999999999 b\sl-999999999999 c})",
         {"left fixed 65535 | a\uFFFDc:宋体/65535"}},
        {"groups nested beyond the limit", QByteArray("{\\rtf1 a") + QByteArray(3000, '{') + "b" + QByteArray(3000, '}') + "c}",
         {"left | ac:宋体/16"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        ASSERT_EQ(ReadRtf(c.rtf, document), RtfReadError::None);
        EXPECT_EQ(DescribeDocument(document), c.expected);
    }
}

// NotRtf leaves the document as it was, while an empty input succeeds and empties it. Whitespace
// before the opening brace is allowed.
TEST(RtfReader, RefusesWhatIsNoRtfAndTakesAnEmptyFileAsEmptyText)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("before"));
    EXPECT_EQ(ReadRtf("hello", document), RtfReadError::NotRtf);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("before"));
    EXPECT_EQ(ReadRtf("{\\rt", document), RtfReadError::NotRtf);
    EXPECT_EQ(ReadRtf("", document), RtfReadError::None);
    EXPECT_EQ(document.toPlainText(), QString());
    EXPECT_EQ(ReadRtf("  \r\n{\\rtf1 x}", document), RtfReadError::None);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("x"));
}

TEST(RtfWriter, WritesTheDocumentedForm)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    block.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(block);
    QTextCharFormat format;
    RichText::SetFace(format, QStringLiteral("宋体"));
    RichText::SetSizeDots(format, 16);
    format.setFontWeight(QFont::Bold);
    format.setForeground(QColor(255, 0, 0));
    cursor.insertText(QStringLiteral("A欢{"), format);
    QTextCharFormat latin;
    RichText::SetFace(latin, QStringLiteral("Arial"));
    RichText::SetSizeDots(latin, 13);
    latin.setFontItalic(true);
    cursor.insertBlock(QTextBlockFormat(), latin);
    cursor.insertText(QStringLiteral("é\t"), latin);

    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fnil\\fcharset0 Arial;}}\n"
        "{\\colortbl;\\red255\\green0\\blue0;}\n"
        "\\pard\\qc\\sl360\\slmult1\\plain\\loch\\f0\\hich\\af0\\dbch\\af0\\loch\\fs24 "
        "{\\plain\\loch\\f0\\hich\\af0\\dbch\\af0\\loch\\fs24\\b\\cf1 A\\uc2\\u27426\\'bb\\'b6\\{}\\par\n"
        "\\pard\\ql\\plain\\loch\\f1\\hich\\af1\\dbch\\af1\\loch\\fs20\\i "
        "{\\plain\\loch\\f1\\hich\\af1\\dbch\\af1\\loch\\fs20\\i \\u233\\'e9\\tab }\\par\n"
        "}\n";
    // Compared as std::string so that a failure prints both texts.
    EXPECT_EQ(WriteRtf(document).toStdString(), expected.toStdString());
}

TEST(RtfWriter, WhatItWritesReadsBackTheSame)
{
    for (const ReadCase &c : ReadCases) {
        SCOPED_TRACE(c.name);
        QTextDocument original;
        ASSERT_EQ(ReadRtf(Head + QByteArray(c.body) + "}", original), RtfReadError::None);
        QTextDocument again;
        ASSERT_EQ(ReadRtf(WriteRtf(original), again), RtfReadError::None);
        // Descriptions, not bytes, are compared, so the written form may differ from the input as
        // long as it reads back the same.
        EXPECT_EQ(DescribeDocument(again), DescribeDocument(original));
    }
}

TEST(RtfWriter, CharactersWithoutABytesFormGetAQuestionMark)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    RichText::SetFace(format, QStringLiteral("Arial"));
    // A Greek letter in a western font, and a character beyond the 16-bit range.
    cursor.insertText(QStringLiteral("β😀"), format);
    const QByteArray rtf = WriteRtf(document);
    // β is U+03B2 = 946 and has no byte in charset 0, so only ? follows it. 😀 is U+1F600, written
    // as the UTF-16 pair 0xD83D, 0xDE00 in signed form: 55357 − 65536 = −10179 and 56832 − 65536 =
    // −8704.
    EXPECT_NE(rtf.indexOf("\\u946?"), -1);
    EXPECT_NE(rtf.indexOf("\\u-10179?\\u-8704?"), -1);
    QTextDocument again;
    ASSERT_EQ(ReadRtf(rtf, again), RtfReadError::None);
    // The reader joins the two halves into one character again.
    EXPECT_EQ(again.toPlainText(), QStringLiteral("β😀"));
}
