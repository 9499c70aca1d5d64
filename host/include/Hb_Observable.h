// Progress observers of the host framework.
//
// An observable is a named progress record of a component (maximum, done, over, an integer
// notice). Translators report into it through Hb_ObsWraper; the host (or a test) reads it, or
// subscribes to the reports as they are made.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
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
    std::vector<long> doneHistory;    ///< every value reported through setDone, oldest first
    std::vector<long> intInfoHistory; ///< every value reported through setIntInfo, oldest first
    /// Pairs (host entity, translator object) registered through setEntityCallback, oldest first.
    std::vector<std::pair<const void*, const void*>> entityCallbacks;
};

/// What a report on an observable was.
enum class Hb_ObsReport { Max, Done, Over, IntInfo, EntityCallback };

/// Handle on an observable; one made on no observable has an empty name and ignores every
/// report.
class Hb_ObsWraper {
public:
    Hb_ObsWraper() = default;
    explicit Hb_ObsWraper(std::shared_ptr<Hb_Observable> observable) : m_observable(std::move(observable)) {}

    bool isValid() const { return m_observable != nullptr; }
    /// Name of the observable ("" on none).
    const char* name() const { return m_observable ? m_observable->name.c_str() : ""; }
    void setMax(long maximum);
    void setDone(long done);
    void setOver();
    void setIntInfo(long value);
    /// Tells the host which translator object (such as an edge tag) stands for the host entity
    /// `hostEntity`, so that it can ask about that object later.
    void setEntityCallback(const void* hostEntity, const void* object);
    /// The record observed, null when none.
    const Hb_Observable* observable() const { return m_observable.get(); }

private:
    void notify(Hb_ObsReport report, long value) const;
    std::shared_ptr<Hb_Observable> m_observable;
};

/// Registry of the observables of all components.
class Hb_ObservableDoc {
public:
    /// Called after each report on any observable, with the record as it is after the report
    /// and the value reported (0 for setOver and setEntityCallback).
    using Listener = std::function<void(const Hb_Observable&, Hb_ObsReport, long)>;

    /// Registers (or finds) the observable `name` of `component`.
    static Hb_ObsWraper addObservable(const char* component, const char* name, int kind);
    /// The observable `name` of `component`; a wrapper on no observable when none is registered.
    static Hb_ObsWraper fetchObservable(const char* component, const char* name);
    /// Forgets every observable (host side, for a fresh start).
    static void clear();

    // Host side: listeners see every report in the order it is made.
    /// Adds a listener; answers a token for Unsubscribe.
    static int Subscribe(Listener listener);
    static void Unsubscribe(int token);
};

/// The host's import machine: the per-kind entity callbacks through which a translator that
/// builds its own objects from host entities (edges, faces) tells the host which is which.
class Hb_ImportMachine {
public:
    /// The entity-callback record for entities of `kind` ("Edge", "TrimFace") in a translation
    /// from a document of type `fromType` to one of type `toType`: an observable of component
    /// "fromType>toType" named `kind`, registered on first use. The host's last flag is kept by
    /// the host; this stand-in does not use it.
    static Hb_ObsWraper fetchCallbackForEntity(const char* kind, const char* fromType, const char* toType,
                                               bool flag);
};
