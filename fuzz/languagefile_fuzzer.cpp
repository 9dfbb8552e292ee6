// Feeds arbitrary bytes to the language file parser and looks up every section,
// key, list and menu the parsed document holds, as the windows do.
#include "persistence/languagedocument.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Every lookup of every element of `path`, then of the sections below it.
void LookUpAll(const LanguageDocument &document, const QStringList &path, int depth)
{
    const QStringList names = document.ElementNames(path);
    for (const QString &name : names) {
        document.Text(path, name);
        document.Texts(path, name);
        const LanguageList list = document.List(path, name);
        ItemAt(list, 0);
        ItemAt(list, list.items.size());
        document.Menu(path, name);
        if (depth < 4)
            LookUpAll(document, path + QStringList{name}, depth + 1);
    }
    document.Text(path.join(QLatin1Char('/')), QStringLiteral("Prompt"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "languagefile_fuzzer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    LanguageDocument document;
    if (!document.LoadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    LookUpAll(document, {}, 0);
    document.Menu(QStringLiteral("File"));
    LanguageDocument::SplitSectionPath(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
