#pragma once

#include <QString>
#include <QStringList>

// An item's properties travel as one text: each string followed by the separator
// "{)&(}", except that a single string stands alone and no strings give "".
inline constexpr char16_t PropertySeparator[] = u"{)&(}";

QString JoinProperties(const QStringList &strings);
// Splits at each separator; text after the last separator is not a property.
QStringList SplitProperties(const QString &text);
