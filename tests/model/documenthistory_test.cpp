/*
 * Checks the undo history of a project document. Every kind of edit must undo to the exact project
 * before it and redo to the exact project after it, and selection must follow undo and redo. Media
 * files of removed or replaced items are deleted only once a change can no longer be undone, and
 * the modified flag tracks changes and saves. Describe renders the whole document, tree plus
 * drawing order, as text, so two states compare with one string equality. Project builds a fixed
 * two-screen tree through the document's own calls and only then turns history on, so each test
 * starts with an empty history.
 */
#include "model/projectdocument.h"

#include "modelfixture.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString Q(const char *text) { return QString::fromUtf8(text); }

// Everything the project file and the views show of a document, one line per node
// in tree order, then the area list's drawing order.
QString Describe(const ProjectDocument &document)
{
    QStringList lines;
    // describe is a std::function rather than a plain lambda so that it can call itself for the
    // children; it writes each label indented by depth, plus whatever screen, program or area
    // record the node has.
    std::function<void(NodeId, int)> describe = [&](NodeId id, int depth) {
        QString line = QString(depth * 2, QLatin1Char(' ')) + document.label(id);
        if (const Screen *screen = document.screen(id))
            line += QStringLiteral(" screen %1x%2 colours %3 name %4")
                        .arg(screen->Width).arg(screen->Height).arg(screen->Colors).arg(screen->Name);
        if (const Program *program = document.program(id))
            line += QStringLiteral(" program type %1 border %2/%3 name %4")
                        .arg(program->Type).arg(program->Show).arg(program->Height).arg(program->Name);
        if (const Area *area = document.area(id)) {
            const Rect &r = area->rect;
            line += QStringLiteral(" area %1,%2,%3,%4 frame %5 name %6")
                        .arg(r.left).arg(r.top).arg(r.right).arg(r.bottom).arg(area->Border).arg(area->Name);
            // Each item of an area is listed inline with its text, effect, size and selection, so
            // changes to items show up in the description too.
            for (const auto &item : area->Infos)
                line += QStringLiteral(" [%1 %2 %3x%4%5]")
                            .arg(item->text)
                            .arg(item->effect)
                            .arg(item->widthDots())
                            .arg(item->heightDots())
                            .arg(item->selected ? QStringLiteral(" selected") : QString());
        }
        lines << line;
        for (NodeId child : document.childrenOf(id))
            describe(child, depth + 1);
    };
    for (NodeId screen : document.screenNodes())
        describe(screen, 0);
    // The drawing order of the area list goes on a last line, so a change that only reorders areas
    // still changes the description.
    QStringList order;
    for (const AreaEntry &entry : document.areaList())
        order << document.label(entry.hItem);
    lines << QStringLiteral("drawn: ") + order.join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n'));
}

// 320 by 64 dots: the rect of the subtitle area and of the areas the cases add.
const Rect Window{0, 0, 320, 64};

// Two screens; the first with two programs: P1 holding a subtitle area of two items
// and a picture area of one, P2 empty. A document that keeps its history (unless
// told not to), with nothing recorded yet.
struct Project
{
    // Holds the document and records the media deletions it asks for, which the media tests read
    // through mediaDeletions and deletedMedia.
    RecordingModel m;
    NodeId first = NoNode, second = NoNode, p1 = NoNode, p2 = NoNode, subtitle = NoNode, picture = NoNode;

    // Each selection before an Add steers where the next program or area lands, so P1 gets both
    // areas and the first screen gets P2. KeepHistory comes last, so the setup itself cannot be
    // undone and the history count starts at 0; the subtitle area ends up selected.
    explicit Project(bool keepHistory = true)
    {
        first = m.doc().CreateScreen({});
        p1 = m.doc().AddProgram().value;
        subtitle = m.doc().AddArea(KindSubtitle, Window).value;
        for (const char *text : {"one", "two"})
            m.doc().EditItem(m.doc().AddInfo(area(subtitle), KindSubtitle),
                             [text](Item &item) { item.text = Q(text); });
        m.doc().SelectNode(p1);
        picture = m.doc().AddArea(KindPicture, {0, 0, 160, 64}).value;
        m.doc().EditArea(area(picture), [](Area &a) { a.rect = {0, 0, 160, 64}; });
        m.doc().AddInfo(area(picture), KindPicture);
        m.doc().SelectNode(first);
        p2 = m.doc().AddProgram().value;
        second = m.doc().AppendScreen(std::make_unique<Screen>());
        m.doc().SelectNode(subtitle);
        if (keepHistory)
            m.doc().KeepHistory();
    }
    ProjectDocument &doc() { return m.doc(); }
    const Area *area(NodeId node) { return m.doc().area(node); }
    // Items are found by index in the area's list, so after a move or a removal the same index can
    // name another item.
    const Item *item(NodeId node, int index) { return area(node)->Infos[size_t(index)].get(); }
};

} // namespace

TEST(DocumentHistory, EveryChangeUndoesToTheProjectBeforeAndRedoesToTheProjectAfter)
{
    struct Case
    {
        const char *name;
        std::function<void(Project &)> change;
    };
    // Each case is one user action, and adding an area to a screen that has no program adds the
    // program within the same step.
    const Case cases[] = {
        {"add a program", [](Project &p) { p.doc().SelectNode(p.second); p.doc().AddProgram(); }},
        {"add an area", [](Project &p) { p.doc().SelectNode(p.p2); p.doc().AddArea(KindText, Window); }},
        {"add an area and its program", [](Project &p) { p.doc().SelectNode(p.second); p.doc().AddArea(KindDate, Window); }},
        {"add an item", [](Project &p) { p.doc().AddItem(p.area(p.subtitle)); }},
        {"delete an item", [](Project &p) { p.doc().DeleteItem(p.item(p.subtitle, 1)); }},
        {"move an item", [](Project &p) { p.doc().MoveItem(p.item(p.subtitle, 0), 1); }},
        {"delete an area", [](Project &p) { p.doc().DeleteArea(p.subtitle, true); }},
        {"delete a program", [](Project &p) { p.doc().DeleteProgram(p.p1, true); }},
        {"delete a screen", [](Project &p) { p.doc().DeleteScreen(p.first); }},
        {"rename", [](Project &p) { p.doc().Rename(p.subtitle, Q("Welcome")); }},
        {"edit an item", [](Project &p) { p.doc().EditItem(p.item(p.subtitle, 0), [](Item &i) { i.effect = 35; }); }},
        {"move an area", [](Project &p) {
             p.doc().EditArea(p.area(p.picture), [](Area &a) { a.rect = {8, 2, 168, 40}; });
         }},
        {"edit a program", [](Project &p) {
             p.doc().EditProgram(p.p1, [](Program &r) { r.Show = 1; r.SetBorder(12); });
         }},
        {"edit a screen", [](Project &p) { p.doc().EditScreen(p.first, [](Screen &s) { s.Colors = 2; }); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh project per case, so no case sees another's changes.
        Project p;
        const QString before = Describe(p.doc());
        c.change(p);
        const QString after = Describe(p.doc());
        // A change that left the description equal would let the undo checks pass without testing
        // anything, so such a change fails here first.
        ASSERT_NE(after, before);
        ASSERT_EQ(p.doc().history()->count(), 1);
        p.doc().history()->undo();
        EXPECT_EQ(Describe(p.doc()), before);
        p.doc().history()->redo();
        EXPECT_EQ(Describe(p.doc()), after);
        // Undoing after the redo checks that a redone step can be undone again.
        p.doc().history()->undo();
        EXPECT_EQ(Describe(p.doc()), before);
    }
}

TEST(DocumentHistory, UndoAndRedoSelectTheNodeTheStepChanged)
{
    Project p;
    p.doc().SelectNode(p.p1);
    // Deleting the selected program moves the selection to its next sibling and makes that sibling
    // the current program.
    p.doc().DeleteProgram(p.p1, true);
    EXPECT_EQ(p.doc().selectedNode(), p.p2);   // the next sibling takes the selection
    EXPECT_EQ(p.doc().currentProgramNode(), p.p2);
    p.doc().history()->undo();
    EXPECT_EQ(p.doc().selectedNode(), p.p1);
    EXPECT_EQ(p.doc().currentProgramNode(), p.p1);
    // Undo puts P1 back in its old place before P2, not at the end.
    EXPECT_EQ(p.doc().childrenOf(p.first), (std::vector<NodeId>{p.p1, p.p2}));

    p.doc().SelectNode(p.p2);
    p.doc().EditArea(p.area(p.picture), [](Area &a) { a.Border = 1; });
    // Selecting elsewhere before the undo shows that undo and redo restore the node that was
    // selected when the change was made, here P2, rather than keeping the current selection.
    p.doc().SelectNode(p.second);
    p.doc().history()->undo();
    EXPECT_EQ(p.doc().selectedNode(), p.p2);   // where the change was made
    p.doc().history()->redo();
    EXPECT_EQ(p.doc().selectedNode(), p.p2);
}

TEST(DocumentHistory, DeletingTheLastChildSelectsThePreviousOneAndThenTheParent)
{
    Project p;
    // The picture area is the last child of P1, so deleting it selects the previous sibling, the
    // subtitle area; deleting that one, now the only child, selects the program.
    p.doc().SelectNode(p.picture);
    p.doc().DeleteSelected();
    EXPECT_EQ(p.doc().selectedNode(), p.subtitle);
    p.doc().DeleteSelected();
    EXPECT_EQ(p.doc().selectedNode(), p.p1);
    EXPECT_EQ(p.doc().currentProgramNode(), p.p1);
}

TEST(DocumentHistory, ARemovedAreaKeepsItsMediaFilesWhileItCanComeBack)
{
    Project p;
    // A deleted area's media must stay as long as undo can restore the area; only ClearHistory
    // makes the removal final, and it deletes once.
    p.doc().DeleteArea(p.picture, true);
    EXPECT_EQ(p.m.mediaDeletions, 0);
    p.doc().history()->undo();
    p.doc().history()->redo();
    EXPECT_EQ(p.m.mediaDeletions, 0);
    p.doc().ClearHistory();   // the removal is final now
    EXPECT_EQ(p.m.mediaDeletions, 1);

    // A removal undone and then dropped with the redo branch leaves the files alone.
    Project undone;
    undone.doc().DeleteArea(undone.picture, true);
    undone.doc().history()->undo();
    // A new change after the undo drops the redo branch. The removal in that branch never became
    // final, so no files go and the area is still there with its item.
    undone.doc().Rename(undone.p1, Q("Morning"));
    EXPECT_EQ(undone.doc().history()->count(), 1);
    EXPECT_EQ(undone.m.mediaDeletions, 0);
    ASSERT_NE(undone.area(undone.picture), nullptr);
    EXPECT_EQ(undone.area(undone.picture)->Infos.size(), 1u);
}

// The file of an item removed with its files, or replaced by another file, goes
// when the change can no longer be undone, and never while an item of the project
// still names it; without a history at once.
TEST(DocumentHistory, AnItemsFileGoesWhenItsRemovalOrReplacementIsFinal)
{
    // named returns an edit that sets an item's text, which for the picture item is the file name
    // that the deletion lists hold.
    const auto named = [](const char *text) { return [text](Item &item) { item.text = Q(text); }; };
    struct Case
    {
        const char *name;
        bool history;
        std::function<void(Project &)> change;
        QStringList deletedBeforeFinal;
        QStringList deletedWhenFinal;
    };
    // deletedBeforeFinal is what has been deleted right after the change, and deletedWhenFinal is
    // what has been deleted once the history is cleared. Without a history the file goes at once
    // and is not deleted a second time on clearing, and a file that another item still names is
    // kept.
    const Case cases[] = {
        {"removal with files", true, [](Project &p) { p.doc().DeleteItem(p.item(p.picture, 0), true); }, {}, {Q("a.png")}},
        {"removal keeping files", true, [](Project &p) { p.doc().DeleteItem(p.item(p.picture, 0)); }, {}, {}},
        {"removal undone", true,
         [](Project &p) {
             p.doc().DeleteItem(p.item(p.picture, 0), true);
             p.doc().history()->undo();
         },
         {}, {}},
        {"replacement", true, [&](Project &p) { p.doc().ReplaceItemMedia(p.item(p.picture, 0), named("b.png")); }, {},
         {Q("a.png")}},
        {"replacement undone", true,
         [&](Project &p) {
             p.doc().ReplaceItemMedia(p.item(p.picture, 0), named("b.png"));
             p.doc().history()->undo();
         },
         {}, {}},
        {"replacement of a file another item names", true,
         [&](Project &p) {
             p.doc().EditItem(p.doc().AddInfo(p.area(p.picture), KindPicture), named("a.png"));
             p.doc().ReplaceItemMedia(p.item(p.picture, 0), named("b.png"));
         },
         {}, {}},
        {"removal without a history", false, [](Project &p) { p.doc().DeleteItem(p.item(p.picture, 0), true); },
         {Q("a.png")}, {Q("a.png")}},
        {"replacement without a history", false,
         [&](Project &p) { p.doc().ReplaceItemMedia(p.item(p.picture, 0), named("b.png")); }, {Q("a.png")},
         {Q("a.png")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The picture item names a.png before the change.
        Project p(c.history);
        // Naming a.png and then clearing makes that setup edit final, so it is never undone and
        // never counts as a replacement.
        p.doc().EditItem(p.item(p.picture, 0), named("a.png"));
        p.doc().ClearHistory();
        c.change(p);
        EXPECT_EQ(p.m.deletedMedia, c.deletedBeforeFinal);
        p.doc().ClearHistory();
        EXPECT_EQ(p.m.deletedMedia, c.deletedWhenFinal);
    }
}

TEST(DocumentHistory, ModifiedFollowsTheChangesAndTheSave)
{
    Project p;
    // The spy records every modifiedChanged emission with its new value.
    QSignalSpy modified(&p.doc(), &ProjectDocument::modifiedChanged);
    EXPECT_FALSE(p.doc().modified());
    p.doc().SelectNode(p.p2);   // selecting and zooming are no changes
    p.doc().Rescale(2, 1);
    EXPECT_FALSE(p.doc().modified());
    p.doc().Rename(p.p2, Q("Evening"));
    EXPECT_TRUE(p.doc().modified());
    p.doc().history()->undo();
    EXPECT_FALSE(p.doc().modified());
    p.doc().history()->redo();
    p.doc().MarkSaved();
    EXPECT_FALSE(p.doc().modified());
    p.doc().history()->undo();
    EXPECT_TRUE(p.doc().modified());
    // Five emissions, alternating true and false: the rename, its undo, the redo, the save and the
    // undo after the save.
    ASSERT_EQ(modified.count(), 5);
    const bool expected[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(modified.at(i).at(0).toBool(), expected[i]) << i;
    // An edit that changes nothing the record stores is no step.
    p.doc().ClearHistory();
    // Rendering changes nothing stored, and this area edit does nothing, so neither becomes a step
    // nor marks the document modified.
    p.doc().EditItem(p.item(p.subtitle, 0), [](Item &i) { i.Render(); });
    p.doc().EditArea(p.area(p.subtitle), [](Area &) {});
    EXPECT_EQ(p.doc().history()->count(), 0);
    EXPECT_FALSE(p.doc().modified());
}

TEST(DocumentHistory, TypingIntoOneItemIsOneStep)
{
    Project p;
    const Item *item = p.item(p.subtitle, 0);
    // Consecutive text edits of the same item merge into one step; the later effect edit does not
    // merge into it.
    for (const char *typed : {"o", "on", "one!"})
        p.doc().EditItem(item, [typed](Item &i) { i.text = Q(typed); });
    p.doc().EditItem(item, [](Item &i) { i.effect = 35; });   // another property: its own step
    EXPECT_EQ(p.doc().history()->count(), 2);
    p.doc().history()->undo();
    EXPECT_EQ(item->text, Q("one!"));
    p.doc().history()->undo();
    EXPECT_EQ(item->text, Q("one"));
    // Each undo renders the item again, so two undos give two renders.
    EXPECT_EQ(static_cast<const FakeInfo *>(item)->renders, 2);   // rendered after each undo
}

TEST(DocumentHistory, AChangeOfSeveralStepsUndoesAtOnceAndAnEmptyOneLeavesNothing)
{
    Project p;
    const QString before = Describe(p.doc());
    // Change scopes nest and only the outer EndChange closes the step, so both area edits and the
    // rename undo together.
    p.doc().BeginChange();
    p.doc().EditArea(p.area(p.picture), [](Area &a) { a.rect.top = 8; });
    p.doc().BeginChange();
    p.doc().Rename(p.picture, Q("Logo"));
    p.doc().EndChange();
    p.doc().EditArea(p.area(p.picture), [](Area &a) { a.Border = 1; });
    p.doc().EndChange();
    EXPECT_EQ(p.doc().history()->count(), 1);
    p.doc().history()->undo();
    EXPECT_EQ(Describe(p.doc()), before);

    // An empty scope pushes nothing, so the redo of the undone step is kept.
    p.doc().BeginChange();
    p.doc().EndChange();
    // Nothing was pushed: the undone change can still be redone.
    EXPECT_TRUE(p.doc().history()->canRedo());
    EXPECT_EQ(p.doc().history()->count(), 1);
}

TEST(DocumentHistory, AnAreaComingBackAfterAZoomChangeFollowsTheZoom)
{
    Project p;
    p.doc().DeleteArea(p.picture, true);
    p.doc().EditScreen(p.first, [](Screen &s) { s.Colors = 1; });
    // Rescaling is no step, so the next undo reverts the colour edit while the zoom stays at 3.
    p.doc().Rescale(3, 1);
    p.doc().history()->undo();   // the screen's colours, at zoom 3 now
    // 320 * 3 = 960: the screen keeps the zoom after the undo.
    EXPECT_EQ(p.doc().screen(p.first)->Width, 960);
    p.doc().history()->undo();
    ASSERT_NE(p.area(p.picture), nullptr);
    // The area removed at zoom 1 as 160 by 64 comes back at zoom 3 as 480 by 192.
    EXPECT_EQ(p.area(p.picture)->rect, (Rect{0, 0, 480, 192}));
}
