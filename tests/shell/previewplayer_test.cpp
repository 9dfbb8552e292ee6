/*
 * Tests PreviewPlayer and the LED screen window's preview on a test item type, PagedItem, whose
 * content is solid-colour pages laid side by side. AreaBuilder makes small areas of such items,
 * CopyPaged gives the player its own copy of each item, and TicksToPageDone drives one area's
 * ticks until its engine finishes a page. The player tests cover tick intervals by kind and speed,
 * timer ids, hold time, moving on through the items, continuous moves and clock kinds, and check
 * each time that the player's copies change while the area's own items stay as they were. The
 * window tests check the timers started and stopped by preview and what the window paints during
 * and after it.
 */
#include "shell/previewplayer.h"

#include "model/area.h"
#include "model/program.h"
#include "persistence/menulayout.h"
#include "shell/ledscreenwindow.h"

#include "asciiimage.h"
#include "shellfixture.h"

#include <gtest/gtest.h>

namespace {

// An item whose content is `pageColours.size()` item-sized pages, each filled with
// one colour, side by side.
class PagedItem : public Item
{
public:
    // Only effect, speed and hold time are set; the item's size is set later by whoever adds it to
    // an area.
    PagedItem(int kind, int effectCode, QList<QRgb> pageColours, int speedValue = 1, int holdSeconds = 0)
        : Item(kind), m_pageColours(std::move(pageColours))
    {
        effect = quint8(effectCode);
        speed = quint8(speedValue);
        holdTimeSeconds = quint8(holdSeconds);
    }
    // Each call counts as a render, even when the bitmaps cannot be reset and nothing is drawn.
    // The content is page count times the item width wide, so two pages on a 6-dot area make a
    // 12-dot strip.
    void Draw() override
    {
        ++renders;
        const int w = widthDots(), h = heightDots();
        if (!ResetBitmaps(w * int(m_pageColours.size()), h))
            return;
        for (int page = 0; page < int(m_pageColours.size()); ++page)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    contentBitmap.setPixel(page * w + x, y, m_pageColours[page]);
        ShowPage(0);
        pageCount = int(m_pageColours.size());
    }
    // Writes no data and reports 0, so these items encode nothing.
    int EncodeData(std::vector<quint8> &) const override { return 0; }
    // Effect, speed, hold time and the page colours, so that a copy plays the same.
    void ExchangeProperties(QStringList &properties, bool store) override
    {
        // Storing writes effect, speed and hold time in decimal, then each colour in hex. Loading
        // reads them back in the same order and takes every entry from index 3 on as a colour, and
        // missing entries read as 0.
        if (store) {
            properties = QStringList{QString::number(effect), QString::number(speed), QString::number(holdTimeSeconds)};
            for (QRgb colour : m_pageColours)
                properties << QString::number(colour, 16);
            return;
        }
        effect = quint8(properties.value(0).toInt());
        speed = quint8(properties.value(1).toInt());
        holdTimeSeconds = quint8(properties.value(2).toInt());
        m_pageColours.clear();
        for (const QString &colour : properties.mid(3))
            m_pageColours << QRgb(colour.toUInt(nullptr, 16));
    }
    int frameIntervalMs() const override { return 120; }
    // The test counts renders to tell the player's copies apart from the area's own items.
    int renders = 0;

private:
    QList<QRgb> m_pageColours;
};

// The preview's copy of a paged item: the item as it stands.
std::unique_ptr<Item> CopyPaged(const Item &item)
{
    // The copy constructor keeps the item's settings and page colours. The cast assumes every item
    // handed in is a PagedItem.
    return std::make_unique<PagedItem>(static_cast<const PagedItem &>(item));
}

// The preview's copy of item `item` of area `area`.
PagedItem *Copy(const PreviewPlayer &player, int area, int item)
{
    // Returns the player's own copy, not the area's item. The indexes are not checked.
    return static_cast<PagedItem *>(player.areaState(area).items[size_t(item)].get());
}

constexpr QRgb Red = 0xffff0000u;
constexpr QRgb Green = 0xff00ff00u;

struct AreaBuilder
{
    std::unique_ptr<Area> area;

    // By default the area is a subtitle area 6 dots wide and 2 high.
    explicit AreaBuilder(int kind = KindSubtitle, Rect rect = {0, 0, 6, 2}) : area(std::make_unique<Area>(kind))
    {
        area->rect = rect;
    }
    // The item is sized to the area's rect and owned by the area. The returned pointer lives as
    // long as the area does.
    PagedItem *Add(int effectCode, QList<QRgb> pages, int speed = 1, int hold = 0)
    {
        auto item = std::make_unique<PagedItem>(area->Type, effectCode, std::move(pages), speed, hold);
        item->SetItemSize(area->rect.width(), area->rect.height());
        PagedItem *added = item.get();
        area->Infos.push_back(std::move(item));
        return added;
    }
};

// Ticks until the area's engine finishes a page; fails after `limit` ticks.
int TicksToPageDone(PreviewPlayer &player, int index, int limit = 100)
{
    // Returns the first tick on which pageDone holds, or -1 if the page does not finish within the
    // limit.
    for (int ticks = 1; ticks <= limit; ++ticks) {
        player.AreaTick(index);
        if (player.areaState(index).engine.pageDone())
            return ticks;
    }
    return -1;
}

TEST(PreviewPlayer, IntervalsFollowKindAndSpeed)
{
    struct Case { int kind; int speed; int expectedMs; };
    // For subtitle, text, picture and table the expected interval is 40 ms times the speed, so
    // speed 15 gives 600 and speed 3 gives 120, and speed 0 still gives 40. The dial, date, timing
    // and lunar kinds give 500 ms whatever the speed.
    const Case cases[] = {
        {KindSubtitle, 1, 40}, {KindText, 15, 600}, {KindPicture, 3, 120}, {KindTable, 0, 40},
        {KindDial, 1, 500}, {KindDate, 15, 500}, {KindTiming, 2, 500}, {KindLunar, 9, 500},
        {KindAnimation, 1, 120},
    };
    for (const Case &c : cases) {
        AreaBuilder b(c.kind);
        PagedItem *item = b.Add(1, {Red}, 1);
        item->speed = quint8(c.speed);
        EXPECT_EQ(PreviewPlayer::AreaIntervalMs(*b.area, item), c.expectedMs) << "kind " << c.kind;
    }
    Program program;
    program.Speed = 7;
    // Border speed 7 gives 280 ms, also 40 ms per step.
    EXPECT_EQ(PreviewPlayer::BorderIntervalMs(program), 280);
}

TEST(PreviewPlayer, StartPreparesFirstItemsAndHandsOutTimerIds)
{
    std::vector<AreaBuilder> builders(11);
    std::vector<const Area *> areas;
    for (AreaBuilder &b : builders) {
        b.Add(1, {Red}, 4);
        areas.push_back(b.area.get());
    }
    PreviewPlayer player;
    player.Start(areas, CopyPaged);
    ASSERT_EQ(player.areaCount(), 11);
    // Timer ids are handed out from 1005 in area order, so area 8 gets 1013. Areas 9 and 10 get 0,
    // and ticking them returns Idle.
    EXPECT_EQ(player.areaState(0).timerId, 1005);
    EXPECT_EQ(player.areaState(8).timerId, 1013);
    // Ids above 1013 are not served: those areas stand still.
    EXPECT_EQ(player.areaState(9).timerId, 0);
    EXPECT_EQ(player.AreaTick(9), PreviewPlayer::TickResult::Idle);
    // Speed 4 gives 4 x 40 = 160 ms.
    EXPECT_EQ(player.areaState(0).intervalMs, 160);
    // Start prepares only each area's first item, which renders its copy once.
    EXPECT_EQ(player.areaState(0).preparedCount, 1);
    EXPECT_EQ(Copy(player, 0, 0)->renders, 1);
    // The preview plays its copies: the items themselves stay as they were.
    EXPECT_EQ(static_cast<const PagedItem *>(areas[0]->Infos[0].get())->renders, 0);
    // IndexOfTimer maps an id back to its area, and id 0 maps to no area.
    EXPECT_EQ(player.IndexOfTimer(1006), 1);
    EXPECT_EQ(player.IndexOfTimer(0), -1);
}

TEST(PreviewPlayer, WithHoldTimeZeroTheNextPageStartsOnTheTickAfterTheLastFrame)
{
    AreaBuilder b;
    b.Add(1, {Red, Green});   // static effect: frames 0, 3 and 6 of a 6-dot-wide page
    PreviewPlayer player;
    player.Start({b.area.get()}, CopyPaged);
    // The page is done on the third tick, by which time the engine already reports page 1.
    EXPECT_EQ(TicksToPageDone(player, 0), 3);
    EXPECT_EQ(player.areaState(0).engine.page(), 1);
    // With no hold time the very next tick draws, and the hold accumulator stays at 0.
    EXPECT_EQ(player.AreaTick(0), PreviewPlayer::TickResult::Drawn);
    EXPECT_FALSE(player.areaState(0).engine.pageDone());
    EXPECT_EQ(player.areaState(0).holdAccumulatorMs, 0);
}

TEST(PreviewPlayer, HoldsAPageForItsHoldTimeInTimerIntervals)
{
    AreaBuilder b;
    b.Add(1, {Red, Green}, 5, 1);   // 200 ms per tick, 1 s hold
    PreviewPlayer player;
    player.Start({b.area.get()}, CopyPaged);
    ASSERT_EQ(TicksToPageDone(player, 0), 3);
    // Each idle tick adds one 200 ms interval, so five ticks reach the 1000 ms hold. The sixth
    // tick draws and resets the accumulator.
    for (int tick = 1; tick <= 5; ++tick) {
        EXPECT_EQ(player.AreaTick(0), PreviewPlayer::TickResult::Idle) << tick;
        EXPECT_EQ(player.areaState(0).holdAccumulatorMs, tick * 200);
    }
    EXPECT_EQ(player.AreaTick(0), PreviewPlayer::TickResult::Drawn);
    EXPECT_EQ(player.areaState(0).holdAccumulatorMs, 0);
}

TEST(PreviewPlayer, CyclesThroughTheItemsAndBackToTheFirst)
{
    AreaBuilder b;
    PagedItem *first = b.Add(1, {Red}, 1);
    PagedItem *second = b.Add(1, {Green}, 15);
    PreviewPlayer player;
    player.Start({b.area.get()}, CopyPaged);
    ASSERT_EQ(TicksToPageDone(player, 0), 3);
    // The only page of the first item is done, so the next tick moves on to the second item.
    EXPECT_TRUE(player.areaState(0).engine.allDone());
    EXPECT_EQ(player.AreaTick(0), PreviewPlayer::TickResult::ItemChanged);
    EXPECT_EQ(player.currentItem(0), Copy(player, 0, 1));
    // The second item's speed is 15, which gives 600 ms, and preparing it raises the count to 2.
    EXPECT_EQ(player.areaState(0).intervalMs, 600);
    EXPECT_EQ(player.areaState(0).preparedCount, 2);
    EXPECT_EQ(Copy(player, 0, 1)->renders, 1);
    ASSERT_EQ(TicksToPageDone(player, 0), 3);
    // The second item's frame, once its page is done, is solid green.
    EXPECT_EQ(RowsFromImage(Copy(player, 0, 1)->frameBitmap), (std::vector<std::string>{"GGGGGG", "GGGGGG"}));
    EXPECT_EQ(player.AreaTick(0), PreviewPlayer::TickResult::ItemChanged);
    EXPECT_EQ(player.currentItem(0), Copy(player, 0, 0));
    EXPECT_EQ(player.areaState(0).intervalMs, 40);
    // Items are prepared afresh each time they come up.
    EXPECT_EQ(Copy(player, 0, 0)->renders, 2);
    EXPECT_EQ(first->renders + second->renders, 0);
    // The area's second item was never drawn, so it has no frame.
    EXPECT_TRUE(second->frameBitmap.isNull());
}

TEST(PreviewPlayer, AnAreaWithOneItemReplaysIt)
{
    AreaBuilder b;
    PagedItem *only = b.Add(1, {Red}, 1);
    PreviewPlayer player;
    player.Start({b.area.get()}, CopyPaged);
    // With one item the area replays it without preparing it again, so the copy stays at one
    // render through three rounds.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(TicksToPageDone(player, 0), 3) << round;
        EXPECT_TRUE(player.areaState(0).engine.allDone());
    }
    EXPECT_EQ(player.currentItem(0), Copy(player, 0, 0));
    EXPECT_EQ(Copy(player, 0, 0)->renders, 1);
    EXPECT_EQ(only->renders, 0);
}

TEST(PreviewPlayer, AContinuousMoveStartsFromThePreviousItemsLastPicture)
{
    AreaBuilder b;
    b.Add(1, {Red});
    // Effect 19 is the continuous move this test is about.
    PagedItem *moving = b.Add(19, {Green});
    PreviewPlayer player;
    player.Start({b.area.get()}, CopyPaged);
    ASSERT_EQ(TicksToPageDone(player, 0), 3);
    ASSERT_EQ(player.AreaTick(0), PreviewPlayer::TickResult::ItemChanged);
    // Rendered, it showed its own first page; the hand-over replaced it by red.
    EXPECT_EQ(RowsFromImage(Copy(player, 0, 1)->frameBitmap), (std::vector<std::string>{"RRRRRR", "RRRRRR"}));
    player.AreaTick(0);   // one step left: the red shifts, green comes in on the right
    const std::vector<std::string> rows = RowsFromImage(Copy(player, 0, 1)->frameBitmap);
    // Only the copy moved; the area's own item still has no frame.
    EXPECT_TRUE(moving->frameBitmap.isNull());
    EXPECT_EQ(rows[0].front(), 'R');
    EXPECT_NE(rows[0], "RRRRRR");
}

TEST(PreviewPlayer, AContinuousMoveFirstInItsAreaStartsFromBlack)
{
    AreaBuilder b;
    PagedItem *moving = b.Add(19, {Green});
    PreviewPlayer player;
    player.Start({b.area.get()}, CopyPaged);
    // With no item before it, the move starts from an all-black frame.
    EXPECT_EQ(RowsFromImage(Copy(player, 0, 0)->frameBitmap), (std::vector<std::string>{"......", "......"}));
    EXPECT_TRUE(moving->frameBitmap.isNull());
}

TEST(PreviewPlayer, ClockKindsRenderOnEveryTick)
{
    AreaBuilder b(KindDate);
    PagedItem *clock = b.Add(1, {Red});
    PreviewPlayer player;
    player.Start({b.area.get()}, CopyPaged);
    // Clock kinds are not rendered at Start. They render on each tick instead, 500 ms apart.
    EXPECT_EQ(Copy(player, 0, 0)->renders, 0);
    EXPECT_EQ(player.areaState(0).intervalMs, 500);
    EXPECT_EQ(player.AreaTick(0), PreviewPlayer::TickResult::Drawn);
    EXPECT_EQ(player.AreaTick(0), PreviewPlayer::TickResult::Drawn);
    EXPECT_EQ(Copy(player, 0, 0)->renders, 2);
    EXPECT_EQ(clock->renders, 0);
}

// The LED screen window over a document with one program.
struct WindowFixture
{
    // The window is declared after the document, so it is destroyed first while the document it
    // points to still exists.
    std::unique_ptr<ProjectDocument> document;
    NodeId programNode = NoNode;
    std::unique_ptr<LedScreenWindow> window;

    WindowFixture()
    {
        ModelHost host;
        // Items the document creates by type are PagedItems with no pages and effect 1.
        host.createItem = [](int type) { return std::make_unique<PagedItem>(type, 1, QList<QRgb>{}); };
        document = std::make_unique<ProjectDocument>(std::move(host));
        const NodeId screen = document->AppendScreen(std::make_unique<Screen>());
        programNode = document->AppendProgram(screen, std::make_unique<Program>());
        document->SelectNode(programNode);
        window = std::make_unique<LedScreenWindow>(document.get());
        // A small window keeps the compared images small.
        window->resize(12, 4);
    }
    // Sets the area's Border from frameOn and gives the area to the program. The returned item
    // pointer is then owned by the document.
    PagedItem *MakeArea(Rect rect, QList<QRgb> pages, int speed, bool frameOn, int effectCode = 1)
    {
        AreaBuilder b(KindSubtitle, rect);
        b.area->Border = frameOn ? 1 : 0;
        PagedItem *item = b.Add(effectCode, std::move(pages), speed);
        document->AppendArea(programNode, std::move(b.area));
        return item;
    }
};

TEST(LedScreenPreview, StartsOneTimerPerAreaAndTheFrameTimer)
{
    WindowFixture f;
    ASSERT_EQ(f.document->currentProgramNode(), f.programNode);
    f.MakeArea({0, 0, 6, 2}, {Red}, 2, false);
    f.MakeArea({6, 0, 12, 2}, {Green}, 15, true);
    f.window->StartPreview();
    EXPECT_TRUE(f.window->previewing());
    // Timers 1005 and 1006 run the two areas at 2 x 40 = 80 ms and 15 x 40 = 600 ms. Timer 1002
    // runs at 50 ms because the second area has its frame on.
    EXPECT_EQ(f.window->TimerIntervalMs(1005), 80);
    EXPECT_EQ(f.window->TimerIntervalMs(1006), 600);
    EXPECT_EQ(f.window->TimerIntervalMs(1002), 50);
    EXPECT_EQ(f.window->TimerIntervalMs(1001), 0);   // the program shows no border
    f.window->StopPreview();
    EXPECT_FALSE(f.window->previewing());
    // Stopping the preview sets all four timers to 0.
    for (int id : {1001, 1002, 1005, 1006})
        EXPECT_EQ(f.window->TimerIntervalMs(id), 0) << id;
}

TEST(LedScreenPreview, TicksPaintTheItemBeingPreviewedAndStopShowsTheFirstPage)
{
    WindowFixture f;
    PagedItem *item = f.MakeArea({0, 0, 6, 4}, {Red, Green}, 1, false);
    // Rendering before preview gives the item one render of its own, which the later check relies
    // on.
    f.document->SelectItem(item);
    f.document->EditItem(item, [](Item &i) { i.Render(); });
    f.window->StartPreview();
    const PreviewPlayer &player = f.window->player();
    // Three ticks finish page 0, and the fourth draws the first frame of page 1.
    for (int tick = 0; tick < 4; ++tick)
        f.window->AreaTick(0);
    EXPECT_EQ(player.areaState(0).engine.page(), 1);
    // The static effect's first frame of page 1 on the left half of the window.
    const std::vector<std::string> shown = RowsFromImage(f.window->PreviewImage());
    EXPECT_NE(shown[0].substr(0, 6).find('G'), std::string::npos) << shown[0];
    // The preview played a copy: the item is as it was, and shows its first page.
    EXPECT_EQ(item->renders, 1);
    EXPECT_EQ(item->currentPage, 0);
    f.window->StopPreview();
    // Outside preview the area has its white dotted outline; compare the inside.
    const std::vector<std::string> rows = RowsFromImage(f.window->RenderImage());
    // Rows 1 and 2, columns 1 to 4 lie inside the outline and show the first page in red.
    EXPECT_EQ(rows[1].substr(1, 4), "RRRR");
    EXPECT_EQ(rows[2].substr(1, 4), "RRRR");
}

TEST(LedScreenPreview, TheMainWindowsPreviewCommandStartsAndStopsThePreview)
{
    ShellFixture f;
    f.window->Trigger(MenuCommand::AddSubtitle);
    f.window->Trigger(MenuCommand::AddText);
    // The selected area here is the text area just added, and it is given a 100 x 64 rect.
    f.doc().EditArea(f.doc().area(f.doc().selectedNode()), [](Area &a) { a.rect = {0, 0, 100, 64}; });
    f.window->TogglePreview();
    ASSERT_TRUE(f.window->previewing());
    LedScreenWindow *screen = f.window->ledScreen();
    EXPECT_TRUE(screen->previewing());
    // Both areas are played, and each has a running timer.
    EXPECT_EQ(screen->player().areaCount(), 2);
    EXPECT_GT(screen->TimerIntervalMs(1005), 0);
    EXPECT_GT(screen->TimerIntervalMs(1006), 0);
    f.window->TogglePreview();
    EXPECT_FALSE(screen->previewing());
    // The toggle stops the player as well as the window's preview.
    EXPECT_FALSE(screen->player().running());
    EXPECT_EQ(screen->TimerIntervalMs(1005), 0);
}

} // namespace
