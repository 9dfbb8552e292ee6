/*
 * Registers the installed CJK fonts, in table order, as substitutes for the face names that
 * project files carry, and skips any candidate the font database does not list.
 */
#include "items/fontsubstitution.h"

#include <QFont>
#include <QFontDatabase>

QStringList InstallFontSubstitutions()
{
    static const char *const Substitutes[] = {
        "WenQuanYi Zen Hei", "WenQuanYi Zen Hei Sharp", "Noto Sans CJK SC", "Noto Serif CJK SC",
    };
    static const char *const Aliases[] = {"宋体", "宋體", "SimSun", "simsun", "新宋体", "黑体"};

    const QStringList families = QFontDatabase::families();
    QStringList installed;
    for (const char *name : Substitutes) {
        const QString family = QString::fromUtf8(name);
        if (families.contains(family, Qt::CaseInsensitive))
            installed.append(family);
    }
    if (installed.isEmpty())
        return installed;
    for (const char *alias : Aliases) {
        const QString face = QString::fromUtf8(alias);
        // Clearing first means a repeated call replaces the list instead of adding to it.
        QFont::removeSubstitutions(face);
        QFont::insertSubstitutions(face, installed);
    }
    return installed;
}
