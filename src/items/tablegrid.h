#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// Text format flags of a table cell, as the platform's text drawing knows them.
namespace CellFormat {
constexpr qint32 Left = 0x0;
constexpr qint32 Centre = 0x1;
constexpr qint32 Right = 0x2;
constexpr qint32 HorizontalMask = 0x3;
constexpr qint32 Top = 0x0;
constexpr qint32 VerticalCentre = 0x4;
constexpr qint32 Bottom = 0x8;
constexpr qint32 VerticalMask = 0xC;
constexpr qint32 WordBreak = 0x10;
constexpr qint32 SingleLine = 0x20;
// New cells: word-wrapped text at the top left.
constexpr qint32 Default = 0x2010;
// The row numbers and column letters of the fixed row and column.
constexpr qint32 FixedLabel = Centre | VerticalCentre | SingleLine;
} // namespace CellFormat

// The font of a cell as the table file stores it. An empty face is the grid's
// default font (the UI face, 16 dots).
struct CellFont
{
    QString faceName;
    qint32 height = 0;     // character cell height in dots (a negative value: its magnitude)
    qint32 weight = 0;     // 400 normal, 700 bold; 0 with the default font
    quint8 italic = 0;
    quint8 underline = 0;
    quint8 strikeOut = 0;

    bool isDefault() const { return faceName.isEmpty(); }
    bool operator==(const CellFont &) const = default;
};

// One cell of a table, field for field what the table file holds of it.
struct TableCell
{
    static constexpr quint32 DefaultColour = 0x000000FF;   // red, as 0x00BBGGRR

    // The block this cell starts (its top-left cell), -1 otherwise.
    qint32 mergeTop = -1;
    qint32 mergeLeft = -1;
    qint32 mergeBottom = -1;
    qint32 mergeRight = -1;
    quint8 covered = 0;      // 1: inside a block that another cell starts
    qint32 ownerRow = -1;    // that cell, -1 when none
    qint32 ownerColumn = -1;
    quint8 merged = 0;       // 1 for every cell of a block
    QString text;
    quint32 colour = DefaultColour;   // text colour, 0x00BBGGRR
    CellFont font;
    qint32 format = CellFormat::Default;

    // True when the cell starts a block of two or more cells.
    bool StartsBlock() const;
    void ResetMerge();
    bool operator==(const TableCell &) const = default;
};

// A table as the table editor shows it and the table item draws it: a grid whose
// first row and first column are fixed (they show the column letters and the row
// numbers and are never drawn on the sign), row heights and column widths in dots,
// and the cells with their merged blocks. Row 0 and column 0 are the fixed ones.
class TableGrid
{
public:
    static constexpr int DefaultColumnWidthDots = 80;
    static constexpr int FixedColumnWidthDots = 32;
    static constexpr int DefaultRowHeightDots = 20;
    static constexpr int DefaultFontHeight = 16;
    // Limits of what a grid may hold, fixed row and column included.
    static constexpr int MaxRows = 10000;
    static constexpr int MaxColumns = 1000;
    static constexpr qint64 MaxCells = 1000000;
    static constexpr int MaxSizeDots = 32767;   // one row or column, and the whole table

    TableGrid() = default;
    // A new table of `rows` x `columns` cells (each at least 1) plus the fixed row
    // and column. Cells get `faceName` at 16 dots and the default format.
    static TableGrid New(int rows, int columns, const QString &faceName);

    int rowCount() const { return int(m_rowHeights.size()); }
    int columnCount() const { return int(m_columnWidths.size()); }
    bool IsValidCell(int row, int column) const;
    TableCell &cell(int row, int column) { return m_cells[Index(row, column)]; }
    const TableCell &cell(int row, int column) const { return m_cells[Index(row, column)]; }
    const std::vector<qint32> &rowHeights() const { return m_rowHeights; }
    const std::vector<qint32> &columnWidths() const { return m_columnWidths; }
    void SetRowHeight(int row, int heightDots);
    void SetColumnWidth(int column, int widthDots);
    // The face new cells get.
    const QString &newCellFace() const { return m_newCellFace; }
    void SetNewCellFace(const QString &face) { m_newCellFace = face; }

    // Makes an empty grid of this size (fixed row and column included, each count
    // at least 1): default sizes, default cells, the fixed labels.
    void Reset(int rowCount, int columnCount);

    // Inserts `count` rows before `row` (rowCount() appends); row 0 stays first.
    // Blocks that the new rows cut through are split. False when refused (limits).
    bool InsertRows(int row, int count);
    bool InsertColumns(int column, int count);
    // Deletes one row or column (not the fixed one, nor the last one beside it);
    // blocks it passes through are split.
    bool DeleteRow(int row);
    bool DeleteColumn(int column);

    // Merges the cells of the rectangle into one block when it spans more than one
    // cell; blocks reaching into it are split first. False when nothing merged.
    bool Merge(int top, int left, int bottom, int right);
    // Splits every block that has a cell in the rectangle.
    void Split(int top, int left, int bottom, int right);

    // The fixed labels: row numbers 1, 2, ... and column letters A-Z, after Z A again.
    static QString RowLabel(int row);
    static QString ColumnLabel(int column);
    void RelabelFixedCells();

    // Sums of the heights and widths, fixed row and column included (as qint64, so a
    // file's values cannot overflow them).
    qint64 TotalHeightDots() const;
    qint64 TotalWidthDots() const;

    bool operator==(const TableGrid &) const = default;

private:
    size_t Index(int row, int column) const { return size_t(row) * m_columnWidths.size() + size_t(column); }
    TableCell NewCell() const;
    void ResetBlock(int row, int column);
    // Splits every block that covers a cell of rows [top, bottom] x columns [left, right].
    void SplitBlocksTouching(int top, int left, int bottom, int right);

    std::vector<qint32> m_rowHeights;
    std::vector<qint32> m_columnWidths;
    std::vector<TableCell> m_cells;   // row by row
    QString m_newCellFace = QStringLiteral("宋体");
};
