#pragma once

#include "model/nodekind.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

class Item;
class ProjectDocument;
struct Area;
struct Program;
struct Screen;

// Why a screen data image could not be built. None means success.
enum class ScreenDataError {
    None,
    NoScreen,               // no screen node given and none selected
    NoPrograms,             // the screen has no program
    ProgramWithoutAreas,    // a program has no area
    AreaNotFound,           // an area node without its record
    BadAreaType,            // an area type outside 2-10
    AreaWithoutItems,       // an area without items
    NoContentBitmap,        // an item that has no content bitmap
    ContentTooLong,         // an item's content wider or taller than 65535 dots (message)
    ContentShorterThanItem, // a paged item whose content is shorter than one page (message)
    EmptyDataBlock,         // an item whose data block is empty
    NoBorderPattern,        // a program border whose pattern yields no data
    ImageTooLarge,          // more than the 24-bit length field can count
    BeyondLimits,           // a count, code or size the format cannot carry (text: where and what)
};

// The outcome of a build. On a failure that the operator is told about, `text` is the
// message to show as it stands (the fixed texts name the program and the area);
// `promptKey` is a key of the language file's Prompt section where the message is
// one. Both are empty for the failures that are not reported.
struct ScreenDataResult
{
    ScreenDataError error = ScreenDataError::None;
    QString promptKey;
    QString text;

    bool ok() const { return error == ScreenDataError::None; }
};

// Builds the controller's screen data image of one screen from the project: the
// screen header, the program table, each program with its schedule, its areas and
// their item headers, the item data blocks, the program border blocks, the
// terminator 0x04 and the trailer with two checksums and the build time. Reads the
// document, never changes it (not even the selection), and depends on nothing but
// the project, the screen and the build time: the program border patterns are drawn
// here for the screen's own size, never taken from a window. Runs on the thread that
// owns the document; the finished image can go to any thread.
//
// Screen header (big-endian, index within the image):
//   0-2  length: bytes from index 3 through checksum 1     3   card type (254 as 0x60)
//   4    0xFF     5-7 zero     8 0x11     9-10 width dots   11-12 height dots
//   13   Colors   14 OE        15 DataPolarity  16 ScanMode  17 RowOrder
//   18   program count, then one offset per program.
// Every offset field holds its target's index minus one; it is written as zeros and
// patched when its target is written, in the order the placeholders were written.
class ScreenDataBuilder
{
public:
    static constexpr size_t ReservedBytes = 20480;
    static constexpr int MaxContentDots = 65535;
    static constexpr size_t MaxLengthField = 0xFFFFFF;

    // The local time the trailer records; tests pass a fixed one.
    using Clock = std::function<QDateTime()>;

    // Does not take ownership of `document`, which must outlive the builder.
    explicit ScreenDataBuilder(const ProjectDocument &document, Clock clock = {});

    // `BuildScreenData`: appends the image of `screenNode` (NoNode: the screen of the
    // document's selection) to `out`. On failure `out` is left as it was and the
    // result tells why; nothing partial is ever appended.
    ScreenDataResult BuildScreenData(std::vector<quint8> &out, NodeId screenNode = NoNode);

private:
    ScreenDataResult Fail(ScreenDataError error, QString text = QString());
    void Patch(std::deque<size_t> &queue);
    void PutU8(int value) { m_image.push_back(quint8(value)); }
    void PutU16(int value);
    void PutU32(quint32 value);
    void PutZeros(int count) { m_image.insert(m_image.end(), size_t(count), 0); }
    void PutU32At(size_t position, quint32 value);
    quint32 SumFromIndex3() const;

    ScreenDataResult WriteProgram(NodeId programNode, const Screen &screen);
    void WritePlayModeTail(const Program &program);
    ScreenDataResult WriteArea(NodeId programNode, NodeId areaNode, const Screen &screen);
    ScreenDataResult WriteItemHeader(NodeId programNode, NodeId areaNode, int position, const Item &item);
    ScreenDataResult WriteItemData(const Item &item);
    ScreenDataResult WriteBorderBlock(const Program &program, const Screen &screen);
    bool WriteTrailer();

    const ProjectDocument &m_document;
    Clock m_clock;

    std::vector<quint8> m_image;
    // The five patch queues: positions of offset placeholders waiting for their target.
    std::deque<size_t> m_programOffsets;
    std::deque<size_t> m_programBorderOffsets;
    std::deque<size_t> m_areaOffsets;
    std::deque<size_t> m_itemHeaderOffsets;
    std::deque<size_t> m_itemDataOffsets;
    NodeId m_screenNode = NoNode;
};
