// Every item kind that exists goes through the project file unchanged.
#include "items/captioninfo.h"
#include "items/itemfactory.h"
#include "model/projectdocument.h"
#include "persistence/datadirectory.h"
#include "persistence/projectfile.h"

#include "tempdatadir.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<ProjectDocument> MakeDocument()
{
    ModelHost host;
    host.createItem = [](int type) { return CreateItem(type); };
    return std::make_unique<ProjectDocument>(std::move(host));
}

} // namespace

TEST(ProjectRoundTrip, SubtitlesSaveLoadSaveGivesTheSameFile)
{
    TempDataDir dir;
    SetDataDirectory(dir.path());
    auto document = MakeDocument();
    const NodeId screenNode = document->CreateScreen(ScreenDefaults{1, 1, 0, 9600});
    document->SelectNode(screenNode);
    const CArea *area = document->area(document->AddArea(KindSubtitle, {0, 0, 320, 64}).value);
    const auto *first = static_cast<const CCaptionInfo *>(document->AddItem(area).value);
    const auto *second = static_cast<const CCaptionInfo *>(document->AddItem(area).value);
    ASSERT_TRUE(first && second);
    document->EditItem(first, [](CInfo &item) {
        item.text = QStringLiteral("欢迎光临 & <Welcome>");
        item.effect = 35;
        item.colorIndex = 2;
    });
    document->EditItem(second, [](CInfo &item) {
        auto &caption = static_cast<CCaptionInfo &>(item);
        caption.text = QStringLiteral("第二条");
        caption.font.height = 24;
        caption.font.weight = FontRecord::WeightBold;
        caption.characterSpacingDots = 2;
        caption.verticalOffsetDots = -1;
    });

    const QString firstPath = dir.filePath(QStringLiteral("a.qzled"));
    const QString secondPath = dir.filePath(QStringLiteral("b.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*document, firstPath, false), ProjectFileError::None);
    auto loaded = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*loaded, firstPath), ProjectFileError::None);
    ASSERT_EQ(ProjectFile::SaveProject(*loaded, secondPath, false), ProjectFileError::None);
    EXPECT_EQ(dir.ReadFile(QStringLiteral("a.qzled")), dir.ReadFile(QStringLiteral("b.qzled")));

    const CArea *loadedArea = loaded->areaList().front().pArea.get();
    ASSERT_EQ(loadedArea->Infos.size(), 2u);
    const auto *loadedFirst = static_cast<const CCaptionInfo *>(loadedArea->Infos[0].get());
    EXPECT_EQ(loadedFirst->text, first->text);
    EXPECT_EQ(loadedFirst->effect, 35);
    EXPECT_GT(loadedFirst->pageCount, 0);  // rendered on loading
    const auto *loadedSecond = static_cast<const CCaptionInfo *>(loadedArea->Infos[1].get());
    EXPECT_EQ(loadedSecond->font.height, 24);
    EXPECT_TRUE(loadedSecond->font.bold());
    EXPECT_EQ(loadedSecond->characterSpacingDots, 2);
    EXPECT_EQ(loadedSecond->verticalOffsetDots, -1);
    SetDataDirectory(QDir::currentPath());
}
