#include "IGES_FaceTag.h"

#include "IGES_Def.h"
#include "IGES_EntityTypes.h"
#include "ZEMOBox.h"
#include "iges_bddsurf_143.h"
#include "iges_boundary_141.h"
#include "iges_crvparsurf_142.h"
#include "iges_entity.h"
#include "iges_face_510.h"
#include "iges_loop_508.h"
#include "iges_trimsurf_144.h"

IGES_FaceTag::IGES_FaceTag(const iges_entityHandle& e, bool sense) : m_entity(e), m_sense(sense), m_valid(true) {}

IGES_FaceTag::IGES_FaceTag(const IGES_SurfaceTagHandle& s, const iges_entityHandle& e)
    : m_entity(e), m_surface(s), m_sense(true), m_valid(true)
{
}

IGES_FaceTag::IGES_FaceTag() = default;

IGES_FaceTag::IGES_FaceTag(const IGES_FaceTag& other)
    : IGES_EntityTag(other), m_entity(other.m_entity), m_loops(other.m_loops), m_edges(other.m_edges),
      m_surface(other.m_surface), m_sense(other.m_sense), m_valid(other.m_valid), m_free(other.m_free)
{
}

IGES_FaceTag::~IGES_FaceTag() = default;

IGES_FaceTagHandle IGES_FaceTag::make(const iges_entityHandle& e, bool sense)
{
    IGES_FaceTagHandle face(new IGES_FaceTag(e, sense));
    face->InitTrimFace();
    return face;
}

IGES_FaceTagHandle IGES_FaceTag::makeOnSurface(const IGES_SurfaceTagHandle& s, const iges_entityHandle& e)
{
    IGES_FaceTagHandle face(new IGES_FaceTag(s, e));
    face->buildOnSurface();
    return face;
}

IGES_EntityTag::TypeEnm IGES_FaceTag::getType() const
{
    return FACE_TYPE;
}

iges_entityHandle IGES_FaceTag::getIGESEntity() const
{
    return m_entity;
}

ZEMIResult IGES_FaceTag::GetBoundingBox(ZEMOBox3D&) const
{
    return ZEMIResult(0);
}

void IGES_FaceTag::InitTrimFace()
{
    m_surface = createSurface();
    if (!m_surface.IsValid()) {
        m_valid = false;
        return;
    }
}

void IGES_FaceTag::buildOnSurface() {}

void IGES_FaceTag::finishParameterCurves(int) {}

void IGES_FaceTag::setIGESEnttity(iges_entityHandle e)
{
    m_entity = e;
    if (!m_surface.IsValid())
        m_surface = createSurface();
}

bool IGES_FaceTag::addLoop(IGES_LoopTagHandle)
{
    return false;
}

bool IGES_FaceTag::addLoopOnce(const IGES_LoopTagHandle& loop)
{
    for (int i = 0; i < m_loops.Count(); ++i)
        if (m_loops[i] == loop)
            return false;
    m_loops.Add(loop);
    return true;
}

IGES_SurfaceTagHandle IGES_FaceTag::createSurface()
{
    if (!m_entity.IsValid())
        return IGES_SurfaceTagHandle();
    iges_surfaceHandle surface;
    const int type = m_entity->entity_id();
    if (type == 144)
        surface = static_cast<iges_trimsurf_144*>(m_entity.get())->get_surface();
    else if (type == 143)
        surface = static_cast<iges_bddsurf_143*>(m_entity.get())->get_surface();
    else if (type == 510)
        surface = static_cast<iges_face_510*>(m_entity.get())->get_surface();
    else if (IGES_isSurfaceType(type))
        surface = iges_surfaceHandle(static_cast<iges_surface*>(m_entity.get()));
    if (!surface.IsValid() || !surface->is_Valid())
        return IGES_SurfaceTagHandle();
    IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(surface, shouldWeSimplify()));
    return tag->isDefined() ? tag : IGES_SurfaceTagHandle();
}

bool IGES_FaceTag::shouldWeSimplify() const
{
    if (!m_entity.IsValid())
        return false;
    const int type = m_entity->entity_id();
    if (IGES_isSurfaceType(type))
        return true;
    if (type == 144) {
        const auto* trim = static_cast<const iges_trimsurf_144*>(m_entity.get());
        const iges_crvparsurf_142Handle outer = trim->get_outer_crv();
        if (outer.IsValid() && outer->get_2D_curve().IsValid())
            return false;
        for (int i = 0; i < trim->get_n_inner_crvs(); ++i) {
            const iges_crvparsurf_142Handle inner = trim->get_inner_crv(i);
            if (inner.IsValid() && inner->get_2D_curve().IsValid())
                return false;
        }
        return true;
    }
    if (type == 143) {
        const auto* bounded = static_cast<const iges_bddsurf_143*>(m_entity.get());
        for (int i = 0; i < bounded->get_no_of_boundaries(); ++i) {
            const iges_boundary_141Handle boundary = bounded->get_boundary(i);
            if (boundary.IsValid() && boundary->get_boundary_type() == 1)
                return false;
        }
        return true;
    }
    if (type == 510) {
        const auto* face = static_cast<const iges_face_510*>(m_entity.get());
        for (int i = 0; i < face->no_of_loops(); ++i) {
            const iges_loop_508Handle loop = face->get_loop(i);
            if (loop.IsValid() && loop->no_of_2dCurves() != 0)
                return false;
        }
        return true;
    }
    return false;
}

void IGES_FaceTag::setFreePlaneSurf() {}
void IGES_FaceTag::setBddLoopTagVector() {}
void IGES_FaceTag::setTrimLoopTagVector() {}
void IGES_FaceTag::setMSBOLoopTagVector() {}
void IGES_FaceTag::setFreeSurfTagVector(iges_surfaceHandle) {}

ZEMODynamicArray<iges_curveHandle> IGES_FaceTag::get2DCurvesForFreeSurf(iges_surfaceHandle)
{
    return ZEMODynamicArray<iges_curveHandle>();
}

ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> IGES_FaceTag::get3DCurvesForFreeSurf(iges_surfaceHandle)
{
    return ZEMODynamicArray<ZEMOSequenceBaseCurveHandle>();
}

void IGES_FaceTag::setEdgeTagVactor() {}
void IGES_FaceTag::apply(const Hb_BiLinMap&) {}
void IGES_FaceTag::reparamPCurves() {}
void IGES_FaceTag::subsetSurface() {}
void IGES_FaceTag::fixCylindricalFace() {}

Hb_Span IGES_FaceTag::getSpan() const
{
    return m_surface.IsValid() && m_surface->isDefined() ? m_surface->getSpan() : Hb_Span();
}

IGES_LoopTagHandle IGES_FaceTag::getLoopAt(int i) const
{
    return i >= 0 && i < m_loops.Count() ? m_loops[i] : IGES_LoopTagHandle();
}

IGES_EdgeTagHandle IGES_FaceTag::getEdgeAt(int i) const
{
    return i >= 0 && i < m_edges.Count() ? m_edges[i] : IGES_EdgeTagHandle();
}

int IGES_FaceTag::getTrimCrvPref() const
{
    return 2;
}

iges_ent_infoHandle IGES_FaceTag::getIGESInfo() const
{
    return m_entity.IsValid() ? m_entity->getIGESInfo() : iges_ent_infoHandle();
}

Hb_Surface3Handle IGES_FaceTag::wrappedSurface() const
{
    if (!m_surface.IsValid() || !m_surface->getHbSurface())
        return Hb_Surface3Handle();
    return Hb_Surface3Handle(new Hb_Surface3(m_surface->getHbSurface(), Hb_LinMapExt(Hb_LinMap(), true),
                                             Hb_LinMapExt(Hb_LinMap(), false), m_sense));
}

void IGES_FaceTag::apply(const ZEMOMorph3D& m)
{
    if (m_surface.IsValid())
        m_surface->apply(m);
}

void IGES_FaceTag::unHook() {}
