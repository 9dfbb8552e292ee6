#pragma once

#include "items/itemclock.h"
#include "model/item.h"

#include "hex.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Helpers of the clock-like item tests.

inline QString U(const char *text) { return QString::fromUtf8(text); }

// A clock that always tells `moment`.
inline ItemClock FixedClock(const QDateTime &moment)
{
    return [moment] { return moment; };
}

inline QDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

inline int ReadU16(const std::vector<quint8> &bytes, size_t at) { return bytes.at(at) << 8 | bytes.at(at + 1); }

inline quint32 ReadU32(const std::vector<quint8> &bytes, size_t at)
{
    return quint32(bytes.at(at)) << 24 | quint32(bytes.at(at + 1)) << 16 | quint32(bytes.at(at + 2)) << 8
           | bytes.at(at + 3);
}

inline std::string HexOf(const std::vector<quint8> &bytes, size_t at, size_t count)
{
    return ToHex(bytes.data() + at, count);
}

// The block an item's EncodeData appends.
inline std::vector<quint8> Encoded(Item &item)
{
    std::vector<quint8> block;
    const int count = item.EncodeData(block);
    EXPECT_EQ(count, int(block.size()));
    return block;
}

// A glyph of `widthDots` x `heightDots` packed one bit per dot, first dot in bit 7,
// counted straight through: the lit dots as rows of 'R' and '.'.
inline std::vector<std::string> GlyphRows(const std::vector<quint8> &bytes, size_t at, int widthDots, int heightDots)
{
    std::vector<std::string> rows(size_t(heightDots), std::string(size_t(widthDots), '.'));
    for (int i = 0; i < widthDots * heightDots; ++i) {
        const bool lit = (bytes.at(at + size_t(i / 8)) >> (7 - i % 8)) & 1;
        if (lit)
            rows[size_t(i / widthDots)][size_t(i % widthDots)] = 'R';
    }
    return rows;
}
