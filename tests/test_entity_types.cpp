// Sets of entity type numbers.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "IGES_EntityTypes.h"

// Runs each predicate over every number from -2 to 1000 and compares it with a literal set, so a
// missing member and an extra one both fail.
TEST(EntityTypes, EachSetExactly)
{
    struct TypeSet {
        const char* name;
        bool (*test)(int);
        std::set<int> members;
    };
    const TypeSet sets[] = {
        {"curves", IGES_isCurveType, {100, 102, 104, 106, 110, 112, 126, 130}},
        {"surfaces", IGES_isSurfaceType, {108, 114, 118, 120, 122, 128, 140}},
    };
    for (const TypeSet& set : sets) {
        SCOPED_TRACE(set.name);
        for (int type = -2; type <= 1000; ++type) {
            SCOPED_TRACE(type);
            EXPECT_EQ(set.test(type), set.members.count(type) == 1);
        }
        // Numbers outside the sweep: 1100 and 1126 end in the digits of members 100 and 126, and
        // the extremes sit where offset arithmetic could wrap.
        for (int type : {INT_MIN, INT_MIN + 100, -100, 1100, 1126, 10100, INT_MAX - 29, INT_MAX}) {
            SCOPED_TRACE(type);
            EXPECT_FALSE(set.test(type));
        }
    }
}
