/*
 * Answers the host's B-rep queries from the topology tags of an IGES document. Bodies, faces,
 * edges and the other items cross the interface as void pointers that hold the address of the
 * tag's IGES_EntityTag base; out and outHandle make them, and in turns them back into the concrete
 * tag. Most queries are a single call on that tag, with a fixed answer for a null pointer. The
 * body edge queries are different: they share a list kept for the last body asked about.
 */
#include "ZEMOIgesBRepExporter.h"

#include "Hb_Def.h"
#include "IGES_BodyTag.h"
#include "IGES_CoedgeTag.h"
#include "IGES_DocumentTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_LumpTag.h"
#include "IGES_OptionBridge.h"
#include "IGES_ShellTag.h"
#include "IGES_VertexTag.h"
#include "ZEMOIgesAttributeExporter.h"
#include "iges_entity.h"

#include <new>

namespace {

/// The host's pointer of a tag: its address as an IGES_EntityTag.
template <class Tag>
void* out(Tag* tag)
{
    // The conversion to the base can change the address, so a pointer has to pass through
    // IGES_EntityTag in both directions. Casting a void pointer straight to the concrete tag could
    // miss the object.
    return tag ? static_cast<IGES_EntityTag*>(tag) : nullptr;
}

// The raw pointer takes no reference on the tag, so something else must hold the tag for as long
// as the host uses the pointer.
template <class Handle>
void* outHandle(const Handle& handle)
{
    return out(handle.get());
}

/// The tag of a host pointer.
template <class Tag>
Tag* in(void* pointer)
{
    // Reverses out without checking the type: the caller must pass a pointer to the kind of tag
    // the query expects, as a face given as an edge would go unnoticed.
    return static_cast<Tag*>(static_cast<IGES_EntityTag*>(pointer));
}

// The range answered for a null edge or coedge, built from zeros and the knot tolerance.
Hb_Domain nullDomain() { return Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot); }

} // namespace

// The document is cast without a check, so it must be an IGES_DocumentTag. The nothrow allocation
// leaves m_attributes null when memory runs out, instead of making the constructor throw.
ZEMOIgesBRepExporter::ZEMOIgesBRepExporter(ZEMODocument& document)
    : ZEMODefaultBRepExporter(document),
      m_document(static_cast<IGES_DocumentTag*>(&document)),
      m_attributes(new (std::nothrow) ZEMOIgesAttributeExporter())
{
}

ZEMOIgesBRepExporter::~ZEMOIgesBRepExporter()
{
    // The own document pointer is dropped before the base lets go of the document, and the
    // attribute exporter is deleted last.
    m_document = nullptr;
    ClearDocument();
    delete m_attributes;
}

ZEMIResult ZEMOIgesBRepExporter::SetOptions() { return applyReadOptions(this); }

ZEMIResult ZEMOIgesBRepExporter::AddDefaultOptions(ZEMOOptions* options) { return addDefaultReadOptions(options); }

// Without a document the answer is the code kBRepNotGiven, not success.
ZEMIResult ZEMOIgesBRepExporter::PreProcess() { return m_document ? m_document->preProcess() : ZEMIResult(kBRepNotGiven); }

// The exporter keeps ownership and deletes the object in its destructor, so callers must neither
// delete it nor use it after that. The result is 0 even when the pointer handed out is null.
ZEMIResult ZEMOIgesBRepExporter::GetAttributeExporter(ZEMOAttributeExporter*& exporter)
{
    exporter = m_attributes;
    return 0;
}

int ZEMOIgesBRepExporter::NumberOfBodies() { return m_document ? m_document->GetNumberOfSolids() : 0; }

void* ZEMOIgesBRepExporter::BodyAt(int i)
{
    // The index goes to the document as it is; callers stay below NumberOfBodies. The tag returned
    // is taken to be a body tag without a check.
    return m_document ? out(static_cast<IGES_BodyTag*>(m_document->GetSolidAt(i))) : nullptr;
}

void* ZEMOIgesBRepExporter::CopyBody(void* body) { return body ? outHandle(in<IGES_BodyTag>(body)->Copy()) : nullptr; }

void ZEMOIgesBRepExporter::TransformBody(void* body, const ZEMOMorph3D& morph)
{
    if (body)
        in<IGES_BodyTag>(body)->apply(morph);
}

// Solid here means that the tag reports a topology body. A null body answers false to this and to
// the three queries that follow.
bool ZEMOIgesBRepExporter::IsSolidBody(void* body) { return body && in<IGES_BodyTag>(body)->IsTopologyBody(); }
bool ZEMOIgesBRepExporter::IsSheetBody(void* body) { return body && in<IGES_BodyTag>(body)->IsSheetBody(); }
bool ZEMOIgesBRepExporter::IsWireBody(void* body) { return body && in<IGES_BodyTag>(body)->IsWireBody(); }
bool ZEMOIgesBRepExporter::IsPointBody(void* body) { return body && in<IGES_BodyTag>(body)->IsVertexBody(); }

int ZEMOIgesBRepExporter::BodyIdentifier(void* body)
{
    // Only a body with at least one trim face has an identifier, the DE line of its IGES info. The
    // value 0 stands for none: a null body, no trim face or no info.
    if (!body || in<IGES_BodyTag>(body)->getNumberOfTrimFaces() < 1)
        return 0;
    const iges_ent_infoHandle info = in<IGES_BodyTag>(body)->getIGESInfo(1);
    return info.IsValid() ? info->DE_line() : 0;
}

// In this and the other indexed queries that pass straight to a tag, the index is not checked
// here; the caller keeps it between 0 and the matching count.
int ZEMOIgesBRepExporter::NumberOfLumps(void* body) { return body ? in<IGES_BodyTag>(body)->getNumberOfLumps() : 0; }
void* ZEMOIgesBRepExporter::LumpAt(void* body, int i) { return body ? outHandle(in<IGES_BodyTag>(body)->getLumpAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfFacesOfBody(void* body) { return body ? in<IGES_BodyTag>(body)->getNumberOfFaces() : 0; }
void* ZEMOIgesBRepExporter::FaceOfBodyAt(void* body, int i) { return body ? outHandle(in<IGES_BodyTag>(body)->getFaceAt(i)) : nullptr; }

// Keeps the shell edges of the last body, so walking n edges through EdgeOfBodyAt builds the list
// once and not n times. The reference is good until another body is asked for, and edges added to
// the same body after the first query are not seen.
const ZEMODynamicArray<IGES_EdgeTagHandle>& ZEMOIgesBRepExporter::edgesOf(void* body)
{
    if (m_edgeBody.get() != in<IGES_BodyTag>(body)) {
        // Storing a handle and not a bare pointer keeps the body alive. A new body therefore
        // cannot appear at the same address and be taken for the cached one.
        m_edgeBody = IGES_BodyTagHandle(in<IGES_BodyTag>(body));
        m_bodyEdges = m_edgeBody->getShellEdges();
    }
    return m_bodyEdges;
}

void* ZEMOIgesBRepExporter::EdgeOfBodyAt(void* body, int i)
{
    if (!body)
        return nullptr;
    const ZEMODynamicArray<IGES_EdgeTagHandle>& edges = edgesOf(body);
    // The list is indexed directly, so the range is checked here: with 12 edges, i = 11 is the
    // last valid index and i = 12 gives null.
    return i >= 0 && i < edges.Count() ? outHandle(edges[i]) : nullptr;
}

// Uses the same cached list as EdgeOfBodyAt, so the count and the items agree while one body is
// walked.
int ZEMOIgesBRepExporter::NumberOfEdgesOfBody(void* body) { return body ? edgesOf(body).Count() : 0; }

// The order of the shells matters to a reader such as ZEMOIgesBRepCreator, which takes shell 0 as
// the outer one.
void* ZEMOIgesBRepExporter::ShellOfLumpAt(void* lump, int i) { return lump ? outHandle(in<IGES_LumpTag>(lump)->getShellAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfShellsOfLump(void* lump) { return lump ? in<IGES_LumpTag>(lump)->getNumberOfShells() : 0; }
void* ZEMOIgesBRepExporter::FaceOfShellAt(void* shell, int i) { return shell ? outHandle(in<IGES_ShellTag>(shell)->getFaceAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfFacesOfShell(void* shell) { return shell ? in<IGES_ShellTag>(shell)->getNumberOfFaces() : 0; }

// A null face counts as forward, whereas a null coedge in CoedgeSense counts as reversed.
bool ZEMOIgesBRepExporter::FaceSense(void* face) { return !face || in<IGES_FaceTag>(face)->isForward(); }
bool ZEMOIgesBRepExporter::IsFaceFree(void* face) { return face && in<IGES_FaceTag>(face)->IsFaceFree(); }
void* ZEMOIgesBRepExporter::LoopOfFaceAt(void* face, int i) { return face ? outHandle(in<IGES_FaceTag>(face)->getLoopAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfLoopsOfFace(void* face) { return face ? in<IGES_FaceTag>(face)->getNumberOfLoops() : 0; }
void* ZEMOIgesBRepExporter::EdgeOfFaceAt(void* face, int i) { return face ? outHandle(in<IGES_FaceTag>(face)->getEdgeAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfEdgesOfFace(void* face) { return face ? in<IGES_FaceTag>(face)->getNumberOfEdges() : 0; }
// A null face gives an empty handle, so callers test the handle before they traverse or evaluate
// the surface.
Hb_Surface3Handle ZEMOIgesBRepExporter::SurfaceOfFace(void* face) { return face ? in<IGES_FaceTag>(face)->wrappedSurface() : Hb_Surface3Handle(); }
Hb_Span ZEMOIgesBRepExporter::ParameterBoxOfFace(void* face) { return face ? in<IGES_FaceTag>(face)->getSpan() : Hb_Span(); }

void* ZEMOIgesBRepExporter::CoedgeOfLoopAt(void* loop, int i) { return loop ? outHandle(in<IGES_LoopTag>(loop)->getCoedgeAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfCoedgesOfLoop(void* loop) { return loop ? in<IGES_LoopTag>(loop)->getNumberOfCoedges() : 0; }
// A null loop is reported as degenerate but never as outer.
bool ZEMOIgesBRepExporter::IsLoopDegenerate(void* loop) { return !loop || in<IGES_LoopTag>(loop)->isDegenerate(); }
bool ZEMOIgesBRepExporter::IsOuterLoop(void* loop) { return loop && in<IGES_LoopTag>(loop)->isOuterLoop(); }
void* ZEMOIgesBRepExporter::VertexOfDegenerateLoop(void* loop) { return loop ? outHandle(in<IGES_LoopTag>(loop)->getVertex()) : nullptr; }
void* ZEMOIgesBRepExporter::FaceOfLoop(void* loop) { return loop ? outHandle(in<IGES_LoopTag>(loop)->getFace()) : nullptr; }

// Because null answers false, a caller comparing the senses of partners must test the partner for
// null first, as createLoop does; a missing partner would otherwise look like a reversed one.
bool ZEMOIgesBRepExporter::CoedgeSense(void* coedge) { return coedge && in<IGES_CoedgeTag>(coedge)->isForward(); }
void* ZEMOIgesBRepExporter::EdgeOfCoedge(void* coedge) { return coedge ? outHandle(in<IGES_CoedgeTag>(coedge)->getEdge()) : nullptr; }
void* ZEMOIgesBRepExporter::LoopOfCoedge(void* coedge) { return coedge ? outHandle(in<IGES_CoedgeTag>(coedge)->getLoop()) : nullptr; }
ZEMOCurve2DHandle ZEMOIgesBRepExporter::PCurveOfCoedge(void* coedge) { return coedge ? in<IGES_CoedgeTag>(coedge)->wrappedPCurve() : ZEMOCurve2DHandle(); }
Hb_Domain ZEMOIgesBRepExporter::CoedgeRange(void* coedge) { return coedge ? in<IGES_CoedgeTag>(coedge)->getDomain() : nullDomain(); }
// Null also means that the coedge has no partner, since an empty handle turns into a null pointer.
void* ZEMOIgesBRepExporter::PartnerCoedge(void* coedge) { return coedge ? outHandle(in<IGES_CoedgeTag>(coedge)->getPartner()) : nullptr; }
void* ZEMOIgesBRepExporter::NextCoedge(void* coedge) { return coedge ? outHandle(in<IGES_CoedgeTag>(coedge)->getNext()) : nullptr; }
void* ZEMOIgesBRepExporter::PreviousCoedge(void* coedge) { return coedge ? outHandle(in<IGES_CoedgeTag>(coedge)->getPrevious()) : nullptr; }

void* ZEMOIgesBRepExporter::CoedgeOfEdgeAt(void* edge, int i) { return edge ? outHandle(in<IGES_EdgeTag>(edge)->getCoedgeAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfCoedgesOfEdge(void* edge) { return edge ? in<IGES_EdgeTag>(edge)->getNumberOfCoedges() : 0; }
// Null comes back both for a null edge and for an edge without a start vertex. ZEMOIgesBRepCreator
// then makes a point from the start of the edge's range.
void* ZEMOIgesBRepExporter::EdgeStartVertex(void* edge) { return edge ? outHandle(in<IGES_EdgeTag>(edge)->getStartVertex()) : nullptr; }
void* ZEMOIgesBRepExporter::EdgeEndVertex(void* edge) { return edge ? outHandle(in<IGES_EdgeTag>(edge)->getEndVertex()) : nullptr; }
Hb_Domain ZEMOIgesBRepExporter::EdgeRange(void* edge) { return edge ? in<IGES_EdgeTag>(edge)->getDomain() : nullDomain(); }
ZEMOCurve3DHandle ZEMOIgesBRepExporter::CurveOfEdge(void* edge) { return edge ? in<IGES_EdgeTag>(edge)->wrappedCurve() : ZEMOCurve3DHandle(); }
// A null vertex gives a default point, which looks like any other result, so the caller has to
// test the vertex itself.
ZEMOPoint3D ZEMOIgesBRepExporter::PointOfVertex(void* vertex) { return vertex ? in<IGES_VertexTag>(vertex)->getPoint() : ZEMOPoint3D(); }
void* ZEMOIgesBRepExporter::EdgeAtVertex(void* vertex, int i) { return vertex ? outHandle(in<IGES_VertexTag>(vertex)->getEdgeAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfEdgesAtVertex(void* vertex) { return vertex ? in<IGES_VertexTag>(vertex)->getNumberOfEdges() : 0; }

// Trim faces are reached through calls of their own on the body tag, separate from the topological
// faces of NumberOfFacesOfBody and FaceOfBodyAt.
int ZEMOIgesBRepExporter::NumberOfTrimFaces(void* body) { return body ? in<IGES_BodyTag>(body)->getNumberOfTrimFaces() : 0; }
void* ZEMOIgesBRepExporter::TrimFaceAt(void* body, int i) { return body ? outHandle(in<IGES_BodyTag>(body)->getTrimFaceAt(i)) : nullptr; }
// A trim face is also an IGES_FaceTag, so its loops are read by the ordinary face queries.
void* ZEMOIgesBRepExporter::LoopOfTrimFaceAt(void* face, int i) { return LoopOfFaceAt(face, i); }
int ZEMOIgesBRepExporter::NumberOfLoopsOfTrimFace(void* face) { return NumberOfLoopsOfFace(face); }
// The fallback for a null face is 2, not the 0 that the count queries give.
int ZEMOIgesBRepExporter::TrimCurvePreference(void* face) { return face ? in<IGES_FaceTag>(face)->getTrimCrvPref() : 2; }
// Wire edges are not part of edgesOf, which collects shell edges only.
void* ZEMOIgesBRepExporter::WireEdgeAt(void* body, int i) { return body ? outHandle(in<IGES_BodyTag>(body)->getWireEdgeAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfWireEdges(void* body) { return body ? in<IGES_BodyTag>(body)->getNumberOfWireEdges() : 0; }
// The body tag is passed to out here and not to outHandle, because GetWireVertexAt yields a plain
// pointer.
void* ZEMOIgesBRepExporter::WireVertexAt(void* body, int i) { return body ? out(in<IGES_BodyTag>(body)->GetWireVertexAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfWireVertices(void* body) { return body ? in<IGES_BodyTag>(body)->GetNumberOfWireVertices() : 0; }
// Dot vertices are counted apart from wire vertices; the importer writes them as isolated points
// after the wire edges.
void* ZEMOIgesBRepExporter::DotVertexAt(void* body, int i) { return body ? outHandle(in<IGES_BodyTag>(body)->getDotVertexAt(i)) : nullptr; }
int ZEMOIgesBRepExporter::NumberOfDotVertices(void* body) { return body ? in<IGES_BodyTag>(body)->getNumberOfDotVertices() : 0; }
