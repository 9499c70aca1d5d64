/*
 * Writes host bodies as IGES body tags, picking a creator by the kind of body: solids, sheets,
 * wires or isolated points. The finished tags are collected in m_bodies, from which
 * GetImportedBodyAt serves them by index. A solid of general type is turned over to the sheet path
 * and written as faces. On the way, the progress phases are opened and closed and the attributes
 * and layers of the host body are put on the tags.
 */
#include "ZEMOIgesBRepImporter.h"

#include "Hb_Observable.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_OptionBridge.h"
#include "IGES_OptionDoc.h"
#include "ZEMOIgesAttribImporter.h"
#include "ZEMOIgesWireCreator.h"
#include "IGES_FaceTag.h"
#include "ZEMOIgesBRepCreator.h"
#include "ZEMOIgesSheetCreator.h"
#include "ZEMOMILBody.h"
#include "ZEMOTopologyAsTrim.h"
#include "iges_options.h"

namespace {

// Closes the surface phase before the import phase. The solid and sheet paths end with this; the
// wire path closes only the import phase.
void phasesOver()
{
    IGES_OptionDoc::ImportSurfacePhase.setOver();
    IGES_OptionDoc::ImportPhase.setOver();
}

const char* documentType(const ZEMODocument* document) { return document ? document->GetDocumentType() : nullptr; }

} // namespace

// m_document is null when the document is not an IGES one. AddBody then answers false and
// ImportWithWriteUnit leaves the unit string alone.
ZEMOIgesBRepImporter::ZEMOIgesBRepImporter(ZEMODocument& document)
    : ZEMODefaultBRepImporter(document), m_document(dynamic_cast<IGES_DocumentTag*>(&document))
{
}

ZEMOIgesBRepImporter::~ZEMOIgesBRepImporter()
{
    // Same order as in the exporter: the own pointer goes first, then the base releases the
    // document, and the body handles are dropped last.
    m_document = nullptr;
    ClearDocument();
    m_bodies.Clear();
}

ZEMIResult ZEMOIgesBRepImporter::SetOptions() { return applyWriteOptions(this); }

ZEMIResult ZEMOIgesBRepImporter::PreProcessSourceOptions(ZEMOExportRepresentation* source)
{
    return applyPreprocessOptions(source);
}

ZEMIResult ZEMOIgesBRepImporter::ImportWithWriteUnit(ZEMODefaultBRepExporter* source)
{
    if (!source)
        return 0x1000002;
    // The unit string is set before the import starts, so it is in place while the bodies are
    // written.
    if (m_document)
        m_document->SetUnitString();
    return Import(source, nullptr);
}

bool ZEMOIgesBRepImporter::AddBody(void* body) { return m_document && m_document->AddBody(body); }

ZEMIResult ZEMOIgesBRepImporter::ImportSolid(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context)
{
    // Stops a solid without a context before the base class starts on it.
    return context ? ZEMODefaultBRepImporter::ImportSolid(source, body, context) : ZEMIResult(0x1000001);
}

// The source must not be null, since the general body case dereferences it.
ZEMIResult ZEMOIgesBRepImporter::ImportSolidBody(ZEMODefaultBRepExporter* source, void* body,
                                                 Hb_ImportContext* context)
{
    IGES_Def::current_status = IGES_Def::STATUS_WRITING;
    // Read before create runs, because create raises both counters. With 5 solids tried so far and
    // a general body of two lumps, the counter reaches 7 and is put back to 5.
    const int attempted = iges_options::iw_nmsbo;
    const int completed = iges_options::iw_cmsbo;
    ZEMOIgesBRepCreator creator(source, context);
    IGES_OptionDoc::ImportPhase.setMax(-1);
    creator.create(body);
    IGES_BodyTagHandle tag = creator.getBody();
    if (ZEMOMILBodyGetType(ZEMOMILBodyTag(body)) == ZEMOMILBodyGeneral) {
        // Written as faces instead: the solid goes, and with it what it counted.
        tag = IGES_BodyTagHandle();
        iges_options::iw_nmsbo = attempted;
        iges_options::iw_cmsbo = completed;
        // The adapter takes the place of the source for the sheet path. It is a local object, so
        // nothing may keep a pointer to it beyond this call.
        ZEMOTopologyAsTrim faces(*source);
        const ZEMIResult result = ImportSheetBody(&faces, body, context);
        // Needed although ImportSheetBody closes the phases itself: it returns early when writing
        // faces is switched off, and the phase opened above would stay open.
        phasesOver();
        return result;
    }
    phasesOver();
    // The general case does not come here, as ImportSheetBody adds a tag of its own; one body thus
    // adds at most one entry.
    m_bodies.Add(tag);
    return 0;
}

// Shared last step for sheet faces and wire bodies: the host callback sees the tag first, then
// attributes and layers are put on it. The context is used without a test, so callers must check
// it beforehand.
void ZEMOIgesBRepImporter::finishTag(const char* kind, void* body, IGES_EntityTag* tag,
                                     ZEMOAttributeExporter* attributes, Hb_ImportContext* context)
{
    bool transferAttributes = false;
    bool transferLayer = false;
    IGES_OptionDoc::getOptTransferAttribToIges(transferAttributes);
    IGES_OptionDoc::getOptTransferLayer(transferLayer);
    Hb_ObsWraper callback = Hb_ImportMachine::fetchCallbackForEntity(
        kind, documentType(context->GetFirstDocument()), documentType(context->GetSecondDocument()), false);
    callback.setEntityCallback(body, tag);
    if (transferAttributes)
        ZEMOIgesAttribImporter::transferAttributes(tag, body, attributes, transferLayer);
    if (transferLayer)
        ZEMOIgesAttribImporter::transferLayer(tag, body, attributes);
}

ZEMIResult ZEMOIgesBRepImporter::ImportSheetBody(ZEMODefaultBRepExporter* source, void* body,
                                                 Hb_ImportContext* context)
{
    // With this option off, a sheet counts as done: the result is 0 and no tag is added. The
    // option is tested before the arguments.
    if (!IGES_OptionDoc::getImportFacesForWrite())
        return 0;
    if (!source || !context)
        return 0x1000001;
    IGES_Def::current_status = IGES_Def::STATUS_WRITING;
    ZEMOIgesSheetCreator creator(source, context);
    IGES_OptionDoc::ImportPhase.setMax(-1);
    creator.create(source->GetEnvelopeFromBody(body));
    const IGES_BodyTagHandle tag = creator.getBody();
    m_bodies.Add(tag);
    ZEMOAttributeExporter* attributes = nullptr;
    source->GetAttributeExporter(attributes);
    // The creator has already given each face the attributes of its own source item; this loop
    // adds those of the whole body.
    const ZEMODynamicArray<IGES_FaceTagHandle> faces = tag->getTrimFaces();
    for (int i = 0; i < faces.Count(); ++i)
        finishTag("TplgyTrimBody", body, faces[i].get(), attributes, context);
    phasesOver();
    return 0;
}

ZEMIResult ZEMOIgesBRepImporter::ImportWireOrPoints(ZEMODefaultBRepExporter* source, void* body,
                                                    Hb_ImportContext* context)
{
    IGES_Def::current_status = IGES_Def::STATUS_WRITING;
    IGES_OptionDoc::ImportPhase.setMax(-1);
    if (!source || !context)
        return 0x1000001;
    // The edges first, then the isolated points: a body with both writes both.
    const ZEMIResult result = importWire(source, body, context);
    // Does not depend on the outcome of importWire, so a body of points alone is still written.
    // The points get a body tag separate from the wire's.
    if (source->NumberOfDotVertices(body) >= 1) {
        ZEMOIgesPointCreator points(source, context);
        points.createPoints(body);
        m_bodies.Add(points.getBody());
    }
    IGES_OptionDoc::ImportPhase.setOver();
    return result;
}

// The edges are gathered first because the creator takes them as one array. No edges is a success
// with nothing added, which lets the caller go on to the points.
ZEMIResult ZEMOIgesBRepImporter::importWire(ZEMODefaultBRepExporter* source, void* body, Hb_ImportContext* context)
{
    ZEMODynamicArray<void*> edges;
    const int count = source->NumberOfWireEdges(body);
    for (int i = 0; i < count; ++i)
        edges.Add(source->WireEdgeAt(body, i));
    if (edges.Count() == 0)
        return 0;
    ZEMOIgesWireCreator creator(source, context);
    if (!creator.create(edges))
        return 0; // nothing written: no body
    const IGES_BodyTagHandle tag = creator.getBody();
    m_bodies.Add(tag);
    ZEMOAttributeExporter* attributes = nullptr;
    source->GetAttributeExporter(attributes);
    finishTag("WireBody", body, tag.get(), attributes, context);
    return 0;
}

void* ZEMOIgesBRepImporter::GetImportedBodyAt(int i)
{
    // The handle stays in m_bodies, so the pointer returned is good only until the importer is
    // destroyed and the list is cleared.
    const IGES_BodyTagHandle* body = m_bodies.ptr(i);
    return body ? body->get() : nullptr;
}
