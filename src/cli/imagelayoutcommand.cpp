/*
 * Implements inspect. It reads the whole file, gives the bytes to ScreenDataValidator::Validate
 * and prints the layout that the validator read. If the read itself failed, only the first finding
 * is printed and the exit code is 1. Otherwise it prints the image header, each program with its
 * areas, items and border block, the build time and the checksum verdicts. It then prints every
 * finding as "fault: ...", and exits 0 only when the validation found nothing wrong.
 */
#include "cli/imagelayoutcommand.h"

#include "cli/commandline.h"
#include "screendata/screendatavalidator.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <optional>

namespace {

const char *const InspectSummary =
    "Prints the structure of the screen data image FILE and checks it as a controller\n"
    "card would: offsets and the order of the records, counts, codes, the bytes the\n"
    "format fixes, play and build times, data and border block sizes, the length\n"
    "field and the checksums. Every fault found is printed as \"fault: ...\".";

// Codes 0 to 2 have names; any other code prints "unknown", next to the number that PrintProgram
// also prints.
const char *PlayModeName(int mode)
{
    switch (mode) {
    case 0: return "order";
    case 1: return "timed";
    case 2: return "fixed length";
    default: return "unknown";
    }
}

const char *Verdict(bool ok) { return ok ? "ok" : "WRONG"; }

// Programs, areas and items are numbered from 1, and each "at" value is a byte index into the
// image. Play mode 1 adds the weekday mask, the date range and the daily window; mode 2 adds its
// length in seconds. The first two date fields print side by side with no separator, followed by
// two dash-separated fields.
void PrintProgram(int number, const ScreenDataLayout::Program &program)
{
    std::printf("program %d at %zu: play mode %d (%s), border %s", number, program.index, program.playMode(),
                PlayModeName(program.playMode()), program.hasBorder() ? "on" : "off");
    if (program.playMode() == 2)
        std::printf(", %d s", program.fixedLengthSeconds);
    std::printf("\n");
    if (program.playMode() == 1) {
        const auto &s = program.startDate, &e = program.endDate;
        const auto &st = program.startTime, &et = program.endTime;
        std::printf("  weekdays 0x%02X, dates %02d%02d-%02d-%02d to %02d%02d-%02d-%02d, daily %02d:%02d:%02d to "
                    "%02d:%02d:%02d\n",
                    program.weekdayMask, s[0], s[1], s[2], s[3], e[0], e[1], e[2], e[3], st[0], st[1], st[2], et[0],
                    et[1], et[2]);
    }
    int areaNumber = 0;
    for (const ScreenDataLayout::Area &area : program.areas) {
        std::printf("  area %d at %zu: type %d, %d x %d dots, %d from the right edge, top %d, border byte 0x%02X, "
                    "%zu item(s)\n",
                    ++areaNumber, area.index, area.typeCode, area.widthDots, area.heightDots, area.fromRightDots,
                    area.topDots, area.borderByte, area.items.size());
        int itemNumber = 0;
        for (const ScreenDataLayout::Item &item : area.items)
            std::printf("    item %d at %zu: effect %d, speed %d, hold %d s, width %d, count %d, data at %zu, "
                        "%zu bytes\n",
                        ++itemNumber, item.index, item.effect, item.speed, item.holdSeconds, item.widthField,
                        item.countField, item.dataIndex, item.dataBytes);
    }
    // Printed only when the image holds a border block for this program, regardless of the border
    // flag printed above.
    if (program.borderBlockPresent) {
        const ScreenDataLayout::Border &border = program.border;
        std::printf("  border block at %zu: pattern length %d, thickness %d, style %d, speed %d, step %d, "
                    "%zu plane bytes\n",
                    border.index, border.patternWidthDots, border.thicknessDots, border.style, border.speed,
                    border.steps, border.planeBytes);
    }
}

} // namespace

int RunInspectCommand(const QStringList &args)
{
    CommandLine line("inspect", QString::fromLatin1(InspectSummary));
    line.AddArgument(QStringLiteral("file"), QStringLiteral("The screen data image."), QStringLiteral("FILE"));
    if (const std::optional<int> done = line.Parse(args))
        return *done;
    if (line.arguments().size() != 1)
        return line.Fail(QStringLiteral("one image file is needed"));
    const QString path = line.arguments().first();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return line.Fail(QStringLiteral("cannot read \"%1\"").arg(path), 1);
    const QByteArray bytes = file.readAll();
    const std::vector<quint8> image(bytes.begin(), bytes.end());
    const ScreenDataValidation validation = ScreenDataValidator::Validate(image);
    // When the read fails, the layout cannot be trusted, so only the first finding is shown; this
    // relies on a failed read always carrying at least one finding.
    if (!validation.read.ok())
        return line.Fail(QStringLiteral("\"%1\": %2").arg(path, ScreenDataFindingText(validation.findings.front())), 1);
    const ScreenDataLayout &layout = validation.read.layout;
    std::printf("image: %zu bytes, length field %d (%s)\n", image.size(), layout.lengthField,
                Verdict(layout.lengthFieldMatches));
    std::printf("screen: card type %d, %d x %d dots, colors %d, OE %d, data polarity %d, scan mode %d, "
                "row order %d\n",
                layout.cardType, layout.widthDots, layout.heightDots, layout.colors, layout.oe, layout.dataPolarity,
                layout.scanMode, layout.rowOrder);
    std::printf("programs: %zu\n", layout.programs.size());
    int number = 0;
    for (const ScreenDataLayout::Program &program : layout.programs)
        PrintProgram(++number, program);
    std::printf("terminator at %zu\n", layout.terminatorIndex);
    const auto &t = layout.buildTime;
    // The build time has five two-digit fields plus milliseconds; no year is printed.
    std::printf("built: %02d-%02d %02d:%02d:%02d.%03d\n", t[0], t[1], t[2], t[3], t[4], layout.buildMilliseconds);
    std::printf("checksum 1: %s, time stamp sum: %s, checksum 2: %s\n", Verdict(layout.checksum1Matches),
                Verdict(layout.timeStampSumMatches), Verdict(layout.checksum2Matches));
    for (const ScreenDataFinding &finding : validation.findings)
        std::printf("fault: %s\n", ScreenDataFindingText(finding).toUtf8().constData());
    // An image can be printed in full and still exit 1 when any finding was made.
    return validation.ok() ? 0 : 1;
}
