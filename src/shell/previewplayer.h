#pragma once

#include "effects/effectengine.h"

#include <functional>
#include <memory>
#include <vector>

class Item;
struct Area;
struct Program;

// What the preview of one program does on each timer tick, without timers: the LED
// screen window starts one timer per area under the ids this player hands out and
// calls AreaTick for each tick it receives. The player moves each area's engine by
// exactly one frame per tick, however late the tick comes, so a busy machine slows
// the preview down but never makes it skip or repeat frames. It plays copies of the
// items, which it owns, so the project stays as it is; it owns none of the areas.
class PreviewPlayer
{
public:
    static constexpr int BorderTimerId = 1001;
    static constexpr int AreaFrameTimerId = 1002;
    static constexpr int FirstAreaTimerId = 1005;
    static constexpr int LastAreaTimerId = 1013;   // areas beyond this id get no timer
    static constexpr int AreaFrameIntervalMs = 50;
    static constexpr int ClockIntervalMs = 500;

    enum class TickResult {
        Idle,          // nothing changed (holding a page, no timer, no items)
        Drawn,         // the item's frame bitmap holds a new picture: copy it to the window
        ItemChanged,   // the next item came up: restart the area's timer with intervalMs
    };

    // Makes the preview's own copy of an item (null: the item is left out).
    using ItemCopier = std::function<std::unique_ptr<Item>(const Item &item)>;

    struct AreaState
    {
        const Area *area = nullptr;
        std::vector<std::unique_ptr<Item>> items;   // copies of the area's items, in order
        int timerId = 0;             // 0: no timer
        int intervalMs = 0;
        int itemIndex = -1;          // the item being previewed, -1 none
        int preparedCount = 0;       // items prepared since the preview started
        int holdAccumulatorMs = 0;
        int animationFrame = 0;      // kind 8: the next frame to show
        EffectEngine engine;
    };

    // The interval of an area's timer for `item`: kinds 2-5 the item's speed x 40 ms,
    // kind 8 the animation's residence time, kinds 6, 7, 9 and 10 500 ms.
    static int AreaIntervalMs(const Area &area, const Item *item);
    // The border timer's interval: the program's Speed x 40 ms.
    static int BorderIntervalMs(const Program &program);

    // Starts the preview of `areas` (area list order) on copies of their items made
    // by `copy`: each area's first item becomes the item being previewed (kinds 2-5
    // are prepared) and gets the next timer id.
    void Start(const std::vector<const Area *> &areas, const ItemCopier &copy);
    // Ends the preview: no item is previewed, every timer id is 0, the copies go.
    void Stop();
    bool running() const { return m_running; }
    // True when an area of the preview has its frame on (the frame timer runs).
    bool anyAreaFrameOn() const;

    // One tick of area `index`.
    TickResult AreaTick(int index);
    // The index of the area whose timer has `timerId`, -1 when none.
    int IndexOfTimer(int timerId) const;

    // Renders `item` of area `index`, sets the area's engine up on it and, for the
    // continuous moves, starts it from the last picture of the item before it.
    void PrepareItem(int index, int itemIndex);

    int areaCount() const { return int(m_areas.size()); }
    const AreaState &areaState(int index) const { return *m_areas[size_t(index)]; }
    // The preview's copy of the item being previewed in area `index`, null when none.
    Item *currentItem(int index) const;
    // False when the frame bitmap of area `index` is not to be copied to the window
    // (items of kinds 6-10 with effect 19 before the engine moved).
    bool ShowsFrame(int index) const;

private:
    std::vector<std::unique_ptr<AreaState>> m_areas;
    bool m_running = false;
};
