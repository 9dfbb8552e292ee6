#pragma once

#include <QByteArray>
#include <QString>

// The relay server and the modems take names and texts as 8-bit text in the
// Chinese code page of the signs' home systems (GB18030, a superset of GBK).
// Where the platform has no converter for it, the local 8-bit encoding is used.
QByteArray ToAnsiText(const QString &text);
QString FromAnsiText(const QByteArray &bytes);
