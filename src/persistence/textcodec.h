#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The text encoding of remembered WiFi networks and of item properties in the
// project file: base64 (RFC 4648) of the UTF-16LE bytes of the text, with three
// characters of our own:
//
//   value 0-25  'A'-'Z'    value 52-61  '0'-'9'
//   value 26-51 'a'-'z'    value 62 '*', value 63 '-', pad '['
//
// Decoding never fails: it stops at the first '[', a character outside the
// alphabet counts as value 0, a trailing group of 2 or 3 characters gives 1 or 2
// bytes (a single trailing character gives none), and an odd last byte of the
// UTF-16LE text is dropped.

// Base64 with the alphabet above; the output is padded with '[' to a multiple of 4.
QString EncodeBytes(const QByteArray &bytes);
QByteArray DecodeBytes(const QString &text);

// `text` as UTF-16LE bytes, encoded as above.
QString EncodeText(const QString &text);
QString DecodeText(const QString &encoded);
// The same, refusing what the encoder never writes: a character outside the
// alphabet (ASCII white space aside), text after the padding, a group of a single
// character, or an odd number of bytes. Nothing when the text is not such an encoding.
std::optional<QString> DecodeTextStrictly(const QString &encoded);
