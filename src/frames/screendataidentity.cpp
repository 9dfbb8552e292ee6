/*
 * Reads the seven-byte screen data identity, either from a 7-byte heartbeat payload or starting at
 * the twelfth-last byte of an image, and formats it as dotted numbers.
 */
#include "frames/screendataidentity.h"

namespace {

ScreenDataIdentity Read(const char *seven)
{
    ScreenDataIdentity identity;
    for (size_t i = 0; i < identity.bytes.size(); ++i)
        identity.bytes[i] = quint8(seven[i]);
    // The last two of the seven bytes form the big-endian value, so 01 F4 gives 500.
    identity.value = quint16(quint8(seven[5]) << 8 | quint8(seven[6]));
    return identity;
}

} // namespace

QString ScreenDataIdentity::text() const
{
    return QStringLiteral("%1.%2.%3.%4.%5.%6")
        .arg(bytes[0])
        .arg(bytes[1])
        .arg(bytes[2])
        .arg(bytes[3])
        .arg(bytes[4])
        .arg(value);
}

std::optional<ScreenDataIdentity> ScreenDataIdentity::OfImage(const QByteArray &image)
{
    if (image.size() < 12)
        return std::nullopt;
    return Read(image.constData() + image.size() - 12);
}

std::optional<ScreenDataIdentity> ScreenDataIdentity::FromHeartbeat(const QByteArray &payload)
{
    if (payload.size() != 7)
        return std::nullopt;
    return Read(payload.constData());
}
