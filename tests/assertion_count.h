// Counting the host assertions a piece of code reports.
#pragma once

#include "Hb_ErrMgr.h"

#include <cstddef>
#include <functional>

namespace kiges_test {

/// Clears the assertion reports, runs `run` and answers how many assertions it reported (the
/// reports stay for the caller to inspect).
inline std::size_t assertionsAfter(const std::function<void()>& run)
{
    Hb_ErrMgr::clearAssertionReports();
    run();
    return Hb_ErrMgr::assertionReports().size();
}

}  // namespace kiges_test
