/*
 * Checks ScreenDataValidator against hand-made and built images. The helpers make valid images: a
 * smallest image written out in hex, images built from fixture projects, and clock-like areas
 * whose data blocks carry internal offsets. Each test validates them as they are, or damages one
 * field, reseals the checksums with ResealChecksums so that only that field is wrong, and looks
 * for the expected Fault among the findings. Offsets in these images are written as the target
 * index minus one, so 0x16 names the program at 23, and findings number programs, areas and items
 * from 1.
 */
#include "screendata/screendatavalidator.h"

#include "items/datetimeitem.h"
#include "items/dialclockitem.h"
#include "items/fontsubstitution.h"
#include "items/lunaritem.h"
#include "items/rtf/richtextformat.h"
#include "items/textitem.h"
#include "items/timingitem.h"

#include "hex.h"
#include "screendataimage.h"
#include "screendatafixture.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Fault = ScreenDataFault;
using Layout = ScreenDataLayout;

// The smallest image there is: a one-colour screen of 8 x 1 dots, one program in
// order play, one area as large as the screen without a border, one item of effect 1
// with one page of one byte (A5), built 12-13 15:04:05.678. Sums from byte 3: through
// the terminator 708 (02 C4); through the milliseconds 1123, low byte 63; through that
// byte 1222 (04 C6). Length: 86 - 15 = 71 (47).
const char *const SmallestImageHex =
    "00 00 47 00 FF 00 00 00 11 00 08 00 01 00 01 00 01 01 "   // 0-17 screen header
    "01 00 00 00 16 "                                           // 18-22 one program, at 23
    "01 00 00 00 00 25 00 00 00 00 00 00 00 00 00 "             // 23-37 program: its area at 38
    "01 00 08 00 01 00 08 00 00 01 00 00 00 00 00 00 36 "       // 38-54 area: its item at 55
    "01 03 03 13 13 00 08 00 01 00 00 00 43 "                   // 55-67 item: its data at 68
    "A5 04 "                                                    // 68 data, 69 terminator
    "00 00 02 C4 0C 0D 0F 04 05 02 A6 63 00 00 04 C6";          // 70-85 trailer

std::vector<quint8> SmallestImage()
{
    // FromHex turns the spaced hex text into bytes, which are copied into the vector the validator
    // takes.
    const QByteArray bytes = FromHex(SmallestImageHex);
    return std::vector<quint8>(bytes.begin(), bytes.end());
}

bool HasFault(const ScreenDataValidation &validation, Fault fault)
{
    // True when any finding carries the fault; other findings beside it do not matter.
    return std::any_of(validation.findings.begin(), validation.findings.end(),
                       [fault](const ScreenDataFinding &finding) { return finding.fault == fault; });
}

std::string FindingsText(const ScreenDataValidation &validation)
{
    // Joins the text of every finding, each followed by a semicolon, for the failure messages of
    // the expectations.
    std::string text;
    for (const ScreenDataFinding &finding : validation.findings)
        text += ScreenDataFindingText(finding).toStdString() + "; ";
    return text;
}

// An item whose block the test gives, for the clock-like kinds: `offsets` are the
// internal offsets (relative to the block) at their positions, the rest zero.
std::vector<quint8> BlockWithOffsets(size_t sizeBytes, const std::vector<std::pair<size_t, quint32>> &offsets)
{
    // Each offset is written big-endian in four bytes, so 500 at position 12 gives 00 00 01 F4 at
    // 12-15; every position plus four must lie within sizeBytes, as operator[] checks nothing.
    std::vector<quint8> block(sizeBytes, 0);
    for (const auto &[position, value] : offsets)
        for (size_t i = 0; i < 4; ++i)
            block[position + i] = quint8(value >> (24 - 8 * i));
    return block;
}

// A one-colour 64 x 16 screen with one program holding one area of `kind` with one
// item whose data block is `block`.
std::vector<quint8> ClockLikeImage(int kind, std::vector<quint8> block)
{
    // The given block replaces the packed content, so the builder writes it as it stands;
    // BuiltImage returns an empty vector if the build fails.
    SampleProject sample;
    const NodeId screen = sample.AddScreen(64, 16);
    const NodeId area = sample.AddArea(sample.AddProgram(screen), kind, {0, 0, 64, 16});
    FakeItem &item = sample.AddItem(area, 64, 16);
    item.effect = StaticEffect;
    item.block = std::move(block);
    return BuiltImage(sample, screen);
}

// Eight areas on one program, one dial clock (area 1) and one timing area (area 2)
// among them.
std::vector<quint8> EightAreaImage()
{
    SampleProject eight;
    const NodeId eightScreen = eight.AddScreen(128, 16);
    const NodeId crowded = eight.AddProgram(eightScreen);
    // Areas are 16 dots wide side by side, filling the 128-dot screen exactly; index 0 is the dial
    // clock and index 1 the timing area.
    for (int i = 0; i < 8; ++i) {
        const int kind = i == 0 ? KindDial : i == 1 ? KindTiming : KindSubtitle;
        FakeItem &item = eight.AddItem(eight.AddArea(crowded, kind, {16 * i, 0, 16 * i + 16, 16}), 16, 16);
        item.effect = StaticEffect;
        if (kind == KindDial)
            item.block = BlockWithOffsets(514, [] {
                // The last table entry starts at 34 + 4 x 119 = 510 and ends with the 514-byte
                // block; every offset points at 500 or 510, inside it.
                std::vector<std::pair<size_t, quint32>> offsets{{0, 34}, {12, 500}, {16, 500}, {20, 500}};
                for (quint32 k = 0; k < 120; ++k)
                    offsets.push_back({34 + 4 * k, 510});
                return offsets;
            }());
        if (kind == KindTiming)
            item.block = BlockWithOffsets(30, {{25, 29}});
    }
    return BuiltImage(eight, eightScreen);
}

// Dial clock: offsets at 0, 12, 16, 20 and 120 more from 34, all pointing into its
// 600 bytes (the hand images from 514 on).
std::vector<quint8> DialImage()
{
    // Table entries point at 514 + k % 80, that is from 514 to 593, within the 600 bytes.
    std::vector<std::pair<size_t, quint32>> offsets{{0, 34}, {12, 514}, {16, 520}, {20, 560}};
    for (quint32 k = 0; k < 120; ++k)
        offsets.push_back({34 + 4 * k, 514 + k % 80});
    return ClockLikeImage(KindDial, BlockWithOffsets(600, offsets));
}

std::vector<quint8> DateImage()
{
    // Offsets at 9, 13 and 17 point at 37, 40 and 44, inside the 48 bytes.
    return ClockLikeImage(KindDate, BlockWithOffsets(48, {{9, 37}, {13, 40}, {17, 44}}));
}

std::vector<quint8> TimingImage()
{
    // The one offset occupies 25-28 and points at 36 of the 40 bytes.
    return ClockLikeImage(KindTiming, BlockWithOffsets(40, {{25, 36}}));
}

std::vector<quint8> LunarImage()
{
    // The offset occupies 4-7 and points at 9 of 12 bytes; the short-block case further down cuts
    // these 12 bytes to four.
    return ClockLikeImage(KindLunar, BlockWithOffsets(12, {{4, 9}}));
}

// TwoProgramScreen: two colours, a timed program with a border (pattern 5) and two
// areas, a fixed-length program with an animation.
std::vector<quint8> RichImage()
{
    TwoProgramScreen sample;
    // Field positions of this image are read back from its layout by the damage test, not written
    // as numbers.
    return BuiltImage(sample.project, sample.screen);
}

} // namespace

TEST(ScreenDataValidator, TheSmallestImageWorkedOutByHandIsValid)
{
    // The hand-made hex must pass every check, which ties the validator to the sums and offsets
    // worked out in the comment above the hex.
    const ScreenDataValidation validation = ScreenDataValidator::Validate(SmallestImage());
    EXPECT_TRUE(validation.ok()) << FindingsText(validation);
    ASSERT_TRUE(validation.read.ok());
    EXPECT_TRUE(validation.read.layout.checksumsMatch());
    // The one byte A5 is the whole block of the single 8 x 1 one-colour page.
    EXPECT_EQ(validation.read.layout.programs.at(0).areas.at(0).items.at(0).dataBytes, 1u);
}

TEST(ScreenDataValidator, ImagesTheBuilderMakesOfValidProjectsAreValid)
{
    // Full colour, a strip moving up, card type 254 (written as 0x60), an area frame
    // moving both ways (movement 3) in colour 6, a timed program from 29 February.
    SampleProject full;
    const NodeId fullScreen = full.AddScreen(32, 16, 2);
    full.screen(fullScreen).Controller = 254;
    const NodeId timed = full.AddProgram(fullScreen);
    Program &program = full.program(timed);
    program.Type = PlayTimed;
    program.StartDate = QDateTime(QDate(2028, 2, 29), QTime(0, 0));
    program.EndDate = QDateTime(QDate(2099, 12, 31), QTime(0, 0));
    program.StartTime = QDateTime(QDate(2028, 2, 29), QTime(22, 0));
    // The end time 06:00 lies before the start time 22:00, and the validator must accept that.
    program.EndTime = QDateTime(QDate(2028, 2, 29), QTime(6, 0));
    const NodeId framed = full.AddArea(timed, KindSubtitle, {0, 0, 32, 16});
    full.area(framed).Border = 1;
    full.area(framed).MoveWay = FrameCounterClockwise;
    full.area(framed).Color = 6;
    // Content of 40 x 37 dots is larger than the 32 x 16 area it goes into.
    full.AddItem(framed, 40, 37).effect = 13;

    struct Case { const char *name; std::vector<quint8> image; };
    const Case cases[] = {
        {"two programs, border, frames, strip, pages, animation", RichImage()},
        {"full colour, card 254, framed area, timed from 29 February", BuiltImage(full, fullScreen)},
        {"eight areas", EightAreaImage()},
        {"dial clock", DialImage()},
        {"date and time", DateImage()},
        {"timing", TimingImage()},
        {"lunar calendar", LunarImage()},
        {"many items of one area", [] {
             // The image comes as a QByteArray and is copied into bytes like the others.
             const QByteArray bytes = ValidScreenDataImage(200000);
             return std::vector<quint8>(bytes.begin(), bytes.end());
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty image means the builder refused the project, which is reported here rather than
        // as findings.
        ASSERT_FALSE(c.image.empty());
        const ScreenDataValidation validation = ScreenDataValidator::Validate(c.image);
        EXPECT_TRUE(validation.ok()) << FindingsText(validation);
    }
}

// Each image differs from a valid one in one field only; its checksums are put right
// again, so that only the field itself is wrong.
TEST(ScreenDataValidator, ImagesDamagedInOneFieldAreRefused)
{
    const std::vector<quint8> smallest = SmallestImage();
    const std::vector<quint8> rich = RichImage();
    ASSERT_FALSE(rich.empty());
    // Positions in the rich image depend on the builder, so they are taken from the reader's
    // layout.
    const Layout layout = ScreenDataReader::Read(rich).layout;
    ASSERT_EQ(layout.programs.size(), 2u);
    const Layout::Program &timed = layout.programs[0];
    // A program record has 11 fixed bytes before its area offset table: in the smallest image 23 +
    // 11 + 4 = 38 is where the area begins. For the timed program this index is its weekday mask,
    // with century, year, month and day of the start date at +1 to +4, the end date at +5 to +8,
    // and start and end times at +9 to +14.
    const size_t timedTail = timed.index + 11 + 4 * timed.areas.size();
    const Layout::Area &text = timed.areas.at(0);
    const Layout::Area &framed = timed.areas.at(1);
    const Layout::Item &pages = text.items.at(0);
    const Layout::Item &strip = text.items.at(1);
    const Layout::Item &frames = framed.items.at(0);
    const Layout::Item &animation = layout.programs[1].areas.at(0).items.at(0);
    // Start of the timed program's border block; the cases below reach its fields at 0 and from 2
    // to 6.
    const size_t border = timed.border.index;

    // set replaces the byte; plus adds with wrap-around in quint8, so plus(-1) on 0 gives 255.
    const auto set = [](quint8 value) { return [value](quint8) { return value; }; };
    const auto plus = [](int delta) { return [delta](quint8 old) { return quint8(old + delta); }; };
    struct Case
    {
        const char *name;
        const std::vector<quint8> &base;
        size_t index;
        std::function<quint8(quint8)> change;
        Fault fault;
    };
    // Smallest-image indices follow the hex above: 22, 28 and 67 are low bytes of index-minus-one
    // offsets, so plus(1) at 67 turns 0x43 into 0x44 and names the terminator at 69; byte 79 is
    // the high byte of the milliseconds, and 0x04A6 is 1190. In the rich image framed.index + 13 +
    // 4 x items lies just past the framed area's item table, as 38 + 13 + 4 = 55 is the item in
    // the smallest one.
    const Case cases[] = {
        // Screen header.
        {"length field", smallest, 2, plus(1), Fault::LengthField},
        {"marker FF", smallest, 4, set(0xFE), Fault::HeaderBytes},
        {"zero byte 6", smallest, 6, set(0x01), Fault::HeaderBytes},
        {"version 11", smallest, 8, set(0x12), Fault::HeaderBytes},
        {"card type 254", smallest, 3, set(0xFE), Fault::CardType},
        {"no width", smallest, 10, set(0), Fault::ScreenSize},
        {"no height", smallest, 12, set(0), Fault::ScreenSize},
        {"colour code 3", smallest, 13, set(3), Fault::ColourCount},
        {"OE 2", smallest, 14, set(2), Fault::Polarity},
        {"data polarity FF", smallest, 15, set(0xFF), Fault::Polarity},
        {"no program", smallest, 18, set(0), Fault::NoProgram},
        {"program one byte late", smallest, 22, plus(1), Fault::RecordOffset},
        {"program in the header", smallest, 22, set(0x10), Fault::OffsetOutside},
        // Program record.
        {"no area", smallest, 23, set(0), Fault::AreaCount},
        {"play mode 3", smallest, 24, set(3), Fault::ModeByte},
        {"mode bit 3", smallest, 24, set(0x08), Fault::ModeByte},
        {"border bit without a block", smallest, 24, set(0x04), Fault::BorderOffset},
        {"border block offset without the border", smallest, 32, set(0x40), Fault::BorderOffset},
        {"reserved program byte", smallest, 35, set(1), Fault::ReservedBytes},
        {"area one byte late", smallest, 28, plus(1), Fault::RecordOffset},
        {"weekday bit 0", rich, timedTail, plus(1), Fault::WeekdayMask},
        {"century 100", rich, timedTail + 1, set(100), Fault::PlayDate},
        {"start month 13", rich, timedTail + 3, set(13), Fault::PlayDate},
        {"start day 0", rich, timedTail + 4, set(0), Fault::PlayDate},
        {"end 31 April", rich, timedTail + 8, set(31), Fault::PlayDate},
        {"start hour 24", rich, timedTail + 9, set(24), Fault::PlayTime},
        {"start hour not converted", rich, timedTail + 9, set(0xFF), Fault::PlayTime},
        {"start minute 60", rich, timedTail + 10, set(60), Fault::PlayTime},
        {"end second 60", rich, timedTail + 14, set(60), Fault::PlayTime},
        // Area record.
        {"area type 0", smallest, 38, set(0), Fault::AreaType},
        {"area type 7", smallest, 38, set(7), Fault::AreaType},
        {"area without width", smallest, 40, set(0), Fault::AreaSize},
        {"area without height", smallest, 42, set(0), Fault::AreaSize},
        {"area wider than the screen", smallest, 40, set(9), Fault::AreaOutsideScreen},
        {"area beyond the right edge", smallest, 44, set(9), Fault::AreaOutsideScreen},
        {"area below the bottom", smallest, 46, set(1), Fault::AreaOutsideScreen},
        {"area without items", smallest, 47, set(0), Fault::NoItem},
        {"border byte without bit 0", smallest, 48, set(0x14), Fault::AreaBorderByte},
        {"border byte bit 3", smallest, 48, set(0x09), Fault::AreaBorderByte},
        {"border byte bit 7", smallest, 48, set(0x80), Fault::AreaBorderByte},
        {"reserved area byte", smallest, 50, set(1), Fault::ReservedBytes},
        {"framed area's zero bytes", rich, framed.index + 13 + 4 * framed.items.size(), set(1), Fault::ReservedBytes},
        // Item header and data block.
        {"effect 0", smallest, 55, set(0), Fault::Effect},
        {"effect 60", smallest, 55, set(60), Fault::Effect},
        {"speed 0", smallest, 56, set(0), Fault::Speed},
        {"speed 16", smallest, 56, set(16), Fault::Speed},
        {"first 13", smallest, 58, set(0x12), Fault::ItemMarker},
        {"second 13", smallest, 59, set(0x31), Fault::ItemMarker},
        {"width 0", smallest, 61, set(0), Fault::ContentWidth},
        {"no page", smallest, 63, set(0), Fault::CountField},
        {"two pages in one", smallest, 63, set(2), Fault::DataSize},
        {"wider content", smallest, 61, set(16), Fault::DataSize},
        {"data at the terminator", smallest, 67, plus(1), Fault::OffsetOutside},
        {"data one byte late", rich, pages.index + 12, plus(1), Fault::RecordOffset},
        {"a page more", rich, pages.index + 8, plus(1), Fault::DataSize},
        {"a row more of the strip", rich, strip.index + 8, plus(1), Fault::DataSize},
        {"a frame fewer", rich, frames.index + 8, plus(-1), Fault::CountField},
        {"animation with effect 2", rich, animation.index, set(2), Fault::Effect},
        {"animation speed 64", rich, animation.index + 1, set(64), Fault::Speed},
        {"animation count beside its width", rich, animation.index + 8, plus(1), Fault::CountField},
        // Program border block.
        {"border block byte 0", rich, border, set(1), Fault::ReservedBytes},
        {"pattern length 9", rich, border + 2, set(9), Fault::BorderPattern},
        {"pattern thickness 8", rich, border + 3, set(8), Fault::BorderPattern},
        {"planes of another pattern", rich, border + 3, set(1), Fault::BorderPlanes},
        {"border style 4", rich, border + 4, set(4), Fault::BorderStyle},
        {"border speed 0", rich, border + 5, set(0), Fault::BorderSpeed},
        {"border speed 16", rich, border + 5, set(16), Fault::BorderSpeed},
        {"border step 0", rich, border + 6, set(0), Fault::BorderSteps},
        {"border step 9", rich, border + 6, set(9), Fault::BorderSteps},
        // Build time.
        {"month 0", smallest, 74, set(0), Fault::BuildTime},
        {"month 13", smallest, 74, set(13), Fault::BuildTime},
        {"day 32", smallest, 75, set(32), Fault::BuildTime},
        {"hour 24", smallest, 76, set(24), Fault::BuildTime},
        {"minute 60", smallest, 77, set(60), Fault::BuildTime},
        {"second 60", smallest, 78, set(60), Fault::BuildTime},
        {"millisecond 1190", smallest, 79, set(0x04), Fault::BuildTime},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<quint8> damaged = c.base;
        // The index must lie inside the image, as operator[] below checks nothing.
        ASSERT_LT(c.index, damaged.size());
        damaged[c.index] = c.change(damaged[c.index]);
        // A change that leaves the byte as it was would test nothing.
        ASSERT_NE(damaged, c.base);
        // With new sums the checksum faults vanish, so the fault found must come from the field
        // itself.
        ResealChecksums(damaged);
        const ScreenDataValidation validation = ScreenDataValidator::Validate(damaged);
        EXPECT_FALSE(validation.ok());
        EXPECT_TRUE(HasFault(validation, c.fault)) << FindingsText(validation);
    }
}

// The clock-like kinds: what the image fixes of their blocks is where their internal
// offsets stand and that each points into the block.
TEST(ScreenDataValidator, ClockLikeBlocksWhoseOffsetsLeaveThemAreRefused)
{
    struct Case { const char *name; std::vector<quint8> image; size_t position; Fault fault; };
    const Case cases[] = {
        {"dial clock, last hand image", DialImage(), 34 + 4 * 119, Fault::InternalOffset},
        {"dial clock, hand image table", DialImage(), 0, Fault::InternalOffset},
        {"date and time, digit glyphs", DateImage(), 13, Fault::InternalOffset},
        {"timing, glyphs", TimingImage(), 25, Fault::InternalOffset},
        {"lunar calendar, glyphs", LunarImage(), 4, Fault::InternalOffset},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.image.empty());
        // The reader fixes where the item's block starts and how long it is, so the damaged offset
        // is placed relative to dataIndex.
        const Layout::Item item = ScreenDataReader::Read(c.image).layout.programs.at(0).areas.at(0).items.at(0);
        // One past the block's last byte, written as an index minus one.
        const quint32 beyond = quint32(item.dataIndex + item.dataBytes - 1);
        std::vector<quint8> damaged = c.image;
        // The offset is overwritten big-endian in place, the same way BlockWithOffsets writes it.
        for (size_t i = 0; i < 4; ++i)
            damaged[item.dataIndex + c.position + i] = quint8(beyond >> (24 - 8 * i));
        ResealChecksums(damaged);
        const ScreenDataValidation validation = ScreenDataValidator::Validate(damaged);
        EXPECT_TRUE(HasFault(validation, c.fault)) << FindingsText(validation);
    }

    // A lunar block too short to hold its offset: all but its first four bytes cut away.
    std::vector<quint8> lunar = LunarImage();
    ASSERT_FALSE(lunar.empty());
    const size_t block = ScreenDataReader::Read(lunar).layout.programs.at(0).areas.at(0).items.at(0).dataIndex;
    // Removes bytes block+4 to block+11, leaving four of the twelve, while the offset at 4 needs
    // four bytes of its own after them.
    lunar.erase(lunar.begin() + qsizetype(block + 4), lunar.begin() + qsizetype(block + 12));
    // The image is eight bytes shorter, so the length field is set again before the sums are
    // resealed.
    SetLengthField(lunar);
    ResealChecksums(lunar);
    EXPECT_TRUE(HasFault(ScreenDataValidator::Validate(lunar), Fault::DataSize));
}

// The builder refuses projects beyond the limits; images with a second dial clock or
// timing area (made by changing a third area's type code) are refused by the validator.
TEST(ScreenDataValidator, ProjectsBeyondTheLimitsGiveImagesACardRefuses)
{
    struct Case { const char *name; std::vector<int> kinds; };
    const Case cases[] = {
        {"nine areas", std::vector<int>(9, KindSubtitle)},
        {"two dial clocks", {KindDial, KindSubtitle, KindDial}},
        {"two timing areas", {KindTiming, KindTiming}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SampleProject sample;
        // Sixteen dots per area keep every area on the screen, so only the count and the kinds can
        // break the limits.
        const NodeId screen = sample.AddScreen(16 * int(c.kinds.size()), 16);
        const NodeId program = sample.AddProgram(screen);
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            const int left = 16 * int(i);
            sample.AddItem(sample.AddArea(program, c.kinds[i], {left, 0, left + 16, 16}), 16, 16).effect = StaticEffect;
        }
        std::vector<quint8> image;
        ScreenDataBuilder builder(*sample.document, FixedBuildTime);
        // The builder must refuse with BeyondLimits and leave the output empty rather than write
        // part of an image.
        EXPECT_EQ(builder.BuildScreenData(image, screen).error, ScreenDataError::BeyondLimits);
        EXPECT_TRUE(image.empty());
    }

    const std::vector<quint8> eight = EightAreaImage();
    ASSERT_FALSE(eight.empty());
    const Layout layout = ScreenDataReader::Read(eight).layout;
    ASSERT_EQ(layout.programs.size(), 1u);
    const std::vector<Layout::Area> &areas = layout.programs[0].areas;
    ASSERT_EQ(areas.size(), 8u);
    // The type code's place in an area record, from the smallest image (code at 38).
    const size_t typeCode = 38 - ScreenDataReader::Read(SmallestImage()).layout.programs.at(0).areas.at(0).index;
    struct Copy { const char *name; size_t from; Fault fault; };
    for (const Copy &copy : {Copy{"second dial clock", 0, Fault::SecondDialArea}, Copy{"second timing area", 1, Fault::SecondTimingArea}}) {
        SCOPED_TRACE(copy.name);
        std::vector<quint8> damaged = eight;
        // Copying area 0's or area 1's type code over area 2's makes a second dial clock or timing
        // area without changing any size or offset.
        damaged[areas[2].index + typeCode] = eight[areas[copy.from].index + typeCode];
        ResealChecksums(damaged);
        EXPECT_TRUE(HasFault(ScreenDataValidator::Validate(damaged), copy.fault));
    }
}

TEST(ScreenDataValidator, ChangedBytesWithoutNewChecksumsFailTheSums)
{
    struct Case { size_t index; Fault fault; };
    // Byte 68 is the data byte, covered by every sum; 78 holds the build seconds; 85 is the last
    // byte of checksum 2. Without resealing, each case must at least raise its own sum fault.
    const Case cases[] = {{68, Fault::Checksum1}, {78, Fault::TimeStampSum}, {85, Fault::Checksum2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        std::vector<quint8> changed = SmallestImage();
        changed[c.index] ^= 0x01;
        const ScreenDataValidation validation = ScreenDataValidator::Validate(changed);
        EXPECT_TRUE(HasFault(validation, c.fault)) << FindingsText(validation);
    }
}

TEST(ScreenDataValidator, RecordsNamedTwiceAreRefusedWithoutReadingThemAgain)
{
    // The second program's offset names the first program's record.
    std::vector<quint8> image = RichImage();
    ASSERT_FALSE(image.empty());
    // Bytes 19-22 hold the first program's offset; copied over 23-26 they make the second
    // program's offset name the same record.
    std::copy(image.begin() + 19, image.begin() + 23, image.begin() + 23);
    ResealChecksums(image);
    const ScreenDataValidation validation = ScreenDataValidator::Validate(image);
    // The reader stops with BadOffset and the validator reports the same place as OffsetOutside.
    EXPECT_EQ(validation.read.error, ScreenDataReadError::BadOffset);
    EXPECT_TRUE(HasFault(validation, Fault::OffsetOutside));
}

TEST(ScreenDataValidator, FindingsNameTheirPlace)
{
    struct Case { size_t index; quint8 value; const char *text; };
    const Case cases[] = {
        {56, 0, "item p1-a1-i1 speed 0 out of range"},
        {38, 9, "area p1-a1 type code 9 outside 1-6"},
        {24, 3, "program p1 mode byte 0x03"},
        {13, 5, "colour code 5 outside 0-2"},
        {63, 2, "item p1-a1-i1 data block 1 bytes, 2 expected"},
    };
    // Only the first finding's text is compared, so each damaged field must be the first one
    // reported; count 2 at 63, for instance, asks for two one-byte pages where the block holds one
    // byte.
    for (const Case &c : cases) {
        std::vector<quint8> damaged = SmallestImage();
        damaged[c.index] = c.value;
        ResealChecksums(damaged);
        const ScreenDataValidation validation = ScreenDataValidator::Validate(damaged);
        ASSERT_FALSE(validation.findings.empty());
        EXPECT_EQ(ScreenDataFindingText(validation.findings.front()).toStdString(), c.text);
    }
}

// The clock-like items as they draw and encode themselves: every block the image
// format can check is in order.
TEST(ScreenDataValidator, ImagesOfTheClockLikeItemsAreValid)
{
    InstallFontSubstitutions();
    // A fixed clock gives every item the same time on each run.
    const ItemClock now = [] { return QDateTime(QDate(2024, 3, 10), QTime(8, 5, 9)); };
    struct Case { const char *name; int kind; int widthDots; int heightDots; std::unique_ptr<Item> item; };
    Case cases[] = {
        {"dial clock", KindDial, 64, 64, std::make_unique<DialClockItem>(now)},
        {"date and time", KindDate, 128, 16, std::make_unique<DateTimeItem>(now)},
        {"timing", KindTiming, 128, 16, std::make_unique<TimingItem>(now)},
        {"lunar calendar", KindLunar, 128, 16, std::make_unique<LunarItem>(now)},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        SampleProject sample;
        const NodeId screen = sample.AddScreen(128, 64, 1);
        const NodeId area = sample.AddArea(sample.AddProgram(screen), c.kind, {0, 0, c.widthDots, c.heightDots});
        // Real items are sized and rendered by hand and pushed straight into the area's Infos,
        // since AddItem only makes FakeItem.
        c.item->SetItemSize(c.widthDots, c.heightDots);
        c.item->Render();
        sample.area(area).Infos.push_back(std::move(c.item));
        const std::vector<quint8> image = BuiltImage(sample, screen);
        ASSERT_FALSE(image.empty());
        const ScreenDataValidation validation = ScreenDataValidator::Validate(image);
        EXPECT_TRUE(validation.ok()) << FindingsText(validation);
    }
}

// Text items as they lay out and encode themselves, on a two-colour screen: pages,
// a moving strip of one line, a continuous move up and a frame effect all give
// blocks the image format accepts.
TEST(ScreenDataValidator, ImagesOfTextItemsAreValid)
{
    InstallFontSubstitutions();
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    RichText::SetSizeDots(format, 16);
    // Red and green at full, for the two-colour screen, in two paragraphs of eight and two
    // characters.
    format.setForeground(QColor(255, 255, 0));
    cursor.insertText(QStringLiteral("一二三四五六七八"), format);
    cursor.insertBlock(QTextBlockFormat(), format);
    cursor.insertText(QStringLiteral("九十"), format);
    struct Case { const char *name; TextItem::Kind kind; int effect; };
    const Case cases[] = {
        {"multi-line pages", TextItem::Kind::MultiLine, StaticEffect},
        {"multi-line pages side by side", TextItem::Kind::MultiLine, MoveLeftPausedEffect},
        {"multi-line moving up", TextItem::Kind::MultiLine, MoveUpEffect},
        {"single line moving left", TextItem::Kind::SingleLine, MoveLeftEffect},
        {"single line, frame effect", TextItem::Kind::SingleLine, StretchEffect},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SampleProject sample;
        const NodeId screen = sample.AddScreen(64, 16, 1);
        const NodeId area = sample.AddArea(sample.AddProgram(screen), KindText, {0, 0, 64, 16});
        auto text = std::make_unique<TextItem>(c.kind);
        text->SetItemSize(64, 16);
        text->effect = quint8(c.effect);
        // Colour value 1 matches the screen's colour code given to AddScreen.
        text->renderContext.colors = 1;
        text->RenderDocument(document);
        // Layout must give at least one page, or the image would hold no text content to check.
        ASSERT_GT(text->pageCount, 0);
        sample.area(area).Infos.push_back(std::move(text));
        const std::vector<quint8> image = BuiltImage(sample, screen);
        ASSERT_FALSE(image.empty());
        const ScreenDataValidation validation = ScreenDataValidator::Validate(image);
        EXPECT_TRUE(validation.ok()) << FindingsText(validation);
    }
}
