// The host's B-rep import: the representation through which the host writes its bodies into a
// writing translator ("importer" in the host's vocabulary).
//
// A writing translator derives from ZEMODefaultBRepImporter and overrides the pure operations:
// the solid, sheet and wire-or-points builds, adding a built body to its document, and the
// list of bodies it built. The default importer's kept operations drive the import through
// them:
// - Import(source, context) is the host's import driver. Without a context it builds one for
//   the call: this representation's document first, the source's document second, the
//   identity morph (the writer brings units in itself when it finishes). Every body of the
//   source, in the source's order (GetBodyAt, which records its type for the body-type query),
//   goes by its kind:
//     a solid by the solid output mode, the first of the host options
//       "/Kiges/Import/Mode/Solid/Tplgy" (0), ".../Tplgy.false/Trim" (1) and
//       ".../Tplgy.false/Wire" (2) that is on: 0 to ImportSolid, 1 to ImportTopologyAsTrim,
//       2 to ImportTopologyAsWire; with none of them on solids are not written;
//     a sheet to ImportSheetBody; a wire or a body with isolated points to ImportWireOrPoints.
//   After each body, every body the translator built for it (the imported bodies from the
//   count before the call on) is added with AddBody. The answer is 0 when every build answered
//   0, else the first other answer (later bodies are still imported); 0x1000001 without a
//   source.
// - ImportSolid passes to ImportSolidBody; ImportTopologyAsTrim hands ImportSheetBody the
//   source wrapped as a sheet of the solid's faces (ZEMOTopologyAsTrim); ImportTopologyAsWire
//   hands ImportWireOrPoints the source wrapped as a wire of the solid's edges
//   (ZEMOTopologyAsWire).
// - Import(source) and ImportWithWriteUnit(source) are Import(source, no context). PostProcess, Scale, Repair,
//   ImportLocalCoordinateSystem, ImportLayerFilters and AddLayerFilter do nothing and answer
//   0; AddCopiedBodyToLayer adds the body (the layer is not used); GetIdsCreatedFrom gives no
//   identifiers and answers 0x1000001.
#pragma once

#include "Hb_ImportContext.h"
#include "ZEMOBRepExporter.h"
#include "ZEMODynamicArray.h"
#include "ZEMOIdentifier.h"
#include "ZEMORepresentation.h"

class ZEMOBRepImporter : public ZEMOImportRepresentation {
public:
    explicit ZEMOBRepImporter(ZEMODocument& document) : ZEMOImportRepresentation(document, ZEMORepType_BRep) {}
    const char* GetName() const override { return "ZEMOBRepImporter"; }

    /// The host's import of every body of `source`.
    virtual ZEMIResult Import(ZEMODefaultBRepExporter* source, Hb_ImportContext* context) = 0;
    /// Adds a body the translator built to its document.
    virtual bool AddBody(void* body) = 0;
    /// Builds a solid of `source`'s `body`.
    virtual ZEMIResult ImportSolid(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context) = 0;
    /// The translator's builds of one host body: a solid, a sheet, a wire or a point body.
    virtual ZEMIResult ImportSolidBody(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context) = 0;
    virtual ZEMIResult ImportSheetBody(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context) = 0;
    virtual ZEMIResult ImportWireOrPoints(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context) = 0;
    /// The bodies the translator built, in the order made; null outside 0 to count - 1.
    virtual void* GetImportedBodyAt(int i) = 0;
    virtual int GetNumberOfImportedBodies() = 0;
};

class ZEMODefaultBRepImporter : public ZEMOBRepImporter {
public:
    using ZEMOBRepImporter::ZEMOBRepImporter;
    const char* GetName() const override { return "ZEMODefaultBRepImporter"; }

    ZEMIResult Import(ZEMODefaultBRepExporter* source, Hb_ImportContext* context) override;
    virtual ZEMIResult Import(ZEMODefaultBRepExporter* source) { return Import(source, nullptr); }
    /// The import the host starts a write with; the base runs Import(source, no context).
    virtual ZEMIResult ImportWithWriteUnit(ZEMODefaultBRepExporter* source) { return Import(source, nullptr); }
    virtual ZEMIResult GetIdsCreatedFrom(void* body, ZEMODynamicArray<ZEMOIdentifier>& ids);
    /// Copies the user's options into the translator's settings (SetOptions).
    virtual ZEMIResult ProcessOptions() { return SetOptions(); }
    /// Adds every option of `options` to the representation's options; answers 0.
    virtual ZEMIResult SetRequiredOptions(const ZEMOOptions& options);
    virtual ZEMIResult PostProcess() { return 0; }
    virtual ZEMIResult Scale(double) { return 0; }
    virtual ZEMIResult AddCopiedBodyToLayer(void* body, int) { return AddBody(body) ? 0 : 0x1000001; }
    ZEMIResult ImportSolid(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context) override
    {
        return ImportSolidBody(source, body, context);
    }
    virtual ZEMIResult ImportTopologyAsTrim(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context);
    virtual ZEMIResult ImportTopologyAsWire(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context);
    virtual ZEMIResult Repair(void*) { return 0; }
    virtual ZEMIResult ImportLocalCoordinateSystem(void*) { return 0; }
    virtual ZEMIResult ImportLayerFilters() { return 0; }
    virtual ZEMIResult AddLayerFilter(int) { return 0; }

    /// The solid output mode of the host options (see the header comment); -1 when none is on.
    static int solidOutputMode();
};
