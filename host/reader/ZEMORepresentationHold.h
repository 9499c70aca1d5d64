// A representation the host reader holds while it walks it.
#pragma once

#include "ZEMORepresentation.h"

/// Holds one reference to `rep` (taken with Take) and gives it up when it goes.
struct ZEMORepresentationHold {
    ZEMOExportRepresentation* rep = nullptr;
    ZEMORepresentationHold() = default;
    ZEMORepresentationHold(const ZEMORepresentationHold&) = delete;
    ZEMORepresentationHold& operator=(const ZEMORepresentationHold&) = delete;
    ~ZEMORepresentationHold()
    {
        if (rep)
            rep->LowerReference();
    }
};
