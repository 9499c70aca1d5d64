// Identity of the translator's documents towards the host.
#pragma once

#include "Hb_Region.h"
#include "Iges_BodyRepresentations.h"
#include "ZEMODynamicArray.h"

class IGES_DocTraits {
public:
    IGES_DocTraits() = delete;

    /// Name of the component that owns every progress observable of the translator: the
    /// engine's name, "Kiges", for as long as the library is loaded.
    static const char* componentName();

    /// The envelope of each body (IGES_BodyTag::getEnvelope), in the order of the bodies; an
    /// empty body handle gives an empty envelope handle. For the host; the library does not
    /// call it.
    static ZEMODynamicArray<Hb_EnvelopeHandle> getEnvelope(ZEMODynamicArray<IGES_BodyTagHandle> bodies);
};
