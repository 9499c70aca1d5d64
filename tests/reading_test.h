// A test that runs as the translator does while it reads: the engine loaded and the status
// set to reading, put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "IGES_Def.h"
#include "IGES_Loader.h"

namespace kiges_test {

class ReadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        IGES_Def::current_status = IGES_Def::STATUS_READING;
    }
    void TearDown() override { IGES_Def::current_status = m_status; }

private:
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
};

} // namespace kiges_test
