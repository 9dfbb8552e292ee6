/*
 * Tests GprsDeviceTable, which keeps one row per relay device, and the string form of
 * GprsDeviceSettings. ApplyDeviceList rebuilds the rows from a device list. It puts online devices
 * first in reverse order and offline devices after them in list order. It also replaces any
 * content that is not one of the given screen names. Checked marks survive a refresh only after
 * SelectAll. Several queries read the rows: chosen devices are the checked online ones, checked
 * devices include offline rows, and checked devices can be grouped by content. Pushes such as
 * SetState change one device and return its row, or -1 when the device is unknown.
 */
#include "comm/gprsdevicetable.h"

#include "comm/gprsdevicesettings.h"
#include "model/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fields are number, a name of "name-" plus the number, an empty third field, the content and
// the online flag.
RelayDeviceRecord Record(const char *number, bool online, const char *content = "")
{
    return {number, QByteArray("name-") + number, "", content, online};
}

// "number:name:online|offline" of every row, in row order.
std::vector<std::string> Rows(const GprsDeviceTable &table)
{
    std::vector<std::string> rows;
    // Rows joins each row's device Id, name and state into "1:name-1:on" or "1:name-1:off", so
    // whole orderings compare as one value.
    for (const GprsDeviceRow &row : table.rows())
        rows.push_back((row.device->Id + QLatin1Char(':') + row.name
                        + (row.state == RelayDeviceState::Online ? QStringLiteral(":on") : QStringLiteral(":off")))
                           .toStdString());
    return rows;
}

} // namespace

TEST(GprsDeviceTable, OnlineDevicesFirstInReverseOfflineAfterInOrder)
{
    GprsDeviceTable table;
    // The online devices 2 and 4 come first in reverse, then the offline devices 1 and 3 in list
    // order.
    table.ApplyDeviceList({Record("1", false), Record("2", true), Record("3", false), Record("4", true)}, {});
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"4:name-4:on", "2:name-2:on", "1:name-1:off", "3:name-3:off"}));
    EXPECT_EQ(table.onlineCount(), 2);
    // RowOf returns the row index, here row 2 for device 1, and -1 for a device not in the table.
    EXPECT_EQ(table.RowOf(QStringLiteral("1")), 2);
    EXPECT_EQ(table.RowOf(QStringLiteral("9")), -1);
}

TEST(GprsDeviceTable, ContentIsTheRecordsWhenItIsAGprsScreen)
{
    GprsDeviceTable table;
    const QStringList screens{QStringLiteral("Gate"), QStringLiteral("Hall")};
    // "Hall" is one of the screens and is kept. "Gone" and the empty content are replaced by the
    // first screen, "Gate".
    table.ApplyDeviceList({Record("1", true, "Hall"), Record("2", true, "Gone"), Record("3", true, "")}, screens);
    EXPECT_EQ(table.Device(QStringLiteral("1"))->Content, QStringLiteral("Hall"));
    EXPECT_EQ(table.Device(QStringLiteral("2"))->Content, QStringLiteral("Gate"));
    EXPECT_EQ(table.Device(QStringLiteral("3"))->Content, QStringLiteral("Gate"));
    // After the screen names change, "Hall" is no longer a screen, so device 1 gets the new first
    // screen, "Yard".
    table.ApplyScreenNames({QStringLiteral("Yard")});
    EXPECT_EQ(table.Device(QStringLiteral("1"))->Content, QStringLiteral("Yard"));
}

TEST(GprsDeviceTable, RefreshKeepsOnlyTheMarksOfSelectAll)
{
    GprsDeviceTable table;
    const std::vector<RelayDeviceRecord> list{Record("1", true), Record("2", false)};
    table.ApplyDeviceList(list, {});
    // A mark set by hand is lost on the next ApplyDeviceList. Marks made through SelectAll are
    // reapplied to every row.
    table.row(0).checked = true;   // checked by hand
    table.ApplyDeviceList(list, {});
    EXPECT_FALSE(table.rows()[0].checked);
    table.SelectAll(true);
    table.ApplyDeviceList(list, {});
    EXPECT_TRUE(table.rows()[0].checked);
    EXPECT_TRUE(table.rows()[1].checked);
}

TEST(GprsDeviceTable, CommandsGoToCheckedOnlineDevicesUploadsToAllChecked)
{
    GprsDeviceTable table;
    const QStringList screens{QStringLiteral("Gate"), QStringLiteral("Hall")};
    table.ApplyDeviceList({Record("1", false, "Hall"), Record("2", true, "Gate"), Record("3", true, "Gate"),
                           Record("4", true, "Hall")},
                          screens);
    // Rows: 4 3 2 1.
    for (int row : {1, 2, 3})
        table.row(row).checked = true;
    // ChosenDevices skips the offline device 1. CheckedDevices below keeps it, so offline devices
    // can still be grouped for uploads.
    EXPECT_EQ(table.ChosenDevices(), (QStringList{QStringLiteral("3"), QStringLiteral("2")}));
    EXPECT_EQ(table.CheckedDevices(), (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    // Groups are keyed by content, and each group keeps row order.
    const auto groups = table.CheckedByContent();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(QStringLiteral("Gate")), (QStringList{QStringLiteral("3"), QStringLiteral("2")}));
    EXPECT_EQ(groups.at(QStringLiteral("Hall")), QStringList{QStringLiteral("1")});
}

TEST(GprsDeviceTable, PushesChangeTheRowOfTheirDeviceOnly)
{
    GprsDeviceTable table;
    table.ApplyDeviceList({Record("1", true), Record("2", true)}, {});
    // Online devices are reversed, so device 2 sits in row 0, and that index is returned.
    EXPECT_EQ(table.SetState(QStringLiteral("2"), RelayDeviceState::Busy), 0);
    EXPECT_EQ(table.rows()[0].state, RelayDeviceState::Busy);
    EXPECT_EQ(table.SetSendState(QStringLiteral("9"), QStringLiteral("done")), -1);
    EXPECT_EQ(table.SetSendState(QStringLiteral("1"), QStringLiteral("done")), 1);
    EXPECT_EQ(table.Device(QStringLiteral("1"))->SendState, QStringLiteral("done"));
    EXPECT_EQ(table.SetSignal(QStringLiteral("1"), QStringLiteral("strong")), 1);
    EXPECT_EQ(table.Device(QStringLiteral("1"))->Signal, QStringLiteral("strong"));
    // Row 1 is device 1, so clearing the send states of checked rows empties the "done" set above.
    table.row(1).checked = true;
    table.ClearCheckedSendStates();
    EXPECT_TRUE(table.Device(QStringLiteral("1"))->SendState.isEmpty());
    // A device added by hand is appended after the existing rows and starts Offline.
    EXPECT_EQ(table.AddDevice(QStringLiteral("5"), QStringLiteral("New")), 2);
    EXPECT_EQ(table.rows()[2].state, RelayDeviceState::Offline);
}

TEST(GprsDeviceSettings, StringOfAScreenAndBack)
{
    Screen screen;
    screen.Controller = 4;
    screen.Width = 128;   // display units at zoom 2
    screen.Height = 32;
    screen.ScanMode = 3;
    screen.RowOrder = 1;
    // With zoom 2 the width and height are halved, 128 to 64 and 32 to 16. The string lists the
    // controller, width, height, scan mode and row order, separated by '|'.
    const GprsDeviceSettings settings = GprsDeviceSettings::OfScreen(screen, 2);
    EXPECT_EQ(settings.ToString(), QStringLiteral("4|64|16|3|1"));
    EXPECT_EQ(GprsDeviceSettings::Parse(QStringLiteral("4|64|16|3|1")), settings);
    // Parse needs all five fields; four fields or an empty string give no value.
    EXPECT_FALSE(GprsDeviceSettings::Parse(QStringLiteral("4|64|16|3")).has_value());
    EXPECT_FALSE(GprsDeviceSettings::Parse(QString()).has_value());
}
