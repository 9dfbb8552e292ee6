#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The identity of a screen data image: the 7 bytes a controller reports in its
// heartbeat and the WAN server reads from an image it is about to send. In an image
// they are the bytes at length-12 .. length-6, the build time stamp of the trailer:
// five single bytes b0-b4 (month, day, hour, minute, second), then a 16-bit
// big-endian value v (milliseconds).
struct ScreenDataIdentity
{
    std::array<quint8, 5> bytes{};
    quint16 value = 0;

    // "%d.%d.%d.%d.%d.%d" of b0 .. b4 and v.
    QString text() const;
    bool operator==(const ScreenDataIdentity &) const = default;

    // The identity of `image`; nothing when it is shorter than 12 bytes.
    static std::optional<ScreenDataIdentity> OfImage(const QByteArray &image);
    // The identity a heartbeat payload reports; nothing unless the payload is 7 bytes.
    static std::optional<ScreenDataIdentity> FromHeartbeat(const QByteArray &payload);
};
