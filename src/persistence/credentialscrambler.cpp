/*
 * Turns bytes into pairs of capital letters and back with a running 16-bit key; both directions
 * must start from the same key and walk the bytes in the same order.
 */
#include "persistence/credentialscrambler.h"

namespace {

constexpr quint16 StartKey = 0x3A5C;
constexpr quint16 Multiplier = 52845;
constexpr quint16 Increment = 22719;

quint16 NextKey(quint8 scrambled, quint16 key)
{
    // The key advances on the scrambled byte rather than the clear one, so unscrambling can
    // advance it from the letters it has just read; the result wraps to 16 bits.
    return quint16((quint32(scrambled) + key) * Multiplier + Increment);
}

} // namespace

QString ScrambleCredential(const QByteArray &clearText)
{
    QString stored;
    stored.reserve(clearText.size() * 2);
    quint16 key = StartKey;
    for (const char byte : clearText) {
        const quint8 scrambled = quint8(quint8(byte) ^ quint8(key >> 8));
        key = NextKey(scrambled, key);
        // Two base-26 digits, high first: a scrambled byte of 200 becomes 'H' (200 / 26 = 7), then
        // 'S' (200 % 26 = 18).
        stored.append(QChar(u'A' + scrambled / 26)).append(QChar(u'A' + scrambled % 26));
    }
    return stored;
}

std::optional<QByteArray> UnscrambleCredential(const QString &stored)
{
    if (stored.size() % 2 != 0)
        return std::nullopt;
    QByteArray clearText;
    clearText.reserve(stored.size() / 2);
    quint16 key = StartKey;
    for (qsizetype i = 0; i < stored.size(); i += 2) {
        const char16_t high = stored[i].unicode();
        const char16_t low = stored[i + 1].unicode();
        if (high < u'A' || high > u'Z' || low < u'A' || low > u'Z')
            return std::nullopt;
        const int value = (high - u'A') * 26 + (low - u'A');
        // Two letters can spell up to 675 ("ZZ"), which is more than a byte holds.
        if (value > 0xFF)
            return std::nullopt;
        const quint8 scrambled = quint8(value);
        clearText.append(char(scrambled ^ quint8(key >> 8)));
        key = NextKey(scrambled, key);
    }
    return clearText;
}
