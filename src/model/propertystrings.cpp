#include "model/propertystrings.h"

QString JoinProperties(const QStringList &strings)
{
    if (strings.size() == 1)
        return strings.front();
    QString text;
    for (const QString &s : strings)
        text += s + QString::fromUtf16(PropertySeparator);
    return text;
}

QStringList SplitProperties(const QString &text)
{
    QStringList parts = text.split(QString::fromUtf16(PropertySeparator));
    parts.removeLast();  // the text after the last separator (all of it when there is none)
    return parts;
}
