/*
 * Turns a pattern index into lit dots on a strip. Patterns maps the index to a routine number and
 * a colour, and Routines gives that routine's draw function and period. PaintBorderPattern lets
 * the routine record one period's dots into a Motif, then stamps that dot list at every period
 * along the strip. Routines work in side-neutral (along, across) positions that are mapped to x
 * and y only when written, so they handle orientation by choosing positions per side. Dots outside
 * the period or the strip's thickness are dropped while stamping, not while recording.
 */
#include "effects/borderpatternpainter.h"

#include "model/borderpatterns.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Yellow = qRgb(255, 255, 0);

// The dots of one motif, in (along, across) positions, collected in drawing order
// (a later dot covers an earlier one at the same place).
class Motif
{
public:
    // One recorded dot; the colour is taken from the motif when the dot is added.
    struct Point
    {
        int along;
        int across;
        QRgb colour;
    };

    Motif(BorderSide side, int thicknessDots, int periodDots, QRgb colour)
        : m_side(side), m_thickness(thicknessDots), m_period(periodDots), m_colour(colour)
    {
    }

    BorderSide side() const { return m_side; }
    bool horizontal() const { return IsHorizontal(m_side); }
    int thickness() const { return m_thickness; }
    int period() const { return m_period; }
    const std::vector<Point> &dots() const { return m_dots; }

    void SetColour(QRgb colour) { m_colour = colour; }
    // Each dot captures the colour current at the time, so SetColour affects only dots added after
    // it.
    void Dot(int along, int across) { m_dots.push_back({along, across, m_colour}); }
    // Along positions [from, to) on one across row.
    void Run(int from, int to, int across)
    {
        for (int along = from; along < to; ++along)
            Dot(along, across);
    }
    // Along positions [from, to) on every row of the band.
    void RunAllRows(int from, int to)
    {
        for (int across = 0; across < m_thickness; ++across)
            Run(from, to, across);
    }
    // One along position, across positions first … last.
    void Bar(int along, int first, int last)
    {
        for (int across = first; across <= last; ++across)
            Dot(along, across);
    }
    // A 3 × 3 plus sign.
    void Plus(int along, int across)
    {
        // The centre dot is recorded twice, once by the bar and once by neither side dot; a plus
        // centred at along 1 covers along 0-2 and across 0-2.
        Bar(along, across - 1, across + 1);
        Dot(along - 1, across);
        Dot(along + 1, across);
    }
    // Rows of the given half widths, row r centred at `centre` and spanning
    // centre - halfWidths[r] … centre + halfWidths[r].
    void Diamond(int centre, std::initializer_list<int> halfWidths)
    {
        // The row comes from the position in the list, starting at across 0. SmallDiamonds' {0, 1,
        // 2, 1, 0} around 2 gives rows spanning along 2, 1-3, 0-4, 1-3 and 2.
        int across = 0;
        for (const int half : halfWidths)
            Run(centre - half, centre + half + 1, across++);
    }

private:
    BorderSide m_side;
    int m_thickness;
    int m_period;
    QRgb m_colour;
    std::vector<Point> m_dots;
};

// The strip's two sides of each kind pick their values in the order top, bottom,
// left, right.
template <typename T>
T BySide(BorderSide side, T top, T bottom, T left, T right)
{
    switch (side) {
    case BorderSide::Top: return top;
    case BorderSide::Bottom: return bottom;
    case BorderSide::Left: return left;
    case BorderSide::Right: return right;
    }
    // Reached only for a value outside the four enumerators.
    return top;
}

// Blocks on every row: top and right lead with the lit half, bottom and left trail.
void HalfBlocks8(Motif &m)
{
    // In each 8-dot period, top and right light along 0-3 on every row, while bottom and left
    // light 4-7, the mirror image within the period.
    const int start = BySide(m.side(), 0, 4, 4, 0);
    m.RunAllRows(start, start + 4);
}

void HalfBlocks16(Motif &m)
{
    const int start = BySide(m.side(), 0, 8, 8, 0);
    m.RunAllRows(start, start + 8);
}

void HalfBlocks4FirstRow(Motif &m)
{
    const int start = BySide(m.side(), 0, 2, 2, 0);
    // Only across row 0 is lit: two dots of each four-dot period.
    m.Run(start, start + 2, 0);
}

void DashDot(Motif &m)
{
    // Top and right draw an 8-dot dash at 0-7 and a 2-dot dot at 10-11. Bottom and left mirror
    // this within the 16-dot period: a dot at 4-5 and a dash at 8-15.
    if (m.side() == BorderSide::Top || m.side() == BorderSide::Right) {
        m.Run(0, 8, 0);
        m.Run(10, 12, 0);
    } else {
        m.Run(4, 6, 0);
        m.Run(8, 16, 0);
    }
}

void UnbrokenLine(Motif &m)
{
    // With a period of 1, this single dot stamped at every position lights the whole of row 0.
    m.Dot(0, 0);
}

void Staggered(Motif &m)
{
    // Horizontal strips step down from row 0 to row 1 halfway along the period; vertical strips
    // step the other way.
    if (m.horizontal()) {
        m.Run(0, 4, 0);
        m.Run(4, 8, 1);
    } else {
        m.Run(0, 4, 1);
        m.Run(4, 8, 0);
    }
}

void RailWithTeeth(Motif &m)
{
    // One row runs the whole period and the other holds a four-dot tooth; which row and which half
    // depends on the side.
    switch (m.side()) {
    case BorderSide::Top: m.Run(0, 8, 0); m.Run(4, 8, 1); break;
    case BorderSide::Bottom: m.Run(0, 4, 0); m.Run(0, 8, 1); break;
    case BorderSide::Left: m.Run(0, 8, 0); m.Run(0, 4, 1); break;
    case BorderSide::Right: m.Run(4, 8, 0); m.Run(0, 8, 1); break;
    }
}

void SmallPlus(Motif &m)
{
    // A centre of 1 spans along 0-2 and a centre of 2 spans 1-3, both inside the 4-dot period.
    m.Plus(BySide(m.side(), 1, 2, 2, 1), 1);
}

void Crosses(Motif &m)
{
    switch (m.side()) {
    case BorderSide::Top: m.Run(0, 6, 1); m.Bar(4, 0, 2); break;
    case BorderSide::Bottom: m.Run(2, 8, 1); m.Bar(3, 0, 2); break;
    case BorderSide::Left: m.Run(2, 8, 1); m.Bar(3, 0, 2); break;
    case BorderSide::Right: m.Run(0, 6, 1); m.Bar(4, 0, 2); break;
    }
}

void Zigzag(Motif &m)
{
    switch (m.side()) {
    case BorderSide::Top: m.Dot(0, 0); m.Bar(1, 0, 2); m.Dot(2, 2); break;
    case BorderSide::Bottom: m.Dot(1, 0); m.Bar(2, 0, 2); m.Dot(3, 2); break;
    case BorderSide::Left: m.Dot(1, 2); m.Bar(2, 0, 2); m.Dot(3, 0); break;
    case BorderSide::Right: m.Dot(0, 2); m.Bar(1, 0, 2); m.Dot(2, 0); break;
    }
}

void Diagonals(Motif &m)
{
    // Horizontal strips get (0,0), (1,1), (2,2), (3,3); vertical strips get (0,3), (1,2), (2,1),
    // (3,0).
    for (int j = 0; j < 4; ++j)
        m.Dot(j, m.horizontal() ? j : 3 - j);
}

// Row j counted from the screen's outer edge: across 0 on the top and left strips,
// the last row on the bottom and right strips.
int OuterRow(const Motif &m, int j)
{
    // With thickness 4 and j 0 this is row 0 on the top and left strips and row 3 on the bottom
    // and right strips.
    return (m.side() == BorderSide::Top || m.side() == BorderSide::Left) ? j : m.thickness() - 1 - j;
}

int InnerRow(const Motif &m, int j)
{
    return m.thickness() - 1 - OuterRow(m, j);
}

void TrianglesInwards(Motif &m)
{
    // Rows j = 0-3 span 0-6, 1-5, 2-4 and 3 alone, so the widest row touches the outer edge and
    // along 7 stays dark.
    for (int j = 0; j < 4; ++j)
        m.Run(j, 7 - j, OuterRow(m, j));
}

void TrianglesOutwards(Motif &m)
{
    // The same four rows, with the widest one against the inner edge.
    for (int j = 0; j < 4; ++j)
        m.Run(j, 7 - j, InnerRow(m, j));
}

void SquareWave(Motif &m)
{
    // Uses across rows 0-3; a border thinner than four dots loses the rows beyond it when stamped.
    switch (m.side()) {
    case BorderSide::Top:
        m.Run(0, 3, 3); m.Bar(3, 1, 3); m.Run(3, 7, 0); m.Bar(7, 0, 3);
        break;
    case BorderSide::Bottom:
        m.Bar(0, 0, 2); m.Run(0, 4, 3); m.Bar(4, 1, 3); m.Run(4, 8, 0);
        break;
    case BorderSide::Left:
        m.Bar(0, 1, 3); m.Run(0, 4, 0); m.Bar(4, 0, 2); m.Run(4, 8, 3);
        break;
    case BorderSide::Right:
        m.Run(0, 3, 0); m.Bar(3, 0, 2); m.Run(3, 7, 3); m.Bar(7, 0, 3);
        break;
    }
}

void SmallDiamonds(Motif &m)
{
    m.Diamond(2, {0, 1, 2, 1, 0});
}

void Rope(Motif &m)
{
    // Rails on rows 0 and 5 with a four-dot diagonal between them, so it needs a border six dots
    // thick to show whole.
    m.Run(0, 4, 0);
    m.Run(0, 4, 5);
    for (int j = 0; j < 4; ++j)
        m.Dot(j, m.horizontal() ? j + 1 : 4 - j);
}

// A seven-dot ring whose left edge is at along `first`, with three inner dots.
void Ring(Motif &m, int first, std::initializer_list<std::pair<int, int>> innerDots)
{
    // The ring spans along first … first + 6 and across 0-6; with first 1 on bottom and left it
    // fills along 1-7 of the 8-dot period.
    m.Run(first + 2, first + 5, 0);
    m.Run(first + 2, first + 5, 6);
    m.Bar(first, 2, 4);
    m.Bar(first + 6, 2, 4);
    m.Dot(first + 1, 1);
    m.Dot(first + 5, 1);
    m.Dot(first + 1, 5);
    m.Dot(first + 5, 5);
    for (const auto &[along, across] : innerDots)
        m.Dot(along, across);
}

void Rings(Motif &m)
{
    if (m.side() == BorderSide::Top || m.side() == BorderSide::Right)
        Ring(m, 0, {{2, 2}, {4, 2}, {3, 4}});
    else
        Ring(m, 1, {{3, 4}, {5, 4}, {4, 2}});
}

void LargeDiamonds(Motif &m)
{
    const bool leading = m.side() == BorderSide::Top || m.side() == BorderSide::Right;
    // Seven rows up to half width 6: a centre of 6 spans along 0-12 and a centre of 9 spans 3-15,
    // mirror images in the 16-dot period.
    m.Diamond(leading ? 6 : 9, {0, 2, 4, 6, 4, 2, 0});
}

struct ColouredRun
{
    QRgb colour;
    int from;
    int to;
};

void ColouredRuns(Motif &m, std::initializer_list<ColouredRun> runs, int rows)
{
    // Each run is `rows` rows deep from across 0. The motif is left set to the last run's colour.
    for (const ColouredRun &run : runs) {
        m.SetColour(run.colour);
        for (int across = 0; across < rows; ++across)
            m.Run(run.from, run.to, across);
    }
}

void ThreeColourDashes(Motif &m)
{
    // Seven-dot dashes with three-dot gaps, at 0-6, 10-16 and 20-26 on top and right. The other
    // sides mirror them in the 32-dot period, with yellow at 5-11.
    if (m.side() == BorderSide::Top || m.side() == BorderSide::Right)
        ColouredRuns(m, {{Red, 0, 7}, {Green, 10, 17}, {Yellow, 20, 27}}, 1);
    else
        ColouredRuns(m, {{Yellow, 5, 12}, {Green, 15, 22}, {Red, 25, 32}}, 1);
}

void ThreeColourBlocks(Motif &m)
{
    // The dark quarter of the 32-dot period is along 24-31 on top, 0-7 on bottom and left, and
    // 8-15 on right.
    switch (m.side()) {
    case BorderSide::Top: ColouredRuns(m, {{Red, 0, 8}, {Green, 8, 16}, {Yellow, 16, 24}}, 1); break;
    case BorderSide::Bottom:
    case BorderSide::Left: ColouredRuns(m, {{Yellow, 8, 16}, {Green, 16, 24}, {Red, 24, 32}}, 1); break;
    case BorderSide::Right: ColouredRuns(m, {{Red, 0, 8}, {Green, 16, 24}, {Yellow, 24, 32}}, 1); break;
    }
}

void ThreeColourShortDashes(Motif &m)
{
    if (m.side() == BorderSide::Top || m.side() == BorderSide::Right)
        ColouredRuns(m, {{Red, 0, 2}, {Green, 2, 4}, {Yellow, 4, 6}}, 1);
    else
        ColouredRuns(m, {{Yellow, 2, 4}, {Green, 4, 6}, {Red, 6, 8}}, 1);
}

void ThreeColourWideBlocks(Motif &m)
{
    if (m.side() == BorderSide::Top || m.side() == BorderSide::Right)
        ColouredRuns(m, {{Red, 0, 8}, {Yellow, 8, 16}, {Green, 16, 24}}, 2);
    else
        ColouredRuns(m, {{Green, 8, 16}, {Yellow, 16, 24}, {Red, 24, 32}}, 2);
}

// Yellow posts three dots deep between red and green runs two dots deep; the posts
// are drawn last, over the runs.
void ThreeColourPosts(Motif &m)
{
    // Top and right: red at 0, green 1-4, posts at 5 and 8, red 9-12 and green 13 in the 16-dot
    // period.
    if (m.side() == BorderSide::Top || m.side() == BorderSide::Right) {
        ColouredRuns(m, {{Red, 0, 1}, {Green, 1, 5}, {Red, 9, 13}, {Green, 13, 14}}, 2);
        m.SetColour(Yellow);
        m.Bar(5, 0, 2);
        m.Bar(8, 0, 2);
    } else {
        ColouredRuns(m, {{Green, 2, 3}, {Red, 3, 8}, {Green, 11, 15}, {Red, 15, 16}}, 2);
        m.SetColour(Yellow);
        m.Bar(7, 0, 2);
        m.Bar(10, 0, 2);
    }
}

void ThreeColourPlus(Motif &m)
{
    const bool leading = m.side() == BorderSide::Top || m.side() == BorderSide::Right;
    // Centres 1, 6 and 11 span along 0-12; centres 4, 9 and 14 span 3-15, the mirror image.
    const int firstCentre = leading ? 1 : 4;
    // The outer colours swap between the two side pairs, so red and yellow reverse their order
    // along the strip.
    const QRgb colours[3] = {leading ? Red : Yellow, Green, leading ? Yellow : Red};
    for (int i = 0; i < 3; ++i) {
        m.SetColour(colours[i]);
        m.Plus(firstCentre + 5 * i, 1);
    }
}

struct Routine
{
    void (*draw)(Motif &);
    int periodDots;
};

// The 24 drawing routines, in the order of the pattern table's rows.
const Routine Routines[] = {
    {HalfBlocks8, 8},         // 0
    {HalfBlocks16, 16},       // 1
    {HalfBlocks4FirstRow, 4}, // 2
    {DashDot, 16},            // 3
    {UnbrokenLine, 1},        // 4
    {Staggered, 8},           // 5
    {RailWithTeeth, 8},       // 6
    {SmallPlus, 4},           // 7
    {Crosses, 8},             // 8
    {Zigzag, 4},              // 9
    {Diagonals, 4},           // 10
    {TrianglesInwards, 8},    // 11
    {TrianglesOutwards, 8},   // 12
    {SquareWave, 8},          // 13
    {SmallDiamonds, 8},       // 14
    {Rope, 4},                // 15
    {Rings, 8},               // 16
    {LargeDiamonds, 16},      // 17
    {ThreeColourDashes, 32},  // 18
    {ThreeColourBlocks, 32},  // 19
    {ThreeColourShortDashes, 8}, // 20
    {ThreeColourWideBlocks, 32}, // 21
    {ThreeColourPosts, 16},   // 22
    {ThreeColourPlus, 16},    // 23
};

struct PatternEntry
{
    int routine;
    QRgb colour; // the single-colour routines' colour; the three-colour ones ignore it
};

// Pattern index -> routine and colour. Patterns 0-19 are red, 20-30 green, 31-41
// yellow, 42-47 three-coloured.
const PatternEntry Patterns[BorderPatternCount] = {
    {0, Red},     {1, Red},     {2, Red},     {3, Red},     {4, Red},     {0, Red},
    {1, Red},     {5, Red},     {6, Red},     {7, Red},     {8, Red},     {9, Red},
    {10, Red},    {11, Red},    {12, Red},    {13, Red},    {14, Red},    {15, Red},
    {16, Red},    {17, Red},    {0, Green},   {1, Green},   {3, Green},   {4, Green},
    {0, Green},   {1, Green},   {11, Green},  {12, Green},  {13, Green},  {14, Green},
    {17, Green},  {0, Yellow},  {1, Yellow},  {3, Yellow},  {4, Yellow},  {0, Yellow},
    {1, Yellow},  {11, Yellow}, {12, Yellow}, {13, Yellow}, {14, Yellow}, {17, Yellow},
    {18, Red},    {19, Red},    {20, Red},    {21, Red},    {22, Red},    {23, Red},
};

} // namespace

int BorderPatternPeriodDots(int patternIndex)
{
    if (patternIndex < 0 || patternIndex >= BorderPatternCount)
        return 0;
    // The period belongs to the routine, so patterns that share a routine, such as 0 and 5, share
    // a period.
    return Routines[Patterns[patternIndex].routine].periodDots;
}

bool PaintBorderPattern(QImage &strip, int patternIndex, BorderSide side)
{
    // The format check matters because pixels are written as raw QRgb words through scanLine.
    if (patternIndex < 0 || patternIndex >= BorderPatternCount || strip.isNull()
        || strip.format() != QImage::Format_RGB32)
        return false;
    const PatternEntry &entry = Patterns[patternIndex];
    const Routine &routine = Routines[entry.routine];
    const bool horizontal = IsHorizontal(side);
    const int lengthDots = horizontal ? strip.width() : strip.height();
    const int thicknessDots = horizontal ? strip.height() : strip.width();

    // The motif is recorded once and reused for every period.
    Motif motif(side, thicknessDots, routine.periodDots, entry.colour);
    routine.draw(motif);

    // Every period is drawn, the last one cut off at the strip's end.
    for (int start = 0; start < lengthDots; start += routine.periodDots) {
        for (const Motif::Point &dot : motif.dots()) {
            const int along = start + dot.along;
            // Dropping dots outside the period keeps one copy from spilling into the next;
            // dropping rows beyond the thickness cuts, for example, rows 4-6 of Rings on a
            // four-dot border.
            if (dot.along < 0 || dot.along >= routine.periodDots || along >= lengthDots || dot.across < 0
                || dot.across >= thicknessDots)
                continue;
            const int x = horizontal ? along : dot.across;
            const int y = horizontal ? dot.across : along;
            // Dots are written in recording order, so a later dot overwrites an earlier one; unlit
            // positions keep whatever the strip held.
            reinterpret_cast<QRgb *>(strip.scanLine(y))[x] = dot.colour;
        }
    }
    return true;
}
