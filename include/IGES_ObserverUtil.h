// Progress observers of reading and writing, and the counting ticks that feed them.
#pragma once

#include "Hb_Observable.h"

class IGES_ObserverUtil {
public:
    static Hb_ObsWraper IgesReadPhase;
    static Hb_ObsWraper IgesFacesTranslationPhase;
    static Hb_ObsWraper IgesEdgesTranslationPhase;
    static Hb_ObsWraper IgesVerticesTranslationPhase;
    static Hb_ObsWraper IgesFaceEdgeVerticesTranslationPhase;
    static Hb_ObsWraper IgesEdgeVerticesTranslationPhase;
    static Hb_ObsWraper IgesWritePhase;

    /// Registers the seven phase observables of the engine (kind 3) and keeps their observers.
    static void initialize();

    /// Calls of readPhaseTick / writePhaseTick so far; the document sets them to 0 before each
    /// load and each save.
    static int readPhaseCount;
    static int writePhaseCount;
};

/// Progress of reading: every tenth call (the first included) reports the number of calls made
/// before it as done on the engine's "ReadPhase" observable.
void readPhaseTick();
/// The same for writing, on "WritePhase".
void writePhaseTick();
