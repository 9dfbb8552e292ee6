/*
 * Tests the checks and size estimates made before a screen is sent. DefaultItemSize gives the
 * bytes of one item. The screen limit is enforced by both CheckScreenBeforeSend and
 * ScreenDataBuilder. EstimatedSize adds header, program, area and item blocks.
 * CheckScreenBeforeSend reports the first failure it meets, in a fixed order. SendFixture builds a
 * document by hand with a flat 100-byte item size and a 2.8 MB card, so each test changes only the
 * input it is about.
 */
#include "screendata/sendcheck.h"

#include "items/fontsubstitution.h"
#include "items/itemfactory.h"

#include "screendatafixture.h"

#include <gtest/gtest.h>

// A frame effect stores every frame of its sequence, so the estimate of the card's
// storage counts them all.
TEST(DefaultItemSize, FrameEffectsCountEveryFrame)
{
    // One row per effect and colour setting: colors 0, 1 and 2 give one, two and three planes, so
    // a frame of 128 bytes per plane costs 128, 256 or 384 bytes.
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
        // Tags a failing row with both inputs at once, e.g. effect 25 with colors 1 traces as 251.
        SCOPED_TRACE(c.effect * 10 + c.colors);
        FakeItem item(KindSubtitle, 64, 16);
        // One page of 64 x 16 dots at one bit per dot is 64 x 16 / 8 = 128 bytes per plane and
        // frame.
        item.WithContent(64, 16);
        item.effect = quint8(c.effect);
        // The colour count goes both into the item's render context and into DefaultItemSize, so
        // the item and the estimate agree on the number of planes.
        item.renderContext.colors = c.colors;
        EXPECT_EQ(DefaultItemSize(item, c.colors), c.expected);
    }
}

// The estimate of a subtitle with a frame effect is what its encoder writes.
TEST(DefaultItemSize, FrameEffectEstimateIsTheEncodedSize)
{
    // Installed before Render so the subtitle text is drawn with the substituted fonts.
    InstallFontSubstitutions();
    for (const int effect : {25, 33, 59}) {
        SCOPED_TRACE(effect);
        // A real subtitle from the factory, unlike FakeItem, so EncodeData runs the actual
        // encoder.
        std::unique_ptr<Item> item = CreateItem(KindSubtitle);
        ASSERT_NE(item, nullptr);
        item->SetItemSize(64, 16);
        item->text = QStringLiteral("Brivane");
        item->effect = quint8(effect);
        item->Render();
        std::vector<quint8> encoded;
        // EncodeData fills the vector and returns the byte count; a count of zero or less would
        // make the comparison below meaningless, hence the ASSERT.
        const int written = item->EncodeData(encoded);
        ASSERT_GT(written, 0);
        // The estimate at colors 0 must equal the encoder's byte count exactly, frame for frame.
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
    // Nine areas 8 dots wide side by side, from 0..8 up to 64..72, inside a screen 128 dots wide.
    // None overlap, so only the count of areas breaks a limit.
    for (int i = 0; i < 9; ++i)
        project.AddItem(project.AddArea(program, KindSubtitle, {i * 8, 0, i * 8 + 8, 16}), 8, 16);
    // The check's detail and the builder's text must be this same string, quoting the program and
    // then the screen by the names SampleProject gives them.
    const QString where = QStringLiteral("program \"节目1\" of screen \"屏\": more than 8 areas in the program");

    const SendCheckFailure check = CheckScreenBeforeSend(*project.document, screen, SendCheckOptions{false});
    EXPECT_EQ(check.promptKey, QStringLiteral("TheProjectBreaksALimitOfTheController"));
    EXPECT_EQ(check.detail, where);
    // The failure points at the program node, not at the screen or at an area.
    EXPECT_EQ(check.problemNode, program);

    // A fixed clock keeps the build independent of the time the test runs.
    ScreenDataBuilder builder(*project.document, [] { return FixedBuildTime(); });
    std::vector<quint8> image;
    const ScreenDataResult built = builder.BuildScreenData(image, screen);
    EXPECT_EQ(built.error, ScreenDataError::BeyondLimits);
    EXPECT_EQ(built.text, where);
    // The refusal comes before any byte is appended, so the image stays empty.
    EXPECT_TRUE(image.empty());

    // Eight areas pass both.
    project.document->DeleteArea(project.document->childrenOf(program).back(), true);
    EXPECT_FALSE(CheckScreenBeforeSend(*project.document, screen, SendCheckOptions{false}).failed());
    // The same builder is reused after the edit and now succeeds.
    EXPECT_TRUE(builder.BuildScreenData(image, screen).ok());
}

namespace {

// A document built by hand: one screen, programs and areas as each test asks.
struct SendFixture
{
    // Owns every node; the Area pointers returned by MakeArea point into it.
    std::unique_ptr<ProjectDocument> document;
    NodeId screenNode = NoNode;
    SendCheckOptions options;

    SendFixture()
    {
        ModelHost host;
        // Hands the document 8 x 8 FakeItems; their content never matters here, since itemSize
        // below returns a flat 100 bytes.
        host.createItem = [](int type) { return std::make_unique<FakeItem>(type, 8, 8); };
        document = std::make_unique<ProjectDocument>(std::move(host));
        auto screen = std::make_unique<Screen>();
        screen->Name = QStringLiteral("S1");
        screenNode = document->AppendScreen(std::move(screen));
        options.itemSize = [](const Item &, int) { return qint64(100); };
        // A card of 2.8 MB, far above any size these small documents reach, so the storage test
        // passes unless a test changes it.
        options.romSizeMegabytes = [](quint8) { return 2.8; };
    }

    NodeId MakeProgram(const char *name, int playType = PlayInOrder)
    {
        auto program = std::make_unique<Program>();
        program->Name = QString::fromLatin1(name);
        program->Type = quint8(playType);
        return document->AppendProgram(screenNode, std::move(program));
    }

    // Returns the area as a raw pointer taken before the unique_ptr is moved into the document,
    // which then owns it; AddInfo then adds the requested number of items of the same kind.
    Area *MakeArea(NodeId programNode, const char *name, Rect rect, int items, int kind = KindSubtitle)
    {
        auto area = std::make_unique<Area>(kind);
        area->Name = QString::fromLatin1(name);
        area->rect = rect;
        Area *added = area.get();
        document->AppendArea(programNode, std::move(area));
        for (int i = 0; i < items; ++i)
            document->AddInfo(added, kind);
        return added;
    }

    // Uses the fixture's own itemSize, so every item counts 100 bytes unless a test replaces it.
    qint64 Size() { return EstimatedSize(*document, screenNode, options.itemSize); }
    SendCheckFailure Check() { return CheckScreenBeforeSend(*document, screenNode, options); }
};

TEST(EstimatedSize, AddsHeaderProgramAreaAndItemBlocks)
{
    struct Case
    {
        const char *what;
        int playType;
        int colors;
        int borderThickness;   // 0: no border
        qint64 expected;
    };
    // 4 x 1 program + 19, + 4 x 1 area + 11, + area 13 + 17 x 2 items + 2 x 100, + 17.
    const Case cases[] = {
        {"order play", PlayInOrder, 0, 0, 23 + 15 + 247 + 17},
        {"timed play adds 15", PlayTimed, 0, 0, 23 + 15 + 15 + 247 + 17},
        {"fixed length adds 2", PlayFixedLength, 0, 0, 23 + 15 + 2 + 247 + 17},
        // thickness 3, two colours: 3 x 2 x 4 + 1 x 2 x 32 + 7 = 95
        {"border of 3 dots, two colours", PlayInOrder, 1, 3, 23 + 15 + 95 + 247 + 17},
        // thickness 10 rounds to 16: 10 x 3 x 4 + 2 x 3 x 32 + 7 = 319
        {"border of 10 dots, full colour", PlayInOrder, 2, 10, 23 + 15 + 319 + 247 + 17},
    };
    // A new fixture per row, so the programs and areas of earlier rows do not add up.
    for (const Case &c : cases) {
        SendFixture f;
        f.document->EditScreen(f.screenNode, [&c](Screen &s) { s.Colors = quint8(c.colors); });
        const NodeId program = f.MakeProgram("P1", c.playType);
        // A thickness of 0 leaves the program without a border; otherwise Show switches it on and
        // Height carries the thickness in dots.
        if (c.borderThickness)
            f.document->EditProgram(program, [&c](Program &record) {
                record.Show = 1;
                record.Height = quint8(c.borderThickness);
            });
        f.MakeArea(program, "A1", {0, 0, 32, 16}, 2);
        // Order play totals 23 + 15 + 247 + 17 = 302 bytes; timed play 317, fixed length 304, the
        // 3-dot border 397 and the 10-dot border 621.
        EXPECT_EQ(f.Size(), c.expected) << c.what;
    }
}

TEST(EstimatedSize, IsZeroWithoutProgramsOrAreasAndSkipsEmptyParts)
{
    SendFixture f;
    // With no program at all the estimate is 0, not the 17 closing bytes alone.
    EXPECT_EQ(f.Size(), 0);
    const NodeId empty = f.MakeProgram("P1");
    EXPECT_EQ(f.Size(), 0) << "a program without areas adds nothing";
    // The program exists only to show that an area-less program adds nothing.
    Q_UNUSED(empty);
    const NodeId full = f.MakeProgram("P2");
    f.MakeArea(full, "A1", {0, 0, 32, 16}, 1);
    // A2 has no items, so it contributes neither its 13 bytes nor any item block.
    f.MakeArea(full, "A2", {32, 0, 64, 16}, 0);
    // 4 x 2 + 19, + 4 x 2 + 11, + 13 + 17 + 100 (the empty area adds 0), + 17.
    EXPECT_EQ(f.Size(), 27 + 19 + 130 + 17);
}

TEST(CheckBeforeSend, ReportsTheFirstFailureInOrder)
{
    SendFixture f;
    // Each step fixes the failure just reported, showing the next check in line: no program, then
    // an empty program, then an empty area, then a pass.
    EXPECT_EQ(f.Check().promptKey, QStringLiteral("TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending"));
    const NodeId program = f.MakeProgram("P1");
    EXPECT_EQ(f.Check().promptKey, QStringLiteral("NotAllowedToSendEmptyProgramThereMustBeAreaInTheProgram"));
    Area *first = f.MakeArea(program, "A1", {0, 0, 64, 16}, 0);
    EXPECT_EQ(f.Check().promptKey, QStringLiteral("NotAllowedToSendEmptyAreaThereMustBeInfoInTheArea"));
    f.document->AddInfo(first, KindSubtitle);
    EXPECT_FALSE(f.Check().failed());

    // A2 starts at x = 63, inside A1's last column, so the two overlap by one dot.
    f.MakeArea(program, "A2", {63, 0, 128, 16}, 1);
    const SendCheckFailure overlap = f.Check();
    EXPECT_EQ(overlap.promptKey, QStringLiteral("ContainOverlapAreaspleaseReeditBeforeSending"));
    // The prefix quotes the program, then both overlapping areas in the order they were added.
    EXPECT_EQ(overlap.namePrefix, QStringLiteral("\"P1\" \"A1\" \"A2\""));
}

TEST(CheckBeforeSend, AreasSharingAnEdgePassAndNoScreenFails)
{
    SendFixture f;
    const NodeId program = f.MakeProgram("P1");
    f.MakeArea(program, "A1", {0, 0, 64, 16}, 1);
    // A2 starts exactly where A1 ends, at 64: a right edge is exclusive, so areas that touch do
    // not overlap.
    f.MakeArea(program, "A2", {64, 0, 128, 16}, 1);
    EXPECT_FALSE(f.Check().failed());
    // With no screen node the check fails at once, before it looks at any program.
    EXPECT_EQ(CheckScreenBeforeSend(*f.document, NoNode, f.options).promptKey,
              QStringLiteral("PleaseSelectTheScreenIermsToDeleteFirst"));
}

TEST(CheckBeforeSend, RefusesAnItemThatExceedsItsDateArea)
{
    SendFixture f;
    const NodeId program = f.MakeProgram("P1");
    f.MakeArea(program, "D1", {0, 0, 64, 16}, 1, KindDate);
    // Reports any area narrower than 80 dots as exceeded, so the 64-dot date area fails.
    f.options.exceedsArea = [](const Item &, const Area &area, int) { return area.rect.width() < 80; };
    const SendCheckFailure failure = f.Check();
    EXPECT_EQ(failure.promptKey, QStringLiteral("TheInfoExceedsTheAreaRangePleaseReeditBeforeSending"));
    EXPECT_EQ(failure.namePrefix, QStringLiteral("\"P1\" \"D1\""));
}

TEST(CheckBeforeSend, StorageTestComparesMegabytesWithTheCard)
{
    SendFixture f;
    const NodeId program = f.MakeProgram("P1");
    f.MakeArea(program, "A1", {0, 0, 64, 16}, 1);
    // 23 + 15 + 13 + 17 + item + 17 bytes: make it just above 1 MiB.
    f.options.itemSize = [](const Item &, int) { return qint64(1024 * 1024); };
    f.options.romSizeMegabytes = [](quint8) { return 1.0; };
    EXPECT_EQ(f.Check().promptKey, QStringLiteral("TheProgramIsTooLargeToExceedTheInvalidStorageSpace"));
    // With testStorage false the size is no longer compared, so the same document passes.
    f.options.testStorage = false;
    EXPECT_FALSE(f.Check().failed());
    f.options.testStorage = true;
    // The storage test is on again, but a 2.8 MB card holds the 1048661 bytes.
    f.options.romSizeMegabytes = [](quint8) { return 2.8; };
    EXPECT_FALSE(f.Check().failed());
}

} // namespace
