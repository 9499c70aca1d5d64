/*
 * Holds one body as up to three representations, solid, sheet and wire, each made when the first
 * entity or face that needs it arrives through setData(), addFace() or addTopolFaceasTrim().
 * Methods such as getIGESEntity() and isEmpty() ask the solid first, then the sheet, then the
 * wire, while apply(), release(), getNumEnt() and GetBoundingBox() go through all that are held.
 * The lump, face, edge and vertex queries each read one fixed representation. Building and
 * releasing both empty the sharing maps of IGES_ShellTag, state that body tags have in common.
 */
#include "IGES_BodyTag.h"

#include "Hb_ErrMgr.h"
#include "IGES_EdgeTag.h"
#include "IGES_EntityTypes.h"
#include "IGES_FaceTag.h"
#include "IGES_LumpTag.h"
#include "IGES_TagBuild.h"
#include "IGES_VertexTag.h"
#include "ZEMOBox.h"
#include "iges_entity.h"

#include <cstdint>

// ---- Component definition ------------------------------------------------------------------

ZEMIResult ZEMOIgesAssemblyComponentDefinition::SetName(const ZEMOString& name)
{
    m_name = name;
    return ZEMIResult(0);
}

ZEMIResult ZEMOIgesAssemblyComponentDefinition::GetName(ZEMOString& name)
{
    name = m_name;
    return ZEMIResult(0);
}

void ZEMOIgesAssemblyComponentDefinition::SetUserData(int value)
{
    // The casts through unsigned types keep the sign bit from spreading where pointers are wider
    // than 32 bits: -1 is stored as 0xFFFFFFFF, and GetUserData() cuts the pointer back to 32 bits
    // and gets -1. The pointer only carries a number and must not be dereferenced.
    m_userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(value)));
}

void ZEMOIgesAssemblyComponentDefinition::GetUserData(int& value) const
{
    value = static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_userData)));
}

// ---- Body tag ------------------------------------------------------------------------------

IGES_BodyTag::IGES_BodyTag()
{
    // The other constructors delegate here, so the maps are emptied before the first entity is
    // read. Making another body tag while one is being filled empties them for both.
    IGES_ShellTag::clearSharingMaps();
}

IGES_BodyTag::IGES_BodyTag(iges_entityHandle entity) : IGES_BodyTag()
{
    // Once the delegated constructor has finished, the object counts as constructed, so an abort
    // thrown from here still runs the destructor and with it release().
    setData(entity);
}

IGES_BodyTag::IGES_BodyTag(ZEMODynamicArray<iges_entityHandle> entities) : IGES_BodyTag()
{
    for (int i = 0; i < entities.Count(); ++i)
        setData(entities[i]);
}

IGES_BodyTag::~IGES_BodyTag()
{
    // A destructor must not throw: even the host's abort stops here.
    try {
        release();
    } catch (...) {
    }
}

IGES_EntityTag::TypeEnm IGES_BodyTag::getType() const
{
    return BODY_TYPE;
}

void IGES_BodyTag::setData(iges_entityHandle entity)
{
    if (!entity.IsValid())
        return;
    try {
        const int type = entity->entity_id();
        if (type == 186) {
            if (m_solid.IsValid()) {
                m_solid->addLump(entity);
            } else {
                m_solid = Iges_SolidBodyHandle(new Iges_SolidBody(entity));
                // The handle is set before the check, so the solid stays with the tag even if
                // checkTopology() throws. Later 186 entities are added as lumps, with no such call
                // from here.
                m_solid->checkTopology();
            }
        }
        if (IGES_isFaceType(type) || type == 510) {
            if (m_sheet.IsValid())
                m_sheet->addFace(entity);
            else
                m_sheet = Iges_SheetBodyHandle(new Iges_SheetBody(entity));
        }
        if (type == 514) {
            if (!m_sheet.IsValid())
                m_sheet = Iges_SheetBodyHandle(new Iges_SheetBody());
            m_sheet->addShell(iges_shell_514Handle(dynamic_cast<iges_shell_514*>(entity.get())));
        }
        if (IGES_isCurveType(type) || type == 142 || type == 116) {
            if (m_wire.IsValid())
                m_wire->addWire(entity);
            else
                m_wire = Iges_WireBodyHandle(new Iges_WireBody(entity));
        }
    } catch (const ZEMOAbortException&) {
        // An abort by the host must get through. Other failures end in this method, so the
        // constructor that takes several entities goes on with the next one.
        throw;
    } catch (...) {
    }
}

void IGES_BodyTag::setAttribs(iges_entity_attribs& attribs)
{
    auto set = [&](const iges_entityHandle& e) {
        if (e.IsValid())
            e->setAttrib(attribs);
    };
    if (m_solid.IsValid())
        set(m_solid->getElem());
    for (const auto& elements : {m_sheet.IsValid() ? m_sheet->getElements() : ZEMODynamicArray<iges_entityHandle>(),
                                 m_wire.IsValid() ? m_wire->getElements() : ZEMODynamicArray<iges_entityHandle>()})
        for (int i = 0; i < elements.Count(); ++i)
            set(elements[i]);
}

iges_entityHandle IGES_BodyTag::getIGESEntity() const
{
    if (m_solid.IsValid())
        return m_solid->getElem();
    if (m_sheet.IsValid())
        return m_sheet->getElem();
    if (m_wire.IsValid())
        return m_wire->getElem();
    return iges_entityHandle();
}

void IGES_BodyTag::addFace(IGES_FaceTagHandle face, iges_entityHandle entity)
{
    if (!m_sheet.IsValid())
        m_sheet = Iges_SheetBodyHandle(new Iges_SheetBody());
    m_sheet->addFreeSurfaceFace(face, entity);
}

void IGES_BodyTag::addTopolFaceasTrim(IGES_BodyTagHandle other)
{
    if (!m_sheet.IsValid())
        m_sheet = Iges_SheetBodyHandle(new Iges_SheetBody());
    m_sheet->addMSBOFace(other);
}

void IGES_BodyTag::apply(const ZEMOMorph3D& morph)
{
    // Tested one by one rather than with else, since a tag built from several entities can hold
    // more than one representation at once.
    if (m_solid.IsValid())
        m_solid->apply(morph);
    if (m_sheet.IsValid())
        m_sheet->apply(morph);
    if (m_wire.IsValid())
        m_wire->apply(morph);
}

IGES_BodyTag::IgesType IGES_BodyTag::getIgesEntType() const
{
    // A body with both a solid and a wire reports SOLID: the first one held in this order decides,
    // as in getIGESEntity().
    if (m_solid.IsValid())
        return SOLID;
    if (m_sheet.IsValid())
        return SHEET;
    return m_wire.IsValid() ? WIRE : NONE;
}

bool IGES_BodyTag::IsWireBody() const
{
    return m_wire.IsValid() && m_wire->getNumberOfDotVertices() == 0;
}

bool IGES_BodyTag::IsVertexBody() const
{
    // One dot vertex is enough to make this a vertex body, so this test and IsWireBody() are never
    // both true. Neither looks at the solid or the sheet.
    return m_wire.IsValid() && m_wire->getNumberOfDotVertices() > 0;
}

bool IGES_BodyTag::isEmpty() const
{
    if (m_solid.IsValid())
        return m_solid->isEmpty();
    if (m_sheet.IsValid())
        return m_sheet->isEmpty();
    return !m_wire.IsValid() || m_wire->isEmpty();
}

ZEMODynamicArray<iges_entityHandle> IGES_BodyTag::getElements() const
{
    if (m_solid.IsValid())
        return m_solid->getElements();
    if (m_sheet.IsValid())
        return m_sheet->getElements();
    if (m_wire.IsValid())
        return m_wire->getElements();
    return ZEMODynamicArray<iges_entityHandle>();
}

int IGES_BodyTag::getNumEnt() const
{
    // A sum over everything held, unlike getElements(), which stops at the first: a solid counting
    // 1 and a sheet counting 3 give 4 here, while getElements() lists the solid's alone.
    return (m_solid.IsValid() ? m_solid->getNumEnt() : 0) + (m_sheet.IsValid() ? m_sheet->getNumEnt() : 0) +
           (m_wire.IsValid() ? m_wire->getNumEnt() : 0);
}

// Grows the given box without clearing it, by the end points of edges and by dot vertices. Points
// inside an edge or a face add nothing, so a closed edge that starts and ends at one vertex adds
// just that point.
ZEMIResult IGES_BodyTag::GetBoundingBox(ZEMOBox3D& box)
{
    const auto addEdges = [&box](const ZEMODynamicArray<IGES_EdgeTagHandle>& edges) {
        for (int i = 0; i < edges.Count(); ++i) {
            if (!edges[i].IsValid())
                continue;
            for (const IGES_VertexTagHandle& v : {edges[i]->getStartVertex(), edges[i]->getEndVertex()})
                if (v.IsValid())
                    box.Add(v->getPoint());
        }
    };
    addEdges(getEdges());
    // getEdges() covers the solid alone, so the sheet is asked for its edges directly.
    if (m_sheet.IsValid())
        addEdges(m_sheet->getEdges());
    addEdges(getWireEdges());
    const ZEMODynamicArray<IGES_VertexTagHandle> dots = getDotVertices();
    for (int i = 0; i < dots.Count(); ++i)
        box.Add(dots[i]->getPoint());
    return ZEMIResult(0);
}

void IGES_BodyTag::release()
{
    try {
        // Failing to empty the maps must not stop the unhooking below; an abort does stop it and
        // goes on to the caller.
        IGES_ShellTag::clearSharingMaps();
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
    }
    // The handles stay set, so a body released by hand calls unHook() on the same representations
    // again from its destructor.
    if (m_solid.IsValid())
        m_solid->unHook();
    if (m_sheet.IsValid())
        m_sheet->unHook();
    if (m_wire.IsValid())
        m_wire->unHook();
}

// ---- Queries -------------------------------------------------------------------------------

namespace {

/// `a` on the representation `rep` holds; `none` without one.
template <class Rep, class Answer, class Ask>
Answer ask(const Rep& rep, Answer none, Ask a)
{
    // The answer type is deduced from `none` alone, so callers must pass it in exactly the type
    // they want back. Indices reach the representation as given; no range is checked here.
    return rep.IsValid() ? a(*rep) : none;
}

} // namespace

int IGES_BodyTag::getNumberOfLumps() const
{
    return ask(m_solid, int(0), [&](const Iges_SolidBody& r) { return r.getNumberOfLumps(); });
}

IGES_LumpTagHandle IGES_BodyTag::getLumpAt(int i) const
{
    return ask(m_solid, IGES_LumpTagHandle(IGES_LumpTagHandle()), [&](const Iges_SolidBody& r) { return r.getLumpAt(i); });
}

int IGES_BodyTag::getNumberOfFaces() const
{
    // Counts the faces of the solid only; those of a sheet are reached through the trim face
    // queries.
    return ask(m_solid, int(0), [&](const Iges_SolidBody& r) { return r.getNumberOfFaces(); });
}

IGES_FaceTagHandle IGES_BodyTag::getFaceAt(int i) const
{
    return ask(m_solid, IGES_FaceTagHandle(IGES_FaceTagHandle()), [&](const Iges_SolidBody& r) { return r.getFaceAt(i); });
}

ZEMODynamicArray<IGES_FaceTagHandle> IGES_BodyTag::getFaces() const
{
    return ask(m_solid, ZEMODynamicArray<IGES_FaceTagHandle>(ZEMODynamicArray<IGES_FaceTagHandle>()), [&](const Iges_SolidBody& r) { return r.getFaces(); });
}

int IGES_BodyTag::getNumberOfEdges() const
{
    return ask(m_solid, int(0), [&](const Iges_SolidBody& r) { return r.getNumberOfEdges(); });
}

IGES_EdgeTagHandle IGES_BodyTag::getEdgeAt(int i) const
{
    return ask(m_solid, IGES_EdgeTagHandle(IGES_EdgeTagHandle()), [&](const Iges_SolidBody& r) { return r.getEdgeAt(i); });
}

ZEMODynamicArray<IGES_EdgeTagHandle> IGES_BodyTag::getEdges() const
{
    return ask(m_solid, ZEMODynamicArray<IGES_EdgeTagHandle>(ZEMODynamicArray<IGES_EdgeTagHandle>()), [&](const Iges_SolidBody& r) { return r.getEdges(); });
}

ZEMODynamicArray<IGES_EdgeTagHandle> IGES_BodyTag::getShellEdges() const
{
    return ask(m_solid, ZEMODynamicArray<IGES_EdgeTagHandle>(), [&](const Iges_SolidBody& r) { return r.getShellEdges(); });
}

int IGES_BodyTag::getNumberOfTrimFaces() const
{
    return ask(m_sheet, int(0), [&](const Iges_SheetBody& r) { return r.getNumberOfTrimFaces(); });
}

IGES_FaceTagHandle IGES_BodyTag::getTrimFaceAt(int i) const
{
    return ask(m_sheet, IGES_FaceTagHandle(IGES_FaceTagHandle()), [&](const Iges_SheetBody& r) { return r.getTrimFaceAt(i); });
}

ZEMODynamicArray<IGES_FaceTagHandle> IGES_BodyTag::getTrimFaces() const
{
    return ask(m_sheet, ZEMODynamicArray<IGES_FaceTagHandle>(ZEMODynamicArray<IGES_FaceTagHandle>()), [&](const Iges_SheetBody& r) { return r.getTrimFaces(); });
}

int IGES_BodyTag::getNumberOfWireEdges() const
{
    return ask(m_wire, int(0), [&](const Iges_WireBody& r) { return r.getNumberOfWireEdges(); });
}

IGES_EdgeTagHandle IGES_BodyTag::getWireEdgeAt(int i) const
{
    return ask(m_wire, IGES_EdgeTagHandle(IGES_EdgeTagHandle()), [&](const Iges_WireBody& r) { return r.getWireEdgeAt(i); });
}

ZEMODynamicArray<IGES_EdgeTagHandle> IGES_BodyTag::getWireEdges() const
{
    return ask(m_wire, ZEMODynamicArray<IGES_EdgeTagHandle>(ZEMODynamicArray<IGES_EdgeTagHandle>()), [&](const Iges_WireBody& r) { return r.getWireEdges(); });
}

int IGES_BodyTag::getNumberOfDotVertices() const
{
    return ask(m_wire, int(0), [&](const Iges_WireBody& r) { return r.getNumberOfDotVertices(); });
}

IGES_VertexTagHandle IGES_BodyTag::getDotVertexAt(int i) const
{
    return ask(m_wire, IGES_VertexTagHandle(IGES_VertexTagHandle()), [&](const Iges_WireBody& r) { return r.getDotVertexAt(i); });
}

ZEMODynamicArray<IGES_VertexTagHandle> IGES_BodyTag::getDotVertices() const
{
    return ask(m_wire, ZEMODynamicArray<IGES_VertexTagHandle>(ZEMODynamicArray<IGES_VertexTagHandle>()), [&](const Iges_WireBody& r) { return r.getDotVertices(); });
}

int IGES_BodyTag::GetNumberOfWireVertices() const
{
    return ask(m_wire, int(0), [&](const Iges_WireBody& r) { return r.GetNumberOfWireVertices(); });
}

IGES_VertexTag* IGES_BodyTag::GetWireVertexAt(int i) const
{
    // A plain nullptr would make the answer type std::nullptr_t, which cannot hold the vertex
    // pointer, hence the cast. The pointer carries no reference, so it is good only while
    // something else keeps the vertex.
    return ask(m_wire, static_cast<IGES_VertexTag*>(nullptr), [&](const Iges_WireBody& r) { return r.GetWireVertexAt(i); });
}

iges_ent_infoHandle IGES_BodyTag::getIGESInfo(int i) const
{
    // The index counts within the first representation held; it does not run on from the solid
    // into the sheet or the wire.
    if (m_solid.IsValid())
        return m_solid->getIGESInfo(i);
    if (m_sheet.IsValid())
        return m_sheet->getIGESInfo(i);
    return ask(m_wire, iges_ent_infoHandle(), [&](const Iges_WireBody& r) { return r.getIGESInfo(i); });
}
