/*
 * Checks that CommErrorName gives every CommError from None to Busy a distinct name that is not
 * "unknown".
 */
#include "comm/commerror.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(CommError, EveryReasonHasItsOwnName)
{
    std::set<std::string> names;
    // The loop assumes the enum values from None to Busy are consecutive integers.
    for (int value = int(CommError::None); value <= int(CommError::Busy); ++value) {
        const std::string name = CommErrorName(CommError(value));
        SCOPED_TRACE(value);
        EXPECT_NE(name, "unknown");
        names.insert(name);
    }
    // All names are distinct exactly when the set holds one entry per value.
    EXPECT_EQ(names.size(), size_t(int(CommError::Busy) + 1));
    EXPECT_STREQ(CommErrorName(CommError::NoController), "no-controller");
}
