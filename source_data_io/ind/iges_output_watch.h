// Watching the translator's output: whether a step printed anything while it ran.
#pragma once

#include "ZEMOStreamFormatter.h"

#include <cstddef>

/// Counts one message handed out by a message manager (trax_MesgMgr or kiges_Mesg_Mngr).
void iges_noteMessagePrinted();

/// While alive, notes whether the translator printed anything: a line on the engine's log sink
/// (passed on to the sink's stream unchanged, at once), a message of a message manager or an
/// assertion report to the host. A step that was quiet can be done once where it would be done
/// twice, with no difference in what the host sees.
class iges_outputWatch {
public:
    iges_outputWatch();
    ~iges_outputWatch();
    iges_outputWatch(const iges_outputWatch&) = delete;
    iges_outputWatch& operator=(const iges_outputWatch&) = delete;

    /// Nothing was printed so far, and the sink still writes through this watch.
    bool quiet() const;

private:
    /// The sink's stream while the watch lives: notes a write and hands it on.
    class Relay : public ZEMOOutputStream {
    public:
        explicit Relay(ZEMOOutputStream* target) : m_target(target) {}
        void write(const char* text, std::size_t length) override;
        void flush() override;
        bool wrote() const { return m_wrote; }

    private:
        ZEMOOutputStream* m_target;
        bool m_wrote = false;
    };

    ZEMOOutputStream* m_sinkStream;
    Relay m_relay;
    unsigned long long m_messages;
    std::size_t m_assertions;
};
