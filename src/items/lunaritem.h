#pragma once

#include "items/itemclock.h"
#include "model/item.h"

#include <QSize>
#include <QStringList>

#include <memory>
#include <vector>

// A lunar calendar item: today's date of the Chinese lunisolar calendar, such as
// "正月初一". The controller works the date out from its own clock; the item sends
// the font size, the colour and thirteen glyphs it writes every month and day with.
// The preview names the date of the item's clock from the lunar year table. The
// area owns it and is fitted to its content.
//
// Data block (big-endian; the offset at 4 holds a position within the block, which
// the screen data builder makes absolute):
//   0  16  font height      2  16  font height again
//   4  32  offset of the glyphs (9)
//   8  8   colour index + 1
//   9  ... 月 初 一 二 三 四 五 六 七 八 九 十 廿, each of the size of "年" with the
//          width rounded up to a multiple of 8, red on black, without colour planes
// Formerly CLunarInfo.
class LunarItem : public Item
{
public:
    static constexpr int PropertyCount = 6;
    static constexpr int GlyphPosition = 9;
    static constexpr int GlyphCount = 13;

    explicit LunarItem(ItemClock clock = SystemClock());

    // The thirteen glyph texts in block order.
    static QStringList GlyphTexts();

    // RenderAt the date of the item's clock.
    void Draw() override;
    // Draws the lunar text of `now`'s date at (0, 0) in the item's colour on a
    // content (and frame) bitmap as wide as the text rounded up to a multiple of 8,
    // at least 8 dots, and as high as the font; one page.
    void RenderAt(const QDateTime &now);
    int EncodeData(std::vector<quint8> &out) const override;
    // The 6 strings: colour index, face, height, bold, italic, underline.
    void ExchangeProperties(QStringList &properties, bool store) override;
    std::unique_ptr<Item> Clone() const override { return std::make_unique<LunarItem>(*this); }
    // colour count x 13 x glyph bytes + 9.
    qint64 DataSize(int frameCount) const override;

    // The size of each glyph: "年" measured, the width rounded up to a multiple of 8.
    QSize GlyphSize() const;

    // Content size of the last Render, in dots; the area is fitted to it.
    QSize contentSize{0, 0};
    ItemClock clock;
};
