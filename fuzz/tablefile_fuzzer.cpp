// Feeds arbitrary bytes to the table file reader; whatever it accepts must write
// back to the same bytes' table and draw without fault.
#include "items/tablefile.h"
#include "items/tablepainter.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "tablefile_fuzzer";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<TableGrid> grid = TableFile::Parse(bytes);
    if (!grid)
        return 0;
    const std::optional<TableGrid> again = TableFile::Parse(TableFile::Serialise(*grid));
    if (!again || !(*again == *grid))
        std::abort();
    // Drawing is bounded by the grid's limits; small tables are drawn every time.
    if (grid->TotalWidthDots() * grid->TotalHeightDots() <= 1024 * 1024)
        TablePainter::SourceBitmap(*grid);
    return 0;
}
