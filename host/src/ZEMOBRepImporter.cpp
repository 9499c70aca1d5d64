/*
 * Brings the bodies of an exporter into this importer's document, sending each to the method for
 * its kind. For solids, options choose between true topology, trimmed surfaces and wires, the last
 * two by putting a wrapper around the source. Bodies that an import method creates are found by
 * comparing the body count before and after it.
 */
#include "ZEMOBRepImporter.h"

#include "ZEMOBRepExporterWrapper.h"
#include "ZEMOOption.h"
#include "ZEMOTopologyAsTrim.h"

// Gives the index of the first option that is on, so 0 wins over 1 and 2; -1 means none.
int ZEMODefaultBRepImporter::solidOutputMode()
{
    static const char* const paths[] = {"/Kiges/Import/Mode/Solid/Tplgy", "/Kiges/Import/Mode/Solid/Tplgy.false/Trim",
                                        "/Kiges/Import/Mode/Solid/Tplgy.false/Wire"};
    for (int mode = 0; mode < 3; ++mode) {
        bool on = false;
        const Hb_Option* option = Hb_Option::fetch(paths[mode]);
        if (option && option->GetValue(on) && on)
            return mode;
    }
    return -1;
}

// One failing body does not stop the rest; the first nonzero result is the one returned.
ZEMIResult ZEMODefaultBRepImporter::Import(ZEMODefaultBRepExporter* source, Hb_ImportContext* context)
{
    if (!source)
        return 0x1000001;
    Hb_ImportContext own(GetDocument(), source->GetDocument());
    if (!context)
        context = &own;
    const int mode = solidOutputMode();
    ZEMIResult answer = 0;
    const int count = source->NumberOfBodies();
    for (int i = 0; i < count; ++i) {
        void* body = source->GetBodyAt(i);
        if (!body)
            continue;
        const int before = GetNumberOfImportedBodies();
        ZEMIResult result = 0;
        // With mode -1 a solid is passed over and still counts as success.
        if (source->IsSolidBody(body)) {
            if (mode == 0)
                result = ImportSolid(source, body, context);
            else if (mode == 1)
                result = ImportTopologyAsTrim(source, body, context);
            else if (mode == 2)
                result = ImportTopologyAsWire(source, body, context);
        } else if (source->IsSheetBody(body)) {
            result = ImportSheetBody(source, body, context);
        } else if (source->IsWireBody(body) || source->IsPointBody(body)) {
            result = ImportWireOrPoints(source, body, context);
        }
        if (result != 0 && answer == 0)
            answer = result;
        const int after = GetNumberOfImportedBodies();
        // One body may yield several: counts of 2 and 5 add indices 2, 3 and 4, even after a
        // failure.
        for (int k = before; k < after; ++k)
            AddBody(GetImportedBodyAt(k));
    }
    return answer;
}

ZEMIResult ZEMODefaultBRepImporter::GetIdsCreatedFrom(void*, ZEMODynamicArray<ZEMOIdentifier>&) { return 0x1000001; }

ZEMIResult ZEMODefaultBRepImporter::SetRequiredOptions(const ZEMOOptions& options)
{
    for (int i = 0; i < options.GetCount(); ++i)
        GetOptions().AddOption(*options.GetOptionAt(i));
    return 0;
}

ZEMIResult ZEMODefaultBRepImporter::ImportTopologyAsTrim(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context)
{
    if (!source)
        return 0x1000001;
    // The wrapper lives only for this call, so nothing may keep a pointer to it.
    ZEMOTopologyAsTrim wrapper(*source);
    return ImportSheetBody(&wrapper, body, context);
}

ZEMIResult ZEMODefaultBRepImporter::ImportTopologyAsWire(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context)
{
    if (!source)
        return 0x1000001;
    ZEMOTopologyAsWire wrapper(*source);
    return ImportWireOrPoints(&wrapper, body, context);
}
