#pragma once

#include "screendata/screendatareader.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// What makes a screen data image one that a controller card must refuse.
enum class ScreenDataFault {
    None,
    // The image cannot be decoded at all (the reader's errors).
    TooShort,
    BadTerminator,
    OffsetOutside,      // an offset points outside the records, or back to an earlier one
    Truncated,
    // Whole image.
    LengthField,        // found: the field, expected: the image's size in bytes
    Checksum1,
    TimeStampSum,
    Checksum2,
    BuildTime,          // a month, day, hour, minute, second or millisecond out of range
    RecordOffset,       // a record, block or the terminator is not where the one before it ends
    // Screen header.
    HeaderBytes,        // the constant bytes FF, 00 00 00, 11
    CardType,           // 254, which travels as 0x60
    ScreenSize,         // no width or no height
    ColourCount,        // Colors outside 0-2
    Polarity,           // OE or data polarity outside 0-1
    NoProgram,
    // Program record.
    AreaCount,          // no area, or more than 8
    SecondDialArea,
    SecondTimingArea,
    ModeByte,           // play mode 3, or bits 3-7 set
    BorderOffset,       // a border block offset with the border off, or none with it on
    ReservedBytes,      // bytes the format keeps at zero are not zero
    WeekdayMask,        // bit 0 set
    PlayDate,           // not a calendar date
    PlayTime,           // not a time of day
    // Area record.
    AreaType,           // a type code outside 1-6
    AreaSize,           // no width or no height
    AreaOutsideScreen,
    NoItem,
    AreaBorderByte,
    // Item header and data block.
    Effect,             // outside 1-59, or not the one effect of the kind
    Speed,
    ItemMarker,         // the constant bytes 13 13
    ContentWidth,       // the width field is 0
    CountField,
    DataSize,           // found: the block's size, expected: what the header makes it
    InternalOffset,     // an offset inside a data block that points outside it
    // Program border block.
    BorderPattern,      // thickness and length of no pattern the screen offers
    BorderStyle,
    BorderSpeed,
    BorderSteps,
    BorderPlanes,       // found: the plane bytes, expected: what the pattern makes them
};

// One fault and where it is. Program, area and item count from 1 (0: not inside one).
struct ScreenDataFinding
{
    ScreenDataFault fault = ScreenDataFault::None;
    size_t byteIndex = 0;
    int program = 0;
    int area = 0;
    int item = 0;
    qint64 found = 0;     // the value read, where it says more than the fault
    qint64 expected = 0;  // the value the format wants there
};

struct ScreenDataValidation
{
    ScreenDataReadResult read;                 // the structure, as far as it could be read
    std::vector<ScreenDataFinding> findings;   // in the order of the image
    bool ok() const { return findings.empty(); }
};

// Checks a screen data image as strictly as its format allows, as a controller card
// would before it takes the image: every offset, the order of the records, the
// counts, the codes and the bytes the format fixes, the play times and the build
// time, the size of every data block against its item header (the checks of each
// item kind are in itemdatachecks.h), the border blocks, the length field and the
// three checksums. Any byte sequence can be given. `brivane-sim` answers an image
// with findings with a failure; `brivane-cli inspect` prints them.
class ScreenDataValidator
{
public:
    static ScreenDataValidation Validate(const std::vector<quint8> &image);
};

// The finding in a few English words for the tools' logs, e.g.
// "item p1-a1-i1 data block 100 bytes, 128 expected" or "checksum 1 differs".
QString ScreenDataFindingText(const ScreenDataFinding &finding);
