// The report of `kiges bodies`: a read through the host's read driver, printed.
#pragma once

#include "ZEMOReadDriver.h"

#include <cstdio>
#include <string>

/// Prints the unit, the file information, per body its kind, name and counts (solids: lumps,
/// shells, faces, loops, coedges, edges, vertices; sheets: faces, loops, coedges, edges,
/// vertices; wires: edges and vertices; point bodies: dot vertices), with `envelope` each
/// body's envelope (a line per region, contour and jordon), then the totals and what the walk
/// evaluated and asked, and the assembly tree as the host walks it (one line per instance,
/// indented under its parent: the definition's name, kind and placement; no tree for a file
/// without assemblies).
void kiges_printReadReport(const ZEMOReadReport& report, FILE* out, bool envelope);
