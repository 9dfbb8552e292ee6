/*
 * Turns a skin number into its style-sheet file and applies that sheet to the whole application.
 */
#include "shell/skin.h"

#include "persistence/datadirectory.h"

#include <QApplication>
#include <QFile>

namespace Skin {

QString Path(int skinNumber)
{
    return DataPath(QStringLiteral("Skin/skin%1.she").arg(skinNumber));
}

bool Apply(int skinNumber)
{
    QFile file(Path(skinNumber));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // This replaces any earlier sheet entirely.
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

} // namespace Skin
