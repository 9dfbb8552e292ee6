/*
 * Implements the base item's property round trips and its bitmap life cycle. Render redraws and
 * clears the released state. ReleaseBitmaps and MarkReleased drop the pictures but remember the
 * content size, so contentDots and DataSize still answer. ShowPage cuts item-sized pages out of
 * the content bitmap into the frame bitmap.
 */
#include "model/item.h"

#include "model/propertystrings.h"

#include <QPainter>

QStringList Item::StoredProperties() const
{
    QStringList strings;
    // Storing reads the fields and writes only `strings`: the item stays as it was.
    const_cast<Item *>(this)->ExchangeProperties(strings, true);
    return strings;
}

bool Item::LoadProperties(QStringList properties)
{
    // The expected count comes from storing the current fields; the list is taken by value, so
    // reading it back leaves the caller's list untouched.
    if (properties.size() != StoredProperties().size())
        return false;
    ExchangeProperties(properties, false);
    return true;
}

QString Item::PropertiesToString()
{
    ExchangeProperties(propertyStrings, true);
    return JoinProperties(propertyStrings);
}

void Item::PropertiesFromString(const QString &joined)
{
    propertyStrings = SplitProperties(joined);
    ExchangeProperties(propertyStrings, false);
}

void Item::Render()
{
    // Clearing the released state first makes contentDots report the newly drawn bitmap rather
    // than the remembered size.
    m_bitmapsReleased = false;
    m_releasedContentDots = QSize();
    Draw();
}

void Item::ReleaseBitmaps()
{
    if (contentBitmap.isNull())
        return;
    MarkReleased(contentBitmap.size());
}

void Item::MarkReleased(QSize contentDots)
{
    contentBitmap = QImage();
    frameBitmap = QImage();
    m_releasedContentDots = contentDots;
    m_bitmapsReleased = true;
}

void Item::EnsureRendered()
{
    if (m_bitmapsReleased)
        Render();
}

void Item::ShareBitmapsOf(const Item &other)
{
    contentBitmap = other.contentBitmap;
    frameBitmap = other.frameBitmap;
    pageCount = other.pageCount;
    currentPage = other.currentPage;
    m_bitmapsReleased = other.m_bitmapsReleased;
    m_releasedContentDots = other.m_releasedContentDots;
}

bool Item::ResetBitmaps(int contentWidthDots, int contentHeightDots)
{
    // Negative sizes become 0, and a zero width or height gives a null QImage, so an empty item
    // returns false with both bitmaps null.
    contentBitmap = QImage(qMax(0, contentWidthDots), qMax(0, contentHeightDots), QImage::Format_RGB32);
    frameBitmap = QImage(qMax(0, widthDots()), qMax(0, heightDots()), QImage::Format_RGB32);
    if (contentBitmap.isNull() || frameBitmap.isNull()) {
        contentBitmap = QImage();
        frameBitmap = QImage();
        return false;
    }
    contentBitmap.fill(Qt::black);
    frameBitmap.fill(Qt::black);
    return true;
}

int Item::PageSlots() const
{
    const int w = widthDots(), h = heightDots();
    if (contentBitmap.isNull() || w <= 0 || h <= 0)
        return 0;
    // Ceiling division: content 100 wide over an item 32 wide gives 4 columns, the last only
    // partly filled.
    const int columns = (contentBitmap.width() + w - 1) / w;
    const int rows = (contentBitmap.height() + h - 1) / h;
    return columns * rows;
}

void Item::ShowPage(int page)
{
    const int slotCount = PageSlots();
    if (slotCount == 0)
        return;
    const int w = widthDots(), h = heightDots();
    if (frameBitmap.size() != QSize(w, h) || frameBitmap.format() != QImage::Format_RGB32)
        frameBitmap = QImage(w, h, QImage::Format_RGB32);
    if (frameBitmap.isNull())
        return;
    const int columns = (contentBitmap.width() + w - 1) / w;
    // Out-of-range pages are clamped, so page 7 of 4 slots shows page 3; page p is taken from
    // column p % columns, row p / columns.
    page = qBound(0, page, slotCount - 1);
    frameBitmap.fill(Qt::black);
    QPainter painter(&frameBitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), contentBitmap, QRect((page % columns) * w, (page / columns) * h, w, h));
    currentPage = page;
}

qint64 Item::DataSize(int frameCount) const
{
    const int colourCount = renderContext.colourCount();
    const QSize content = contentDots();
    if (content.isEmpty())
        return -1;
    // Frame effects: a 64×16 item with 2 colours and 10 frames gives 16·64/8·2·10 = 2560 bytes; a
    // page effect with 160×16 content and 3 colours gives 3·(16·160/8) = 960.
    if (effect > 24)
        return qint64(heightDots()) * widthDots() / 8 * colourCount * frameCount;
    return qint64(colourCount) * (qint64(content.height()) * content.width() / 8);
}
