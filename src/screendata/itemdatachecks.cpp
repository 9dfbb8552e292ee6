#include "screendata/itemdatachecks.h"

#include "effects/effectrange.h"
#include "model/effectcode.h"
#include "screendata/screendataformat.h"

namespace {

using namespace ScreenDataFormat;

// Item header (offsets from its first byte): 0 effect, 1 speed, 2 hold time,
// 3-4 13 13, 5-6 width, 7-8 count, 9-12 data block offset.
constexpr size_t SpeedAt = 1;
constexpr size_t WidthAt = 5;
constexpr size_t CountAt = 7;

constexpr int FastestSpeed = 1;
constexpr int SlowestSpeed = 15;
// An animation's speed byte is its frame residence time (0-255 ms) divided by 4.
constexpr int LongestAnimationSpeed = 255 / 4;

void Add(std::vector<ItemFault> &faults, ScreenDataFault fault, size_t byteIndex, qint64 found, qint64 expected = 0)
{
    faults.push_back({fault, byteIndex, found, expected});
}

void CheckSize(const ItemInImage &item, qint64 expectedBytes, std::vector<ItemFault> &faults)
{
    if (qint64(item.header.dataBytes) != expectedBytes)
        Add(faults, ScreenDataFault::DataSize, item.header.dataIndex, qint64(item.header.dataBytes), expectedBytes);
}

// One frame of the item's size, its colour planes one after another.
qint64 FrameBytes(const ItemInImage &item)
{
    return qint64(item.areaWidthDots) * item.areaHeightDots / 8 * item.planeCount;
}

// What the controller plays: the speed 1-15, and the count field by effect (the rows
// of a moving strip, the frames of a frame effect).
void CheckPlayedByController(const ItemInImage &item, std::vector<ItemFault> &faults)
{
    const ScreenDataLayout::Item &header = item.header;
    if (header.speed < FastestSpeed || header.speed > SlowestSpeed)
        Add(faults, ScreenDataFault::Speed, header.index + SpeedAt, header.speed);
    if (IsMoveEffect(header.effect) && header.countField < 1) {
        Add(faults, ScreenDataFault::CountField, header.index + CountAt, header.countField, 1);
    } else if (IsFrameEffect(header.effect)) {
        // The frame sequence depends on the item's size only.
        const int frames = EffectRange::Of(header.effect, item.areaWidthDots, item.areaHeightDots, header.widthField,
                                           item.areaHeightDots)
                               .FrameCount();
        if (header.countField != frames)
            Add(faults, ScreenDataFault::CountField, header.index + CountAt, header.countField, frames);
    }
}

// Subtitle, text, picture and table: the content in bit planes. Page effects send
// whole pages only, each page its planes in turn (a page is the plane's bytes
// divided by the pages); move effects send the content strip plane after plane;
// frame effects send every frame of the item's size.
void CheckBitmapItem(const ItemInImage &item, std::vector<ItemFault> &faults)
{
    CheckPlayedByController(item, faults);
    const ScreenDataLayout::Item &header = item.header;
    const qint64 width = header.widthField;
    const qint64 count = header.countField;
    switch (EffectGroupOf(header.effect)) {
    case EffectGroup::Page: {
        if (count < 1) {
            Add(faults, ScreenDataFault::CountField, header.index + CountAt, count, 1);
            return;
        }
        const qint64 planeBytes = width * count * item.areaHeightDots / 8;
        CheckSize(item, planeBytes / count * count * item.planeCount, faults);
        return;
    }
    case EffectGroup::Move:
        CheckSize(item, width * count / 8 * item.planeCount, faults);
        return;
    case EffectGroup::Frame:
        CheckSize(item, count * FrameBytes(item), faults);
        return;
    case EffectGroup::None:
        return;   // the effect itself is the fault
    }
}

// Animation: every frame of the picture at the item's size; the width and the count
// field both hold the frame count. The kind has no effect of its own to choose.
void CheckAnimationItem(const ItemInImage &item, std::vector<ItemFault> &faults)
{
    const ScreenDataLayout::Item &header = item.header;
    if (header.effect != StaticEffect && EffectGroupOf(header.effect) != EffectGroup::None)
        Add(faults, ScreenDataFault::Effect, header.index, header.effect, StaticEffect);
    if (header.speed > LongestAnimationSpeed)
        Add(faults, ScreenDataFault::Speed, header.index + SpeedAt, header.speed);
    if (header.countField != header.widthField) {
        Add(faults, ScreenDataFault::CountField, header.index + CountAt, header.countField, header.widthField);
        return;
    }
    CheckSize(item, qint64(header.countField) * FrameBytes(item), faults);
}

// The clock-like kinds lay out glyph tables and templates of their own; what the
// image fixes of them is where their internal offsets stand, and that each of them
// (an image index minus one) points into the block.
void CheckInternalOffsets(const ItemInImage &item, int itemKind, std::vector<ItemFault> &faults)
{
    CheckPlayedByController(item, faults);
    const ScreenDataLayout::Item &header = item.header;
    const size_t blockEnd = header.dataIndex + header.dataBytes;
    for (size_t position : InternalOffsetPositions(itemKind)) {
        if (position + 4 > header.dataBytes) {
            Add(faults, ScreenDataFault::DataSize, header.dataIndex, qint64(header.dataBytes), qint64(position + 4));
            return;
        }
        const quint8 *field = item.block + position;
        const quint32 value = quint32(field[0]) << 24 | quint32(field[1]) << 16 | quint32(field[2]) << 8 | field[3];
        const size_t target = size_t(value) + 1;
        if (target < header.dataIndex || target >= blockEnd)
            Add(faults, ScreenDataFault::InternalOffset, header.dataIndex + position, qint64(target));
    }
}

void CheckDialItem(const ItemInImage &item, std::vector<ItemFault> &faults)
{
    CheckInternalOffsets(item, KindDial, faults);
}

void CheckDateItem(const ItemInImage &item, std::vector<ItemFault> &faults)
{
    CheckInternalOffsets(item, KindDate, faults);
}

void CheckTimingItem(const ItemInImage &item, std::vector<ItemFault> &faults)
{
    CheckInternalOffsets(item, KindTiming, faults);
}

void CheckLunarItem(const ItemInImage &item, std::vector<ItemFault> &faults)
{
    CheckInternalOffsets(item, KindLunar, faults);
}

struct ItemCheckEntry
{
    int areaTypeCode;
    ItemCheck check;
};

// One entry per area type code.
constexpr ItemCheckEntry ItemChecks[] = {
    {BitmapArea, CheckBitmapItem},
    {DialArea, CheckDialItem},
    {DateArea, CheckDateItem},
    {AnimationArea, CheckAnimationItem},
    {TimingArea, CheckTimingItem},
    {LunarArea, CheckLunarItem},
};

} // namespace

ItemCheck ItemCheckOf(int areaTypeCode)
{
    for (const ItemCheckEntry &entry : ItemChecks)
        if (entry.areaTypeCode == areaTypeCode)
            return entry.check;
    return nullptr;
}
