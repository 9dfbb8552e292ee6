/*
 * Encodes text as UTF-16LE bytes and those bytes with a 64-character alphabet, four characters per
 * three bytes, padding the last group with '['. EncodeText and DecodeTextStrictly are the pair
 * used for item properties in project files; DecodeTextStrictly checks characters, padding and
 * length before it decodes, while DecodeText accepts any input.
 */
#include "persistence/textcodec.h"

namespace {

// A character's position in the string is its 6-bit value, and ValueOf is the inverse mapping.
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*-";
constexpr QChar Pad = QLatin1Char('[');

// The 6-bit value of one character; -1 for anything outside the alphabet.
int ValueOf(QChar c)
{
    // For example, 'a' gives 26 and '9' gives 61.
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    if (u == u'*')
        return 62;
    if (u == u'-')
        return 63;
    return -1;
}

// UTF-16LE bytes as text; an odd last byte is dropped.
QString TextOfBytes(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(quint8(bytes.at(i)) | quint8(bytes.at(i + 1)) << 8)));
    return text;
}

} // namespace

QString EncodeBytes(const QByteArray &bytes)
{
    QString out;
    // Four characters for every three bytes, rounded up: 4 bytes give 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto byteAt = [&bytes](qsizetype i) { return quint32(quint8(bytes.at(i))); };
    qsizetype i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, which are written as four 6-bit values from the high end.
        const quint32 group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6)
            out.append(QLatin1Char(Alphabet[(group >> shift) & 0x3F]));
    }
    const qsizetype rest = bytes.size() - i;
    // A single leftover byte gives two characters and two pads, and two leftover bytes give three
    // characters and one pad. The one byte 0x41 gives "QQ[[".
    if (rest > 0) {
        quint32 group = byteAt(i) << 16;
        if (rest == 2)
            group |= byteAt(i + 1) << 8;
        out.append(QLatin1Char(Alphabet[(group >> 18) & 0x3F]));
        out.append(QLatin1Char(Alphabet[(group >> 12) & 0x3F]));
        out.append(rest == 2 ? QLatin1Char(Alphabet[(group >> 6) & 0x3F]) : Pad);
        out.append(Pad);
    }
    return out;
}

QByteArray DecodeBytes(const QString &text)
{
    // Decoding ends at the first pad, and nothing after it is read.
    qsizetype length = text.indexOf(Pad);
    if (length < 0)
        length = text.size();
    QByteArray out;
    out.reserve(length * 3 / 4);
    quint32 bits = 0;
    int bitCount = 0;
    for (qsizetype i = 0; i < length; ++i) {
        // A character outside the alphabet counts as 0.
        bits = (bits << 6 | quint32(qMax(0, ValueOf(text.at(i))))) & 0xFFFFFF;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.append(char((bits >> bitCount) & 0xFF));
        }
    }
    return out;
}

QString EncodeText(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        // The low byte is written first, matching TextOfBytes.
        bytes.append(char(c.unicode() >> 8));
    }
    return EncodeBytes(bytes);
}

std::optional<QString> DecodeTextStrictly(const QString &encoded)
{
    QString compact;
    compact.reserve(encoded.size());
    qsizetype characters = 0;
    qsizetype pads = 0;
    for (const QChar c : encoded) {
        const char16_t u = c.unicode();
        // Whitespace is skipped, for example line breaks in the XML text.
        if (u == u' ' || u == u'\t' || u == u'\r' || u == u'\n')
            continue;
        compact.append(c);
        if (c == Pad) {
            ++pads;
            continue;
        }
        // Any character outside the alphabet, or any alphabet character after a pad, is refused.
        if (ValueOf(c) < 0 || pads > 0)
            return std::nullopt;
        ++characters;
    }
    // A remainder of 1 is refused, because 6 bits make no byte. At most two pads are allowed, and
    // with pads the total length must be a multiple of 4; unpadded remainders of 2 or 3 are
    // accepted.
    if (characters % 4 == 1 || pads > 2 || (pads > 0 && (characters + pads) % 4 != 0))
        return std::nullopt;
    const QByteArray bytes = DecodeBytes(compact);
    // An odd number of bytes cannot be UTF-16 text.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    return TextOfBytes(bytes);
}

QString DecodeText(const QString &encoded)
{
    // Lenient: invalid characters count as 0, decoding stops at the first pad, and an odd last
    // byte is dropped.
    return TextOfBytes(DecodeBytes(encoded));
}
