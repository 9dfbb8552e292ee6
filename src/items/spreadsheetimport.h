#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class SpreadsheetError {
    None,
    CannotOpen,      // missing, unreadable, not a spreadsheet this build reads, or damaged
    NoWorksheet,     // the workbook has no worksheet
    TooLarge,        // the used range is larger than a table may be
};

// Reads the used range of the first worksheet of a spreadsheet file (.xls, through
// FreeXL) as text, row by row: numbers in their shortest form, dates and times as
// the library gives them ("YYYY-MM-DD", "HH:MM:SS"), empty cells as empty text.
namespace SpreadsheetImport {

// Whether this build reads files of `path`'s kind (by extension: ".xls").
bool IsSupported(const QString &path);
std::optional<std::vector<QStringList>> Read(const QString &path, SpreadsheetError *error = nullptr);

} // namespace SpreadsheetImport
