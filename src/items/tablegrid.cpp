/*
 * Keeps a table as three parallel vectors: row heights, column widths and a row-major cell vector
 * indexed as row × columnCount + column, where row 0 and column 0 hold labels. A merged block
 * lives in its start cell's four merge fields, and every other member is marked covered and points
 * back to that start through ownerRow and ownerColumn. Each structural edit first splits the
 * blocks it would cut. It then rebuilds or erases cells, shifts the stored row or column indices,
 * and relabels the fixed cells, so m_cells always stays rowCount × columnCount.
 */
#include "items/tablegrid.h"

#include <algorithm>

bool TableCell::StartsBlock() const
{
    // A start whose rectangle is one cell (bottom == top and right == left) does not count, so a
    // 1×1 merge range reads as no block.
    return mergeTop >= 0 && mergeLeft >= 0 && (mergeBottom > mergeTop || mergeRight > mergeLeft);
}

// Clears both roles a cell can have in a block, start and member, so afterwards it reads as a
// plain cell.
void TableCell::ResetMerge()
{
    mergeTop = mergeLeft = mergeBottom = mergeRight = -1;
    covered = 0;
    ownerRow = ownerColumn = -1;
    merged = 0;
}

TableGrid TableGrid::New(int rows, int columns, const QString &faceName)
{
    TableGrid grid;
    grid.m_newCellFace = faceName;
    // The +1 adds the fixed row and column; qMax turns 0 or negative counts into one body row or
    // column, e.g. New(0, 3, f) makes a 2×4 grid.
    grid.Reset(qMax(1, rows) + 1, qMax(1, columns) + 1);
    return grid;
}

bool TableGrid::IsValidCell(int row, int column) const
{
    return row >= 0 && column >= 0 && row < rowCount() && column < columnCount();
}

void TableGrid::SetRowHeight(int row, int heightDots)
{
    // Out-of-range rows are ignored; the height is clamped to 0..MaxSizeDots, so -5 becomes 0 and
    // 40000 becomes 32767.
    if (row >= 0 && row < rowCount())
        m_rowHeights[size_t(row)] = qBound(0, heightDots, MaxSizeDots);
}

void TableGrid::SetColumnWidth(int column, int widthDots)
{
    if (column >= 0 && column < columnCount())
        m_columnWidths[size_t(column)] = qBound(0, widthDots, MaxSizeDots);
}

TableCell TableGrid::NewCell() const
{
    TableCell cell;
    cell.font.faceName = m_newCellFace;
    // Colour and format keep the TableCell defaults; only the face, height and weight are set
    // here.
    cell.font.height = DefaultFontHeight;
    cell.font.weight = 400;
    return cell;
}

void TableGrid::Reset(int rows, int columns)
{
    // Reset(0, 5000), for example, yields 1 row and 1000 columns.
    rows = qBound(1, rows, MaxRows);
    columns = qBound(1, columns, MaxColumns);
    m_rowHeights.assign(size_t(rows), DefaultRowHeightDots);
    m_columnWidths.assign(size_t(columns), DefaultColumnWidthDots);
    // Only the fixed column gets a narrower width; the fixed row keeps the default height.
    m_columnWidths[0] = FixedColumnWidthDots;
    m_cells.assign(size_t(rows) * size_t(columns), NewCell());
    RelabelFixedCells();
}

QString TableGrid::RowLabel(int row)
{
    return QString::number(row);
}

QString TableGrid::ColumnLabel(int column)
{
    return column <= 0 ? QString() : QString(QChar(u'A' + (column - 1) % 26));
}

void TableGrid::RelabelFixedCells()
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            // Only row 0 and column 0 are rewritten; body cells keep their text, fonts and merges.
            if (row != 0 && column != 0)
                continue;
            // Built from a plain TableCell, not NewCell, so a fixed cell has an empty face (the
            // default font) and no merge state.
            TableCell fixed;
            fixed.format = CellFormat::FixedLabel;
            fixed.colour = 0;
            // The corner cell (0, 0) gets ColumnLabel(0), an empty label.
            fixed.text = row == 0 ? ColumnLabel(column) : RowLabel(row);
            cell(row, column) = fixed;
        }
    }
}

qint64 TableGrid::TotalHeightDots() const
{
    qint64 sum = 0;
    // Negative heights count as 0, matching the offsets that TablePainter::DrawGrid builds.
    for (qint32 h : m_rowHeights)
        sum += qMax(0, h);
    return sum;
}

qint64 TableGrid::TotalWidthDots() const
{
    qint64 sum = 0;
    for (qint32 w : m_columnWidths)
        sum += qMax(0, w);
    return sum;
}

void TableGrid::ResetBlock(int row, int column)
{
    // Copied by value: the loop below clears the start cell itself first, and reading through a
    // reference would then lose the block's bounds mid-loop.
    const TableCell start = cell(row, column);
    if (!start.StartsBlock()) {
        cell(row, column).ResetMerge();
        return;
    }
    for (int r = start.mergeTop; r <= start.mergeBottom; ++r)
        for (int c = start.mergeLeft; c <= start.mergeRight; ++c)
            if (IsValidCell(r, c))
                cell(r, c).ResetMerge();
}

void TableGrid::SplitBlocksTouching(int top, int left, int bottom, int right)
{
    // Starts at 1 because Merge never lets a block start in the fixed row or column; the scan
    // visits every body cell.
    for (int row = 1; row < rowCount(); ++row) {
        for (int column = 1; column < columnCount(); ++column) {
            const TableCell &c = cell(row, column);
            if (!c.StartsBlock())
                continue;
            // Inclusive rectangle overlap: a block on rows 2..4 touches rows 4..5 but not 5..6.
            const bool touches = c.mergeTop <= bottom && c.mergeBottom >= top && c.mergeLeft <= right && c.mergeRight >= left;
            if (touches)
                ResetBlock(row, column);
        }
    }
}

bool TableGrid::InsertRows(int row, int count)
{
    // The limits are checked in qint64 before anything changes, so the sum cannot overflow and a
    // refused call leaves the grid untouched.
    if (count < 1 || row < 1 || row > rowCount() || qint64(rowCount()) + count > MaxRows
        || (qint64(rowCount()) + count) * columnCount() > MaxCells)
        return false;
    // A block the new rows would cut through is split.
    if (row < rowCount())
        SplitBlocksTouching(row - 1, 0, row, columnCount() - 1);
    // The split above covers both rows beside the gap (row-1 and row), so every block with a cell
    // on either side is dissolved before cells move.
    const int columns = columnCount();
    std::vector<TableCell> cells;
    cells.reserve((size_t(rowCount()) + size_t(count)) * size_t(columns));
    for (int r = 0; r < rowCount(); ++r) {
        if (r == row)
            cells.insert(cells.end(), size_t(count) * size_t(columns), NewCell());
        for (int c = 0; c < columns; ++c)
            cells.push_back(cell(r, c));
    }
    // When row == rowCount the loop never meets it, so the new rows are appended; e.g.
    // InsertRows(3, 2) on 3 rows adds rows 3 and 4.
    if (row == rowCount())
        cells.insert(cells.end(), size_t(count) * size_t(columns), NewCell());
    // Stored indices at or past the gap move down by count; -1 never moves because row is at least
    // 1.
    for (TableCell &c : cells) {
        for (qint32 *index : {&c.mergeTop, &c.mergeBottom, &c.ownerRow})
            if (*index >= row)
                *index += count;
    }
    m_cells = std::move(cells);
    // Heights grow after the cells are swapped in; rowCount() is read from the heights, so
    // RelabelFixedCells must come after this line.
    m_rowHeights.insert(m_rowHeights.begin() + row, size_t(count), DefaultRowHeightDots);
    RelabelFixedCells();
    return true;
}

bool TableGrid::InsertColumns(int column, int count)
{
    if (count < 1 || column < 1 || column > columnCount() || qint64(columnCount()) + count > MaxColumns
        || (qint64(columnCount()) + count) * rowCount() > MaxCells)
        return false;
    // Splits every block with a cell in column-1 or column, the two sides of the gap.
    if (column < columnCount())
        SplitBlocksTouching(0, column - 1, rowCount() - 1, column);
    const int columns = columnCount();
    std::vector<TableCell> cells;
    cells.reserve(size_t(rowCount()) * (size_t(columns) + size_t(count)));
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c == column)
                cells.insert(cells.end(), size_t(count), NewCell());
            cells.push_back(cell(r, c));
        }
        // New cells go before old column `column` in each row, or at the row's end when column ==
        // columns.
        if (column == columns)
            cells.insert(cells.end(), size_t(count), NewCell());
    }
    for (TableCell &c : cells) {
        for (qint32 *index : {&c.mergeLeft, &c.mergeRight, &c.ownerColumn})
            if (*index >= column)
                *index += count;
    }
    m_cells = std::move(cells);
    // Index() uses m_columnWidths.size(), so the widths must grow before any cell() call on the
    // new vector.
    m_columnWidths.insert(m_columnWidths.begin() + column, size_t(count), DefaultColumnWidthDots);
    RelabelFixedCells();
    return true;
}

bool TableGrid::DeleteRow(int row)
{
    // Refuses the fixed row, out-of-range rows, and a grid with only one body row left.
    if (row < 1 || row >= rowCount() || rowCount() <= 2)
        return false;
    // After this split no stored index equals `row`, so the shift below only has to lower indices
    // greater than it.
    SplitBlocksTouching(row, 0, row, columnCount() - 1);
    // A row is one contiguous slice in row-major order, so it can be erased in place.
    const auto first = m_cells.begin() + qint64(Index(row, 0));
    m_cells.erase(first, first + columnCount());
    m_rowHeights.erase(m_rowHeights.begin() + row);
    for (TableCell &c : m_cells) {
        for (qint32 *index : {&c.mergeTop, &c.mergeBottom, &c.ownerRow})
            if (*index > row)
                *index -= 1;
    }
    RelabelFixedCells();
    return true;
}

bool TableGrid::DeleteColumn(int column)
{
    if (column < 1 || column >= columnCount() || columnCount() <= 2)
        return false;
    SplitBlocksTouching(0, column, rowCount() - 1, column);
    // A column's cells are not contiguous, so the vector is rebuilt without them.
    std::vector<TableCell> cells;
    cells.reserve(size_t(rowCount()) * size_t(columnCount() - 1));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (c != column)
                cells.push_back(cell(r, c));
    m_cells = std::move(cells);
    m_columnWidths.erase(m_columnWidths.begin() + column);
    for (TableCell &c : m_cells) {
        for (qint32 *index : {&c.mergeLeft, &c.mergeRight, &c.ownerColumn})
            if (*index > column)
                *index -= 1;
    }
    RelabelFixedCells();
    return true;
}

bool TableGrid::Merge(int top, int left, int bottom, int right)
{
    // Clamped to the body: Merge(0, 0, 2, 2) merges rows and columns 1..2, and a bottom past the
    // grid becomes the last row.
    top = qMax(1, top);
    left = qMax(1, left);
    bottom = qMin(bottom, rowCount() - 1);
    right = qMin(right, columnCount() - 1);
    // The refusal comes before any split, so a refused merge changes nothing.
    if (top > bottom || left > right || (top == bottom && left == right))
        return false;
    SplitBlocksTouching(top, left, bottom, right);
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            TableCell &member = cell(r, c);
            member.merged = 1;
            // The start cell is marked merged but not covered, and it keeps no owner.
            if (r == top && c == left)
                continue;
            member.covered = 1;
            member.ownerRow = top;
            member.ownerColumn = left;
        }
    }
    TableCell &start = cell(top, left);
    start.mergeTop = top;
    start.mergeLeft = left;
    start.mergeBottom = bottom;
    start.mergeRight = right;
    return true;
}

void TableGrid::Split(int top, int left, int bottom, int right)
{
    // A plain cell only has its own merge fields cleared; a start cell dissolves its block.
    for (int r = qMax(1, top); r <= qMin(bottom, rowCount() - 1); ++r) {
        for (int c = qMax(1, left); c <= qMin(right, columnCount() - 1); ++c) {
            const TableCell &member = cell(r, c);
            // A covered cell splits the whole block it belongs to, so no block is left
            // with a hole in it.
            if (member.covered && IsValidCell(member.ownerRow, member.ownerColumn))
                ResetBlock(member.ownerRow, member.ownerColumn);
            else
                ResetBlock(r, c);
        }
    }
}
