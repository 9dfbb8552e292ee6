/*
 * Tests ScrambleCredential and UnscrambleCredential: writing turns each byte into two capital
 * letters under a key that changes from byte to byte, and reading must give back the original
 * bytes for any input, all 256 byte values included. Stored text that writing can't produce reads
 * as no value, while empty text reads as an empty array.
 */
#include "persistence/credentialscrambler.h"

#include <gtest/gtest.h>

TEST(CredentialScrambler, TwoCapitalLettersPerByteWorkedOutByHand)
{
    // 'A' 0x41 ^ 0x3A = 123 -> "ET"; the key becomes 0x684A; '1' 0x31 ^ 0x68 = 89 -> "DL".
    EXPECT_EQ(ScrambleCredential("A1"), QStringLiteral("ETDL"));
    EXPECT_EQ(ScrambleCredential({}), QString());
}

TEST(CredentialScrambler, ReadingInvertsWriting)
{
    QByteArray everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte.append(char(value));
    for (const QByteArray &clear : {QByteArray("A1"), QByteArray("pass word!"), QByteArray("\xC4\xE3\xBA\xC3"), everyByte}) {
        SCOPED_TRACE(clear.toHex().toStdString());
        const QString stored = ScrambleCredential(clear);
        EXPECT_EQ(stored.size(), clear.size() * 2);
        for (const QChar letter : stored)
            EXPECT_TRUE(letter >= u'A' && letter <= u'Z');
        EXPECT_EQ(UnscrambleCredential(stored), clear);
    }
}

TEST(CredentialScrambler, MalformedStoredTextsReadAsNothing)
{
    // Odd length, lowercase letters, a digit and letter pairs worth more than 255 are all refused;
    // "ZZ" is 25*26+25 = 650.
    for (const char *stored : {"ETD", "ETdl", "ET1L", "ZZ", "JW"}) {   // "JW" is 9*26+22 = 256
        SCOPED_TRACE(stored);
        EXPECT_FALSE(UnscrambleCredential(QString::fromLatin1(stored)).has_value());
    }
    EXPECT_EQ(UnscrambleCredential(QString()), QByteArray());
}
