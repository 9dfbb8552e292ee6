#pragma once

#include "items/tablegrid.h"

#include <QByteArray>
#include <QString>

#include <optional>

enum class TableFileError {
    None,
    CannotRead,     // missing or unreadable file
    Corrupt,        // truncated, malformed or beyond the grid's limits
    CannotWrite,
};

// The table file (.tab): a binary archive, integers 32-bit little-endian, bytes as
// they are, strings as archive strings:
//
//   FF FE FF       marker: UTF-16 text follows
//   length         characters: 1 byte when <= 254; else FF + 16-bit when <= 65533;
//                  else FF FF FF + 32-bit
//   characters     UTF-16LE code units, no terminator
//
//   int32 R, int32 C          rows and columns, the fixed first row and column included
//   R x int32                 row heights in dots
//   C x int32                 column widths in dots
//   cell records              rows 1 .. R-1, within each columns 1 .. C-1:
//     4 x int32  merge range top, left, bottom, right (-1 unless the cell starts a block)
//     byte       1: covered by a block that another cell starts
//     2 x int32  that cell's row and column (-1 when none)
//     byte       1: part of a block
//     string     text
//     int32      text colour, 0x00BBGGRR
//     string     font face (empty: the default font, and then the four fields are 0)
//     int32      font height; int32 weight; byte italic; byte underline; byte strike-out
//     int32      text format flags
namespace TableFile {

QByteArray Serialise(const TableGrid &grid);
// The grid of `bytes`; Corrupt for anything that is not a whole table file within
// the limits of TableGrid (no allocation is made that the bytes could not fill).
std::optional<TableGrid> Parse(const QByteArray &bytes, TableFileError *error = nullptr);

// Reads or writes a file (written beside the target and renamed over it).
std::optional<TableGrid> Read(const QString &path, TableFileError *error = nullptr);
TableFileError Write(const TableGrid &grid, const QString &path);

// The archive string alone, for the three length forms.
QByteArray ArchiveString(const QString &text);

} // namespace TableFile
