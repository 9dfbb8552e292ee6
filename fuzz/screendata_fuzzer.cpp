// Feeds arbitrary bytes to the screen data validator (and through it the reader),
// to the words of its findings, and to the virtual controller's pictures of what
// the sign would show, as brivane-sim and `brivane-cli inspect` receive them.
#include "screendata/screendatavalidator.h"
#include "sim/signpictures.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "screendata_fuzzer";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);

    const std::vector<quint8> image(data, data + size);
    const ScreenDataValidation validation = ScreenDataValidator::Validate(image);
    for (const ScreenDataFinding &finding : validation.findings)
        ScreenDataFindingText(finding);
    SignPictures::Decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
