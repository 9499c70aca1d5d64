// The creators of the bodies that have no faces: a host wire body becomes one composite curve
// 102, one copious data entity 106 form 12 (a 3D polyline) or one curve entity per edge; the
// isolated points of a host body become points 116.
//
// The B-rep importer makes one creator per body, runs it once and takes its body tag, which
// holds the entities written. Both creators keep the import context and the source exporter
// without owning them, and ask the exporter for its attribute exporter when they are made.
//
// Wires. The copious polyline is written when the copious-wire option is on and every edge
// whose curve is defined is a straight line: its points are the start points of the edges
// that gave a line, in edge order, followed by the end point of the last of them. Otherwise
// each edge's curve goes into one 102, or, for a single edge or when solids are written as
// wires, into the body on its own. An edge whose curve is missing, undefined or not written
// is logged ("Edge creation failed" inside a 102, "Wire create failed" on its own). A wire
// that wrote no entity answers false and leaves the written-curve counter as it found it.
//
// Every edge of the composite path gets a read-side edge tag on its curve, registered with
// the host's "Edge" entity callback and given the edge's attributes; the creator keeps these
// tags alive as long as it lives, so the host can still ask them while it runs.
#pragma once

#include "IGES_BodyTag.h"
#include "IGES_TopolHandles.h"
#include "ZEMODynamicArray.h"
#include "iges_curve.h"

class Hb_ImportContext;
class Hb_ObsWraper;
class ZEMOAttributeExporter;
class ZEMODefaultBRepExporter;

/// What both creators hold: the body being written, the context and the source.
class IGES_FacelessCreator {
public:
    /// A new empty body tag; the attribute exporter is asked of `exporter` (none without one).
    IGES_FacelessCreator(ZEMODefaultBRepExporter* exporter, Hb_ImportContext* context);
    IGES_FacelessCreator(const IGES_FacelessCreator&) = delete;
    IGES_FacelessCreator& operator=(const IGES_FacelessCreator&) = delete;

    /// A copy of the body tag's handle.
    IGES_BodyTagHandle getBody() const { return m_body; }

protected:
    ~IGES_FacelessCreator() = default;

    /// The document types of the context's first and second document (null without them).
    void documentTypes(const char*& first, const char*& second) const;
    /// The two write options that say whether attributes and layers are transferred.
    static void transferFlags(bool& attributes, bool& layers);
    /// Transfers the source entity's attributes and then its layer onto `tag`, each under
    /// its flag.
    void transfer(IGES_EntityTag* tag, void* source, bool attributes, bool layers) const;

    IGES_BodyTagHandle m_body;
    Hb_ImportContext* m_context;
    ZEMODefaultBRepExporter* m_exporter;
    ZEMOAttributeExporter* m_attributes = nullptr;
};

class ZEMOIgesWireCreator : public IGES_FacelessCreator {
public:
    ZEMOIgesWireCreator(ZEMODefaultBRepExporter* exporter, Hb_ImportContext* context);

    /// Writes the wire of `edges` (host wire-edge pointers) into the body tag; true when an
    /// entity was written (see the header comment).
    bool create(const ZEMODynamicArray<void*>& edges);

    /// The curve written for one host edge: an empty handle without a source exporter, for an
    /// edge whose curve is missing or undefined, or when the curve translator writes nothing.
    iges_curveHandle createWireCurve(void* edge) const;
    /// Whether every edge with a defined curve is a line; `lines` receives how many are.
    /// False without a source exporter; true, with 0 lines, for an empty list.
    bool checkLineEdges(const ZEMODynamicArray<void*>& edges, int& lines) const;

    /// The edge tags made for the edges of the composite path, in edge order.
    const ZEMODynamicArray<IGES_EdgeTagHandle>& getEdgeTags() const { return m_edgeTags; }

private:
    /// The two paths of create; each answers whether it wrote an entity.
    bool createCopious(const ZEMODynamicArray<void*>& edges);
    bool createComposite(const ZEMODynamicArray<void*>& edges, Hb_ObsWraper& callback, bool attributes, bool layers);

    ZEMODynamicArray<IGES_EdgeTagHandle> m_edgeTags;
};

class ZEMOIgesPointCreator : public IGES_FacelessCreator {
public:
    ZEMOIgesPointCreator(ZEMODefaultBRepExporter* exporter, Hb_ImportContext* context);

    /// Writes every isolated vertex of `body` as a point 116, moved by the context's morph,
    /// when the free-point write option is on; nothing without a source exporter or context.
    void createPoints(void* body);
};
