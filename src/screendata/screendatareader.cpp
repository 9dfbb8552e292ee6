/*
 * Decodes an image into a ScreenDataLayout in one forward pass. It reads the header and program
 * table, then each program record, its areas, their item headers and its border block header, each
 * through a Cursor bounded by the terminator. One lambda checks every offset and rejects targets
 * outside the records or not past the last target of the same kind. After the walk, block sizes
 * are derived from the sorted block starts. Last, the trailer is read and the length field and
 * sums are compared.
 */
#include "screendata/screendatareader.h"

#include "screendata/screendataformat.h"

#include <algorithm>
#include <set>

namespace {

using namespace ScreenDataFormat;

// Reads big-endian numbers from a fixed region and remembers running past its end.
class Cursor
{
public:
    // `end` is exclusive: a read that would reach it or go past it returns 0 and leaves the
    // position unchanged.
    Cursor(const std::vector<quint8> &bytes, size_t at, size_t end) : m_bytes(bytes), m_at(at), m_end(end) {}
    // Past the end this yields 0 and sets the overrun flag, so parsing goes on and is judged once
    // at the end.
    int U8() { return Fits(1) ? m_bytes[m_at++] : 0; }
    int U16()
    {
        // The high byte goes into a named value first, because in `U8() << 8 | U8()` the order of
        // the two calls would be unspecified.
        const int high = U8();
        return high << 8 | U8();
    }
    quint32 U32()
    {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | quint32(U8());
        return value;
    }
    // A skip that would pass the end parks the cursor at the end, so every later read on this
    // cursor also overruns.
    void Skip(size_t count) { m_at = Fits(count) ? m_at + count : m_end; }
    bool overrun() const { return m_overrun; }
    size_t at() const { return m_at; }

private:
    // The overrun flag is sticky: once set, it stays set for this cursor.
    bool Fits(size_t count)
    {
        if (m_at + count > m_end) {
            m_overrun = true;
            return false;
        }
        return true;
    }
    const std::vector<quint8> &m_bytes;
    size_t m_at;
    size_t m_end;
    bool m_overrun = false;
};

// Sums the bytes in [from, to) into 32 bits, wrapping modulo 2^32 as unsigned arithmetic does.
quint32 Sum(const std::vector<quint8> &bytes, size_t from, size_t to)
{
    quint32 sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += bytes[i];
    return sum;
}

} // namespace

ScreenDataReadResult ScreenDataReader::Read(const std::vector<quint8> &image)
{
    ScreenDataReadResult result;
    ScreenDataLayout &layout = result.layout;
    // The smallest accepted image is 18 header bytes, the program count, the terminator and the
    // 16-byte trailer: 36 bytes. Below that, the terminator index computed next would underflow.
    if (image.size() < HeaderBytes + 1 + 1 + TrailerBytes) {
        result.error = ScreenDataReadError::TooShort;
        return result;
    }
    // The terminator is not searched for. Since the trailer has a fixed length, it is the 17th
    // byte from the end.
    const size_t terminator = image.size() - TrailerBytes - 1;
    layout.terminatorIndex = terminator;

    // The header cursor stops at the terminator, so a program table that runs into it counts as an
    // overrun.
    Cursor header(image, 0, terminator);
    layout.lengthField = header.U8() << 16;
    layout.lengthField |= header.U16();
    layout.cardType = header.U8();
    const int ff = header.U8();
    // Bytes 5-8 are read as one number: three zeros followed by 0x11 give exactly 0x00000011.
    const quint32 zerosAndEleven = header.U32();
    if (ff != HeaderMarker || zerosAndEleven != HeaderVersion) {
        result.error = ScreenDataReadError::BadHeader;
        return result;
    }
    layout.widthDots = header.U16();
    layout.heightDots = header.U16();
    layout.colors = header.U8();
    layout.oe = header.U8();
    layout.dataPolarity = header.U8();
    layout.scanMode = header.U8();
    layout.rowOrder = header.U8();
    if (image[terminator] != Terminator) {
        result.error = ScreenDataReadError::BadTerminator;
        return result;
    }

    // An offset field holds its target's index minus one; targets lie between the
    // program table and the terminator, and the records of one kind follow each
    // other in the order of their offsets. Following only forward offsets keeps the
    // records read in proportion to the image: a table of offsets that all name the
    // same record would otherwise multiply it.
    bool badOffset = false;
    size_t lastProgram = 0, lastArea = 0, lastItem = 0, lastData = 0, lastBorder = 0;
    // Turns an offset field into an image index (a field of 31 gives index 32). The offset is
    // flagged when the index is no later than the program count byte (18), at or past the
    // terminator, or not past the previous target of its kind. `lastOfKind` moves even when the
    // offset is flagged. The loops stop before reading at a flagged index, except the border
    // block, whose Cursor still never reads past the terminator.
    const auto target = [&](quint32 value, size_t &lastOfKind) {
        const size_t index = size_t(value) + 1;
        if (index <= HeaderBytes || index >= terminator || index <= lastOfKind)
            badOffset = true;
        lastOfKind = index;
        return index;
    };

    // The count byte sits at 18 and the table of 4-byte offsets follows from 19.
    const int programCount = header.U8();
    std::vector<size_t> programIndexes;
    for (int i = 0; i < programCount; ++i)
        programIndexes.push_back(target(header.U32(), lastProgram));
    bool overrun = header.overrun();
    std::vector<size_t> blockStarts;

    // Each level stops as soon as an offset is flagged or a read has overrun, so the layout holds
    // only the records read before the first fault.
    for (size_t programIndex : programIndexes) {
        if (badOffset || overrun)
            break;
        ScreenDataLayout::Program program;
        program.index = programIndex;
        Cursor record(image, programIndex, terminator);
        const int areaCount = record.U8();
        program.modeByte = record.U8();
        std::vector<size_t> areaIndexes;
        for (int i = 0; i < areaCount; ++i)
            areaIndexes.push_back(target(record.U32(), lastArea));
        // The border offset is read whatever the mode byte says; the block is followed only with
        // the border bit on and a nonzero field.
        program.borderOffsetField = record.U32();
        // Skips the five reserved bytes, whose zeros the validator checks in the image itself.
        record.Skip(5);
        // Play mode 2 carries a 2-byte length in seconds. Mode 1 carries a 15-byte schedule: the
        // weekday mask, two 4-byte dates and two 3-byte times. Modes 0 and 3 carry nothing.
        if (program.playMode() == 2) {
            program.fixedLengthSeconds = record.U16();
        } else if (program.playMode() == 1) {
            program.weekdayMask = record.U8();
            for (int &v : program.startDate) v = record.U8();
            for (int &v : program.endDate) v = record.U8();
            for (int &v : program.startTime) v = record.U8();
            for (int &v : program.endTime) v = record.U8();
        }
        overrun = overrun || record.overrun();

        for (size_t areaIndex : areaIndexes) {
            if (badOffset || overrun)
                break;
            ScreenDataLayout::Area area;
            area.index = areaIndex;
            Cursor areaRecord(image, areaIndex, terminator);
            area.typeCode = areaRecord.U8();
            area.widthDots = areaRecord.U16();
            area.heightDots = areaRecord.U16();
            area.fromRightDots = areaRecord.U16();
            area.topDots = areaRecord.U16();
            const int itemCount = areaRecord.U8();
            area.borderByte = areaRecord.U8();
            // Skips the two reserved bytes. The four reserved bytes that follow the item table
            // with the border on are never read here.
            areaRecord.Skip(2);
            std::vector<size_t> itemIndexes;
            for (int i = 0; i < itemCount; ++i)
                itemIndexes.push_back(target(areaRecord.U32(), lastItem));
            overrun = overrun || areaRecord.overrun();
            for (size_t itemIndex : itemIndexes) {
                if (badOffset || overrun)
                    break;
                ScreenDataLayout::Item item;
                item.index = itemIndex;
                Cursor itemHeader(image, itemIndex, terminator);
                item.effect = itemHeader.U8();
                item.speed = itemHeader.U8();
                item.holdSeconds = itemHeader.U8();
                // Skips the two marker bytes, which the validator compares against the image
                // directly.
                itemHeader.Skip(2);
                item.widthField = itemHeader.U16();
                item.countField = itemHeader.U16();
                item.dataIndex = target(itemHeader.U32(), lastData);
                overrun = overrun || itemHeader.overrun();
                // Every data block start is kept so that each block's size can be measured up to
                // the next start after the walk.
                blockStarts.push_back(item.dataIndex);
                area.items.push_back(item);
            }
            program.areas.push_back(std::move(area));
        }

        if (program.hasBorder() && program.borderOffsetField != 0 && !badOffset && !overrun) {
            program.borderBlockPresent = true;
            ScreenDataLayout::Border &border = program.border;
            border.index = target(program.borderOffsetField, lastBorder);
            Cursor block(image, border.index, terminator);
            // Skips two zero bytes. The 7-byte block header ends with the step byte, and the
            // pattern planes follow.
            block.Skip(2);
            border.patternWidthDots = block.U8();
            border.thicknessDots = block.U8();
            border.style = block.U8();
            border.speed = block.U8();
            border.steps = block.U8();
            overrun = overrun || block.overrun();
            blockStarts.push_back(border.index);
        }
        layout.programs.push_back(std::move(program));
    }
    // When both a flagged offset and an overrun happened, the flagged offset is the one reported.
    if (badOffset) {
        result.error = ScreenDataReadError::BadOffset;
        return result;
    }
    if (overrun) {
        result.error = ScreenDataReadError::Truncated;
        return result;
    }

    // Each block runs up to the next block or the terminator.
    std::set<size_t> starts(blockStarts.begin(), blockStarts.end());
    starts.insert(terminator);
    // `upper_bound` finds the first start above `start`; the terminator in the set ensures there
    // is one. For example, starts 100 and 160 with the terminator at 300 give 60 bytes and 140
    // bytes.
    const auto sizeFrom = [&](size_t start) { return *starts.upper_bound(start) - start; };
    for (ScreenDataLayout::Program &program : layout.programs) {
        for (ScreenDataLayout::Area &area : program.areas)
            for (ScreenDataLayout::Item &item : area.items)
                item.dataBytes = sizeFrom(item.dataIndex);
        if (program.borderBlockPresent) {
            const size_t blockBytes = sizeFrom(program.border.index);
            // The plane bytes are what follows the 7-byte header; a block no longer than its
            // header gives 0.
            program.border.planeBytes = blockBytes > BorderBlockHeaderBytes ? blockBytes - BorderBlockHeaderBytes : 0;
        }
    }

    // The trailer is read from after the terminator to the end of the image; the size check
    // guarantees that its 16 bytes are there.
    Cursor trailer(image, terminator + 1, image.size());
    layout.checksum1 = trailer.U32();
    for (int &v : layout.buildTime) v = trailer.U8();
    layout.buildMilliseconds = trailer.U16();
    layout.timeStampSum = trailer.U8();
    layout.checksum2 = trailer.U32();

    // The length field counts bytes 3 through checksum 1. That is the image less the 3-byte field
    // and the 12 trailer bytes after checksum 1: size - 15.
    layout.lengthFieldMatches = size_t(layout.lengthField) == image.size() - 15;
    // Checksum 1 sums bytes 3 through the terminator, inclusive.
    layout.checksum1Matches = layout.checksum1 == Sum(image, 3, terminator + 1);
    // The stamp byte is the low byte of the sum from byte 3 up to, but not including, the stamp
    // byte and checksum 2, which are the last 5 bytes.
    layout.timeStampSumMatches = layout.timeStampSum == int(Sum(image, 3, image.size() - 5) & 0xFF);
    // Checksum 2 covers byte 3 up to itself, so the stamp byte is included.
    layout.checksum2Matches = layout.checksum2 == Sum(image, 3, image.size() - 4);
    return result;
}
