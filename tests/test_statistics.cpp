// Translation counts per category and phase.
#include "iges_statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {

/// One category: its getter and its increment.
struct Category {
    const char* name;
    // Pointers to members let one loop drive all nine counters, so a new counter needs just a new
    // row in the table below.
    int (iges_statistics::*get)(int) const;
    void (iges_statistics::*increment)(int);
};
// The row order is a contract: distinctCounts, expectedCount and the index list in the last test
// refer to categories by position.
const Category kCategories[] = {
    {"total", &iges_statistics::getTotalEntCount, &iges_statistics::incrementTotalEntCount},
    {"non-geometric", &iges_statistics::getNonGeomEntCount, &iges_statistics::incrementNonGeomCount},
    {"hidden", &iges_statistics::getHiddenEntCount, &iges_statistics::incrementHiddenEntCount},
    {"masked", &iges_statistics::getMaskedEntCount, &iges_statistics::incrementMaskedEntCount},
    {"free points", &iges_statistics::getFreePointCount, &iges_statistics::incrementFreePointCount},
    {"free curves", &iges_statistics::getFreeCurveCount, &iges_statistics::incrementFreeCurveCount},
    {"free surfaces", &iges_statistics::getFreeSurfCount, &iges_statistics::incrementFreeSurfCount},
    {"solids", &iges_statistics::getMSBOsCount, &iges_statistics::incrementMSBOsCount},
    {"trimmed surfaces", &iges_statistics::getTrimSurfCount, &iges_statistics::incrementTrimSurfCount},
};
// -1 and 3 lie just outside the phases 0 to 2, and the two extremes catch a bounds check that
// overflows.
const int kOutsidePhases[] = {-1, 3, INT_MIN, INT_MAX};

/// Gives category c of phase p the count 100 * (c + 1) + p + 1, so every counter differs.
iges_statistics distinctCounts()
{
    iges_statistics s;
    // Counts are built by repeated increments. Category 0 in phase 0 gets 101 and category 8 in
    // phase 2 gets 903.
    for (int c = 0; c < 9; ++c)
        for (int p = 0; p < 3; ++p)
            for (int k = 0; k < 100 * (c + 1) + p + 1; ++k)
                (s.*kCategories[c].increment)(p);
    return s;
}

// Must stay the same formula as the loop bound in distinctCounts. Category 2 in phase 1 gives 302.
int expectedCount(int category, int phase)
{
    return 100 * (category + 1) + phase + 1;
}

} // namespace

TEST(Statistics, NewRecordCountsNothing)
{
    iges_statistics s;
    for (const Category& c : kCategories)
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ((s.*c.get)(p), 0) << c.name << " phase " << p;
}

TEST(Statistics, IncrementsReachOnlyTheirCategoryAndPhase)
{
    const iges_statistics s = distinctCounts();
    for (int c = 0; c < 9; ++c)
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ((s.*kCategories[c].get)(p), expectedCount(c, p)) << kCategories[c].name << " phase " << p;

    // Copy construction and assignment are checked apart, and since no two counters are equal, a
    // skipped or swapped one shows.
    iges_statistics copy(s);
    iges_statistics assigned;
    assigned = s;
    for (int c = 0; c < 9; ++c)
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ((copy.*kCategories[c].get)(p), expectedCount(c, p));
            EXPECT_EQ((assigned.*kCategories[c].get)(p), expectedCount(c, p));
        }
}

TEST(Statistics, PhasesOutsideTheRecordAnswerZeroAndChangeNothing)
{
    iges_statistics s = distinctCounts();
    for (const Category& c : kCategories)
        for (int phase : kOutsidePhases) {
            (s.*c.increment)(phase);
            // The valid phases hold at least 101 here, so a getter that clamped the phase to 0 or
            // 2 would not answer zero.
            EXPECT_EQ((s.*c.get)(phase), 0) << c.name << " phase " << phase;
        }
    // Read after all the outside increments, so a write that landed in a neighbouring counter is
    // found.
    for (int c = 0; c < 9; ++c)
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ((s.*kCategories[c].get)(p), expectedCount(c, p));
}

TEST(Statistics, TotalSetters)
{
    iges_statistics s;
    // This setter reaches the total of phase 2 and the other one phase 0, and neither disturbs the
    // other's value.
    s.setConvEntCount(7);
    EXPECT_EQ(s.getTotalEntCount(0), 0);
    EXPECT_EQ(s.getTotalEntCount(1), 0);
    EXPECT_EQ(s.getTotalEntCount(2), 7);
    s.setTotalEntCount(5);
    EXPECT_EQ(s.getTotalEntCount(0), 5);
    EXPECT_EQ(s.getTotalEntCount(2), 7);
}

TEST(Statistics, WholePhaseInArgumentOrder)
{
    const iges_statistics s = distinctCounts();
    using Getter = void (iges_statistics::*)(int&, int&, int&, int&, int&, int&, int&, int&, int&) const;
    // The position is the phase, so getters[p] must report the counts of phase p.
    const Getter getters[] = {&iges_statistics::getStatisticsBeforeRead, &iges_statistics::getStatisticsAfterRead,
                              &iges_statistics::getStatisticsAfterConversion};
    // Argument order: total, trimmed surfaces, solids, free surfaces, free curves, free points,
    // hidden, masked, non-geometric (indices into kCategories).
    const int order[] = {0, 8, 7, 6, 5, 4, 2, 3, 1};
    for (int p = 0; p < 3; ++p) {
        std::array<int, 9> v{};
        (s.*getters[p])(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        // For phase 1, argument 1 maps to category 8, so 902 is expected.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(v[static_cast<std::size_t>(i)], expectedCount(order[i], p)) << "phase " << p << " argument " << i;
    }
}
