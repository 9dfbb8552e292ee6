/*
 * Checks table editing: new grids with letter and number labels and default cells, merging and
 * splitting blocks, and inserting and deleting rows and columns so that blocks move or split with
 * them. It then checks drawing a grid into a picture item's source bitmap and cutting that into
 * pages. Row 0 and column 0 are the fixed label row and column, and data cells are numbered from
 * 1. Texts renders the grid as one string per row, so an edit can be compared as a whole.
 */
#include "items/pictureitem.h"
#include "items/tablegrid.h"
#include "items/tablepainter.h"

#include "asciiimage.h"

#include <gtest/gtest.h>

namespace {

// Each cell's text, row by row, "." for an empty one and "#" for one covered by a block.
std::vector<std::string> Texts(const TableGrid &grid)
{
    std::vector<std::string> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const TableCell &cell = grid.cell(r, c);
            // A covered cell prints "#". The block's top-left cell prints its own text.
            line += cell.covered ? std::string("#") : cell.text.isEmpty() ? std::string(".") : cell.text.toStdString();
            line += c + 1 < grid.columnCount() ? " " : "";
        }
        rows.push_back(line);
    }
    return rows;
}

TableGrid Lettered(int rows, int columns)
{
    TableGrid grid = TableGrid::New(rows, columns, QStringLiteral("宋体"));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            grid.cell(r, c).text = QString(QChar(u'a' + (r - 1) * columns + (c - 1)));
    return grid;
}

} // namespace

TEST(TableGrid, NewTableHasFixedLabelsDefaultSizesAndCells)
{
    // Asking for 0 rows gives 1 plus the fixed row. 28 columns plus the fixed one make 29. The
    // letter labels run A to Z and then start again at A.
    const TableGrid grid = TableGrid::New(0, 28, QStringLiteral("宋体"));
    EXPECT_EQ(grid.rowCount(), 2);      // a count below 1 counts as 1
    EXPECT_EQ(grid.columnCount(), 29);
    EXPECT_EQ(grid.cell(0, 1).text, QStringLiteral("A"));
    EXPECT_EQ(grid.cell(0, 26).text, QStringLiteral("Z"));
    EXPECT_EQ(grid.cell(0, 27).text, QStringLiteral("A"));
    EXPECT_EQ(grid.cell(1, 0).text, QStringLiteral("1"));
    EXPECT_EQ(grid.cell(0, 1).format, CellFormat::FixedLabel);
    EXPECT_EQ(grid.columnWidths()[1], 80);
    const TableCell &cell = grid.cell(1, 5);
    EXPECT_EQ(cell.format, 0x2010);
    EXPECT_EQ(cell.font.faceName, QStringLiteral("宋体"));
    EXPECT_EQ(cell.font.height, 16);
    EXPECT_FALSE(cell.StartsBlock());
}

TEST(TableGrid, MergeMarksTheBlockAndSplitResetsIt)
{
    TableGrid grid = Lettered(3, 3);
    // Merge takes top, left, bottom and right. The top-left cell keeps its text, and the other
    // three become covered cells that point back to it as their owner.
    ASSERT_TRUE(grid.Merge(1, 1, 2, 2));
    EXPECT_EQ(Texts(grid), (std::vector<std::string>{". A B C", "1 a # c", "2 # # f", "3 g h i"}));
    const TableCell &start = grid.cell(1, 1);
    EXPECT_EQ((std::vector<int>{start.mergeTop, start.mergeLeft, start.mergeBottom, start.mergeRight}),
              (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(start.merged, 1);
    EXPECT_EQ(start.covered, 0);
    EXPECT_EQ(grid.cell(2, 2).ownerRow, 1);
    EXPECT_EQ(grid.cell(2, 2).ownerColumn, 1);
    EXPECT_EQ(grid.cell(2, 2).merged, 1);
    EXPECT_EQ(grid.cell(3, 3).merged, 0);
    // One cell is no block.
    EXPECT_FALSE(grid.Merge(3, 3, 3, 3));
    // Splitting from a covered cell resets the whole block.
    grid.Split(2, 2, 2, 2);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) {
            const TableCell &cell = grid.cell(r, c);
            EXPECT_EQ((std::vector<int>{cell.mergeTop, cell.mergeLeft, cell.mergeBottom, cell.mergeRight, cell.ownerRow,
                                        cell.ownerColumn, cell.covered, cell.merged}),
                      (std::vector<int>{-1, -1, -1, -1, -1, -1, 0, 0}));
        }
}

TEST(TableGrid, InsertAndDeleteMoveCellsAndBlocks)
{
    struct Case { const char *name; void (*change)(TableGrid &); std::vector<std::string> expected; };
    // InsertRows and InsertColumns insert count rows or columns before the given index. Inserting
    // at rowCount adds rows at the end.
    const Case cases[] = {
        {"two rows before row 2", [](TableGrid &g) { g.InsertRows(2, 2); },
         {". A B C", "1 a b c", "2 . . .", "3 . . .", "4 d e f", "5 g h i"}},
        {"a row at the end", [](TableGrid &g) { g.InsertRows(g.rowCount(), 1); },
         {". A B C", "1 a b c", "2 d e f", "3 g h i", "4 . . ."}},
        {"a column before column 1", [](TableGrid &g) { g.InsertColumns(1, 1); },
         {". A B C D", "1 . a b c", "2 . d e f", "3 . g h i"}},
        {"delete row 2", [](TableGrid &g) { g.DeleteRow(2); }, {". A B C", "1 a b c", "2 g h i"}},
        {"delete column 3", [](TableGrid &g) { g.DeleteColumn(3); }, {". A B", "1 a b", "2 d e", "3 g h"}},
        {"the fixed row stays", [](TableGrid &g) { g.DeleteRow(0); }, {". A B C", "1 a b c", "2 d e f", "3 g h i"}},
        {"a block below moves down", [](TableGrid &g) { g.Merge(2, 2, 3, 3); g.InsertRows(1, 1); },
         {". A B C", "1 . . .", "2 a b c", "3 d e #", "4 g # #"}},
        {"a row cutting a block splits it", [](TableGrid &g) { g.Merge(1, 1, 2, 1); g.InsertRows(2, 1); },
         {". A B C", "1 a b c", "2 . . .", "3 d e f", "4 g h i"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableGrid grid = Lettered(3, 3);
        c.change(grid);
        EXPECT_EQ(Texts(grid), c.expected);
    }
    // The moved block still points at its own top-left cell.
    TableGrid grid = Lettered(3, 3);
    grid.Merge(2, 2, 3, 3);
    grid.InsertRows(1, 1);
    // After the move the block's bounds and its owner references all name the shifted top-left
    // cell, now row 3.
    EXPECT_EQ(grid.cell(3, 2).mergeTop, 3);
    EXPECT_EQ(grid.cell(4, 3).ownerRow, 3);
    // The last row or column beside the fixed ones is kept.
    TableGrid single = Lettered(1, 1);
    EXPECT_FALSE(single.DeleteRow(1));
    EXPECT_FALSE(single.DeleteColumn(1));
}

TEST(TablePicture, SourceBitmapLeavesOutTheFixedRowAndColumn)
{
    TableGrid grid = TableGrid::New(2, 2, QStringLiteral("宋体"));
    grid.SetColumnWidth(1, 4);
    grid.SetColumnWidth(2, 5);
    grid.SetRowHeight(1, 3);
    grid.SetRowHeight(2, 4);
    // Every cell is outlined on its own, so where two cells meet the borders show as a double
    // "RR".
    const QImage source = TablePainter::SourceBitmap(grid);
    // (32 + 4 + 5 - 32) x (20 + 3 + 4 - 20): the grid lines of every cell.
    EXPECT_EQ(RowsFromImage(source), (std::vector<std::string>{"RRRRRRRRR",
                                                               "R..RR...R",
                                                               "RRRRRRRRR",
                                                               "RRRRRRRRR",
                                                               "R..RR...R",
                                                               "R..RR...R",
                                                               "RRRRRRRRR"}));
    grid.Merge(1, 1, 2, 2);
    // The merged block draws as one outline around all four cells.
    EXPECT_EQ(RowsFromImage(TablePainter::SourceBitmap(grid)), (std::vector<std::string>{"RRRRRRRRR",
                                                                                         "R.......R",
                                                                                         "R.......R",
                                                                                         "R.......R",
                                                                                         "R.......R",
                                                                                         "R.......R",
                                                                                         "RRRRRRRRR"}));
}

TEST(TablePicture, CellTextIsDrawnInItsColourWithDotsFullyOnOrOff)
{
    TableGrid grid = TableGrid::New(1, 1, QStringLiteral("宋体"));
    grid.cell(1, 1).text = QStringLiteral("国");
    grid.cell(1, 1).colour = 0x00FF00;   // green
    const QImage source = TablePainter::SourceBitmap(grid);
    // One default cell is 80 x 20 dots. The loop skips the outer border and counts only dots
    // inside it.
    ASSERT_EQ(source.size(), QSize(80, 20));
    int green = 0, other = 0;
    for (int y = 1; y < source.height() - 1; ++y)
        for (int x = 1; x < source.width() - 1; ++x) {
            const QRgb pixel = source.pixel(x, y);
            if (pixel == qRgb(0, 255, 0))
                ++green;
            else if (pixel != qRgb(0, 0, 0))
                ++other;
        }
    EXPECT_GT(green, 20);
    // No dot may be a shade between black and green. Text dots are either fully on or off.
    EXPECT_EQ(other, 0);
}

TEST(TablePicture, AWideTableIsCutIntoPagesLikeAPicture)
{
    // Three columns of 80 dots: 240 x 20 on a 64 x 20 item in zoom mode 0 with
    // effect 1 gives 4 stacked pages.
    PictureItem item(KindTable);
    item.SetItemSize(64, 20);
    item.effect = 1;
    ASSERT_TRUE(item.SetTable(TableGrid::New(1, 3, QStringLiteral("宋体"))));
    EXPECT_EQ(item.sourceBitmap.size(), QSize(240, 20));
    item.Render();
    // Pages of 64 x 20 stack into 64 x 80, and the page count comes out as 4.
    EXPECT_EQ(item.contentBitmap.size(), QSize(64, 80));
    EXPECT_EQ(item.pageCount, 4);
    // Tables light a dot from component 2 on, like text.
    std::vector<quint8> out;
    // One bit for each dot: 64 x 80 / 8 = 640 bytes. The first byte is the first eight dots of the
    // top grid line, all lit.
    EXPECT_EQ(item.EncodeData(out), 64 * 80 / 8);
    EXPECT_EQ(out[0], 0xFF);   // the top grid line
}

TEST(TablePicture, TooLargeATableIsRefused)
{
    TableGrid grid = TableGrid::New(1, 1, QStringLiteral("宋体"));
    // A column this wide makes the picture too large. No bitmap is made, SetTable fails and the
    // item's source stays null.
    grid.SetColumnWidth(1, TableGrid::MaxSizeDots);
    EXPECT_TRUE(TablePainter::SourceBitmap(grid).isNull());
    PictureItem item(KindTable);
    EXPECT_FALSE(item.SetTable(grid));
    EXPECT_TRUE(item.sourceBitmap.isNull());
}
