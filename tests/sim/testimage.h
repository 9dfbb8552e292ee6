#pragma once

#include <QByteArray>

// A stand-in screen data image of `sizeBytes` bytes whose length field (bytes 0-2)
// says `sizeBytes` - 15, as the field of a real image does.
inline QByteArray MakeImage(int sizeBytes)
{
    QByteArray image(sizeBytes, '\0');
    const int field = sizeBytes - 15;
    image[0] = char(field >> 16);
    image[1] = char(field >> 8);
    image[2] = char(field);
    for (int i = 3; i < sizeBytes; ++i)
        image[i] = char(i * 13);
    return image;
}
