/*
 * Drives the preview of a program's areas one timer tick at a time, over private copies of each
 * area's items. Start builds one AreaState per area, prepares the first item of effect areas and
 * hands out timer ids in order. The window maps each timer event to an area through IndexOfTimer
 * and calls AreaTick. AreaTick then holds a finished page, moves to the next item with a new
 * interval, or draws one frame.
 */
#include "shell/previewplayer.h"

#include "items/displaysettings.h"
#include "model/area.h"
#include "model/item.h"
#include "model/nodekind.h"
#include "model/program.h"

#include <QPainter>

namespace {

// Kinds from KindDial to KindLunar inclusive do not play effects; every other kind goes through
// the effect engine.
bool PlaysEffects(int kind)
{
    return kind < KindDial || kind > KindLunar;
}

bool IsContinuousMoveEffect(int effect)
{
    return effect >= 17 && effect <= 20;
}

} // namespace

int PreviewPlayer::AreaIntervalMs(const Area &area, const Item *item)
{
    // The animation's own frame interval is raised to at least 1 ms, so a zero or negative value
    // never reaches the timer. With no item, ClockIntervalMs is used.
    if (area.Type == KindAnimation)
        return item ? qMax(1, item->frameIntervalMs()) : ClockIntervalMs;
    if (!PlaysEffects(area.Type))
        return ClockIntervalMs;
    return EffectFrameIntervalMs(item ? item->speed : FastestSpeed);
}

int PreviewPlayer::BorderIntervalMs(const Program &program)
{
    return EffectFrameIntervalMs(program.Speed);
}

void PreviewPlayer::Start(const std::vector<const Area *> &areas, const ItemCopier &copy)
{
    // Earlier states and copies are dropped first, so a restart never mixes old and new areas.
    Stop();
    int nextTimerId = FirstAreaTimerId;
    for (const Area *area : areas) {
        auto state = std::make_unique<AreaState>();
        state->area = area;
        // Items the copier returns null for are left out, and so is every item when no copier is
        // given. An area left with no copies gets itemIndex -1, and AreaTick returns Idle for it.
        for (const auto &item : area->Infos)
            if (std::unique_ptr<Item> copied = copy ? copy(*item) : nullptr)
                state->items.push_back(std::move(copied));
        m_areas.push_back(std::move(state));
        const int index = int(m_areas.size()) - 1;
        AreaState &added = *m_areas.back();
        added.itemIndex = added.items.empty() ? -1 : 0;
        added.preparedCount = 0;
        // Only effect areas are prepared here; other kinds draw on their first tick.
        if (added.itemIndex >= 0 && PlaysEffects(area->Type))
            PrepareItem(index, 0);
        added.intervalMs = AreaIntervalMs(*area, currentItem(index));
        // With ids 1005 to 1013, the first nine areas get 1005 to 1013 and a tenth gets 0, meaning
        // no timer. The counter still advances.
        added.timerId = nextTimerId <= LastAreaTimerId ? nextTimerId : 0;
        ++nextTimerId;
    }
    m_running = true;
}

void PreviewPlayer::Stop()
{
    m_areas.clear();
    m_running = false;
}

bool PreviewPlayer::anyAreaFrameOn() const
{
    for (const auto &state : m_areas)
        if (state->area->Border)
            return true;
    return false;
}

int PreviewPlayer::IndexOfTimer(int timerId) const
{
    if (timerId == 0)
        return -1;
    for (size_t i = 0; i < m_areas.size(); ++i)
        if (m_areas[i]->timerId == timerId)
            return int(i);
    return -1;
}

Item *PreviewPlayer::currentItem(int index) const
{
    if (index < 0 || index >= areaCount())
        return nullptr;
    const AreaState &state = *m_areas[size_t(index)];
    if (state.itemIndex < 0 || state.itemIndex >= int(state.items.size()))
        return nullptr;
    return state.items[size_t(state.itemIndex)].get();
}

void PreviewPlayer::PrepareItem(int index, int itemIndex)
{
    AreaState &state = *m_areas[size_t(index)];
    state.itemIndex = itemIndex;
    Item *item = currentItem(index);
    if (!item)
        return;
    item->Render();
    state.engine.Setup(&item->contentBitmap, &item->frameBitmap, item->effect, item->colorIndex);
    if (IsContinuousMoveEffect(item->effect) && !item->frameBitmap.isNull()) {
        // Only the very first preparation of item 0 starts from black. When playback wraps back to
        // item 0, preparedCount is above zero and its frame bitmap is left as Render and Setup
        // left it.
        if (itemIndex == 0 && state.preparedCount == 0)
            item->frameBitmap.fill(Qt::black);
        // A continuous move carries on from the last picture of the item before it.
        if (itemIndex > 0) {
            const QImage &previous = state.items[size_t(itemIndex - 1)]->frameBitmap;
            if (!previous.isNull()) {
                QPainter painter(&item->frameBitmap);
                // Source mode copies the previous picture's pixels as they are, alpha included,
                // rather than blending them.
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(0, 0, previous);
            }
        }
    }
    ++state.preparedCount;
}

PreviewPlayer::TickResult PreviewPlayer::AreaTick(int index)
{
    if (index < 0 || index >= areaCount())
        return TickResult::Idle;
    AreaState &state = *m_areas[size_t(index)];
    Item *item = currentItem(index);
    if (!item || state.timerId == 0)
        return TickResult::Idle;
    const int kind = state.area->Type;
    if (PlaysEffects(kind)) {
        EffectEngine &engine = state.engine;
        if (engine.pageDone()) {
            // Take intervalMs 200 and holdTimeSeconds 2. Ten ticks accumulate 0, 200, ..., 1800
            // and return Idle; the eleventh sees 2000 / 1000 = 2 and moves on.
            if (state.holdAccumulatorMs / 1000 < item->holdTimeSeconds) {
                state.holdAccumulatorMs += state.intervalMs;
                return TickResult::Idle;
            }
            state.holdAccumulatorMs = 0;
            const int itemCount = int(state.items.size());
            // The next item comes up only when all pages are done and there is more than one item,
            // wrapping after the last. Otherwise the engine just steps on.
            if (engine.allDone() && itemCount > 1) {
                PrepareItem(index, (state.itemIndex + 1) % itemCount);
                state.intervalMs = AreaIntervalMs(*state.area, currentItem(index));
                // The new item may have another speed, so the caller restarts the timer with
                // intervalMs.
                return TickResult::ItemChanged;
            }
        }
        engine.Step();
        return TickResult::Drawn;
    }
    if (kind == KindAnimation) {
        // One frame per tick, drawn by the item into its frame bitmap; after the last
        // frame the first comes again.
        if (state.animationFrame < item->pageCount) {
            item->ShowPage(state.animationFrame);
            ++state.animationFrame;
        }
        if (state.animationFrame >= item->pageCount)
            state.animationFrame = 0;
        return TickResult::Drawn;
    }
    item->Render();
    return TickResult::Drawn;
}

bool PreviewPlayer::ShowsFrame(int index) const
{
    const Item *item = currentItem(index);
    if (!item)
        return false;
    const AreaState &state = *m_areas[size_t(index)];
    if (!PlaysEffects(item->type) && item->effect == 19 && state.engine.stepValue() == 0)
        return false;
    return true;
}
