/*
 * Tests the Item base: the joined property text, the constructor defaults, page slicing, data-size
 * arithmetic and the effect-code groups. A small TwoFieldItem subclass supplies the two hooks
 * these tests need. ExchangeProperties moves its fields to and from strings, and
 * MakeItemWithContent builds a 4 x 2 item over a picture given as rows of letters. Cases are
 * traced through ShowPage, which copies one item-sized slice of the content into the frame bitmap,
 * and through DataSize, which turns sizes, colours and frames into bytes.
 */
#include "model/item.h"

#include "asciiimage.h"

#include <gtest/gtest.h>

namespace {

// A minimal item kind: two fields exchanged as two strings.
class TwoFieldItem : public Item
{
public:
    TwoFieldItem() : Item(KindSubtitle) {}
    void Draw() override {}
    int EncodeData(std::vector<quint8> &) const override { return 0; }
    // With store true it writes both fields; otherwise it reads them back only when exactly two
    // strings arrive, so a wrong count leaves the fields as they were.
    void ExchangeProperties(QStringList &strings, bool store) override
    {
        if (store) {
            strings = {text, QString::number(speed)};
        } else if (strings.size() == 2) {
            text = strings[0];
            speed = quint8(strings[1].toInt());
        }
    }
};

// One item whose content is made of pictures, with a 4 x 2 item rectangle.
TwoFieldItem MakeItemWithContent(const std::vector<std::string> &content)
{
    TwoFieldItem item;
    item.SetItemSize(4, 2);
    item.contentBitmap = ImageFromRows(content);
    return item;
}

} // namespace

TEST(PropertyStrings, ItemRoundTripsItsFieldsThroughTheJoinedText)
{
    TwoFieldItem item;
    item.text = QStringLiteral("欢迎光临");
    item.speed = 7;
    const QString joined = item.PropertiesToString();
    // Each field is followed by the separator, the last one included, so two fields give two
    // separators.
    EXPECT_EQ(joined, QStringLiteral("欢迎光临{)&(}7{)&(}"));

    TwoFieldItem copy;
    copy.PropertiesFromString(joined);
    EXPECT_EQ(copy.text, QStringLiteral("欢迎光临"));
    EXPECT_EQ(copy.speed, 7);
    // Loading also keeps the split strings in propertyStrings.
    EXPECT_EQ(copy.propertyStrings, (QStringList{QStringLiteral("欢迎光临"), QStringLiteral("7")}));
}

TEST(PropertyStrings, ItemKeepsItsFieldsWhenTheCountDoesNotMatch)
{
    TwoFieldItem item;
    item.text = QStringLiteral("keep");
    // Three strings do not match the two fields, so text keeps "keep" and speed keeps its default
    // of 3.
    item.PropertiesFromString(QStringLiteral("x{)&(}1{)&(}2{)&(}"));
    EXPECT_EQ(item.text, QStringLiteral("keep"));
    EXPECT_EQ(item.speed, 3);
}

TEST(ItemBase, NewItemHasTheDocumentedDefaults)
{
    TwoFieldItem item;
    EXPECT_EQ(item.type, KindSubtitle);
    EXPECT_EQ(item.effect, 19);
    EXPECT_EQ(item.speed, 3);
    EXPECT_EQ(item.holdTimeSeconds, 3);
    EXPECT_EQ(item.colorIndex, 0);
    EXPECT_EQ(item.colorNegate, 0);
    EXPECT_EQ(item.pageCount, 0);
    EXPECT_EQ(item.verticalStretchDots, 0);
    EXPECT_EQ(item.verticalOffsetDots, 0);
    EXPECT_EQ(item.font.height, 16);
    EXPECT_EQ(item.font.weight, 400);
    EXPECT_EQ(item.font.quality, FontRecord::NonAntialiasedQuality);
    EXPECT_EQ(item.font.faceName, QStringLiteral("宋体"));
    EXPECT_TRUE(item.contentBitmap.isNull());
}

TEST(ItemBase, DefaultEffectDependsOnTheKind)
{
    for (int kind = KindSubtitle; kind <= KindLunar; ++kind) {
        SCOPED_TRACE(kind);
        // Kinds up to KindTable default to effect 19 and the later ones to effect 1.
        EXPECT_EQ(DefaultEffectFor(kind), kind <= KindTable ? 19 : 1);
    }
}

TEST(ItemBase, SetItemSizeMakesTheWholeItemVisible)
{
    TwoFieldItem item;
    item.SetItemSize(64, 16);
    EXPECT_EQ(item.itemRect, (Rect{0, 0, 64, 16}));
    EXPECT_EQ(item.visibleRect, (Rect{0, 0, 64, 16}));
}

TEST(ItemBase, ShowPageCopiesPagesRowByRowAndClampsTheNumber)
{
    // Content of 2 x 2 pages of 4 x 2 dots: page 0 R, page 1 G, page 2 Y, page 3 B.
    TwoFieldItem item = MakeItemWithContent({"RRRRGGGG",
                                             "R..RG..G",
                                             "YYYYBBBB",
                                             "Y..YB..B"});
    // The 8 x 4 content holds 2 x 2 item-sized slices, so there are 4 page slots.
    EXPECT_EQ(item.PageSlots(), 4);
    struct Case { int page; int shown; std::vector<std::string> frame; };
    // Pages run left to right and then down, so page 1 is the top-right slice. Page 9 clamps to 3
    // and page -2 clamps to 0.
    const Case cases[] = {
        {0, 0, {"RRRR", "R..R"}},
        {1, 1, {"GGGG", "G..G"}},
        {2, 2, {"YYYY", "Y..Y"}},
        {3, 3, {"BBBB", "B..B"}},
        {9, 3, {"BBBB", "B..B"}},
        {-2, 0, {"RRRR", "R..R"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        item.ShowPage(c.page);
        EXPECT_EQ(item.currentPage, c.shown);
        EXPECT_EQ(RowsFromImage(item.frameBitmap), c.frame);
    }
}

TEST(ItemBase, ShowPageOfAPartialLastPageFillsTheRestWithBlack)
{
    // 6 dots wide: two columns, the second only half covered by content.
    TwoFieldItem item = MakeItemWithContent({"RRRRGG",
                                             "RRRRGG"});
    // Six columns need two 4-wide slots. The second slot holds only two content columns, and its
    // other two show as black.
    EXPECT_EQ(item.PageSlots(), 2);
    item.ShowPage(1);
    EXPECT_EQ(RowsFromImage(item.frameBitmap), (std::vector<std::string>{"GG..",
                                                                         "GG.."}));
}

TEST(ItemBase, ShowPageWithoutContentLeavesTheFrameAlone)
{
    TwoFieldItem item;
    item.SetItemSize(4, 2);
    item.frameBitmap = ImageFromRows({"WWWW", "WWWW"});
    // With no content bitmap, ShowPage leaves the frame with its earlier pixels.
    item.ShowPage(0);
    EXPECT_EQ(RowsFromImage(item.frameBitmap), (std::vector<std::string>{"WWWW", "WWWW"}));
}

TEST(ItemBase, DataSizeCountsPlanesOfTheContentOrOfEveryFrame)
{
    TwoFieldItem item;
    item.SetItemSize(64, 16);
    // Before ResetBitmaps there is no content, and DataSize reports -1.
    EXPECT_EQ(item.DataSize(1), -1);
    ASSERT_TRUE(item.ResetBitmaps(64, 48));

    struct Case { int effect; int colours; int frames; qint64 bytes; };
    // Page effects size the 64 x 48 content, 384 bytes per colour, and ignore the frame count.
    // Frame effects size the 64 x 16 item, 128 bytes, times colours and frames: 128 x 9 = 1152 and
    // 128 x 2 x 60 = 15360.
    const Case cases[] = {
        {1, 1, 0, 384},          // 64 x 48 / 8
        {1, 2, 0, 768},
        {19, 3, 0, 1152},
        {24, 1, 99, 384},        // page effect: frames do not count
        {25, 1, 9, 1152},        // 64 x 16 / 8 x 9 frames
        {59, 2, 60, 15360},      // 128 x 2 x 60
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        item.effect = quint8(c.effect);
        // colors holds the colour count minus one.
        item.renderContext.colors = c.colours - 1;
        EXPECT_EQ(item.DataSize(c.frames), c.bytes);
    }
}

TEST(ItemBase, DataSizeOfAHugeContentDoesNotOverflow)
{
    TwoFieldItem item;
    item.SetItemSize(65535, 16);
    item.effect = 25;
    // Effect 25 sizes by the item, so any non-null content is enough here.
    item.contentBitmap = QImage(8, 8, QImage::Format_RGB32);
    item.renderContext.colors = 2;
    // 65535 x 16 / 8 x 3 colours x 20000 frames is beyond 32 bits.
    EXPECT_EQ(item.DataSize(20000), qint64(131070) * 3 * 20000);
}

TEST(ItemBase, ResetBitmapsMakesBlackContentAndAnItemSizedFrame)
{
    TwoFieldItem item;
    item.SetItemSize(4, 2);
    ASSERT_TRUE(item.ResetBitmaps(8, 2));
    EXPECT_EQ(item.contentBitmap.format(), QImage::Format_RGB32);
    EXPECT_EQ(RowsFromImage(item.contentBitmap), (std::vector<std::string>{"........", "........"}));
    EXPECT_EQ(item.frameBitmap.size(), QSize(4, 2));
}

TEST(EffectGroups, CodesFallIntoPageMoveAndFrameEffects)
{
    int page = 0, move = 0, frame = 0;
    // Every code from 1 to 59 must fall into a group. The counts match the ranges 1-12 and 21-24
    // for page effects, 13-20 for move effects and 25-59 for frame effects.
    for (int code = 1; code <= 59; ++code) {
        switch (EffectGroupOf(code)) {
        case EffectGroup::Page: ++page; break;
        case EffectGroup::Move: ++move; break;
        case EffectGroup::Frame: ++frame; break;
        case EffectGroup::None: ADD_FAILURE() << code; break;
        }
    }
    EXPECT_EQ(page, 16);
    EXPECT_EQ(move, 8);
    EXPECT_EQ(frame, 35);

    struct Case { int code; EffectGroup group; };
    const Case cases[] = {
        {0, EffectGroup::None}, {1, EffectGroup::Page}, {12, EffectGroup::Page}, {13, EffectGroup::Move},
        {20, EffectGroup::Move}, {21, EffectGroup::Page}, {24, EffectGroup::Page}, {25, EffectGroup::Frame},
        {59, EffectGroup::Frame}, {60, EffectGroup::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EffectGroupOf(c.code), c.group);
    }
    EXPECT_TRUE(IsPausedMove(13));
    EXPECT_TRUE(IsPausedMove(16));
    EXPECT_FALSE(IsPausedMove(17));
    EXPECT_TRUE(IsPageEffect(21));
    EXPECT_FALSE(IsPageEffect(13));
    EXPECT_TRUE(IsMoveEffect(20));
    EXPECT_FALSE(IsMoveEffect(25));
}

TEST(RenderContext, ColourCountIsColorsPlusOne)
{
    struct Case { int colors; int count; };
    // The count is colors + 1, kept between 1 and 3, so -1 gives 1 and 5 gives 3.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {-1, 1}, {5, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colors);
        EXPECT_EQ((RenderContext{c.colors, 0}.colourCount()), c.count);
    }
}
