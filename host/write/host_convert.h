// The stand-in host's whole translation of one IGES file into another: the read of IN into a
// reader document as a host reads it, then the write driver (ZEMOHostWriteDriver.h) into OUT.
#pragma once

#include "ZEMIResult.h"
#include "ZEMOOption.h"

/// What a conversion read.
struct kiges_ConvertReport {
    bool read = false; ///< IN was read (with or without anything to translate)
    int bodies = 0;    ///< bodies of the read
};

/// Reads `in` through a reader document ("BRep" representation, its default options,
/// pre-processed), then writes it to `out` with ZEMOHostWrite and the user options `user`.
/// Answers the read's failure when IN cannot be read (report.read false), else the write's
/// answer. Only `out` is written.
ZEMIResult kiges_hostConvert(const char* in, const char* out, const ZEMOOptions& user, kiges_ConvertReport& report);
