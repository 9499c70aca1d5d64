/*
 * Converts one B-rep body, read through a default B-rep exporter, into IGES manifold solids.
 * create first puts the vertices and edges into a shared 502 vertex list and a shared 504 edge
 * list, then builds a 186 solid from each lump, going down through shells and faces to loops that
 * refer to those lists by index. The order matters: edges need vertex indices, and a loop finds
 * its edges and its vertex only through the maps filled in the earlier phases. List indices count
 * from 1. Alongside the geometry, tags are made to carry callbacks, attributes and layers.
 */
#include "ZEMOIgesBRepCreator.h"

#include "Hb_ErrMgr.h"
#include "Hb_ImportContext.h"
#include "Hb_Observable.h"
#include "IGES_BodyTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "ZEMOBRepExporter.h"
#include "ZEMODocument.h"
#include "ZEMOEvent.h"
#include "ZEMOIgesAttribImporter.h"
#include "iges_curvexltr.h"
#include "iges_options.h"
#include "iges_surfacexltr.h"

namespace {

constexpr const char* kAssertSource = "ZEMOIgesBRepCreator";
constexpr int kAssertLineNoBody = 352;
constexpr int kAssertLinePartnerSense = 186;
constexpr const char* kRepType = "BRep";

// Reports an assertion after giving checkAbort its turn. If this returns, the caller goes on with
// its own fallback: create gives up with false, while createLoop still writes the coedge.
void raiseAssertion(int line)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(kAssertSource, line);
}

// A missing document and a missing type both become an empty string, since building a std::string
// from a null pointer is undefined.
std::string documentType(const ZEMODocument* document)
{
    const char* type = document ? document->GetDocumentType() : nullptr;
    return type ? type : "";
}

/// The two write options that decide what a creator carries onto its tags.
struct TransferFlags {
    bool attributes = false;
    bool layers = false;
    // The options are read at construction, so each transfer works with the settings of that
    // moment. A flag stays false if its getter leaves it untouched.
    TransferFlags()
    {
        IGES_OptionDoc::getOptTransferAttribToIges(attributes);
        IGES_OptionDoc::getOptTransferLayer(layers);
    }
};

/// One stage of the body's conversion: its stage event, opened and finished, one translate
/// event per item, and the progress observer of the stage when it has one.
class Stage {
public:
    // The kind is kept as a bare pointer, so it must outlive the stage; the callers here pass
    // string literals.
    Stage(const char* kind, int count, double weight, bool first, Hb_ObsWraper* observer)
        : m_kind(kind), m_event(kind, count, weight, first), m_observer(observer)
    {
        if (m_observer)
            m_observer->setMax(count);
        m_event.Fire();
    }
    /// Item `index` (from 1) is translated.
    void done(int index)
    {
        ZEMOStartTranslateEntityEvent::Fire(m_kind, kRepType, index);
        if (m_observer)
            m_observer->setDone(index);
    }
    void finish()
    {
        // The same event object is fired twice, at the start and here; SetFinished has to come
        // first so that the second firing reports the end.
        m_event.SetFinished();
        m_event.Fire();
        if (m_observer)
            m_observer->setOver();
    }

private:
    const char* m_kind;
    ZEMOStartConversionStageEvent m_event;
    // Not owned, and null for a stage that reports through events alone, as the lump stage does.
    Hb_ObsWraper* m_observer;
};

} // namespace

// The cast leaves m_source null when the exporter is not a ZEMODefaultBRepExporter; create then
// returns false and the other methods that read the source return empty handles.
ZEMOIgesBRepCreator::ZEMOIgesBRepCreator(ZEMOBRepExporter* source, Hb_ImportContext* context)
    : m_context(context), m_source(dynamic_cast<ZEMODefaultBRepExporter*>(source)),
      m_body(new IGES_BodyTag())
{
    if (m_source)
        m_source->GetAttributeExporter(m_attributes);
    if (m_context) {
        // The types are copied into strings here because callback passes their c_str() pointers on
        // later.
        m_firstType = documentType(m_context->GetFirstDocument());
        m_secondType = documentType(m_context->GetSecondDocument());
    }
}

ZEMOIgesBRepCreator::~ZEMOIgesBRepCreator()
{
    // A destructor must not throw: even the host's abort stops here.
    try {
        // Releases the hooks of the tags collected while edges and shells were converted; they
        // stay hooked for as long as the creator lives.
        for (int i = 0; i < m_faceTags.Count(); ++i)
            m_faceTags[i]->unHook();
        for (int i = 0; i < m_edgeTags.Count(); ++i)
            m_edgeTags[i]->unHook();
    } catch (...) {
    }
}

// The two options act independently: attributes can go without layers and layers without
// attributes. The attribute transfer is also told whether layers are wanted.
void ZEMOIgesBRepCreator::transfer(IGES_EntityTag* tag, void* source) const
{
    const TransferFlags flags;
    if (flags.attributes)
        ZEMOIgesAttribImporter::transferAttributes(tag, source, m_attributes, flags.layers);
    if (flags.layers)
        ZEMOIgesAttribImporter::transferLayer(tag, source, m_attributes);
}

Hb_ObsWraper ZEMOIgesBRepCreator::callback(const char* kind) const
{
    return Hb_ImportMachine::fetchCallbackForEntity(kind, m_firstType.c_str(), m_secondType.c_str(), false);
}

// Adds an entry without looking for an equal one; avoiding duplicates is the work of
// getVertexPoint. The index is the count after the addition, so the first vertex gets 1 and the
// ninth gets 9.
int ZEMOIgesBRepCreator::appendVertex(const iges_genpoint3Handle& point)
{
    m_vertexList->addVertex(point);
    const int index = m_vertexList->count();
    m_vertexIndex.Insert(point, index);
    return index;
}

// ---- The body -------------------------------------------------------------------------------

bool ZEMOIgesBRepCreator::create(void* body)
{
    if (!body)
        return false;
    if (!m_body.IsValid()) {
        raiseAssertion(kAssertLineNoBody);
        return false;
    }
    if (!m_source)
        return false;

    // The lists are replaced on each call, but the vertex and edge maps are not emptied, so use a
    // creator for one body, as ImportSolidBody does.
    m_vertexList = iges_vertlist_502Handle(new iges_vertlist_502());
    m_edgeList = iges_edgelist_504Handle(new iges_edgelist_504());

    // Vertices: those of the body, then those of its isolated loops, each once.
    const int vertices = m_source->GetNumberOfVerticesFromBody(body);
    const int isolated = m_source->GetNumberOfIsolatedLoopsFromBody(body);
    Hb_ObsWraper& vertexPhase = IGES_ObserverUtil::IgesVerticesTranslationPhase;
    vertexPhase.setMax(vertices + isolated);
    int k = 1;
    for (int i = 0; i < vertices + isolated; ++i) {
        // One loop covers both sources: with 8 vertices and 2 isolated loops, i = 8 asks for
        // isolated loop 0 and i = 9 for isolated loop 1.
        void* vertex = i < vertices ? m_source->GetVertexFromBodyAt(body, i)
                                    : m_source->VertexOfDegenerateLoop(
                                          m_source->GetIsolatedLoopFromBodyAt(body, i - vertices));
        if (!vertex)
            continue;
        // Called for its side effect: it enters the vertex in the list and in both maps, and the
        // returned point is not needed here.
        getVertexPoint(vertex);
        vertexPhase.setDone(k++);
    }
    vertexPhase.setOver();

    // Edges: one 504 record for every edge whose curve is written.
    Hb_ObsWraper edgeCallback = callback("Edge");
    const int edges = m_source->NumberOfEdgesOfBody(body);
    // Edges carry 0.2 of the stage weight and the lumps below the other 0.8.
    Stage edgeStage("Edge", edges, 0.2, true, &IGES_ObserverUtil::IgesEdgesTranslationPhase);
    for (int i = 0; i < edges; ++i) {
        void* edge = m_source->EdgeOfBodyAt(body, i);
        // createEdgeCurve replaces both values with vertex list indices before it returns a curve.
        // They survive only when there is no curve, and then the edge is skipped.
        int start = -1;
        int end = 9999;
        const iges_curveHandle curve = createEdgeCurve(edge, start, end);
        // A skipped edge gets no record, no tag and no entry in m_edgeMap, which is how createLoop
        // later knows to leave out its coedges.
        if (!curve.IsValid())
            continue;
        const iges_504_edgeHandle record(new iges_504_edge(curve, m_vertexList, start, end));

        const IGES_EdgeTagHandle tag(new IGES_EdgeTag(curve, false));
        m_edgeTags.Add(tag);
        edgeCallback.setEntityCallback(edge, tag.get());
        transfer(tag.get(), edge);

        // The record must be added before count() is read, since the count then equals the
        // record's own index. If the exporter lists an edge twice, the map keeps the first record.
        m_edgeList->addEdge(record);
        if (!m_edgeMap.Contains(edge))
            m_edgeMap.Insert(edge, WrittenEdge{record, m_edgeList->count()});

        // The number passed is the position in the body, not the number of records: if the second
        // of three edges has no curve, 1 and 3 are reported.
        edgeStage.done(i + 1);
    }
    edgeStage.finish();

    // Lumps: one 186 each.
    bool added = false;
    const int lumps = m_source->NumberOfLumps(body);
    Stage lumpStage("Lump", lumps, 0.8, false, nullptr);
    for (int j = 0; j < lumps; ++j) {
        // iw_nmsbo counts the lumps tried and iw_cmsbo those that gave a solid. ImportSolidBody
        // saves both before calling create so that it can take these steps back.
        ++iges_options::iw_nmsbo;
        const iges_msbo_186Handle solid = createSolid(m_source->LumpAt(body, j));
        if (solid.IsValid()) {
            ++iges_options::iw_cmsbo;
            m_body->addEnt(iges_entityHandle(solid));
            added = true;
        }
        lumpStage.done(j + 1);
    }
    lumpStage.finish();

    // Runs after the lump loop because it asks m_body for its faces, which come from the solids
    // added there.
    transferBodyAttributes(body);
    return added;
}

// Gives the faces of the finished body the attributes of the body, apart from what createShell
// took from each host face. Layers are transferred here to the body tag alone.
void ZEMOIgesBRepCreator::transferBodyAttributes(void* body)
{
    const TransferFlags flags;
    Hb_ObsWraper faceCallback = callback("Face");
    const ZEMODynamicArray<IGES_FaceTagHandle> faces = m_body->getFaces();
    for (int i = 0; i < faces.Count(); ++i) {
        faceCallback.setEntityCallback(body, faces[i].get());
        if (flags.attributes)
            ZEMOIgesAttribImporter::transferAttributes(faces[i].get(), body, m_attributes, flags.layers);
    }
    callback("TplgyBody").setEntityCallback(body, m_body.get());
    transfer(m_body.get(), body);
}

// ---- Vertices and edges ---------------------------------------------------------------------

iges_genpoint3Handle ZEMOIgesBRepCreator::getVertexPoint(void* vertex)
{
    if (!m_source || !vertex)
        return iges_genpoint3Handle();
    iges_genpoint3Handle point;
    // A vertex seen before returns the same point handle, so edges that meet at it share one 502
    // entry.
    if (m_vertexMap.Find(vertex, point))
        return point;
    const ZEMOPoint3D p = m_source->PointOfVertex(vertex);
    point = iges_genpoint3Handle(new iges_genpoint3(p.x(), p.y(), p.z()));
    // Getting from a host vertex to its list index takes two steps: m_vertexMap leads to the point
    // and m_vertexIndex from the point to the index. Both must be filled together, or the lookups
    // in createEdgeCurve and createLoop fail.
    m_vertexMap.Insert(vertex, point);
    appendVertex(point);
    return point;
}

iges_curveHandle ZEMOIgesBRepCreator::createEdgeCurve(void* edge, int& start, int& end)
{
    if (!m_source)
        return iges_curveHandle();
    void* from = m_source->EdgeStartVertex(edge);
    void* to = m_source->EdgeEndVertex(edge);
    const Hb_Domain range = m_source->EdgeRange(edge);
    const ZEMOCurve3DHandle curve = m_source->CurveOfEdge(edge);
    // Tested before any point is appended, so an edge without a curve leaves no stray entries in
    // the vertex list.
    if (!curve)
        return iges_curveHandle();

    // A vertex the edge lacks becomes a 502 entry of its own at that end of the range; a closed
    // edge without vertices gets one at the start of its range for both ends.
    const auto pointAt = [&](double t) {
        const ZEMOPoint3D p = curve->eval(t);
        return iges_genpoint3Handle(new iges_genpoint3(p.x(), p.y(), p.z()));
    };
    // With 8 vertices already listed, a full circle without vertices adds entry 9 and gets start =
    // end = 9.
    if (!from && !to) {
        start = end = appendVertex(pointAt(range.low()));
    } else {
        // getVertexPoint enters a vertex that the first phase did not list, so the index lookup
        // finds it in either case.
        if (from)
            m_vertexIndex.Find(getVertexPoint(from), start);
        else
            start = appendVertex(pointAt(range.low()));
        if (to)
            m_vertexIndex.Find(getVertexPoint(to), end);
        else
            end = appendVertex(pointAt(range.high()));
    }

    IGES_CurveTranslator translator(range);
    // The curve calls the translator back with its concrete type; the translator holds the IGES
    // curve only after this call.
    curve->traverse(&translator);
    return translator.getCurve();
}

// ---- Lumps, shells, faces and loops ---------------------------------------------------------

iges_msbo_186Handle ZEMOIgesBRepCreator::createSolid(void* lump)
{
    if (!m_source)
        return iges_msbo_186Handle();
    const iges_msbo_186Handle solid(new iges_msbo_186());
    // Shell 0 of the lump is taken as the outer shell and the remaining ones become voids, so the
    // exporter's shell order decides which is which.
    solid->setShell(createShell(m_source->ShellOfLumpAt(lump, 0)));
    solid->setOrientation(1);
    const int shells = m_source->NumberOfShellsOfLump(lump);
    for (int i = 1; i < shells; ++i)
        solid->addVoidShell(createShell(m_source->ShellOfLumpAt(lump, i)), 1);
    // Each solid receives the whole vertex list of the body, not just the vertices its own lump
    // uses.
    for (int i = 1; i <= m_vertexList->count(); ++i)
        solid->setVertex(m_vertexList->get_vertex(i));
    return solid;
}

iges_shell_514Handle ZEMOIgesBRepCreator::createShell(void* shell)
{
    if (!m_source)
        return iges_shell_514Handle();
    const iges_shell_514Handle result(new iges_shell_514());
    Hb_ObsWraper faceCallback = callback("Face");
    const int faces = m_source->NumberOfFacesOfShell(shell);
    Stage faceStage("Face", faces, 1.0, true, &IGES_ObserverUtil::IgesFacesTranslationPhase);
    for (int i = 0; i < faces; ++i) {
        void* face = m_source->FaceOfShellAt(shell, i);
        // Made here rather than in createFace because the surface sense is needed after that call;
        // getSense has its answer only once createFace has passed the surface through the
        // translator.
        IGES_SurfaceTranslator surface(m_source->ParameterBoxOfFace(face));
        const iges_face_510Handle written = createFace(face, surface);

        const IGES_FaceTagHandle tag = IGES_FaceTag::make(iges_entityHandle(written), true);
        // Keeping the handle lets the destructor unhook the tag once the body is done.
        m_faceTags.Add(tag);
        faceCallback.setEntityCallback(face, tag.get());
        transfer(tag.get(), face);

        result->addFace(written, surface.getSense() ? 1 : 0);
        faceStage.done(i + 1);
    }
    faceStage.finish();
    return result;
}

// Builds the loops, then the surface. Loops that createLoop refuses or that fail their own
// validity check are left out, and the face is still returned.
iges_face_510Handle ZEMOIgesBRepCreator::createFace(void* face, IGES_SurfaceTranslator& surface)
{
    if (!m_source)
        return iges_face_510Handle();
    const iges_face_510Handle result(new iges_face_510());
    const int loops = m_source->NumberOfLoopsOfFace(face);
    for (int i = 0; i < loops; ++i) {
        void* loop = m_source->LoopOfFaceAt(face, i);
        const iges_loop_508Handle written = createLoop(loop);
        if (written.IsValid() && written->checkValidity())
            result->addLoop(written, m_source->IsOuterLoop(loop) ? 1 : 0);
    }
    const Hb_Surface3Handle host = m_source->SurfaceOfFace(face);
    if (host)
        host->traverse(&surface);
    result->setGeometry(surface.getSurface());
    return result;
}

// A loop becomes a set of edge uses or, when it is degenerate and no edge was written, a single
// vertex use. A loop without coedges that is not degenerate gives an invalid handle, which
// createFace skips.
iges_loop_508Handle ZEMOIgesBRepCreator::createLoop(void* loop)
{
    if (!m_source)
        return iges_loop_508Handle();
    const iges_loop_508Handle result(new iges_loop_508());
    const int coedges = m_source->NumberOfCoedgesOfLoop(loop);
    if (coedges > 0) {
        for (int i = 0; i < coedges; ++i) {
            void* coedge = m_source->CoedgeOfLoopAt(loop, i);
            const bool sense = m_source->CoedgeSense(coedge);
            void* partner = m_source->PartnerCoedge(coedge);
            // Two coedges that share an edge of a manifold solid run along it in opposite
            // directions, so equal senses raise the assertion.
            if (partner && m_source->CoedgeSense(partner) == sense)
                raiseAssertion(kAssertLinePartnerSense);
            const WrittenEdge* edge = m_edgeMap.Lookup(m_source->EdgeOfCoedge(coedge));
            if (edge)
                result->addEdge(m_edgeList, edge->index, sense ? 1 : 0);
        }
        // A degenerate loop whose coedge has no written edge (a lone vertex) is still its
        // vertex use.
        if (result->no_of_edges() > 0 || !m_source->IsLoopDegenerate(loop))
            return result;
    } else if (!m_source->IsLoopDegenerate(loop)) {
        return iges_loop_508Handle();
    }
    iges_genpoint3Handle point;
    int index = 0;
    // The first phase of create entered the vertices of isolated loops, so both lookups can
    // succeed here. If either fails, no vertex use is added.
    if (m_vertexMap.Find(m_source->VertexOfDegenerateLoop(loop), point) && m_vertexIndex.Find(point, index))
        result->addVertex(m_vertexList, index, 1);
    return result;
}
