#pragma once

#include "model/item.h"
#include "model/nodekind.h"
#include "model/rect.h"

#include <QString>

#include <experimental/propagate_const>
#include <memory>
#include <vector>

// An owning pointer that passes the constness of its owner on: through a const
// area its items are read-only too.
template <typename T>
using OwnedRecord = std::experimental::propagate_const<std::unique_ptr<T>>;

enum AreaFrameMove : int { FrameStatic = 0, FrameClockwise = 1, FrameCounterClockwise = 2 };

// One rectangular area of a program. Owns its items, all of the area's kind.
// The preview's effect engine and frame drawer of an area belong to the LED
// screen window, which keys them by the area.
// Formerly CArea.
struct Area
{
    static constexpr int MaxItems = 255;

    explicit Area(int kind) : Type(quint8(kind)) {}

    quint8 Type;
    std::vector<OwnedRecord<Item>> Infos;
    Rect rect;                   // display units (LED dots x zoom), screen coordinates
    QString Name;
    qint32 Border = 0;           // area frame shown
    quint8 Color = 0;            // frame colour index 0-6
    quint8 MoveWay = FrameClockwise;
    qint32 Selected = 0;

    // The item the panels edit (selected flag set), or the first, or null.
    const Item *SelectedInfo() const;
    Item *SelectedInfo();
};

// One entry of the project's single area list: the area node and the area it owns.
// Formerly CItemArea.
struct AreaEntry
{
    NodeId hItem = NoNode;
    OwnedRecord<Area> pArea;
};
