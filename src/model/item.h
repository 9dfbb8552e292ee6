#pragma once

#include "model/effectcode.h"
#include "model/nodekind.h"
#include "model/rect.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The font an item draws its text with, field for field the platform's logical font
// record as the project file and the panels know it. height is the character cell
// height in LED dots (ascent plus descent), never a point size.
struct FontRecord
{
    static constexpr int WeightNormal = 400;
    static constexpr int WeightBold = 700;
    static constexpr quint8 DefaultCharSet = 1;
    static constexpr quint8 CharacterOutPrecision = 2;
    static constexpr quint8 CharacterClipPrecision = 1;
    static constexpr quint8 NonAntialiasedQuality = 3;

    int height = 16;
    int width = 0;               // average character width in dots; 0 keeps the face's own
    int escapement = 0;          // tenths of a degree; not drawn (no panel sets it)
    int orientation = 0;         // tenths of a degree; not drawn
    int weight = WeightNormal;   // 400 normal, 700 bold
    quint8 italic = 0;
    quint8 underline = 0;
    quint8 strikeOut = 0;
    quint8 charSet = DefaultCharSet;
    quint8 outPrecision = CharacterOutPrecision;
    quint8 clipPrecision = CharacterClipPrecision;
    quint8 quality = NonAntialiasedQuality;
    quint8 pitchAndFamily = 0;
    QString faceName = QStringLiteral("宋体");

    bool bold() const { return weight >= WeightBold; }
    bool operator==(const FontRecord &) const = default;
};

// What drawing and encoding an item needs to know of the screen it belongs to.
// Whoever adds an item to an area, or changes a screen's Colors or Pixels, keeps
// the item's copy in step (the document); a bare item draws for a one-colour screen.
struct RenderContext
{
    int colors = 0;   // screen Colors: 0 one colour (red), 1 red and green, 2 full colour
    int pixels = 0;   // screen Pixels: 1 swaps red and green for colour indexes 0 and 1

    // Colour planes of the screen: Colors + 1.
    int colourCount() const { return colors <= 0 ? 1 : colors >= 2 ? 3 : 2; }
    bool operator==(const RenderContext &) const = default;
};

// The base of every content item of an area. The area owns its items; each item
// owns its bitmaps (drawing happens through a QPainter on them, never kept open).
// The derived kinds add their own fields and implement the three operations.
// Formerly CInfo.
class Item
{
public:
    Item() = default;
    // Sets the type and the effect a new item of that kind starts with.
    explicit Item(int itemType) : type(quint8(itemType)), effect(quint8(DefaultEffectFor(itemType))) {}
    virtual ~Item() = default;

    // Rebuilds contentBitmap and frameBitmap (item-sized, first page) from the item's
    // settings for the screen in renderContext, sets currentPage to 0 and pageCount
    // to the number of pages, or to -1 when the item has nothing to draw (Draw).
    void Render();
    // Appends the item's data block of the screen data image to `out`, with the colour
    // planes of renderContext; returns the number of bytes appended, 0 on failure.
    virtual int EncodeData(std::vector<quint8> &out) const = 0;
    // store = true copies the item's fields into `properties`, one decimal number or
    // text per string in the kind's own order; false reads them back, but only when
    // the list holds exactly as many strings as the kind expects.
    virtual void ExchangeProperties(QStringList &properties, bool store) = 0;
    // Reads the media file the item's properties name (a picture, a table file, an
    // animation) into the item, after the properties were read back and before the
    // next Render. False when the file cannot be read; the item then keeps its
    // properties and has nothing to draw. Kinds without a media file do nothing.
    virtual bool LoadMedia() { return true; }
    // A copy of the item with everything it holds (its kind's own fields, what it
    // read from its media file, its bitmaps), for a window that draws on its own.
    // Null from kinds that hold nothing beyond their properties and the base fields.
    virtual std::unique_ptr<Item> Clone() const { return nullptr; }
    // Animations: how long each frame stays, in milliseconds (the residence time);
    // the item header carries it divided by 4. 0 for every other kind.
    virtual int frameIntervalMs() const { return 0; }

    // Called whenever the area's size changes: the item rectangle becomes the whole
    // area, and so does the visible rectangle until the layout clips it to the border.
    virtual void SetItemSize(int widthDots, int heightDots)
    {
        itemRect = {0, 0, widthDots, heightDots};
        visibleRect = itemRect;
    }

    int widthDots() const { return itemRect.width(); }
    int heightDots() const { return itemRect.height(); }

    // The item's property strings in the kind's order, as storing them with
    // ExchangeProperties gives; storing only reads the item's fields.
    QStringList StoredProperties() const;
    // Reads `properties` back (ExchangeProperties loading); false, with the item
    // unchanged, unless the list holds as many strings as storing gives.
    bool LoadProperties(QStringList properties);

    // The properties in project-file form: ExchangeProperties into propertyStrings,
    // then joined (model/propertystrings.h).
    QString PropertiesToString();
    // Splits `joined` into propertyStrings and reads them back.
    void PropertiesFromString(const QString &joined);

    // Replaces both bitmaps with black ones: the content of the given size, the frame
    // of the item's size. False when a bitmap cannot be allocated (both are then null).
    bool ResetBitmaps(int contentWidthDots, int contentHeightDots);
    // Copies page n of the content into the frame bitmap, cleared to black first, and
    // makes it the current page. Pages are item-sized and laid out row by row; n is
    // clamped to the pages there are. Does nothing without content or item size.
    // Animations draw frame n instead.
    virtual void ShowPage(int page);
    // Drops both bitmaps of an item that no window shows, remembering the content's
    // size and the page count, so that sizes and estimates stay known; the next
    // Render (EnsureRendered) draws them again. Does nothing without content.
    void ReleaseBitmaps();
    // Renders an item whose bitmaps were released; does nothing otherwise.
    void EnsureRendered();
    // For an item no window shows: works out the content size and page count Render
    // would give without drawing anything, and leaves the bitmaps released
    // (EnsureRendered draws them). False, with the item unchanged, from kinds that
    // must draw to know, and when there is nothing to draw.
    virtual bool ReleaseUndrawn() { return false; }
    // EncodeData for an item whose bitmaps are released, drawing no more than a band
    // of the content's rows at a time; -1, with `out` unchanged, from kinds that
    // cannot: their bitmaps are drawn for EncodeData instead.
    virtual int EncodeReleasedData(std::vector<quint8> &out) const
    {
        (void)out;
        return -1;
    }
    bool bitmapsReleased() const { return m_bitmapsReleased; }
    // The content bitmap's size in dots, also while the bitmaps are released; empty
    // without content.
    QSize contentDots() const { return m_bitmapsReleased ? m_releasedContentDots : contentBitmap.size(); }
    // Takes over `other`'s bitmaps (the pictures are shared until one side draws),
    // its page state and whether they are released.
    void ShareBitmapsOf(const Item &other);

    // Number of item-sized pages the content bitmap holds (columns x rows, each
    // rounded up); 0 without content or item size.
    int PageSlots() const;
    // Estimated size in bytes of the item's data block, with the colour count of
    // renderContext: for frame effects (above 24) item height x item width / 8 x
    // colour count x frameCount (the effect's frame sequence), otherwise colour count
    // x (content height x content width / 8); -1 without a content bitmap. Kinds
    // whose data block is no packed content (the clock-like items) count their own.
    virtual qint64 DataSize(int frameCount) const;

    quint8 type = 255;
    int selected = 0;
    // The item's extent in LED dots: always 0, 0, area width, area height.
    Rect itemRect;
    // The part of the item the program border leaves visible, item coordinates in
    // dots; only left and right are ever clipped. Text starts at its left edge.
    Rect visibleRect;
    QStringList propertyStrings; // the strings of the last exchange
    RenderContext renderContext;
    int pageCount = 0;           // after the last Render; -1: nothing to draw
    int currentPage = 0;
    FontRecord font;
    int colorIndex = 0;          // colour table index 0-6 of text and effect frames
    int colorNegate = 0;         // pictures and animations: 1 inverts the lit test
    QImage contentBitmap;        // Format_RGB32, all pages; null until rendered
    QImage frameBitmap;          // Format_RGB32, item-sized: one page or frame
    QString text;                // subtitle text, or the source file path
    quint8 effect = MoveLeftEffect;
    quint8 speed = 3;            // 1 fastest to 15 slowest
    quint8 holdTimeSeconds = 3;  // 0-255
    int verticalStretchDots = 0; // added to the height of drawn text, both halves alike
    int verticalOffsetDots = 0;  // drawn content moves down by this (negative: up)

protected:
    // The kind's drawing behind Render.
    virtual void Draw() = 0;
    // Drops both bitmaps and marks them released with the given content size, for
    // ReleaseUndrawn: the kind has set pageCount and currentPage.
    void MarkReleased(QSize contentDots);

private:
    bool m_bitmapsReleased = false;
    QSize m_releasedContentDots;
};
