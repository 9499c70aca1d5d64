// Settings panel of the host: hooks a translator calls to tell the host what it found.
#pragma once

#include "Hb_Unit.h"

class ZEMOUtlControlPanel {
public:
    ZEMOUtlControlPanel() = delete;

    /// Called by a reader with the unit of the file it read; null (the default) when the host
    /// does not want to know. The host sets and clears it.
    using UnitCallback = void (*)(ZEMOUnit unit);
    static UnitCallback readUnitCallback;
};
