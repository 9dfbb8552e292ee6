#pragma once

#include <QtGlobal>

#include <array>
#include <vector>

// Why an image could not be decoded. None means it was.
enum class ScreenDataReadError {
    None,
    TooShort,        // shorter than a header, a program table and a trailer
    BadHeader,       // the constant header bytes (FF, 0 0 0, 11) are not there
    BadTerminator,   // no 0x04 right before the trailer
    BadOffset,       // an offset points outside the records or blocks, or back
    Truncated,       // a record runs into the terminator
};

// The structure of one screen data image as ScreenDataBuilder writes it. Indexes are
// byte indexes within the image (an offset field's value plus one); sizes in bytes.
struct ScreenDataLayout
{
    struct Item
    {
        size_t index = 0;
        int effect = 0;
        int speed = 0;
        int holdSeconds = 0;
        int widthField = 0;   // content width in dots, an animation's frame count
        int countField = 0;   // pages, rows or frames
        size_t dataIndex = 0;
        size_t dataBytes = 0; // up to the next data block, border block or terminator
    };
    struct Area
    {
        size_t index = 0;
        int typeCode = 0;
        int widthDots = 0;
        int heightDots = 0;
        int fromRightDots = 0; // from the area's left edge to the screen's right edge
        int topDots = 0;
        int borderByte = 0;
        std::vector<Item> items;
    };
    struct Border
    {
        size_t index = 0;
        int patternWidthDots = 0;
        int thicknessDots = 0;
        int style = 0;
        int speed = 0;
        int steps = 0;
        size_t planeBytes = 0;
    };
    struct Program
    {
        size_t index = 0;
        int modeByte = 0;
        int playMode() const { return modeByte & 0x03; }
        bool hasBorder() const { return (modeByte & 0x04) != 0; }
        int fixedLengthSeconds = 0;           // play mode 2
        int weekdayMask = 0;                  // play mode 1
        std::array<int, 4> startDate{};       // century, year, month, day
        std::array<int, 4> endDate{};
        std::array<int, 3> startTime{};       // hour, minute, second
        std::array<int, 3> endTime{};
        std::vector<Area> areas;
        quint32 borderOffsetField = 0;        // as written, whether the border is on or not
        bool borderBlockPresent = false;
        Border border;
    };

    int lengthField = 0;
    int cardType = 0;
    int widthDots = 0;
    int heightDots = 0;
    int colors = 0;
    int oe = 0;
    int dataPolarity = 0;
    int scanMode = 0;
    int rowOrder = 0;
    std::vector<Program> programs;
    size_t terminatorIndex = 0;

    quint32 checksum1 = 0;
    std::array<int, 5> buildTime{};  // month, day, hour, minute, second
    int buildMilliseconds = 0;
    int timeStampSum = 0;
    quint32 checksum2 = 0;

    bool lengthFieldMatches = false;
    bool checksum1Matches = false;
    bool timeStampSumMatches = false;
    bool checksum2Matches = false;
    bool checksumsMatch() const { return checksum1Matches && timeStampSumMatches && checksum2Matches; }
};

struct ScreenDataReadResult
{
    ScreenDataReadError error = ScreenDataReadError::None;
    ScreenDataLayout layout;
    bool ok() const { return error == ScreenDataReadError::None; }
};

// Decodes a screen data image into its records and checks its length field and
// checksums. Every offset is checked against the image before it is followed, and
// only offsets past the record of the same kind before are followed, so any byte
// sequence can be given and costs time in proportion to its size. What the records
// hold is for ScreenDataValidator to judge.
class ScreenDataReader
{
public:
    static ScreenDataReadResult Read(const std::vector<quint8> &image);
};
