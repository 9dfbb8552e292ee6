// Documents that keep bitmaps only for the screen on show: the images they build,
// what selection draws and releases, and copies of released items.
#include "items/itemfactory.h"
#include "model/area.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/screen.h"
#include "persistence/datadirectory.h"
#include "persistence/projectfile.h"
#include "screendata/screendatabuilder.h"
#include "screendata/sendcheck.h"

#include "tempdatadir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fixed clock given to the item factory and to every builder, so date items draw, and images
// build, alike in every document and every run.
const QDateTime Moment(QDate(2026, 3, 14), QTime(9, 26, 53));

// The host creates each item through CreateItem with the fixed clock and keeps bitmaps as `keep`
// says; the host is moved into the document.
std::unique_ptr<ProjectDocument> MakeDocument(ModelHost::KeepBitmaps keep)
{
    ModelHost host;
    host.createItem = [](int type) { return CreateItem(type, [] { return Moment; }); };
    host.keepBitmaps = keep;
    return std::make_unique<ProjectDocument>(std::move(host));
}

// Walks screen, programs, areas and their Infos in stored order, so two documents loaded from one
// file give matching items at matching indexes, which the tests compare pairwise.
std::vector<const Item *> ItemsOf(const ProjectDocument &document, NodeId screenNode)
{
    std::vector<const Item *> items;
    for (NodeId programNode : document.childrenOf(screenNode))
        for (NodeId areaNode : document.childrenOf(programNode))
            for (const auto &item : document.area(areaNode)->Infos)
                items.push_back(item.get());
    return items;
}

// Two screens, one-colour and full-colour, of two programs: a subtitle area with a
// moving subtitle and one with a frame effect, and a date area.
class LeanBitmaps : public ::testing::Test
{
protected:
    // Builds one document that keeps every bitmap and draws each item, saves it, then loads that
    // file three times with only the KeepBitmaps setting changed; m_plain is the fully drawn
    // reference.
    void SetUp() override
    {
        SetDataDirectory(m_dir.path());
        auto document = MakeDocument(ModelHost::KeepBitmaps::All);
        for (int colors : {0, 2}) {
            auto screen = std::make_unique<Screen>();
            screen->Name = QStringLiteral("S%1").arg(colors);
            screen->Width = 128;
            screen->Height = 32;
            screen->Colors = quint8(colors);
            const NodeId screenNode = document->AppendScreen(std::move(screen));
            for (int p = 0; p < 2; ++p) {
                auto program = std::make_unique<Program>();
                program->Name = QStringLiteral("P%1").arg(p);
                const NodeId programNode = document->AppendProgram(screenNode, std::move(program));
                auto subtitles = std::make_unique<Area>(KindSubtitle);
                subtitles->Name = QStringLiteral("Subtitles");
                subtitles->rect = {0, 0, 128, 16};
                // The pointer is taken before the area moves into the document; moving the
                // unique_ptr leaves the Area at the same address, so AddInfo can still find it.
                const Area *subtitleArea = subtitles.get();
                document->AppendArea(programNode, std::move(subtitles));
                for (int effect : {int(MoveLeftEffect), 35}) {
                    const Item *item = document->AddInfo(subtitleArea, KindSubtitle);
                    ASSERT_NE(item, nullptr);
                    // Each caption is rendered after its text, effect and colour are set, and
                    // colorIndex differs by program, so the saved file holds drawn items that
                    // differ between programs.
                    document->EditItem(item, [&](Item &caption) {
                        caption.text = QStringLiteral("欢迎光临 %1-%2 Welcome").arg(colors).arg(p);
                        caption.effect = quint8(effect);
                        caption.colorIndex = p + 1;
                        caption.Render();
                    });
                }
                auto date = std::make_unique<Area>(KindDate);
                date->Name = QStringLiteral("Date");
                date->rect = {0, 16, 128, 32};
                const Area *dateArea = date.get();
                document->AppendArea(programNode, std::move(date));
                const Item *item = document->AddInfo(dateArea, KindDate);
                ASSERT_NE(item, nullptr);
                document->EditItem(item, [](Item &i) { i.Render(); });
            }
        }
        m_path = m_dir.filePath(QStringLiteral("lean.qzled"));
        ASSERT_EQ(ProjectFile::SaveProject(*document, m_path, false), ProjectFileError::None);
        // All three documents come from the same file, so screens and items pair up by index
        // across them.
        m_plain = Load(ModelHost::KeepBitmaps::All);
        m_lean = Load(ModelHost::KeepBitmaps::ScreenOnShow);
        m_headless = Load(ModelHost::KeepBitmaps::None);
        ASSERT_TRUE(m_plain && m_lean && m_headless);
        ASSERT_EQ(m_lean->screenNodes().size(), 2u);
    }
    // Points the data directory back at the working directory so later tests do not use the
    // temporary one.
    void TearDown() override { SetDataDirectory(QDir::currentPath()); }

    // Returns nullptr on any load error; SetUp asserts that all three loads succeeded.
    std::unique_ptr<ProjectDocument> Load(ModelHost::KeepBitmaps keep) const
    {
        auto document = MakeDocument(keep);
        if (ProjectFile::LoadProject(*document, m_path) != ProjectFileError::None)
            return nullptr;
        return document;
    }

    // Static, so it can build any of the three documents; a failed build is recorded through
    // EXPECT_TRUE and the test goes on with whatever the image holds.
    static std::vector<quint8> Build(const ProjectDocument &document, NodeId screenNode)
    {
        ScreenDataBuilder builder(document, [] { return Moment; });
        std::vector<quint8> image;
        EXPECT_TRUE(builder.BuildScreenData(image, screenNode).ok());
        return image;
    }

    // Declared first, so it is destroyed last, after the three documents loaded from its file.
    TempDataDir m_dir;
    QString m_path;
    std::unique_ptr<ProjectDocument> m_plain, m_lean, m_headless;
};

} // namespace

TEST_F(LeanBitmaps, ReleasedItemsBuildTheSameImagesAndStayReleased)
{
    // Without a window nothing is on show: every item is released after loading.
    for (size_t s = 0; s < 2; ++s) {
        const NodeId plainScreen = m_plain->screenNodes()[s];
        const NodeId headlessScreen = m_headless->screenNodes()[s];
        for (const Item *item : ItemsOf(*m_headless, headlessScreen)) {
            EXPECT_TRUE(item->bitmapsReleased());
            EXPECT_TRUE(item->contentBitmap.isNull());
        }
        const std::vector<quint8> plainImage = Build(*m_plain, plainScreen);
        ASSERT_FALSE(plainImage.empty());
        EXPECT_EQ(Build(*m_headless, headlessScreen), plainImage) << "screen " << s;
        // The sizes and estimates of released items are those of drawn ones.
        EXPECT_EQ(EstimatedSize(*m_headless, headlessScreen), EstimatedSize(*m_plain, plainScreen));
        const std::vector<const Item *> plainItems = ItemsOf(*m_plain, plainScreen);
        const std::vector<const Item *> headlessItems = ItemsOf(*m_headless, headlessScreen);
        ASSERT_EQ(headlessItems.size(), plainItems.size());
        for (size_t i = 0; i < headlessItems.size(); ++i) {
            EXPECT_TRUE(headlessItems[i]->bitmapsReleased());
            EXPECT_TRUE(headlessItems[i]->frameBitmap.isNull());
            // A released item still reports its content size through contentDots, equal to the
            // drawn item's bitmap size, so sizes and estimates need no drawing.
            EXPECT_EQ(headlessItems[i]->contentDots(), plainItems[i]->contentBitmap.size());
            EXPECT_EQ(headlessItems[i]->pageCount, plainItems[i]->pageCount);
        }
    }
}

TEST_F(LeanBitmaps, SelectingAScreenDrawsItsItemsAndReleasesTheOthers)
{
    const NodeId first = m_lean->screenNodes()[0], second = m_lean->screenNodes()[1];
    // Loading leaves the last node read selected: its screen is drawn.
    ASSERT_EQ(m_lean->CurrentScreen(), second);
    // Maps a lean screen node to the plain screen of the same index; when drawn, each item's
    // content must match the plain item pixel for pixel.
    const auto expectDrawn = [&](NodeId screenNode, bool drawn) {
        const std::vector<const Item *> plainItems = ItemsOf(*m_plain, m_plain->screenNodes()[screenNode == first ? 0 : 1]);
        const std::vector<const Item *> items = ItemsOf(*m_lean, screenNode);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->bitmapsReleased(), !drawn);
            EXPECT_EQ(items[i]->contentBitmap.isNull(), !drawn);
            EXPECT_EQ(items[i]->frameBitmap.isNull(), !drawn);
            if (drawn)
                EXPECT_EQ(items[i]->contentBitmap, plainItems[i]->contentBitmap) << "item " << i;
        }
    };
    expectDrawn(first, false);
    expectDrawn(second, true);
    // Selecting the last program node of the first screen puts that screen on show.
    m_lean->SelectNode(m_lean->childrenOf(first).back());
    expectDrawn(first, true);
    expectDrawn(second, false);

    // Building the screen on show leaves its items drawn.
    EXPECT_EQ(Build(*m_lean, first), Build(*m_plain, m_plain->screenNodes()[0]));
    expectDrawn(first, true);

    // A node two levels down, the first area of the second screen's first program, also brings its
    // screen on show.
    const NodeId areaOfSecond = m_lean->childrenOf(m_lean->childrenOf(second).front()).front();
    m_lean->SelectNode(areaOfSecond);
    expectDrawn(first, false);
    expectDrawn(second, true);

    // An item released while its screen is on show (as one pasted from another
    // screen comes) is drawn at the next selection.
    const Item *item = ItemsOf(*m_lean, second).front();
    // Releasing through EditItem while the screen is on show leaves the item released until
    // something draws it again.
    m_lean->EditItem(item, [](Item &i) { i.ReleaseBitmaps(); });
    ASSERT_TRUE(item->bitmapsReleased());
    // Selecting the screen node itself draws released items of that screen.
    m_lean->SelectNode(second);
    EXPECT_FALSE(item->bitmapsReleased());
    EXPECT_FALSE(item->contentBitmap.isNull());
}

TEST_F(LeanBitmaps, CopiesOfReleasedItemsAreReleasedAndDrawTheSame)
{
    const Item *original = ItemsOf(*m_lean, m_lean->screenNodes()[0]).front();
    ASSERT_TRUE(original->bitmapsReleased());
    // The copy of a released item starts released and keeps the original's contentDots;
    // EnsureRendered then draws only the copy, and the original stays null.
    std::unique_ptr<Item> copy = m_lean->CopyItem(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->bitmapsReleased());
    EXPECT_EQ(copy->contentDots(), original->contentDots());
    copy->EnsureRendered();
    EXPECT_FALSE(copy->bitmapsReleased());
    EXPECT_EQ(copy->contentBitmap, ItemsOf(*m_plain, m_plain->screenNodes()[0]).front()->contentBitmap);
    EXPECT_TRUE(original->contentBitmap.isNull());
}
