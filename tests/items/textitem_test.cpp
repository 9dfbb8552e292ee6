/*
 * Checks TextItem from its defaults and property strings to its laid-out pictures and packed
 * bytes. Each render test builds a rich-text document in 宋体, lays it out with RenderDocument or
 * Render, and compares contentBitmap row by row through RowsFromImage. The expected picture is
 * built by drawing each line with TextRasteriser straight onto black at its cell corner, so any
 * shift in layout shows up as a differing text row. The effect number decides whether pages are
 * stacked down, placed side by side, or measured as one continuous strip. Tests that read files
 * point the data directory at a temporary one and set it back to the current directory at their
 * end.
 */
#include "items/textitem.h"

#include "items/colourtable.h"
#include "items/fontsubstitution.h"
#include "items/itemfactory.h"
#include "items/packplanes.h"
#include "items/rtf/richtextformat.h"
#include "items/rtf/rtfwriter.h"
#include "items/textrasteriser.h"
#include "model/propertystrings.h"
#include "persistence/datadirectory.h"
#include "effects/effectengine.h"

#include "asciiimage.h"
#include "releaseditemcheck.h"
#include "tempdatadir.h"

#include <QDir>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Converts UTF-8 literals, so the Chinese text and face names reach Qt intact.
QString Q(const char *text) { return QString::fromUtf8(text); }

class TextItemTest : public ::testing::Test
{
protected:
    // Runs once before any test of the suite, so 宋体 and the rasteriser's default face resolve to
    // an installed face.
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

// Sets the face and the size in dots through RichText; the foreground is set only for a valid
// colour, so the default QColor() leaves the text colour unset, a case the colour test covers.
QTextCharFormat Format(int sizeDots, QColor colour = QColor())
{
    QTextCharFormat format;
    RichText::SetFace(format, Q("宋体"));
    RichText::SetSizeDots(format, sizeDots);
    if (colour.isValid())
        format.setForeground(colour);
    return format;
}

// A document of one paragraph per entry, all in 宋体 of `sizeDots`.
std::unique_ptr<QTextDocument> MakeDocument(const QStringList &paragraphs, int sizeDots = 16,
                                            QColor colour = QColor())
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    // The first paragraph reuses the block a new document starts with and takes its char format,
    // so no empty paragraph leads; each later paragraph opens a new block carrying the same
    // format.
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), Format(sizeDots, colour));
        else
            cursor.setBlockCharFormat(Format(sizeDots, colour));
        cursor.insertText(paragraphs[i], Format(sizeDots, colour));
    }
    return document;
}

// Every field other than size and effect keeps the kind's default, e.g. the vertical alignment.
TextItem MakeText(int widthDots, int heightDots, int effect, TextItem::Kind kind = TextItem::Kind::MultiLine)
{
    TextItem text(kind);
    text.SetItemSize(widthDots, heightDots);
    text.effect = quint8(effect);
    return text;
}

// A black picture with each line drawn by the subtitles' rasteriser at its cell corner.
QImage Expected(QSize size, const std::vector<std::pair<QPoint, QString>> &lines, int sizeDots = 16,
                QRgb colour = qRgb(255, 0, 0))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The record sets only the height, so the rasteriser draws in its default face, and each
    // line's cell top sits at its given point.
    FontRecord record;
    record.height = sizeDots;
    const TextRasteriser rasteriser(record);
    for (const auto &[at, line] : lines)
        rasteriser.Draw(image, at, line, colour);
    return image;
}

// The five one-line paragraphs of a text two and a half pages long on a 64 x 32 item.
const QStringList FiveLines = {Q("一二三"), Q("四五六"), Q("七八九"), Q("十百千"), Q("甲乙丙")};

} // namespace

TEST_F(TextItemTest, NewTextsHaveTheirKindsDefaults)
{
    // A default-constructed item is MultiLine; the single-line kind differs here only by its
    // centred alignment.
    const TextItem multi;
    EXPECT_EQ(multi.type, KindText);
    EXPECT_EQ(multi.kind, TextItem::Kind::MultiLine);
    EXPECT_EQ(multi.verticalAlignment, TextItem::AlignTop);
    EXPECT_EQ(multi.effect, 19);
    EXPECT_EQ(multi.speed, 3);
    EXPECT_EQ(multi.holdTimeSeconds, 3);
    const TextItem single(TextItem::Kind::SingleLine);
    EXPECT_EQ(single.verticalAlignment, TextItem::AlignCentre);

    // CreateItem for KindText must hand back an actual TextItem, not just an Item tagged with the
    // type.
    const std::unique_ptr<Item> made = CreateItem(KindText);
    ASSERT_NE(dynamic_cast<TextItem *>(made.get()), nullptr);
    EXPECT_EQ(made->type, KindText);
}

TEST_F(TextItemTest, PropertyStringsInTheirOrderAndBack)
{
    TextItem text(TextItem::Kind::SingleLine);
    text.text = Q("Project/20243108.rtf");
    text.verticalAlignment = TextItem::AlignBottom;
    text.effect = 15;
    text.speed = 4;
    text.holdTimeSeconds = 9;
    const QString sep = QString::fromUtf16(PropertySeparator);
    const QString joined = text.PropertiesToString();
    // Order: file, kind letter, alignment number, effect, speed, hold time, each followed by the
    // separator, the last one included.
    EXPECT_EQ(joined, Q("Project/20243108.rtf") + sep + Q("S") + sep + Q("2") + sep + Q("15") + sep + Q("4") + sep
                          + Q("9") + sep);

    TextItem restored;
    restored.PropertiesFromString(joined);
    EXPECT_EQ(restored.text, text.text);
    EXPECT_EQ(restored.kind, TextItem::Kind::SingleLine);
    EXPECT_EQ(restored.verticalAlignment, TextItem::AlignBottom);
    EXPECT_EQ(restored.effect, 15);
    EXPECT_EQ(restored.speed, 4);
    EXPECT_EQ(restored.holdTimeSeconds, 9);
}

TEST_F(TextItemTest, OnlySixStringsAreReadBackAndNumbersKeepTheirRanges)
{
    // Any count other than six is ignored: 0, 5 and 7 strings all leave text and kind as they
    // were.
    for (int count : {0, 5, 7}) {
        SCOPED_TRACE(count);
        TextItem text;
        text.text = Q("a.rtf");
        QStringList strings;
        for (int i = 0; i < count; ++i)
            strings << Q("S");
        text.ExchangeProperties(strings, false);
        EXPECT_EQ(text.text, Q("a.rtf"));
        EXPECT_EQ(text.kind, TextItem::Kind::MultiLine);
    }
    TextItem text;
    // Out-of-range values are held to their ranges: kind X keeps MultiLine, alignment 7 becomes
    // AlignBottom, effect 300 becomes 59, speed 0 becomes 1 and hold time -1 becomes 0.
    QStringList strings{Q("b.rtf"), Q("X"), Q("7"), Q("300"), Q("0"), Q("-1")};
    text.ExchangeProperties(strings, false);
    EXPECT_EQ(text.kind, TextItem::Kind::MultiLine);
    EXPECT_EQ(text.verticalAlignment, TextItem::AlignBottom);
    EXPECT_EQ(text.effect, 59);
    EXPECT_EQ(text.speed, 1);
    EXPECT_EQ(text.holdTimeSeconds, 0);
}

TEST_F(TextItemTest, TwoAndAHalfPagesGiveThreePagesStackedOrSideBySide)
{
    struct Case
    {
        int effect;
        QSize content;
        bool sideBySide;
    };
    // Five 16-dot lines fit two to a 32-dot page, so three pages: stacked that is 64 x 3*32 = 96,
    // side by side 3*64 = 192 x 32.
    const Case cases[] = {{1, {64, 96}, false}, {12, {64, 96}, false}, {13, {64, 96}, false}, {25, {64, 96}, false},
                          {15, {192, 32}, true}, {16, {192, 32}, true}, {19, {192, 32}, true}, {20, {192, 32}, true}};
    const auto document = MakeDocument(FiveLines);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        TextItem text = MakeText(64, 32, c.effect);
        text.RenderDocument(*document);
        EXPECT_EQ(text.contentSize, c.content);
        ASSERT_EQ(text.contentBitmap.size(), c.content);
        EXPECT_EQ(text.pageCount, 3);
        EXPECT_EQ(text.currentPage, 0);
        // Two lines on each page from its top; the last page holds one.
        std::vector<std::pair<QPoint, QString>> lines;
        for (int i = 0; i < FiveLines.size(); ++i) {
            const int page = i / 2;
            const QPoint pageOrigin = c.sideBySide ? QPoint(page * 64, 0) : QPoint(0, page * 32);
            lines.emplace_back(pageOrigin + QPoint(0, (i % 2) * 16), FiveLines[i]);
        }
        EXPECT_EQ(RowsFromImage(text.contentBitmap), RowsFromImage(Expected(c.content, lines)));
        // The first frame shown is the top-left 64 x 32 of the content, that is page 0.
        EXPECT_EQ(RowsFromImage(text.frameBitmap), RowsFromImage(text.contentBitmap.copy(0, 0, 64, 32)));
    }
}

TEST_F(TextItemTest, PagesArePlacedByTheVerticalAlignmentFromTheVisibleLeft)
{
    struct Case
    {
        int alignment;
        int lastLineTop;   // of the one line on page 3
    };
    // Page 3 holds one 16-dot line in 32 rows, leaving 16 spare: top puts it at 64, centre at 64 +
    // 8 = 72, bottom at 64 + 16 = 80.
    const Case cases[] = {{TextItem::AlignTop, 64}, {TextItem::AlignCentre, 72}, {TextItem::AlignBottom, 80}};
    const auto document = MakeDocument(FiveLines);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alignment);
        TextItem text = MakeText(64, 32, 1);
        text.visibleRect.left = 4;
        text.verticalAlignment = c.alignment;
        text.RenderDocument(*document);
        ASSERT_EQ(text.contentBitmap.size(), QSize(64, 96));
        // Only the last page is compared, since only there spare rows let the alignment move the
        // line.
        const QImage lastPage = text.contentBitmap.copy(0, 64, 64, 32);
        EXPECT_EQ(RowsFromImage(lastPage),
                  RowsFromImage(Expected({64, 32}, {{QPoint(4, c.lastLineTop - 64), FiveLines[4]}})));
    }
}

TEST_F(TextItemTest, ContinuousUpAndDownMovesMeasureTheWholeText)
{
    for (int effect : {17, 18}) {
        SCOPED_TRACE(effect);
        TextItem text = MakeText(64, 32, effect);
        text.RenderDocument(*MakeDocument(FiveLines));
        // For these effects the content is the text's own height, 5 x 16 = 80 rows, not three
        // whole pages of 96.
        EXPECT_EQ(text.contentSize, QSize(64, 80));
        EXPECT_EQ(text.pageCount, 3);   // 80 rows over 32, rounded up
        std::vector<std::pair<QPoint, QString>> lines;
        for (int i = 0; i < FiveLines.size(); ++i)
            lines.emplace_back(QPoint(0, i * 16), FiveLines[i]);
        EXPECT_EQ(RowsFromImage(text.contentBitmap), RowsFromImage(Expected({64, 80}, lines)));
    }
    // A line far taller than everything measured before it is still measured in.
    auto document = MakeDocument({Q("一"), Q("二")});
    // The 200-dot third line must add its full height, 16 + 16 + 200 = 232 rows; measuring only up
    // to the tallest earlier line would come out short.
    QTextCursor cursor(document.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(QTextBlockFormat(), Format(200));
    cursor.insertText(Q("大"), Format(200));
    TextItem tall = MakeText(64, 16, 17);
    tall.RenderDocument(*document);
    EXPECT_EQ(tall.contentSize, QSize(64, 16 + 16 + 200));
    // A short text still makes one whole page.
    TextItem shortText = MakeText(64, 32, 17);
    shortText.RenderDocument(*MakeDocument({Q("一")}));
    // One 16-dot line is padded out to the 32-row item: the content is never shorter than one
    // page.
    EXPECT_EQ(shortText.contentSize, QSize(64, 32));
}

TEST_F(TextItemTest, SingleLineTextsTakeOneLinePerPage)
{
    // Eight characters of 16 dots on a 40-dot item: two to a line, four lines.
    const auto document = MakeDocument({Q("一二三四五六七八")});
    struct Case
    {
        int effect;
        QSize content;
    };
    // Eight 16-dot characters fit two to a 40-dot line, since three would need 48, so four lines
    // and four pages: stacked 4 x 16 = 64 rows, side by side 4 x 40 = 160 columns.
    const Case cases[] = {{1, {40, 64}}, {13, {40, 64}}, {17, {40, 64}}, {15, {160, 16}}, {16, {160, 16}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect);
        TextItem text = MakeText(40, 16, c.effect, TextItem::Kind::SingleLine);
        text.RenderDocument(*document);
        EXPECT_EQ(text.contentSize, c.content);
        EXPECT_EQ(text.pageCount, 4);
    }
}

TEST_F(TextItemTest, SingleLineContinuousMovesWidenByItemWidthsUntilTheLineFits)
{
    FontRecord record;
    const TextRasteriser rasteriser(record);
    struct Case
    {
        const char *text;
        int itemWidth;
    };
    const Case cases[] = {{"字", 40}, {"向左连移的一条很长的文本", 40}, {"向左连移的一条很长的文本", 64}};
    for (const Case &c : cases) {
        for (int effect : {19, 20}) {
            SCOPED_TRACE(c.text);
            SCOPED_TRACE(effect);
            TextItem text = MakeText(c.itemWidth, 24, effect, TextItem::Kind::SingleLine);
            // Top alignment puts the line at row 0 of the 24-row item, matching the expected
            // point.
            text.verticalAlignment = TextItem::AlignTop;
            text.RenderDocument(*MakeDocument({Q(c.text)}));
            const int natural = rasteriser.Extent(Q(c.text)).width();
            // The natural width rounds up to whole item widths, at least one: a natural width of
            // 100 on a 40-dot item gives 3 x 40 = 120 and a pageCount of 3.
            const int width = std::max(1, (natural + c.itemWidth - 1) / c.itemWidth) * c.itemWidth;
            EXPECT_EQ(text.contentSize, QSize(width, 24));
            EXPECT_EQ(text.pageCount, width / c.itemWidth);
            EXPECT_EQ(RowsFromImage(text.contentBitmap),
                      RowsFromImage(Expected({width, 24}, {{QPoint(0, 0), Q(c.text)}})));
        }
    }
}

TEST_F(TextItemTest, BreaksInASingleLineFileAreSpaces)
{
    // A file may hold paragraph and line breaks though the editor strips them: the
    // widening must end, and the breaks show as spaces.
    auto document = MakeDocument({Q("一二"), Q("三四")});
    QTextCursor cursor(document.get());
    cursor.movePosition(QTextCursor::End);
    // Adds a line separator inside the last paragraph, besides the paragraph break between 一二 and
    // 三四.
    cursor.insertText(QString(QChar::LineSeparator) + Q("五"), Format(16));
    TextItem text = MakeText(40, 16, 19, TextItem::Kind::SingleLine);
    text.RenderDocument(*document);
    FontRecord record;
    // Each break counts as one space, so the measured width is that of the joined line with two
    // spaces.
    const int natural = TextRasteriser(record).Extent(Q("一二 三四 五")).width();
    // Rounded up to whole 40-dot item widths, as in the widening test.
    const int width = (natural + 39) / 40 * 40;
    EXPECT_EQ(text.contentSize, QSize(width, 16));
    EXPECT_EQ(RowsFromImage(text.contentBitmap),
              RowsFromImage(Expected({width, 16}, {{QPoint(0, 0), Q("一二 三四 五")}})));
}

TEST_F(TextItemTest, LineSpacingAndParagraphSpacingMakeTallerLines)
{
    struct Case
    {
        const char *name;
        QTextBlockFormat::LineHeightTypes type;
        qreal value;
        int before;
        int after;
        int pageCount;   // three lines of 16 on a 40-dot page
    };
    // Three 16-dot lines on a 40-dot page: single spacing fits two (32); one and a half makes
    // 24-dot lines, one a page; at least 20 fits two in exactly 40; exactly 12 fits all three in
    // 36; 10 dots before each makes 26-dot lines, one a page.
    const Case cases[] = {
        {"single", QTextBlockFormat::SingleHeight, 0, 0, 0, 2},
        {"one and a half", QTextBlockFormat::ProportionalHeight, 150, 0, 0, 3},
        {"at least 20", QTextBlockFormat::MinimumHeight, 20, 0, 0, 2},
        {"exactly 12", QTextBlockFormat::FixedHeight, 12, 0, 0, 1},
        {"space before", QTextBlockFormat::SingleHeight, 0, 10, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto document = MakeDocument({Q("一"), Q("二"), Q("三")});
        QTextCursor cursor(document.get());
        // Selecting the whole document merges the block format into all three paragraphs.
        cursor.select(QTextCursor::Document);
        QTextBlockFormat block;
        block.setLineHeight(c.value, c.type);
        block.setTopMargin(c.before);
        block.setBottomMargin(c.after);
        cursor.mergeBlockFormat(block);
        TextItem text = MakeText(32, 40, 1);
        text.RenderDocument(*document);
        EXPECT_EQ(text.pageCount, c.pageCount);
    }
}

TEST_F(TextItemTest, ColoursComeFromTheColourTable)
{
    struct Case
    {
        QColor textColour;
        int pixels;
        QRgb drawn;
    };
    // With pixels 0, an unset colour, black and dark red draw red, pure green draws green, near
    // yellow yellow, and white white; with pixels 1, red and the unset colour draw green.
    const Case cases[] = {
        {QColor(), 0, qRgb(255, 0, 0)},           {QColor(0, 0, 0), 0, qRgb(255, 0, 0)},
        {QColor(200, 30, 30), 0, qRgb(255, 0, 0)}, {QColor(0, 255, 0), 0, qRgb(0, 255, 0)},
        {QColor(250, 250, 0), 0, qRgb(255, 255, 0)}, {QColor(255, 0, 0), 1, qRgb(0, 255, 0)},
        {QColor(), 1, qRgb(0, 255, 0)},           {QColor(255, 255, 255), 0, qRgb(255, 255, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textColour.name().toStdString() + " pixels " + std::to_string(c.pixels));
        TextItem text = MakeText(32, 16, 1);
        text.renderContext.pixels = c.pixels;
        text.RenderDocument(*MakeDocument({Q("国")}, 16, c.textColour));
        EXPECT_EQ(RowsFromImage(text.contentBitmap),
                  RowsFromImage(Expected({32, 16}, {{QPoint(0, 0), Q("国")}}, 16, c.drawn)));
    }
}

TEST_F(TextItemTest, StretchAndOffsetApplyToEachPage)
{
    const auto document = MakeDocument(FiveLines);
    TextItem plain = MakeText(64, 32, 1);
    plain.RenderDocument(*document);
    TextItem moved = MakeText(64, 32, 1);
    // The offset must move each page's content 3 rows down inside its own page, not the whole
    // content as one strip.
    moved.verticalOffsetDots = 3;
    moved.RenderDocument(*document);
    ASSERT_EQ(moved.contentBitmap.size(), plain.contentBitmap.size());
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        QImage shifted(64, 32, QImage::Format_RGB32);
        shifted.fill(Qt::black);
        // Page `page` of the plain render moved down 3: its top 3 rows stay black and its last 3
        // rows drop off rather than spill onto the next page.
        for (int y = 0; y + 3 < 32; ++y)
            for (int x = 0; x < 64; ++x)
                shifted.setPixel(x, y + 3, plain.contentBitmap.pixel(x, page * 32 + y));
        EXPECT_EQ(RowsFromImage(moved.contentBitmap.copy(0, page * 32, 64, 32)), RowsFromImage(shifted));
    }
}

TEST_F(TextItemTest, ContentBeyondWhatCanBeSentMakesNoBitmap)
{
    // 4096 pages of 16 rows are 65536 rows, one more than can be sent.
    QStringList lines;
    // 4096 one-line pages of 16 rows reach 65536 rows, one more than can be sent.
    for (int i = 0; i < 4096; ++i)
        lines << Q("字");
    TextItem text = MakeText(32, 16, 1);
    text.RenderDocument(*MakeDocument(lines));
    EXPECT_TRUE(text.IsTooLong());
    // The measured size is still kept, but no bitmap is made and pageCount becomes -1.
    EXPECT_EQ(text.contentSize, QSize(32, 65536));
    EXPECT_TRUE(text.contentBitmap.isNull());
    EXPECT_EQ(text.pageCount, -1);

    // 4095 pages make 65520 rows, inside the limit, so the bitmap is made again.
    lines.removeLast();
    text.RenderDocument(*MakeDocument(lines));
    EXPECT_FALSE(text.IsTooLong());
    EXPECT_EQ(text.contentBitmap.size(), QSize(32, 65520));
    EXPECT_EQ(text.pageCount, 4095);
}

TEST_F(TextItemTest, RenderReadsTheFileAndKeepsItsPicturesWhenTheFileIsMissing)
{
    TempDataDir dir;
    // Render resolves the item's text as a path under the data directory, here the temporary one.
    SetDataDirectory(dir.path());
    dir.WriteFile(Q("Project/t.rtf"), WriteRtf(*MakeDocument({Q("一二"), Q("三四")})));
    TextItem text = MakeText(40, 16, 1);
    text.text = Q("Project/t.rtf");
    text.Render();
    EXPECT_FALSE(text.fileMissing());
    EXPECT_EQ(text.pageCount, 2);
    EXPECT_EQ(RowsFromImage(text.contentBitmap),
              RowsFromImage(Expected({40, 32}, {{QPoint(0, 0), Q("一二")}, {QPoint(0, 16), Q("三四")}})));

    const QImage before = text.contentBitmap;
    text.text = Q("Project/gone.rtf");
    // A missing file sets fileMissing but leaves pageCount and contentBitmap from the last render.
    text.Render();
    EXPECT_TRUE(text.fileMissing());
    EXPECT_EQ(text.pageCount, 2);
    EXPECT_EQ(text.contentBitmap, before);

    // A file without the RTF header is plain text.
    dir.WriteFile(Q("Project/plain.rtf"), QByteArray("一二"));
    // Bytes without the RTF header are read as plain text and drawn at the same 16-dot height
    // Expected uses, on one 40 x 16 page.
    text.text = Q("Project/plain.rtf");
    text.Render();
    EXPECT_EQ(text.pageCount, 1);
    EXPECT_EQ(RowsFromImage(text.contentBitmap), RowsFromImage(Expected({40, 16}, {{QPoint(0, 0), Q("一二")}})));
    // Restores the data directory so later tests do not read from the removed temporary one.
    SetDataDirectory(QDir::currentPath());
}

TEST_F(TextItemTest, PagesArePackedPageByPageWithTheScreensPlanes)
{
    // Three 64 x 16 pages: 128 bytes a plane a page.
    const auto red = MakeDocument({Q("一"), Q("二"), Q("三")}, 16, QColor(255, 0, 0));
    const auto yellow = MakeDocument({Q("一"), Q("二"), Q("三")}, 16, QColor(255, 255, 0));
    TextItem oneColour = MakeText(64, 16, 1);
    oneColour.RenderDocument(*red);
    std::vector<quint8> block;
    // One colour packs one bit per dot: a 64 x 16 page is 1024 bits, 128 bytes, and three pages
    // 384.
    EXPECT_EQ(oneColour.EncodeData(block), 3 * 128);

    for (const auto *document : {red.get(), yellow.get()}) {
        TextItem twoColour = MakeText(64, 16, 1);
        // Setting colors to 1 gives two planes, so 256 bytes a page.
        twoColour.renderContext.colors = 1;
        twoColour.RenderDocument(*document);
        std::vector<quint8> planes;
        ASSERT_EQ(twoColour.EncodeData(planes), 3 * 256);
        const bool isYellow = document == yellow.get();
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(page);
            // Each page holds its red plane first and its green plane right after, before the next
            // page begins.
            const auto redPlane = planes.begin() + page * 256;
            const auto greenPlane = redPlane + 128;
            // Red bytes first, then the green bytes of the same page.
            EXPECT_TRUE(std::any_of(redPlane, greenPlane, [](quint8 b) { return b != 0; }));
            EXPECT_EQ(std::vector<quint8>(redPlane, greenPlane), std::vector<quint8>(redPlane, redPlane + 128));
            const bool greenLit = std::any_of(greenPlane, greenPlane + 128, [](quint8 b) { return b != 0; });
            // Red text leaves the green plane dark; yellow lights it with the same bytes as the
            // red plane.
            EXPECT_EQ(greenLit, isYellow);
            if (isYellow)
                EXPECT_EQ(std::vector<quint8>(greenPlane, greenPlane + 128), std::vector<quint8>(redPlane, greenPlane));
        }
    }
}

TEST_F(TextItemTest, FrameEffectsSendEveryFrame)
{
    TextItem text = MakeText(64, 16, 59);
    text.RenderDocument(*MakeDocument({Q("一")}));
    std::vector<quint8> block;
    // This effect sends every frame EffectEngine::FrameSequenceOf lists for a 64 x 16 item, 128
    // bytes each; both the returned count and the bytes written must match.
    const std::vector<int> frames = EffectEngine::FrameSequenceOf(59, 64, 16, 64, 16);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(text.EncodeData(block), int(frames.size()) * 128);
    EXPECT_EQ(block.size(), frames.size() * 128);
}

// A text nobody shows is laid out without drawing, and packs band by band to the
// bytes the drawn text packs to: pages stacked and side by side, the whole text of
// the up move, the widened single line, several bands, stretch and offset, colours.
TEST_F(TextItemTest, AReleasedTextPacksBandByBandAsTheDrawnOnePacks)
{
    struct Case
    {
        TextItem::Kind kind;
        int effect, width, height, paragraphs, stretch, offset, colors, alignment;
        bool severalBands;
    };
    using K = TextItem::Kind;
    const Case cases[] = {
        {K::MultiLine, StaticEffect, 256, 64, 700, 0, 0, 2, TextItem::AlignTop, true},
        {K::MultiLine, StaticEffect, 256, 64, 700, -5, 7, 0, TextItem::AlignBottom, true},
        {K::MultiLine, MoveUpEffect, 256, 64, 700, 3, -2, 1, TextItem::AlignTop, true},
        {K::MultiLine, MoveLeftPausedEffect, 256, 64, 700, 0, 0, 0, TextItem::AlignCentre, true},
        {K::SingleLine, MoveLeftEffect, 128, 96, 300, 0, 0, 2, TextItem::AlignCentre, true},
        {K::SingleLine, MoveRightEffect, 128, 96, 300, 6, 3, 0, TextItem::AlignCentre, true},
        {K::SingleLine, StaticEffect, 100, 20, 10, 0, 0, 1, TextItem::AlignCentre, false},
    };
    TempDataDir dir;
    SetDataDirectory(dir.path());
    const QColor colours[] = {Qt::red, Qt::green, Qt::yellow, Qt::white};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " paragraphs " << c.paragraphs << " stretch "
                                        << c.stretch << " offset " << c.offset);
        QTextDocument document;
        QTextCursor cursor(&document);
        for (int i = 0; i < c.paragraphs; ++i) {
            // Sizes cycle 12, 16 and 20 dots and colours red, green, yellow and white, so lines
            // differ in height and colour; gjpq adds descenders.
            const QTextCharFormat format = Format(12 + 4 * (i % 3), colours[i % 4]);
            if (i > 0)
                cursor.insertBlock(QTextBlockFormat(), format);
            cursor.insertText(Q("第%1行 gjpq 欢迎").arg(i + 1), format);
        }
        dir.WriteFile(Q("Project/band.rtf"), WriteRtf(document));
        TextItem drawn = MakeText(c.width, c.height, c.effect, c.kind);
        drawn.text = Q("Project/band.rtf");
        drawn.verticalAlignment = c.alignment;
        drawn.verticalStretchDots = c.stretch;
        drawn.verticalOffsetDots = c.offset;
        drawn.renderContext.colors = c.colors;
        // The copy shares every setting, so ExpectReleasedPacksAsDrawn can compare the undrawn
        // path with the drawn one.
        TextItem released = drawn;
        ExpectReleasedPacksAsDrawn(drawn, released, c.severalBands);
    }

    // Without its file a text is neither measured nor packed on its own: drawing it
    // keeps what it had.
    TextItem missing = MakeText(64, 16, StaticEffect);
    missing.text = Q("Project/gone.rtf");
    // Without its file ReleaseUndrawn returns false and EncodeReleasedData returns -1 without
    // writing a byte.
    EXPECT_FALSE(missing.ReleaseUndrawn());
    std::vector<quint8> out;
    EXPECT_EQ(missing.EncodeReleasedData(out), -1);
    EXPECT_TRUE(out.empty());
    SetDataDirectory(QDir::currentPath());
}
