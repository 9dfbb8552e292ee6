// The views of the main window after deleting with the Delete key, after Ctrl+Z
// and Ctrl+Shift+Z, and the title's marker of unsaved changes: everything driven
// by the operator's keys and clicks on the shown, active window.
#include "shell/mainwindow.h"

#include "model/area.h"
#include "model/program.h"
#include "model/screen.h"
#include "model/layoutediting.h"
#include "persistence/menulayout.h"
#include "persistence/projectfile.h"
#include "shell/areapanel.h"
#include "shell/areapositionfields.h"
#include "shell/subtitleeditor.h"
#include "shell/subtitlepanel.h"
#include "shell/ledscreenwindow.h"
#include "shell/propertypane.h"
#include "shell/controlbar.h"
#include "shell/projecttree.h"
#include "shell/programpanel.h"

#include "shellfixture.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// What the views show: the LED window's picture, the property pane's panel with
// the node it shows (an area panel's area, the program panel's play length), the
// control bar's counters and the tree's current node.
struct ViewState
{
    QImage led;
    QWidget *panel = nullptr;
    NodeId panelArea = NoNode;
    int programSeconds = -1;
    QString pageCounter;
    QString stretch;
    QString offset;
    NodeId treeNode = NoNode;

    bool operator==(const ViewState &) const = default;
};

void PrintTo(const ViewState &state, std::ostream *out)
{
    *out << "panel " << (state.panel ? state.panel->objectName().toStdString() : std::string("none")) << ", area "
         << state.panelArea << ", seconds " << state.programSeconds << ", counter "
         << state.pageCounter.toStdString() << ", tree node " << state.treeNode;
}

// The main window shown and active (shortcuts go to the active window only) with
// one 320 x 64 screen of two programs, set up through the document and then made
// the project as loaded (no step to undo):
//   program 1, fixed length 90 s: a subtitle area "Left" at 0-96 with one subtitle,
//                                 then a dial area at 96-160;
//   program 2, fixed length 45 s: a subtitle area at 200-320 with one subtitle.
struct TwoPrograms
{
    ShellFixture f;
    NodeId first = NoNode;
    NodeId firstSubtitle = NoNode;
    NodeId firstDial = NoNode;
    NodeId second = NoNode;
    NodeId secondSubtitle = NoNode;

    TwoPrograms()
    {
        f.window->show();
        f.window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
        const NodeId screen = f.doc().screenNodes().front();
        firstSubtitle = AddArea(KindSubtitle, {0, 0, 96, 64}, "Left");
        first = f.doc().parentOf(firstSubtitle);
        firstDial = AddArea(KindDial, {96, 0, 160, 64}, nullptr);
        f.doc().SelectNode(screen);
        f.window->Trigger(MenuCommand::AddProgram);
        second = f.doc().selectedNode();
        secondSubtitle = AddArea(KindSubtitle, {200, 0, 320, 64}, "Right");
        f.doc().EditProgram(first, [](Program &p) {
            p.Type = PlayFixedLength;
            p.FixedLength = 90;
        });
        f.doc().EditProgram(second, [](Program &p) {
            p.Type = PlayFixedLength;
            p.FixedLength = 45;
        });
        f.doc().ClearHistory();
        f.doc().SelectNode(screen);
    }

    NodeId AddArea(int kind, const Rect &rect, const char *text)
    {
        f.window->AddArea(kind);
        const NodeId area = f.doc().selectedNode();
        LayoutEditing::ApplyAreaRect(f.doc(), area, rect, true);
        if (text)
            f.doc().EditItem(f.doc().AddItem(f.doc().area(area)).value, [text](Item &item) {
                item.text = QString::fromLatin1(text);
                item.Render();
            });
        return area;
    }

    ProjectTree *tree() const { return f.window->tree(); }
    LedScreenWindow *led() const { return f.window->ledScreen(); }

    void ClickInTree(NodeId node)
    {
        QTreeWidgetItem *item = tree()->itemOf(node);
        ASSERT_NE(item, nullptr);
        tree()->scrollToItem(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, tree()->visualItemRect(item).center());
        ASSERT_EQ(f.doc().selectedNode(), node);
    }
    // A click on the area in the LED window, which shows its program first.
    void ClickInLedWindow(NodeId areaNode)
    {
        if (f.doc().currentProgramNode() != f.doc().parentOf(areaNode))
            ClickInTree(f.doc().parentOf(areaNode));
        const Rect r = f.doc().area(areaNode)->rect;
        QTest::mouseClick(led(), Qt::LeftButton, Qt::NoModifier, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        ASSERT_EQ(f.doc().selectedNode(), areaNode);
    }
    void Key(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, key, modifiers);
    }
    void Undo(QWidget *target) { Key(target, Qt::Key_Z, Qt::ControlModifier); }
    void Redo(QWidget *target) { Key(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    ViewState Views()
    {
        ViewState state;
        state.led = led()->RenderImage();
        state.panel = f.window->propertyPane()->currentWidget();
        if (auto *panel = dynamic_cast<AreaPanel *>(state.panel))
            state.panelArea = panel->positionFields()->areaNode();
        if (auto *panel = qobject_cast<ProgramPanel *>(state.panel))
            state.programSeconds = panel->secondsField()->value();
        state.pageCounter = f.window->controlBar()->pageCounterText();
        state.stretch = f.window->controlBar()->stretchText();
        state.offset = f.window->controlBar()->offsetText();
        state.treeNode = tree()->nodeOf(tree()->currentItem());
        return state;
    }
    // The views as a click on `node` in the tree makes them.
    ViewState ViewsOfClicked(NodeId node)
    {
        ClickInTree(node);
        return Views();
    }
};

bool IsBlack(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                return false;
    return true;
}

QImage Cut(const QImage &image, const Rect &r)
{
    return image.copy(r.left, r.top, r.width(), r.height());
}

// The views apart from the LED window's picture.
ViewState WithoutPicture(ViewState state)
{
    state.led = QImage();
    return state;
}

SubtitlePanel *SubtitlePanelOf(const TwoPrograms &t)
{
    return qobject_cast<SubtitlePanel *>(t.f.window->propertyPane()->panel(KindSubtitle));
}

} // namespace

TEST(ViewsFollow, DeletingAProgramInTheTreeShowsTheNextProgramInEveryView)
{
    TwoPrograms t;
    const ViewState expected = t.ViewsOfClicked(t.second);
    ASSERT_EQ(expected.programSeconds, 45);
    ASSERT_FALSE(IsBlack(expected.led));
    const ViewState before = t.ViewsOfClicked(t.first);
    ASSERT_EQ(before.programSeconds, 90);
    ASSERT_NE(before.led, expected.led);

    t.Key(t.tree(), Qt::Key_Delete);
    EXPECT_TRUE(t.f.Showed("AreYouSureYouWantToDeleteTheProgram"));
    EXPECT_EQ(t.f.doc().node(t.first), nullptr);
    EXPECT_EQ(t.f.doc().selectedNode(), t.second);
    EXPECT_EQ(t.Views(), expected);
}

TEST(ViewsFollow, DeletingAnAreaInTheLedWindowShowsItsNeighbourAndThenTheProgram)
{
    TwoPrograms t;
    const ViewState dial = WithoutPicture(t.ViewsOfClicked(t.firstDial));
    ASSERT_EQ(dial.panelArea, t.firstDial);
    const ViewState program = WithoutPicture(t.ViewsOfClicked(t.first));
    t.ClickInLedWindow(t.firstSubtitle);
    const ViewState subtitle = t.Views();
    ASSERT_EQ(subtitle.panelArea, t.firstSubtitle);
    const Rect left = t.f.doc().area(t.firstSubtitle)->rect;
    ASSERT_FALSE(IsBlack(Cut(subtitle.led, left)));

    // The next sibling takes the deleted area's place in every view; the LED
    // window no longer shows the deleted area.
    t.Key(t.led(), Qt::Key_Delete);
    EXPECT_TRUE(t.f.Showed("AreYouSureYouWantToDeleteTheArea"));
    EXPECT_EQ(t.f.doc().selectedNode(), t.firstDial);
    const ViewState afterFirst = t.Views();
    EXPECT_EQ(WithoutPicture(afterFirst), dial);
    EXPECT_TRUE(IsBlack(Cut(afterFirst.led, left)));

    // With the last area gone the program is shown.
    t.Key(t.led(), Qt::Key_Delete);
    EXPECT_EQ(t.f.doc().selectedNode(), t.first);
    const ViewState afterLast = t.Views();
    EXPECT_EQ(WithoutPicture(afterLast), program);
    EXPECT_TRUE(IsBlack(afterLast.led));
}

TEST(ViewsFollow, UndoAndRedoOfADeletionShowTheNodeTheyChanged)
{
    TwoPrograms t;
    const ViewState second = t.ViewsOfClicked(t.second);
    const ViewState first = t.ViewsOfClicked(t.first);
    t.Key(t.tree(), Qt::Key_Delete);
    ASSERT_EQ(t.f.doc().node(t.first), nullptr);

    // The program comes back in its place, with its areas, and is shown.
    t.Undo(t.tree());
    ASSERT_NE(t.f.doc().node(t.first), nullptr);
    EXPECT_EQ(t.f.doc().childrenOf(t.first), (std::vector<NodeId>{t.firstSubtitle, t.firstDial}));
    QTreeWidgetItem *screenItem = t.tree()->topLevelItem(0);
    ASSERT_EQ(screenItem->childCount(), 2);
    EXPECT_EQ(t.tree()->nodeOf(screenItem->child(0)), t.first);
    EXPECT_EQ(t.tree()->nodeOf(screenItem->child(1)), t.second);
    EXPECT_EQ(t.Views(), first);

    t.Redo(t.tree());
    EXPECT_EQ(t.f.doc().node(t.first), nullptr);
    EXPECT_EQ(t.Views(), second);
}

// An edit in a panel: the speed list and the hold time field of the subtitle
// panel, each changed by a key, undone by Ctrl+Z and redone by Ctrl+Shift+Z while
// the control keeps the focus; the panel and the record follow.
TEST(ViewsFollow, CtrlZAndCtrlShiftZUndoAndRedoAnEditInAPanel)
{
    TwoPrograms t;
    t.ClickInLedWindow(t.secondSubtitle);
    SubtitlePanel *panel = SubtitlePanelOf(t);
    ASSERT_NE(panel, nullptr);
    const Item *item = t.f.doc().area(t.secondSubtitle)->SelectedInfo();
    ASSERT_NE(item, nullptr);
    const int speed = item->speed;
    const int hold = item->holdTimeSeconds;

    struct Case
    {
        QWidget *control;
        Qt::Key key;
        std::function<int()> field;
        std::function<int()> record;
        int before;
    };
    const Case cases[] = {
        {panel->speedList(), Qt::Key_Down, [&] { return panel->speedList()->currentIndex(); },
         [&] { return int(item->speed); }, speed},
        {panel->holdTimeField(), Qt::Key_Up, [&] { return panel->holdTimeField()->value(); },
         [&] { return int(item->holdTimeSeconds); }, hold},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control->metaObject()->className());
        c.control->setFocus();
        const int fieldBefore = c.field();
        t.Key(c.control, c.key);
        const int fieldAfter = c.field();
        const int recordAfter = c.record();
        ASSERT_NE(fieldAfter, fieldBefore);
        ASSERT_NE(recordAfter, c.before);

        t.Undo(c.control);
        EXPECT_EQ(c.record(), c.before);
        EXPECT_EQ(c.field(), fieldBefore);
        t.Redo(c.control);
        EXPECT_EQ(c.record(), recordAfter);
        EXPECT_EQ(c.field(), fieldAfter);
    }
    EXPECT_EQ(t.f.doc().selectedNode(), t.secondSubtitle);
}

TEST(ViewsFollow, TheTitleMarksChangesUntilTheyAreSaved)
{
    TwoPrograms t;
    const QString caption = t.f.window->windowTitle();
    ASSERT_FALSE(caption.endsWith(QStringLiteral(" *")));
    t.ClickInLedWindow(t.secondSubtitle);
    QSpinBox *hold = SubtitlePanelOf(t)->holdTimeField();
    hold->setFocus();

    t.Key(hold, Qt::Key_Up);
    EXPECT_EQ(t.f.window->windowTitle(), caption + QStringLiteral(" *"));
    t.Key(t.f.window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(t.f.window->windowTitle(), caption);
    EXPECT_TRUE(QFile::exists(ProjectFile::WorkingCopyPath()));

    // Undoing past the save differs from the file again; redoing comes back to it.
    t.Undo(hold);
    EXPECT_EQ(t.f.window->windowTitle(), caption + QStringLiteral(" *"));
    t.Redo(hold);
    EXPECT_EQ(t.f.window->windowTitle(), caption);
}

// Only the screen on show keeps its items' pictures: a click on another screen's
// area in the tree draws that screen's items into the LED window and lets the
// first screen's pictures go; a click back draws them again, the same as before.
TEST(ViewsFollow, OnlyTheScreenOnShowKeepsItsItemsPictures)
{
    TwoPrograms t;
    ProjectDocument &doc = t.f.doc();
    auto record = std::make_unique<Screen>();
    record->Name = QStringLiteral("Second");
    record->Width = 320;
    record->Height = 64;
    const NodeId secondScreen = doc.AppendScreen(std::move(record));
    const NodeId program = doc.AppendProgram(secondScreen, std::make_unique<Program>());
    auto area = std::make_unique<Area>(KindSubtitle);
    area->Name = QStringLiteral("Far");
    area->rect = {0, 0, 160, 64};
    const Area *farArea = area.get();
    const NodeId farNode = doc.AppendArea(program, std::move(area));
    doc.EditItem(doc.AddItem(farArea).value, [](Item &item) {
        item.text = QStringLiteral("FAR");
        item.Render();
    });
    const Item *left = doc.area(t.firstSubtitle)->Infos.front().get();
    const Item *far = farArea->Infos.front().get();
    // Lit (red) dots of the LED window within an area's rectangle.
    const auto litDots = [&t](const Rect &r) {
        const QImage shown = t.led()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int lit = 0;
        for (int y = r.top; y < r.bottom && y < shown.height(); ++y)
            for (int x = r.left; x < r.right && x < shown.width(); ++x)
                lit += qRed(shown.pixel(x, y)) > 128 && qGreen(shown.pixel(x, y)) < 100 ? 1 : 0;
        return lit;
    };

    const QImage leftContent = left->contentBitmap;
    ASSERT_FALSE(leftContent.isNull());

    t.ClickInTree(farNode);
    EXPECT_TRUE(left->bitmapsReleased());
    EXPECT_TRUE(left->contentBitmap.isNull());
    EXPECT_FALSE(far->bitmapsReleased());
    EXPECT_FALSE(far->frameBitmap.isNull());
    EXPECT_GT(litDots(farArea->rect), 0);

    t.ClickInTree(t.firstSubtitle);
    EXPECT_FALSE(left->bitmapsReleased());
    EXPECT_EQ(left->contentBitmap, leftContent);
    EXPECT_TRUE(far->bitmapsReleased());
    EXPECT_TRUE(far->contentBitmap.isNull());
    EXPECT_GT(litDots(doc.area(t.firstSubtitle)->rect), 0);
}
