// Sets of entity type numbers.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "IGES_EntityTypes.h"

TEST(EntityTypes, CurveTypesExactly)
{
    const std::set<int> curves = {100, 102, 104, 106, 110, 112, 126, 130};
    for (int type = -2; type <= 1000; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(IGES_isCurveType(type), curves.count(type) == 1);
    }
    for (int type : {INT_MIN, INT_MIN + 100, -100, 1100, 1126, 10100, INT_MAX - 29, INT_MAX}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(IGES_isCurveType(type));
    }
}
