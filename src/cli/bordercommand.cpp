#include "cli/bordercommand.h"

#include "cli/commandfailure.h"
#include "model/borderpatterns.h"
#include "effects/borderpatternpainter.h"
#include "effects/borderside.h"

#include <QImage>

#include <cstdio>
#include <optional>

namespace {

const char *const BorderUsage =
    "usage: brivane-cli border --pattern N --length L --out FILE.png [--zoom Z]\n"
    "\n"
    "Writes the four strips (top, bottom, left, right) of program border pattern N\n"
    "(0-47), each L dots long (1-4096), one below the other; the left and right\n"
    "strips are shown lying down. Z (1-16, default 1) enlarges every dot.\n";

constexpr int GapDots = 2;
constexpr int MaxLengthDots = 4096;
constexpr int MaxZoom = 16;

int Fail(const QString &message)
{
    return ReportCommandFailure("border", BorderUsage, message);
}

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
    const bool horizontal = IsHorizontal(side);
    QImage strip(horizontal ? lengthDots : thicknessDots, horizontal ? thicknessDots : lengthDots,
                 QImage::Format_RGB32);
    strip.fill(Qt::black);
    PaintBorderPattern(strip, patternIndex, side);
    if (horizontal)
        return strip;
    QImage lying(lengthDots, thicknessDots, QImage::Format_RGB32);
    for (int along = 0; along < lengthDots; ++along)
        for (int across = 0; across < thicknessDots; ++across)
            lying.setPixel(along, across, strip.pixel(across, along));
    return lying;
}

} // namespace

int RunBorderCommand(const QStringList &args)
{
    std::optional<int> pattern, length;
    int zoom = 1;
    QString outPath;
    for (int i = 0; i < args.size(); ++i) {
        const QString &name = args.at(i);
        if (i + 1 >= args.size())
            return Fail(QStringLiteral("missing value after \"%1\"").arg(name));
        const QString &value = args.at(++i);
        if (name == QLatin1String("--pattern")) {
            pattern = IntInRange(value, 0, BorderPatternCount - 1);
            if (!pattern)
                return Fail(QStringLiteral("the pattern must be a number from 0 to %1, not \"%2\"")
                                .arg(BorderPatternCount - 1)
                                .arg(value));
        } else if (name == QLatin1String("--length")) {
            length = IntInRange(value, 1, MaxLengthDots);
            if (!length)
                return Fail(QStringLiteral("the length must be a number of dots from 1 to %1, not \"%2\"")
                                .arg(MaxLengthDots)
                                .arg(value));
        } else if (name == QLatin1String("--zoom")) {
            const std::optional<int> z = IntInRange(value, 1, MaxZoom);
            if (!z)
                return Fail(QStringLiteral("the zoom must be a number from 1 to %1, not \"%2\"").arg(MaxZoom).arg(value));
            zoom = *z;
        } else if (name == QLatin1String("--out")) {
            if (value.isEmpty())
                return Fail(QStringLiteral("the output file name is empty"));
            outPath = value;
        } else {
            return Fail(QStringLiteral("unknown option \"%1\"").arg(name));
        }
    }
    if (!pattern)
        return Fail(QStringLiteral("--pattern is missing"));
    if (!length)
        return Fail(QStringLiteral("--length is missing"));
    if (outPath.isEmpty())
        return Fail(QStringLiteral("--out is missing"));

    const int thickness = BorderPatterns[*pattern].thicknessDots;
    QImage sheet(*length, 4 * thickness + 3 * GapDots, QImage::Format_RGB32);
    sheet.fill(qRgb(64, 64, 64));
    for (int i = 0; i < 4; ++i) {
        const QImage strip = LyingStrip(*pattern, AllBorderSides[i], *length, thickness);
        const int top = i * (thickness + GapDots);
        for (int y = 0; y < thickness; ++y)
            for (int x = 0; x < *length; ++x)
                sheet.setPixel(x, top + y, strip.pixel(x, y));
    }
    if (zoom > 1)
        sheet = sheet.scaled(sheet.width() * zoom, sheet.height() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!sheet.save(outPath, "PNG")) {
        std::fprintf(stderr, "brivane-cli border: cannot write \"%s\"\n", outPath.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
