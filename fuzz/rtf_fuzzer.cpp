// Feeds arbitrary bytes to the RTF reader, writes what it read and reads that again.
#include "items/rtf/rtfreader.h"
#include "items/rtf/rtfwriter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "rtf_fuzzer";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    if (ReadRtf(bytes, document) != RtfReadError::None)
        return 0;
    // What the writer makes of any document must read back to the same text.
    QTextDocument again;
    if (ReadRtf(WriteRtf(document), again) != RtfReadError::None || again.toPlainText() != document.toPlainText())
        std::abort();
    return 0;
}
