/*
 * Checks that CreateItem returns null for type numbers naming no item kind.
 */
#include "items/itemfactory.h"

#include <gtest/gtest.h>

TEST(CreateItem, MakesNothingForTypesThatAreNoItemKinds)
{
    for (int type : {-1, 0, 1, 11, 255}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CreateItem(type), nullptr);
    }
}
