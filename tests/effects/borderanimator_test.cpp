/*
 * Checks BorderAnimator against a Program that has a border set. Prepare cuts four strips (top,
 * bottom, left, right) for a window size and zoom. Move and Stop shift the per-strip start offsets
 * around a cycle, and Draw and Paint put the strips onto an image. Segment, PatternSegments,
 * SaveState and RestoreState read or carry that state. Each test builds its program through
 * BorderedProgram and needs a successful Prepare before reading strips or offsets, because the
 * other calls work on what Prepare left. Strips are compared as text rows, with vertical ones
 * first laid flat by LyingRows, so all four sides share one table of expected motifs.
 */
#include "effects/borderanimator.h"

#include "asciiimage.h"
#include "model/borderpatterns.h"
#include "model/program.h"
#include "effects/borderpatternpainter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

// Builds a shown program with the given border pattern, step count and style. Steps and style are
// narrowed to quint8, so values above 255 would wrap.
Program BorderedProgram(int pattern, int steps = 1, int style = BorderClockwise)
{
    Program program(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    program.Show = 1;
    program.SetBorder(pattern);
    program.Steps = quint8(steps);
    program.Style = quint8(style);
    return program;
}

// The first `lengthDots` of a strip laid down like a top strip: one row per across
// position, one column per along position.
Rows LyingRows(const QImage &strip, BorderSide side, int lengthDots)
{
    const Rows rows = RowsFromImage(strip);
    // Horizontal strips already run along their width, so each row is only cut to length; for
    // example, a top row "##..##.." cut to 4 gives "##..".
    if (IsHorizontal(side)) {
        Rows cut;
        for (const std::string &row : rows)
            cut.push_back(row.substr(0, lengthDots));
        return cut;
    }
    // Vertical strips are transposed: strip row along, column across becomes lying row across,
    // column along. Positions past the strip's height stay '?', so a strip shorter than lengthDots
    // fails the comparison instead of being read out of range.
    Rows lying(strip.width(), std::string(lengthDots, '?'));
    for (int along = 0; along < lengthDots && along < int(rows.size()); ++along)
        for (int across = 0; across < strip.width(); ++across)
            lying[across][along] = rows[along][across];
    return lying;
}

// Puts the case's colour letter in place of each '#'. Rows already written with colour letters, as
// in the multi-coloured patterns, pass through unchanged, which is why those rows list only one
// pattern.
Rows Coloured(Rows rows, char colour)
{
    for (std::string &row : rows)
        for (char &c : row)
            if (c == '#')
                c = colour;
    return rows;
}

// One motif shared by several pattern indices that differ only in the colour of their dots.
struct PatternCase
{
    std::vector<std::pair<int, char>> patterns; // index and colour letter for '#'
    Rows top, bottom, left, right;             // first period, lying: row = across
};

// The motif of each row of the pattern table, worked out by hand from its
// description: the first period of every strip, across positions as rows.
const std::vector<PatternCase> &PatternCases()
{
    // Built once on first use and returned by reference, so every test reads the same vectors. The
    // width of each row's strings is one period of that pattern, and the first test uses it as the
    // number of dots to compare.
    static const std::vector<PatternCase> cases = {
        {{{0, 'R'}, {20, 'G'}, {31, 'Y'}}, {"####...."}, {"....####"}, {"....####"}, {"####...."}},
        {{{5, 'R'}, {24, 'G'}, {35, 'Y'}},
         {"####....", "####...."}, {"....####", "....####"}, {"....####", "....####"}, {"####....", "####...."}},
        {{{1, 'R'}, {21, 'G'}, {32, 'Y'}},
         {"########........"}, {"........########"}, {"........########"}, {"########........"}},
        {{{6, 'R'}, {25, 'G'}, {36, 'Y'}},
         {"########........", "########........"}, {"........########", "........########"},
         {"........########", "........########"}, {"########........", "########........"}},
        {{{2, 'R'}}, {"##.."}, {"..##"}, {"..##"}, {"##.."}},
        {{{3, 'R'}, {22, 'G'}, {33, 'Y'}},
         {"########..##...."}, {"....##..########"}, {"....##..########"}, {"########..##...."}},
        {{{4, 'R'}, {23, 'G'}, {34, 'Y'}}, {"########"}, {"########"}, {"########"}, {"########"}},
        {{{7, 'R'}},
         {"####....", "....####"}, {"####....", "....####"}, {"....####", "####...."}, {"....####", "####...."}},
        {{{8, 'R'}},
         {"########", "....####"}, {"####....", "########"}, {"########", "####...."}, {"....####", "########"}},
        {{{9, 'R'}},
         {".#..", "###.", ".#.."}, {"..#.", ".###", "..#."}, {"..#.", ".###", "..#."}, {".#..", "###.", ".#.."}},
        {{{10, 'R'}},
         {"....#...", "######..", "....#..."}, {"...#....", "..######", "...#...."},
         {"...#....", "..######", "...#...."}, {"....#...", "######..", "....#..."}},
        {{{11, 'R'}},
         {"##..", ".#..", ".##."}, {".##.", "..#.", "..##"}, {"..##", "..#.", ".##."}, {".##.", ".#..", "##.."}},
        {{{12, 'R'}},
         {"#...", ".#..", "..#.", "...#"}, {"#...", ".#..", "..#.", "...#"},
         {"...#", "..#.", ".#..", "#..."}, {"...#", "..#.", ".#..", "#..."}},
        {{{13, 'R'}, {26, 'G'}, {37, 'Y'}},
         {"#######.", ".#####..", "..###...", "...#...."}, {"...#....", "..###...", ".#####..", "#######."},
         {"#######.", ".#####..", "..###...", "...#...."}, {"...#....", "..###...", ".#####..", "#######."}},
        {{{14, 'R'}, {27, 'G'}, {38, 'Y'}},
         {"...#....", "..###...", ".#####..", "#######."}, {"#######.", ".#####..", "..###...", "...#...."},
         {"...#....", "..###...", ".#####..", "#######."}, {"#######.", ".#####..", "..###...", "...#...."}},
        {{{15, 'R'}, {28, 'G'}, {39, 'Y'}},
         {"...#####", "...#...#", "...#...#", "####...#"}, {"#...####", "#...#...", "#...#...", "#####..."},
         {"#####...", "#...#...", "#...#...", "#...####"}, {"####...#", "...#...#", "...#...#", "...#####"}},
        {{{16, 'R'}, {29, 'G'}, {40, 'Y'}},
         {"..#.....", ".###....", "#####...", ".###....", "..#....."},
         {"..#.....", ".###....", "#####...", ".###....", "..#....."},
         {"..#.....", ".###....", "#####...", ".###....", "..#....."},
         {"..#.....", ".###....", "#####...", ".###....", "..#....."}},
        {{{17, 'R'}},
         {"####", "#...", ".#..", "..#.", "...#", "####"}, {"####", "#...", ".#..", "..#.", "...#", "####"},
         {"####", "...#", "..#.", ".#..", "#...", "####"}, {"####", "...#", "..#.", ".#..", "#...", "####"}},
        {{{18, 'R'}},
         {"..###...", ".#...#..", "#.#.#.#.", "#.....#.", "#..#..#.", ".#...#..", "..###..."},
         {"...###..", "..#...#.", ".#..#..#", ".#.....#", ".#.#.#.#", "..#...#.", "...###.."},
         {"...###..", "..#...#.", ".#..#..#", ".#.....#", ".#.#.#.#", "..#...#.", "...###.."},
         {"..###...", ".#...#..", "#.#.#.#.", "#.....#.", "#..#..#.", ".#...#..", "..###..."}},
        {{{19, 'R'}, {30, 'G'}, {41, 'Y'}},
         {"......#.........", "....#####.......", "..#########.....", "#############...",
          "..#########.....", "....#####.......", "......#........."},
         {".........#......", ".......#####....", ".....#########..", "...#############",
          ".....#########..", ".......#####....", ".........#......"},
         {".........#......", ".......#####....", ".....#########..", "...#############",
          ".....#########..", ".......#####....", ".........#......"},
         {"......#.........", "....#####.......", "..#########.....", "#############...",
          "..#########.....", "....#####.......", "......#........."}},
        {{{42, 'R'}},
         {"RRRRRRR...GGGGGGG...YYYYYYY....."}, {".....YYYYYYY...GGGGGGG...RRRRRRR"},
         {".....YYYYYYY...GGGGGGG...RRRRRRR"}, {"RRRRRRR...GGGGGGG...YYYYYYY....."}},
        {{{43, 'R'}},
         {"RRRRRRRRGGGGGGGGYYYYYYYY........"}, {"........YYYYYYYYGGGGGGGGRRRRRRRR"},
         {"........YYYYYYYYGGGGGGGGRRRRRRRR"}, {"RRRRRRRR........GGGGGGGGYYYYYYYY"}},
        {{{44, 'R'}}, {"RRGGYY.."}, {"..YYGGRR"}, {"..YYGGRR"}, {"RRGGYY.."}},
        {{{45, 'R'}},
         {"RRRRRRRRYYYYYYYYGGGGGGGG........", "RRRRRRRRYYYYYYYYGGGGGGGG........"},
         {"........GGGGGGGGYYYYYYYYRRRRRRRR", "........GGGGGGGGYYYYYYYYRRRRRRRR"},
         {"........GGGGGGGGYYYYYYYYRRRRRRRR", "........GGGGGGGGYYYYYYYYRRRRRRRR"},
         {"RRRRRRRRYYYYYYYYGGGGGGGG........", "RRRRRRRRYYYYYYYYGGGGGGGG........"}},
        {{{46, 'R'}},
         {"RGGGGY..YRRRRG..", "RGGGGY..YRRRRG.."}, {"..GRRRRY..YGGGGR", "..GRRRRY..YGGGGR"},
         {"..GRRRRY..YGGGGR", "..GRRRRY..YGGGGR"}, {"RGGGGY..YRRRRG..", "RGGGGY..YRRRRG.."}},
        {{{47, 'R'}},
         {".R....G....Y....", "RRR..GGG..YYY...", ".R....G....Y...."},
         {"....Y....G....R.", "...YYY..GGG..RRR", "....Y....G....R."},
         {"....Y....G....R.", "...YYY..GGG..RRR", "....Y....G....R."},
         {".R....G....Y....", "RRR..GGG..YYY...", ".R....G....Y...."}},
    };
    return cases;
}

TEST(BorderAnimatorPatterns, EveryPatternDrawsTheMotifOfItsRowOnEveryStrip)
{
    // Collects the distinct pattern indices met in the table, so the final count check fails if a
    // pattern is missing from it.
    std::set<int> covered;
    for (const PatternCase &c : PatternCases()) {
        for (const auto &[pattern, colour] : c.patterns) {
            SCOPED_TRACE(pattern);
            covered.insert(pattern);
            const Program program = BorderedProgram(pattern);
            BorderAnimator animator;
            // Each strip runs two pattern widths past the window side, and a pattern width is
            // whole periods, so even a 32-dot period fits inside the 23-dot side strips.
            ASSERT_TRUE(animator.Prepare(&program, QSize(37, 23), 1));
            // Listed in the table's order top, bottom, left, right, which the loop pairs with
            // AllBorderSides by index.
            const Rows *expected[4] = {&c.top, &c.bottom, &c.left, &c.right};
            for (int i = 0; i < 4; ++i) {
                const BorderSide side = AllBorderSides[i];
                SCOPED_TRACE(i);
                // The width of the expected first row is one period; for example, 16 dots for the
                // "########........" rows.
                const int lengthDots = int(expected[i]->front().size());
                EXPECT_EQ(LyingRows(animator.strip(side), side, lengthDots), Coloured(*expected[i], colour));
            }
        }
    }
    EXPECT_EQ(covered.size(), std::size_t(BorderPatternCount));
}

TEST(BorderAnimatorPatterns, StripsRepeatTheMotifToTheirLastDot)
{
    for (int pattern = 0; pattern < BorderPatternCount; ++pattern) {
        SCOPED_TRACE(pattern);
        const Program program = BorderedProgram(pattern, 2);
        BorderAnimator animator;
        // 37 and 23 are no multiples of any period, so every strip ends in a part period.
        ASSERT_TRUE(animator.Prepare(&program, QSize(37, 23), 1));
        // The repeat check below compares each dot with the one a whole number of periods back, so
        // it needs the period and needs the pattern width to be whole periods.
        const int period = BorderPatternPeriodDots(pattern);
        ASSERT_GT(period, 0);
        ASSERT_EQ(program.PatternWidth % period, 0);
        // The strips' thickness is the program's Height, as set up by SetBorder in
        // BorderedProgram.
        const int thickness = program.Height;
        // Each strip is the window side plus two pattern widths long. With PatternWidth 8, for
        // example, the top strip would be 8 + 37 + 8 = 53 dots by Height.
        EXPECT_EQ(animator.strip(BorderSide::Top).size(), QSize(2 * program.PatternWidth + 37, thickness));
        EXPECT_EQ(animator.strip(BorderSide::Bottom).size(), QSize(2 * program.PatternWidth + 37, thickness));
        EXPECT_EQ(animator.strip(BorderSide::Left).size(), QSize(thickness, 2 * program.PatternWidth + 23));
        EXPECT_EQ(animator.strip(BorderSide::Right).size(), QSize(thickness, 2 * program.PatternWidth + 23));
        for (const BorderSide side : AllBorderSides) {
            const QImage &strip = animator.strip(side);
            const int lengthDots = IsHorizontal(side) ? strip.width() : strip.height();
            // Laid flat to the full strip length, so the check reaches the last dot, where 37 and
            // 23 leave a part period.
            const Rows lying = LyingRows(strip, side, lengthDots);
            for (const std::string &row : lying)
                for (int along = period; along < lengthDots; ++along)
                    ASSERT_EQ(row[along], row[along % period]) << "side " << int(side) << " along " << along;
        }
    }
}

TEST(BorderAnimatorPrepare, RefusesProgramsWithoutABorderToDrawAndKeepsItsStrips)
{
    const Program good = BorderedProgram(9);
    BorderAnimator animator;
    ASSERT_TRUE(animator.Prepare(&good, QSize(20, 10), 1));
    // Captured so the refused Prepare calls below can be shown to leave the earlier strips
    // untouched.
    const Rows before = RowsFromImage(animator.strip(BorderSide::Top));

    Program hidden = BorderedProgram(0);
    hidden.Show = 0;
    Program noSteps = BorderedProgram(0);
    noSteps.Steps = 0;
    Program badPattern = BorderedProgram(0);
    // 48 is one past the highest index in the pattern table.
    badPattern.Border = 48;
    EXPECT_FALSE(animator.Prepare(nullptr, QSize(20, 10), 1));
    EXPECT_FALSE(animator.Prepare(&hidden, QSize(20, 10), 1));
    EXPECT_FALSE(animator.Prepare(&noSteps, QSize(20, 10), 1));
    EXPECT_FALSE(animator.Prepare(&badPattern, QSize(20, 10), 1));
    // A zoom of 0 is refused even for a program that was accepted before.
    EXPECT_FALSE(animator.Prepare(&good, QSize(20, 10), 0));
    EXPECT_EQ(RowsFromImage(animator.strip(BorderSide::Top)), before);
    // PatternSegments is called without an animator and refuses the same hidden program.
    EXPECT_FALSE(BorderAnimator::PatternSegments(hidden).has_value());
}

TEST(BorderAnimatorPrepare, StartOffsetsFollowTheStyle)
{
    // Expected offsets follow StripOffsets' field order top, bottom, left, right. Every style
    // except counter-clockwise starts top and right at the full cycle and bottom and left at 0;
    // counter-clockwise starts the other way round.
    struct Case { int style; StripOffsets expected; };
    // Pattern 2 repeats every 4 dots; with 3 steps the cycle is 12 dots.
    const Case cases[] = {
        {BorderStatic, {12, 0, 0, 12}},
        {BorderClockwise, {12, 0, 0, 12}},
        {BorderCounterClockwise, {0, 12, 12, 0}},
        {BorderFlash, {12, 0, 0, 12}},
    };
    for (const Case &c : cases) {
        const Program program = BorderedProgram(2, 3, c.style);
        BorderAnimator animator;
        ASSERT_TRUE(animator.Prepare(&program, QSize(10, 10), 1));
        EXPECT_EQ(animator.offsets(), c.expected) << "style " << c.style;
        // The cycle is steps × PatternWidth, here 3 × 4, whatever the style.
        EXPECT_EQ(animator.cycleDots(), 12);
    }
}

TEST(BorderAnimatorMove, StepsAndWrapsAtBothEndsOfTheCycle)
{
    struct Case { int style; std::vector<StripOffsets> sequence; };
    // Steps 3, pattern width 4: offsets run over 0 … 12 and jump to the other end
    // when a step leaves that range.
    const Case cases[] = {
        {BorderClockwise,
         {{12, 0, 0, 12}, {9, 3, 3, 9}, {6, 6, 6, 6}, {3, 9, 9, 3}, {0, 12, 12, 0}, {12, 0, 0, 12}}},
        {BorderCounterClockwise,
         {{0, 12, 12, 0}, {3, 9, 9, 3}, {6, 6, 6, 6}, {9, 3, 3, 9}, {12, 0, 0, 12}, {0, 12, 12, 0}}},
        {BorderStatic, {{12, 0, 0, 12}, {12, 0, 0, 12}}},
    };
    for (const Case &c : cases) {
        const Program program = BorderedProgram(2, 3, c.style);
        BorderAnimator animator;
        ASSERT_TRUE(animator.Prepare(&program, QSize(10, 10), 1));
        // Clockwise, each Move takes the step count of 3 off top and right and adds it to bottom
        // and left, and counter-clockwise does the reverse. From top 0, a step to −3 would leave 0
        // … 12, so top jumps back to 12. The static style never moves.
        for (std::size_t i = 0; i < c.sequence.size(); ++i) {
            EXPECT_EQ(animator.offsets(), c.sequence[i]) << "style " << c.style << " tick " << i;
            animator.Move();
        }
    }
}

TEST(BorderAnimatorMove, OffsetsStayWithinTheCycleInBothDirections)
{
    for (const int style : {int(BorderClockwise), int(BorderCounterClockwise)})
        for (const int pattern : {2, 0, 1, 42})
            for (int steps = 1; steps <= 8; ++steps) {
                const Program program = BorderedProgram(pattern, steps, style);
                BorderAnimator animator;
                ASSERT_TRUE(animator.Prepare(&program, QSize(10, 10), 1));
                // Matches cycleDots(): steps × PatternWidth.
                const int cycle = steps * program.PatternWidth;
                animator.Stop(); // the stopped offsets need not be multiples of the step
                // Runs over three cycles plus a few ticks, so each offset wraps at both ends
                // several times. For example, pattern 2 with steps 3 starts at 4 on top after
                // Stop, goes clockwise to 1, then must wrap.
                for (int tick = 0; tick < 3 * cycle + 5; ++tick) {
                    animator.Move();
                    const StripOffsets o = animator.offsets();
                    for (const int offset : {o.top, o.bottom, o.left, o.right})
                        ASSERT_TRUE(offset >= 0 && offset <= cycle)
                            << "style " << style << " pattern " << pattern << " steps " << steps << " offset "
                            << offset;
                }
            }
}

TEST(BorderAnimatorMove, FlashShowsAndHidesOnAlternateTicks)
{
    // Pattern 4 is one dot thick and solid on every side, so a shown frame is a plain one-dot
    // outline of the 8 × 4 window.
    const Program program = BorderedProgram(4, 1, BorderFlash);
    BorderAnimator animator;
    ASSERT_TRUE(animator.Prepare(&program, QSize(8, 4), 1));
    const StripOffsets start = animator.offsets();
    QImage target(8, 4, QImage::Format_RGB32);
    const Rows shown = {"RRRRRRRR", "R......R", "R......R", "RRRRRRRR"};
    const Rows hidden = {"........", "........", "........", "........"};
    for (int tick = 0; tick < 4; ++tick) {
        target.fill(Qt::black);
        // With preview set, each Draw paints the current visibility and then toggles it, leaving
        // the offsets where they were.
        animator.Draw(target, 1, true);
        EXPECT_EQ(RowsFromImage(target), tick % 2 == 0 ? shown : hidden) << "tick " << tick;
        EXPECT_EQ(animator.offsets(), start);
    }
    // Not previewing: painted as it is, no tick.
    EXPECT_TRUE(animator.visible());
    animator.Draw(target, 1, false);
    EXPECT_TRUE(animator.visible());
    // A flash stopped while hidden shows the border again.
    animator.Move();
    EXPECT_FALSE(animator.visible());
    animator.Stop();
    EXPECT_TRUE(animator.visible());
}

TEST(BorderAnimatorMove, StopPutsThePatternWidthOnTopAndRight)
{
    const Program program = BorderedProgram(19, 5, BorderCounterClockwise);
    BorderAnimator animator;
    ASSERT_TRUE(animator.Prepare(&program, QSize(10, 10), 1));
    // One counter-clockwise Move first, so Stop has to reset offsets that have left their start
    // values.
    animator.Move();
    animator.Stop();
    // 16 is the pattern width for pattern 19. Stop puts it on top and right and 0 on bottom and
    // left, even after a counter-clockwise move with steps 5.
    EXPECT_EQ(animator.offsets(), (StripOffsets{16, 0, 0, 16}));
}

TEST(BorderAnimatorPaint, StretchesEachStripFromItsOffsetOntoItsBand)
{
    // Pattern 2 (one dot thick, "##.." on top and right, "..##" on bottom and left)
    // on a 12 × 8 window at zoom 2: 6 dots across, 4 down; offsets top 4, bottom 0,
    // left 0, right 4. Bottom, left, top and right are painted in this order, so the
    // top owns the top-left corner and the right the right-hand corners.
    const Program program = BorderedProgram(2);
    BorderAnimator animator;
    ASSERT_TRUE(animator.Prepare(&program, QSize(12, 8), 2));
    QImage target(12, 8, QImage::Format_RGB32);
    target.fill(Qt::black);
    // Each window dot becomes a 2 × 2 block of pixels. Tracing the bottom dot row: the bottom
    // strip from offset 0 gives "..##.." across 6 dots, the left strip writes its dot 3 ('#') over
    // dot 0, and the right strip writes its dot 3 ('.') over dot 5. That gives "#.##..", the pixel
    // row "RR..RRRR....".
    animator.Paint(target, 2);
    const Rows expected = {
        "RRRR....RRRR",
        "RRRR....RRRR",
        "..........RR",
        "..........RR",
        "RR..........",
        "RR..........",
        "RR..RRRR....",
        "RR..RRRR....",
    };
    EXPECT_EQ(RowsFromImage(target), expected);
}

TEST(BorderAnimatorPaint, PaintsIntoTheGivenClientRectangleOnly)
{
    const Program program = BorderedProgram(4);
    BorderAnimator animator;
    ASSERT_TRUE(animator.Prepare(&program, QSize(4, 3), 1));
    QImage target(6, 5, QImage::Format_RGB32);
    target.fill(Qt::black);
    // The rectangle moves the border's origin to (1, 1) and keeps it to the 4 × 3 window prepared
    // above, so the one-pixel margin around it stays black.
    animator.Paint(target, 1, QRect(1, 1, 4, 3));
    const Rows expected = {"......", ".RRRR.", ".R..R.", ".RRRR.", "......"};
    EXPECT_EQ(RowsFromImage(target), expected);
}

TEST(BorderAnimatorSegments, CutOnePatternWidthFromTheStripStarts)
{
    const Program program = BorderedProgram(9, 2);
    BorderAnimator animator;
    ASSERT_TRUE(animator.Prepare(&program, QSize(30, 20), 1));
    // Pattern 9: plus signs every 4 dots, 8 dots per repeat, 3 thick.
    EXPECT_EQ(RowsFromImage(animator.Segment(BorderSide::Top)), (Rows{".R...R..", "RRR.RRR.", ".R...R.."}));
    EXPECT_EQ(RowsFromImage(animator.Segment(BorderSide::Left)),
              (Rows{"...", ".R.", "RRR", ".R.", "...", ".R.", "RRR", ".R."}));
    // Starting one dot further along shifts the cut left by one, so the next plus sign's left arm
    // appears at its end.
    EXPECT_EQ(RowsFromImage(animator.Segment(BorderSide::Top, 1)), (Rows{"R...R...", "RR.RRR.R", "R...R..."}));
    // The top strip is 2 × 8 + 30 = 46 dots long, so a cut of 8 dots starting at 39 would need dot
    // 46.
    EXPECT_TRUE(animator.Segment(BorderSide::Top, 2 * 8 + 30 - 7).isNull()); // would leave the strip

    // PatternSegments builds the same four default cuts straight from a program, with no prepared
    // animator.
    const auto segments = BorderAnimator::PatternSegments(program);
    ASSERT_TRUE(segments.has_value());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(RowsFromImage((*segments)[i]), RowsFromImage(animator.Segment(AllBorderSides[i]))) << i;
}

TEST(BorderAnimatorState, RestoringPutsBackStripsOffsetsAndVisibility)
{
    const Program windowProgram = BorderedProgram(10, 2, BorderClockwise);
    BorderAnimator animator;
    ASSERT_TRUE(animator.Prepare(&windowProgram, QSize(40, 20), 2));
    animator.Move();
    animator.Move();
    const StripOffsets offsets = animator.offsets();
    const Rows top = RowsFromImage(animator.strip(BorderSide::Top));
    // Snapshot taken after two moves, before the animator is prepared for a different program.
    const BorderAnimator::State saved = animator.SaveState();

    const Program other = BorderedProgram(47, 1, BorderFlash);
    // An empty window size is accepted here.
    ASSERT_TRUE(animator.Prepare(&other, QSize(), 1));
    animator.Move();
    EXPECT_FALSE(animator.visible());

    animator.RestoreState(saved);
    EXPECT_EQ(animator.offsets(), offsets);
    EXPECT_TRUE(animator.visible());
    EXPECT_EQ(RowsFromImage(animator.strip(BorderSide::Top)), top);
    animator.Move(); // and it carries on with the restored program's move
    // The restored clockwise style with steps 2 takes 2 off top and right and adds 2 to bottom and
    // left.
    EXPECT_EQ(animator.offsets(), (StripOffsets{offsets.top - 2, offsets.bottom + 2, offsets.left + 2, offsets.right - 2}));
}

} // namespace
