// The "BRep" representation of a writer document: the host hands its solids, sheets, wires
// and point bodies to it, and each becomes a body tag of the document through the creators.
//
// Answers: 0 success; 0x1000001 a missing exporter, context or document; 0x1000002 an import
// with write unit without an exporter; 0x100000b writer options without a representation.
//
// A body with isolated points and wire edges gives both: its edges through the wire creator
// and its points through the point creator (two body tags). A host body of the general type
// (4, ZEMOMILBody.h) is built as a solid first, then dropped and built again as a sheet of its
// faces; the solid's counts of written solids and shells are taken back when it is dropped,
// so only what is written is counted.
#pragma once

#include "IGES_BodyTag.h"
#include "ZEMOBRepImporter.h"
#include "ZEMODynamicArray.h"

class IGES_DocumentTag;

class ZEMOIgesBRepImporter : public ZEMODefaultBRepImporter {
public:
    /// `document` is the writer IGES_DocumentTag; it is not owned.
    explicit ZEMOIgesBRepImporter(ZEMODocument& document);
    /// Forgets the document and releases the imported bodies.
    ~ZEMOIgesBRepImporter() override;
    const char* GetName() const override { return "ZEMOIgesBRepImporter"; }

    /// The host's writer options of this representation into the option document.
    ZEMIResult SetOptions() override;
    /// Pre-processing options on the source exporter; 0x1000001 without one.
    ZEMIResult PreProcessSourceOptions(ZEMOExportRepresentation* source) override;
    /// The document unit's name becomes the write unit, then the host's Import runs on
    /// `source` without a context; its answer. 0x1000002 without a source.
    ZEMIResult ImportWithWriteUnit(ZEMODefaultBRepExporter* source) override;
    /// The document's AddBody.
    bool AddBody(void* body) override;
    /// 0x1000001 without a context, else the host's ImportSolid.
    ZEMIResult ImportSolid(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context) override;
    ZEMIResult ImportSolidBody(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context) override;
    ZEMIResult ImportSheetBody(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context) override;
    ZEMIResult ImportWireOrPoints(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context) override;
    void* GetImportedBodyAt(int i) override;
    int GetNumberOfImportedBodies() override { return m_bodies.Count(); }

private:
    /// Registers `tag` made from the host `body` with the entity callback of `kind`, then
    /// transfers the attributes and the layer of `body` onto it under the transfer options.
    void finishTag(const char* kind, void* body, IGES_EntityTag* tag, ZEMOAttributeExporter* attributes,
                   Hb_ImportContext* context);
    /// The wire of the body's wire edges (none written without edges); 0, or 0x1000001.
    ZEMIResult importWire(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context);

    IGES_DocumentTag* m_document;
    ZEMODynamicArray<IGES_BodyTagHandle> m_bodies;
};
