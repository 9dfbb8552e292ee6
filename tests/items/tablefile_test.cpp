/*
 * Checks the table file format. A string is a marker, one of three length forms, then UTF-16LE
 * characters. Fixture files must parse to the expected grid and serialise back to the same bytes.
 * The tests check how file size depends on the grid's size and that a save followed by a read
 * gives an equal grid. They also check that truncated, malformed or oversized input is refused and
 * that an unreadable path reports CannotRead.
 */
#include "items/tablefile.h"

#include "hex.h"
#include "tempdatadir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray ReadFixture(const char *name)
{
    QFile file(QStringLiteral(BRIVANE_TEST_DATA_DIR "/items/data/") + QLatin1String(name));
    // An empty array on failure lets each test assert that the fixture was found.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(TableFileString, ThreeLengthFormsAfterTheUnicodeMarker)
{
    struct Case { int length; std::string prefix; };
    // Below 255 the length is one byte. Up to 65533 it is FF followed by a 16-bit little-endian
    // length, so 255 is FF FF 00. From 65534 it is FF, then FF FF, then a 32-bit length.
    const Case cases[] = {
        {0, "FF FE FF 00"},
        {254, "FF FE FF FE"},
        {255, "FF FE FF FF FF 00"},
        {65533, "FF FE FF FF FD FF"},
        {65534, "FF FE FF FF FF FF FE FF 00 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        const QByteArray bytes = TableFile::ArchiveString(QString(c.length, QLatin1Char('A')));
        // A hex prefix of n bytes has 3n - 1 characters, so (size + 1) / 3 recovers n.
        const qsizetype prefixBytes = qsizetype(c.prefix.size() + 1) / 3;
        EXPECT_EQ(ToHex(bytes.left(prefixBytes)), c.prefix);
        EXPECT_EQ(bytes.size(), prefixBytes + 2 * c.length);
    }
    // Two characters, so the length byte is 02. Each character is UTF-16 little-endian: 车 as 66 8F
    // and A as 41 00.
    EXPECT_EQ(ToHex(TableFile::ArchiveString(QStringLiteral("车A"))), "FF FE FF 02 66 8F 41 00");
}

TEST(TableFile, TheHandWrittenFileReadsAsWrittenAndBackByteForByte)
{
    const QByteArray bytes = ReadFixture("hand-written.tab");
    ASSERT_FALSE(bytes.isEmpty());
    const std::optional<TableGrid> grid = TableFile::Parse(bytes);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->rowHeights(), (std::vector<qint32>{20, 24}));
    EXPECT_EQ(grid->columnWidths(), (std::vector<qint32>{32, 80, 100}));
    const TableCell &first = grid->cell(1, 1);
    EXPECT_EQ(first.text, QStringLiteral("车次"));
    EXPECT_EQ(first.colour, 0x0000FFu);
    EXPECT_EQ(first.font.faceName, QStringLiteral("黑体"));
    EXPECT_EQ(first.font.height, 20);
    EXPECT_EQ(first.font.weight, 700);
    EXPECT_EQ(first.font.underline, 1);
    EXPECT_EQ(first.format, 0x2011);
    const TableCell &second = grid->cell(1, 2);
    EXPECT_EQ(second.text, QStringLiteral("G1"));
    EXPECT_EQ(second.colour, 0x00FF00u);
    EXPECT_TRUE(second.font.isDefault());
    EXPECT_EQ(second.format, 0x2010);
    // The fixed row and column are not stored; they show the labels.
    EXPECT_EQ(grid->cell(0, 2).text, QStringLiteral("B"));
    EXPECT_EQ(grid->cell(1, 0).text, QStringLiteral("1"));
    // Comparing hex strings shows a readable difference if any byte changes.
    EXPECT_EQ(ToHex(TableFile::Serialise(*grid)), ToHex(bytes));
}

TEST(TableFile, TheEditorsFileReadsBackUnchanged)
{
    const QByteArray bytes = ReadFixture("editor-written.tab");
    ASSERT_FALSE(bytes.isEmpty());
    const std::optional<TableGrid> grid = TableFile::Parse(bytes);
    ASSERT_TRUE(grid);
    EXPECT_EQ(TableFile::Serialise(*grid), bytes);
}

TEST(TableFile, HoldsOneRecordPerCellOutsideTheFixedRowAndColumn)
{
    // R x C grid: 8 + 4R + 4C bytes of sizes and (R - 1)(C - 1) records; a cell of
    // the default font with empty text takes 53 bytes.
    struct Case { int rows; int columns; };
    // For a 2 x 2 grid, R = C = 3, so the size is 8 + 12 + 12 + 4 x 53 = 244 bytes.
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{4, 3}, Case{11, 27}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        TableGrid grid;
        grid.Reset(c.rows + 1, c.columns + 1);
        for (int r = 1; r <= c.rows; ++r)
            for (int col = 1; col <= c.columns; ++col)
                grid.cell(r, col).font = CellFont{};
        const int R = c.rows + 1, C = c.columns + 1;
        EXPECT_EQ(TableFile::Serialise(grid).size(), 8 + 4 * R + 4 * C + c.rows * c.columns * 53);
    }
}

TEST(TableFile, SavingAndReopeningKeepsTextsFontsMergesAndSizes)
{
    TempDataDir dir;
    TableGrid grid = TableGrid::New(3, 4, QStringLiteral("宋体"));
    grid.cell(1, 1).text = QStringLiteral("发车时间");
    grid.cell(2, 3).text = QString(300, QChar(u'长'));
    // A 300-character text needs the FF-prefixed 16-bit length form. A negative font height must
    // survive the round trip too.
    grid.cell(2, 3).font = CellFont{QStringLiteral("黑体"), -24, 700, 1, 0, 1};
    grid.cell(3, 4).colour = 0x00FFFF;
    grid.cell(3, 4).format = 0x25;
    grid.SetRowHeight(2, 31);
    grid.SetColumnWidth(3, 120);
    ASSERT_TRUE(grid.Merge(1, 2, 2, 3));
    const QString path = dir.filePath(QStringLiteral("t.tab"));
    ASSERT_EQ(TableFile::Write(grid, path), TableFileError::None);
    const std::optional<TableGrid> read = TableFile::Read(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == grid);
}

TEST(TableFile, RefusesTruncatedMalformedAndEnormousFiles)
{
    const QByteArray good = ReadFixture("hand-written.tab");
    ASSERT_FALSE(good.isEmpty());
    // Every cut of the file is refused.
    for (qsizetype length = 0; length < good.size(); ++length) {
        TableFileError error = TableFileError::None;
        EXPECT_FALSE(TableFile::Parse(good.left(length), &error)) << length;
        EXPECT_EQ(error, TableFileError::Corrupt);
    }
    struct Case { const char *name; QByteArray bytes; };
    QByteArray badMarker = good;
    // Corrupts the first string marker, FF FE FF, by turning its first byte into 02.
    badMarker[good.indexOf(QByteArray::fromHex("FFFEFF"))] = char(0x02);
    QByteArray mergeOutside = good;
    // The first cell record starts at byte 28: a block from (1, 1) down to row 9 of 2.
    mergeOutside.replace(28, 16, FromHex("01 00 00 00 01 00 00 00 09 00 00 00 02 00 00 00"));
    QByteArray longString = good;
    // Replaces the marker and the short length 02 with the 32-bit length form and a length far
    // beyond the file's bytes.
    longString.replace(good.indexOf(QByteArray::fromHex("FFFEFF02")), 4, QByteArray::fromHex("FFFEFFFFFFFFFFFFFF7F"));
    const Case cases[] = {
        {"negative rows", FromHex("FF FF FF FF 02 00 00 00")},
        {"a million rows promised by eight bytes", FromHex("40 42 0F 00 02 00 00 00")},
        {"limits of rows times columns", FromHex("10 27 00 00 E8 03 00 00")},
        {"no unicode marker", badMarker},
        {"merge range outside the grid", mergeOutside},
        {"a string longer than the file", longString},
        {"bytes after the last cell", good + QByteArray(1, '\0')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(TableFile::Parse(c.bytes));
    }
    TableFileError error = TableFileError::None;
    // A path that cannot be opened reports CannotRead, not Corrupt.
    EXPECT_FALSE(TableFile::Read(QStringLiteral("/nonexistent/t.tab"), &error));
    EXPECT_EQ(error, TableFileError::CannotRead);
}
