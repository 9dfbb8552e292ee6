#include "items/datetimeitem.h"
#include "items/fontsubstitution.h"
#include "items/lunaritem.h"
#include "items/timingitem.h"
#include "screendata/screendatabuilder.h"
#include "screendata/sendcheck.h"

#include "hex.h"
#include "screendatafixture.h"

#include <gtest/gtest.h>

namespace {

const QDateTime Now(QDate(2024, 3, 10), QTime(8, 5, 9));

// A one-colour 128 x 16 screen with one program and one area of `kind`, `widthDots`
// wide, holding one item rendered at Now.
template <typename ItemKind>
struct ClockScreen
{
    SampleProject project;
    NodeId screen = project.AddScreen(128, 16);
    NodeId program = project.AddProgram(screen);
    NodeId areaNode = NoNode;
    ItemKind *item = nullptr;

    ClockScreen(int kind, int widthDots)
    {
        InstallFontSubstitutions();
        areaNode = project.AddArea(program, kind, {0, 0, widthDots, 16}, QStringLiteral("区1"));
        auto made = std::make_unique<ItemKind>([] { return Now; });
        made->SetItemSize(widthDots, 16);
        made->selected = 1;
        item = made.get();
        project.area(areaNode).Infos.push_back(std::move(made));
        item->Render();
    }
    std::vector<quint8> Build()
    {
        ScreenDataBuilder builder(*project.document, [] { return FixedBuildTime(); });
        std::vector<quint8> image;
        EXPECT_TRUE(builder.BuildScreenData(image, screen).ok());
        return image;
    }
};

std::string Hex(const std::vector<quint8> &bytes, size_t at, size_t count) { return ToHex(bytes.data() + at, count); }

} // namespace

// The data block starts at index 68 in a one-item image; an internal offset v
// becomes v + 68 - 1.
TEST(ClockItemImages, LunarBlockOffsetBecomesAnImageIndex)
{
    ClockScreen<LunarItem> s(KindLunar, 80);
    const std::vector<quint8> image = s.Build();
    // Item header at 55: effect 1, speed 3, hold 3, 13 13, content width, one page.
    EXPECT_EQ(Hex(image, 55, 5), "01 03 03 13 13");
    EXPECT_EQ((image[60] << 8 | image[61]), s.item->contentSize.width());
    EXPECT_EQ(Hex(image, 62, 2), "00 01");
    EXPECT_EQ(Hex(image, 68, 9), "00 10 00 10 00 00 00 4C 01");
}

TEST(ClockItemImages, TimingAndDateOffsetsBecomeImageIndexes)
{
    ClockScreen<TimingItem> timing(KindTiming, 48);
    const std::vector<quint8> timingImage = timing.Build();
    EXPECT_EQ(Hex(timingImage, 68 + 25, 4), "00 00 00 67");   // 36 + 67

    ClockScreen<DateTimeItem> date(KindDate, 48);
    std::vector<quint8> block;
    date.item->EncodeData(block);
    const std::vector<quint8> dateImage = date.Build();
    EXPECT_EQ(Hex(dateImage, 68 + 9, 4), "00 00 00 68");      // 37 + 67
    const auto shifted = [&block](size_t at) {
        const quint32 v = quint32(block[at]) << 24 | quint32(block[at + 1]) << 16 | quint32(block[at + 2]) << 8 | block[at + 3];
        const quint32 r = v + 67;
        return ToHex(std::vector<quint8>{quint8(r >> 24), quint8(r >> 16), quint8(r >> 8), quint8(r)}.data(), 4);
    };
    EXPECT_EQ(Hex(dateImage, 68 + 13, 4), shifted(13));
    EXPECT_EQ(Hex(dateImage, 68 + 17, 4), shifted(17));
}

TEST(ClockItemImages, EstimateUsesTheItemsOwnDataSize)
{
    ClockScreen<LunarItem> s(KindLunar, 80);
    // Header and one program table entry 23, program record 15, area record 13 and
    // item header 17, the lunar block, the trailer 17.
    EXPECT_EQ(EstimatedSize(*s.project.document, s.screen), 23 + 15 + 13 + 17 + s.item->DataSize(1) + 17);
}

TEST(ClockItemImages, PreSendCheckRefusesAClockItemWiderThanItsArea)
{
    ClockScreen<LunarItem> s(KindLunar, 80);
    SendCheckOptions options;
    options.testStorage = false;
    EXPECT_FALSE(CheckScreenBeforeSend(*s.project.document, s.screen, options).failed());
    // The area loses a byte of width; the content does not.
    s.project.area(s.areaNode).rect.right = s.item->contentSize.width() - 8;
    const SendCheckFailure failure = CheckScreenBeforeSend(*s.project.document, s.screen, options);
    EXPECT_EQ(failure.promptKey, QStringLiteral("TheInfoExceedsTheAreaRangePleaseReeditBeforeSending"));
    EXPECT_EQ(failure.namePrefix, QStringLiteral("\"节目1\" \"区1\""));
}
