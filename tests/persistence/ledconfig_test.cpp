/*
 * Tests LedConfig, which reads user settings and a product table of controller cards from one INI
 * file through IniFile, and writes some user settings back. Each read falls back to a fixed
 * default when the file, section or key is absent or the value is unusable, and text values are
 * cut to a fixed maximum length. Card lookups start from the names in Controller/CardType. Each
 * name maps to a section whose nonzero Num identifies the card, and that section's Support,
 * CommMode, MaxWH and ROMSize keys are read from there. Scan-mode names come from Scannings, and
 * per-mode board defaults come from the ScanN sections.
 */
#include "persistence/ledconfig.h"

#include "persistence/textcodec.h"
#include "tempdatadir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Converts to a UTF-8 std::string so expectations can compare against literals and failures print
// readable text.
std::string S(const QString &text)
{
    return text.toUtf8().toStdString();
}

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// "512x64": width x height in LED dots, "none" when no size is known.
std::string SizeText(const MaxScreenSize &size)
{
    // A default-constructed MaxScreenSize is the "nothing known" value.
    if (size == MaxScreenSize{})
        return "none";
    return std::to_string(size.widthDots) + "x" + std::to_string(size.heightDots);
}

// Joins "section=number" pairs with single spaces in list order, for example "Alpha=3 Gamma=5".
std::string CardsText(const QList<ControllerCard> &cards)
{
    std::string text;
    for (const ControllerCard &card : cards)
        text += (text.empty() ? "" : " ") + S(card.section) + "=" + std::to_string(card.number);
    return text;
}

// A configuration file holding `text`, in a directory that lives as long as the fixture.
class ConfigFile
{
public:
    explicit ConfigFile(const QByteArray &text)
    {
        // Each ConfigFile writes its file in its own temporary directory, so no two cases share a
        // file.
        m_dir.WriteFile(QStringLiteral("LedConfig.ini"), text);
    }
    ConfigFile() = default;  // no file at all

    // Builds a fresh LedConfig over the same path on each call, so it sees whatever earlier
    // writers stored.
    LedConfig config() const { return LedConfig(m_dir.filePath(QStringLiteral("LedConfig.ini"))); }
    QByteArray text() const { return m_dir.ReadFile(QStringLiteral("LedConfig.ini")); }

private:
    TempDataDir m_dir;
};

// A small product table. Beta is ignored (Num 0), Omega has no section, Gamma's
// Num 261 is card type 5 in 8 bits, Delta relies on every default.
const QByteArray ProductTable =
    "[Controller]\n"
    "CardType=Alpha, Beta ,Gamma,Delta,Omega\n"
    "[Alpha]\n"
    "Num=3\n"
    "Support=1,2,9\n"
    "CommMode=4,0\n"
    "MaxWH=1,32*1024.64*512;2,16*2048\n"
    "ROMSize=8\n"
    "[Beta]\n"
    "Num=0\n"
    "CommMode=0\n"
    "MaxWH=1,999*9999\n"
    "[Gamma]\n"
    "Num=261\n"
    "Support=1\n"
    "CommMode=5,0,12\n"
    "MaxWH=12,8*8;1,16*64\n"
    "ROMSize=16\n"
    "[Delta]\n"
    "Num=4\n"
    "[Scannings]\n"
    "Nums=2,1,0,9\n"
    "0=Error\n"
    "1=1/4扫描(单色)\n"
    "2=1/8扫描(单色)\n"
    "[Scan1]\n"
    "Colors=2\n"
    "OE=0\n"
    "Data=1\n"
    "PerWidth=64\n"
    "PerHeight=32\n"
    "[SerialPort]\n"
    "BaudRate=115200\n";

// Every user setting with its default, for the missing-file and garbage cases.
void ExpectUserDefaults(const LedConfig &config)
{
    EXPECT_EQ(config.LanguageLcid(), 2052);
    EXPECT_EQ(config.SkinNumber(), 1);
    EXPECT_EQ(config.Zoom(), 1);
    EXPECT_EQ(S(config.Caption()), "澜川LED显示屏控制系统");
    EXPECT_EQ(config.SerialBaudRate(), 9600u);
    EXPECT_EQ(config.SerialPacketBytes(), 512);
    EXPECT_EQ(config.WiFiPacketBytes(), 1024);
    EXPECT_EQ(S(config.WanAddress()), "127.0.0.1");
    EXPECT_EQ(config.WanPort(), 10002);
    EXPECT_EQ(config.WanHeartbeatSeconds(), 60);
    EXPECT_EQ(config.WanPacketBytes(), 1024);
    EXPECT_EQ(S(config.GprsAddress()), "127.0.0.1");
    EXPECT_EQ(S(config.GprsPortText()), "36999");
    EXPECT_EQ(config.GprsPort(), 36999);
    EXPECT_TRUE(config.GprsRememberLogin());
    EXPECT_EQ(S(config.GprsStoredId()), "");
    EXPECT_EQ(S(config.GprsStoredPassword()), "");
    // Any network that was never remembered gets the same default password.
    EXPECT_EQ(S(config.WiFiPassword(QStringLiteral("QZV-Led1"))), "90906060");
    EXPECT_EQ(S(config.ScreenParameterPassword()), "524");
    EXPECT_EQ(S(config.SecondScreenParameterPassword()), "731");
    EXPECT_EQ(S(config.GprsAdvancedPassword()), "16429580346");

    // With no Scan1 or SerialPort section, the defaults are colors 0, OE 1, data 0 and 9600 baud,
    // which is also SerialBaudRate's default.
    const ScreenDefaults defaults = config.NewScreenDefaults();
    EXPECT_EQ(defaults.colors, 0);
    EXPECT_EQ(defaults.oe, 1);
    EXPECT_EQ(defaults.dataPolarity, 0);
    EXPECT_EQ(defaults.baudRate, 9600u);
}

} // namespace

TEST(LedConfig, MissingFileReadsEveryDefault)
{
    ConfigFile file;
    const LedConfig config = file.config();
    EXPECT_FALSE(config.Exists());
    ExpectUserDefaults(config);
    // The default passed in replaces 2052, so a missing file reads as no choice.
    EXPECT_EQ(config.LanguageLcid(LedConfig::NoChoice), -1);  // no language menu item checked

    EXPECT_EQ(CardsText(config.CardTypes()), "");
    EXPECT_EQ(S(config.CardSection(1)), "");
    // Nums defaults to 0-8, but with no names every mode reads "Error".
    EXPECT_EQ(config.ScanModeList(0), QList<int>{});
    EXPECT_EQ(S(config.ScanModeName(1)), "Error");
    // Controller 0 means no card is chosen and offers a fixed comm-mode list. An unknown card
    // number offers nothing.
    EXPECT_EQ(config.CommModeList(0), (QList<int>{0, 4, 5, 2, 3, 6}));
    EXPECT_EQ(config.CommModeList(1), QList<int>{});
    // Controller 0 with colors 0 gives 20000x512 even with no file. An unknown card gives no size.
    EXPECT_EQ(SizeText(config.MaxSize(0, 0, 1, 64, 16)), "20000x512");
    EXPECT_EQ(SizeText(config.MaxSize(1, 0, 1, 64, 16)), "none");
    // With no file, CompatibleCards returns a fixed message text instead of a list of card names.
    EXPECT_EQ(S(config.CompatibleCards(CommUsb, 1, 64, 16)), "配置文件不存在");
    // ROMSize falls back to the text "2.8", read as 2.8 megabytes.
    EXPECT_EQ(S(config.RomSizeText(1)), "2.8");
    EXPECT_DOUBLE_EQ(config.RomSizeMegabytes(0), 2.8);
    // For a missing ScanN section, colors read as 0, OE and Data as NoChoice, and the unit board
    // as 32 wide by 16 high.
    EXPECT_EQ(config.ScanColors(3), 0);
    EXPECT_EQ(config.ScanOE(3), LedConfig::NoChoice);
    EXPECT_EQ(config.ScanData(3), LedConfig::NoChoice);
    EXPECT_EQ(config.PerWidthDots(3), 32);
    EXPECT_EQ(config.PerHeightDots(3), 16);
}

TEST(LedConfig, WritersCreateTheFileAndReadBack)
{
    ConfigFile file;
    const LedConfig config = file.config();
    // Each writer returns true once stored, and the first one creates the file.
    ASSERT_TRUE(config.WriteLanguageLcid(1028));
    ASSERT_TRUE(config.WriteSkinNumber(4));
    ASSERT_TRUE(config.WriteZoom(3));
    ASSERT_TRUE(config.WriteWanServer(QStringLiteral("127.0.0.5"), 20000));
    ASSERT_TRUE(config.WriteGprsRememberLogin(false));
    ASSERT_TRUE(config.WriteGprsStoredLogin(QStringLiteral("id~x"), QStringLiteral("pw~y")));

    EXPECT_TRUE(config.Exists());
    EXPECT_EQ(config.LanguageLcid(), 1028);
    EXPECT_EQ(config.SkinNumber(), 4);
    EXPECT_EQ(config.Zoom(), 3);
    EXPECT_EQ(S(config.WanAddress()), "127.0.0.5");
    EXPECT_EQ(config.WanPort(), 20000);
    EXPECT_FALSE(config.GprsRememberLogin());
    EXPECT_EQ(S(config.GprsStoredId()), "id~x");
    EXPECT_EQ(S(config.GprsStoredPassword()), "pw~y");
    // Sections appear in the order they were first written, each after a blank line, with CRLF
    // line ends. The boolean is stored as 0, and '~' in the login is stored as is.
    EXPECT_EQ(file.text(),
              "[Language]\r\nLCID=1028\r\n\r\n[Skin]\r\nNum=4\r\n\r\n[ZoomIn]\r\nZoomIn=3\r\n\r\n"
              "[Wan]\r\nIP=127.0.0.5\r\nPort=20000\r\n\r\n[GPRS]\r\nSave=0\r\nID=id~x\r\nPwd=pw~y\r\n");
}

TEST(LedConfig, CardSectionMatchesNonZeroNumAsEightBits)
{
    ConfigFile file(ProductTable);
    const LedConfig config = file.config();
    // Beta is skipped for its Num 0 and Omega for having no section. Gamma's 261 keeps only its
    // low 8 bits: 261 = 256 + 5, giving 5.
    EXPECT_EQ(CardsText(config.CardTypes()), "Alpha=3 Gamma=5 Delta=4");

    struct Case { quint8 controller; const char *section; };
    // 0, 1 and 6 belong to no listed card, so they give an empty section name.
    const Case cases[] = {{3, "Alpha"}, {5, "Gamma"}, {4, "Delta"}, {0, ""}, {1, ""}, {6, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.controller);
        EXPECT_EQ(S(config.CardSection(c.controller)), c.section);
    }
}

TEST(LedConfig, ScanAndCommModeLists)
{
    ConfigFile file(ProductTable);
    const LedConfig config = file.config();

    struct Case { quint8 controller; QList<int> scanModes; QList<int> commModes; };
    // Scan modes are the listed modes minus any named "Error" or without a name, in list order.
    // For controller 0 the list is Scannings/Nums: 2,1,0,9 becomes 2,1. For a card it is Support,
    // which defaults to 0-8. Delta's default comm modes differ from controller 0's list.
    const Case cases[] = {
        {0, {2, 1}, {0, 4, 5, 2, 3, 6}},   // Nums; 0 is named "Error" and 9 has no name
        {3, {1, 2}, {4, 0}},               // Alpha's Support 1,2,9 and CommMode
        {5, {1}, {5, 0, 12}},              // Gamma
        {4, {1, 2}, {4, 0, 5, 2, 3}},      // Delta: Support 0-8 and CommMode by default
        {7, {}, {}},                       // no such card: nothing offered
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.controller);
        EXPECT_EQ(config.ScanModeList(c.controller), c.scanModes);
        EXPECT_EQ(config.CommModeList(c.controller), c.commModes);
    }
    EXPECT_EQ(S(config.ScanModeName(2)), "1/8扫描(单色)");
    // A mode with no name reads as "Error".
    EXPECT_EQ(S(config.ScanModeName(9)), "Error");
}

TEST(LedConfig, MaxSizeTakesLargestHoldingSizeOrTheLast)
{
    ConfigFile file(ProductTable);
    const LedConfig config = file.config();

    struct Case { quint8 controller; int colors; int scanMode; int widthDots; int heightDots; const char *expected; };
    // A MaxWH entry is "mode,size.size..." with entries split by ';', and each size is
    // height*width. Among the sizes that hold the screen, the largest width and the largest height
    // are taken separately. If no size holds it, the last size is used. For 300x64, 32*1024 is too
    // low and 64*512 holds it, giving 512x64.
    const Case cases[] = {
        // Alpha, scan mode 1: 32 high x 1024 wide and 64 high x 512 wide.
        {3, 0, 1, 300, 64, "512x64"},     // only the second size holds it
        {3, 0, 1, 2000, 16, "512x64"},    // nothing holds it: the last size
        {3, 0, 1, 100, 16, "1024x64"},    // both hold it: the larger of each
        {3, 0, 2, 10, 10, "2048x16"},
        {3, 0, 3, 10, 10, "none"},        // no entry for scan mode 3
        {5, 0, 1, 10, 10, "64x16"},       // Gamma: entry 1, not entry 12
        {5, 0, 12, 10, 10, "8x8"},
        {4, 0, 1, 10, 10, "none"},        // Delta: MaxWH not configured
        {9, 0, 1, 10, 10, "none"},        // unknown card
        {0, 0, 1, 99999, 99999, "20000x512"},
        {0, 1, 1, 10, 10, "10000x512"},
        {0, 2, 1, 10, 10, "10000x512"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.controller) << " mode " << c.scanMode << " "
                                        << c.widthDots << "x" << c.heightDots);
        EXPECT_EQ(SizeText(config.MaxSize(c.controller, c.colors, c.scanMode, c.widthDots, c.heightDots)),
                  c.expected);
    }
}

TEST(LedConfig, CompatibleCardsListsCardsThatHoldTheScreen)
{
    ConfigFile file(ProductTable);
    const LedConfig config = file.config();

    struct Case { int commMode; int scanMode; int widthDots; int heightDots; const char *expected; };
    // Names are joined with "、". A card is listed when its CommMode list contains the comm mode as
    // a whole number and one single size in its MaxWH entry for the scan mode holds both width and
    // height. For 1024x64, 32*1024 is too low and 64*512 is too narrow, so the list is empty.
    const Case cases[] = {
        {CommSerial, 1, 64, 16, "Alpha、Gamma"},  // Beta (Num 0) would fit but is ignored
        {CommUsb, 1, 64, 16, "Alpha"},
        {CommWiFi, 1, 64, 16, "Gamma"},
        {CommSerial, 1, 1024, 64, ""},          // no single size of Alpha holds both
        {CommSerial, 1, 512, 64, "Alpha"},
        {CommSerial, 2, 2048, 16, "Alpha"},
        {CommSerial, 3, 8, 8, ""},
        {1, 1, 8, 8, ""},                       // "12" in Gamma's list is not mode 1
        {12, 12, 8, 8, "Gamma"},
        {CommNetwork, 1, 8, 8, ""},             // Delta has no CommMode: never hinted
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "comm " << c.commMode << " mode " << c.scanMode << " "
                                        << c.widthDots << "x" << c.heightDots);
        EXPECT_EQ(S(config.CompatibleCards(c.commMode, c.scanMode, c.widthDots, c.heightDots)), c.expected);
    }
}

TEST(LedConfig, RomSizeOfCard)
{
    ConfigFile file(ProductTable);
    const LedConfig config = file.config();

    struct Case { quint8 controller; const char *text; double megabytes; };
    // The text is returned as stored. A missing ROMSize, controller 0 and an unknown card all fall
    // back to "2.8".
    const Case cases[] = {{3, "8", 8.0}, {5, "16", 16.0}, {4, "2.8", 2.8}, {0, "2.8", 2.8}, {9, "2.8", 2.8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.controller);
        EXPECT_EQ(S(config.RomSizeText(c.controller)), c.text);
        EXPECT_DOUBLE_EQ(config.RomSizeMegabytes(c.controller), c.megabytes);
    }
}

TEST(LedConfig, ScanSectionsAndNewScreenDefaults)
{
    ConfigFile file(ProductTable);
    const LedConfig config = file.config();

    EXPECT_EQ(config.ScanColors(1), 2);
    EXPECT_EQ(config.ScanOE(1), 0);
    EXPECT_EQ(config.ScanData(1), 1);
    EXPECT_EQ(config.PerWidthDots(1), 64);
    EXPECT_EQ(config.PerHeightDots(1), 32);
    // A missing Scan2 gives NoChoice unless the caller passes its own default.
    EXPECT_EQ(config.ScanOE(2), LedConfig::NoChoice);
    EXPECT_EQ(config.ScanOE(2, 1), 1);
    EXPECT_EQ(config.ScanData(2, 0), 0);

    // The new-screen defaults take colors, OE and Data from Scan1 and the baud rate from
    // SerialPort.
    const ScreenDefaults defaults = config.NewScreenDefaults();
    EXPECT_EQ(defaults.colors, 2);
    EXPECT_EQ(defaults.oe, 0);
    EXPECT_EQ(defaults.dataPolarity, 1);
    EXPECT_EQ(defaults.baudRate, 115200u);
    const Screen screen(defaults);
    // Building a Screen from the defaults puts the baud rate in para2.
    EXPECT_EQ(screen.para2, 115200u);
}

TEST(LedConfig, UnitBoardSizeIsWrittenOnlyWhenBothAreNonZero)
{
    struct Case { int widthDots; int heightDots; bool written; int readWidth; int readHeight; };
    // If either size is zero, nothing is written, the call returns false, and the reads keep the
    // 32x16 defaults. The existing Colors key survives in every case.
    const Case cases[] = {{64, 32, true, 64, 32}, {0, 32, false, 32, 16}, {64, 0, false, 32, 16}, {0, 0, false, 32, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.widthDots << "x" << c.heightDots);
        ConfigFile file("[Scan3]\nColors=1\n");
        const LedConfig config = file.config();
        EXPECT_EQ(config.WriteUnitBoardSize(3, c.widthDots, c.heightDots), c.written);
        EXPECT_EQ(config.PerWidthDots(3), c.readWidth);
        EXPECT_EQ(config.PerHeightDots(3), c.readHeight);
        EXPECT_EQ(config.ScanColors(3), 1);
    }
}

TEST(LedConfig, RemembersWiFiPasswordsEncoded)
{
    ConfigFile file("[WiFi]\nTcpBuffer=2048\n");
    const LedConfig config = file.config();

    // The network name and the password are both stored encoded, and reading decodes them again.
    ASSERT_TRUE(config.RememberWiFi(QStringLiteral("A"), QStringLiteral("12345678")));
    EXPECT_EQ(S(config.WiFiPassword(QStringLiteral("A"))), "12345678");
    EXPECT_EQ(S(config.WiFiPassword(QStringLiteral("B"))), "90906060");
    // "A" is "QQA[", "12345678" is 31 00 32 00 ... 38 00.
    EXPECT_EQ(file.text(), "[WiFi]\r\nTcpBuffer=2048\r\nQQA[=MQAyADMANAA1ADYANwA4AA[[\r\n");
    // Keys already in the WiFi section stay readable after the write.
    EXPECT_EQ(config.WiFiPacketBytes(), 2048);

    // A rename: the old network is forgotten, the new one remembered.
    ASSERT_TRUE(config.ForgetWiFi(QStringLiteral("A")));
    // A non-ASCII network name round-trips.
    ASSERT_TRUE(config.RememberWiFi(QStringLiteral("QZV-中文"), QStringLiteral("12345678")));
    EXPECT_EQ(S(config.WiFiPassword(QStringLiteral("A"))), "90906060");
    EXPECT_EQ(S(config.WiFiPassword(Q("QZV-中文"))), "12345678");

    // 19 characters fit the 51 characters read; longer values are cut to 19.
    const QString nineteen = QStringLiteral("abcdefghijklmnopqrs");
    ASSERT_TRUE(config.RememberWiFi(QStringLiteral("C"), nineteen));
    EXPECT_EQ(config.WiFiPassword(QStringLiteral("C")), nineteen);
    ASSERT_TRUE(config.RememberWiFi(QStringLiteral("C"), nineteen + QStringLiteral("tuvwxyz")));
    EXPECT_EQ(config.WiFiPassword(QStringLiteral("C")), nineteen);

    // An empty network name is never stored.
    EXPECT_FALSE(config.RememberWiFi(QString(), QStringLiteral("x")));
    EXPECT_EQ(S(config.WiFiPassword(QString())), "90906060");
}

TEST(LedConfig, BuiltInPasswordsCanBeConfigured)
{
    struct Case { const char *file; const char *typed; bool screenParameters; bool gprsAdvanced; };
    // A configured ScreenParameters value replaces the first built-in password, while the second
    // built-in one is always accepted. A configured GprsAdvanced value replaces its built-in one.
    // Section and key match without regard to case. Empty configured values read as the defaults,
    // and empty typed text is never accepted.
    const Case cases[] = {
        {"", "524", true, false},
        {"", "731", true, false},
        {"", "16429580346", false, true},
        {"", "", false, false},
        {"", "5240", false, false},
        {"[Password]\nScreenParameters=8808\n", "8808", true, false},
        {"[Password]\nScreenParameters=8808\n", "524", false, false},
        {"[Password]\nScreenParameters=8808\n", "731", true, false},
        {"[password]\nGPRSADVANCED=42\n", "42", false, true},
        {"[password]\nGPRSADVANCED=42\n", "16429580346", false, false},
        {"[Password]\nScreenParameters=\nGprsAdvanced=\n", "", false, false},   // empty reads as default
        {"[Password]\nScreenParameters=\nGprsAdvanced=\n", "524", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " typed " << c.typed);
        ConfigFile file(c.file);
        const LedConfig config = file.config();
        EXPECT_EQ(config.AcceptsScreenParameterPassword(Q(c.typed)), c.screenParameters);
        EXPECT_EQ(config.AcceptsGprsAdvancedPassword(Q(c.typed)), c.gprsAdvanced);
    }
}

// --- Bad input ---

TEST(LedConfig, GarbageFilesReadAsDefaults)
{
    // sizeof minus 1 keeps the embedded NUL bytes and drops only the terminator.
    static const char binary[] = "\x00\xFF\xFE garbage \x01[\x80\x81]=\n\n[";
    // The cases are an empty file, binary bytes, keys before any section, an unclosed header, a
    // doubled ']', a card named Error with no section of its own, and a key line with no '='. All
    // of them must leave every setting at its default.
    const QByteArray files[] = {
        QByteArray(),
        QByteArray(binary, sizeof(binary) - 1),
        "no sections at all\nLCID=1028\n=5\n[Language\nLCID=1033\n",
        "[Language]]\n[Controller]\nCardType=Error\n[CUSTOMDEF]\nCAPTION\n",
    };
    for (const QByteArray &text : files) {
        SCOPED_TRACE(text.toStdString());
        ConfigFile file(text);
        const LedConfig config = file.config();
        ExpectUserDefaults(config);
        EXPECT_EQ(CardsText(config.CardTypes()), "");
        EXPECT_EQ(S(config.CompatibleCards(CommSerial, 1, 8, 8)), "");
    }
}

TEST(LedConfig, MalformedLinesAndOddCaseAroundGoodKeys)
{
    // "Port=1" lies before any section. "[wAN" is never closed, so "Port=2" belongs to no section.
    // "[ wan ]" is read as Wan despite the inner spaces. The ';' line is a comment, and the line
    // with no key is ignored. "pORT = 4000 " is trimmed to 4000 and the quotes around the address
    // are stripped.
    ConfigFile file("Port=1\n"
                    "[wAN\n"
                    "Port=2\n"
                    "[ wan ]\n"
                    "nonsense line\n"
                    "=7\n"
                    "; Port=3\n"
                    "pORT = 4000 \n"
                    "ip=\"127.0.0.9\"\n"
                    "[controller]\n"
                    "CARDTYPE= alpha \n"
                    "[ALPHA]\n"
                    "num=2\n"
                    "maxwh=1,16*64\n"
                    "[scannings]\n"
                    "1=x\n");
    const LedConfig config = file.config();
    EXPECT_EQ(config.WanPort(), 4000);
    EXPECT_EQ(S(config.WanAddress()), "127.0.0.9");
    // CardSection returns the name as spelled in CardType, trimmed, even though the section header
    // is uppercase.
    EXPECT_EQ(S(config.CardSection(2)), "alpha");
    EXPECT_EQ(SizeText(config.MaxSize(2, 0, 1, 8, 8)), "64x16");
    EXPECT_EQ(config.ScanModeList(2), QList<int>{1});
}

TEST(LedConfig, OverlongValuesAreCutToTheirMaximum)
{
    struct Case {
        const char *section;
        const char *key;
        int storedChars;
        std::function<QString(const LedConfig &)> read;
        int expectedChars;
    };
    // The maximum lengths are 255 for the caption, 63 for addresses and the password, 509 for the
    // stored GPRS login, and 99 for a scan-mode name.
    const Case cases[] = {
        {"CUSTOMDEF", "CAPTION", 300, [](const LedConfig &c) { return c.Caption(); }, 255},
        {"Wan", "IP", 100, [](const LedConfig &c) { return c.WanAddress(); }, 63},
        {"GPRS", "IP", 100, [](const LedConfig &c) { return c.GprsAddress(); }, 63},
        {"GPRS", "ID", 600, [](const LedConfig &c) { return c.GprsStoredId(); }, 509},
        {"GPRS", "Pwd", 600, [](const LedConfig &c) { return c.GprsStoredPassword(); }, 509},
        {"Scannings", "4", 150, [](const LedConfig &c) { return c.ScanModeName(4); }, 99},
        {"Password", "ScreenParameters", 100, [](const LedConfig &c) { return c.ScreenParameterPassword(); }, 63},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "/" << c.key);
        const QByteArray value(c.storedChars, '7');
        ConfigFile file(QByteArray("[") + c.section + "]\n" + c.key + "=" + value + "\n");
        EXPECT_EQ(c.read(file.config()), QString(c.expectedChars, QLatin1Char('7')));
    }

    // Port text is cut to 5 characters before it is converted.
    ConfigFile port("[GPRS]\nPort=123456\n");
    EXPECT_EQ(S(port.config().GprsPortText()), "12345");
    EXPECT_EQ(port.config().GprsPort(), 12345);

    // A MaxWH entry beyond the 511 characters read is not seen.
    QByteArray maxWh = "2,";
    // The string grows in 4-character steps to 522, so the ";1,16*64" entry lies past the
    // 511-character cut. The cut leaves a partial "8" at the end, which is skipped as a bad size.
    while (maxWh.size() < 520)
        maxWh += "8*8.";
    ConfigFile table("[Controller]\nCardType=A\n[A]\nNum=1\nMaxWH=" + maxWh + ";1,16*64\n");
    EXPECT_EQ(SizeText(table.config().MaxSize(1, 0, 1, 8, 8)), "none");
    EXPECT_EQ(SizeText(table.config().MaxSize(1, 0, 2, 8, 8)), "8x8");
}

TEST(LedConfig, NumbersThatAreNotUsable)
{
    struct Case { const char *file; std::function<int(const LedConfig &)> read; int expected; };
    // LCID and Skin keep any number as read. Zoom keeps 4 but reads 0, 7 and -2 as 1. Packet sizes
    // must be positive, and only the leading digits count ("256kB" gives 256). Ports of 0 or 99999
    // fall back to the default, while a leading space is accepted. Save reads as true unless it is
    // 0.
    const Case cases[] = {
        {"[Language]\nLCID=abc\n", [](const LedConfig &c) { return c.LanguageLcid(); }, 2052},
        {"[Language]\nLCID=0\n", [](const LedConfig &c) { return c.LanguageLcid(); }, 0},
        {"[Skin]\nNum=x1\n", [](const LedConfig &c) { return c.SkinNumber(); }, 1},
        {"[Skin]\nNum=9\n", [](const LedConfig &c) { return c.SkinNumber(); }, 9},   // as read
        {"[ZoomIn]\nZoomIn=4\n", [](const LedConfig &c) { return c.Zoom(); }, 4},
        {"[ZoomIn]\nZoomIn=0\n", [](const LedConfig &c) { return c.Zoom(); }, 1},
        {"[ZoomIn]\nZoomIn=7\n", [](const LedConfig &c) { return c.Zoom(); }, 1},
        {"[ZoomIn]\nZoomIn=-2\n", [](const LedConfig &c) { return c.Zoom(); }, 1},
        {"[SerialPort]\nComBuffer=0\n", [](const LedConfig &c) { return c.SerialPacketBytes(); }, 512},
        {"[SerialPort]\nComBuffer=-64\n", [](const LedConfig &c) { return c.SerialPacketBytes(); }, 512},
        {"[SerialPort]\nComBuffer=256kB\n", [](const LedConfig &c) { return c.SerialPacketBytes(); }, 256},
        {"[WiFi]\nTcpBuffer=none\n", [](const LedConfig &c) { return c.WiFiPacketBytes(); }, 1024},
        {"[Wan]\nPacketSize=0\n", [](const LedConfig &c) { return c.WanPacketBytes(); }, 1024},
        {"[Wan]\nPort=99999\n", [](const LedConfig &c) { return int(c.WanPort()); }, 10002},
        {"[Wan]\nPort=0\n", [](const LedConfig &c) { return int(c.WanPort()); }, 10002},
        {"[Wan]\nPort=port\n", [](const LedConfig &c) { return int(c.WanPort()); }, 10002},
        {"[Wan]\nHeartbeat=soon\n", [](const LedConfig &c) { return c.WanHeartbeatSeconds(); }, 60},
        {"[GPRS]\nPort=ab1\n", [](const LedConfig &c) { return int(c.GprsPort()); }, 36999},
        {"[GPRS]\nPort=0\n", [](const LedConfig &c) { return int(c.GprsPort()); }, 36999},
        {"[GPRS]\nPort= 8000\n", [](const LedConfig &c) { return int(c.GprsPort()); }, 8000},
        {"[GPRS]\nSave=0\n", [](const LedConfig &c) { return int(c.GprsRememberLogin()); }, 0},
        {"[GPRS]\nSave=yes\n", [](const LedConfig &c) { return int(c.GprsRememberLogin()); }, 1},
        {"[SerialPort]\nBaudRate=-1\n", [](const LedConfig &c) { return int(c.SerialBaudRate()); }, 9600},
        {"[Scan1]\nOE=high\n", [](const LedConfig &c) { return int(c.NewScreenDefaults().oe); }, 1},
        {"[Scan2]\nPerWidth=wide\n", [](const LedConfig &c) { return c.PerWidthDots(2); }, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ConfigFile file(c.file);
        EXPECT_EQ(c.read(file.config()), c.expected);
    }
}

TEST(LedConfig, GarbageMaxWhNeverGivesAWrongSize)
{
    struct Case { const char *maxWh; int scanMode; int widthDots; int heightDots; const char *expected; };
    // No case may yield a size it does not state. A non-numeric mode, a missing or incomplete
    // size, and zero, negative, three-part or overflowing values are all rejected. Only the first
    // entry for a mode is used, even when it has no good size. Bad sizes inside an entry are
    // skipped, and spaces are trimmed.
    const Case cases[] = {
        {"1,abc;;2,*.", 1, 8, 8, "none"},
        {"1,abc;;2,*.", 2, 8, 8, "none"},
        {"1,abc;;2,*.", 3, 8, 8, "none"},
        {"", 1, 8, 8, "none"},
        {";;;", 1, 8, 8, "none"},
        {",,,", 0, 8, 8, "none"},
        {"1,", 1, 8, 8, "none"},
        {"1", 1, 8, 8, "none"},
        {"1,32*", 1, 8, 8, "none"},
        {"1,*64", 1, 8, 8, "none"},
        {"1,0*0", 1, 0, 0, "none"},
        {"1,-16*64", 1, 8, 8, "none"},
        {"1,16*64*2", 1, 8, 8, "none"},
        {"1,99999999999*64", 1, 8, 8, "none"},
        {"abc,16*64", 1, 8, 8, "none"},
        {"待完善", 1, 8, 8, "none"},
        {" 待完善 ", 1, 8, 8, "none"},
        {"1,abc;1,16*64", 1, 8, 8, "none"},              // the first entry of a mode counts
        {"1,16*64.junk.32*128", 1, 200, 20, "128x32"},   // bad size skipped; last good size
        {"1,16*64;1,32*128", 1, 8, 8, "64x16"},
        {" 1 , 16 * 64 . 32 * 128 ", 1, 100, 20, "128x32"},
        {"2,8*8;1,16*64", 1, 8, 8, "64x16"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxWh << " mode " << c.scanMode);
        ConfigFile file(QByteArray("[Controller]\nCardType=A\n[A]\nNum=1\nCommMode=0\nMaxWH=") + c.maxWh + "\n");
        const LedConfig config = file.config();
        const MaxScreenSize max = config.MaxSize(1, 0, c.scanMode, c.widthDots, c.heightDots);
        EXPECT_EQ(SizeText(max), c.expected);
        // The hint lists the card exactly when one of its sizes holds the screen.
        const bool holds = max.IsKnown() && max.widthDots >= c.widthDots && max.heightDots >= c.heightDots;
        EXPECT_EQ(S(config.CompatibleCards(CommSerial, c.scanMode, c.widthDots, c.heightDots)), holds ? "A" : "");
    }
}

TEST(LedConfig, GarbageListsAndRomSizes)
{
    // Empty card names are dropped, while the repeated A is listed twice. Of Support, only 1, 2
    // and 3 survive, " 3 " after trimming. CommMode is split on ',' only, so "4;0" is not a number
    // and just 5 remains. ROMSize uses its leading number. Text that is not a number is returned
    // as written, but it reads as 2.8 megabytes.
    ConfigFile file("[Controller]\n"
                    "CardType=,, A ,,A,B\n"
                    "[A]\nNum=1\nSupport=1,x,,2,300,-1, 3 \nCommMode=4;0,,5,abc\nROMSize=4.5MB\n"
                    "[B]\nNum=2\nROMSize=abc\n"
                    "[Scannings]\n1=a\n2=b\n3=c\n"
                    "[WiFi]\nQQA[=!!!!\n");
    const LedConfig config = file.config();
    EXPECT_EQ(CardsText(config.CardTypes()), "A=1 A=1 B=2");
    EXPECT_EQ(config.ScanModeList(1), (QList<int>{1, 2, 3}));
    EXPECT_EQ(config.CommModeList(1), (QList<int>{5}));
    EXPECT_DOUBLE_EQ(config.RomSizeMegabytes(1), 4.5);
    EXPECT_EQ(S(config.RomSizeText(2)), "abc");
    EXPECT_DOUBLE_EQ(config.RomSizeMegabytes(2), 2.8);
    // "!!!!" decodes as four zero values: 00 00 00, one NUL character.
    EXPECT_EQ(config.WiFiPassword(QStringLiteral("A")), QString(QChar(0)));

    struct RomCase { const char *text; double megabytes; };
    // Zero, negative or empty sizes fall back to 2.8. ".5" reads as 0.5, and surrounding spaces
    // and a trailing unit are ignored.
    const RomCase romCases[] = {{"0", 2.8}, {"-3", 2.8}, {".5", 0.5}, {" 16 ", 16.0}, {"", 2.8}, {"3.5 MB", 3.5}};
    for (const RomCase &c : romCases) {
        SCOPED_TRACE(c.text);
        ConfigFile rom(QByteArray("[Controller]\nCardType=A\n[A]\nNum=1\nROMSize=") + c.text + "\n");
        EXPECT_DOUBLE_EQ(rom.config().RomSizeMegabytes(1), c.megabytes);
    }
}

// --- The shipped table ---

TEST(LedConfig, ShippedTableIsConsistent)
{
    // Checks that the product table in the source tree agrees with LedConfig's own parsing rules.
    const QString path = QStringLiteral(BRIVANE_SOURCE_DIR "/data/LedConfig.ini");
    ASSERT_TRUE(QFile::exists(path));
    const LedConfig config(path);
    ExpectUserDefaults(config);

    const QString cardTypeList = config.ini().ReadString(QStringLiteral("Controller"), QStringLiteral("CardType"),
                                                         QString(), 1023);
    const QList<ControllerCard> cards = config.CardTypes();
    ASSERT_FALSE(cards.isEmpty());
    // Every name in CardType must yield a card, so each needs its own section with a nonzero Num.
    EXPECT_EQ(cards.size(), cardTypeList.split(QLatin1Char(',')).size()) << "every listed card has a non-zero Num";

    QList<int> numbers;
    for (const ControllerCard &card : cards) {
        SCOPED_TRACE(S(card.section));
        EXPECT_FALSE(numbers.contains(card.number)) << "card numbers are unique";
        numbers.append(card.number);
        EXPECT_EQ(config.CardSection(card.number), card.section);

        // Support is read raw with a 49-character limit so it can be compared against the filtered
        // ScanModeList.
        const QString support = config.ini().ReadString(card.section, QStringLiteral("Support"), QString(), 49);
        ASSERT_FALSE(support.isEmpty());
        const QList<int> scanModes = config.ScanModeList(card.number);
        EXPECT_EQ(scanModes.size(), support.split(QLatin1Char(',')).size()) << "every supported mode has a name";
        for (const int scanMode : scanModes) {
            SCOPED_TRACE(scanMode);
            // The -1 default exposes a missing PerWidth key, which LedConfig's own reader would
            // hide behind 32.
            EXPECT_NE(config.ini().ReadInt(QStringLiteral("Scan%1").arg(scanMode), QStringLiteral("PerWidth"), -1), -1);
            EXPECT_TRUE(config.MaxSize(card.number, 0, scanMode, 1, 1).IsKnown()) << "MaxWH has a size";
        }

        // 511 characters, the same limit LedConfig reads, so the raw entries match what it sees.
        const QString maxWh = config.ini().ReadString(card.section, QStringLiteral("MaxWH"), QString(), 511);
        for (const QString &entry : maxWh.split(QLatin1Char(';'))) {
            SCOPED_TRACE(S(entry));
            // The mode number is the text before the first ',' of the entry.
            const int scanMode = entry.section(QLatin1Char(','), 0, 0).toInt();
            EXPECT_TRUE(scanModes.contains(scanMode)) << "every MaxWH entry is a supported mode";
            // Each size of the entry is found by asking for exactly that size.
            for (const QString &size : entry.section(QLatin1Char(','), 1).split(QLatin1Char('.'))) {
                const int heightDots = size.section(QLatin1Char('*'), 0, 0).toInt();
                const int widthDots = size.section(QLatin1Char('*'), 1).toInt();
                EXPECT_GT(heightDots, 0);
                EXPECT_GT(widthDots, 0);
                const MaxScreenSize found = config.MaxSize(card.number, 0, scanMode, widthDots, heightDots);
                EXPECT_GE(found.widthDots, widthDots);
                EXPECT_GE(found.heightDots, heightDots);
            }
        }

        const QList<int> commModes = config.CommModeList(card.number);
        ASSERT_FALSE(commModes.isEmpty());
        for (const int commMode : commModes)
            EXPECT_LE(commMode, int(CommGprsAlt));
        EXPECT_GT(config.RomSizeMegabytes(card.number), 0.0);
        bool romIsNumber = false;
        // ROMSize must parse completely as a number, not just yield a fallback or leading-digit
        // value.
        config.RomSizeText(card.number).toDouble(&romIsNumber);
        EXPECT_TRUE(romIsNumber);
    }

    const QList<int> offered = config.ScanModeList(0);
    // With controller 0, the shipped table offers every mode from 0 to 8. Each must have 0-2
    // colors, set OE and Data values, and a positive unit board size.
    EXPECT_EQ(offered, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (const int scanMode : offered) {
        SCOPED_TRACE(scanMode);
        EXPECT_GE(config.ScanColors(scanMode), 0);
        EXPECT_LE(config.ScanColors(scanMode), 2);
        EXPECT_NE(config.ScanOE(scanMode), LedConfig::NoChoice);
        EXPECT_NE(config.ScanData(scanMode), LedConfig::NoChoice);
        EXPECT_GT(config.PerWidthDots(scanMode), 0);
        EXPECT_GT(config.PerHeightDots(scanMode), 0);
    }
    EXPECT_FALSE(config.CompatibleCards(CommUsb, 1, 64, 16).isEmpty());
}
