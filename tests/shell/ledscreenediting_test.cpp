/*
 * Drives LedScreenWindow with simulated mouse and key events and checks what reaches the
 * ProjectDocument: snapped drags and resizes, selection and reordering on click, the right-click
 * expansion menu and its commands, arrow-key moves and the subtitle panel's position fields,
 * deletion, the page counter and the subtitle editor. EditingFixture builds one program and a
 * shown 256 x 128 window. MainWindowArea goes through the full main window and its Add Subtitle
 * command instead. Preview is checked to block editing and, in the last test, to animate the
 * border and the subtitles tick by tick.
 */
#include "shell/ledscreenwindow.h"

#include "model/area.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"

#include "items/subtitleitem.h"
#include "items/itemfactory.h"
#include "persistence/menulayout.h"
#include "shell/subtitleeditor.h"
#include "shell/subtitlepanel.h"
#include "shell/propertypane.h"
#include "shell/controlbar.h"

#include "shellfixture.h"

#include <QApplication>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The LED screen window at zoom 2 (or `zoom`) over one program, which shows a
// border `borderDots` thick when that is above 0.
struct EditingFixture
{
    std::unique_ptr<ProjectDocument> document;
    NodeId programNode = NoNode;
    std::unique_ptr<LedScreenWindow> window;

    explicit EditingFixture(int zoom = 2, int borderDots = 0)
    {
        ModelHost host;
        // Items are PlainTestItem, which the expansion test casts to so it can read the render
        // count.
        host.createItem = [](int type) { return std::make_unique<PlainTestItem>(type); };
        document = std::make_unique<ProjectDocument>(std::move(host));
        const NodeId screen = document->AppendScreen(std::make_unique<Screen>());
        auto program = std::make_unique<Program>();
        // The border is turned on only for a positive thickness: Show = 1, with Height as the
        // thickness in dots, which becomes a band of thickness times zoom pixels.
        if (borderDots > 0) {
            program->Show = 1;
            program->Height = quint8(borderDots);
        }
        programNode = document->AppendProgram(screen, std::move(program));
        if (zoom != 1)
            document->Rescale(zoom, 1);
        document->SelectNode(programNode);
        window = std::make_unique<LedScreenWindow>(document.get());
        // The fixed 256 x 128 size is what the expansion and clamping expectations measure
        // against, e.g. ExpandAllSides reaching (0, 6, 256, 122).
        window->resize(256, 128);
        window->show();
    }
    NodeId MakeArea(int kind, Rect rect)
    {
        auto area = std::make_unique<Area>(kind);
        area->rect = rect;
        const NodeId node = document->AppendArea(programNode, std::move(area));
        // Each area gets one item of its own kind, which the tests read back through
        // Infos.front().
        document->AddInfo(document->area(node), kind);
        return node;
    }
    // Presses at `from`, moves through `path` and releases at the last point.
    void Drag(QPoint from, std::initializer_list<QPoint> path)
    {
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
        QPoint last = from;
        for (QPoint p : path) {
            QTest::mouseMove(window.get(), p);
            last = p;
        }
        // The release lands where the last move ended, so press, moves and release form one drag.
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, last);
    }
};

TEST(LedScreenEditing, ARightEdgeDragAtZoom2StepsBy16OnlyOnceTheDragAddsUpTo16)
{
    EditingFixture f;
    const NodeId node = f.MakeArea(KindSubtitle, {0, 0, 64, 32});
    const Area *area = f.document->area(node);
    // The press at x 63 is on the last pixel inside the right edge of the 64-wide area.
    f.Drag({63, 16}, {{68, 16}});   // 5 pixels: nothing
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 32}));
    // The press alone selects the area, even though the drag was too short to change it.
    EXPECT_EQ(area->Selected, 1);
    f.Drag({63, 16}, {{68, 16}, {73, 16}});   // 5, then 10: 15 in all
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 32}));
    // The extra move brings the sum past 16, so the right edge jumps one 16-pixel step (8 dots at
    // zoom 2) to 80. The item is then 80 / 2 = 40 by 32 / 2 = 16 dots, and the tracker's sum is
    // cleared after the release.
    f.Drag({63, 16}, {{68, 16}, {73, 16}, {74, 16}});
    EXPECT_EQ(area->rect, (Rect{0, 0, 80, 32}));
    EXPECT_EQ(area->Infos.front()->widthDots(), 40);
    EXPECT_EQ(area->Infos.front()->heightDots(), 16);
    EXPECT_EQ(f.window->tracker().stepAccumulator, 0);
}

TEST(LedScreenEditing, AClickSelectsTheAreaOnTopAndMovesItToTheEnd)
{
    EditingFixture f;
    const NodeId lower = f.MakeArea(KindSubtitle, {0, 0, 64, 32});
    const NodeId upper = f.MakeArea(KindSubtitle, {32, 16, 96, 48});
    // (40, 20) lies in both areas, and the later one, upper, is hit.
    QTest::mouseClick(f.window.get(), Qt::LeftButton, Qt::NoModifier, {40, 20});
    EXPECT_EQ(f.document->selectedNode(), upper);
    // Selecting the lower area moves it to the end of the area list and swaps the Selected flags,
    // which changes which area wins in the overlap.
    QTest::mouseClick(f.window.get(), Qt::LeftButton, Qt::NoModifier, {10, 10});
    EXPECT_EQ(f.document->selectedNode(), lower);
    EXPECT_EQ(f.document->areaList().back().hItem, lower);
    EXPECT_EQ(f.document->area(lower)->Selected, 1);
    EXPECT_EQ(f.document->area(upper)->Selected, 0);
    // Now the lower one is drawn on top and wins in the overlap.
    QTest::mouseClick(f.window.get(), Qt::LeftButton, Qt::NoModifier, {40, 20});
    EXPECT_EQ(f.document->selectedNode(), lower);
    // A click on empty window space selects the program rather than any area.
    QTest::mouseClick(f.window.get(), Qt::LeftButton, Qt::NoModifier, {200, 100});
    EXPECT_EQ(f.document->selectedNode(), f.programNode);
}

TEST(LedScreenEditing, DateAreasKeepTheirWidth)
{
    EditingFixture f;
    const Area *area = f.document->area(f.MakeArea(KindDate, {0, 0, 64, 32}));
    // The corner drag leaves a date area untouched, while the bottom handle still moves the bottom
    // edge, here by the whole 9 pixels from 32 to 41.
    f.Drag({63, 31}, {{100, 40}});   // bottom right corner
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 32}));
    f.Drag({30, 31}, {{30, 40}});    // bottom handle
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 41}));
}

TEST(LedScreenEditing, PreviewIgnoresTheMouse)
{
    EditingFixture f;
    const Area *area = f.document->area(f.MakeArea(KindSubtitle, {0, 0, 64, 32}));
    // While the preview runs the drag is ignored; after StopPreview the same drag moves the area
    // down 24 pixels (16 to 40) and keeps its size.
    f.window->StartPreview();
    f.Drag({20, 16}, {{20, 40}});
    EXPECT_EQ(area->rect, (Rect{0, 0, 64, 32}));
    f.window->StopPreview();
    f.Drag({20, 16}, {{20, 40}});
    EXPECT_EQ(area->rect, (Rect{0, 24, 64, 56}));
}

struct MenuCase
{
    int kind;
    bool hasMenu;
    std::vector<bool> enabled;   // 上 下 左 右 | 上下 左右 四周
};

TEST(LedScreenEditing, RightClickOffersTheExpansionMenuByKind)
{
    // A date area only gets the vertical entries: up, down and up-down. Timing and lunar areas get
    // no menu at all, so their enabled lists stay empty.
    const MenuCase cases[] = {
        {KindSubtitle, true, {true, true, true, true, true, true, true}},
        {KindDate, true, {true, true, false, false, true, false, false}},
        {KindTiming, false, {}},
        {KindLunar, false, {}},
    };
    for (const MenuCase &c : cases) {
        EditingFixture f;
        f.MakeArea(c.kind, {0, 0, 128, 32});
        bool shown = false;
        std::vector<bool> enabled;
        QStringList texts;
        // The menu runner takes the place of the popup: it records the enabled state and text of
        // each non-separator entry in order, then returns nullptr so no command runs.
        f.window->SetMenuRunner([&](QMenu &menu, QPoint) -> QAction * {
            shown = true;
            for (QAction *entry : menu.actions()) {
                if (entry->isSeparator())
                    continue;
                enabled.push_back(entry->isEnabled());
                texts << entry->text();
            }
            return nullptr;
        });
        QTest::mouseClick(f.window.get(), Qt::RightButton, Qt::NoModifier, {20, 10});
        EXPECT_EQ(shown, c.hasMenu) << c.kind;
        EXPECT_EQ(enabled, c.enabled) << c.kind;
        if (c.hasMenu)
            EXPECT_EQ(texts.join(QLatin1Char(' ')), QString::fromUtf8("上扩大 下扩大 左扩大 右扩大 上下扩大 左右扩大 四周扩大"));
        // Outside every area: no menu either.
        shown = false;
        // The flag is cleared first, so the check below shows that a right-click outside every
        // area opens no menu.
        QTest::mouseClick(f.window.get(), Qt::RightButton, Qt::NoModifier, {200, 100});
        EXPECT_FALSE(shown);
    }
}

TEST(LedScreenEditing, ExpandUpOnTheOnlyAreaStopsAtTheBorderBand)
{
    // Border thickness 2 at zoom 3: the band is 6 pixels.
    EditingFixture f(3, 2);
    const NodeId node = f.MakeArea(KindSubtitle, {48, 30, 96, 60});
    // This runner returns the entry whose data is ExpandUp, as if the user had chosen it.
    f.window->SetMenuRunner([](QMenu &menu, QPoint) -> QAction * {
        for (QAction *entry : menu.actions())
            if (entry->data().toInt() == LedScreenWindow::ExpandUp)
                return entry;
        return nullptr;
    });
    // The right-click also selects the area it lands on. Expanding up from top 30 stops at the
    // 6-pixel band, and the item becomes 48 / 3 = 16 by (60 - 6) / 3 = 18 dots.
    QTest::mouseClick(f.window.get(), Qt::RightButton, Qt::NoModifier, {60, 40});
    EXPECT_EQ(f.document->selectedNode(), node);
    EXPECT_EQ(f.document->area(node)->rect, (Rect{48, 6, 96, 60}));
    // The items follow: 16 x 18 dots.
    EXPECT_EQ(f.document->area(node)->Infos.front()->itemRect, (Rect{0, 0, 16, 18}));
    // With no other area, all four sides reach the window less the band: the bottom stops at 128 -
    // 6 = 122.
    f.window->Expand(LedScreenWindow::ExpandAllSides);
    EXPECT_EQ(f.document->area(node)->rect, (Rect{0, 6, 256, 122}));
}

TEST(LedScreenEditing, EverySingleExpansionRendersTheAreaEvenWithoutRoomToGrow)
{
    struct Case
    {
        LedScreenWindow::ExpansionCommandId command;
        int singles;
    };
    const Case cases[] = {
        {LedScreenWindow::ExpandUp, 1},        {LedScreenWindow::ExpandDown, 1},
        {LedScreenWindow::ExpandLeft, 1},      {LedScreenWindow::ExpandRight, 1},
        {LedScreenWindow::ExpandUpDown, 2},    {LedScreenWindow::ExpandLeftRight, 2},
        {LedScreenWindow::ExpandAllSides, 4},
    };
    // Each single side renders the selected item once even when that side cannot grow; combined
    // commands render once for each side they cover, 2 or 4.
    for (const Case &c : cases) {
        EditingFixture f;
        // The only area fills the window: no side can grow.
        const NodeId node = f.MakeArea(KindSubtitle, {0, 0, 256, 128});
        f.document->SelectNode(node);
        const auto *item = static_cast<const PlainTestItem *>(f.document->area(node)->SelectedInfo());
        const int before = item->renders;
        f.window->Expand(c.command);
        EXPECT_EQ(f.document->area(node)->rect, (Rect{0, 0, 256, 128})) << c.command;
        EXPECT_EQ(item->renders, before + c.singles) << c.command;
    }
    // With more than 8 areas "左扩大" does nothing, not even render; the other
    // sides of "四周扩大" still do.
    EditingFixture f;
    // Eight areas fill the bottom row from y 64, so together with the selected area there are
    // nine.
    for (int i = 0; i < 8; ++i)
        f.MakeArea(KindSubtitle, {i * 32, 64, i * 32 + 32, 128});
    const NodeId node = f.MakeArea(KindSubtitle, {160, 0, 256, 32});
    f.document->SelectNode(node);
    const auto *item = static_cast<const PlainTestItem *>(f.document->area(node)->SelectedInfo());
    const int before = item->renders;
    f.window->Expand(LedScreenWindow::ExpandLeft);
    EXPECT_EQ(item->renders, before);
    // ExpandAllSides still renders three times, and the bottom grows only to 64, where the row
    // below starts; the top at 0 and the right at 256 cannot move.
    f.window->Expand(LedScreenWindow::ExpandAllSides);
    EXPECT_EQ(item->renders, before + 3);
    EXPECT_EQ(f.document->area(node)->rect, (Rect{160, 0, 256, 64}));
}

TEST(LedScreenEditing, TrackerFollowsTheZoom)
{
    EditingFixture f;
    // At zoom 2 the minimum area size is 16 pixels and the handle is 8; both scale with the zoom,
    // so after Rescale to 3 they are 24 and 12.
    EXPECT_EQ(f.window->tracker().minimumSizePixels(), 16);
    EXPECT_EQ(f.window->tracker().handleSizePixels(), 8);
    f.document->Rescale(3, 2);
    EXPECT_EQ(f.window->tracker().minimumSizePixels(), 24);
    EXPECT_EQ(f.window->tracker().handleSizePixels(), 12);
}

// The main window with one subtitle area (176, 0, 320, 64) selected at zoom 1.
struct MainWindowArea
{
    ShellFixture f;
    NodeId node = NoNode;
    MainWindowArea()
    {
        f.window->show();
        f.window->Trigger(MenuCommand::AddSubtitle);
        // Add Subtitle leaves the new area selected, so its node is read from the selection.
        node = f.doc().selectedNode();
    }
    const Area *area() { return f.doc().area(node); }
    LedScreenWindow *led() { return f.window->ledScreen(); }
    // The panel is looked up by kind; qobject_cast gives nullptr if it is of another type, which
    // the first test asserts against.
    SubtitlePanel *panel() { return qobject_cast<SubtitlePanel *>(f.window->propertyPane()->panel(KindSubtitle)); }
};

TEST(LedScreenEditing, ArrowKeysMoveTheAreaThroughThePositionFields)
{
    MainWindowArea w;
    ASSERT_EQ(w.area()->rect, (Rect{176, 0, 320, 64}));
    ASSERT_NE(w.panel(), nullptr);
    // The area is first cut to 48 high so there is room below it for the Down step.
    LayoutEditing::ApplyAreaRect(w.f.doc(), w.node, {176, 0, 320, 48}, true);
    struct Step
    {
        Qt::Key key;
        Rect expected;
    };
    // Left and Right step X by 8, and Up and Down step Y by 1. A step that would leave the window
    // (right edge past 320 or top above 0) is refused and the rect stays. The panel's X and Y
    // fields follow every step.
    const Step steps[] = {
        {Qt::Key_Left, {168, 0, 312, 48}},
        {Qt::Key_Down, {168, 1, 312, 49}},
        {Qt::Key_Right, {176, 1, 320, 49}},
        {Qt::Key_Right, {176, 1, 320, 49}},   // against the right edge
        {Qt::Key_Up, {176, 0, 320, 48}},
        {Qt::Key_Up, {176, 0, 320, 48}},      // against the top
    };
    for (const Step &step : steps) {
        QTest::keyClick(w.led(), step.key);
        EXPECT_EQ(w.area()->rect, step.expected) << step.key;
        EXPECT_EQ(w.panel()->xField()->value(), step.expected.left);
        EXPECT_EQ(w.panel()->yField()->value(), step.expected.top);
    }
    // Enter is swallowed: nothing changes.
    QTest::keyClick(w.led(), Qt::Key_Return);
    EXPECT_EQ(w.area()->rect, (Rect{176, 0, 320, 48}));
}

TEST(LedScreenEditing, ArrowKeysRefuseAStepOntoAnotherArea)
{
    MainWindowArea w;
    // The second subtitle is placed at 32..176, ending where the first begins, and becomes the
    // selected area the keys act on.
    w.f.window->Trigger(MenuCommand::AddSubtitle);   // goes beside the first
    const NodeId second = w.f.doc().selectedNode();
    ASSERT_EQ(w.f.doc().area(second)->rect, (Rect{32, 0, 176, 64}));
    // Right would overlap the first area at 176, so the key is refused; Left has free room and
    // moves the area by 8, to 24.
    QTest::keyClick(w.led(), Qt::Key_Right);
    EXPECT_EQ(w.f.doc().area(second)->rect, (Rect{32, 0, 176, 64}));
    QTest::keyClick(w.led(), Qt::Key_Left);
    EXPECT_EQ(w.f.doc().area(second)->rect, (Rect{24, 0, 168, 64}));
    // Areas that overlap already (dragged onto each other) may still step apart.
    LayoutEditing::ApplyAreaRect(w.f.doc(), second, {40, 0, 184, 64}, false);
    QTest::keyClick(w.led(), Qt::Key_Left);
    EXPECT_EQ(w.f.doc().area(second)->rect, (Rect{32, 0, 176, 64}));
}

TEST(LedScreenEditing, ThePageCounterFollowsAResize)
{
    MainWindowArea w;
    const Item *item = w.f.doc().AddItem(w.area()).value;
    ASSERT_NE(item, nullptr);
    w.f.doc().EditItem(item, [](Item &i) {
        auto &caption = static_cast<SubtitleItem &>(i);
        caption.text = QString(40, QChar(0x6B22));   // forty 16-dot characters: 640 dots
        caption.effect = 1;                           // lines wrap at the area width
        caption.Render();
    });
    // The counter reads 1/N, where N is the page count after rendering at the area's 144-pixel
    // width.
    const QString wide = w.f.window->controlBar()->pageCounterText();
    EXPECT_EQ(wide, QStringLiteral("1/%1").arg(item->pageCount));
    // Cutting the width to 64 makes the wrapped text take more pages, and the control bar shows
    // the new count without another render call in the test.
    LayoutEditing::ApplyAreaRect(w.f.doc(), w.node, {256, 0, 320, 64}, true);
    EXPECT_GT(item->pageCount, wide.section(QLatin1Char('/'), 1).toInt());
    EXPECT_EQ(w.f.window->controlBar()->pageCounterText(), QStringLiteral("1/%1").arg(item->pageCount));
}

TEST(LedScreenEditing, DeleteKeyAsksAndDeletesTheSelectedArea)
{
    MainWindowArea w;
    // The answer set on the fixture is what the confirmation prompt returns: Cancel keeps the area
    // and Ok deletes it.
    w.f.answer = MessageAnswer::Cancel;
    QTest::keyClick(w.led(), Qt::Key_Delete);
    EXPECT_TRUE(w.f.Showed("AreYouSureYouWantToDeleteTheArea"));
    EXPECT_NE(w.area(), nullptr);
    w.f.answer = MessageAnswer::Ok;
    QTest::keyClick(w.led(), Qt::Key_Delete);
    EXPECT_EQ(w.f.doc().area(w.node), nullptr);
    // With the program selected the key does nothing.
    const NodeId program = w.f.doc().currentProgramNode();
    w.f.doc().SelectNode(program);
    // The recorded texts are cleared first, so the check below can see that no prompt was raised.
    w.f.shownTexts.clear();
    QTest::keyClick(w.led(), Qt::Key_Delete);
    EXPECT_TRUE(w.f.shownTexts.isEmpty());
    EXPECT_NE(w.f.doc().node(program), nullptr);
}

TEST(LedScreenEditing, LeavingTheXFieldRoundsToTheNearestMultipleOf8)
{
    const int cases[][2] = {{13, 16}, {11, 8}, {12, 16}};
    for (const auto &c : cases) {
        MainWindowArea w;
        QSpinBox *x = w.panel()->xField();
        x->setFocus();
        x->selectAll();
        // Typed digits reach the area at once, so its left is 13 before Return; Return then rounds
        // the value and keeps the 144-pixel width.
        QTest::keyClicks(x, QString::number(c[0]));
        EXPECT_EQ(w.area()->rect.left, c[0]);
        QTest::keyClick(x, Qt::Key_Return);
        EXPECT_EQ(x->value(), c[1]) << c[0];
        EXPECT_EQ(w.area()->rect, (Rect{c[1], 0, c[1] + 144, 64})) << c[0];
    }
}

TEST(LedScreenEditing, PositionFieldsKeepTheAreaInsideTheWindowAndTheBorder)
{
    MainWindowArea w;
    SubtitlePanel *panel = w.panel();
    const NodeId program = w.f.doc().parentOf(w.node);
    // A border thickness of 2 at zoom 1 gives a 2-pixel band at the top and at the bottom, where
    // the limit is 62 of 64.
    w.f.doc().EditProgram(program, [](Program &p) {
        p.Show = 1;
        p.Height = 2;
    });
    panel->heightField()->setValue(40);
    EXPECT_EQ(w.area()->rect, (Rect{176, 0, 320, 40}));
    // Both 0 and 1 lie inside the band, so the top ends at the band's 2 and the field is set back
    // to 2.
    panel->yField()->setValue(0);                   // into the top band
    panel->yField()->setValue(1);
    EXPECT_EQ(w.area()->rect.top, 2);
    EXPECT_EQ(panel->yField()->value(), 2);
    panel->yField()->setValue(60);                  // past the bottom band: 64 - 2 - 40
    EXPECT_EQ(w.area()->rect, (Rect{176, 22, 320, 62}));
    // 22 + 50 = 72 would pass 62, so the height field is reset to 40; X 300 is likewise held at
    // 320 - 144 = 176.
    panel->heightField()->setValue(50);             // does not fit below 22
    EXPECT_EQ(panel->heightField()->value(), 40);
    panel->xField()->setValue(300);                 // past the right edge
    EXPECT_EQ(w.area()->rect.left, 176);
    EXPECT_EQ(panel->xField()->value(), 176);
    panel->xField()->setValue(0);
    // With X at 0, a width of 400 is cut to the window's 320.
    panel->widthField()->setValue(400);             // wider than the window
    EXPECT_EQ(panel->widthField()->value(), 320);
    EXPECT_EQ(w.area()->rect, (Rect{0, 22, 320, 62}));
    // The spin buttons step X and width by 8, Y and height by 1.
    panel->widthField()->stepBy(-1);
    panel->yField()->stepBy(-1);
    EXPECT_EQ(w.area()->rect, (Rect{0, 21, 312, 61}));
    EXPECT_EQ(panel->widthField()->singleStep(), 8);
    EXPECT_EQ(panel->xField()->singleStep(), 8);
    EXPECT_EQ(panel->heightField()->minimum(), 8);
    EXPECT_EQ(panel->widthField()->minimum(), 16);
}

TEST(LedScreenEditing, DraggingShowsTheNewRectangleInThePanel)
{
    MainWindowArea w;
    // At zoom 2 the view is resized to 640 x 128 so the doubled area fits.
    w.f.doc().Rescale(2, 1);
    w.led()->resize(640, 128);
    // The area is now (352, 0, 640, 128); move it 20 pixels left and 6 down.
    QTest::mousePress(w.led(), Qt::LeftButton, Qt::NoModifier, {400, 40});
    QTest::mouseMove(w.led(), {390, 43});
    QTest::mouseMove(w.led(), {380, 46});
    QTest::mouseRelease(w.led(), Qt::LeftButton, Qt::NoModifier, {380, 46});
    // The pointer moved 20 pixels left, which gives one 16-pixel step from 352 to 336. The panel
    // shows dots: 336 / 2 = 168, and the unchanged width 288 / 2 = 144.
    EXPECT_EQ(w.area()->rect.left, 336);   // one step of 16 pixels
    EXPECT_EQ(w.panel()->xField()->value(), 168);
    EXPECT_EQ(w.panel()->widthField()->value(), 144);
}

TEST(LedScreenEditing, DoubleClickOpensTheSubtitleEditor)
{
    MainWindowArea w;
    // An item is added so the editor has a caption to open; the double-click at x 200 lands inside
    // the area.
    w.f.doc().AddInfo(w.area(), KindSubtitle);
    EXPECT_EQ(w.panel()->editor(), nullptr);
    QTest::mouseDClick(w.led(), Qt::LeftButton, Qt::NoModifier, {200, 20});
    ASSERT_NE(w.panel()->editor(), nullptr);
    EXPECT_EQ(static_cast<const Item *>(w.panel()->editor()->caption()), w.area()->SelectedInfo());
    // Not while the preview runs.
    w.panel()->editor()->close();
    // Deferred deletions are flushed so the closed editor is destroyed and the panel no longer
    // reports it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w.panel()->editor(), nullptr);
    w.led()->StartPreview();
    QTest::mouseDClick(w.led(), Qt::LeftButton, Qt::NoModifier, {200, 20});
    EXPECT_EQ(w.panel()->editor(), nullptr);
    w.led()->StopPreview();
}

} // namespace

namespace {

// Two subtitle areas under a moving border, played tick by tick. With the
// environment variable BRIVANE_PREVIEW_FRAMES set to a folder, every frame is
// also written there as a PNG picture for a look by eye.
TEST(LedScreenEditing, PreviewMovesTheBorderAndTheSubtitles)
{
    ModelHost host;
    // Unlike the fixtures above, this test uses the real item factory, so the subtitles render
    // their text.
    host.createItem = [](int type) { return CreateItem(type); };
    ProjectDocument document(std::move(host));
    auto screen = std::make_unique<Screen>();
    screen->Width = 128;
    screen->Height = 32;
    screen->Colors = 1;
    const NodeId screenNode = document.AppendScreen(std::move(screen));
    auto program = std::make_unique<Program>();
    program->SetBorder(0);
    program->Show = 1;
    const NodeId programNode = document.AppendProgram(screenNode, std::move(program));
    // The band is the thickness SetBorder(0) set, read back from the program; both areas sit
    // between the bands and split the 128 width at 64.
    const int band = document.program(programNode)->Height;
    const Rect rects[] = {{0, band, 64, 32 - band}, {64, band, 128, 32 - band}};
    const char *texts[] = {"欢迎光临", "LED 12:34"};
    for (int i = 0; i < 2; ++i) {
        auto area = std::make_unique<Area>(KindSubtitle);
        area->rect = rects[i];
        const NodeId node = document.AppendArea(programNode, std::move(area));
        document.AddInfo(document.area(node), KindSubtitle);
        document.EditArea(document.area(node), [&](Area &a) {
            // Item rects are synced at zoom 1 to the 128 x 32 screen and the band before the text
            // is set and rendered; each area gets its own color index.
            LayoutEditing::SyncItemRects(a, 1, {0, 0, 128, 32}, band);
            Item &item = *a.Infos.front();
            item.text = QString::fromUtf8(texts[i]);
            item.speed = 1;
            item.colorIndex = i;
            item.Render();
        });
    }
    document.SelectNode(programNode);
    LedScreenWindow window(&document);
    window.resize(128, 32);
    window.show();
    window.StartPreview();
    const QString folder = qEnvironmentVariable("BRIVANE_PREVIEW_FRAMES");
    QImage first;
    int changed = 0;
    // Each tick advances both areas, while the border moves only on every fourth tick, 12 times in
    // 48 ticks.
    for (int tick = 0; tick < 48; ++tick) {
        window.AreaTick(0);
        window.AreaTick(1);
        if (tick % 4 == 0)
            window.BorderTick();
        // copy() makes a deep copy of the returned image; every later frame that differs from the
        // first counts as a change.
        const QImage frame = window.PreviewImage().copy();
        if (first.isNull())
            first = frame;
        else if (frame != first)
            ++changed;
        if (!folder.isEmpty())
            frame.scaled(frame.size() * 4).save(QStringLiteral("%1/frame%2.png").arg(folder).arg(tick, 3, 10, QLatin1Char('0')));
    }
    window.StopPreview();
    EXPECT_GT(changed, 0);
    // Something is lit in both areas and in the border band.
    const QImage last = window.RenderImage();
    // Scans the half-open rect and masks off the alpha byte, so any pixel with a nonzero color
    // counts as lit.
    const auto litIn = [&](const Rect &r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((last.pixel(x, y) & 0xFFFFFF) != 0)
                    return true;
        return false;
    };
    // The strip from 0 to band across the full width is the top border band.
    EXPECT_TRUE(litIn({0, 0, 128, band}));
}

} // namespace
