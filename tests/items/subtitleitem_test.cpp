/*
 * Checks how a subtitle item keeps its defaults, turns its settings into property strings and
 * back, lays its text out into pages for each kind of effect, draws them, and packs the result
 * into colour planes. The helpers build captions and expected pictures with the same rasteriser
 * the layout uses, so expectations follow the installed fonts' measurements rather than fixed dot
 * counts. Most tests call Render first to fix sizes and the page count. Some then replace
 * contentBitmap or renderContext so that a known picture can be packed and checked byte by byte.
 */
#include "items/subtitleitem.h"

#include "items/colourtable.h"
#include "items/fontsubstitution.h"
#include "items/itemfactory.h"
#include "items/packplanes.h"
#include "items/textrasteriser.h"
#include "model/propertystrings.h"
#include "effects/effectengine.h"

#include "asciiimage.h"
#include "hex.h"
#include "releaseditemcheck.h"

#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 literal, so the Chinese text in this file becomes a QString.
QString Q(const char *text) { return QString::fromUtf8(text); }

class SubtitleItemTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test; every measurement below depends on the
    // substitutions being in place.
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

// A subtitle of the given item size, font height, effect and text.
SubtitleItem MakeCaption(int widthDots, int heightDots, int fontHeight, int effect, const QString &text)
{
    SubtitleItem caption;
    caption.SetItemSize(widthDots, heightDots);
    caption.font.height = fontHeight;
    caption.effect = quint8(effect);
    caption.text = text;
    return caption;
}

// How many characters of `text` fit the visible width in one line, measured the way
// the layout measures.
int CharactersFitting(const SubtitleItem &caption, const QString &text)
{
    // Starts from one character, so the result is at least 1 even when a single character is wider
    // than the visible width. It then grows while the next longer prefix still fits. For example,
    // if each character measured 8 dots, a 36-dot visible width gives 4 (32 dots), because 5
    // characters (40 dots) do not fit.
    const TextRasteriser rasteriser(caption.font, caption.characterSpacingDots);
    int n = 1;
    // Measures whole prefixes rather than multiplying one character's width, so character spacing
    // counts exactly as the layout counts it.
    while (n < text.size() && rasteriser.Extent(text.left(n + 1)).width() <= caption.visibleRect.width())
        ++n;
    return n;
}

// Rounds up to whole bytes of 8 dots: 30 gives 32, 32 stays 32 and 36 gives 40.
int RoundUp8(int dots) { return (dots + 7) / 8 * 8; }

// A black picture with `lines` drawn by the rasteriser at the given cell corners.
QImage Expected(QSize size, const SubtitleItem &caption, const std::vector<std::pair<QPoint, QString>> &lines)
{
    // RGB32 filled with black gives the same pixel values a rendered content compares against
    // through RowsFromImage.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    const TextRasteriser rasteriser(caption.font, caption.characterSpacingDots);
    for (const auto &[at, text] : lines)
        rasteriser.Draw(image, at, text, ColourOf(caption.colorIndex, 0));
    return image;
}

// A full block lights every dot of its cell, so where it was drawn shows plainly in the rows.
const QString Block = Q("█");

} // namespace

TEST_F(SubtitleItemTest, NewSubtitleHasTheItemDefaults)
{
    const SubtitleItem caption(Q("欢迎光临"));
    EXPECT_EQ(caption.type, KindSubtitle);
    EXPECT_EQ(caption.effect, 19);
    EXPECT_EQ(caption.speed, 3);
    EXPECT_EQ(caption.holdTimeSeconds, 3);
    EXPECT_EQ(caption.font.faceName, Q("宋体"));
    EXPECT_EQ(caption.font.height, 16);
    EXPECT_EQ(caption.characterSpacingDots, 0);
    EXPECT_EQ(caption.contentSize, QSize(0, 0));
    EXPECT_EQ(caption.text, Q("欢迎光临"));

    // The factory must give back a SubtitleItem for the subtitle kind, not just an Item with that
    // type.
    const std::unique_ptr<Item> made = CreateItem(KindSubtitle);
    ASSERT_NE(dynamic_cast<SubtitleItem *>(made.get()), nullptr);
    EXPECT_EQ(made->type, KindSubtitle);
}

TEST_F(SubtitleItemTest, PropertyStringsInTheirOrderAndBack)
{
    SubtitleItem caption;
    caption.font.faceName = Q("黑体");
    caption.font.height = 24;
    caption.font.weight = FontRecord::WeightBold;
    caption.font.underline = 1;
    caption.colorIndex = 2;
    caption.characterSpacingDots = 5;
    caption.text = Q("开门 10:00");
    caption.effect = 15;
    caption.speed = 4;
    caption.holdTimeSeconds = 9;
    caption.verticalStretchDots = -2;
    caption.verticalOffsetDots = 3;
    // Expected order: face, height, bold as "1", italic, underline, colour, spacing, text, effect,
    // speed, hold time, stretch and offset. That is 13 strings, and each one, including the last,
    // is followed by a separator.
    const QString joined = caption.PropertiesToString();
    const QString sep = QString::fromUtf16(PropertySeparator);
    EXPECT_EQ(joined, Q("黑体") + sep + Q("24") + sep + Q("1") + sep + Q("0") + sep + Q("1") + sep + Q("2") + sep
                          + Q("5") + sep + Q("开门 10:00") + sep + Q("15") + sep + Q("4") + sep + Q("9") + sep
                          + Q("-2") + sep + Q("3") + sep);

    SubtitleItem restored;
    restored.PropertiesFromString(joined);
    EXPECT_EQ(restored.font, caption.font);
    EXPECT_EQ(restored.colorIndex, 2);
    EXPECT_EQ(restored.characterSpacingDots, 5);
    EXPECT_EQ(restored.text, caption.text);
    EXPECT_EQ(restored.effect, 15);
    EXPECT_EQ(restored.speed, 4);
    EXPECT_EQ(restored.holdTimeSeconds, 9);
    EXPECT_EQ(restored.verticalStretchDots, -2);
    EXPECT_EQ(restored.verticalOffsetDots, 3);
}

TEST_F(SubtitleItemTest, OnlyThirteenStringsAreReadBack)
{
    // Any count other than 13 must leave the item as it was. Here that means 0, one short and one
    // over.
    for (int count : {0, 12, 14}) {
        SCOPED_TRACE(count);
        SubtitleItem caption(Q("原文"));
        QStringList strings;
        for (int i = 0; i < count; ++i)
            strings << Q("7");
        caption.ExchangeProperties(strings, false);
        EXPECT_EQ(caption.text, Q("原文"));
        EXPECT_EQ(caption.font.height, 16);
        EXPECT_EQ(caption.effect, 19);
        EXPECT_EQ(caption.colorIndex, 0);
    }
}

TEST_F(SubtitleItemTest, BoldItalicUnderlineAreSetOnlyByAOne)
{
    SubtitleItem caption;
    // Weight "2" and underline "yes" are not exactly "1", so they leave the font normal and not
    // underlined. Italic "1" sets italic.
    QStringList strings{Q("宋体"), Q("16"), Q("2"), Q("1"), Q("yes"), Q("0"), Q("0"), Q("t"),
                                     Q("1"), Q("3"), Q("3"), Q("0"), Q("0")};
    caption.ExchangeProperties(strings, false);
    EXPECT_EQ(caption.font.weight, FontRecord::WeightNormal);
    EXPECT_EQ(caption.font.italic, 1);
    EXPECT_EQ(caption.font.underline, 0);
}

TEST_F(SubtitleItemTest, DamagedNumbersAreKeptInTheirRanges)
{
    SubtitleItem caption;
    // Each out-of-range value is clamped: height 100000 goes to the maximum, colour 9 to 6,
    // spacing 40 to 19, effect 300 to 59, speed 0 to 1 and hold time -1 to 0.
    QStringList strings{Q("宋体"), Q("100000"), Q("0"), Q("0"), Q("0"), Q("9"), Q("40"), Q("t"),
                                     Q("300"), Q("0"), Q("-1"), Q("0"), Q("0")};
    caption.ExchangeProperties(strings, false);
    EXPECT_EQ(caption.font.height, SubtitleItem::MaxFontHeight);
    EXPECT_EQ(caption.colorIndex, 6);
    EXPECT_EQ(caption.characterSpacingDots, 19);
    EXPECT_EQ(caption.effect, 59);
    EXPECT_EQ(caption.speed, 1);
    EXPECT_EQ(caption.holdTimeSeconds, 0);
}

TEST_F(SubtitleItemTest, ATextThatFitsGivesOneItemSizedPage)
{
    // Two 16-dot characters fit a 64 x 16 item, so the content is exactly the item and one page.
    SubtitleItem caption = MakeCaption(64, 16, 16, 1, Q("欢迎"));
    caption.Render();
    EXPECT_EQ(caption.pageCount, 1);
    EXPECT_EQ(caption.contentSize, QSize(64, 16));
    EXPECT_EQ(caption.contentBitmap.size(), QSize(64, 16));
    EXPECT_EQ(caption.frameBitmap.size(), QSize(64, 16));
    EXPECT_EQ(caption.pageCount, 1);
    EXPECT_EQ(caption.currentPage, 0);
}

TEST_F(SubtitleItemTest, PageEffectsStackPagesOfAsManyLinesAsFit)
{
    // Font 8 in a 16-dot item: two lines to a page.
    const QString text = QString(13, Block[0]);
    // Page-style effects. The 36-dot width is rounded up to 40, and pages of 16 rows are stacked
    // downwards.
    for (int effect : {1, 3, 12, 21, 24, 25, 59}) {
        SCOPED_TRACE(effect);
        SubtitleItem caption = MakeCaption(36, 16, 8, effect, text);
        const int perLine = CharactersFitting(caption, text);
        // Ceiling division: with 4 characters to a line, 13 characters make 4 lines and so 2
        // pages.
        const int lines = (13 + perLine - 1) / perLine;
        const int pages = (lines + 1) / 2;
        const std::vector<SubtitlePage> laidOut = caption.LayOutPages();
        ASSERT_EQ(int(laidOut.size()), pages);
        EXPECT_EQ(laidOut.front().lines, (QStringList{text.left(perLine), text.mid(perLine, perLine)}));
        caption.Render();
        EXPECT_EQ(caption.contentSize, QSize(40, 16 * pages));
        // The page count is the content's dots over the item's dots, rounded up. With 2 pages that
        // is 40 x 32 = 1280 over 576, which gives 3.
        EXPECT_EQ(caption.pageCount, (40 * 16 * pages + 36 * 16 - 1) / (36 * 16));
    }
}

TEST_F(SubtitleItemTest, PausedSidewaysMovesPutOneLinePerItemWidth)
{
    // A text three item widths wide: three pages side by side, each as many characters
    // as fit the visible width.
    for (int effect : {15, 16}) {
        SCOPED_TRACE(effect);
        // Paused sideways effects put one line of perPage characters on each page, and the pages
        // sit side by side.
        SubtitleItem caption = MakeCaption(30, 16, 8, effect, QString());
        const QString probe = QString(40, Block[0]);
        const int perPage = CharactersFitting(caption, probe);
        caption.text = probe.left(3 * perPage);
        const std::vector<SubtitlePage> pages = caption.LayOutPages();
        ASSERT_EQ(pages.size(), 3u);
        for (const SubtitlePage &page : pages)
            EXPECT_EQ(page.lines, QStringList{probe.left(perPage)});
        caption.Render();
    EXPECT_EQ(caption.pageCount, 4);   // ceiling(96 x 16 / (30 x 16))
        EXPECT_EQ(caption.contentSize, QSize(3 * RoundUp8(30), 16));
    }
}

TEST_F(SubtitleItemTest, ContinuousSidewaysMovesKeepTheTextInOneStrip)
{
    const QString text = Q("向左连移的一条很长的字幕");
    // Continuous sideways effects keep the whole text on one page. Its width is the text's width,
    // but never less than the item, rounded up to 8.
    for (int effect : {19, 20}) {
        SCOPED_TRACE(effect);
        SubtitleItem caption = MakeCaption(32, 16, 16, effect, text);
        ASSERT_EQ(caption.LayOutPages().size(), 1u);
        caption.Render();
        const int textWidth = TextRasteriser(caption.font).Extent(text).width();
        EXPECT_EQ(caption.contentSize, QSize(RoundUp8(std::max(textWidth, 32)), 16));
    }
    // A short text still fills the item width, rounded up to a multiple of 8.
    SubtitleItem shortText = MakeCaption(30, 16, 16, 19, Q("字"));
    shortText.Render();
    EXPECT_EQ(shortText.contentSize, QSize(32, 16));
}

TEST_F(SubtitleItemTest, ContinuousUpDownMovesStackAllLinesInOneStrip)
{
    const QString text = QString(20, Block[0]);
    for (int effect : {17, 18}) {
        SCOPED_TRACE(effect);
        // Continuous up and down effects stack 8-row lines in one strip 32 dots wide. It is at
        // least the item's 16 rows high, so 3 lines give 24 rows and 1 line gives 16.
        SubtitleItem caption = MakeCaption(30, 16, 8, effect, text);
        const int perLine = CharactersFitting(caption, text);
        const int lines = (20 + perLine - 1) / perLine;
        const std::vector<SubtitlePage> pages = caption.LayOutPages();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(int(pages.front().lines.size()), lines);
        caption.Render();
        EXPECT_EQ(caption.contentSize, QSize(32, std::max(8 * lines, 16)));
    }
}

TEST_F(SubtitleItemTest, PausedUpDownMovesKeepTheItemWidth)
{
    const QString text = QString(13, Block[0]);
    // Effect 13, a paused upward or downward move, lays pages out like the page effects: 40 dots
    // wide and 16 rows for each page.
    SubtitleItem caption = MakeCaption(36, 16, 8, 13, text);
    const int perLine = CharactersFitting(caption, text);
    const int pages = ((13 + perLine - 1) / perLine + 1) / 2;
    caption.Render();
    EXPECT_EQ(caption.contentSize, QSize(40, 16 * pages));
}

TEST_F(SubtitleItemTest, PageLinesAreCentredInTheirBandFromTheVisibleLeftEdge)
{
    // Two lines on page 0 (rows 0-15), one line on page 1 (rows 16-31, centred).
    SubtitleItem caption = MakeCaption(24, 16, 8, 1, QString());
    // Setting the left edge before measuring narrows the visible width, so perLine follows the
    // narrowed width and every line starts at x = 2.
    caption.visibleRect.left = 2;
    const int perLine = CharactersFitting(caption, QString(10, Block[0]));
    // Two full lines fill page 0 at rows 0 and 8. The one left-over block goes to page 1 at 16 +
    // (16 - 8) / 2 = 20.
    caption.text = QString(2 * perLine + 1, Block[0]);
    caption.Render();
    const QString line = QString(perLine, Block[0]);
    const QImage expected = Expected(QSize(24, 32), caption,
                                     {{QPoint(2, 0), line}, {QPoint(2, 8), line}, {QPoint(2, 20), Block}});
    EXPECT_EQ(RowsFromImage(caption.contentBitmap), RowsFromImage(expected));
    // The frame shows the first page.
    EXPECT_EQ(RowsFromImage(caption.frameBitmap), RowsFromImage(expected.copy(0, 0, 24, 16)));
}

TEST_F(SubtitleItemTest, MoveEffectsDrawWhereTheirStripsExpectThem)
{
    struct Case { int effect; int width; int height; };
    // 15: page m at x = m x 20 + 1, y = (16 - 8) / 2. 17: lines at 8-dot intervals from
    // the top. 19: the whole text at the visible left edge, centred like 15.
    for (const Case c : {Case{15, 20, 16}, Case{17, 20, 16}, Case{19, 20, 16}}) {
        SCOPED_TRACE(c.effect);
        SubtitleItem caption = MakeCaption(c.width, c.height, 8, c.effect, QString());
        // The visible range is narrowed to dots 1 to 20. The text is one full line plus one block,
        // so it always breaks into exactly two lines or pages.
        caption.visibleRect.left = 1;
        caption.visibleRect.right = 20;
        const int perLine = CharactersFitting(caption, QString(10, Block[0]));
        const QString line = QString(perLine, Block[0]);
        caption.text = line + Block;
        caption.Render();
        std::vector<std::pair<QPoint, QString>> drawn;
        if (c.effect == 15)
            drawn = {{QPoint(1, 4), line}, {QPoint(21, 4), Block}};
        else if (c.effect == 17)
            drawn = {{QPoint(1, 0), line}, {QPoint(1, 8), Block}};
        else
            drawn = {{QPoint(1, 4), caption.text}};
        EXPECT_EQ(RowsFromImage(caption.contentBitmap),
                  RowsFromImage(Expected(caption.contentSize, caption, drawn)));
    }
}

TEST_F(SubtitleItemTest, AnEmptyTextIsOneBlankPage)
{
    // An empty text still renders one page, with every dot of the 16 x 8 content dark.
    SubtitleItem caption = MakeCaption(16, 8, 8, 1, QString());
    caption.Render();
    EXPECT_EQ(caption.pageCount, 1);
    EXPECT_EQ(RowsFromImage(caption.contentBitmap), RowsFromImage(ImageFromRows(std::vector<std::string>(8, std::string(16, '.')))));
}

TEST_F(SubtitleItemTest, AContentBeyond65535DotsIsNotMade)
{
    SubtitleItem caption = MakeCaption(64, 16, 8, 19, QString());
    const int blockWidth = TextRasteriser(caption.font).Extent(Block).width();
    // One block more than fits in 65536 dots. For example, with 8-dot blocks that is 8193 blocks
    // and 65544 dots, past MaxContentDots.
    caption.text = QString(65536 / blockWidth + 1, Block[0]);
    caption.Render();
    // A page count of -1 marks content that is too long. No bitmap is made, and EncodeData appends
    // nothing and returns 0.
    EXPECT_EQ(caption.pageCount, -1);
    EXPECT_TRUE(caption.IsTooLong());
    EXPECT_GT(caption.contentSize.width(), SubtitleItem::MaxContentDots);
    EXPECT_TRUE(caption.contentBitmap.isNull());
    std::vector<quint8> out;
    EXPECT_EQ(caption.EncodeData(out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(SubtitleItemTest, EncodesThePackedContentForPageAndMoveEffects)
{
    SubtitleItem caption = MakeCaption(16, 2, 8, 1, QString());
    caption.Render();
    // The content as Render would leave it for two pages of two rows.
    caption.contentBitmap = ImageFromRows({"RRRRRRRR........",
                                           "........Y......R",
                                           "R..............R",
                                           "GGGGGGGGGGGGGGGG"});
    caption.renderContext = RenderContext{1, 0};   // two colours
    std::vector<quint8> out{0xAA};
    // EncodeData appends after the existing 0xAA and returns only the bytes it added: 2 colours x
    // 4 rows x 2 bytes = 16. The leftmost dot goes in the high bit, so "R..............R" packs as
    // 80 01.
    EXPECT_EQ(caption.EncodeData(out), 16);
    // After the byte that was there: red page 1, green page 1, red page 2, green page 2.
    EXPECT_EQ(ToHex(out.data(), out.size()), "AA FF 00 00 81 00 00 00 80 80 01 00 00 00 00 FF FF");

    caption.effect = 13;   // a move: whole planes
    out.clear();
    EXPECT_EQ(caption.EncodeData(out), 16);
    // Now all of red comes first (rows 0 to 3), then all of green, instead of alternating page by
    // page.
    EXPECT_EQ(ToHex(out.data(), out.size()), "FF 00 00 81 80 01 00 00 00 00 00 80 00 00 FF FF");
}

TEST_F(SubtitleItemTest, FrameEffectsEncodeEveryFrameOfTheSequence)
{
    // Effect 59 blinks: frames for s = 0-6 are black, 7-9 show the page, and so on.
    SubtitleItem caption = MakeCaption(16, 4, 8, 59, QString());
    caption.Render();
    caption.contentBitmap = ImageFromRows({"R..............R",
                                           ".R............R.",
                                           "..R..........R..",
                                           "RRRRRRRRRRRRRRRR"});
    const std::vector<int> sequence = EffectEngine::FrameSequenceOf(59, 16, 4, 16, 4);
    ASSERT_EQ(sequence.size(), 60u);
    std::vector<quint8> out;
    ASSERT_EQ(caption.EncodeData(out), 60 * 8);
    ASSERT_EQ(out.size(), 60u * 8);
    const auto frameHex = [&](int frame) { return ToHex(out.data() + 8 * frame, 8); };
    EXPECT_EQ(frameHex(0), "00 00 00 00 00 00 00 00");
    EXPECT_EQ(frameHex(6), "00 00 00 00 00 00 00 00");
    EXPECT_EQ(frameHex(7), "80 01 40 02 20 04 FF FF");
    EXPECT_EQ(frameHex(9), "80 01 40 02 20 04 FF FF");
    EXPECT_EQ(frameHex(10), "00 00 00 00 00 00 00 00");
    // The preview's frame is left as Render made it.
    EXPECT_EQ(RowsFromImage(caption.frameBitmap), std::vector<std::string>(4, std::string(16, '.')));
}

TEST_F(SubtitleItemTest, ListEntryShowsTheFirstThirtyCharacters)
{
    // A text longer than 30 characters is cut to its first 30, so the trailing character is
    // dropped.
    SubtitleItem caption(QString(30, QLatin1Char('a')));
    EXPECT_EQ(caption.ListEntry(), QString(30, QLatin1Char('a')));
    caption.text = QString(30, QLatin1Char('a')) + Q("字");
    EXPECT_EQ(caption.ListEntry(), QString(30, QLatin1Char('a')));
}

// A subtitle nobody shows is measured without drawing, and packs band by band to the
// bytes the drawn subtitle packs to: pages, paused and continuous moves, several
// bands, vertical stretch and offset, colours.
TEST_F(SubtitleItemTest, AReleasedSubtitlePacksBandByBandAsTheDrawnOnePacks)
{
    struct Case
    {
        int effect, width, height, fontHeight, characters, stretch, offset, colors;
        bool severalBands;
    };
    const Case cases[] = {
        {MoveLeftEffect, 64, 64, 48, 1400, 0, 0, 0, true},   // a strip of about 46000 dots
        {MoveLeftEffect, 64, 64, 48, 1400, 9, -3, 2, true},
        {MoveRightEffect, 64, 64, 48, 1400, -20, 5, 1, true},
        {MoveUpEffect, 256, 64, 16, 12000, 0, 0, 0, true},   // some 600 lines in one strip
        {MoveUpEffect, 256, 64, 16, 12000, 3, 2, 2, true},
        {StaticEffect, 256, 64, 16, 12000, 0, 0, 2, true},   // pages of four lines
        {StaticEffect, 256, 64, 16, 12000, -7, -30, 0, true},
        {MoveLeftPausedEffect, 256, 64, 16, 3000, 4, 1, 1, true},
        {MoveDownPausedEffect, 100, 30, 12, 400, 0, 0, 0, false},
    };
    // Mixes wide CJK glyphs, narrow Latin ones, letters that reach below the line and digits. The
    // text is repeated until it has the case's character count, then cut to it.
    const QString words = Q("欢迎光临 Welcome 今日特价商品八折优惠 gjpqy 0123456789 ");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " stretch " << c.stretch << " offset "
                                        << c.offset << " colours " << c.colors);
        QString text;
        while (text.size() < c.characters)
            text += words;
        text.truncate(c.characters);
        SubtitleItem drawn = MakeCaption(c.width, c.height, c.fontHeight, c.effect, text);
        drawn.verticalStretchDots = c.stretch;
        drawn.verticalOffsetDots = c.offset;
        // Colour index and colours are set on the drawn item before the copy, so both items pack
        // with the same colour setup.
        drawn.colorIndex = 3;
        drawn.renderContext.colors = c.colors;
        SubtitleItem released = drawn;
        ExpectReleasedPacksAsDrawn(drawn, released, c.severalBands);
        EXPECT_EQ(released.contentSize, drawn.contentSize);
    }
}

TEST_F(SubtitleItemTest, WhatCannotBeDrawnIsNotReleasedUndrawnAndFrameEffectsPackDrawn)
{
    SubtitleItem caption = MakeCaption(64, 16, 8, MoveLeftEffect, QString());
    const int blockWidth = TextRasteriser(caption.font).Extent(Block).width();
    caption.text = QString(65536 / blockWidth + 1, Block[0]);
    // A text too long to draw cannot be released undrawn either. The bitmaps are then not marked
    // released, and nothing is packed from them.
    EXPECT_FALSE(caption.ReleaseUndrawn());
    EXPECT_FALSE(caption.bitmapsReleased());
    std::vector<quint8> out;
    EXPECT_EQ(caption.EncodeReleasedData(out), 0);

    caption.text = Q("欢迎");
    // Effect 35 is a frame effect. It can be released, but EncodeReleasedData returns -1 and
    // writes nothing, so it has to be packed from drawn bitmaps.
    caption.effect = 35;
    ASSERT_TRUE(caption.ReleaseUndrawn());
    EXPECT_EQ(caption.EncodeReleasedData(out), -1);
    EXPECT_TRUE(out.empty());
}
