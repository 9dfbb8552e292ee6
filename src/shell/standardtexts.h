#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

#include <memory>

class QTranslator;

// Qt's own texts (the buttons of message boxes and button boxes, the file and
// folder dialogs, the context menus of edit fields) in the editor's language, and
// the direction that language is written in. The main window keeps one and applies
// it whenever a language file has loaded; the translation stays installed in the
// application while this object lives.
class StandardTexts
{
public:
    StandardTexts();
    ~StandardTexts();
    StandardTexts(const StandardTexts &) = delete;
    StandardTexts &operator=(const StandardTexts &) = delete;

    // Qt's translation files for `lcid` (without ".qm"), best first; empty for
    // English, the language Qt's texts are written in.
    static QStringList TranslationNames(int lcid);
    static Qt::LayoutDirection DirectionOf(int lcid);
    // Qt's translations folder of this installation.
    static QString TranslationsDirectory();

    // Installs Qt's translation for `lcid` (0: the system's locale) from
    // `directory` (Qt's own folder when empty), replacing the previous one, and
    // sets the application's layout direction. False when the language needs a
    // translation and none of its files loads; Qt's texts then stay English.
    bool Apply(int lcid, const QString &directory = QString());
    // The translation file that is installed now; empty for none.
    QString installedFile() const { return m_installedFile; }

private:
    std::unique_ptr<QTranslator> m_translator;
    QString m_installedFile;
};
