#pragma once

#include "items/bitmapitemdata.h"
#include "items/tablegrid.h"
#include "model/item.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// How a picture is scaled to its item.
enum ZoomMode : int {
    ZoomOriginal = 0,     // "原始大小": the picture's own size
    ZoomToHeight = 1,     // "上下缩放": the visible height, own width
    ZoomToWidth = 2,      // "左右缩放": the visible width, own height
    ZoomToItem = 3,       // "缩放至显示区域": the item's size
};
constexpr int ZoomModeCount = 4;

// A picture (type 4) or a table (type 5): a source bitmap, scaled by the zoom mode
// and cut into tiles of the visible rectangle's size, which the effect lays out as
// stacked pages, pages side by side or one strip. A picture's source is the image
// file its path names (a copy in the project folder); a table's is its grid, drawn,
// read from the table file its path names. The area owns it.
// Formerly CImageInfo.
class PictureItem : public Item
{
public:
    static constexpr int PicturePropertyCount = 6;
    static constexpr int TablePropertyCount = 5;
    static constexpr int MaxContentDots = MaxBitmapContentDots;

    explicit PictureItem(int itemType = KindPicture);

    // Scales and tiles the source bitmap into the content bitmap (see
    // PictureContentSize), applies vertical stretch and offset, shows the first page
    // and sets the page count: 1 in zoom mode 3, else ceiling(content width x content
    // height / (item width x item height)). The page count is -1 and the bitmaps null
    // without a source, without item size, or when the content would be larger than
    // MaxContentDots either way.
    void Draw() override;
    // The bitmap item data block (items/bitmapitemdata.h); pictures light a dot from
    // component 129 on, or up to 128 with colour negate.
    int EncodeData(std::vector<quint8> &out) const override;
    // Pictures, 6 strings: path, zoom mode, effect, speed, hold time, colour negate.
    // Tables, 5 strings: table file path, zoom mode, effect, speed, hold time.
    void ExchangeProperties(QStringList &properties, bool store) override;
    std::unique_ptr<Item> Clone() const override { return std::make_unique<PictureItem>(*this); }
    // Pictures load the image file of their path, tables read their table file and
    // draw it; the source bitmap is then replaced (or cleared when the file cannot
    // be read).
    bool LoadMedia() override;

    // The scaled size of the source (W x H) and the content size for the current
    // effect, zoom mode and item; empty without a source or item size.
    QSize ScaledSize() const;
    QSize PictureContentSize() const;
    // True when the last Render found the content larger than MaxContentDots.
    bool IsTooLong() const { return m_tooLong; }

    // Tables: makes `grid` the table and its drawing the source bitmap. False (and
    // nothing changed) when the grid cannot be drawn (larger than the limits).
    bool SetTable(const TableGrid &grid);

    QImage sourceBitmap;          // Format_RGB32, the picture at its own size
    int zoomMode = ZoomOriginal;
    TableGrid table;              // tables only

private:
    bool m_tooLong = false;
};
