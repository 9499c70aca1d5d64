// A test that runs as the translator does while it reads: the engine loaded and the status
// set to reading, put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "IGES_Def.h"
#include "IGES_Loader.h"
#include "IGES_OptionDoc.h"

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

/// Curves and wires are read while it lives, whatever an earlier read of the process set (the
/// reader options are process-wide); the settings it found come back when it goes.
class CurvesRead {
public:
    CurvesRead() : m_curves(IGES_OptionDoc::getReadCurvesFromFile()), m_wires(IGES_OptionDoc::getReadWiresFromFile())
    {
        IGES_OptionDoc::setReadCurvesFromFile(true);
        IGES_OptionDoc::setReadWiresFromFile(true);
    }
    ~CurvesRead()
    {
        IGES_OptionDoc::setReadCurvesFromFile(m_curves);
        IGES_OptionDoc::setReadWiresFromFile(m_wires);
    }
    CurvesRead(const CurvesRead&) = delete;
    CurvesRead& operator=(const CurvesRead&) = delete;

private:
    bool m_curves;
    bool m_wires;
};

} // namespace kiges_test
