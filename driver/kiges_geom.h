// The report of the driver's geom command.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entityHandle.h"

#include <cstdio>

/// Converts every curve reachable from `roots` into host curves, as a read does (the read
/// status set meanwhile), and prints on `out`, per entity type, how many converted and how many
/// gave no host curve, the curves without one by directory entry, and the log lines the
/// conversions wrote.
void kiges_printGeomReport(const ZEMODynamicArray<iges_entityHandle>& roots, FILE* out);
