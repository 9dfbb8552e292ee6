/*
 * Checks the controller setting frames built from remembered settings text. Each text is parsed by
 * ControllerSettings, turned into a frame that starts with AA 55 AA 55 and ends with 04, and
 * compared as hex, with "nothing" when no frame is built. The scan-frequency code table is checked
 * on its own, including the code given for values outside 1–8.
 */
#include "frames/settingframes.h"

#include "hex.h"

#include <gtest/gtest.h>

namespace {

std::string HexOrNothing(const std::optional<QByteArray> &frame)
{
    return frame ? ToHex(*frame) : std::string("nothing");
}

} // namespace

TEST(SettingFrames, BrightnessFramesFromTheRememberedText)
{
    struct Case { const char *text; std::string expected; };
    const Case cases[] = {
        // Not set opens as manual at the top of the list.
        {"0*16", "AA 55 AA 55 00 00 0A 00 04"},
        {"1*16(最高)", "AA 55 AA 55 00 00 0A 00 04"},
        {"1*15", "AA 55 AA 55 00 00 0A 0F 04"},
        {"1*1(最低)", "AA 55 AA 55 00 00 0A EF 04"},
        {"2*08:30|5", "AA 55 AA 55 00 00 0C 08 1E AF FF FF FF FF FF FF FF FF FF 04"},
        {"2*20:00|4,08:00|16", "AA 55 AA 55 00 00 0C 14 00 BF 08 00 00 FF FF FF FF FF FF 04"},
        {"2*01:00|1,02:00|2,03:00|3,04:00|4,05:00|5",
         "AA 55 AA 55 00 00 0C 01 00 EF 02 00 DF 03 00 CF 04 00 BF 04"},
        {"2*", "nothing"},   // timed without entries builds nothing
        {"3*0", "AA 55 AA 55 00 00 0C FF FF FF FF FF FF FF FF FF FF FF FF 04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexOrNothing(MakeBrightnessFrame(ControllerSettings::ParseBrightness(QString::fromUtf8(c.text)))),
                  c.expected);
    }
}

TEST(SettingFrames, SwitchFramesFromTheRememberedText)
{
    struct Case { const char *text; std::string expected; };
    const Case cases[] = {
        {"0*0|00:00|00:00,1|07:00|22:15", "AA 55 AA 55 00 00 0D 07 00 16 0F FF FF FF FF 08 04"},
        {"0*1|07:00|22:15,1|12:30|13:45", "AA 55 AA 55 00 00 0D 07 00 16 0F 0C 1E 0D 2D 0A 04"},
        {"0*1|-01:-01|22:15,0|00:00|00:00", "AA 55 AA 55 00 00 0D FF FF 16 0F FF FF FF FF 08 04"},
        {"1*0|00:00|00:00,0|00:00|00:00", "AA 55 AA 55 00 00 0D 00 00 00 00 00 00 00 00 00 04"},
        {"0*0|07:00|22:15,0|00:00|00:00", "nothing"},   // set timing with no group ticked
        {"9*1|07:00|22:15,0|00:00|00:00", "AA 55 AA 55 00 00 0D 04"},   // no mode chosen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexOrNothing(MakeSwitchFrame(ControllerSettings::ParseSwitch(QString::fromUtf8(c.text)))),
                  c.expected);
    }
}

TEST(SettingFrames, ScanFrequencyFrameAndCode)
{
    struct Case { int scanFrequency; quint8 code; };
    // Values 1–8 map to their own codes. Both 0 and 9 give 0x03.
    const Case cases[] = {{1, 0x00}, {2, 0x02}, {3, 0x04}, {4, 0x05}, {5, 0x06}, {6, 0x08}, {7, 0x0A},
                          {8, 0x0C}, {0, 0x03}, {9, 0x03}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scanFrequency);
        EXPECT_EQ(ScanFrequencyCode(c.scanFrequency), c.code);
    }
    EXPECT_EQ(ToHex(MakeScanFrequencyFrame(3)), "AA 55 AA 55 00 00 86 04 00");
}
