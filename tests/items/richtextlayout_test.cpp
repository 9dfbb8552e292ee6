/*
 * Checks that RichTextLayout measures a QTextDocument in dots: each line is as high as its tallest
 * cell, pages are made of whole lines, and text wraps to a given width. Each test builds a
 * document and constructs the layout with the single-line flag set or not. It then calls LayOut
 * with a width before reading lines, heights or pages.
 */
#include "items/richtextlayout.h"

#include "items/fontsubstitution.h"
#include "items/rtf/richtextformat.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace {

class RichTextLayoutTest : public ::testing::Test
{
protected:
    // Installed once before the suite's tests, so every layout here resolves faces through the
    // same substitutions.
    static void SetUpTestSuite() { InstallFontSubstitutions(); }
};

// One paragraph per size, each holding one character of that cell height.
void AddParagraphs(QTextDocument &document, const std::vector<int> &sizesDots)
{
    QTextCursor cursor(&document);
    for (size_t i = 0; i < sizesDots.size(); ++i) {
        QTextCharFormat format;
        RichText::SetFace(format, QStringLiteral("宋体"));
        RichText::SetSizeDots(format, sizesDots[i]);
        // The empty document's first block is reused through setBlockCharFormat; each later size
        // starts a new block carrying its format.
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), format);
        else
            cursor.setBlockCharFormat(format);
        cursor.insertText(QStringLiteral("字"), format);
    }
}

} // namespace

TEST_F(RichTextLayoutTest, LinesAreAsHighAsTheirCellsAndEmptyLinesAsTheirMark)
{
    QTextDocument document;
    AddParagraphs(document, {16, 24, 12});
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat mark;
    RichText::SetSizeDots(mark, 20);
    cursor.insertBlock(QTextBlockFormat(), mark);   // an empty line of 20 dots
    RichTextLayout layout(document, false, 0);
    layout.LayOut(64);
    ASSERT_EQ(layout.lineCount(), 4);
    EXPECT_EQ(layout.LineHeight(0), 16);
    EXPECT_EQ(layout.LineHeight(1), 24);
    EXPECT_EQ(layout.LineHeight(2), 12);
    EXPECT_EQ(layout.LineHeight(3), 20);
    // 16 + 24 + 12 + 20 = 72.
    EXPECT_EQ(layout.TotalHeight(), 72);

    // A single line joins the paragraphs.
    RichTextLayout single(document, true, 0);
    single.LayOut(640);
    EXPECT_EQ(single.lineCount(), 1);
    // Joined on one line, the height is that of the tallest cell, 24.
    EXPECT_EQ(single.LineHeight(0), 24);
}

TEST_F(RichTextLayoutTest, PagesTakeWholeLinesAndAtLeastOne)
{
    QTextDocument document;
    AddParagraphs(document, {16, 16, 40, 16, 8, 8});
    RichTextLayout layout(document, false, 0);
    layout.LayOut(64);
    using Range = RichTextLayout::Range;
    // Ranges read as first line, line count, height. At 32, 16+16 fills the first page, the 40-dot
    // line exceeds 32 but stands alone, and 16+8+8 = 32 fills the last page. At 5 every line
    // overflows and takes a page of its own.
    EXPECT_EQ(layout.Paginate(32), (std::vector<Range>{{0, 2, 32}, {2, 1, 40}, {3, 3, 32}}));
    EXPECT_EQ(layout.Paginate(5), (std::vector<Range>{{0, 1, 16}, {1, 1, 16}, {2, 1, 40}, {3, 1, 16}, {4, 1, 8},
                                                      {5, 1, 8}}));
    EXPECT_EQ(layout.Fit(4, 100), (Range{4, 2, 16}));
    // Starting past the last line there is nothing left, so the range is empty.
    EXPECT_EQ(layout.Fit(6, 100), (Range{6, 0, 0}));
}

TEST_F(RichTextLayoutTest, WordsWrapToTheWidthAndLongOnesBreakAnywhere)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    RichText::SetFace(format, QStringLiteral("宋体"));
    RichText::SetSizeDots(format, 16);
    cursor.insertText(QStringLiteral("一二三四五六"), format);
    RichTextLayout layout(document, false, 0);
    const int natural = layout.NaturalWidth();
    ASSERT_GT(natural, 0);
    layout.LayOut(natural);
    EXPECT_EQ(layout.lineCount(), 1);
    layout.LayOut(natural / 2);
    EXPECT_EQ(layout.lineCount(), 2);
    // The text has no spaces, so at a sixth of the width the breaks fall between characters, one
    // character per line.
    layout.LayOut(natural / 6);
    EXPECT_EQ(layout.lineCount(), 6);
}
