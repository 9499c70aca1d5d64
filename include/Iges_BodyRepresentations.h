// The three representations a body tag holds: a solid of lumps (from 186 solids), a sheet of
// trimmed faces (from trimmed, bounded and bare surfaces, from 510 faces and from the faces of
// free 514 shells) and a wire of
// edges (from curves) with dot vertices (from points).
//
// Each representation keeps, beside its tags, the entities it was made from ("elements"), in
// the order added. Each is reference-counted and held through its handle; the tags below it
// form cycles that unHook breaks (the body tag's release does it for all three).
//
// Sharing. Building a sheet face or a wire empties the sharing maps first, so the edges and
// vertices of one sheet face, or of one wire, are shared within it and with nothing else; the
// shells of a solid empty them themselves. Faces taken from another body bring their edges
// and vertices with them and leave the maps alone.
//
// Wires. A composite 102 is flattened into its members: nested composites are expanded at
// their place, copious data 106 that cannot give a curve (fewer than two distinct points) are
// skipped, and a composite met again inside its own expansion is not expanded again (a cycle
// of references ends there), while members repeated side by side stay. A 142 gives the wire of
// its model-space curve; a 116 a dot vertex; a 112 of linear segments one line edge per
// segment; a 126 of four poles whose two ends each repeat a pole has those poles shifted
// apart first (the 126 itself changes); any other curve one edge.
#pragma once

#include "IGES_ShellTag.h"
#include "IGES_TopolHandles.h"
#include "ZEMODynamicArray.h"
#include "ZEMOReferenceCount.h"
#include "iges_compcur_102.h"
#include "iges_entityHandle.h"

class IGES_BodyTag;
class IGES_VertexTag;
class ZEMOMorph3D;
class iges_ent_infoHandle;

/// Handle on a body tag.
class IGES_BodyTagHandle : public iges_handle<IGES_BodyTag> {
public:
    using iges_handle::iges_handle;
};

/// The solid representation: lumps made from 186 solids.
class Iges_SolidBody : public ZEMOReferenceCount {
public:
    /// A lump of `solid` (a 186) and `solid` as the first element.
    explicit Iges_SolidBody(iges_entityHandle solid);
    Iges_SolidBody(const Iges_SolidBody&) = default;
    Iges_SolidBody& operator=(const Iges_SolidBody&) = delete;
    ~Iges_SolidBody() override;

    /// One more lump of `solid`; the topology is not tested again, the maps not emptied here.
    void addLump(iges_entityHandle solid);
    iges_entityHandle getElem() const;
    ZEMODynamicArray<iges_entityHandle> getElements() const { return m_elements; }
    int getNumEnt() const { return m_elements.Count(); }
    bool isEmpty() const { return m_lumps.Count() == 0; }
    bool isTopologyBad() const { return m_topologyBad; }
    /// Moves every lump.
    void apply(const ZEMOMorph3D& morph);

    int getNumberOfLumps() const { return m_lumps.Count(); }
    IGES_LumpTagHandle getLumpAt(int i) const;
    /// The faces of every shell of every lump, in lump, shell, face order, each once.
    ZEMODynamicArray<IGES_FaceTagHandle> getFaces() const;
    int getNumberOfFaces() const;
    /// Face `i` of the walk lump by lump, shell by shell; empty when the walk ends first.
    IGES_FaceTagHandle getFaceAt(int i) const;
    /// The edges of every shell (each shell's own order), each once.
    ZEMODynamicArray<IGES_EdgeTagHandle> getEdges() const;
    int getNumberOfEdges() const;
    IGES_EdgeTagHandle getEdgeAt(int i) const;
    /// The edges of every shell, shell after shell (an edge two shells share comes once for
    /// each): the walk that getNumberOfEdges counts and getEdgeAt indexes, in one call.
    ZEMODynamicArray<IGES_EdgeTagHandle> getShellEdges() const;
    /// The entity information of the first 186, whatever the index.
    iges_ent_infoHandle getIGESInfo(int) const;
    /// Sets the topology-bad flag: true when some coedge of a face of the solid (isolated
    /// loops left out) has no partner or itself as partner, a partner of the same sense, a
    /// partner whose own partner is another coedge, or a neighbour in its loop that does not
    /// meet it at the same vertex tag.
    void checkTopology();
    /// Repairs the solid's coedges for clients: the loops first, then, when every loop was
    /// repaired, the orientation of the faces across each shell. Failures are logged.
    void refineTopology();
    /// Unhooks every lump.
    void unHook();

private:
    ZEMODynamicArray<IGES_LumpTagHandle> m_lumps;
    ZEMODynamicArray<iges_entityHandle> m_elements;
    bool m_topologyBad = false;
};

/// The sheet representation: trimmed faces.
class Iges_SheetBody : public ZEMOReferenceCount {
public:
    /// No faces.
    Iges_SheetBody() = default;
    /// addFace(entity): the sheet stands even when that face fails.
    explicit Iges_SheetBody(iges_entityHandle entity);
    Iges_SheetBody(const Iges_SheetBody&) = default;
    Iges_SheetBody& operator=(const Iges_SheetBody&) = delete;
    ~Iges_SheetBody() override = default;

    /// Empties the sharing maps, builds the face of `entity` (forward) and keeps it with
    /// `entity` when it is valid; otherwise unhooks it and logs "Entity failed to get
    /// converted. DE: " with the entity's DE number.
    void addFace(iges_entityHandle entity);
    /// The faces of the free shell `shell` (a 514 that no solid reads), each built with the
    /// sense of the shell's orientation flag for it and kept with its 510 when it is valid.
    /// The sharing maps are emptied once, so the faces share edges and vertices with each
    /// other and with nothing else. The shell's tag is kept, so that unHook also reaches the
    /// faces left out (they may share edges with faces that were kept).
    void addShell(const iges_shell_514Handle& shell);
    /// Appends both as they are: no test, no sharing maps.
    void addFreeSurfaceFace(IGES_FaceTagHandle face, iges_entityHandle entity);
    /// Appends every face of `body`'s solid (lump, shell, face order, each once) with its 510;
    /// the faces keep the edges and vertices they share with that solid.
    void addMSBOFace(IGES_BodyTagHandle body);
    iges_entityHandle getElem() const;
    ZEMODynamicArray<iges_entityHandle> getElements() const { return m_elements; }
    int getNumEnt() const { return m_elements.Count(); }
    bool isEmpty() const { return m_faces.Count() == 0; }
    /// Moves every face, then every edge and each of their vertices once.
    void apply(const ZEMOMorph3D& morph);

    int getNumberOfTrimFaces() const { return m_faces.Count(); }
    IGES_FaceTagHandle getTrimFaceAt(int i) const;
    ZEMODynamicArray<IGES_FaceTagHandle> getTrimFaces() const { return m_faces; }
    /// The edges of every face in order, each once, in order of first appearance.
    ZEMODynamicArray<IGES_EdgeTagHandle> getEdges() const;
    /// The entity information of face `i` - 1 (from 1); empty outside.
    iges_ent_infoHandle getIGESInfo(int i) const;
    /// Unhooks every face and every free shell.
    void unHook();

private:
    ZEMODynamicArray<IGES_FaceTagHandle> m_faces;
    ZEMODynamicArray<iges_entityHandle> m_elements;
    ZEMODynamicArray<IGES_ShellTagHandle> m_shells;
};

/// The wire representation: edges of curves and dot vertices of points.
class Iges_WireBody : public ZEMOReferenceCount {
public:
    /// addWire(entity); then, when the curve-degeneracy option is on, the curve of every wire
    /// edge is given its degeneracy fix.
    explicit Iges_WireBody(iges_entityHandle entity);
    Iges_WireBody(const Iges_WireBody&) = default;
    Iges_WireBody& operator=(const Iges_WireBody&) = delete;
    ~Iges_WireBody() override = default;

    /// Empties the sharing maps, then adds the edges or the dot vertex of `entity` (see the
    /// header comment); curves that give no edge are logged "Entity failed to get converted.
    /// DE: " with their DE number.
    void addWire(iges_entityHandle entity);
    iges_entityHandle getElem() const;
    ZEMODynamicArray<iges_entityHandle> getElements() const { return m_elements; }
    int getNumEnt() const { return m_elements.Count(); }
    /// No wire edge and no dot vertex.
    bool isEmpty() const { return m_edges.Count() == 0 && m_dots.Count() == 0; }
    /// Moves every dot vertex, every edge and each of the edges' vertices once.
    void apply(const ZEMOMorph3D& morph);

    int getNumberOfWireEdges() const { return m_edges.Count(); }
    IGES_EdgeTagHandle getWireEdgeAt(int i) const;
    ZEMODynamicArray<IGES_EdgeTagHandle> getWireEdges() const { return m_edges; }
    int getNumberOfDotVertices() const { return m_dots.Count(); }
    IGES_VertexTagHandle getDotVertexAt(int i) const;
    ZEMODynamicArray<IGES_VertexTagHandle> getDotVertices() const { return m_dots; }
    /// The distinct vertices of the wire edges (start, then end, edge by edge), listed on the
    /// first demand and fixed from then on; dot vertices are not among them.
    int GetNumberOfWireVertices() const;
    /// Vertex `i` of that list; null outside it. The wire edges keep it alive.
    IGES_VertexTag* GetWireVertexAt(int i) const;
    /// The entity information of wire edge `i` - 1 (from 1); empty outside.
    iges_ent_infoHandle getIGESInfo(int i) const;
    /// Unhooks every wire edge.
    void unHook();

    /// The curves of `composite` flattened as the header comment says, appended to `out`.
    static void flattenWireCurve(const iges_compcur_102Handle& composite, ZEMODynamicArray<iges_curveHandle>& out);
    /// For a 126 of exactly four poles whose first two and last two coincide (within the
    /// host's real tolerance): moves poles 1 and 3 by the positional tolerance along every
    /// axis, in the entity itself, and answers true; otherwise changes nothing and answers false.
    static bool fixCoincidentBSplinePoles(iges_entityHandle entity);

private:
    /// Lists the wire vertices when the list is empty; answers its length.
    int FillWireVertexList() const;
    /// Adds the edge of `curve` (its entity `logAs` logged when it gives none); answers
    /// whether an edge came.
    bool addCurveEdge(iges_curve* curve, const iges_entityHandle& logAs, bool needCurve);
    /// The edges of the members of `composite`; `element` becomes the element.
    void addComposite(const iges_compcur_102Handle& composite, const iges_entityHandle& element);

    ZEMODynamicArray<IGES_EdgeTagHandle> m_edges;
    ZEMODynamicArray<iges_entityHandle> m_elements;
    ZEMODynamicArray<IGES_VertexTagHandle> m_dots;
    mutable ZEMODynamicArray<IGES_VertexTag*> m_vertexList;
};

/// Handles of the three representations.
class Iges_SolidBodyHandle : public iges_handle<Iges_SolidBody> {
public:
    using iges_handle::iges_handle;
};
class Iges_SheetBodyHandle : public iges_handle<Iges_SheetBody> {
public:
    using iges_handle::iges_handle;
};
class Iges_WireBodyHandle : public iges_handle<Iges_WireBody> {
public:
    using iges_handle::iges_handle;
};
