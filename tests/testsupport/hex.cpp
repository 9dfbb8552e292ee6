/*
 * Formats bytes as upper-case hex pairs separated by single spaces. Parsing goes through
 * QByteArray::fromHex, which skips characters that are not hex digits, such as the spaces.
 */
#include "hex.h"

std::string ToHex(const void *data, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    const auto *bytes = static_cast<const unsigned char *>(data);
    std::string text;
    // Example: the bytes 0x12 0xAB become "12 AB". Each byte takes at most three characters.
    text.reserve(size * 3);
    for (size_t i = 0; i < size; ++i) {
        if (i)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string ToHex(const QByteArray &bytes)
{
    return ToHex(bytes.constData(), size_t(bytes.size()));
}

QByteArray FromHex(const std::string &hex)
{
    return QByteArray::fromHex(QByteArray::fromStdString(hex));
}
