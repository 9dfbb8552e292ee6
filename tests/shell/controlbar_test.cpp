/*
 * Tests the control bar under the screen window: its tooltips and icons, zooming and the rounding
 * of area rectangles, page stepping, vertical stretch and offset, alignment against other areas,
 * and tooltips that follow the language. BarFixture builds its own document of PlainTestItem items
 * with a bar bound to it. A LedScreenWindow on the same document shows the tracker sizes that
 * follow the zoom. ShellFixture supplies a full main window for the language test.
 */
#include "shell/controlbar.h"

#include "model/area.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "persistence/ledconfig.h"
#include "persistence/menulayout.h"
#include "shell/ledscreenwindow.h"

#include "shellfixture.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The bar over a document of its own: one 256 x 64 screen and one program at zoom 1.
struct BarFixture
{
    ShellDataDir data;   // the zoom is written to the configuration file
    std::unique_ptr<ProjectDocument> document;
    NodeId programNode = NoNode;
    std::unique_ptr<ControlBar> bar;

    BarFixture()
    {
        ModelHost host;
        host.createItem = [](int type) { return std::make_unique<PlainTestItem>(type); };
        document = std::make_unique<ProjectDocument>(std::move(host));
        auto screen = std::make_unique<Screen>();
        screen->Width = 256;
        screen->Height = 64;
        const NodeId screenNode = document->AppendScreen(std::move(screen));
        programNode = document->AppendProgram(screenNode, std::make_unique<Program>());
        // A program is selected, not an area, so the counters start at "0/0", "0" and "0".
        document->SelectNode(programNode);
        bar = std::make_unique<ControlBar>(document.get(), nullptr);
    }
    // Each area gets one item of its kind, so Infos.front() always exists.
    NodeId MakeArea(Rect rect, int kind = KindSubtitle)
    {
        auto area = std::make_unique<Area>(kind);
        area->rect = rect;
        const NodeId node = document->AppendArea(programNode, std::move(area));
        document->AddInfo(document->area(node), kind);
        return node;
    }
    void Click(ControlBar::Button id) { QTest::mouseClick(bar->button(id), Qt::LeftButton); }
};

TEST(ControlBar, HasTwelveButtonsWithTheirToolTips)
{
    BarFixture f;
    const std::pair<ControlBar::Button, const char *> tips[] = {
        {ControlBar::ZoomIn, "放大"},         {ControlBar::ZoomOut, "缩小"},
        {ControlBar::Restore, "恢复原始尺寸"}, {ControlBar::AlignLeft, "左对齐"},
        {ControlBar::AlignRight, "右对齐"},   {ControlBar::AlignTop, "上对齐"},
        {ControlBar::AlignBottom, "下对齐"},  {ControlBar::PreviousPage, "上一屏"},
        {ControlBar::NextPage, "下一屏"},     {ControlBar::Stretch, "拉伸"},
        {ControlBar::Compress, "压缩"},       {ControlBar::MoveUp, "上移"},
        {ControlBar::MoveDown, "下移"},
    };
    for (const auto &[id, tip] : tips) {
        ASSERT_NE(f.bar->button(id), nullptr) << id;
        EXPECT_EQ(f.bar->button(id)->toolTip(), QString::fromUtf8(tip)) << id;
        EXPECT_FALSE(f.bar->button(id)->icon().isNull()) << id;
    }
    EXPECT_EQ(f.bar->pageCounterText(), QStringLiteral("0/0"));
    EXPECT_EQ(f.bar->stretchText(), QStringLiteral("0"));
    EXPECT_EQ(f.bar->offsetText(), QStringLiteral("0"));
}

TEST(ControlBar, ZoomingOutAndBackKeepsEvenCoordinatesAndLosesOddRemainders)
{
    BarFixture f;
    LedScreenWindow led(f.document.get());
    // Zooming in doubles the screen width from 256 to 512 and writes the zoom to the
    // configuration. The tracker's minimum and handle sizes scale with the zoom, from a handle of
    // 4 pixels at zoom 1 to 8 pixels at zoom 2.
    f.Click(ControlBar::ZoomIn);
    EXPECT_EQ(f.document->zoom(), 2);
    EXPECT_EQ(LedConfig().Zoom(), 2);
    EXPECT_EQ(f.document->screen(f.document->CurrentScreen())->Width, 512);
    EXPECT_EQ(led.tracker().minimumSizePixels(), 16);
    EXPECT_EQ(led.tracker().handleSizePixels(), 8);
    const NodeId node = f.MakeArea({18, 6, 147, 41});
    f.Click(ControlBar::ZoomOut);
    EXPECT_EQ(f.document->zoom(), 1);
    // Zooming out halves each coordinate and drops remainders: 147 / 2 = 73 and 41 / 2 = 20.
    // Zooming back in gives 146 and 40, so the odd remainders are lost.
    EXPECT_EQ(f.document->area(node)->rect, (Rect{9, 3, 73, 20}));
    f.Click(ControlBar::ZoomOut);   // nothing below 1
    EXPECT_EQ(f.document->zoom(), 1);
    f.Click(ControlBar::ZoomIn);
    EXPECT_EQ(f.document->area(node)->rect, (Rect{18, 6, 146, 40}));
    // Six clicks from zoom 2 would reach 8, but the zoom stops at 6.
    for (int i = 0; i < 6; ++i)
        f.Click(ControlBar::ZoomIn);
    EXPECT_EQ(f.document->zoom(), 6);
    f.Click(ControlBar::Restore);
    EXPECT_EQ(f.document->zoom(), 1);
    EXPECT_EQ(LedConfig().Zoom(), 1);
    EXPECT_EQ(led.tracker().handleSizePixels(), 4);
}

TEST(ControlBar, PageButtonsStepThroughTheSelectedItemsPages)
{
    BarFixture f;
    const NodeId node = f.MakeArea({0, 0, 16, 8});
    const Item &item = *f.document->area(node)->Infos.front();
    bool reset = false;
    // The bitmaps are 48 dots wide, that is 3 × 16 for the three 16-dot pages of the item.
    f.document->EditItem(&item, [&reset](Item &i) {
        reset = i.ResetBitmaps(48, 8);
        i.SetItemSize(16, 8);
        i.pageCount = 3;
    });
    ASSERT_TRUE(reset);
    f.document->SelectNode(node);
    // The counter shows currentPage plus 1. Previous stops at the first page and Next stops at the
    // last, so currentPage ends at 2.
    EXPECT_EQ(f.bar->pageCounterText(), QStringLiteral("1/3"));
    f.Click(ControlBar::PreviousPage);
    EXPECT_EQ(f.bar->pageCounterText(), QStringLiteral("1/3"));
    f.Click(ControlBar::NextPage);
    f.Click(ControlBar::NextPage);
    EXPECT_EQ(f.bar->pageCounterText(), QStringLiteral("3/3"));
    f.Click(ControlBar::NextPage);
    EXPECT_EQ(f.bar->pageCounterText(), QStringLiteral("3/3"));
    EXPECT_EQ(item.currentPage, 2);
    // A program shows "0/0".
    f.document->SelectNode(f.programNode);
    EXPECT_EQ(f.bar->pageCounterText(), QStringLiteral("0/0"));
    f.Click(ControlBar::PreviousPage);
    EXPECT_EQ(item.currentPage, 2);
}

TEST(ControlBar, StretchAndOffsetChangeTheSelectedItemAndRenderIt)
{
    BarFixture f;
    const NodeId node = f.MakeArea({0, 0, 64, 16});
    const auto &item = static_cast<const PlainTestItem &>(*f.document->area(node)->Infos.front());
    f.document->SelectNode(node);
    const int renders = item.renders;
    struct Step
    {
        ControlBar::Button button;
        int stretch;
        int offset;
    };
    // Stretch doubles the value (0 to 2 to 4) and Compress halves it. MoveUp and MoveDown change
    // the offset by one. Each of the six clicks renders the item once.
    const Step steps[] = {
        {ControlBar::Stretch, 2, 0},
        {ControlBar::Stretch, 4, 0},
        {ControlBar::Compress, 2, 0},
        {ControlBar::MoveUp, 2, -1},
        {ControlBar::MoveDown, 2, 0},
        {ControlBar::MoveDown, 2, 1},
    };
    for (const Step &step : steps) {
        f.Click(step.button);
        EXPECT_EQ(item.verticalStretchDots, step.stretch);
        EXPECT_EQ(item.verticalOffsetDots, step.offset);
        EXPECT_EQ(f.bar->stretchText(), QString::number(step.stretch));
        EXPECT_EQ(f.bar->offsetText(), QString::number(step.offset));
    }
    EXPECT_EQ(item.renders, renders + 6);
    // Selecting another area shows its values; a date area shows 0 and 0.
    const NodeId date = f.MakeArea({64, 0, 128, 16}, KindDate);
    f.document->SelectNode(date);
    EXPECT_EQ(f.bar->stretchText(), QStringLiteral("0"));
    // A date item ignores Stretch and keeps 0.
    f.Click(ControlBar::Stretch);
    EXPECT_EQ(f.document->area(date)->Infos.front()->verticalStretchDots, 0);
    // Stretch and offset are stored per item, so selecting the first area again shows its 2 and 1.
    f.document->SelectNode(node);
    EXPECT_EQ(f.bar->stretchText(), QStringLiteral("2"));
    EXPECT_EQ(f.bar->offsetText(), QStringLiteral("1"));
}

TEST(ControlBar, AlignLeftMovesNextToTheNearestAreaOnTheLeftEvenAboveIt)
{
    BarFixture f;
    f.MakeArea({0, 0, 40, 16});       // entirely above, right edge 40
    f.MakeArea({16, 40, 32, 56});     // same row, right edge 32
    const NodeId node = f.MakeArea({120, 40, 160, 56});
    f.document->SelectNode(node);
    // Alignment takes the nearest right edge to the left, even from an area wholly above. Edge 40
    // beats edge 32, so the rect becomes {40, 40, 80, 56}. With nothing below or to the right, the
    // area goes to the screen's bottom edge at 64 and its right edge at 256.
    f.Click(ControlBar::AlignLeft);
    EXPECT_EQ(f.document->area(node)->rect, (Rect{40, 40, 80, 56}));
    f.Click(ControlBar::AlignBottom);
    EXPECT_EQ(f.document->area(node)->rect, (Rect{40, 48, 80, 64}));
    f.Click(ControlBar::AlignRight);
    EXPECT_EQ(f.document->area(node)->rect, (Rect{216, 48, 256, 64}));
    // Without a selected area nothing moves; nor while the bar is disabled.
    f.document->SelectNode(f.programNode);
    f.Click(ControlBar::AlignLeft);
    f.document->SelectNode(node);
    f.bar->setEnabled(false);
    f.bar->Align(LayoutEditing::Alignment::Left);
    f.bar->ChangeZoom(3);
    EXPECT_EQ(f.document->area(node)->rect, (Rect{216, 48, 256, 64}));
    EXPECT_EQ(f.document->zoom(), 1);
}

TEST(ControlBar, ToolTipsFollowTheLanguage)
{
    ShellFixture f;
    // Switching the main window to English retranslates the bar's tooltips.
    f.window->Trigger(MenuCommand::LanguageEnglish);
    ControlBar *bar = f.window->controlBar();
    EXPECT_EQ(bar->button(ControlBar::ZoomIn)->toolTip(), QStringLiteral("Zoom in"));
    EXPECT_EQ(bar->button(ControlBar::Restore)->toolTip(), QStringLiteral("Original size"));
    EXPECT_EQ(bar->button(ControlBar::MoveDown)->toolTip(), QStringLiteral("Move down"));
}

} // namespace
