// Every item kind that exists goes through the project file unchanged.
#include "items/animationitem.h"
#include "items/subtitleitem.h"
#include "items/pictureitem.h"
#include "items/itemfactory.h"
#include "items/rtf/rtfwriter.h"
#include "items/textitem.h"
#include "model/projectdocument.h"
#include "persistence/datadirectory.h"
#include "persistence/mediafiles.h"
#include "persistence/projectfile.h"

#include "tempdatadir.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Every test builds both its source document and the document it loads into here, so both create
// items of a given type number through the same CreateItem factory.
std::unique_ptr<ProjectDocument> MakeDocument()
{
    ModelHost host;
    host.createItem = [](int type) { return CreateItem(type); };
    return std::make_unique<ProjectDocument>(std::move(host));
}

} // namespace

TEST(ProjectRoundTrip, SubtitlesSaveLoadSaveGivesTheSameFile)
{
    // SetDataDirectory sets state shared by the whole process. Pointing it at a fresh temporary
    // directory keeps the saved projects and media inside it, and each test points it back at the
    // working directory as its last step.
    TempDataDir dir;
    SetDataDirectory(dir.path());
    auto document = MakeDocument();
    // The new screen is selected before AddArea, which is called without naming a node.
    const NodeId screenNode = document->CreateScreen(ScreenDefaults{1, 1, 0, 9600});
    document->SelectNode(screenNode);
    const Area *area = document->area(document->AddArea(KindSubtitle, {0, 0, 320, 64}).value);
    // AddItem hands back the new item as a base pointer in value. Both items must exist before
    // editing, so a null from either stops the test.
    const auto *first = static_cast<const SubtitleItem *>(document->AddItem(area).value);
    const auto *second = static_cast<const SubtitleItem *>(document->AddItem(area).value);
    ASSERT_TRUE(first && second);
    // Changes go through EditItem's callback, not through the const pointers kept here. The text
    // mixes CJK with &, < and >, which must come back unchanged, as the text comparison after
    // loading checks.
    document->EditItem(first, [](Item &item) {
        item.text = QStringLiteral("欢迎光临 & <Welcome>");
        item.effect = 35;
        item.colorIndex = 2;
    });
    document->EditItem(second, [](Item &item) {
        // The cast is valid because AddItem on a subtitle area gave a SubtitleItem. The negative
        // vertical offset checks that signed fields survive the file.
        auto &caption = static_cast<SubtitleItem &>(item);
        caption.text = QStringLiteral("第二条");
        caption.font.height = 24;
        caption.font.weight = FontRecord::WeightBold;
        caption.characterSpacingDots = 2;
        caption.verticalOffsetDots = -1;
    });

    const QString firstPath = dir.filePath(QStringLiteral("a.qzled"));
    const QString secondPath = dir.filePath(QStringLiteral("b.qzled"));
    // Save, load into a fresh document, then save again: equal bytes in both files show that the
    // load neither loses nor adds anything the save writes. The false argument is a plain save;
    // true, used later, is Save As.
    ASSERT_EQ(ProjectFile::SaveProject(*document, firstPath, false), ProjectFileError::None);
    auto loaded = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*loaded, firstPath), ProjectFileError::None);
    ASSERT_EQ(ProjectFile::SaveProject(*loaded, secondPath, false), ProjectFileError::None);
    EXPECT_EQ(dir.ReadFile(QStringLiteral("a.qzled")), dir.ReadFile(QStringLiteral("b.qzled")));

    // Loaded items are reached through the first area's Infos, in the order AddItem created them.
    const Area *loadedArea = loaded->areaList().front().pArea.get();
    ASSERT_EQ(loadedArea->Infos.size(), 2u);
    const auto *loadedFirst = static_cast<const SubtitleItem *>(loadedArea->Infos[0].get());
    // first still points into the original document, which stays alive, so its text is the
    // reference.
    EXPECT_EQ(loadedFirst->text, first->text);
    EXPECT_EQ(loadedFirst->effect, 35);
    EXPECT_GT(loadedFirst->pageCount, 0);  // rendered on loading
    const auto *loadedSecond = static_cast<const SubtitleItem *>(loadedArea->Infos[1].get());
    EXPECT_EQ(loadedSecond->font.height, 24);
    EXPECT_TRUE(loadedSecond->font.bold());
    EXPECT_EQ(loadedSecond->characterSpacingDots, 2);
    EXPECT_EQ(loadedSecond->verticalOffsetDots, -1);
    // Restores the process-wide data directory so later tests do not resolve paths against the
    // temporary one.
    SetDataDirectory(QDir::currentPath());
}

TEST(ProjectRoundTrip, TextsKeepTheirFilesAndRenderThemOnLoading)
{
    TempDataDir dir;
    SetDataDirectory(dir.path());
    auto document = MakeDocument();
    const NodeId screenNode = document->CreateScreen(ScreenDefaults{1, 1, 0, 9600});
    document->SelectNode(screenNode);
    // A window 16 dots high holds one 16-dot line per page, which gives the page count expected
    // after loading.
    const Area *area = document->area(document->AddArea(KindText, {0, 0, 64, 16}).value);
    const auto *multi = static_cast<const TextItem *>(document->AddItem(area).value);
    const auto *single = static_cast<const TextItem *>(document->AddItem(area).value);
    ASSERT_TRUE(multi && single);
    // A fixed time keeps the generated file names predictable. Both CreateDatedFile calls get the
    // same time, and the second name gains "(1)", as the loaded paths show.
    const QDateTime now(QDate(2024, 3, 10), QTime(8, 0));
    document->EditItem(multi, [&](Item &item) {
        // A text item's text is a path relative to the data directory, naming the RTF file that
        // holds the content.
        item.text = *MediaFiles::CreateDatedFile(now, QStringLiteral(".rtf"));
        item.effect = 1;
    });
    document->EditItem(single, [&](Item &item) {
        auto &text = static_cast<TextItem &>(item);
        text.text = *MediaFiles::CreateDatedFile(now, QStringLiteral(".rtf"));
        text.kind = TextItem::Kind::SingleLine;
        text.verticalAlignment = TextItem::AlignBottom;
    });
    QTextDocument text;
    text.setPlainText(QStringLiteral("一\n二\n三"));
    // Only the multi-line item's file gets content: three paragraphs written as RTF before saving,
    // so that loading finds and renders them.
    dir.WriteFile(multi->text, WriteRtf(text));

    const QString firstPath = dir.filePath(QStringLiteral("a.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*document, firstPath, false), ProjectFileError::None);
    auto loaded = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*loaded, firstPath), ProjectFileError::None);
    ASSERT_EQ(ProjectFile::SaveProject(*loaded, dir.filePath(QStringLiteral("b.qzled")), false),
              ProjectFileError::None);
    EXPECT_EQ(dir.ReadFile(QStringLiteral("a.qzled")), dir.ReadFile(QStringLiteral("b.qzled")));

    const Area *loadedArea = loaded->areaList().front().pArea.get();
    ASSERT_EQ(loadedArea->Infos.size(), 2u);
    // dynamic_cast, checked by the ASSERT, proves the factory rebuilt real TextItems before any
    // field is read.
    const auto *loadedMulti = dynamic_cast<const TextItem *>(loadedArea->Infos[0].get());
    const auto *loadedSingle = dynamic_cast<const TextItem *>(loadedArea->Infos[1].get());
    ASSERT_TRUE(loadedMulti && loadedSingle);
    EXPECT_EQ(loadedMulti->text, QStringLiteral("Project/20243108.rtf"));
    EXPECT_EQ(loadedMulti->pageCount, 3);   // three lines of 16 dots, rendered on loading
    EXPECT_EQ(loadedSingle->text, QStringLiteral("Project/20243108(1).rtf"));
    EXPECT_EQ(loadedSingle->kind, TextItem::Kind::SingleLine);
    EXPECT_EQ(loadedSingle->verticalAlignment, TextItem::AlignBottom);

    // Save As copies each text's file beside itself; the open project keeps its paths.
    ASSERT_EQ(ProjectFile::SaveProject(*loaded, dir.filePath(QStringLiteral("c.qzled")), true), ProjectFileError::None);
    // Save As writes each copy beside its source with "_" before the extension, and the copy's
    // bytes equal the source's.
    EXPECT_EQ(dir.ReadFile(QStringLiteral("Project/20243108_.rtf")), dir.ReadFile(loadedMulti->text));
    // The single-line item's file is copied too, though this test wrote nothing into it.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Project/20243108(1)_.rtf"))));
    EXPECT_EQ(loadedMulti->text, QStringLiteral("Project/20243108.rtf"));
    SetDataDirectory(QDir::currentPath());
}

TEST(ProjectRoundTrip, PicturesTablesAndAnimationsLoadTheirFilesAndRender)
{
    TempDataDir dir;
    SetDataDirectory(dir.path());
    // QFile::copy does not create missing folders, so Project is made before the fixtures are
    // copied into it.
    QDir(dir.path()).mkpath(QStringLiteral("Project"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRIVANE_TEST_DATA_DIR "/items/data/tiny.png"), dir.filePath(QStringLiteral("Project/tiny.png"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRIVANE_TEST_DATA_DIR "/items/data/hand-written.tab"), dir.filePath(QStringLiteral("Project/t.tab"))));
    const QString gif = QStringLiteral(BRIVANE_TEST_DATA_DIR "/items/data/three-frames.gif");

    auto document = MakeDocument();
    const NodeId screenNode = document->CreateScreen(ScreenDefaults{1, 1, 0, 9600});
    document->SelectNode(screenNode);
    // The selection moves from the screen to a new program before any area is added.
    document->SelectNode(document->AddProgram().value);
    const Rect window{0, 0, 320, 64};
    // Each call creates a new area of the given kind in the same window and one item in it. The
    // three items therefore end up in three areas in this order, which the indices 0 to 2 below
    // rely on.
    const auto addItem = [&](int kind) {
        return document->AddInfo(document->area(document->AddArea(kind, window).value), kind);
    };
    document->EditItem(addItem(KindPicture), [](Item &item) {
        auto &picture = static_cast<PictureItem &>(item);
        // The path uses a backslash, and the checks after Save As and after the failed load show
        // it is kept as written.
        picture.text = QStringLiteral("Project\\tiny.png");
        picture.zoomMode = ZoomToItem;
        picture.colorNegate = 1;
    });
    // The table item is read back as a PictureItem below, with its cells in table and its drawing
    // in sourceBitmap.
    document->EditItem(addItem(KindTable), [](Item &item) { item.text = QStringLiteral("Project/t.tab"); });
    document->EditItem(addItem(KindAnimation), [&](Item &item) {
        item.text = gif;
        static_cast<AnimationItem &>(item).residenceTimeMs = 80;
    });

    const QString firstPath = dir.filePath(QStringLiteral("a.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*document, firstPath, false), ProjectFileError::None);
    auto loaded = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*loaded, firstPath), ProjectFileError::None);
    ASSERT_EQ(ProjectFile::SaveProject(*loaded, dir.filePath(QStringLiteral("b.qzled")), false), ProjectFileError::None);
    EXPECT_EQ(dir.ReadFile(QStringLiteral("a.qzled")), dir.ReadFile(QStringLiteral("b.qzled")));

    ASSERT_EQ(loaded->areaList().size(), 3u);
    const auto *loadedPicture = static_cast<const PictureItem *>(loaded->areaList()[0].pArea->Infos.front().get());
    // The fixture picture is 4 by 2 pixels and fits one page.
    EXPECT_EQ(loadedPicture->sourceBitmap.size(), QSize(4, 2));
    EXPECT_EQ(loadedPicture->pageCount, 1);
    EXPECT_EQ(loadedPicture->colorNegate, 1);
    const auto *loadedTable = static_cast<const PictureItem *>(loaded->areaList()[1].pArea->Infos.front().get());
    EXPECT_EQ(loadedTable->table.cell(1, 1).text, QStringLiteral("车次"));
    EXPECT_EQ(loadedTable->sourceBitmap.size(), QSize(180, 24));
    EXPECT_GT(loadedTable->pageCount, 0);
    const auto *loadedAnimation = static_cast<const AnimationItem *>(loaded->areaList()[2].pArea->Infos.front().get());
    EXPECT_EQ(loadedAnimation->frameCount(), 3);
    EXPECT_EQ(loadedAnimation->pageCount, 3);
    EXPECT_EQ(loadedAnimation->residenceTimeMs, 80);

    // Save As copies the picture and the table file beside themselves; the open
    // project keeps its own paths. The animation is not copied.
    ASSERT_EQ(ProjectFile::SaveProject(*loaded, dir.filePath(QStringLiteral("c.qzled")), true), ProjectFileError::None);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Project/tiny_.png"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Project/t_.tab"))));
    EXPECT_EQ(loadedPicture->text, QStringLiteral("Project\\tiny.png"));

    // A file that went missing leaves the item without content, and the load goes on.
    QFile::remove(dir.filePath(QStringLiteral("Project/tiny.png")));
    // After the picture file is removed, the same project still loads without error. That item
    // gets pageCount -1 and keeps its path, and all three areas are present.
    auto withoutPicture = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*withoutPicture, firstPath), ProjectFileError::None);
    const auto *missing = static_cast<const PictureItem *>(withoutPicture->areaList()[0].pArea->Infos.front().get());
    EXPECT_EQ(missing->pageCount, -1);
    EXPECT_EQ(missing->text, QStringLiteral("Project\\tiny.png"));
    EXPECT_EQ(withoutPicture->areaList().size(), 3u);
    SetDataDirectory(QDir::currentPath());
}
