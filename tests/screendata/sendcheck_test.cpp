#include "screendata/sendcheck.h"

#include "items/fontsubstitution.h"
#include "items/itemfactory.h"

#include "screendatafixture.h"

#include <gtest/gtest.h>

// A frame effect stores every frame of its sequence, so the estimate of the card's
// storage counts them all.
TEST(DefaultItemSize, FrameEffectsCountEveryFrame)
{
    struct Case
    {
        int effect;
        int colors;
        qint64 expected;
    };
    // A 64 x 16 item with one page of content: 128 bytes per colour plane and frame.
    const Case cases[] = {
        {StaticEffect, 0, 128},
        {MoveLeftEffect, 1, 256},
        {25, 0, 9 * 128},    // s = 0, 8, ... 64: 9 frames
        {25, 1, 9 * 256},
        {40, 0, 17 * 128},   // s = 64, 56, ... -64: 17 frames
        {59, 2, 60 * 384},   // s = 0 ... 59: 60 frames of three planes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.effect * 10 + c.colors);
        FakeItem item(KindSubtitle, 64, 16);
        item.WithContent(64, 16);
        item.effect = quint8(c.effect);
        item.renderContext.colors = c.colors;
        EXPECT_EQ(DefaultItemSize(item, c.colors), c.expected);
    }
}

// The estimate of a subtitle with a frame effect is what its encoder writes.
TEST(DefaultItemSize, FrameEffectEstimateIsTheEncodedSize)
{
    InstallFontSubstitutions();
    for (const int effect : {25, 33, 59}) {
        SCOPED_TRACE(effect);
        std::unique_ptr<Item> item = CreateItem(KindSubtitle);
        ASSERT_NE(item, nullptr);
        item->SetItemSize(64, 16);
        item->text = QStringLiteral("Brivane");
        item->effect = quint8(effect);
        item->Render();
        std::vector<quint8> encoded;
        const int written = item->EncodeData(encoded);
        ASSERT_GT(written, 0);
        EXPECT_EQ(DefaultItemSize(*item, 0), qint64(written));
    }
}

// A screen beyond the format's limits (possible only in a project read from a file)
// is refused by the check and by the builder, naming the wrong node, before a
// single byte is built.
TEST(ScreenLimits, NineAreasAreRefusedByTheCheckAndTheBuilder)
{
    SampleProject project;
    const NodeId screen = project.AddScreen(128, 16);
    const NodeId program = project.AddProgram(screen);
    for (int i = 0; i < 9; ++i)
        project.AddItem(project.AddArea(program, KindSubtitle, {i * 8, 0, i * 8 + 8, 16}), 8, 16);
    const QString where = QStringLiteral("program \"节目1\" of screen \"屏\": more than 8 areas in the program");

    const SendCheckFailure check = CheckScreenBeforeSend(*project.document, screen, SendCheckOptions{false});
    EXPECT_EQ(check.promptKey, QStringLiteral("TheProjectBreaksALimitOfTheController"));
    EXPECT_EQ(check.detail, where);
    EXPECT_EQ(check.problemNode, program);

    ScreenDataBuilder builder(*project.document, [] { return FixedBuildTime(); });
    std::vector<quint8> image;
    const ScreenDataResult built = builder.BuildScreenData(image, screen);
    EXPECT_EQ(built.error, ScreenDataError::BeyondLimits);
    EXPECT_EQ(built.text, where);
    EXPECT_TRUE(image.empty());

    // Eight areas pass both.
    project.document->DeleteArea(project.document->childrenOf(program).back(), true);
    EXPECT_FALSE(CheckScreenBeforeSend(*project.document, screen, SendCheckOptions{false}).failed());
    EXPECT_TRUE(builder.BuildScreenData(image, screen).ok());
}
