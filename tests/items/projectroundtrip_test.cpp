// Every item kind that exists goes through the project file unchanged.
#include "items/captioninfo.h"
#include "items/itemfactory.h"
#include "items/rtf/rtfwriter.h"
#include "items/textfile.h"
#include "items/textinfo.h"
#include "model/projectdocument.h"
#include "persistence/datadirectory.h"
#include "persistence/projectfile.h"

#include "tempdatadir.h"

#include <QTextDocument>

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
    CArea *area = document->area(document->AddArea(KindSubtitle, {0, 0, 320, 64}));
    auto *first = static_cast<CCaptionInfo *>(document->AddItem(area));
    auto *second = static_cast<CCaptionInfo *>(document->AddItem(area));
    ASSERT_TRUE(first && second);
    first->text = QStringLiteral("欢迎光临 & <Welcome>");
    first->effect = 35;
    first->colorIndex = 2;
    second->text = QStringLiteral("第二条");
    second->font.height = 24;
    second->font.weight = FontRecord::WeightBold;
    second->characterSpacingDots = 2;
    second->verticalOffsetDots = -1;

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

TEST(ProjectRoundTrip, TextsKeepTheirFilesAndRenderThemOnLoading)
{
    TempDataDir dir;
    SetDataDirectory(dir.path());
    auto document = MakeDocument();
    const NodeId screenNode = document->CreateScreen(ScreenDefaults{1, 1, 0, 9600});
    document->SelectNode(screenNode);
    CArea *area = document->area(document->AddArea(KindText, {0, 0, 64, 16}));
    auto *multi = static_cast<CTextInfo *>(document->AddItem(area));
    auto *single = static_cast<CTextInfo *>(document->AddItem(area));
    ASSERT_TRUE(multi && single);
    const QDateTime now(QDate(2024, 3, 10), QTime(8, 0));
    multi->text = CreateTextFile(now);
    multi->effect = 1;
    single->text = CreateTextFile(now);
    single->kind = CTextInfo::Kind::SingleLine;
    single->verticalAlignment = CTextInfo::AlignBottom;
    QTextDocument text;
    text.setPlainText(QStringLiteral("一\n二\n三"));
    dir.WriteFile(multi->text, WriteRtf(text));

    const QString firstPath = dir.filePath(QStringLiteral("a.qzled"));
    ASSERT_EQ(ProjectFile::SaveProject(*document, firstPath, false), ProjectFileError::None);
    auto loaded = MakeDocument();
    ASSERT_EQ(ProjectFile::LoadProject(*loaded, firstPath), ProjectFileError::None);
    ASSERT_EQ(ProjectFile::SaveProject(*loaded, dir.filePath(QStringLiteral("b.qzled")), false),
              ProjectFileError::None);
    EXPECT_EQ(dir.ReadFile(QStringLiteral("a.qzled")), dir.ReadFile(QStringLiteral("b.qzled")));

    const CArea *loadedArea = loaded->areaList().front().pArea.get();
    ASSERT_EQ(loadedArea->Infos.size(), 2u);
    const auto *loadedMulti = dynamic_cast<const CTextInfo *>(loadedArea->Infos[0].get());
    const auto *loadedSingle = dynamic_cast<const CTextInfo *>(loadedArea->Infos[1].get());
    ASSERT_TRUE(loadedMulti && loadedSingle);
    EXPECT_EQ(loadedMulti->text, QStringLiteral("Project/20243108.rtf"));
    EXPECT_EQ(loadedMulti->pageCount, 3);   // three lines of 16 dots, rendered on loading
    EXPECT_EQ(loadedSingle->text, QStringLiteral("Project/20243108(1).rtf"));
    EXPECT_EQ(loadedSingle->kind, CTextInfo::Kind::SingleLine);
    EXPECT_EQ(loadedSingle->verticalAlignment, CTextInfo::AlignBottom);
    SetDataDirectory(QDir::currentPath());
}
