// The B-rep creator: the IGES form of one host solid body.
//
// Each lump of the body becomes a manifold solid B-rep object 186 with a 514 shell per shell
// (the first the outer shell, the others voids), a 510 face per face and a 508 loop per loop.
// One 502 vertex list and one 504 edge list serve every lump of the body. The body is walked
// through the source exporter (the host object that reads the body); curves are written by the
// curve translator, surfaces by the surface translator.
//
// Vertices. Each host vertex gives one 502 entry, in the order of first request: the body's
// vertices, then the vertices of its isolated (degenerate) loops, then any vertex first met on
// an edge. A vertex's index, in the 504 records and the 508 vertex uses, is its position in the
// 502. An edge without vertices (a closed curve) gets a 502 entry of its own at the start of
// its range, used as both its start and its end.
//
// Edges. Every edge of the body whose curve the curve translator writes gives one 504 record;
// the edge map keeps the record and its 1-based position in the 504, so a coedge names its edge
// without searching the list. An edge that writes no curve is left out and the coedges on it
// add nothing to their loops; a loop left without any use is not added to its face.
//
// Registration. For every written edge and face the creator builds a read-side tag (an edge
// tag over the curve, a face tag over the 510), registers the pair (host entity, tag) with the
// host's entity callback of its kind ("Edge", "Face") and carries the host's attributes and
// layer onto the tag's entity when the write options ask for them. The creator keeps these tags
// alive, and their registration valid, until it is destroyed; the destructor breaks their
// cycles. Finally the faces of the written body and the body itself are registered against the
// host body ("Face", "TplgyBody") and take the body's attributes.
//
// Progress. The vertex, edge and face observers of IGES_ObserverUtil count the work; stage
// events "Edge" (weight 0.2, opening), "Lump" (0.8) and "Face" (1.0, opening) and one
// translate-entity event per edge, lump and face go on the event bus.
#pragma once

#include "Hb_Observable.h"
#include "Iges_BodyRepresentations.h"
#include "IGES_TopolHandles.h"
#include "ZEMOHashMap.h"
#include "iges_edgelist_504.h"
#include "iges_face_510.h"
#include "iges_genpoint.h"
#include "iges_loop_508.h"
#include "iges_msbo_186.h"
#include "iges_shell_514.h"
#include "iges_vertlist_502.h"

#include <string>

class Hb_ImportContext;
class IGES_SurfaceTranslator;
class ZEMOAttributeExporter;
class ZEMOBRepExporter;
class ZEMODefaultBRepExporter;

class ZEMOIgesBRepCreator {
public:
    /// An edge of the body as the creator wrote it: its 504 record and the record's 1-based
    /// position in the edge list.
    struct WrittenEdge {
        iges_504_edgeHandle record;
        int index = 0;
    };

    /// Takes the source exporter and the import context (neither owned, both may be null) and
    /// asks the exporter for its attribute exporter. The exporter's kept operations are those
    /// of the host's default exporter: an exporter that is not one counts as no exporter.
    ZEMOIgesBRepCreator(ZEMOBRepExporter* source, Hb_ImportContext* context);
    ZEMOIgesBRepCreator(const ZEMOIgesBRepCreator&) = delete;
    ZEMOIgesBRepCreator& operator=(const ZEMOIgesBRepCreator&) = delete;
    /// Unhooks the tags it registered and releases the lists and maps.
    ~ZEMOIgesBRepCreator();

    /// Builds the 186 objects of the host body `body` into the body tag; true when at least
    /// one was added. False for a null body, without a source exporter and (with an assertion)
    /// without a body tag.
    bool create(void* body);
    /// The body tag of the written solids.
    IGES_BodyTagHandle getBody() const { return m_body; }

    /// The vertex list and the edge list of the body (empty before create).
    iges_vertlist_502Handle getVertexList() const { return m_vertexList; }
    iges_edgelist_504Handle getEdgeList() const { return m_edgeList; }
    /// The source exporter's attribute exporter (null when it has none).
    ZEMOAttributeExporter* getAttributeExporter() const { return m_attributes; }

protected:
    /// The point of the host vertex in the vertex list, appended on first request.
    iges_genpoint3Handle getVertexPoint(void* vertex);
    /// The IGES curve of the host edge over its range; sets the two vertex indices.
    iges_curveHandle createEdgeCurve(void* edge, int& start, int& end);
    iges_msbo_186Handle createSolid(void* lump);
    iges_shell_514Handle createShell(void* shell);
    iges_face_510Handle createFace(void* face, IGES_SurfaceTranslator& surface);
    iges_loop_508Handle createLoop(void* loop);
    /// Registers the faces of the written body and the body itself against the host body.
    void transferBodyAttributes(void* body);

private:
    /// Appends `point` to the vertex list; answers its 1-based position there.
    int appendVertex(const iges_genpoint3Handle& point);
    /// The host's entity callback for entities of `kind` in this translation.
    Hb_ObsWraper callback(const char* kind) const;
    /// Carries the attributes and the layer of `source` onto `tag` as the write options ask.
    void transfer(IGES_EntityTag* tag, void* source) const;

    ZEMOHashMap<void*, WrittenEdge> m_edgeMap;
    ZEMOHashMap<void*, iges_genpoint3Handle> m_vertexMap;
    ZEMOHashMap<iges_genpoint3Handle, int> m_vertexIndex;
    iges_vertlist_502Handle m_vertexList;
    iges_edgelist_504Handle m_edgeList;
    Hb_ImportContext* m_context = nullptr;
    ZEMODefaultBRepExporter* m_source = nullptr;
    ZEMOAttributeExporter* m_attributes = nullptr;
    IGES_BodyTagHandle m_body;
    /// The document types of the context's first and second document ("" without one).
    std::string m_firstType;
    std::string m_secondType;
    /// The tags registered with the entity callbacks, kept while the creator lives.
    ZEMODynamicArray<IGES_EdgeTagHandle> m_edgeTags;
    ZEMODynamicArray<IGES_FaceTagHandle> m_faceTags;
};
