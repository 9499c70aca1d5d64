// The stand-in host's whole translation of one IGES file into another: the host's read driver
// reads IN (ZEMOReadDriver), and while the reader document is open the write driver
// (ZEMOHostWriteDriver.h) writes its bodies and assemblies into OUT.
#pragma once

#include "ZEMIResult.h"
#include "ZEMOOption.h"

#include <functional>
#include <string>

/// What a conversion read and wrote.
struct kiges_ConvertReport {
    bool read = false; ///< IN was read (with or without anything to translate)
    std::string error; ///< why IN could not be read
    int bodies = 0;    ///< bodies of the read
    ZEMIResult written = 0x1000001; ///< the write driver's answer
    /// The translator's write counters right after the write: attempted and written solids,
    /// sheet faces, curves and points.
    int counters[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

/// Reads `in` through the host's read driver and writes it to `out` with ZEMOHostWrite and the
/// user options `user`; `translatorSettings` runs after the reader options are set, as the
/// read driver's afterOptions (an error line stops the read). Only `out` is written.
kiges_ConvertReport kiges_hostConvert(const std::string& in, const std::string& out, const ZEMOOptions& user,
                                      const std::function<std::string()>& translatorSettings = {});
