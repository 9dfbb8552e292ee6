/*
 * Checks that a screen-data identity is read from seven bytes near the end of an image, and that
 * the same seven bytes in a heartbeat give an equal identity. Five single bytes and a final 2-byte
 * big-endian value (01 F4 = 500) form the dotted text. Images under 12 bytes and heartbeats under
 * 7 bytes give nothing.
 */
#include "frames/screendataidentity.h"

#include "hex.h"

#include <gtest/gtest.h>

TEST(ScreenDataIdentity, TakesTheTrailerTimeStamp)
{
    // 20 bytes: the identity sits at 8 .. 14 (length - 12 .. length - 6).
    const QByteArray image = FromHex("00 00 05 01 FF 00 00 00 03 0A 08 1E 0F 01 F4 99 99 99 99 99");
    const auto identity = ScreenDataIdentity::OfImage(image);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity->text(), QStringLiteral("3.10.8.30.15.500"));
    EXPECT_EQ(ScreenDataIdentity::FromHeartbeat(FromHex("03 0A 08 1E 0F 01 F4")), identity);
    EXPECT_FALSE(ScreenDataIdentity::OfImage(QByteArray(11, '\0')).has_value());
    EXPECT_TRUE(ScreenDataIdentity::OfImage(QByteArray(12, '\0')).has_value());
    EXPECT_FALSE(ScreenDataIdentity::FromHeartbeat(FromHex("03 0A 08 1E 0F 01")).has_value());
}
