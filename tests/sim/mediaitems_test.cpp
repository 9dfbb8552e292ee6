// Picture, table and animation items go through the screen data builder and come
// out of the controller's reading as the pictures they showed.
#include "sim/signpictures.h"

#include "items/animationitem.h"
#include "items/pictureitem.h"
#include "screendata/screendatabuilder.h"
#include "screendata/screendatafixture.h"

#include "asciiimage.h"
#include "gifwriter.h"
#include "tempdatadir.h"

#include <gtest/gtest.h>

namespace {

// Returns the rows of the first decoded picture with this name, or an empty list when none has it,
// so a missing picture fails the comparison instead of crashing.
std::vector<std::string> Rows(const SignPictureResult &result, const QString &name)
{
    for (const SignPicture &picture : result.pictures)
        if (picture.name == name)
            return RowsFromImage(picture.image);
    return {};
}

} // namespace

TEST(MediaItems, PicturesTablesAndAnimationsReachTheControllerAsShown)
{
    // The GIF is written into this temporary directory so that the animation item below can load
    // it from a real file path.
    TempDataDir dir;
    // Two 8 x 4 frames in four colours. The expected frame1 and frame2 rows further down are these
    // same rows, so the animation must pass through the builder unchanged.
    dir.WriteFile(QStringLiteral("a.gif"), WriteGif({ImageFromRows({"RRRRRRRR", "........", "GGGGGGGG", "YYYYYYYY"}),
                                                     ImageFromRows({"........", "RRRRGGGG", "........", "YYYY...."})}));
    SampleProject sample;
    // The three areas below tile the 32-dot width as corner rectangles: 0-8 for the picture, 8-16
    // for the animation and 16-32 for the table. They are numbered a1, a2 and a3 in the order they
    // are added.
    const NodeId screen = sample.AddScreen(32, 4, 1);
    const NodeId program = sample.AddProgram(screen);

    const NodeId pictureArea = sample.AddArea(program, KindPicture, Rect{0, 0, 8, 4});
    auto picture = std::make_unique<PictureItem>(KindPicture);
    picture->SetItemSize(8, 4);
    picture->renderContext.colors = 1;
    picture->effect = StaticEffect;
    // The source is 16 dots wide but the item is 8, so it is cut into two 8-dot pages. For
    // example, the first row "RRRRGGGGYYYYYYYY" becomes "RRRRGGGG" on page1 and "YYYYYYYY" on
    // page2.
    picture->sourceBitmap = ImageFromRows({"RRRRGGGGYYYYYYYY",
                                           "R..............R",
                                           "R..............R",
                                           "RRRRRRRRRRRRRRRR"});
    // Each item is rendered before AppendItem moves ownership into the document, because the
    // unique_ptr is empty afterwards.
    picture->Render();
    sample.document->AppendItem(sample.document->area(pictureArea), std::move(picture));

    const NodeId animationArea = sample.AddArea(program, KindAnimation, Rect{8, 0, 16, 4});
    auto animation = std::make_unique<AnimationItem>();
    animation->SetItemSize(8, 4);
    animation->renderContext.colors = 1;
    // Load must succeed before Render, otherwise there would be no frames to build.
    ASSERT_TRUE(animation->Load(dir.filePath(QStringLiteral("a.gif"))));
    animation->Render();
    sample.document->AppendItem(sample.document->area(animationArea), std::move(animation));

    const NodeId tableArea = sample.AddArea(program, KindTable, Rect{16, 0, 32, 4});
    auto table = std::make_unique<PictureItem>(KindTable);
    table->SetItemSize(16, 4);
    table->renderContext.colors = 1;
    table->effect = StaticEffect;
    // One row of two cells. Widths 6 + 10 fill the 16-dot item exactly, and the row height of 4
    // fills its height.
    TableGrid grid = TableGrid::New(1, 2, QStringLiteral("宋体"));
    grid.SetColumnWidth(1, 6);
    grid.SetColumnWidth(2, 10);
    grid.SetRowHeight(1, 4);
    ASSERT_TRUE(table->SetTable(grid));
    table->Render();
    sample.document->AppendItem(sample.document->area(tableArea), std::move(table));

    std::vector<quint8> image;
    // FixedBuildTime keeps the time stamp the same on every build, so the image depends only on
    // the document.
    ASSERT_TRUE(ScreenDataBuilder(*sample.document, FixedBuildTime).BuildScreenData(image, screen).ok());
    const SignPictureResult result =
        SignPictures::Decode(QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size())));
    // Only the start of the verdict is checked; its summary text depends on the image size.
    EXPECT_TRUE(result.Verdict().startsWith(QStringLiteral("valid"))) << result.Verdict().toStdString();

    // The picture in two stacked pages of 8 x 4.
    EXPECT_EQ(Rows(result, QStringLiteral("p1-a1-i1-page1")), (std::vector<std::string>{"RRRRGGGG",
                                                                                        "R.......",
                                                                                        "R.......",
                                                                                        "RRRRRRRR"}));
    EXPECT_EQ(Rows(result, QStringLiteral("p1-a1-i1-page2")), (std::vector<std::string>{"YYYYYYYY",
                                                                                        ".......R",
                                                                                        ".......R",
                                                                                        "RRRRRRRR"}));
    // The animation's two frames.
    EXPECT_EQ(Rows(result, QStringLiteral("p1-a2-i1-frame1")), (std::vector<std::string>{"RRRRRRRR",
                                                                                         "........",
                                                                                         "GGGGGGGG",
                                                                                         "YYYYYYYY"}));
    // Frame numbers in the names are 1-based and follow the GIF's frame order.
    EXPECT_EQ(Rows(result, QStringLiteral("p1-a2-i1-frame2")), (std::vector<std::string>{"........",
                                                                                         "RRRRGGGG",
                                                                                         "........",
                                                                                         "YYYY...."}));
    // The table: two cells of 6 and 10 dots with their grid lines.
    EXPECT_EQ(Rows(result, QStringLiteral("p1-a3-i1-page1")), (std::vector<std::string>{"RRRRRRRRRRRRRRRR",
                                                                                        "R....RR........R",
                                                                                        "R....RR........R",
                                                                                        "RRRRRRRRRRRRRRRR"}));
}
