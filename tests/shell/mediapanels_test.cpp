// The picture, animation and table panels, the table editor, and animations in the
// page buttons and the preview.
#include "shell/animationpanel.h"
#include "shell/picturepanel.h"
#include "shell/tableeditor.h"

#include "items/animationitem.h"
#include "items/pictureitem.h"
#include "items/itemfactory.h"
#include "items/tablefile.h"
#include "model/area.h"
#include "model/projectdocument.h"
#include "persistence/mediafiles.h"
#include "persistence/messenger.h"
#include "shell/controlbar.h"
#include "shell/previewplayer.h"

#include "areapanelfixture.h"
#include "asciiimage.h"
#include "shellfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Folder of the shipped test files. Tests join bare file names onto it, so the trailing slash must
// stay.
const QString DataFolder = QStringLiteral(BRIVANE_TEST_DATA_DIR "/items/data/");

// The area panel fixture with a fresh data directory holding the shipped files, and
// the program selected.
struct MediaFixture : AreaPanelFixture
{
    // A fresh data directory for each fixture. Chosen pictures are copied into its Project folder,
    // while files the tests make, such as other.bmp or broken.png, sit at its top so they are
    // never taken for copies.
    ShellDataDir data;

    MediaFixture() { document->SelectNode(programNode); }
    using AreaPanelFixture::MakeArea;
    // An area of 4 x 2 dots, the size of the small test picture.
    NodeId MakeArea(int kind) { return MakeArea(kind, {0, 0, 4, 2}); }
    // The path on disk for an item text such as "Project/tiny.png"; tests use it to see whether a
    // copy was made or removed.
    QString ProjectFile(const char *name) const { return data.dir.filePath(QStringLiteral("Project/") + QLatin1String(name)); }
};

// A 64 x 16 table area, its panel and the table editor opened from it.
struct TableEditing
{
    // Declared first because members are built in declaration order. node, panel and editor all
    // use f, so moving f below them would use it before it exists.
    MediaFixture f;
    NodeId node = f.MakeArea(KindTable, {0, 0, 64, 16});
    PicturePanel panel{KindTable, f.document.get(), &f.messenger};
    TableEditor *editor = nullptr;

    TableEditing()
    {
        panel.SetArea(node);
        // Opening the editor also makes the table item and its dated file. tableEditor() can still
        // return null, so each test asserts the editor before using it.
        panel.OpenTableEditor();
        editor = panel.tableEditor();
    }
};

} // namespace

TEST(PicturePanel, ChoosingCopiesThePictureIntoTheProjectAndRendersIt)
{
    MediaFixture f;
    const NodeId node = f.MakeArea(KindPicture);
    PicturePanel panel(KindPicture, f.document.get(), &f.messenger);
    panel.SetArea(node);
    // Choosing copies the file into the project. The item keeps the path relative to the data
    // directory, and the panel's field shows the same text.
    ASSERT_TRUE(panel.ChoosePicture(DataFolder + QStringLiteral("tiny.png")));
    const Area *area = f.document->area(node);
    ASSERT_EQ(area->Infos.size(), 1u);
    const auto *item = dynamic_cast<const PictureItem *>(area->Infos.front().get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text, QStringLiteral("Project/tiny.png"));
    EXPECT_EQ(panel.pathField()->text(), QStringLiteral("Project/tiny.png"));
    EXPECT_TRUE(QFile::exists(f.ProjectFile("tiny.png")));
    // The rendered bitmap is read back as text rows, one character per dot, so the 4 x 2 picture
    // gives two rows of four.
    EXPECT_EQ(RowsFromImage(item->frameBitmap), (std::vector<std::string>{"RG..", "BW.."}));

    // The zoom list and the negate box re-render the item.
    panel.zoomList()->setCurrentIndex(ZoomToItem);
    EXPECT_EQ(item->zoomMode, ZoomToItem);
    EXPECT_EQ(item->pageCount, 1);
    panel.negateBox()->setChecked(true);
    EXPECT_EQ(item->colorNegate, 1);

    // Another picture replaces the copy of the first one.
    const QString other = f.data.dir.filePath(QStringLiteral("other.bmp"));
    // Written outside the Project folder, so choosing it has to copy it in like any other file.
    ASSERT_TRUE(ImageFromRows({"WWWW", "...."}).save(other, "BMP"));
    ASSERT_TRUE(panel.ChoosePicture(other));
    // The same item is updated in place, which is why the pointer taken earlier shows the new
    // text.
    EXPECT_EQ(area->Infos.size(), 1u);
    EXPECT_EQ(item->text, QStringLiteral("Project/other.bmp"));
    // Without a history, the replaced copy is deleted at once.
    EXPECT_FALSE(QFile::exists(f.ProjectFile("tiny.png")));
    EXPECT_TRUE(QFile::exists(f.ProjectFile("other.bmp")));
}

// With a history the copy a new picture replaces stays while the change can be
// undone: undo shows it again, and it goes once the change is final.
TEST(PicturePanel, AReplacedCopyStaysWhileTheChangeCanBeUndone)
{
    MediaFixture f;
    // With a history kept, replacing a picture becomes an undoable step.
    f.document->KeepHistory();
    const NodeId node = f.MakeArea(KindPicture);
    PicturePanel panel(KindPicture, f.document.get(), &f.messenger);
    panel.SetArea(node);
    ASSERT_TRUE(panel.ChoosePicture(DataFolder + QStringLiteral("tiny.png")));
    const QString other = f.data.dir.filePath(QStringLiteral("other.bmp"));
    ASSERT_TRUE(ImageFromRows({"WWWW", "...."}).save(other, "BMP"));
    ASSERT_TRUE(panel.ChoosePicture(other));
    const Item *item = f.document->area(node)->Infos.front().get();
    // The replaced copy must survive here, because an undo still needs it.
    EXPECT_TRUE(QFile::exists(f.ProjectFile("tiny.png")));

    // Undo restores the text, the path field and the rendered frame together; redo puts the second
    // picture back the same way.
    f.document->history()->undo();
    EXPECT_EQ(item->text, QStringLiteral("Project/tiny.png"));
    EXPECT_EQ(panel.pathField()->text(), QStringLiteral("Project/tiny.png"));
    EXPECT_EQ(RowsFromImage(item->frameBitmap), (std::vector<std::string>{"RG..", "BW.."}));
    f.document->history()->redo();
    EXPECT_EQ(item->text, QStringLiteral("Project/other.bmp"));
    EXPECT_EQ(RowsFromImage(item->frameBitmap), (std::vector<std::string>{"WWWW", "...."}));

    // Clearing the history makes the change final, so the replaced copy goes and only the current
    // one stays.
    f.document->ClearHistory();
    EXPECT_FALSE(QFile::exists(f.ProjectFile("tiny.png")));
    EXPECT_TRUE(QFile::exists(f.ProjectFile("other.bmp")));
}

TEST(PicturePanel, APictureThatCannotBeReadChangesNothing)
{
    MediaFixture f;
    const NodeId node = f.MakeArea(KindPicture);
    PicturePanel panel(KindPicture, f.document.get(), &f.messenger);
    panel.SetArea(node);
    // A 16-byte file that cannot be decoded as a picture.
    f.data.dir.WriteFile(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n broken", 16));
    EXPECT_FALSE(panel.ChoosePicture(f.data.dir.filePath(QStringLiteral("broken.png"))));
    // A failed load shows the FalidToLoadBitmap prompt and adds neither an item nor a copy.
    EXPECT_EQ(f.shownTexts, f.PromptTexts({"FalidToLoadBitmap"}));
    EXPECT_TRUE(f.document->area(node)->Infos.empty());
    EXPECT_FALSE(QFile::exists(f.ProjectFile("broken.png")));

    ASSERT_TRUE(panel.ChoosePicture(DataFolder + QStringLiteral("tiny.png")));
    const Item *item = f.document->area(node)->Infos.front().get();
    // A failed choice after a good one leaves the existing item and its copy untouched.
    EXPECT_FALSE(panel.ChoosePicture(f.data.dir.filePath(QStringLiteral("broken.png"))));
    EXPECT_EQ(item->text, QStringLiteral("Project/tiny.png"));
    EXPECT_TRUE(QFile::exists(f.ProjectFile("tiny.png")));
}

TEST(AnimationPanel, ChoosingShowsTheFramesAndTheResidenceTimeIsKeptInRange)
{
    MediaFixture f;
    const NodeId node = f.MakeArea(KindAnimation);
    AnimationPanel panel(f.document.get(), &f.messenger);
    panel.SetArea(node);
    const QString gif = DataFolder + QStringLiteral("three-frames.gif");
    ASSERT_TRUE(panel.ChooseAnimation(gif));
    const auto *item = dynamic_cast<const AnimationItem *>(f.document->area(node)->Infos.front().get());
    ASSERT_TRUE(item);
    // Unlike a picture, an animation is not copied; the item keeps the full source path.
    EXPECT_EQ(item->text, gif);   // used where it lies
    EXPECT_EQ(panel.pathField()->text(), gif);
    // The labels count frames from 1: three frames, with the first shown.
    EXPECT_EQ(panel.totalFramesLabel()->text(), QStringLiteral("3"));
    EXPECT_EQ(panel.currentFrameLabel()->text(), QStringLiteral("1"));

    // 300 is above the field's maximum, so the spin box clamps it to 255 and the item gets the
    // clamped value.
    panel.residenceTimeField()->setValue(300);
    EXPECT_EQ(panel.residenceTimeField()->value(), 255);
    EXPECT_EQ(item->residenceTimeMs, 255);
    panel.negateBox()->setChecked(true);
    EXPECT_EQ(item->colorNegate, 1);

    // A missing file is ignored; a file that is no GIF is refused; neither changes the item.
    EXPECT_FALSE(panel.ChooseAnimation(f.data.dir.filePath(QStringLiteral("missing.gif"))));
    EXPECT_TRUE(f.shownTexts.isEmpty());
    // Only header bytes, so the file cannot be loaded as an animation; this case is refused with
    // the prompt.
    f.data.dir.WriteFile(QStringLiteral("not.gif"), QByteArray("GIF89a"));
    EXPECT_FALSE(panel.ChooseAnimation(f.data.dir.filePath(QStringLiteral("not.gif"))));
    EXPECT_EQ(f.shownTexts, f.PromptTexts({"FalidToLoadBitmap"}));
    // Both refusals leave the three loaded frames and the path as they were.
    EXPECT_EQ(item->frameCount(), 3);
    EXPECT_EQ(item->text, gif);
}

TEST(AnimationPanel, PageButtonsStepThroughTheFramesAndThePanelFollows)
{
    MediaFixture f;
    const NodeId node = f.MakeArea(KindAnimation);
    AnimationPanel panel(f.document.get(), &f.messenger);
    panel.SetArea(node);
    ASSERT_TRUE(panel.ChooseAnimation(DataFolder + QStringLiteral("three-frames.gif")));
    // The bar is made before the area is selected, so it must pick up the selection when it
    // changes.
    ControlBar bar(f.document.get(), nullptr);
    f.document->SelectNode(node);
    // The counter reads the current frame over the frame count.
    EXPECT_EQ(bar.pageCounterText(), QStringLiteral("1/3"));
    bar.StepPage(+1);
    EXPECT_EQ(bar.pageCounterText(), QStringLiteral("2/3"));
    EXPECT_EQ(panel.currentFrameLabel()->text(), QStringLiteral("2"));
    const Item *item = f.document->area(node)->Infos.front().get();
    // Stepping a page moves the item to the next frame and re-renders it, and the panel's frame
    // label follows.
    EXPECT_EQ(RowsFromImage(item->frameBitmap), (std::vector<std::string>{"GGGG", "GGGG"}));
    // Three steps from the first frame stop on the last; the page buttons do not wrap, unlike the
    // preview below.
    bar.StepPage(+1);
    bar.StepPage(+1);
    EXPECT_EQ(bar.pageCounterText(), QStringLiteral("3/3"));
    EXPECT_EQ(RowsFromImage(item->frameBitmap), (std::vector<std::string>{"BBBB", "BWBB"}));
}

TEST(AnimationPreview, EachTickDrawsTheNextFrameAndWrapsAround)
{
    // Built without a document, so the player sees only this one area.
    Area area(KindAnimation);
    area.rect = {0, 0, 4, 2};
    auto animation = std::make_unique<AnimationItem>();
    animation->SetItemSize(4, 2);
    ASSERT_TRUE(animation->Load(DataFolder + QStringLiteral("three-frames.gif")));
    // The residence time becomes the player's tick interval, checked below.
    animation->residenceTimeMs = 100;
    // Draws the first frame into the project's item before the player copies it.
    animation->Render();
    area.Infos.push_back(std::move(animation));
    PreviewPlayer player;
    // The preview plays a copy of the animation, with its frames.
    player.Start({&area}, [](const Item &item) { return item.Clone(); });
    // The interval is the item's residence time of 100 ms.
    EXPECT_EQ(player.areaState(0).intervalMs, 100);
    const std::vector<std::vector<std::string>> expected = {
        {"RRRR", "RRRR"}, {"GGGG", "GGGG"}, {"BBBB", "BWBB"}, {"RRRR", "RRRR"}};
    // Four ticks over three frames: the first tick draws frame one, and the fourth wraps back to
    // it.
    for (size_t tick = 0; tick < expected.size(); ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(player.AreaTick(0), PreviewPlayer::TickResult::Drawn);
        EXPECT_EQ(RowsFromImage(player.currentItem(0)->frameBitmap), expected[tick]);
    }
    // The project's item keeps its first frame.
    EXPECT_EQ(RowsFromImage(area.Infos.front()->frameBitmap), expected[0]);
}

TEST(TablePanel, EditTableMakesTheItemAndItsDatedFileFirst)
{
    MediaFixture f;
    const NodeId node = f.MakeArea(KindTable, {0, 0, 64, 16});
    PicturePanel panel(KindTable, f.document.get(), &f.messenger);
    panel.SetArea(node);
    // On an empty table area, opening the editor first makes a PictureItem holding the table and
    // writes its file.
    panel.OpenTableEditor();
    ASSERT_TRUE(panel.tableEditor());
    const auto *item = dynamic_cast<const PictureItem *>(f.document->area(node)->Infos.front().get());
    ASSERT_TRUE(item);
    const QDateTime now = QDateTime::currentDateTime();
    // Year, month and day with no zero padding, since arg on an int adds none; the file name must
    // start with these digits.
    const QString digits = QStringLiteral("%1%2%3").arg(now.date().year()).arg(now.date().month()).arg(now.date().day());
    EXPECT_TRUE(item->text.startsWith(QStringLiteral("Project/") + digits)) << item->text.toStdString();
    EXPECT_TRUE(item->text.endsWith(QStringLiteral(".tab")));
    // The new file must already be a readable table file, found through MediaFiles::Resolve.
    EXPECT_TRUE(TableFile::Read(MediaFiles::Resolve(item->text)));
    EXPECT_EQ(panel.pathField()->text(), item->text);
    EXPECT_EQ(item->table.rowCount(), 4);
    EXPECT_GT(item->pageCount, 0);
    // A second table file made in the same hour gets a counter.
    EXPECT_EQ(MediaFiles::NewDatedFile(now, QStringLiteral(".tab")),
              std::optional<QString>(item->text.chopped(4) + QStringLiteral("(1).tab")));
}

TEST(TableEditor, WritesTheFileItsItemShowsByteForByte)
{
    TableEditing t;
    MediaFixture &f = t.f;
    TableEditor *editor = t.editor;
    ASSERT_TRUE(editor);
    // Two rows by three columns.
    editor->NewTable(2, 3);
    // table() items count from 0, while SelectCells and grid cells count from 1, row then column;
    // item(0, 0) is grid cell (1, 1).
    editor->table()->item(0, 0)->setText(QStringLiteral("车次"));
    editor->table()->item(0, 1)->setText(QStringLiteral("发车"));
    editor->table()->item(1, 2)->setText(QStringLiteral("上海"));
    // Cell (1, 1) is made bold and centred.
    editor->SelectCells(1, 1, 1, 1);
    editor->SetBold(true);
    editor->SetHorizontalAlignment(CellFormat::Centre);
    // Row 2, columns 1 to 2, are merged, and the merged block starts at (2, 1).
    editor->SelectCells(2, 1, 2, 2);
    editor->MergeSelection();
    // Column 3 over both rows gets colour index 0 and font size 20.
    editor->SelectCells(1, 3, 2, 3);
    editor->SetColourIndex(0);
    editor->SetFontSize(20);
    // Section 2 is the third column, counted from 0.
    editor->table()->horizontalHeader()->resizeSection(2, 96);
    // An empty name saves to the file the item already shows.
    ASSERT_TRUE(editor->SaveFile(QString()));

    const auto *item = dynamic_cast<const PictureItem *>(f.document->area(t.node)->Infos.front().get());
    QFile written(MediaFiles::Resolve(item->text));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QFile fixture(DataFolder + QStringLiteral("editor-written.tab"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // Compared as spaced hex strings, so a mismatch shows which bytes differ.
    EXPECT_EQ(bytes.toHex(' ').toStdString(), fixture.readAll().toHex(' ').toStdString());
    EXPECT_EQ(item->table.cell(1, 1).text, QStringLiteral("车次"));
    EXPECT_TRUE(item->table.cell(2, 1).StartsBlock());
    // The width is two 80-pixel columns plus the 96 set above; the height is 40 for the two rows.
    EXPECT_EQ(item->sourceBitmap.size(), QSize(80 + 80 + 96, 40));
}

TEST(TableEditor, OpensSpreadsheetsAndRefusesBrokenTables)
{
    TableEditing t;
    MediaFixture &f = t.f;
    TableEditor *editor = t.editor;
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->OpenFile(DataFolder + QStringLiteral("timetable.xls")));
    const TableGrid &grid = editor->grid();
    ASSERT_EQ(grid.rowCount(), 4);
    ASSERT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.cell(1, 1).text, QStringLiteral("车次"));
    EXPECT_EQ(grid.cell(2, 3).text, QStringLiteral("上海"));
    // Numbers arrive as text, 12 and 3.5 as written.
    EXPECT_EQ(grid.cell(3, 2).text, QStringLiteral("12"));
    EXPECT_EQ(grid.cell(3, 3).text, QStringLiteral("3.5"));
    // The table widget holds the same data counted from 0: item(1, 0) is grid cell (2, 1).
    EXPECT_EQ(editor->table()->item(1, 0)->text(), QStringLiteral("G101"));

    // A copy kept to prove that each failed open leaves the grid as it was.
    const TableGrid before = editor->grid();
    f.data.dir.WriteFile(QStringLiteral("broken.tab"), QByteArray::fromHex("0200000003000000"));
    f.data.dir.WriteFile(QStringLiteral("broken.xls"), QByteArray("not a workbook"));
    // A bad table file, a workbook that is not one and a missing file all get the same prompt.
    // Prompts are cleared each time, so one case's prompt cannot satisfy the next.
    for (const char *name : {"broken.tab", "broken.xls", "missing.tab"}) {
        SCOPED_TRACE(name);
        f.shownTexts.clear();
        EXPECT_FALSE(editor->OpenFile(f.data.dir.filePath(QLatin1String(name))));
        EXPECT_EQ(f.shownTexts, f.PromptTexts({"TheTableFileCannotBeRead"}));
        EXPECT_TRUE(editor->grid() == before);
    }
}

TEST(TableEditor, InsertsAndDeletesRowsAndColumnsAtTheCurrentCell)
{
    TableEditing t;
    TableEditor *editor = t.editor;
    editor->NewTable(2, 2);
    editor->table()->item(0, 0)->setText(QStringLiteral("a"));
    editor->table()->item(1, 1)->setText(QStringLiteral("d"));
    // Row 2 becomes the current cell.
    editor->SelectCells(2, 1, 2, 1);
    // Two rows inserted at row 2 push "d" from row 2 down to row 4.
    editor->InsertRowsOrColumns(true, 2, false);
    EXPECT_EQ(editor->table()->rowCount(), 4);
    EXPECT_EQ(editor->grid().cell(4, 2).text, QStringLiteral("d"));
    editor->InsertRowsOrColumns(false, 0, true);   // a count below 1 counts as 1
    EXPECT_EQ(editor->table()->columnCount(), 3);
    editor->SelectCells(1, 1, 1, 1);
    editor->DeleteRowOrColumn(false);
    EXPECT_EQ(editor->table()->columnCount(), 2);
    EXPECT_EQ(editor->grid().cell(4, 1).text, QStringLiteral("d"));
    // Column headers are letters renumbered after the deletion, so the second column reads B.
    EXPECT_EQ(editor->table()->horizontalHeaderItem(1)->text(), QStringLiteral("B"));
}
