#pragma once

#include "model/info.h"

#include <QString>
#include <QStringList>

// An item's properties travel as one text: each string followed by the separator
// PropertySeparator "{)&(}" (model/info.h), except that a single string stands alone
// and no strings give "".

QString JoinProperties(const QStringList &strings);
// Splits at each separator; text after the last separator is not a property.
QStringList SplitProperties(const QString &text);
