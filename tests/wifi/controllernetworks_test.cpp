/*
 * Checks ControllerNetworks' pure helpers against tables of cases. These cover mapping a link
 * quality percentage to a signal class, filtering scanned networks into one row per controller
 * network name, and padding passwords with '~' and stripping that padding again.
 */
#include "wifi/controllernetworks.h"

#include "wifi/memorywifibackend.h"

#include <gtest/gtest.h>

using namespace ControllerNetworks;

TEST(ControllerNetworks, SignalClassesByLinkQuality)
{
    struct Case { int percent; std::optional<int> signalClass; };
    // 0–20 gives class 4, 21–40 class 3, 41–60 class 2, 61–80 class 1, 81–100 class 0, and
    // anything above 100 gives no class.
    const Case cases[] = {{0, 4}, {20, 4}, {21, 3}, {40, 3}, {41, 2}, {60, 2}, {61, 1}, {80, 1}, {81, 0},
                          {100, 0}, {101, std::nullopt}, {255, std::nullopt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(SignalClassOf(c.percent), c.signalClass);
    }
}

// Only controller networks get rows, one per name (the first access point's), and
// the connected one is marked.
TEST(ControllerNetworks, RowsKeepControllerNetworksOncePerName)
{
    // "Office", lower-case "qzv-lower" and "XQZV-C" get no row. The second "QZV-A" (index 4)
    // repeats a name, so the row keeps index 1 at 55%, which is class 2. "QZV-B" at 101% has no
    // class and is the connected one.
    const std::vector<WiFiNetwork> networks = {
        MemoryWiFiBackend::Network("Office", 90),   MemoryWiFiBackend::Network("QZV-A", 55),
        MemoryWiFiBackend::Network("qzv-lower", 90), MemoryWiFiBackend::Network("QZV-B", 101),
        MemoryWiFiBackend::Network("QZV-A", 95),    MemoryWiFiBackend::Network("XQZV-C", 90),
    };
    const std::vector<Row> rows = RowsOf(networks, QStringLiteral("QZV-B"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, QStringLiteral("QZV-A"));
    EXPECT_EQ(rows[0].networkIndex, 1u);
    EXPECT_EQ(rows[0].signalClass, 2);
    EXPECT_FALSE(rows[0].connected);
    EXPECT_EQ(rows[1].name, QStringLiteral("QZV-B"));
    EXPECT_EQ(rows[1].networkIndex, 3u);
    EXPECT_EQ(rows[1].signalClass, std::nullopt);
    EXPECT_TRUE(rows[1].connected);
}

TEST(ControllerNetworks, PasswordsArePaddedToEightAndRememberedWithoutPadding)
{
    struct Case { const char *typed; const char *padded; const char *unpadded; };
    // Padded appends '~' up to 8 characters and leaves longer input as it is. Unpadded strips '~'
    // from both ends but keeps inner ones, so "~a~b~" becomes "a~b".
    const Case cases[] = {
        {"", "~~~~~~~~", ""},
        {"abcd", "abcd~~~~", "abcd"},
        {"abcdefg", "abcdefg~", "abcdefg"},
        {"abcdefgh", "abcdefgh", "abcdefgh"},
        {"abcdefghijklmnopqrs", "abcdefghijklmnopqrs", "abcdefghijklmnopqrs"},
        {"ab~~~~~~", "ab~~~~~~", "ab"},
        {"~a~b~", "~a~b~~~~", "a~b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Padded(QString::fromLatin1(c.typed)), QString::fromLatin1(c.padded));
        EXPECT_EQ(Unpadded(QString::fromLatin1(c.typed)), QString::fromLatin1(c.unpadded));
    }
}
