#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// Screen data images for tests that send them or change them on purpose.

// A valid image of exactly `sizeBytes` bytes (at least 86): a screen of 8 x 8 dots in
// one colour, one program in order play, one area as large as the screen holding
// as few items as the size allows, each a strip 8 dots wide that moves up (effect
// 13), one byte per row, so that the data blocks take up all the rest.
QByteArray ValidScreenDataImage(qsizetype sizeBytes);

// Bytes 0-2: the image's size minus 15 (the field itself and the 12 bytes after
// checksum 1 are not counted).
void SetLengthField(std::vector<quint8> &image);

// The three sums of the trailer (the last 16 bytes) put right after a test changed
// bytes: checksum 1 over bytes 3 through the terminator, the low byte of the sum
// through the milliseconds and checksum 2 through that byte. The time stamp stays.
void ResealChecksums(std::vector<quint8> &image);
