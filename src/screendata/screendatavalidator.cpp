/*
 * Checks an image against the format in two stages. ScreenDataReader decodes it first, and a read
 * failure becomes the only finding. Otherwise Walk visits the records in layout order: screen
 * header, each program with its areas and item headers, the data blocks, the border blocks, the
 * terminator and the trailer. It appends each fault with its byte index, its program, area and
 * item numbers and its found and expected values. Walk tracks where the next record must start,
 * and after the first misplaced record it drops the checks that rely on sizes measured between
 * starts.
 */
#include "screendata/screendatavalidator.h"

#include "items/packplanes.h"
#include "model/borderpatterns.h"
#include "model/effectcode.h"
#include "screendata/itemdatachecks.h"
#include "screendata/screendataformat.h"

#include <QDate>

namespace {

using namespace ScreenDataFormat;
using Layout = ScreenDataLayout;

constexpr int MaxAreasPerProgram = 8;
constexpr int LastColourCode = 2;
constexpr int LastPlayMode = 2;
constexpr int LastBorderStyle = 3;
constexpr int SlowestBorderSpeed = 15;
constexpr int LongestBorderStep = 8;
// Area border byte: bit 0 on, bits 1-2 the movement, bits 4-6 the colour; 3 and 7 unused.
constexpr int UnusedAreaBorderBits = 0x88;
// Mode byte: bits 0-1 hold the play mode and bit 2 turns the border on; bits 3-7 must be clear.
constexpr int UnusedModeBits = 0xF8;
constexpr int PlayModeBits = 0x03;

// Sizes of the records before their tables, and what their tables hold.
constexpr size_t ProgramTableAt = HeaderBytes + 1;
// 11 = area count, mode byte, 4-byte border offset and five reserved bytes.
constexpr size_t ProgramRecordBytes = 11;     // plus 4 per area and the play-mode tail
// 13 = type code, four 2-byte sizes and positions, item count, border byte and two reserved bytes.
constexpr size_t AreaRecordBytes = 13;        // plus 4 per item and 4 with the border on

// Maps each read error to its fault; the final return covers a value outside the enum.
ScreenDataFault FaultOf(ScreenDataReadError error)
{
    switch (error) {
    case ScreenDataReadError::None: return ScreenDataFault::None;
    case ScreenDataReadError::TooShort: return ScreenDataFault::TooShort;
    case ScreenDataReadError::BadHeader: return ScreenDataFault::HeaderBytes;
    case ScreenDataReadError::BadTerminator: return ScreenDataFault::BadTerminator;
    case ScreenDataReadError::BadOffset: return ScreenDataFault::OffsetOutside;
    case ScreenDataReadError::Truncated: return ScreenDataFault::Truncated;
    }
    return ScreenDataFault::Truncated;
}

// Mode 1's schedule is 1 + 4 + 4 + 3 + 3 = 15 bytes and mode 2's length is 2 bytes; any other mode
// has no tail.
size_t PlayModeTailBytes(int playMode)
{
    return playMode == 1 ? 15 : playMode == 2 ? 2 : 0;
}

// Hours must be 0-23 and minutes and seconds 0-59.
bool IsTimeOfDay(const std::array<int, 3> &time)
{
    return QTime::isValid(time[0], time[1], time[2], 0);
}

// Century and year must each be 0-99 and form the year 100 * century + year. QDate then checks the
// month and day for that year, leap days included.
bool IsDate(const std::array<int, 4> &date)
{
    return date[0] <= 99 && date[1] <= 99 && QDate::isValid(date[0] * 100 + date[1], date[2], date[3]);
}

// Whether a pattern of `thicknessDots` and `lengthDots` is one the screen offers.
bool IsOfferedPattern(int thicknessDots, int lengthDots, int colors)
{
    // Only the first BorderPatternsOffered(colors) entries of BorderPatterns count, and an entry
    // matches on both thickness and repeat length.
    for (int i = 0; i < BorderPatternsOffered(colors); ++i)
        if (BorderPatterns[i].thicknessDots == thicknessDots && BorderPatterns[i].repeatDots == lengthDots)
            return true;
    return false;
}

// Red bytes of the four segments (top and bottom L x T, left and right 8 x L, each
// packed on its own), twice on a two-colour screen; a full-colour one gets red only.
qint64 BorderPlaneBytes(int lengthDots, int thicknessDots, int colors)
{
    // Each product is divided by 8 separately. For length 16 and thickness 2: top and bottom give
    // 2 * (32 / 8) = 8, left and right give 2 * (128 / 8) = 32, so red is 40. Colour code 1
    // doubles that to 80.
    const qint64 red = 2 * (qint64(lengthDots) * thicknessDots / 8) + 2 * (qint64(BorderSegmentWidthDots) * lengthDots / 8);
    return colors == 1 ? 2 * red : red;
}

// Walks the image in the order the format lays it out and reports every fault.
class Walk
{
public:
    // Takes the plane count that PlanePacking reports for the screen's colour code; it is handed
    // to every item check.
    Walk(const std::vector<quint8> &image, const Layout &layout, std::vector<ScreenDataFinding> &findings)
        : m_image(image), m_layout(layout), m_findings(findings)
    {
        PlanePacking packing;
        packing.colors = layout.colors;
        m_planeCount = packing.PlaneCount(true);
    }

    // The order matters. Each check moves m_next to the end of what it checked, and the next
    // ExpectAt compares against it. m_next starts after the program table, because the first
    // program must follow the last table offset directly.
    void Run()
    {
        CheckScreen();
        m_next = ProgramTableAt + 4 * m_layout.programs.size();
        for (size_t p = 0; p < m_layout.programs.size(); ++p)
            CheckProgram(int(p) + 1, m_layout.programs[p]);
        CheckDataBlocks();
        for (size_t p = 0; p < m_layout.programs.size(); ++p)
            if (m_layout.programs[p].borderBlockPresent)
                CheckBorderBlock(int(p) + 1, m_layout.programs[p].border);
        // The terminator must follow the last block directly. Its empty Place makes the finding's
        // text name the terminator.
        ExpectAt(m_layout.terminatorIndex, {});
        CheckTrailer();
    }

private:
    // Program, area and item numbers, counted from 1; 0 means the finding does not reach that
    // depth.
    struct Place
    {
        int program = 0;
        int area = 0;
        int item = 0;
    };

    void Add(ScreenDataFault fault, size_t byteIndex, Place place, qint64 found = 0, qint64 expected = 0)
    {
        m_findings.push_back({fault, byteIndex, place.program, place.area, place.item, found, expected});
    }

    // Records follow each other without gaps: each one starts where the one before ends.
    void ExpectAt(size_t index, Place place)
    {
        // Only the first misplaced record is reported, because later ones would follow from it.
        // For example, with 40 expected and a record at 44, there is one finding with found 44 and
        // expected 40.
        if (m_inOrder && index != m_next) {
            Add(ScreenDataFault::RecordOffset, index, place, qint64(index), qint64(m_next));
            m_inOrder = false;
        }
    }

    // Reports only the first nonzero byte in the range, with its value.
    void ExpectZeros(size_t from, size_t count, Place place)
    {
        for (size_t i = from; i < from + count; ++i)
            if (m_image[i] != 0) {
                Add(ScreenDataFault::ReservedBytes, i, place, m_image[i]);
                return;
            }
    }

    void CheckScreen()
    {
        // Card type 254 is a fault here because the builder writes it as 0x60.
        if (m_layout.cardType == CardTypeWrittenAs96)
            Add(ScreenDataFault::CardType, 3, {}, m_layout.cardType, CardType96);
        if (m_layout.widthDots == 0 || m_layout.heightDots == 0)
            Add(ScreenDataFault::ScreenSize, 9, {});
        if (m_layout.colors > LastColourCode)
            Add(ScreenDataFault::ColourCount, 13, {}, m_layout.colors);
        if (m_layout.oe > 1)
            Add(ScreenDataFault::Polarity, 14, {}, m_layout.oe);
        if (m_layout.dataPolarity > 1)
            Add(ScreenDataFault::Polarity, 15, {}, m_layout.dataPolarity);
        // The fault is placed at byte 18, the program count.
        if (m_layout.programs.empty())
            Add(ScreenDataFault::NoProgram, HeaderBytes, {});
    }

    // Program record: area count, mode byte, area offsets, border block offset, five
    // zero bytes, the play-mode tail; then its areas.
    void CheckProgram(int number, const Layout::Program &program)
    {
        const Place place{number};
        const size_t at = program.index;
        const size_t areaCount = program.areas.size();
        ExpectAt(at, place);
        if (areaCount == 0 || areaCount > MaxAreasPerProgram)
            Add(ScreenDataFault::AreaCount, at, place, qint64(areaCount));
        if ((program.modeByte & PlayModeBits) > LastPlayMode || (program.modeByte & UnusedModeBits) != 0)
            Add(ScreenDataFault::ModeByte, at + 1, place, program.modeByte);
        // The area offsets follow the area count and the mode byte: 2 bytes, plus 4 per area.
        const size_t borderOffsetAt = at + 2 + 4 * areaCount;
        // The border bit and a nonzero border offset must agree both ways.
        if (program.hasBorder() != (program.borderOffsetField != 0))
            Add(ScreenDataFault::BorderOffset, borderOffsetAt, place, program.borderOffsetField);
        ExpectZeros(borderOffsetAt + 4, 5, place);
        // The tail follows the border offset and the five reserved bytes. Example: one area and a
        // record at 40 put the border offset at 46, the zeros at 50-54 and the tail at 55.
        const size_t tailAt = borderOffsetAt + 9;
        if (program.playMode() == 1) {
            // Bit 0 of the weekday mask must be clear.
            if ((program.weekdayMask & 0x01) != 0)
                Add(ScreenDataFault::WeekdayMask, tailAt, place, program.weekdayMask);
            // From the tail: mask at +0, start date at +1, end date at +5, start time at +9 and
            // end time at +12.
            if (!IsDate(program.startDate))
                Add(ScreenDataFault::PlayDate, tailAt + 1, place);
            if (!IsDate(program.endDate))
                Add(ScreenDataFault::PlayDate, tailAt + 5, place);
            if (!IsTimeOfDay(program.startTime))
                Add(ScreenDataFault::PlayTime, tailAt + 9, place);
            if (!IsTimeOfDay(program.endTime))
                Add(ScreenDataFault::PlayTime, tailAt + 12, place);
        }
        // The program's first area must start right after its record, which ends here.
        m_next = tailAt + PlayModeTailBytes(program.playMode());

        // A program may hold at most one dial area and one timing area; each further one is
        // reported at its own record.
        int dialAreas = 0, timingAreas = 0;
        for (size_t a = 0; a < areaCount; ++a) {
            const Layout::Area &area = program.areas[a];
            const Place areaPlace{number, int(a) + 1};
            if (area.typeCode == DialArea && ++dialAreas > 1)
                Add(ScreenDataFault::SecondDialArea, area.index, areaPlace);
            if (area.typeCode == TimingArea && ++timingAreas > 1)
                Add(ScreenDataFault::SecondTimingArea, area.index, areaPlace);
            CheckArea(areaPlace, area);
        }
    }

    // Area record: type code, width, height, distance from its left edge to the
    // screen's right edge, top, item count, border byte, two zero bytes, the item
    // offsets and, with the border on, four zero bytes; then its item headers.
    void CheckArea(Place place, const Layout::Area &area)
    {
        const size_t at = area.index;
        ExpectAt(at, place);
        // A type code counts as known exactly when ItemCheckOf yields a check for it.
        if (!ItemCheckOf(area.typeCode))
            Add(ScreenDataFault::AreaType, at, place, area.typeCode);
        // fromRightDots runs from the area's left edge to the screen's right edge. The area fits
        // when that distance is at most the screen width and at least the area width, and its
        // bottom stays within the screen. Example: on a screen 128 wide, an area 32 wide with its
        // left edge at 100 has fromRight 28 < 32, so it lies outside.
        if (area.widthDots == 0 || area.heightDots == 0)
            Add(ScreenDataFault::AreaSize, at + 1, place);
        else if (area.fromRightDots > m_layout.widthDots || area.widthDots > area.fromRightDots
                 || area.topDots + area.heightDots > m_layout.heightDots)
            Add(ScreenDataFault::AreaOutsideScreen, at + 5, place);
        if (area.items.empty())
            Add(ScreenDataFault::NoItem, at + 9, place);
        const int border = area.borderByte;
        // A zero byte means no border; a nonzero one must have bit 0 set and bits 3 and 7 clear.
        if (border != 0 && ((border & 0x01) == 0 || (border & UnusedAreaBorderBits) != 0))
            Add(ScreenDataFault::AreaBorderByte, at + 10, place, border);
        ExpectZeros(at + 11, 2, place);
        // The item table follows the 13-byte record at 4 bytes per item. With the border bit on,
        // four reserved bytes follow the table.
        const size_t tableEnd = at + AreaRecordBytes + 4 * area.items.size();
        const bool bordered = (border & 0x01) != 0;
        if (bordered)
            ExpectZeros(tableEnd, 4, place);
        m_next = tableEnd + (bordered ? 4 : 0);
        for (size_t i = 0; i < area.items.size(); ++i)
            CheckItemHeader({place.program, place.area, int(i) + 1}, area.items[i]);
    }

    // Item header: effect, speed, hold time, 13 13, width, count, data block offset.
    // What the speed, the width and the count must be depends on the kind.
    void CheckItemHeader(Place place, const Layout::Item &item)
    {
        const size_t at = item.index;
        ExpectAt(at, place);
        // The effect code must belong to some effect group.
        if (EffectGroupOf(item.effect) == EffectGroup::None)
            Add(ScreenDataFault::Effect, at, place, item.effect);
        for (size_t marker : {at + 3, at + 4})
            if (m_image[marker] != ItemMarker)
                Add(ScreenDataFault::ItemMarker, marker, place, m_image[marker], ItemMarker);
        if (item.widthField == 0)
            Add(ScreenDataFault::ContentWidth, at + 5, place);
        // The kind-dependent header fields are judged later, by the area's item check together
        // with the data block.
        m_next = at + ItemHeaderBytes;
    }

    // The data blocks follow the records, in the order of the item headers.
    void CheckDataBlocks()
    {
        for (size_t p = 0; p < m_layout.programs.size(); ++p) {
            const Layout::Program &program = m_layout.programs[p];
            for (size_t a = 0; a < program.areas.size(); ++a) {
                const Layout::Area &area = program.areas[a];
                const ItemCheck check = ItemCheckOf(area.typeCode);
                for (size_t i = 0; i < area.items.size(); ++i) {
                    const Layout::Item &item = area.items[i];
                    const Place place{int(p) + 1, int(a) + 1, int(i) + 1};
                    ExpectAt(item.dataIndex, place);
                    // m_next moves to the block's end as the reader measured it, that is, to the
                    // next block start.
                    m_next = item.dataIndex + item.dataBytes;
                    // Block sizes come from where the next block starts: only
                    // meaningful while the blocks are in order.
                    if (!m_inOrder || !check)
                        continue;
                    std::vector<ItemFault> faults;
                    // The check reads from the block's first byte in m_image and gets the area's
                    // size and the plane count. Each fault it returns carries its own byte index
                    // and values.
                    check({item, m_image.data() + item.dataIndex, area.widthDots, area.heightDots, m_planeCount}, faults);
                    for (const ItemFault &fault : faults)
                        Add(fault.fault, fault.byteIndex, place, fault.found, fault.expected);
                }
            }
        }
    }

    // Border block: two zero bytes, pattern length, thickness, style, speed, step,
    // then the pattern planes.
    void CheckBorderBlock(int number, const Layout::Border &border)
    {
        const Place place{number};
        const size_t at = border.index;
        ExpectAt(at, place);
        ExpectZeros(at, 2, place);
        // A pattern is known when its thickness and length are among the screen's offered ones.
        // Only a known pattern gets its plane size compared, and only while records are in order,
        // since planeBytes is measured up to the next start.
        if (!IsOfferedPattern(border.thicknessDots, border.patternWidthDots, m_layout.colors))
            Add(ScreenDataFault::BorderPattern, at + 2, place, border.patternWidthDots, border.thicknessDots);
        else if (const qint64 planes = BorderPlaneBytes(border.patternWidthDots, border.thicknessDots, m_layout.colors);
                 m_inOrder && qint64(border.planeBytes) != planes)
            Add(ScreenDataFault::BorderPlanes, at + BorderBlockHeaderBytes, place, qint64(border.planeBytes), planes);
        if (border.style > LastBorderStyle)
            Add(ScreenDataFault::BorderStyle, at + 4, place, border.style);
        if (border.speed < 1 || border.speed > SlowestBorderSpeed)
            Add(ScreenDataFault::BorderSpeed, at + 5, place, border.speed);
        if (border.steps < 1 || border.steps > LongestBorderStep)
            Add(ScreenDataFault::BorderSteps, at + 6, place, border.steps);
        // planeBytes is what the reader measured, so the terminator check compares against the
        // block's actual end.
        m_next = at + BorderBlockHeaderBytes + border.planeBytes;
    }

    // Trailer: checksum 1, month, day, hour, minute, second, milliseconds, the low
    // byte of the sum, checksum 2. The time stamp has no year: 29 February passes.
    void CheckTrailer()
    {
        // The build time starts 5 bytes after the terminator, behind checksum 1. The stamp sum is
        // at stampAt + 7 and checksum 2 at stampAt + 8.
        const size_t stampAt = m_layout.terminatorIndex + 5;
        const auto &t = m_layout.buildTime;
        // A leap year is used for the month and day check; milliseconds must be 0-999.
        if (!QDate::isValid(2000, t[0], t[1]) || !QTime::isValid(t[2], t[3], t[4], m_layout.buildMilliseconds))
            Add(ScreenDataFault::BuildTime, stampAt, {});
        // The expected value shown is the image size in bytes, which is what the finding's text
        // names.
        if (!m_layout.lengthFieldMatches)
            Add(ScreenDataFault::LengthField, 0, {}, m_layout.lengthField, qint64(m_image.size()));
        if (!m_layout.checksum1Matches)
            Add(ScreenDataFault::Checksum1, m_layout.terminatorIndex + 1, {}, m_layout.checksum1);
        if (!m_layout.timeStampSumMatches)
            Add(ScreenDataFault::TimeStampSum, stampAt + 7, {}, m_layout.timeStampSum);
        if (!m_layout.checksum2Matches)
            Add(ScreenDataFault::Checksum2, stampAt + 8, {}, m_layout.checksum2);
    }

    const std::vector<quint8> &m_image;
    const Layout &m_layout;
    std::vector<ScreenDataFinding> &m_findings;
    int m_planeCount = 1;
    size_t m_next = 0;        // where the next record has to start
    // Cleared at the first misplaced record. After that, ExpectAt reports nothing more, and the
    // block size checks are skipped.
    bool m_inOrder = true;
};

// Names the deepest place that is set: an item before an area, and an area before a program. No
// place gives an empty prefix. The trailing space lets each text be appended directly.
QString PlaceText(const ScreenDataFinding &finding)
{
    if (finding.item > 0)
        return QStringLiteral("item p%1-a%2-i%3 ").arg(finding.program).arg(finding.area).arg(finding.item);
    if (finding.area > 0)
        return QStringLiteral("area p%1-a%2 ").arg(finding.program).arg(finding.area);
    if (finding.program > 0)
        return QStringLiteral("program p%1 ").arg(finding.program);
    return QString();
}

QString Hex(qint64 value)
{
    // Uppercase hexadecimal padded to at least two digits: 5 gives 0x05 and 300 gives 0x12C.
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

// A read failure yields one finding with only its fault set. Otherwise Walk adds its findings, and
// no findings means the image passed every check.
ScreenDataValidation ScreenDataValidator::Validate(const std::vector<quint8> &image)
{
    ScreenDataValidation validation;
    validation.read = ScreenDataReader::Read(image);
    if (!validation.read.ok()) {
        validation.findings.push_back({FaultOf(validation.read.error)});
        return validation;
    }
    Walk(image, validation.read.layout, validation.findings).Run();
    return validation;
}

// Every enum value has a case; the final return covers a value outside the enum.
QString ScreenDataFindingText(const ScreenDataFinding &finding)
{
    const QString place = PlaceText(finding);
    const QString at = QString::number(finding.byteIndex);
    const qint64 found = finding.found;
    const qint64 expected = finding.expected;
    switch (finding.fault) {
    case ScreenDataFault::None: return QStringLiteral("no fault");
    case ScreenDataFault::TooShort: return QStringLiteral("too short for a screen data image");
    case ScreenDataFault::BadTerminator: return QStringLiteral("no terminator 0x04 before the trailer");
    case ScreenDataFault::OffsetOutside: return QStringLiteral("an offset points outside the image");
    case ScreenDataFault::Truncated: return QStringLiteral("a record runs into the terminator");
    case ScreenDataFault::LengthField:
        return QStringLiteral("length field %1 does not match %2 bytes").arg(found).arg(expected);
    case ScreenDataFault::Checksum1: return QStringLiteral("checksum 1 differs");
    case ScreenDataFault::TimeStampSum: return QStringLiteral("time stamp sum differs");
    case ScreenDataFault::Checksum2: return QStringLiteral("checksum 2 differs");
    case ScreenDataFault::BuildTime: return QStringLiteral("the build time at byte %1 is no time of the year").arg(at);
    case ScreenDataFault::RecordOffset:
        // A RecordOffset finding without a place comes from the terminator check, the only
        // ExpectAt call that passes an empty Place.
        return (place.isEmpty() ? QStringLiteral("the terminator ") : place)
               + QStringLiteral("starts at byte %1, %2 expected").arg(found).arg(expected);
    case ScreenDataFault::HeaderBytes: return QStringLiteral("the header's constant bytes are wrong");
    case ScreenDataFault::CardType: return QStringLiteral("card type %1 travels as %2").arg(found).arg(expected);
    case ScreenDataFault::ScreenSize: return QStringLiteral("the screen has no width or no height");
    case ScreenDataFault::ColourCount: return QStringLiteral("colour code %1 outside 0-2").arg(found);
    case ScreenDataFault::Polarity: return QStringLiteral("polarity %1 at byte %2 outside 0-1").arg(found).arg(at);
    case ScreenDataFault::NoProgram: return QStringLiteral("no program");
    case ScreenDataFault::AreaCount: return place + QStringLiteral("has %1 areas, 1-8 expected").arg(found);
    case ScreenDataFault::SecondDialArea: return place + QStringLiteral("is a second dial clock area");
    case ScreenDataFault::SecondTimingArea: return place + QStringLiteral("is a second timing area");
    case ScreenDataFault::ModeByte: return place + QStringLiteral("mode byte %1").arg(Hex(found));
    case ScreenDataFault::BorderOffset:
        return place + QStringLiteral("border block offset %1 does not go with its border bit").arg(found);
    case ScreenDataFault::ReservedBytes: return place + QStringLiteral("byte %1 is %2, 0 expected").arg(at, Hex(found));
    case ScreenDataFault::WeekdayMask: return place + QStringLiteral("weekday mask %1 has bit 0 set").arg(Hex(found));
    case ScreenDataFault::PlayDate: return place + QStringLiteral("play date at byte %1 is no date").arg(at);
    case ScreenDataFault::PlayTime: return place + QStringLiteral("play time at byte %1 is no time of day").arg(at);
    case ScreenDataFault::AreaType: return place + QStringLiteral("type code %1 outside 1-6").arg(found);
    case ScreenDataFault::AreaSize: return place + QStringLiteral("has no width or no height");
    case ScreenDataFault::AreaOutsideScreen: return place + QStringLiteral("lies outside the screen");
    case ScreenDataFault::NoItem: return place + QStringLiteral("has no item");
    case ScreenDataFault::AreaBorderByte: return place + QStringLiteral("border byte %1").arg(Hex(found));
    case ScreenDataFault::Effect:
        // A nonzero expected value gets the comparison text. The header's own effect check leaves
        // expected at 0 and gets the range text.
        return place + (expected != 0 ? QStringLiteral("effect %1, %2 expected").arg(found).arg(expected)
                                      : QStringLiteral("effect %1 outside 1-59").arg(found));
    case ScreenDataFault::Speed: return place + QStringLiteral("speed %1 out of range").arg(found);
    case ScreenDataFault::ItemMarker:
        return place + QStringLiteral("byte %1 is %2, %3 expected").arg(at, Hex(found), Hex(expected));
    case ScreenDataFault::ContentWidth: return place + QStringLiteral("width field 0");
    case ScreenDataFault::CountField: return place + QStringLiteral("count field %1, %2 expected").arg(found).arg(expected);
    case ScreenDataFault::DataSize:
        return place + QStringLiteral("data block %1 bytes, %2 expected").arg(found).arg(expected);
    case ScreenDataFault::InternalOffset:
        return place + QStringLiteral("offset at byte %1 points to byte %2, outside its data block").arg(at).arg(found);
    case ScreenDataFault::BorderPattern:
        return place + QStringLiteral("border pattern of length %1 and thickness %2 is not offered").arg(found).arg(expected);
    case ScreenDataFault::BorderStyle: return place + QStringLiteral("border style %1 outside 0-3").arg(found);
    case ScreenDataFault::BorderSpeed: return place + QStringLiteral("border speed %1 outside 1-15").arg(found);
    case ScreenDataFault::BorderSteps: return place + QStringLiteral("border step %1 outside 1-8").arg(found);
    case ScreenDataFault::BorderPlanes:
        return place + QStringLiteral("border planes %1 bytes, %2 expected").arg(found).arg(expected);
    }
    // Reached only for a fault value that no case above handles.
    return QStringLiteral("unknown fault");
}
