#include "screendata/screendatabuilder.h"

#include "model/area.h"
#include "model/effectcode.h"
#include "model/item.h"
#include "model/program.h"
#include "model/projectdocument.h"
#include "model/projectvalidation.h"
#include "model/screen.h"
#include "screendata/packbordersegment.h"
#include "screendata/screendataformat.h"
#include "screendata/sendcheck.h"
#include "effects/borderanimator.h"
#include "effects/effectrange.h"

#include <QPainter>

#include <array>
#include <optional>

namespace {

using namespace ScreenDataFormat;

// Area border byte: bit 0 on; bits 1-2 the movement (static 00, clockwise 10,
// counter-clockwise 01, 3 gives 11); bits 4-6 the colour index + 1 (0 above 6).
quint8 AreaBorderByte(const Area &area)
{
    if (area.Border == 0)
        return 0;
    static constexpr quint8 MoveBits[4] = {0x00, 0x04, 0x02, 0x06};
    quint8 value = 0x01;
    if (area.MoveWay < 4)
        value |= MoveBits[area.MoveWay];
    if (area.Color <= 6)
        value |= quint8((area.Color + 1) << 4);
    return value;
}

// Weekday mask: bit 7 Monday ... bit 1 Sunday, bit 0 always clear.
quint8 WeekdayMask(const Program &program)
{
    quint8 mask = 0;
    for (int day = 0; day < 7; ++day)
        if (program.Weekdays[size_t(day)] != 0)
            mask |= quint8(0x80 >> day);
    return mask;
}

// The count field of an item header, before the 16-bit check.
qint64 CountField(const Item &item)
{
    if (item.type == KindAnimation)
        return item.pageCount;
    switch (EffectGroupOf(item.effect)) {
    case EffectGroup::Page:
        return item.heightDots() > 0 ? item.contentDots().height() / item.heightDots() : 0;
    case EffectGroup::Move:
        return item.contentDots().height();
    case EffectGroup::Frame:
        return EffectRange::Of(item.effect, item.widthDots(), item.heightDots(), item.contentDots().width(),
                               item.contentDots().height())
            .FrameCount();
    case EffectGroup::None:
        break;
    }
    return 0;
}

// Items of types 2-5 with a page or frame effect are sent page by page.
bool SentInPages(const Item &item)
{
    return item.type >= KindSubtitle && item.type <= KindTable && IsPageEffect(item.effect);
}

quint32 ReadU32(const std::vector<quint8> &bytes, size_t at)
{
    return quint32(bytes[at]) << 24 | quint32(bytes[at + 1]) << 16 | quint32(bytes[at + 2]) << 8 | bytes[at + 3];
}

// A left or right segment stands in a black bitmap 8 dots wide: the left one at the
// left edge, the right one at x = 8 - thickness.
QImage UprightSegment(const QImage &segment, bool rightSide)
{
    QImage upright(BorderSegmentWidthDots, segment.height(), QImage::Format_RGB32);
    upright.fill(Qt::black);
    QPainter painter(&upright);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(rightSide ? BorderSegmentWidthDots - segment.width() : 0, 0), segment);
    return upright;
}

} // namespace

ScreenDataBuilder::ScreenDataBuilder(const ProjectDocument &document, Clock clock)
    : m_document(document), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

ScreenDataResult ScreenDataBuilder::Fail(ScreenDataError error, QString text)
{
    m_image.clear();
    m_image.shrink_to_fit();
    return {error, QString(), std::move(text)};
}

void ScreenDataBuilder::PutU16(int value)
{
    PutU8((value >> 8) & 0xFF);
    PutU8(value & 0xFF);
}

void ScreenDataBuilder::PutU32(quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        PutU8(int((value >> shift) & 0xFF));
}

void ScreenDataBuilder::PutU32At(size_t position, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        m_image[position + size_t(i)] = quint8((value >> (24 - 8 * i)) & 0xFF);
}

// Fills the oldest waiting placeholder with the index of the next byte minus one.
void ScreenDataBuilder::Patch(std::deque<size_t> &queue)
{
    Q_ASSERT(!queue.empty());
    PutU32At(queue.front(), quint32(m_image.size() - 1));
    queue.pop_front();
}

quint32 ScreenDataBuilder::SumFromIndex3() const
{
    quint32 sum = 0;
    for (size_t i = 3; i < m_image.size(); ++i)
        sum += m_image[i];
    return sum;
}

ScreenDataResult ScreenDataBuilder::BuildScreenData(std::vector<quint8> &out, NodeId screenNode)
{
    m_programOffsets.clear();
    m_programBorderOffsets.clear();
    m_areaOffsets.clear();
    m_itemHeaderOffsets.clear();
    m_itemDataOffsets.clear();
    m_image.clear();

    m_screenNode = screenNode != NoNode ? screenNode : m_document.CurrentScreen();
    const Screen *screen = m_document.kind(m_screenNode) == KindScreen ? m_document.screen(m_screenNode) : nullptr;
    if (!screen)
        return Fail(ScreenDataError::NoScreen);
    // A project read from a file may break the limits editing keeps; such a screen
    // would wrap counts and sizes into an image no controller takes.
    if (const auto problem = FindScreenProblem(m_document, m_screenNode))
        return Fail(ScreenDataError::BeyondLimits, DescribeProjectProblem(m_document, *problem));
    const int zoom = qMax(1, m_document.zoom());
    m_image.reserve(ReservedBytes);

    // Screen header, the length field zero until the trailer is written.
    PutZeros(3);
    PutU8(screen->Controller == CardTypeWrittenAs96 ? CardType96 : screen->Controller);
    PutU8(HeaderMarker);
    PutZeros(3);
    PutU8(HeaderVersion);
    PutU16(screen->Width / zoom);
    PutU16(screen->Height / zoom);
    PutU8(screen->Colors);
    PutU8(screen->OE);
    PutU8(screen->DataPolarity);
    PutU8(screen->ScanMode);
    PutU8(screen->RowOrder);

    const std::vector<NodeId> &programs = m_document.childrenOf(m_screenNode);
    if (programs.empty())
        return Fail(ScreenDataError::NoPrograms);
    PutU8(int(programs.size() & 0xFF));
    for (size_t i = 0; i < programs.size(); ++i) {
        m_programOffsets.push_back(m_image.size());
        PutZeros(4);
    }

    for (NodeId programNode : programs)
        if (ScreenDataResult result = WriteProgram(programNode, *screen); !result.ok())
            return result;

    // Every block's size follows from its item's geometry and effect: an image its
    // length field cannot hold is refused before a single frame is drawn.
    const qint64 estimate = EstimatedSize(m_document, m_screenNode);
    if (estimate > qint64(MaxLengthField) + 3)
        return Fail(ScreenDataError::ImageTooLarge);
    // Room for the whole image at once: growing by doubling would hold two copies.
    m_image.reserve(size_t(qMax<qint64>(estimate, 0)));
    for (NodeId programNode : programs)
        for (NodeId areaNode : m_document.childrenOf(programNode))
            for (const auto &item : m_document.area(areaNode)->Infos)
                if (ScreenDataResult result = WriteItemData(*item); !result.ok())
                    return result;

    for (NodeId programNode : programs) {
        const Program *program = m_document.program(programNode);
        if (program && program->Show != 0)
            if (ScreenDataResult result = WriteBorderBlock(*program, *screen); !result.ok())
                return result;
    }

    PutU8(Terminator);
    if (!WriteTrailer())
        return Fail(ScreenDataError::ImageTooLarge);
    if (out.empty())
        out.swap(m_image);
    else
        out.insert(out.end(), m_image.begin(), m_image.end());
    m_image.clear();
    m_image.shrink_to_fit();
    return {};
}

// Program record: area count, mode byte, area offsets, border block offset, five
// zero bytes, the play-mode tail; then each area record with its item headers.
ScreenDataResult ScreenDataBuilder::WriteProgram(NodeId programNode, const Screen &screen)
{
    Patch(m_programOffsets);
    const Program *program = m_document.program(programNode);
    const std::vector<NodeId> &areas = m_document.childrenOf(programNode);
    if (!program || areas.empty())
        return Fail(ScreenDataError::ProgramWithoutAreas);
    const bool border = program->Show != 0;
    PutU8(int(areas.size() & 0xFF));
    PutU8((program->Type & 0x03) | (border ? 0x04 : 0x00));
    for (size_t i = 0; i < areas.size(); ++i) {
        m_areaOffsets.push_back(m_image.size());
        PutZeros(4);
    }
    if (border)
        m_programBorderOffsets.push_back(m_image.size());
    PutZeros(9);
    WritePlayModeTail(*program);
    for (NodeId areaNode : areas)
        if (ScreenDataResult result = WriteArea(programNode, areaNode, screen); !result.ok())
            return result;
    return {};
}

// Timed play: weekday mask; start and end date as century, year within the century,
// month, day; start and end time of day as hour, minute, second. Fixed-length play:
// the length in seconds, 16 bits. Order play: nothing.
void ScreenDataBuilder::WritePlayModeTail(const Program &program)
{
    if (program.Type == PlayFixedLength) {
        PutU16(program.FixedLength);
        return;
    }
    if (program.Type != PlayTimed)
        return;
    PutU8(WeekdayMask(program));
    for (const QDateTime *moment : {&program.StartDate, &program.EndDate}) {
        const QDate date = moment->isValid() ? moment->date() : QDate();
        const int year = date.isValid() ? date.year() : 0;
        PutU8(year / 100);
        PutU8(year % 100);
        PutU8(date.isValid() ? date.month() : 0);
        PutU8(date.isValid() ? date.day() : 0);
    }
    for (const QDateTime *moment : {&program.StartTime, &program.EndTime}) {
        const QTime time = moment->isValid() ? moment->time() : QTime();
        PutU8(time.isValid() ? time.hour() : 0xFF);
        PutU8(time.isValid() ? time.minute() : 0xFF);
        PutU8(time.isValid() ? time.second() : 0xFF);
    }
}

// Area record: type code, width, height, distance from the left edge to the screen's
// right edge, top, item count, border byte, two zero bytes, the item header offsets
// and, with the border on, four zero bytes that stay zero.
ScreenDataResult ScreenDataBuilder::WriteArea(NodeId programNode, NodeId areaNode, const Screen &screen)
{
    Patch(m_areaOffsets);
    const Area *area = m_document.area(areaNode);
    if (!area)
        return Fail(ScreenDataError::AreaNotFound);
    const int typeCode = AreaTypeCodeOf(area->Type);
    if (typeCode < 0)
        return Fail(ScreenDataError::BadAreaType);
    const int zoom = qMax(1, m_document.zoom());
    PutU8(typeCode);
    PutU16((area->rect.right - area->rect.left) / zoom);
    PutU16((area->rect.bottom - area->rect.top) / zoom);
    PutU16(screen.Width / zoom - area->rect.left / zoom);
    PutU16(area->rect.top / zoom);
    if (area->Infos.empty())
        return Fail(ScreenDataError::AreaWithoutItems);
    PutU8(int(area->Infos.size() & 0xFF));
    PutU8(AreaBorderByte(*area));
    PutZeros(2);
    for (size_t i = 0; i < area->Infos.size(); ++i) {
        m_itemHeaderOffsets.push_back(m_image.size());
        PutZeros(4);
    }
    if (area->Border != 0)
        PutZeros(4);
    for (size_t i = 0; i < area->Infos.size(); ++i)
        if (ScreenDataResult result = WriteItemHeader(programNode, areaNode, int(i) + 1, *area->Infos[i]);
            !result.ok())
            return result;
    return {};
}

// Item header: effect, speed (an animation's frame interval / 4), hold time, 0x13,
// 0x13, content width (an animation's frame count), count, data block offset.
ScreenDataResult ScreenDataBuilder::WriteItemHeader(NodeId programNode, NodeId areaNode, int position,
                                                    const Item &item)
{
    Patch(m_itemHeaderOffsets);
    const bool animation = item.type == KindAnimation;
    PutU8(item.effect);
    PutU8(animation ? qBound(0, item.frameIntervalMs() / 4, 0xFF) : item.speed);
    PutU8(item.holdTimeSeconds);
    PutU8(ItemMarker);
    PutU8(ItemMarker);
    const QSize content = item.contentDots();
    if (content.isEmpty())
        return Fail(ScreenDataError::NoContentBitmap);

    const QString program = m_document.label(programNode), areaName = m_document.label(areaNode);
    const qint64 width = animation ? item.pageCount : content.width();
    const qint64 count = CountField(item);
    if (content.width() > MaxContentDots || content.height() > MaxContentDots
        || width > MaxContentDots || count > MaxContentDots) {
        const QString text = position == 1
            ? QStringLiteral("\"%1\"下\"%2\"分区信息内容过长，请修改后重新发送").arg(program, areaName)
            : QStringLiteral("\"%1\"下\"%2\"分区第%3条信息长度过长，请修改后重新发送").arg(program, areaName).arg(position);
        return Fail(ScreenDataError::ContentTooLong, text);
    }
    // A paged item must hold at least one whole page: without one there is nothing
    // the controller could show and no page to cut the planes into.
    if (SentInPages(item) && count < 1) {
        const QString text = position == 1
            ? QStringLiteral("\"%1\"下\"%2\"分区信息内容不足一屏，请修改后重新发送").arg(program, areaName)
            : QStringLiteral("\"%1\"下\"%2\"分区第%3条信息内容不足一屏，请修改后重新发送").arg(program, areaName).arg(position);
        return Fail(ScreenDataError::ContentShorterThanItem, text);
    }
    PutU16(int(width));
    PutU16(int(count));
    m_itemDataOffsets.push_back(m_image.size());
    PutZeros(4);
    return {};
}

// The item's own data block, its internal offsets (relative to the block) made
// image indexes minus one. An item whose bitmaps were released (its screen is not
// the one on show) is drawn for its block alone.
ScreenDataResult ScreenDataBuilder::WriteItemData(const Item &item)
{
    Patch(m_itemDataOffsets);
    // Items pack their planes for their screen (the document keeps each item's
    // render context in step with its screen's colours), straight into the image.
    const size_t start = m_image.size();
    // A released item packs band by band where its kind can, so that not even one
    // item's whole content needs drawing at once.
    int length = item.bitmapsReleased() ? item.EncodeReleasedData(m_image) : -1;
    if (length < 0)
        m_document.WithBitmaps(item, [&](const Item &drawn) { length = drawn.EncodeData(m_image); });
    if (length <= 0 || m_image.size() != start + size_t(length))
        return Fail(ScreenDataError::EmptyDataBlock);
    for (size_t position : InternalOffsetPositions(item.type)) {
        if (position + 4 > size_t(length))
            return Fail(ScreenDataError::EmptyDataBlock);
        PutU32At(start + position, ReadU32(m_image, start + position) + quint32(start) - 1);
    }
    return {};
}

// Program border block: two zero bytes, pattern length L, thickness T, style, speed,
// step; then the red planes of the top, bottom, left and right segments and, on a
// two-colour screen, their green planes in the same order.
ScreenDataResult ScreenDataBuilder::WriteBorderBlock(const Program &program, const Screen &screen)
{
    Patch(m_programBorderOffsets);
    const int zoom = qMax(1, m_document.zoom());
    const std::optional<std::array<QImage, 4>> segments =
        BorderAnimator::PatternSegments(program, QSize(screen.Width / zoom, screen.Height / zoom));
    if (!segments)
        return Fail(ScreenDataError::NoBorderPattern);

    PutZeros(2);
    PutU8(program.PatternWidth);
    PutU8(program.Height);
    PutU8(program.Style);
    PutU8(program.Speed);
    PutU8(program.Steps);
    std::vector<quint8> red, green;
    PackBorderSegment((*segments)[0], red, green, screen.Colors);
    PackBorderSegment((*segments)[1], red, green, screen.Colors);
    PackBorderSegment(UprightSegment((*segments)[2], false), red, green, screen.Colors);
    PackBorderSegment(UprightSegment((*segments)[3], true), red, green, screen.Colors);
    if (red.empty())
        return Fail(ScreenDataError::NoBorderPattern);
    m_image.insert(m_image.end(), red.begin(), red.end());
    m_image.insert(m_image.end(), green.begin(), green.end());
    return {};
}

// Trailer: checksum 1 (bytes 3 through the terminator), the length field set to the
// bytes 3 through checksum 1, the local build time (month, day, hour, minute,
// second, milliseconds as 16 bits), the low byte of the sum of bytes 3 through the
// milliseconds, and checksum 2 (bytes 3 through that low byte).
bool ScreenDataBuilder::WriteTrailer()
{
    PutU32(SumFromIndex3());
    const size_t length = m_image.size() - 3;
    if (length > MaxLengthField)
        return false;
    m_image[0] = quint8((length >> 16) & 0xFF);
    m_image[1] = quint8((length >> 8) & 0xFF);
    m_image[2] = quint8(length & 0xFF);
    const QDateTime now = m_clock();
    PutU8(now.date().month());
    PutU8(now.date().day());
    PutU8(now.time().hour());
    PutU8(now.time().minute());
    PutU8(now.time().second());
    PutU16(now.time().msec());
    PutU8(int(SumFromIndex3() & 0xFF));
    PutU32(SumFromIndex3());
    return true;
}
