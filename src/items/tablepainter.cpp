/*
 * Draws a TableGrid into an RGB32 image. First, cumulative column and row offsets place every
 * cell. Each cell, or each block through its start cell, is then painted on black with a red
 * one-dot outline and its text, clipped inside the outline. The result goes through
 * ThresholdToDots. SourceBitmap draws the whole grid and crops off the fixed row and column, and
 * the colour helpers convert between 0x00BBGGRR values and QRgb.
 */
#include "items/tablepainter.h"

#include "items/textrasteriser.h"

#include <QPainter>

namespace TablePainter {

namespace {

constexpr int TextMarginDots = 2;
const QRgb GridLineColour = qRgb(255, 0, 0);

// Default (0x2010) gives left, top and word wrap; FixedLabel gives centred, vertically centred
// single-line text without wrap.
int AlignmentOf(qint32 format)
{
    int flags = 0;
    switch (format & CellFormat::HorizontalMask) {
    case CellFormat::Centre: flags |= Qt::AlignHCenter; break;
    case CellFormat::Right: flags |= Qt::AlignRight; break;
    // A horizontal value of 3, with both bits set, falls to left, and a vertical 0xC falls to top.
    default: flags |= Qt::AlignLeft; break;
    }
    switch (format & CellFormat::VerticalMask) {
    case CellFormat::VerticalCentre: flags |= Qt::AlignVCenter; break;
    case CellFormat::Bottom: flags |= Qt::AlignBottom; break;
    default: flags |= Qt::AlignTop; break;
    }
    if ((format & CellFormat::WordBreak) && !(format & CellFormat::SingleLine))
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

QRgb RgbOf(quint32 colourRef)
{
    // 0x000000FF becomes red 255, green 0, blue 0; the top byte is ignored.
    return qRgb(int(colourRef & 0xFF), int((colourRef >> 8) & 0xFF), int((colourRef >> 16) & 0xFF));
}

quint32 ColourRefOf(QRgb rgb)
{
    return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16);
}

QFont CellQFont(const CellFont &font, const QString &defaultFace)
{
    QFont result(font.isDefault() ? defaultFace : font.faceName);
    // A default face or height 0 uses 16 dots; a negative height uses its magnitude, so -12 draws
    // at 12 pixels.
    const int height = font.isDefault() || font.height == 0 ? TableGrid::DefaultFontHeight : qAbs(font.height);
    result.setPixelSize(qMax(1, height));
    // Only 700 and above is bold; 401..699 draws normal.
    result.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    result.setItalic(font.italic != 0);
    result.setUnderline(font.underline != 0);
    result.setStrikeOut(font.strikeOut != 0);
    result.setStyleStrategy(QFont::NoAntialias);
    return result;
}

QImage DrawGrid(const TableGrid &grid)
{
    const qint64 width = grid.TotalWidthDots();
    const qint64 height = grid.TotalHeightDots();
    // The qint64 sums are checked against MaxSizeDots before being narrowed to int; a grid of zero
    // area gives a null image.
    if (width <= 0 || height <= 0 || width > TableGrid::MaxSizeDots || height > TableGrid::MaxSizeDots)
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::black);
    // left[c] is column c's left edge and left[c+1] its exclusive right edge; widths 32, 80, 80
    // give 0, 32, 112, 192.
    std::vector<int> left(size_t(grid.columnCount()) + 1, 0);
    std::vector<int> top(size_t(grid.rowCount()) + 1, 0);
    for (int c = 0; c < grid.columnCount(); ++c)
        left[size_t(c) + 1] = left[size_t(c)] + qMax(0, grid.columnWidths()[size_t(c)]);
    for (int r = 0; r < grid.rowCount(); ++r)
        top[size_t(r) + 1] = top[size_t(r)] + qMax(0, grid.rowHeights()[size_t(r)]);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int column = 0; column < grid.columnCount(); ++column) {
            const TableCell &cell = grid.cell(row, column);
            // A covered cell whose owner is out of the grid is drawn as a cell of its own.
            if (cell.covered && grid.IsValidCell(cell.ownerRow, cell.ownerColumn))
                continue;   // drawn with the cell that starts its block
            int bottomRow = row, rightColumn = column;
            if (cell.StartsBlock()) {
                // Clamped to at least the start and at most the last row or column, so a block
                // with stored bounds beyond the grid draws only what exists.
                bottomRow = qBound(row, int(cell.mergeBottom), grid.rowCount() - 1);
                rightColumn = qBound(column, int(cell.mergeRight), grid.columnCount() - 1);
            }
            const QRect rect(left[size_t(column)], top[size_t(row)], left[size_t(rightColumn) + 1] - left[size_t(column)],
                             top[size_t(bottomRow) + 1] - top[size_t(row)]);
            // A row or column of size 0 gives an empty rectangle, which gets no outline and no
            // text.
            if (rect.isEmpty())
                continue;
            painter.setPen(QColor(GridLineColour));
            // QRect's right and bottom are left + width - 1 and top + height - 1, so the outline
            // lies on the rectangle's own outermost dots.
            painter.drawLine(rect.topLeft(), rect.topRight());
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            painter.drawLine(rect.topRight(), rect.bottomRight());
            if (cell.text.isEmpty())
                continue;
            painter.setFont(CellQFont(cell.font, grid.newCellFace()));
            painter.setPen(QColor(RgbOf(cell.colour)));
            const QRect textRect = rect.adjusted(TextMarginDots, TextMarginDots, -TextMarginDots, -TextMarginDots);
            painter.save();
            // The clip is inset by one dot, so text can never paint over the outline; the text
            // itself is inset by TextMarginDots.
            painter.setClipRect(rect.adjusted(1, 1, -1, -1));
            painter.drawText(textRect, AlignmentOf(cell.format), cell.text);
            painter.restore();
        }
    }
    painter.end();
    ThresholdToDots(image);
    return image;
}

QImage SourceBitmap(const TableGrid &grid)
{
    if (grid.rowCount() < 2 || grid.columnCount() < 2)
        return {};
    const QImage whole = DrawGrid(grid);
    if (whole.isNull())
        return {};
    // With widths 32, 80, 80 and heights 20, 20, 20, the whole picture is 192×60 and the crop is
    // 160×40, starting at (32, 20).
    const int fixedWidth = qMax(0, grid.columnWidths().front());
    const int fixedHeight = qMax(0, grid.rowHeights().front());
    // Nothing is left once the fixed row and column are removed, for example when every body row
    // has height 0.
    if (whole.width() <= fixedWidth || whole.height() <= fixedHeight)
        return {};
    return whole.copy(fixedWidth, fixedHeight, whole.width() - fixedWidth, whole.height() - fixedHeight);
}

} // namespace TablePainter
