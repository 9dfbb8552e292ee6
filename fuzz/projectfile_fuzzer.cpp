// Feeds arbitrary bytes to the project loader and to the Style text decoder.
#include "items/itemfactory.h"
#include "model/projectdocument.h"
#include "persistence/projectfile.h"
#include "persistence/textcodec.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// The bytes go to two separate consumers whose results are ignored; only a crash or a sanitizer
// report counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "projectfile_fuzzer";
    static char *argv[] = {name, nullptr};
    // The offscreen platform is chosen before the application is built, since the platform is
    // fixed at construction; an already set value is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so the application is built once and shared by every run.
    static QGuiApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // fromLatin1 maps each byte to one character, so every input becomes a string.
    DecodeText(QString::fromLatin1(bytes));

    ModelHost host;
    host.createItem = [](int type) { return CreateItem(type); };
    ProjectDocument document(std::move(host));
    ProjectFile::LoadProjectText(document, bytes);
    return 0;
}
