#include "ZEMOOldAssemblyImporter.h"

#include "ZEMOBRepExporterWrapper.h"

// MERGE-GUARD: the walk needs the host's old assembly exporter.
ZEMIResult ZEMODefaultOldAssemblyImporter::Import(ZEMOExportRepresentation* source, Hb_ImportContext*)
{
    (void)source;
    return 0x1000001;
}
