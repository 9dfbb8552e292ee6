#pragma once

#include "model/nodekind.h"
#include "model/rect.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// The base of every content item of an area. The area owns its items; each item
// owns its drawing surfaces. The model relies on the type, the selected flag and
// the item rectangle; the item kinds add the rest.
class CInfo
{
public:
    virtual ~CInfo() = default;

    // Rebuilds the item's raster from its properties.
    virtual void Render() = 0;
    // Appends the item's encoded data block to `out`; returns its length in bytes
    // (0 or less on failure).
    virtual int EncodeData(std::vector<quint8> &out) = 0;
    // store = true copies the item's properties into `properties`; false reads them back.
    virtual void ExchangeProperties(QStringList &properties, bool store) = 0;

    quint8 type = 255;
    int selected = 0;
    // The item's extent in LED dots: always 0, 0, area width, area height.
    Rect itemRect;

    int widthDots() const { return itemRect.width(); }
    int heightDots() const { return itemRect.height(); }
    // Called whenever the area's size changes.
    virtual void SetItemSize(int widthDots, int heightDots) { itemRect = {0, 0, widthDots, heightDots}; }
};
