#pragma once

#include "model/item.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

// Draws item text as the controller shows it: a font made from an item's font
// record, every dot fully on or off, inside a character cell exactly
// record.height dots high. Used by the subtitle and text items and by the glyphs of
// the clock-like items. Cheap to make once a cell size has been seen: the fitted
// pixel size is remembered per face, weight, slant and cell height.
//
// The cell is fitted to ink, not to the face's ascent and descent: the CJK faces
// installed in place of the original one report a line box a quarter larger than
// the em (or, for bitmap strikes, an ascent that clips the glyphs), so the pixel size
// is the largest at which an ideograph and the Latin ascenders and descenders
// ("国Hgjpqy") fit the cell, and the baseline puts the top of that ink on the cell's
// first row.
class TextRasteriser
{
public:
    // characterSpacingDots is added after every character (subtitle spacing 0-19).
    explicit TextRasteriser(const FontRecord &record, int characterSpacingDots = 0);

    const QFont &font() const { return m_font; }
    int cellHeightDots() const { return m_cellHeightDots; }
    // Row of the baseline within the cell, counted from the cell's top.
    int baselineDots() const { return m_baselineDots; }

    // Width of `text` including the character spacing, and the cell height.
    QSize Extent(const QString &text) const;
    // Draws `text` in `colour` with the cell's top left corner at `cellTopLeft`. The
    // background stays as it is; the text is clipped to the cell's rows and the dots
    // drawn are made fully on or off (ThresholdToDots over the text's cell).
    void Draw(QImage &target, QPoint cellTopLeft, const QString &text, QRgb colour) const;

private:
    QFont m_font;
    int m_cellHeightDots = 1;
    int m_baselineDots = 0;
    int m_spacingDots = 0;
};

// The cell height a record draws with: its height, with 0 taken as the default 16
// dots (the platform's default size), a negative height as its magnitude, and at
// most 65535 dots (no content bitmap is larger).
int CellHeightOf(const FontRecord &record);

// Makes every colour component inside `area` (the whole image when empty) 255
// when it is 2 or more and 0 otherwise: a dot the controller lights is fully lit.
// `image` must be Format_RGB32.
void ThresholdToDots(QImage &image, const QRect &area = QRect());
