/*
 * Converts a TableGrid to and from a little-endian binary archive and reads or writes it as a
 * file. ArchiveWriter appends bytes, 32-bit integers and length-prefixed UTF-16 strings.
 * ArchiveReader reads the same forms and latches a failure flag instead of reading past the end.
 * Serialise writes the counts, row heights and column widths, then one record per cell outside the
 * fixed first row and column. Parse reads them back in the same order, checks sizes and each cell
 * before placing it, and rejects trailing bytes.
 */
#include "items/tablefile.h"

#include "persistence/safefile.h"

namespace {

// Smallest cell record: 16 + 1 + 8 + 1 + 4 (empty text) + 4 + 4 (empty face) + 8 + 3 + 4.
constexpr qint64 MinCellRecordBytes = 53;
// Limits on a cell font's height (of either sign) and weight that Parse accepts.
constexpr qint32 MaxFontHeight = 1000;
constexpr qint32 MaxFontWeight = 1000;

class ArchiveWriter
{
public:
    // Multi-byte values are little-endian: U16(0x1234) appends 0x34, then 0x12.
    void U8(quint8 v) { m_bytes.append(char(v)); }
    void U16(quint16 v)
    {
        U8(quint8(v & 0xFF));
        U8(quint8(v >> 8));
    }
    void I32(qint32 v)
    {
        const quint32 u = quint32(v);
        for (int shift = 0; shift < 32; shift += 8)
            U8(quint8((u >> shift) & 0xFF));
    }
    // Every string starts with the marker bytes FF FE FF, then its length in UTF-16 units. The
    // length is one byte up to 254, FF plus a 16-bit length up to 0xFFFD, and otherwise FF, FF FF
    // and a 32-bit length. For example, 300 units give FF 2C 01.
    void String(const QString &text)
    {
        U8(0xFF);
        U16(0xFFFE);
        const qint64 length = text.size();
        if (length <= 254) {
            U8(quint8(length));
        } else if (length <= 0xFFFD) {
            U8(0xFF);
            U16(quint16(length));
        } else {
            U8(0xFF);
            U16(0xFFFF);
            I32(qint32(length));
        }
        // Each UTF-16 unit is written as it is, so a surrogate pair takes two units and counts
        // twice in the length.
        for (const QChar c : text)
            U16(c.unicode());
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

class ArchiveReader
{
public:
    // Keeps only a reference to `bytes`, so the array must outlive the reader.
    explicit ArchiveReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    qint64 remaining() const { return m_bytes.size() - m_position; }
    quint8 U8()
    {
        // Reading past the end clears ok for good and yields 0, so callers can read a whole record
        // and check ok once.
        if (remaining() < 1) {
            m_ok = false;
            return 0;
        }
        return quint8(m_bytes[m_position++]);
    }
    quint16 U16()
    {
        // The low byte is read in its own statement, which fixes the order of the two reads.
        const quint16 low = U8();
        return quint16(low | (quint16(U8()) << 8));
    }
    qint32 I32()
    {
        quint32 value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= quint32(U8()) << shift;
        return qint32(value);
    }
    QString String()
    {
        if (U8() != 0xFF || U16() != 0xFFFE) {
            m_ok = false;
            return {};
        }
        // Accepts the writer's three length forms, and rejects 0xFFFE after FF. A 32-bit length is
        // taken unsigned, so one with the top bit set stays a large positive number and fails the
        // remaining-bytes check.
        qint64 length = U8();
        if (length == 0xFF) {
            length = U16();
            if (length == 0xFFFF)
                length = quint32(I32());
            else if (length == 0xFFFE)
                m_ok = false;   // a second marker: not a form the writer makes
        }
        // The byte count is checked before allocating, so a huge declared length never allocates a
        // huge string.
        if (!m_ok || length * 2 > remaining()) {
            m_ok = false;
            return {};
        }
        QString text(qsizetype(length), Qt::Uninitialized);
        for (qint64 i = 0; i < length; ++i)
            text[qsizetype(i)] = QChar(U16());
        return text;
    }

private:
    const QByteArray &m_bytes;
    qint64 m_position = 0;
    bool m_ok = true;
};

// -1 means no index; any other value must lie from 0 to count - 1.
bool IsIndexOrNone(qint32 value, int count)
{
    return value == -1 || (value >= 0 && value < count);
}

// Merge data that points outside the grid, or a range that is not a rectangle, makes
// the file corrupt; everything else is kept as written.
bool CellIsConsistent(const TableCell &cell, int rows, int columns)
{
    const bool range = IsIndexOrNone(cell.mergeTop, rows) && IsIndexOrNone(cell.mergeBottom, rows)
                       && IsIndexOrNone(cell.mergeLeft, columns) && IsIndexOrNone(cell.mergeRight, columns);
    // In each direction, both ends of a merge range are set or both are -1, and the range is not
    // reversed; -1 on both ends passes the order test.
    const bool rangeShape = (cell.mergeTop == -1) == (cell.mergeBottom == -1) && (cell.mergeLeft == -1) == (cell.mergeRight == -1)
                            && cell.mergeTop <= cell.mergeBottom && cell.mergeLeft <= cell.mergeRight;
    const bool owner = IsIndexOrNone(cell.ownerRow, rows) && IsIndexOrNone(cell.ownerColumn, columns);
    const bool font = cell.font.height >= -MaxFontHeight && cell.font.height <= MaxFontHeight && cell.font.weight >= 0
                      && cell.font.weight <= MaxFontWeight;
    return range && rangeShape && owner && font;
}

} // namespace

namespace TableFile {

// Encodes one string in the archive form that cell texts use.
QByteArray ArchiveString(const QString &text)
{
    ArchiveWriter writer;
    writer.String(text);
    return writer.bytes();
}

QByteArray Serialise(const TableGrid &grid)
{
    ArchiveWriter w;
    w.I32(grid.rowCount());
    w.I32(grid.columnCount());
    // Row heights and column widths include the fixed row 0 and column 0; cell records do not.
    for (qint32 h : grid.rowHeights())
        w.I32(h);
    for (qint32 width : grid.columnWidths())
        w.I32(width);
    for (int row = 1; row < grid.rowCount(); ++row) {
        for (int column = 1; column < grid.columnCount(); ++column) {
            const TableCell &c = grid.cell(row, column);
            w.I32(c.mergeTop);
            w.I32(c.mergeLeft);
            w.I32(c.mergeBottom);
            w.I32(c.mergeRight);
            w.U8(c.covered);
            w.I32(c.ownerRow);
            w.I32(c.ownerColumn);
            w.U8(c.merged);
            w.String(c.text);
            w.I32(qint32(c.colour));
            // A cell with the default font is written with an empty face and zero numbers.
            if (c.font.isDefault()) {
                w.String(QString());
                w.I32(0);
                w.I32(0);
                w.U8(0);
                w.U8(0);
                w.U8(0);
            } else {
                w.String(c.font.faceName);
                w.I32(c.font.height);
                w.I32(c.font.weight);
                w.U8(c.font.italic);
                w.U8(c.font.underline);
                w.U8(c.font.strikeOut);
            }
            w.I32(c.format);
        }
    }
    return w.bytes();
}

std::optional<TableGrid> Parse(const QByteArray &bytes, TableFileError *error)
{
    const auto fail = [error] {
        if (error)
            *error = TableFileError::Corrupt;
        return std::nullopt;
    };
    if (error)
        *error = TableFileError::None;
    ArchiveReader r(bytes);
    const qint32 rows = r.I32();
    const qint32 columns = r.I32();
    if (!r.ok() || rows < 1 || columns < 1 || rows > TableGrid::MaxRows || columns > TableGrid::MaxColumns
        || qint64(rows) * columns > TableGrid::MaxCells)
        return fail();
    // Every count is checked against the bytes there are before anything is made.
    const qint64 stored = qint64(rows - 1) * (columns - 1);
    // Example: 3 rows by 4 columns need 7 sizes (28 bytes) plus 2 x 3 = 6 cell records of at least
    // 53 bytes (318). Fewer than 346 remaining bytes fail before Reset allocates the grid.
    if (r.remaining() < qint64(rows + columns) * 4 + stored * MinCellRecordBytes)
        return fail();
    TableGrid grid;
    grid.Reset(rows, columns);
    for (int row = 0; row < rows; ++row) {
        const qint32 h = r.I32();
        // A size outside 0 to MaxSizeDots fails the whole file, and the partly filled grid is
        // discarded.
        if (h < 0 || h > TableGrid::MaxSizeDots)
            return fail();
        grid.SetRowHeight(row, h);
    }
    for (int column = 0; column < columns; ++column) {
        const qint32 width = r.I32();
        if (width < 0 || width > TableGrid::MaxSizeDots)
            return fail();
        grid.SetColumnWidth(column, width);
    }
    for (int row = 1; row < rows; ++row) {
        for (int column = 1; column < columns; ++column) {
            TableCell c;
            c.mergeTop = r.I32();
            c.mergeLeft = r.I32();
            c.mergeBottom = r.I32();
            c.mergeRight = r.I32();
            c.covered = r.U8();
            c.ownerRow = r.I32();
            c.ownerColumn = r.I32();
            c.merged = r.U8();
            c.text = r.String();
            c.colour = quint32(r.I32());
            c.font.faceName = r.String();
            c.font.height = r.I32();
            c.font.weight = r.I32();
            c.font.italic = r.U8();
            c.font.underline = r.U8();
            c.font.strikeOut = r.U8();
            c.format = r.I32();
            // ok is checked once per record, since the reader stays failed once it has failed.
            if (!r.ok() || !CellIsConsistent(c, rows, columns))
                return fail();
            // A cell with the default font keeps it whatever numbers follow the empty face.
            if (c.font.isDefault())
                c.font = CellFont{};
            grid.cell(row, column) = c;
        }
    }
    // Bytes after the last cell make the file corrupt too.
    if (r.remaining() != 0)
        return fail();
    return grid;
}

std::optional<TableGrid> Read(const QString &path, TableFileError *error)
{
    // A file that cannot be read fails as CannotRead; one that reads but does not parse fails as
    // Corrupt through Parse.
    const FileReadResult file = ReadRegularFile(path, FileLimits::MediaBytes);
    if (!file.ok()) {
        if (error)
            *error = TableFileError::CannotRead;
        return std::nullopt;
    }
    return Parse(file.bytes, error);
}

TableFileError Write(const TableGrid &grid, const QString &path)
{
    // Any file error from the atomic write becomes CannotWrite.
    return WriteFileAtomically(path, Serialise(grid)) == FileError::None ? TableFileError::None
                                                                         : TableFileError::CannotWrite;
}

} // namespace TableFile
