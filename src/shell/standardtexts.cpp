/*
 * Chooses Qt's own translation for a language identifier, keeps at most one QTranslator installed
 * and sets the layout direction to match. Apply removes the previous translator before trying the
 * new files in order. The destructor undoes both the translator and any right-to-left direction,
 * returning the application to Qt's English, left-to-right defaults.
 */
#include "shell/standardtexts.h"

#include "persistence/languagefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

StandardTexts::StandardTexts() = default;

StandardTexts::~StandardTexts()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    // The direction is reset even when no translator is installed, because Arabic sets
    // right-to-left before its files are tried, and they may fail to load.
    if (m_translator || QGuiApplication::layoutDirection() == Qt::RightToLeft)
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

QStringList StandardTexts::TranslationNames(int lcid)
{
    switch (lcid) {
    case Lcid::TraditionalChinese: return {QStringLiteral("qtbase_zh_TW")};
    case Lcid::French: return {QStringLiteral("qtbase_fr")};
    case Lcid::Russian: return {QStringLiteral("qtbase_ru")};
    case Lcid::English: return {};
    // Qt ships Brazilian Portuguese; its button and dialog words are those of Portugal.
    case Lcid::Portuguese: return {QStringLiteral("qtbase_pt_PT"), QStringLiteral("qtbase_pt_BR")};
    case Lcid::Spanish: return {QStringLiteral("qtbase_es")};
    case Lcid::Arabic: return {QStringLiteral("qtbase_ar")};
    // Any identifier not listed, including unknown ones, falls back to Simplified Chinese.
    default: return {QStringLiteral("qtbase_zh_CN")};
    }
}

Qt::LayoutDirection StandardTexts::DirectionOf(int lcid)
{
    return lcid == Lcid::Arabic ? Qt::RightToLeft : Qt::LeftToRight;
}

QString StandardTexts::TranslationsDirectory()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool StandardTexts::Apply(int lcid, const QString &directory)
{
    const int id = lcid == Lcid::SystemDefault ? LcidForLocale(QLocale::system()) : lcid;
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
        m_installedFile.clear();
    }
    // The direction is set before loading, so it holds even when no file loads and Apply returns
    // false.
    QGuiApplication::setLayoutDirection(DirectionOf(id));
    const QStringList names = TranslationNames(id);
    if (names.isEmpty())
        return true;
    const QString folder = directory.isEmpty() ? TranslationsDirectory() : directory;
    auto translator = std::make_unique<QTranslator>();
    // The first file that loads wins. Only then is the translator kept; on failure it is destroyed
    // and nothing stays installed.
    for (const QString &name : names) {
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator.get());
            m_translator = std::move(translator);
            m_installedFile = QDir(folder).filePath(name + QStringLiteral(".qm"));
            return true;
        }
    }
    return false;
}
