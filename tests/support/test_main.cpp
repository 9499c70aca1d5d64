// The main of the test programs: GoogleTest's, with the guard that gives the translator's
// process-wide state back after every test, so that the cases pass in one process, in any
// order, as they do one per process under ctest.
#include <gtest/gtest.h>

#include "process_state.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new kiges_test::ProcessStateGuard);
    return RUN_ALL_TESTS();
}
