#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The stored form of the remembered GPRS login (keys ID and Pwd of section GPRS):
// every byte of the 8-bit text becomes two capital letters, the base-26 digits
// (high first) of the byte after a keyed running scrambler:
//   out = in XOR (key >> 8);  key = (out + key) * 52845 + 22719   (16-bit)
// The key starts at a value built into the program. This keeps the text out of
// plain sight in the file; it is no protection against someone who has the program.
QString ScrambleCredential(const QByteArray &clearText);
// The clear text of a stored form; nothing when the text has an odd length, holds
// anything but capital letters, or a letter pair above 255.
std::optional<QByteArray> UnscrambleCredential(const QString &stored);
