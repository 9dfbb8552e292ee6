/*
 * Drives EffectEngine through its rules for paging, colour, random choice and drawing, comparing
 * painted frames as text rows. Setup takes a content image, a frame image to paint into, an effect
 * code and a colour index, and fixes the page count, the range of step values and the effect
 * colour. Step then either advances on its own, as the preview does, or paints a given page at a
 * given value. Random effects are checked with ScriptedRandom through SetRandom, whose optional
 * second callback counts reseeds, and with the engine's own generator where only repeatability or
 * coverage matters.
 */
#include "effecttestsupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// 8 × 4 content in which each row is the one above shifted left by one colour, so a dot copied to
// the wrong place shows up in the comparison.
const std::vector<std::string> P = {"RGBYMCWR", "GBYMCWRG", "BYMCWRGB", "YMCWRGBY"};

QImage BlackFrame(int w, int h)
{
    QImage frame(w, h, QImage::Format_RGB32);
    frame.fill(Qt::black);
    return frame;
}

// Steps the engine as the preview does until the page is done; returns the frames painted.
int StepsUntilPageDone(EffectEngine &engine)
{
    // Capped at 10000 steps, so an engine that never finishes a page returns −1 and fails the test
    // instead of hanging it.
    for (int steps = 1; steps <= 10000; ++steps) {
        engine.Step();
        if (engine.pageDone())
            return steps;
    }
    return -1;
}

} // namespace

TEST(EffectEngine, SetupTakesSizesColourAndTheRangeOfItsEffect)
{
    const QImage content = ImageFromRows(Rows(8, std::string(24, '.')));
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    engine.Setup(&content, &frame, 3, 1);
    EXPECT_EQ(engine.widthDots(), 8);
    EXPECT_EQ(engine.heightDots(), 4);
    EXPECT_EQ(engine.effectColour(), qRgb(0, 255, 0));
    EXPECT_EQ(engine.pages(), 6); // (8 × 24) ÷ (4 × 8)
    // Effect 3 runs its step value from 0 up to the frame height of 4, in steps of 2.
    EXPECT_EQ(engine.range(), (EffectRange{0, 4, 2}));
    EXPECT_EQ(engine.stepValue(), 0);
    EXPECT_FALSE(engine.pageDone());
    EXPECT_FALSE(engine.allDone());
}

TEST(EffectEngine, PageCountIsOneForContinuousMovesAndFrameEffects)
{
    const QImage content = ImageFromRows(Rows(8, std::string(24, '.')));
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    // These codes play as one page however many frame-sized pages the content holds; code 16 below
    // pages the way effect 3 does.
    for (int code : {17, 20, 25, 59, 60}) {
        engine.Setup(&content, &frame, code, 0);
        EXPECT_EQ(engine.pages(), 1) << code;
    }
    engine.Setup(&content, &frame, 16, 0);
    EXPECT_EQ(engine.pages(), 6);
}

TEST(EffectEngine, EffectColourComesFromTheColourIndex)
{
    struct Case { int index; QRgb colour; };
    const Case cases[] = {{0, qRgb(255, 0, 0)},   {1, qRgb(0, 255, 0)},   {2, qRgb(255, 255, 0)},
                          {3, qRgb(0, 0, 255)},   {4, qRgb(255, 0, 255)}, {5, qRgb(0, 255, 255)},
                          {6, qRgb(255, 255, 255)}};
    const QImage content = ImageFromRows(P);
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    for (const Case &c : cases) {
        engine.Setup(&content, &frame, 27, c.index);
        EXPECT_EQ(engine.effectColour(), c.colour) << c.index;
    }
    // Sets green first, so the unknown index has a known colour to keep.
    engine.Setup(&content, &frame, 27, 1);
    engine.Setup(&content, &frame, 27, 9); // unknown index: the colour stays
    EXPECT_EQ(engine.effectColour(), qRgb(0, 255, 0));
}

TEST(EffectEngine, StaticEffectPlaysWidthOverThreePlusOneFramesPerPage)
{
    const QImage content = ImageFromRows(P);
    for (int width : {9, 12, 30}) {
        std::vector<std::string> rows = Rows(4, std::string(size_t(width), 'R'));
        const QImage page = ImageFromRows(rows);
        QImage frame = BlackFrame(width, 4);
        EffectEngine engine;
        engine.Setup(&page, &frame, 1, 0);
        // Frames per page follow width ÷ 3 + 1 in integer arithmetic: 9 gives 4, 12 gives 5, and
        // 30 gives 11.
        EXPECT_EQ(StepsUntilPageDone(engine), width / 3 + 1) << width;
        // The last frame shows the whole page, and with a single page that also ends the whole
        // run.
        EXPECT_EQ(RowsFromImage(frame), rows);
        EXPECT_TRUE(engine.allDone());
    }
}

TEST(EffectEngine, PagesPlayInOrderFromTheirOriginsThenAllIsDone)
{
    // Content of 2 × 2 pages, each 4 × 2 dots and one colour: page n at column n mod 2, row n ÷ 2.
    const QImage content = ImageFromRows({"RRRRGGGG", "RRRRGGGG", "BBBBYYYY", "BBBBYYYY"});
    QImage frame = BlackFrame(4, 2);
    EffectEngine engine;
    engine.Setup(&content, &frame, 3, 0); // range 0 … 2 by 2: two frames per page
    ASSERT_EQ(engine.pages(), 4);
    const std::vector<std::vector<std::string>> lastFrames = {
        Rows(2, "RRRR"), Rows(2, "GGGG"), Rows(2, "BBBB"), Rows(2, "YYYY")};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(engine.page(), page);
        engine.Step();
        // Value 0 of effect 3 shows none of the page yet.
        EXPECT_EQ(RowsFromImage(frame), (std::vector<std::string>{"....", "...."}));
        EXPECT_FALSE(engine.pageDone());
        engine.Step();
        EXPECT_EQ(RowsFromImage(frame), lastFrames[page]);
        EXPECT_TRUE(engine.pageDone());
        EXPECT_EQ(engine.allDone(), page == 3);
        // The step value is back to 0 once a page is done, ready for the next page.
        EXPECT_EQ(engine.stepValue(), 0);
    }
    EXPECT_EQ(engine.page(), 0); // starts over
    engine.Step();
    EXPECT_FALSE(engine.pageDone()); // flags are cleared by the next step
    EXPECT_FALSE(engine.allDone());
}

TEST(EffectEngine, PageNeverGoesAboveFive)
{
    std::vector<std::string> rows;
    for (char c : std::string("RGBYMCWR"))
        rows.push_back(std::string(4, c));
    const QImage content = ImageFromRows(rows); // 8 pages of 4 × 1, one per row
    QImage frame = BlackFrame(4, 1);
    EffectEngine engine;
    engine.Setup(&content, &frame, 1, 0);
    // Step(page, value) paints a chosen page at a chosen value. Asking for page 7 of 8 paints page
    // 5, the sixth row, "CCCC".
    engine.Step(7, 0);
    EXPECT_EQ(RowsFromImage(frame), std::vector<std::string>{"CCCC"}); // page 5
}

TEST(EffectEngine, ContentNarrowerThanTheFrameHoldsOnePagePerRow)
{
    const QImage content = ImageFromRows({"RR", "GG", "BB", "YY"});
    QImage frame = BlackFrame(4, 2);
    EffectEngine engine;
    engine.Setup(&content, &frame, 1, 0);
    // Page 1 is content rows 2 and 3; frame columns past the content's width stay black.
    engine.Step(1, 0);
    EXPECT_EQ(RowsFromImage(frame), (std::vector<std::string>{"BB..", "YY.."}));
}

TEST(EffectEngine, FrameEffectShowsTheContentWhenAllIsDone)
{
    const QImage content = ImageFromRows(P);
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    engine.Setup(&content, &frame, 48, 0); // range −2 … 2
    const std::vector<int> sequence = engine.FrameSequence();
    // Effect 48 steps by 2 from −2 to 2.
    ASSERT_EQ(sequence, (std::vector<int>{-2, 0, 2}));
    engine.Step(0, sequence[0]);
    EXPECT_EQ(RowsFromImage(frame), Rows(4, "........")); // the diamond covers all
    engine.Step(0, sequence[2]);
    // The last value of the sequence ends the effect, and the frame then holds the content
    // unchanged.
    EXPECT_TRUE(engine.allDone());
    EXPECT_EQ(RowsFromImage(frame), P);
}

TEST(EffectEngine, EncoderRunOverTheSequenceEndsAllDoneWhenTheLastValueIsTheEnd)
{
    const QImage content = ImageFromRows(P);
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    engine.Setup(&content, &frame, 25, 0); // 0, 8: ends at the end
    int allDoneCount = 0;
    for (int value : engine.FrameSequence()) {
        // allDone is counted per frame, so a sequence that reported it early would count more than
        // once.
        engine.Step(0, value);
        allDoneCount += engine.allDone() ? 1 : 0;
    }
    EXPECT_EQ(allDoneCount, 1);
    EXPECT_TRUE(engine.allDone());

    engine.Setup(&content, &frame, 46, 0); // 0, 2 with end 3: the last value falls short
    for (int value : engine.FrameSequence())
        engine.Step(0, value);
    EXPECT_FALSE(engine.allDone());
    // After the last value of 2, the step value has moved on by its step of 2, to 4.
    EXPECT_EQ(engine.stepValue(), 4);
}

TEST(EffectEngine, RandomEffectNeverPlaysItselfOrAContinuousMove)
{
    // 8 × 8 content: two pages of 8 × 4.
    const QImage content = ImageFromRows(Rows(8, "WWWWWWWW"));
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    auto random = std::make_shared<ScriptedRandom>();
    // Each draw is taken with bound 24. On the first page, 2, 17, 18, 19 and 20 are rejected in
    // turn until 3 is kept; the second page rejects 20 and 2 before keeping 9.
    random->values = {2, 17, 18, 19, 20, 3, /* second page */ 20, 2, 9};
    int reseeds = 0;
    engine.SetRandom([random](int bound) { return (*random)(bound); }, [&reseeds] { ++reseeds; });
    engine.Setup(&content, &frame, 2, 0);
    engine.Step();
    EXPECT_EQ(engine.randomChoice(), 3);
    EXPECT_EQ(engine.range(), (EffectRange{0, 4, 2}));
    // The reseed callback runs once per random choice, not once per draw.
    EXPECT_EQ(reseeds, 1);
    for (int bound : random->bounds)
        EXPECT_EQ(bound, 24);
    engine.Step(); // s = 2: the bottom half of the page, as effect 3 shows it
    EXPECT_EQ(RowsFromImage(frame), (std::vector<std::string>{"........", "........", "WWWWWWWW", "WWWWWWWW"}));
    engine.Step();
    ASSERT_TRUE(engine.pageDone());
    engine.Step(); // page 1 starts: a new choice
    EXPECT_EQ(engine.randomChoice(), 9);
    // The range follows the chosen effect: effect 9 steps by 1, where effect 3 steps by 2.
    EXPECT_EQ(engine.range(), (EffectRange{0, 4, 1}));
    EXPECT_EQ(engine.page(), 1);
    EXPECT_EQ(reseeds, 2);
}

TEST(EffectEngine, RandomEffectChoicesCoverTheAllowedCodesOnly)
{
    const QImage content = ImageFromRows(Rows(4, "WWWWWWWW"));
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine; // the engine's own seeded generator
    engine.Setup(&content, &frame, 2, 0);
    std::set<int> chosen;
    // Content and frame are both 8 × 4, so each finished page starts the single page again with a
    // new choice.
    for (int page = 0; page < 400; ++page) {
        StepsUntilPageDone(engine);
        chosen.insert(engine.randomChoice());
    }
    for (int forbidden : {2, 17, 18, 19, 20})
        EXPECT_EQ(chosen.count(forbidden), 0u) << forbidden;
    EXPECT_EQ(chosen.size(), 19u); // 0 … 23 without the five above
}

TEST(EffectEngine, StarsAddDotsFrameAfterFrameAndRevealThePage)
{
    const QImage content = ImageFromRows(Rows(4, "WWWWWWWW"));
    QImage frame = BlackFrame(8, 4);
    frame.fill(Qt::white); // the first frame clears it
    EffectEngine engine;
    auto random = std::make_shared<ScriptedRandom>();
    // s = 1: 8 × 4 × 1 ÷ 20 − 1 = 0 dots; s = 2: 2 dots; s = 3: 3 dots (y, then x).
    random->values = {1, 2, 3, 5, /* s = 3 */ 0, 0, 0, 7, 2, 4};
    int reseeds = 0;
    engine.SetRandom([random](int bound) { return (*random)(bound); }, [&reseeds] { ++reseeds; });
    engine.Setup(&content, &frame, 27, 0);
    // Value 0 draws no dots and clears the white frame to black.
    engine.Step(0, 0);
    EXPECT_EQ(RowsFromImage(frame), Rows(4, "........"));
    engine.Step(0, 1);
    EXPECT_EQ(RowsFromImage(frame), Rows(4, "........"));
    engine.Step(0, 2);
    // The pairs (1, 2) and (3, 5) are read as row then column, lighting row 1 column 2 and row 3
    // column 5 in the effect colour.
    EXPECT_EQ(RowsFromImage(frame), (std::vector<std::string>{"........", "..R.....", "........", ".....R.."}));
    engine.Step(0, 3);
    // The two earlier dots stay, and (0, 0), (0, 7) and (2, 4) are added.
    EXPECT_EQ(RowsFromImage(frame), (std::vector<std::string>{"R......R", "..R.....", "....R...", ".....R.."}));
    EXPECT_EQ(reseeds, 4); // a fresh pattern on every frame
}

TEST(EffectEngine, SnowflakesAreCreatedFromTheRandomNumbers)
{
    const QImage content = ImageFromRows(Rows(4, "WWWWWWWW"));
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    auto random = std::make_shared<ScriptedRandom>();
    random->values = {50, 0, 0, 0, 0, 75, 0, 5, 25, 25, 1, 0, 87, 50, 0, 0};
    engine.SetRandom([random](int bound) { return (*random)(bound); });
    engine.Setup(&content, &frame, 34, 1);
    ASSERT_EQ(engine.snowflakes().size(), 4u); // W/2
    const Snowflake &third = engine.snowflakes()[2];
    // The third flake takes the draws 25, 25, 1, 0: x = 25 × 8 ÷ 100 = 2, y = 25 × 4 ÷ 100 = 1,
    // size 1, and homeX keeps its starting x.
    EXPECT_EQ(third.x, 2);
    EXPECT_EQ(third.y, 1);
    EXPECT_EQ(third.homeX, 2);
    EXPECT_EQ(third.size, 1);
    EXPECT_EQ(engine.snowflakes()[3].x, 6); // 87 × 8 ÷ 100
    // Colour index 1 gives green.
    EXPECT_EQ(third.colour, qRgb(0, 255, 0));
    // Each flake draws x and y out of 100, size out of 3 and sway out of 21, in that order.
    EXPECT_EQ(random->bounds, (std::vector<int>{100, 100, 3, 21, 100, 100, 3, 21, 100, 100, 3, 21, 100, 100, 3, 21}));
}

TEST(EffectEngine, SnowOneDrawsFlakesAboveTheRisingPage)
{
    const QImage content = ImageFromRows(Rows(4, "WWWWWWWW"));
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    auto random = std::make_shared<ScriptedRandom>();
    // Flakes: (4, 0) size 0 sway 0; (0, 3) size 0 sway 5; (2, 1) size 1 sway 0; (6, 2) size 0 sway 0.
    random->values = {50, 0, 0, 0, 0, 75, 0, 5, 25, 25, 1, 0, 87, 50, 0, 0};
    engine.SetRandom([random](int bound) { return (*random)(bound); });
    engine.Setup(&content, &frame, 34, 1);
    engine.Step(0, 2);
    // Page rows 2 and 3 rise in; the flakes move one dot right, the size-1 flake falls to
    // (3, 2); the flake at (1, 3) lies below H − s and is not drawn.
    EXPECT_EQ(RowsFromImage(frame), (std::vector<std::string>{".....G..", "...G....", "W.GGG..G", "WW.G.WW."}));
    EXPECT_EQ(engine.snowflakes()[0].direction, -1); // past its sway of 0
    // The flake with sway 5 has moved one dot and keeps heading right.
    EXPECT_EQ(engine.snowflakes()[1].direction, 1);
}

TEST(EffectEngine, SnowTwoDrawsEveryFlakeFromTheFirstFrame)
{
    const QImage content = ImageFromRows(Rows(4, "WWWWWWWW"));
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    auto random = std::make_shared<ScriptedRandom>();
    random->values = {50, 0, 0, 0, 0, 75, 0, 5, 25, 25, 1, 0, 87, 50, 0, 0};
    engine.SetRandom([random](int bound) { return (*random)(bound); });
    engine.Setup(&content, &frame, 35, 1);
    // At value 0 none of the page has risen, so the frame holds only flakes, including the one at
    // (1, 3) that code 34 leaves out below the rising page.
    engine.Step(0, 0);
    EXPECT_EQ(RowsFromImage(frame), (std::vector<std::string>{".....G..", "...G....", "..GGG..G", ".G.G...."}));
}

TEST(EffectEngine, SnowflakesWrapToTheTopWhenTheyPassTheBottom)
{
    const QImage content = ImageFromRows(Rows(4, "WWWWWWWW"));
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    auto random = std::make_shared<ScriptedRandom>();
    random->values = {0, 75, 2, 20}; // one flake at (0, 3), size 2, then zeros
    engine.SetRandom([random](int bound) { return (*random)(bound); });
    engine.Setup(&content, &frame, 35, 0);
    engine.Step(0, 0);
    EXPECT_EQ(engine.snowflakes()[0].y, 0); // 3 + 2 passes 4
    engine.Step(0, 2);
    EXPECT_EQ(engine.snowflakes()[0].y, 2);
    // Two frames on, the flake has moved one dot right per frame and fallen by its size again, 0 +
    // 2.
    EXPECT_EQ(engine.snowflakes()[0].x, 2);
}

TEST(EffectEngine, SameInputGivesTheSameFrames)
{
    const QImage content = ImageFromRows(Rows(16, std::string(32, 'Y')));
    // These codes draw from the random generator. Two fresh engines must still paint identical
    // frames, so the engine's own generator has to give each new engine the same numbers.
    for (int code : {2, 27, 34, 35}) {
        std::vector<QImage> runs[2];
        for (auto &frames : runs) {
            QImage frame = BlackFrame(32, 16);
            EffectEngine engine;
            engine.Setup(&content, &frame, code, 2);
            for (int value : engine.FrameSequence()) {
                engine.Step(0, value);
                frames.push_back(frame.copy());
            }
        }
        EXPECT_TRUE(runs[0] == runs[1]) << code;
    }
}

TEST(EffectEngine, EmptyFrameIsNeverPainted)
{
    const QImage content = ImageFromRows(P);
    QImage frame;
    EffectEngine engine;
    engine.Setup(&content, &frame, 30, 0);
    engine.Step(0, 0); // must not crash or divide by zero
    // Even with no frame to paint, the sequence keeps one value.
    EXPECT_EQ(engine.FrameSequence().size(), 1u);
    EXPECT_TRUE(frame.isNull());
}

TEST(EffectEngine, RandomEffectFallsBackToStaticWhenTheGeneratorOnlyGivesExcludedCodes)
{
    const QImage content = ImageFromRows(P);
    QImage frame = BlackFrame(8, 4);
    EffectEngine engine;
    // Every draw returns 18, an excluded code.
    engine.SetRandom([](int) { return 18; });
    engine.Setup(&content, &frame, 2, 0);
    engine.Step();
    // Once the draws give only excluded codes, the engine settles on effect 1, and after one Step
    // the frame shows P.
    EXPECT_EQ(engine.randomChoice(), 1);
    EXPECT_EQ(RowsFromImage(frame), P);
}
