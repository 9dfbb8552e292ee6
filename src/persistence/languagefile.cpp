/*
 * Maps locale ids to language file names and finds the language file to load. LanguageFile takes
 * the given id, or the one read by ConfiguredLcid, replaces 0 with the id that LcidForLocale
 * derives from the system locale, and returns the file's path under the data directory only when
 * the file exists.
 */
#include "persistence/languagefile.h"

#include "persistence/datadirectory.h"
#include "persistence/inifile.h"
#include "persistence/messenger.h"

#include <QFileInfo>

QString LanguageFileName(int lcid)
{
    // Ids not listed, 2052 included, fall to the Chinese file.
    switch (lcid) {
    case Lcid::TraditionalChinese: return QStringLiteral("TChinese.xml");
    case Lcid::French: return QStringLiteral("French.xml");
    case Lcid::Russian: return QStringLiteral("Russian.xml");
    case Lcid::English: return QStringLiteral("English.xml");
    case Lcid::Portuguese: return QStringLiteral("Portuguese.xml");
    case Lcid::Spanish: return QStringLiteral("Spanish.xml");
    case Lcid::Arabic: return QStringLiteral("Arabic.xml");
    default: return QStringLiteral("Chinese.xml");
    }
}

int LcidForLocale(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        // Script is checked before territory, so traditional-script Chinese maps to 1028 in any
        // territory; otherwise zh_TW gives 1028 and zh_CN or zh_SG gives 2052.
        if (locale.script() == QLocale::TraditionalChineseScript)
            return Lcid::TraditionalChinese;
        switch (locale.territory()) {
        case QLocale::Taiwan:
        case QLocale::HongKong:
        case QLocale::Macau:
            return Lcid::TraditionalChinese;
        default:
            return Lcid::SimplifiedChinese;
        }
    case QLocale::English: return Lcid::English;
    case QLocale::Arabic: return Lcid::Arabic;
    case QLocale::Russian: return Lcid::Russian;
    case QLocale::Spanish: return Lcid::Spanish;
    case QLocale::Portuguese: return Lcid::Portuguese;
    case QLocale::French: return Lcid::French;
    default: return Lcid::SimplifiedChinese;
    }
}

int ConfiguredLcid()
{
    // A new IniFile on each call rereads the file; a missing file or key gives 2052.
    return IniFile(ConfigPath()).ReadInt(QStringLiteral("Language"), QStringLiteral("LCID"),
                                         Lcid::SimplifiedChinese);
}

QString LanguageFile(std::optional<int> lcid, bool warn, Messenger *messenger)
{
    // A given id, 0 included, takes precedence over the configured one.
    int id = lcid ? *lcid : ConfiguredLcid();
    if (id == Lcid::SystemDefault)
        id = LcidForLocale(QLocale::system());
    const QString path = DataPath(QStringLiteral("Language/") + LanguageFileName(id));
    // isFile() is false for a directory as well as for a missing path.
    if (QFileInfo(path).isFile())
        return path;
    if (warn && messenger)
        messenger->Message(QStringLiteral("TheDefaultLanguageFileDoesNotExist"), InformationBox);
    return QString();
}

bool ToolBarShowsCaptions(int lcid)
{
    // 0 is resolved as LanguageFile resolves it, so captions follow the language actually loaded.
    const int id = lcid == Lcid::SystemDefault ? LcidForLocale(QLocale::system()) : lcid;
    return id == Lcid::SimplifiedChinese || id == Lcid::TraditionalChinese || id == Lcid::English;
}
