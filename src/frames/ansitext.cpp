/*
 * Converts between QString and GB18030 bytes, falling back to the platform's local 8-bit encoding
 * when Qt offers no GB18030 converter.
 */
#include "frames/ansitext.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char *CodePageName = "GB18030";

} // namespace

QByteArray ToAnsiText(const QString &text)
{
    QStringEncoder encoder(CodePageName);
    if (!encoder.isValid())
        return text.toLocal8Bit();
    return encoder.encode(text);
}

QString FromAnsiText(const QByteArray &bytes)
{
    QStringDecoder decoder(CodePageName);
    if (!decoder.isValid())
        return QString::fromLocal8Bit(bytes);
    return decoder.decode(bytes);
}
