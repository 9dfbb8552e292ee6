#include "persistence/inifile.h"

#include "tempdatadir.h"

#include <gtest/gtest.h>

// Every test's configuration keeps the channels' peers on loopback unless the test
// names them itself.
TEST(TestDataDirectories, ConfigurationsKeepThePeersOnLoopback)
{
    struct Case { const char *name; QByteArray text; const char *broadcast; const char *address; const char *port; };
    // The lowercase case shows that section and key names match regardless of case, and that a
    // Port under WiFiLink leaves the LAN port alone; in the last case, CRLF line ends give values
    // without the carriage return.
    const Case cases[] = {
        {"nothing", "", "127.0.0.1", "127.0.0.1", "8004"},
        {"other sections only", "[SerialPort]\nCOM1=/dev/pts/9\n", "127.0.0.1", "127.0.0.1", "8004"},
        {"the LAN's port only", "[Lan]\nPort=9004\n[Wan]\nPacketSize=64\n", "127.0.0.1", "127.0.0.1", "9004"},
        {"names in other case", "[lan]\nbroadcast=127.0.0.9\n[WIFILINK]\nPort=9005\n", "127.0.0.9", "127.0.0.1", "8004"},
        {"both set", "[WiFiLink]\nAddress=127.0.0.7\n[Lan]\nBroadcast=127.0.0.8\r\nPort=9\r\n", "127.0.0.8",
         "127.0.0.7", "9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDataDir dir;
        dir.WriteConfig(c.text);
        const IniFile ini(dir.filePath(QStringLiteral("LedConfig.ini")));
        // Broadcast and address are read with an empty default, so their loopback values must come
        // from the written file itself.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Lan"), QStringLiteral("Broadcast"), QString()).toStdString(), c.broadcast);
        EXPECT_EQ(ini.ReadString(QStringLiteral("WiFiLink"), QStringLiteral("Address"), QString()).toStdString(), c.address);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Lan"), QStringLiteral("Port"), QStringLiteral("8004")).toStdString(), c.port);
    }
}
