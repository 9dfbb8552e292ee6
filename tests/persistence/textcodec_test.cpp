#include "persistence/textcodec.h"

#include "hex.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Worked by hand from the UTF-16LE bytes, 6 bits at a time:
//   "A"  41 00        010000 010000 0000(00)       -> Q Q A + pad        "QQA["
//   "AB" 41 00 42 00  010000 010000 000001 000010 | 000000 00(0000) -> "QQBC" "AA[["
//   "中" 2D 4E        001011 010100 1110(00)       -> 11 20 56 = L U 4    "LU4["
//   "ø"  F8 00        111110 000000 0000(00)       -> 62 = '*'            "*AA["
//   U+FFFF FF FF      111111 111111 1111(00)       -> 63 63 60 = - - 8    "--8["
//   "~"  7E 00        011111 100000 0000(00)       -> 31 32 0 = f g A     "fgA["
//   "中文" 2D 4E 87 65 001011 010100 111010 000111 | 011001 01(0000) -> "LU6H" "ZQ[["
TEST(TextCodec, EncodesUtf16LittleEndianWithOwnAlphabet)
{
    struct Case { QString text; const char *encoded; };
    const Case cases[] = {
        {QString(), ""},
        {Q("A"), "QQA["},
        {Q("AB"), "QQBCAA[["},
        {Q("中"), "LU4["},
        {Q("ø"), "*AA["},
        {QString(QChar(0xFFFF)), "--8["},
        {Q("~"), "fgA["},
        {Q("中文"), "LU6HZQ[["},
        {Q("QZV-Led1"), "UQBaAFYALQBMAGUAZAAxAA[["},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(EncodeText(c.text), QLatin1String(c.encoded));
        EXPECT_EQ(DecodeText(QLatin1String(c.encoded)), c.text);
    }
}

TEST(TextCodec, EncodesBytesInGroupsOfThree)
{
    // 00 10 83 -> 000000 000001 000010 000011 = "ABCD"; FB FF -> 111110 111111 1111(00) = "*-8["
    EXPECT_EQ(EncodeBytes(FromHex("00 10 83")), QStringLiteral("ABCD"));
    EXPECT_EQ(EncodeBytes(FromHex("FB FF")), QStringLiteral("*-8["));
    EXPECT_EQ(ToHex(DecodeBytes(QStringLiteral("ABCD*-8["))), "00 10 83 FB FF");
}

TEST(TextCodec, DecodingNeverFails)
{
    struct Case { const char *encoded; const char *bytes; };
    const Case cases[] = {
        {"QQA[QQA[", "41 00"},     // stops at the first pad: "QQA" is 18 bits -> 41 00
        {"[QQA", ""},              // nothing before the pad
        {"Q!A[", "40 00"},         // '!' counts as 0: 010000 000000 0000 -> 40 00
        {"+/==", "00 00 00"},      // standard base64's own characters are outside our alphabet
        {"Q", ""},                 // one character holds no whole byte
        {"QQ", "41"},              // 12 bits -> 1 byte
        {"QQBC", "41 00 42"},      // 3 bytes
        {"QQB C", "41 00 40"},     // the blank counts as 0; 30 bits -> 3 bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(ToHex(DecodeBytes(QLatin1String(c.encoded))), c.bytes);
    }
}

TEST(TextCodec, DecodeTextDropsOddTrailingByte)
{
    struct Case { const char *encoded; QString text; };
    const Case cases[] = {
        {"QQBC", Q("A")},               // 41 00 42: the lone 42 is dropped
        {"QQ", QString()},              // a single byte is no character
        {"Q!A[", Q("@")},               // 40 00
        {"+/==", QString(QChar(0))},    // 00 00 00 -> one NUL, odd byte dropped
        {"LU6HZQ[[junk", Q("中文")},    // everything after the pad is ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(DecodeText(QLatin1String(c.encoded)), c.text);
    }
}

TEST(TextCodec, RoundTripsEveryUtf16Unit)
{
    QString text;
    for (int u = 0; u <= 0xFFFF; u += 7)
        text.append(QChar(char16_t(u)));
    for (int length = 0; length < 5; ++length) {
        SCOPED_TRACE(length);
        const QString part = text.left(text.size() - length);
        const QString encoded = EncodeText(part);
        EXPECT_EQ(encoded.size() % 4, 0);
        EXPECT_EQ(DecodeText(encoded), part);
    }
}

// What the encoder never writes is refused by the strict decoding; what it writes,
// with white space a hand edit may leave, is read.
TEST(TextCodec, StrictDecodingRefusesWhatTheEncoderNeverWrites)
{
    struct Case
    {
        const char *encoded;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"", QString()},
        {"QQA[", Q("A")},
        {"QQBCAA[[", Q("AB")},
        {"LU6H ZQ[[\r\n", Q("中文")},
        {"QQBC", std::nullopt},        // three bytes: an odd UTF-16 text
        {"QQA!", std::nullopt},        // a character outside the alphabet
        {"QQ A=", std::nullopt},
        {"QQA[Q", std::nullopt},       // text after the padding
        {"Q", std::nullopt},           // a group of one character
        {"QQA[[[[[", std::nullopt},    // more padding than a group has
        {"LU6HZQ[", std::nullopt},     // a group cut short
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(DecodeTextStrictly(QString::fromLatin1(c.encoded)), c.expected);
    }
}
