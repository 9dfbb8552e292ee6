#pragma once

#include "items/tablegrid.h"

#include <QFont>
#include <QImage>

// Draws a table as the sign shows it: black cells, the cell texts in their colours
// and fonts with every dot fully on or off, and grid lines of one dot in red along
// the edges of every cell and merged block.
namespace TablePainter {

// The whole grid, fixed row and column included: a picture as large as the sums of
// the column widths and row heights (the grid drawing itself).
QImage DrawGrid(const TableGrid &grid);
// The table item's source bitmap: the grid without its fixed first row and column,
// (total width - fixed column width) x (total height - fixed row height). Null for
// an empty table or one larger than TableGrid::MaxSizeDots either way.
QImage SourceBitmap(const TableGrid &grid);

// The font a cell draws with: its own, or the default face at 16 dots.
QFont CellQFont(const CellFont &font, const QString &defaultFace);
// 0x00BBGGRR as a colour.
QRgb RgbOf(quint32 colourRef);
quint32 ColourRefOf(QRgb rgb);

} // namespace TablePainter
