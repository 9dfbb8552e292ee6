/*
 * Checks LedScreenPainter::Paint by rendering a small document into an RGB32 image and comparing
 * it with the expected picture, row by row as characters from RowsFromImage. PainterFixture builds
 * a document with one screen and one program, adds picture areas to that program and paints it.
 * Each test then adds items, frame bitmaps, a program border or a selection before painting.
 * Together they cover four cases: stretching an item's bitmap onto its area, an all-black result
 * without a program, the program border painted over the areas, and where the selection tracker's
 * handles fall at several zooms.
 */
#include "shell/ledscreenpainter.h"

#include "effects/borderanimator.h"
#include "shell/recttracker.h"

#include "asciiimage.h"
#include "shellfixture.h"

#include <gtest/gtest.h>

namespace {

struct PainterFixture
{
    std::unique_ptr<ProjectDocument> document;
    // The program that MakeArea appends to and Paint renders; it stays NoNode until the
    // constructor has added the screen and program.
    NodeId programNode = NoNode;

    PainterFixture()
    {
        ModelHost host;
        // Every item the document creates is a PlainTestItem of the requested type.
        host.createItem = [](int type) { return std::make_unique<PlainTestItem>(type); };
        document = std::make_unique<ProjectDocument>(std::move(host));
        const NodeId screen = document->AppendScreen(std::make_unique<Screen>());
        programNode = document->AppendProgram(screen, std::make_unique<Program>());
    }

    // frameOn only sets Border to 1 or 0. The returned pointer is taken before the unique_ptr
    // moves into the document, which owns the area from then on.
    const Area *MakeArea(Rect rect, bool frameOn)
    {
        auto area = std::make_unique<Area>(KindPicture);
        area->rect = rect;
        area->Border = frameOn ? 1 : 0;
        const Area *added = area.get();
        document->AppendArea(programNode, std::move(area));
        return added;
    }

    // The border defaults to an animator that was never prepared. The image is not filled first,
    // so the expected rows rely on the painter setting every pixel.
    QImage Paint(QSize size, const BorderAnimator &border = BorderAnimator())
    {
        QImage image(size, QImage::Format_RGB32);
        LedScreenPainter::Paint(image, *document, programNode, border, {});
        return image;
    }
};

TEST(LedScreenPainter, StretchesTheSelectedItemsFrameOntoItsArea)
{
    PainterFixture f;
    const Area *area = f.MakeArea({1, 1, 5, 3}, true);   // frame on but not prepared: no outline
    const Item *item = f.document->AddInfo(area, KindPicture);
    f.document->EditItem(item, [](Item &i) { i.frameBitmap = ImageFromRows({"RG"}); });
    // A framed area with no item shows that an empty area adds nothing, not even a frame, to the
    // black background.
    const Area *empty = f.MakeArea({6, 0, 8, 4}, true);
    Q_UNUSED(empty);
    // The 2 x 1 bitmap stretched onto the area from (1,1) to (5,3), which is 4 x 2 dots, doubles
    // each dot both ways: R fills columns 1-2 and G columns 3-4, on rows 1 and 2.
    const std::vector<std::string> expected = {
        "........",
        ".RRGG...",
        ".RRGG...",
        "........",
    };
    EXPECT_EQ(RowsFromImage(f.Paint({8, 4})), expected);
}

TEST(LedScreenPainter, PaintsNothingButBlackWithoutAProgram)
{
    PainterFixture f;
    const Item *item = f.document->AddInfo(f.MakeArea({0, 0, 4, 2}, true), KindPicture);
    f.document->EditItem(item, [](Item &i) { i.frameBitmap = ImageFromRows({"WW", "WW"}); });
    QImage image(4, 2, QImage::Format_RGB32);
    // The white fill proves that Paint blackens the image itself instead of leaving it untouched
    // when the program is NoNode.
    image.fill(Qt::white);
    LedScreenPainter::Paint(image, *f.document, NoNode, BorderAnimator(), {});
    EXPECT_EQ(RowsFromImage(image), (std::vector<std::string>{"....", "...."}));
}

TEST(LedScreenPainter, DrawsTheProgramBorderLast)
{
    PainterFixture f;
    const Item *item = f.document->AddInfo(f.MakeArea({0, 0, 32, 16}, true), KindPicture);
    f.document->EditItem(item, [](Item &i) { i.frameBitmap = ImageFromRows({"R"}); });
    f.document->EditProgram(f.programNode, [](Program &p) {
        p.Show = 1;
        p.SetBorder(5);
    });
    const Program *program = f.document->program(f.programNode);
    BorderAnimator border;
    // The animator is prepared for the same 32 x 16 size the painter is given, so both images are
    // bordered alike.
    ASSERT_TRUE(border.Prepare(program, QSize(32, 16), 1));

    // The expected image is the stretched red area with the border painted over it, so a painter
    // that drew the border first would let the area hide it.
    QImage expected(32, 16, QImage::Format_RGB32);
    expected.fill(qRgb(255, 0, 0));
    border.Paint(expected, 1, QRect(0, 0, 32, 16));
    EXPECT_EQ(RowsFromImage(f.Paint({32, 16}, border)), RowsFromImage(expected));
    EXPECT_NE(RowsFromImage(expected).front(), std::string(32, 'R')) << "the border covers the top edge";
}

TEST(LedScreenPainter, TrackerHandlesAreWhereTheTrackerFindsThemAtTheZoomsSize)
{
    struct Case
    {
        int zoom;
        Rect rect;
    };
    // Each rect fits inside the 64 x 44 image, so every handle the hit test reports can be checked
    // against a pixel.
    const Case cases[] = {
        {1, {3, 2, 40, 23}},
        {2, {4, 2, 52, 34}},
        {3, {6, 3, 57, 39}},
    };
    for (const Case &c : cases) {
        PainterFixture f;
        // The document is rescaled to the case's zoom so the painter sizes its handles as the
        // tracker does at SetZoom.
        f.document->Rescale(c.zoom, 1);
        auto area = std::make_unique<Area>(KindPicture);
        area->rect = c.rect;
        area->Border = 1;   // frame on but not prepared: nothing drawn but the tracker
        const NodeId node = f.document->AppendArea(f.programNode, std::move(area));
        // Selecting the area is what makes the painter draw the tracker over it.
        f.document->SelectNode(node);
        RectTracker tracker;
        tracker.SetZoom(c.zoom);
        tracker.rect = c.rect;
        const QImage image = f.Paint({64, 44});
        // White exactly where the hit test reports a handle: squares of 4 x zoom
        // pixels, no outline.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int handle = tracker.HitTest({x, y});
                const bool onHandle = handle != RectTracker::Outside && handle != RectTracker::Inside;
                ASSERT_EQ(image.pixel(x, y) == qRgb(255, 255, 255), onHandle)
                    << "zoom " << c.zoom << " at " << x << "," << y;
            }
        // A handle reaches 4 x zoom pixels from the corner. At zoom 2 with left 4, x = 11 is still
        // TopLeft and x = 12 is Inside.
        EXPECT_EQ(tracker.HitTest({c.rect.left + 4 * c.zoom - 1, c.rect.top}), RectTracker::TopLeft);
        EXPECT_EQ(tracker.HitTest({c.rect.left + 4 * c.zoom, c.rect.top}), RectTracker::Inside);
    }
}

} // namespace
