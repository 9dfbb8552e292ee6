/*
 * Implements the border command: it checks the pattern, length, output path and optional zoom,
 * then paints each of the four sides of the pattern, turns the upright left and right strips to
 * lie flat, stacks all four on a grey sheet with gaps between them, enlarges the sheet by the zoom
 * and saves it as PNG. Each argument error ends the command through CommandLine::Fail.
 */
#include "cli/bordercommand.h"

#include "cli/commandline.h"
#include "model/borderpatterns.h"
#include "effects/borderpatternpainter.h"
#include "effects/borderside.h"

#include <QImage>

#include <optional>

namespace {

// The ranges in this text are for the reader only; the checks use BorderPatternCount,
// MaxLengthDots and MaxZoom.
const char *const BorderSummary =
    "Writes the four strips (top, bottom, left, right) of program border pattern N\n"
    "(0-47), each L dots long (1-4096), one below the other; the left and right\n"
    "strips are shown lying down. Z (1-16, default 1) enlarges every dot.";

// The grey ground shows through these rows between the strips.
constexpr int GapDots = 2;
constexpr int MaxLengthDots = 4096;
constexpr int MaxZoom = 16;

// Returns nothing when the text is not an integer or lies outside low to high, both ends included:
// "0" for the length range 1 to 4096 fails, and so does "abc".
std::optional<int> IntInRange(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// The strip of `side` as a top strip would lie: along to the right, across down.
QImage LyingStrip(int patternIndex, BorderSide side, int lengthDots, int thicknessDots)
{
    // Left and right strips are painted upright, thickness wide and length tall, so the painter
    // gets the real shape of that side.
    const bool horizontal = IsHorizontal(side);
    QImage strip(horizontal ? lengthDots : thicknessDots, horizontal ? thicknessDots : lengthDots,
                 QImage::Format_RGB32);
    strip.fill(Qt::black);
    PaintBorderPattern(strip, patternIndex, side);
    if (horizontal)
        return strip;
    // Mirrors the strip about its diagonal: the dot at (across, along) moves to (along, across).
    // With thickness 3 and length 10, upright dot (2, 7) lands at (7, 2).
    QImage lying(lengthDots, thicknessDots, QImage::Format_RGB32);
    for (int along = 0; along < lengthDots; ++along)
        for (int across = 0; across < thicknessDots; ++across)
            lying.setPixel(along, across, strip.pixel(across, along));
    return lying;
}

} // namespace

int RunBorderCommand(const QStringList &args)
{
    CommandLine line("border", QString::fromLatin1(BorderSummary));
    const QCommandLineOption patternOption(QStringLiteral("pattern"), QStringLiteral("The pattern, 0-47."),
                                           QStringLiteral("N"));
    const QCommandLineOption lengthOption(QStringLiteral("length"), QStringLiteral("The length of each strip in dots."),
                                          QStringLiteral("L"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("The PNG file to write."),
                                       QStringLiteral("FILE.png"));
    const QCommandLineOption zoomOption(QStringLiteral("zoom"), QStringLiteral("Dots per dot, 1-16."), QStringLiteral("Z"));
    for (const QCommandLineOption &option : {patternOption, lengthOption, outOption, zoomOption})
        line.AddOption(option);
    // A value from Parse means the command has already ended with that exit code, so it is
    // returned unchanged.
    if (const std::optional<int> done = line.Parse(args))
        return *done;
    if (!line.arguments().isEmpty())
        return line.Fail(QStringLiteral("unexpected argument \"%1\"").arg(line.arguments().first()));
    if (!line.isSet(patternOption))
        return line.Fail(QStringLiteral("--pattern is missing"));
    if (!line.isSet(lengthOption))
        return line.Fail(QStringLiteral("--length is missing"));
    // The value is read before the check but used only after it.
    const QString outPath = line.value(outOption);
    if (!line.isSet(outOption))
        return line.Fail(QStringLiteral("--out is missing"));
    // An --out given with an empty value is refused separately.
    if (outPath.isEmpty())
        return line.Fail(QStringLiteral("the output file name is empty"));
    const std::optional<int> pattern = IntInRange(line.value(patternOption), 0, BorderPatternCount - 1);
    if (!pattern)
        return line.Fail(QStringLiteral("the pattern must be a number from 0 to %1, not \"%2\"")
                             .arg(BorderPatternCount - 1)
                             .arg(line.value(patternOption)));
    const std::optional<int> length = IntInRange(line.value(lengthOption), 1, MaxLengthDots);
    if (!length)
        return line.Fail(QStringLiteral("the length must be a number of dots from 1 to %1, not \"%2\"")
                             .arg(MaxLengthDots)
                             .arg(line.value(lengthOption)));
    // Without --zoom the zoom is 1; a zoom that is given but out of range fails rather than
    // falling back.
    int zoom = 1;
    if (line.isSet(zoomOption)) {
        const std::optional<int> z = IntInRange(line.value(zoomOption), 1, MaxZoom);
        if (!z)
            return line.Fail(QStringLiteral("the zoom must be a number from 1 to %1, not \"%2\"")
                                 .arg(MaxZoom)
                                 .arg(line.value(zoomOption)));
        zoom = *z;
    }

    const int thickness = BorderPatterns[*pattern].thicknessDots;
    // The sheet is the strip length wide and holds four strips with three gaps: thickness 4 gives
    // 4 * 4 + 3 * 2 = 22 rows.
    QImage sheet(*length, 4 * thickness + 3 * GapDots, QImage::Format_RGB32);
    sheet.fill(qRgb(64, 64, 64));
    // Strips are stacked in the order of AllBorderSides.
    for (int i = 0; i < 4; ++i) {
        const QImage strip = LyingStrip(*pattern, AllBorderSides[i], *length, thickness);
        // With thickness 4 the strips start at rows 0, 6, 12 and 18, and the last ends at row 21.
        const int top = i * (thickness + GapDots);
        for (int y = 0; y < thickness; ++y)
            for (int x = 0; x < *length; ++x)
                sheet.setPixel(x, top + y, strip.pixel(x, y));
    }
    // Fast transformation keeps each dot a sharp zoom by zoom block instead of blending
    // neighbours.
    if (zoom > 1)
        sheet = sheet.scaled(sheet.width() * zoom, sheet.height() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Exit code 1 keeps a write failure apart from argument errors.
    if (!sheet.save(outPath, "PNG"))
        return line.Fail(QStringLiteral("cannot write \"%1\"").arg(outPath), 1);
    return 0;
}
