/*
 * Tests IniFile, which reads and writes a section/key text file at a given path. Reads return the
 * caller's default when the file, section or key is absent or the value is unusable. Section and
 * key names match regardless of case. Writes rewrite the file in place, keep the lines they do not
 * touch, and create the file or a section when needed.
 */
#include "persistence/inifile.h"

#include "tempdatadir.h"

#include <gtest/gtest.h>

// No prior call is needed: a missing file only makes Exists false, and every read then gives its
// default.
TEST(IniFile, MissingFileReadsDefaults)
{
    TempDataDir dir;
    IniFile ini(dir.filePath(QStringLiteral("absent.ini")));
    EXPECT_FALSE(ini.Exists());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Wan"), QStringLiteral("IP"), QStringLiteral("127.0.0.1")),
              QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ini.ReadInt(QStringLiteral("Wan"), QStringLiteral("Port"), 10002), 10002);
}

TEST(IniFile, NamesAreCaseInsensitive)
{
    TempDataDir dir;
    // The lowercase section, uppercase key, spaces around '=' and CRLF line ends must all still
    // match "Wan"/"Port".
    dir.WriteFile(QStringLiteral("a.ini"), "[wan]\r\nPORT = 4000\r\n");
    IniFile ini(dir.filePath(QStringLiteral("a.ini")));
    EXPECT_EQ(ini.ReadInt(QStringLiteral("Wan"), QStringLiteral("Port"), 10002), 4000);
}

TEST(IniFile, HasKeyWhateverItsValue)
{
    TempDataDir dir;
    // The explicit length 35 keeps the NUL byte after "Port=" in the data, which a plain C-string
    // constructor would stop at. HasKey then sees a key with an empty value and one whose value is
    // only that NUL.
    dir.WriteFile(QStringLiteral("a.ini"), QByteArray("[Lan]\nBroadcast=\nPort=\0\n[Wan]\nIP=1\n", 35));
    const IniFile ini(dir.filePath(QStringLiteral("a.ini")));
    EXPECT_TRUE(ini.HasKey(QStringLiteral("lan"), QStringLiteral("BROADCAST")));
    EXPECT_TRUE(ini.HasKey(QStringLiteral("Lan"), QStringLiteral("Port")));
    // A key that exists only in another section does not count.
    EXPECT_FALSE(ini.HasKey(QStringLiteral("Lan"), QStringLiteral("IP")));
    EXPECT_FALSE(ini.HasKey(QStringLiteral("WiFiLink"), QStringLiteral("Address")));
    EXPECT_FALSE(IniFile(dir.filePath(QStringLiteral("absent.ini"))).HasKey(QStringLiteral("Lan"), QStringLiteral("Port")));
}

TEST(IniFile, ReadIntCases)
{
    struct Case { const char *value; int expected; };
    // ReadInt uses the leading digits ("12ab" gives 12) and ignores surrounding spaces. It falls
    // back to 99 for text that is not a number, for an empty value, and for 99999999999, which
    // exceeds a 32-bit int.
    const Case cases[] = {
        {"42", 42}, {"-7", -7}, {"12ab", 12}, {"abc", 99}, {"", 99},
        {"99999999999", 99}, {" 5 ", 5},
    };
    TempDataDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Each case rewrites the file and builds a new IniFile, so no value carries over from the
        // previous case.
        dir.WriteFile(QStringLiteral("a.ini"), QByteArray("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(IniFile(dir.filePath(QStringLiteral("a.ini"))).ReadInt(QStringLiteral("S"), QStringLiteral("K"), 99),
                  c.expected);
    }
}

TEST(IniFile, ReadStringCutsToMaxChars)
{
    TempDataDir dir;
    // The surrounding double quotes are stripped, and the fourth argument caps the characters
    // returned: 3 turns "abcdef" into "abc".
    dir.WriteFile(QStringLiteral("a.ini"), "[S]\nK=\"abcdef\"\n");
    IniFile ini(dir.filePath(QStringLiteral("a.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("abcdef"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString(), 3), QStringLiteral("abc"));
}

TEST(IniFile, WriteKeepsOtherLinesAndDeletesWithNull)
{
    TempDataDir dir;
    // An existing key matched without regard to case is rewritten under the spelling passed in
    // ("Num=1" becomes "num=3") while the header keeps its own spelling. A new key goes at the end
    // of its section. A null value removes the line. A new section is appended after a blank line.
    // The comment and blank lines stay where they were.
    dir.WriteFile(QStringLiteral("a.ini"), "; product table\r\n[Skin]\r\nNum=1\r\n\r\n[Wan]\r\nIP=1.2.3.4\r\nport=10002\r\n");
    IniFile ini(dir.filePath(QStringLiteral("a.ini")));

    ASSERT_TRUE(ini.WriteString(QStringLiteral("SKIN"), QStringLiteral("num"), QStringLiteral("3")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Wan"), QStringLiteral("Heartbeat"), QStringLiteral("30")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Wan"), QStringLiteral("IP"), std::nullopt));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Language"), QStringLiteral("LCID"), QStringLiteral("2057")));

    EXPECT_EQ(dir.ReadFile(QStringLiteral("a.ini")),
              "; product table\r\n[Skin]\r\nnum=3\r\n\r\n[Wan]\r\nport=10002\r\nHeartbeat=30\r\n"
              "\r\n[Language]\r\nLCID=2057\r\n");
    // The same object reads back what it wrote.
    EXPECT_EQ(ini.ReadInt(QStringLiteral("skin"), QStringLiteral("NUM"), 1), 3);
}

TEST(IniFile, WriteCreatesMissingFile)
{
    TempDataDir dir;
    IniFile ini(dir.filePath(QStringLiteral("new.ini")));
    // Writing to a missing file creates it.
    ASSERT_TRUE(ini.WriteString(QStringLiteral("ZoomIn"), QStringLiteral("ZoomIn"), QStringLiteral("2")));
    EXPECT_EQ(ini.ReadInt(QStringLiteral("ZoomIn"), QStringLiteral("ZoomIn"), 1), 2);
}
