/*
 * Reads the first worksheet of an .xls workbook through FreeXL into rows of cell text. Read first
 * checks that the path is a regular file within the media size limit. It then opens the file
 * through Workbook, whose destructor closes the handle on every return path. Next it selects sheet
 * 0, checks the sheet's dimensions against the table limits and fetches each cell, turning it into
 * text with CellText.
 */
#include "items/spreadsheetimport.h"

#include "items/tablegrid.h"
#include "persistence/safefile.h"

#include <QFile>

#include <freexl.h>

namespace SpreadsheetImport {

namespace {

// Closes the workbook however the reading ends.
class Workbook
{
public:
    explicit Workbook(const QString &path)
    {
        // A failed open leaves the handle null, and Read reports that as CannotOpen.
        if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK)
            m_handle = nullptr;
    }
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;
    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

// Integers print in decimal and doubles with up to 15 significant digits, so 0.1 prints as "0.1".
// Text, dates and times take the library's UTF-8 string, and any other cell kind gives empty text.
QString CellText(const FreeXL_CellValue &value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return QString::number(value.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    default:
        return QString();
    }
}

} // namespace

bool IsSupported(const QString &path)
{
    return path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
}

std::optional<std::vector<QStringList>> Read(const QString &path, SpreadsheetError *error)
{
    // Sets the reason only when the caller asked for one, and yields nullopt for the returned
    // optional.
    const auto fail = [error](SpreadsheetError reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (error)
        *error = SpreadsheetError::None;
    // A device or a FIFO is never handed to the library.
    if (CheckRegularFile(path, FileLimits::MediaBytes) != FileError::None)
        return fail(SpreadsheetError::CannotOpen);
    Workbook workbook(path);
    if (!workbook.handle())
        return fail(SpreadsheetError::CannotOpen);
    unsigned int sheets = 0;
    if (freexl_get_info(workbook.handle(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail(SpreadsheetError::NoWorksheet);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(workbook.handle(), 0) != FREEXL_OK
        || freexl_worksheet_dimensions(workbook.handle(), &rows, &columns) != FREEXL_OK)
        return fail(SpreadsheetError::CannotOpen);
    // The table adds its fixed row and column to the range.
    if (rows + 1 > unsigned(TableGrid::MaxRows) || columns + 1 > TableGrid::MaxColumns
        || qint64(rows + 1) * (columns + 1) > TableGrid::MaxCells)
        return fail(SpreadsheetError::TooLarge);
    // Reached only when the range plus the table's fixed row and column fits: for example, 5 rows
    // by 3 columns needs a 6 by 4 table of 24 cells.
    std::vector<QStringList> cells;
    cells.reserve(rows);
    for (unsigned int row = 0; row < rows; ++row) {
        QStringList line;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            // A cell the library cannot fetch becomes empty text rather than failing the read, so
            // every row keeps exactly `columns` entries.
            line << (freexl_get_cell_value(workbook.handle(), row, column, &value) == FREEXL_OK ? CellText(value)
                                                                                                  : QString());
        }
        cells.push_back(line);
    }
    return cells;
}

} // namespace SpreadsheetImport
