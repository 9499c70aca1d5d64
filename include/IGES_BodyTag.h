// The body tag: one body of a read (or of a write's creators), made from one or more root
// entities and holding up to three representations at once: a solid (lumps of 186 solids), a
// sheet (trimmed faces of surfaces and face entities) and a wire (edges of curves, dot
// vertices of points).
//
// Sorting (setData): a 186 goes to the solid (the first one makes it and has its topology
// tested), a face type (IGES_isFaceType) or a 510 to the sheet, a free 514 shell to the sheet
// as its faces (each with the shell's orientation flag), a curve type, a 142 or a 116 to the
// wire; any other type is ignored. The host's abort passes on; any other failure ends the
// sorting of that entity quietly and leaves what was built.
//
// Ownership. The body owns its representations; the tags below them form cycles, which
// release() breaks: it empties the sharing maps, then unhooks every lump, trimmed face and wire
// edge. The destructor calls release first, so dropping the last handle of a body frees the
// whole B-rep below it.
//
// Boxes. GetBoundingBox extends the caller's box by the start and end vertices of every edge of
// the body: the solid's edges, the sheet's edges and the wire edges, and by the dot vertices.
//
// Virtual operations, in slot order: the destructor; the reference-count operations; getType
// (body); setAttribs; getIGESEntity; SetName and GetName (the component definition's);
// GetBoundingBox.
#pragma once

#include "Hb_Region.h"
#include "Iges_BodyRepresentations.h"
#include "ZEMOIgesAssemblyComponentDefinition.h"

class ZEMOBox3D;
class ZEMOStreamFormatter;
class iges_entity_attribs;

/// A body of the read-side B-rep.
class IGES_BodyTag : public ZEMOIgesAssemblyComponentDefinition {
public:
    /// What getIgesEntType answers.
    enum IgesType : int { SOLID = 0, SHEET = 1, WIRE = 2, NONE = 3 };

    /// No representation; the sharing maps are emptied.
    IGES_BodyTag();
    /// As above, then setData(entity).
    explicit IGES_BodyTag(iges_entityHandle entity);
    /// As above, then setData for each entity in order.
    explicit IGES_BodyTag(ZEMODynamicArray<iges_entityHandle> entities);
    /// Member-wise copy (the representations shared).
    IGES_BodyTag(const IGES_BodyTag&) = default;
    IGES_BodyTag& operator=(const IGES_BodyTag&) = delete;
    /// release(), then the representations go.
    ~IGES_BodyTag() override;

    /// BODY_TYPE.
    TypeEnm getType() const override;
    /// The solid's first element only; every element of the sheet; every element of the wire.
    void setAttribs(iges_entity_attribs& attribs) override;
    /// The first element of the first representation present (solid, sheet, wire).
    iges_entityHandle getIGESEntity() const override;
    /// Extends `box` (not reset) by the vertices of every edge and the dot vertices; success.
    virtual ZEMIResult GetBoundingBox(ZEMOBox3D& box);
    /// A new native envelope of this body's faces (its trimmed faces for a sheet). The
    /// envelope holds the body by handle, so it may outlive every other handle of the body.
    Hb_EnvelopeHandle getEnvelope() const;

    /// setData(entity); the sharing maps are not emptied.
    void addEnt(iges_entityHandle entity) { setData(entity); }
    /// Appends `face` with `entity` to the sheet (made when missing), unchanged.
    void addFace(IGES_FaceTagHandle face, iges_entityHandle entity);
    /// Appends every face of `other`'s solid to the sheet (made when missing).
    void addTopolFaceasTrim(IGES_BodyTagHandle other);
    /// Moves the solid, the sheet and the wire, each when present.
    void apply(const ZEMOMorph3D& morph);

    IgesType getIgesEntType() const;
    bool IsTopologyBody() const { return m_solid.IsValid(); }
    bool IsSheetBody() const { return m_sheet.IsValid(); }
    /// A wire without dot vertices.
    bool IsWireBody() const;
    /// A wire with at least one dot vertex.
    bool IsVertexBody() const;
    IGES_BodyTag* fetchTplgy() { return IsTopologyBody() ? this : nullptr; }
    IGES_BodyTag* fetchTrim() { return IsSheetBody() ? this : nullptr; }
    IGES_BodyTag* fetchWire() { return IsWireBody() ? this : nullptr; }
    /// Decided by the first representation present: no lump, no trimmed face, or no wire edge
    /// and no dot vertex; true without a representation.
    bool isEmpty() const;
    /// The solid's topology-bad flag; false without a solid.
    bool isTopolBad() const { return m_solid.IsValid() && m_solid->isTopologyBad(); }
    /// The elements of the first representation present; empty without one.
    ZEMODynamicArray<iges_entityHandle> getElements() const;
    ZEMODynamicArray<iges_entityHandle> getEnt() const { return getElements(); }
    /// The element counts of all representations together.
    int getNumEnt() const;
    /// Always empty.
    IGES_VertexTagHandle getPointVertex() const { return IGES_VertexTagHandle(); }
    /// Does nothing.
    void doRepair() {}
    /// Writes nothing.
    void dump(ZEMOStreamFormatter&) const {}

    Iges_SolidBodyHandle getSolid() const { return m_solid; }
    Iges_SheetBodyHandle getSheet() const { return m_sheet; }
    Iges_WireBodyHandle getWire() const { return m_wire; }

    // Queries, forwarded to one representation; a missing one answers 0, empty or null.
    int getNumberOfLumps() const;
    IGES_LumpTagHandle getLumpAt(int i) const;
    int getNumberOfFaces() const;
    IGES_FaceTagHandle getFaceAt(int i) const;
    ZEMODynamicArray<IGES_FaceTagHandle> getFaces() const;
    int getNumberOfEdges() const;
    IGES_EdgeTagHandle getEdgeAt(int i) const;
    ZEMODynamicArray<IGES_EdgeTagHandle> getEdges() const;
    /// Every edge getEdgeAt(i) answers, in its order (Iges_SolidBody::getShellEdges).
    ZEMODynamicArray<IGES_EdgeTagHandle> getShellEdges() const;
    int getNumberOfTrimFaces() const;
    IGES_FaceTagHandle getTrimFaceAt(int i) const;
    ZEMODynamicArray<IGES_FaceTagHandle> getTrimFaces() const;
    int getNumberOfWireEdges() const;
    IGES_EdgeTagHandle getWireEdgeAt(int i) const;
    ZEMODynamicArray<IGES_EdgeTagHandle> getWireEdges() const;
    int getNumberOfDotVertices() const;
    IGES_VertexTagHandle getDotVertexAt(int i) const;
    ZEMODynamicArray<IGES_VertexTagHandle> getDotVertices() const;
    int GetNumberOfWireVertices() const;
    IGES_VertexTag* GetWireVertexAt(int i) const;
    /// From 1: the solid's (any index), else the sheet's face i - 1, else the wire's edge i - 1.
    iges_ent_infoHandle getIGESInfo(int i) const;
    /// No copy is made: empty.
    IGES_BodyTagHandle copy() const { return IGES_BodyTagHandle(); }
    IGES_BodyTagHandle Copy() const { return IGES_BodyTagHandle(); }

    /// Breaks the cycles below the body: empties the sharing maps (the abort passes, other
    /// failures are ignored), then unhooks every lump, trimmed face and wire edge. The
    /// representations stay readable until the body goes.
    void release();

protected:
    /// Sorts `entity` into the representations (see the header comment).
    void setData(iges_entityHandle entity);

private:
    Iges_SolidBodyHandle m_solid;
    Iges_SheetBodyHandle m_sheet;
    Iges_WireBodyHandle m_wire;
};
