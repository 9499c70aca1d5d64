// The translator's process-wide state, saved and given back around every test.
//
// The library keeps its settings and its caches for the life of the process: the host option
// document, the option store iges_options, the statics of IGES_OptionDoc and IGES_Def, the
// engine and its log sink, the document's assembly maps, the sharing maps of the B-rep, the
// colour cache, the message handler and the host's other hooks, the statistics record, the
// abort controls. ctest runs every case in a process of its own, but a run of the whole test
// program runs them one after the other; without this guard a test that changes an option
// leaves it changed for every test after it.
//
// ProcessStateGuard is the event listener the test program's main installs: it takes a
// snapshot when a test suite starts and when a test starts, and gives it back when the test
// (and the suite) ends. Caches that a fresh process starts without (the maps, the colour
// cache, the assertion reports) are emptied instead.
#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace kiges_test {

/// Everything the guard saves; see process_state.cpp for the list.
class ProcessState {
public:
    ProcessState();
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    /// Takes the state of the process as it is now.
    void capture();
    /// Gives the process the state captured last.
    void restore() const;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

/// Saves the process state as each test suite and each test starts and restores it as they end.
class ProcessStateGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override;
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override;
    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    ProcessState m_suite;
    ProcessState m_test;
};

} // namespace kiges_test
