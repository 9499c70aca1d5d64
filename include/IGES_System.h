// The translator engine: the one object the host starts and stops, and the owner of the log
// sink that all diagnostic lines of the translator are written to.
#pragma once

#include "Hb_Engine.h"
#include "ZEMOStreamFormatter.h"

class IGES_System : public Hb_Engine {
public:
    IGES_System();
    ~IGES_System() override;
    IGES_System(const IGES_System&) = default;
    IGES_System(IGES_System&&) = default;
    IGES_System& operator=(const IGES_System&) = default;

    /// The single engine of the process, named "Kiges".
    static IGES_System Instance;

    /// The engine's log sink. Callers write one line with << and end it with
    /// ZEMOStreamFormatter::endl. The sink starts on no output stream (lines are dropped) until
    /// the host installs one.
    static ZEMOStreamFormatter& getSink() { return Instance.m_sink; }

    void setAmbient(bool ambient) override { m_ambient = ambient; }
    /// Registers the phase observables on the first start and resets the translator's options
    /// to their defaults on every start.
    void startEngine() override;
    /// Releases the Start-section text of the last file read; at the last stop also deletes the
    /// stream the engine owns, if any, and detaches the sink from it.
    void stopEngine() override;
    bool isAmbient() const { return m_ambient; }

    /// Number of starts not yet matched by a stop.
    int startCount() const { return m_startCount; }

    /// Stream owned by the engine, deleted at the last stop. Nothing in the library sets one;
    /// the host may, through the exported instance.
    void setOwnedStream(ZEMOOutputStream* stream) { m_ownedStream = stream; }
    ZEMOOutputStream* ownedStream() const { return m_ownedStream; }

private:
    int m_startCount = 0;
    bool m_ambient = false;
    ZEMOStreamFormatter m_sink;
    ZEMOOutputStream* m_ownedStream = nullptr;
};
