// Progress observers of the host framework.
//
// An observable is a named progress record of a component (maximum, done, over, an integer
// notice). Translators report into it through Hb_ObsWraper; the host (or a test) reads it.
#pragma once

#include <memory>
#include <string>
#include <vector>

/// Progress record of one observable.
struct Hb_Observable {
    std::string component;
    std::string name;
    int kind = 0;
    long maximum = 0;
    long done = 0;
    bool over = false;
    long intInfo = 0;
    std::vector<long> doneHistory; ///< every value reported through setDone, oldest first
    void* entityCallback = nullptr;
};

/// Handle on an observable; one made on no observable ignores every report.
class Hb_ObsWraper {
public:
    Hb_ObsWraper() = default;
    explicit Hb_ObsWraper(std::shared_ptr<Hb_Observable> observable) : m_observable(std::move(observable)) {}

    bool isValid() const { return m_observable != nullptr; }
    void setMax(long maximum);
    void setDone(long done);
    void setOver();
    void setIntInfo(long value);
    void setEntityCallback(void* callback);
    /// The record observed, null when none.
    const Hb_Observable* observable() const { return m_observable.get(); }

private:
    std::shared_ptr<Hb_Observable> m_observable;
};

/// Registry of the observables of all components.
class Hb_ObservableDoc {
public:
    /// Registers (or finds) the observable `name` of `component`.
    static Hb_ObsWraper addObservable(const char* component, const char* name, int kind);
    /// The observable `name` of `component`; a wrapper on no observable when none is registered.
    static Hb_ObsWraper fetchObservable(const char* component, const char* name);
    /// Forgets every observable (host side, for a fresh start).
    static void clear();
};
