/*
 * Turns the loose edges and points of a body that has no faces into IGES entities and adds them to
 * a body tag held by the shared base class. For wires, create() fires the stage events, then
 * writes either one polyline, when the option is on and no usable edge is curved, or separate
 * curves or a composite. Both routes get their geometry from createWireCurve(), where an empty
 * handle means the edge gave nothing. Points are transformed and added one by one. The base class
 * also supplies the document types and the attribute and layer transfer, and both routes update
 * global counters in iges_options.
 */
#include "ZEMOIgesWireCreator.h"

#include "Hb_Domain.h"
#include "Hb_ErrMgr.h"
#include "Hb_ImportContext.h"
#include "Hb_Observable.h"
#include "IGES_EdgeTag.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "IGES_VertexTag.h"
#include "ZEMOBRepExporter.h"
#include "ZEMOCurve.h"
#include "ZEMODocument.h"
#include "ZEMOEvent.h"
#include "ZEMOIgesAttribImporter.h"
#include "ZEMOStreamFormatter.h"
#include "iges_compcur_102.h"
#include "iges_copsdata_106.h"
#include "iges_curvexltr.h"
#include "iges_genpoint.h"
#include "iges_options.h"
#include "iges_point_116.h"

namespace {

constexpr const char* kStage = "WireEdge";
constexpr const char* kRepType = "BRep";

/// The edge's host curve when it is there and defined; an empty handle otherwise.
ZEMOCurve3DHandle definedCurve(ZEMODefaultBRepExporter& exporter, void* edge)
{
    ZEMOCurve3DHandle curve = exporter.GetWrappedCurveFromWireEdge(edge);
    // Validity is tested first, so isDefined() is not called through an empty handle.
    return curve.IsValid() && curve->isDefined() ? curve : ZEMOCurve3DHandle();
}

// The handle gets its own heap copy, so the point does not depend on the curve it was read from,
// which createCopious() drops after each edge.
iges_genpoint3Handle copyOf(const iges_genpoint3& p) { return iges_genpoint3Handle(new iges_genpoint3(p)); }

} // namespace

// ---- Shared ------------------------------------------------------------------------------------

IGES_FacelessCreator::IGES_FacelessCreator(ZEMODefaultBRepExporter* exporter, Hb_ImportContext* context)
    : m_body(new IGES_BodyTag()), m_context(context), m_exporter(exporter)
{
    if (m_exporter)
        m_exporter->GetAttributeExporter(m_attributes);
}

void IGES_FacelessCreator::documentTypes(const char*& first, const char*& second) const
{
    // Both stay null when the context or the matching document is absent, so callers must accept
    // null type names.
    first = second = nullptr;
    if (!m_context)
        return;
    if (const ZEMODocument* d = m_context->GetFirstDocument())
        first = d->GetDocumentType();
    if (const ZEMODocument* d = m_context->GetSecondDocument())
        second = d->GetDocumentType();
}

void IGES_FacelessCreator::transferFlags(bool& attributes, bool& layers)
{
    attributes = layers = false;
    IGES_OptionDoc::getOptTransferAttribToIges(attributes);
    IGES_OptionDoc::getOptTransferLayer(layers);
}

void IGES_FacelessCreator::transfer(IGES_EntityTag* tag, void* source, bool attributes, bool layers) const
{
    // The two transfers are independent: layers can be passed on while attributes are off. The
    // attribute transfer is also told whether layers are wanted.
    if (attributes)
        ZEMOIgesAttribImporter::transferAttributes(tag, source, m_attributes, layers);
    if (layers)
        ZEMOIgesAttribImporter::transferLayer(tag, source, m_attributes);
}

// ---- Wires -------------------------------------------------------------------------------------

ZEMOIgesWireCreator::ZEMOIgesWireCreator(ZEMODefaultBRepExporter* exporter, Hb_ImportContext* context)
    : IGES_FacelessCreator(exporter, context)
{
}

// Builds the IGES curve for one edge by sending a translator, limited to the edge's domain,
// through the host curve. An empty handle covers a null exporter, an undefined curve and a failed
// translation, so callers need one test.
iges_curveHandle ZEMOIgesWireCreator::createWireCurve(void* edge) const
{
    if (!m_exporter)
        return iges_curveHandle();
    try {
        const ZEMOCurve3DHandle curve = definedCurve(*m_exporter, edge);
        if (!curve.IsValid())
            return iges_curveHandle();
        IGES_CurveTranslator translator(m_exporter->GetWireEdgeDomain(edge));
        curve->traverse(&translator);
        return translator.getCurve();
    } catch (const ZEMOAbortException&) {
        // An abort must reach the caller. The catch-all below would otherwise turn it into an
        // ordinary failed edge and the loop would carry on.
        throw;
    } catch (...) {
        return iges_curveHandle();
    }
}

// Null edges and edges without a defined curve are skipped and do not count against the answer.
// Line, null, line gives true with lines = 2; line, null, arc gives false with lines = 1. With no
// usable edge the result is true and lines is 0, and createCopious() then reports that nothing was
// written.
bool ZEMOIgesWireCreator::checkLineEdges(const ZEMODynamicArray<void*>& edges, int& lines) const
{
    lines = 0;
    if (!m_exporter)
        return false;
    bool allLines = true;
    for (int i = 0; i < edges.Count(); ++i) {
        if (!edges[i])
            continue;
        const ZEMOCurve3DHandle curve = definedCurve(*m_exporter, edges[i]);
        if (!curve.IsValid())
            continue;
        ZEMOCurveTypeCallback3D type;
        curve->traverse(&type);
        if (type.getType() == ZEMOCurveType::Line)
            ++lines;
        else
            allLines = false;
    }
    return allLines;
}

bool ZEMOIgesWireCreator::create(const ZEMODynamicArray<void*>& edges)
{
    if (!m_body.IsValid()) {
        Hb_ErrMgr::checkAbort();
        Hb_ErrMgr::doAssert("ZEMOIgesWireCreator", 123);
        return false;
    }
    const int n = edges.Count();
    const char* first = nullptr;
    const char* second = nullptr;
    documentTypes(first, second);
    bool attributes = false;
    bool layers = false;
    transferFlags(attributes, layers);
    Hb_ObsWraper callback = Hb_ImportMachine::fetchCallbackForEntity("Edge", first, second, false);
    IGES_ObserverUtil::IgesEdgeVerticesTranslationPhase.setMax(n);
    ZEMOStartConversionStageEvent stage(kStage, n, 1.0, true);
    stage.Fire();

    // A wire that writes nothing leaves the written-curve counter as it found it.
    const int writtenBefore = iges_options::iw_ccurve;
    int lines = 0;
    // The edges are examined only when the copious option is on. The polyline route takes neither
    // the callback nor the flags, so edge tags, callbacks and transfers happen only in
    // createComposite().
    const bool written = iges_options::get_iw_wire_as_copious() && checkLineEdges(edges, lines)
                             ? createCopious(edges)
                             : createComposite(edges, callback, attributes, layers);
    stage.SetFinished();
    stage.Fire();
    if (!written)
        iges_options::iw_ccurve = writtenBefore;
    return written;
}

// Joins line edges into one polyline by storing the start of each edge and, at the end, one
// closing point. Edges A-B, B-C and C-D give A, B, C, D: four points for three edges. The order of
// the edges in the array is the order of the points.
bool ZEMOIgesWireCreator::createCopious(const ZEMODynamicArray<void*>& edges)
{
    ZEMODynamicArray<iges_genpoint3Handle> points;
    iges_genpoint3Handle lastEnd;
    for (int i = 0; i < edges.Count(); ++i) {
        ++iges_options::iw_ncurve;
        ++iges_options::iw_ccurve;
        const iges_curveHandle line = createWireCurve(edges[i]);
        if (line.IsValid()) {
            points.Add(copyOf(line->getStartPoint()));
            lastEnd = copyOf(line->getEndPoint());
        }
        ZEMOStartTranslateEntityEvent::Fire(kStage, kRepType, i + 1);
    }
    // lastEnd is set together with the first stored point, so an empty handle here means no edge
    // gave a line and there is no polyline to add.
    if (!lastEnd.IsValid())
        return false;
    // The polyline closes with the end of the last edge that gave a line, whichever edges
    // before or after it gave nothing.
    points.Add(lastEnd);
    m_body->addEnt(iges_entityHandle(new iges_copsdata_106_form12(2, points.Count(), points, iges_xform_124Handle())));
    return true;
}

bool ZEMOIgesWireCreator::createComposite(const ZEMODynamicArray<void*>& edges, Hb_ObsWraper& callback,
                                          bool attributes, bool layers)
{
    const int n = edges.Count();
    Hb_ObsWraper& progress = IGES_ObserverUtil::IgesEdgeVerticesTranslationPhase;
    ++iges_options::iw_ncurve;
    ++iges_options::iw_ccurve;
    // A single edge needs no composite around it, and the solid-as-wires option asks for separate
    // curves. Three edges with the option off give one composite; with it on they give up to three
    // body entities.
    const bool oneByOne = n == 1 || iges_options::get_iw_Solid_as_Wires();
    iges_compcur_102* composite = new iges_compcur_102();
    // The handle holds the composite from the start, while the raw pointer serves addCurve() in
    // the loop. The composite reaches the body only if it collected something.
    const iges_entityHandle compositeHandle(composite);
    int collected = 0;
    int written = 0;
    for (int i = 0; i < n; ++i) {
        const iges_curveHandle curve = createWireCurve(edges[i]);
        iges_curveHandle tagCurve = curve;
        // The tag, the callback and the transfer come before the validity test, so an edge whose
        // curve failed still gets a tag and is still reported to the observer.
        IGES_EdgeTagHandle tag(new IGES_EdgeTag());
        tag->setIgesCurve(tagCurve);
        m_edgeTags.Add(tag);
        callback.setEntityCallback(edges[i], tag.get());
        transfer(tag.get(), edges[i], attributes, layers);

        if (!curve.IsValid()) {
            IGES_System::getSink() << (oneByOne ? "Wire create failed" : "Edge creation failed")
                                   << ZEMOStreamFormatter::endl;
            if (oneByOne)
                --iges_options::iw_ccurve;
        } else {
            if (oneByOne) {
                m_body->addEnt(curve);
                ++written;
            } else {
                composite->addCurve(curve);
                ++collected;
            }
            progress.setDone(i + 1);
        }
        ZEMOStartTranslateEntityEvent::Fire(kStage, kRepType, i + 1);
    }
    // A partly failed wire is still written: three edges with one failure give a composite of two
    // curves. If all fail, the empty composite is left out and the method returns false, which
    // makes create() restore the written-curve counter.
    if (!iges_options::get_iw_Solid_as_Wires() && n >= 2 && collected >= 1) {
        m_body->addEnt(compositeHandle);
        ++written;
    }
    progress.setOver();
    return written > 0;
}

// ---- Points ------------------------------------------------------------------------------------

ZEMOIgesPointCreator::ZEMOIgesPointCreator(ZEMODefaultBRepExporter* exporter, Hb_ImportContext* context)
    : IGES_FacelessCreator(exporter, context)
{
}

// Writes the free points of a body when the option allows it. Without a context there is no
// transform to apply, so nothing is written.
void ZEMOIgesPointCreator::createPoints(void* body)
{
    if (!m_exporter || !m_context || !iges_options::get_iw_write_FreePoint())
        return;
    bool attributes = false;
    bool layers = false;
    transferFlags(attributes, layers);
    const int m = m_exporter->NumberOfDotVertices(body);
    const char* first = nullptr;
    const char* second = nullptr;
    documentTypes(first, second);
    for (int i = 0; i < m; ++i) {
        void* vertex = m_exporter->DotVertexAt(body, i);
        ZEMOPoint3D p = m_exporter->GetPointFromWireVertex(vertex);
        // The transform must come before the entity is built, because the entity is made from the
        // coordinates as they stand at that moment.
        p.Transform(m_context->GetMorph(), true, false);
        const iges_entityHandle point(new iges_point_116(iges_genpoint3(p.x(), p.y(), p.z()), nullptr));
        {
            // The tag is needed only to carry the vertex's attributes and layer to the point
            // entity, so it lives just for this block.
            IGES_VertexTagHandle tag(new IGES_VertexTag(point));
            transfer(tag.get(), vertex, attributes, layers);
        }
        m_body->addEnt(point);
        ++iges_options::iw_cpt;
        Hb_ObsWraper callback = Hb_ImportMachine::fetchCallbackForEntity("WireBody", first, second, false);
        callback.setEntityCallback(body, m_body.get());
        transfer(m_body.get(), body, attributes, layers);
    }
}
