/*
 * Answers questions about a face and adjusts its geometry to its boundary. subsetSurface cuts a
 * surface of revolution down to the part in use, and fixCylindricalFace moves circles onto the
 * axis of their cylinder; both change the shared surface or edge tags in place. They read the
 * loops and edges, so these have to be collected first. shouldWeSimplify instead looks at the IGES
 * entity alone, because the surface is created before there are loops.
 */
#include "IGES_FaceTag.h"

#include "Hb_DerivedSurfaces3.h"
#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "Hb_SpunSurface3Sanity.h"
#include "IGES_CoedgeTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_EntityTypes.h"
#include "IGES_LoopTag.h"
#include "IGES_VertexTag.h"
#include "iges_basesurface.h"
#include "iges_bddsurf_143.h"
#include "iges_boundary_141.h"
#include "iges_crvparsurf_142.h"
#include "iges_curvetag.h"
#include "iges_entity.h"
#include "iges_face_510.h"
#include "iges_loop_508.h"
#include "iges_trimsurf_144.h"

// True when no boundary of the entity brings a parameter curve. Such curves are written in the
// parameters of the surface as given, so a single one is enough to answer false. A bare surface
// has no boundary and answers true; an unknown type answers false.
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
            // Type 1 plays the part that the 2D curve tests play for the trimmed surface and the
            // B-rep face.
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

// Narrows the surface to the stretch of its generatrix that the face uses. The generatrix is
// walked with the start point of the first edge as reference, which yields up to two candidate
// spans. Surfaces of other types, and faces without edges, are left alone.
void IGES_FaceTag::subsetSurface()
{
    if (!m_surface.IsValid() || m_surface->typeId() != Hb_SurfaceType3::Spun || m_edges.Count() == 0)
        return;
    const auto* spun = dynamic_cast<const Hb_SpunSurface3*>(m_surface->getHbSurface().get());
    const IGES_VertexTagHandle start = m_edges[0]->getStartVertex();
    if (!spun || !start.IsValid())
        return;
    const Hb_SpunSurface3Def& def = spun->getDef();
    const ZEMOCurve3DHandle generatrix = ZEMOCurve3D::Make(def.spinCurve(), Hb_LinMap());
    if (!generatrix)
        return;
    Hb_SpunSurface3Sanity sanity(generatrix, def.getAxis(), def.getSpinCurveDomain(), m_surface->getSpan(),
                                 start->getPoint());
    generatrix->traverse(&sanity);
    Hb_Span span = sanity.getFirstSpan();
    // A first span shorter than 1e-8 counts as having no length, and the second one is tried.
    if (span.u().length() < 1e-8)
        span = sanity.getSecondSpan();
    // A walk that leaves no piece of length keeps the surface as it is, rather than giving
    // the face a surface without a host surface.
    if (span.u().isEmpty() || span.u().length() < 1e-8)
        return;
    // The cut surface is made before the tag is touched, so a failure here leaves span and surface
    // as they were.
    const Hb_BaseSurface3Handle cut =
        Hb_SpunSurface3::Make(Hb_SpunSurface3Def(def.spinCurve(), def.getAxisPoint(), def.getAxisVector(), span.u()));
    if (!cut)
        return;
    // Span and host surface change together; with only one of them set, getSpan would describe a
    // different surface from the one held.
    m_surface->setSpan(span);
    m_surface->setHbSurface(cut);
}

void IGES_FaceTag::fixCylindricalFace()
{
    if (!m_surface.IsValid() || m_surface->igesTypeId() != IGES_SurfaceTag::SURF_CYLINDER)
        return;
    bool ok = true;
    const Hb_Cone3Def cylinder = m_surface->getCylinder(&ok);
    if (!ok)
        return;
    const ZEMOPoint3D axis = cylinder.normal();
    const ZEMOPoint3D onAxis = cylinder.getBase().getCentre();
    for (int i = 0; i < m_loops.Count(); ++i) {
        const ZEMODynamicArray<IGES_CoedgeTagHandle> coedges = m_loops[i]->getCoedges();
        for (int j = 0; j < coedges.Count(); ++j) {
            const IGES_EdgeTagHandle edge = coedges[j]->getEdge();
            if (!edge.IsValid())
                continue;
            IGES_CurveTag* arc = IGES_CurveTag::getTagPointer(edge->getCurve());
            if (!arc || arc->igesTypeId() != CURVE_CIRCLE)
                continue;
            const ZEMOEllipseDef3D ellipse = arc->getEllipse();
            const ZEMOPoint3D d = ellipse.getCentre() - onAxis;
            // With a unit axis the cross product's length is the distance of the centre from the
            // axis. For axis (0, 0, 1) through the origin and centre (0.01, 0, 5) it is 0.01. An
            // edge met again through a second coedge passes this test, as its circle is already
            // centred.
            if (d.VectorProduct(axis).Length() <= 0.1 * Hb_Def::FuzzSnap)
                continue;
            // Keeps the height along the axis and drops the sideways offset: the centre (0.01, 0,
            // 5) becomes (0, 0, 5).
            const ZEMOPoint3D centre = onAxis + axis * d.ScalarProduct(axis);
            const ZEMOCurve3DHandle moved = ZEMOCurve3D::Make(
                ZEMOEllipse3D::Make(ZEMOEllipseDef3D(centre, ellipse.getMajorAxis(), ellipse.getMinorAxis())), Hb_LinMap());
            // The old domain and the unchanged ellipse axes keep the extent of the arc, and
            // setCurve takes the vertices anew at the moved ends.
            edge->setCurve(ZEMOSequenceBaseCurveHandle(new IGES_CurveTag(moved, arc->getDomain())));
        }
    }
}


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
    // The first loop speaks for the whole face.
    return m_loops.Count() > 0 ? m_loops[0]->getTrimCrvPref() : Hb_Region::PREFER_NONE;
}

iges_ent_infoHandle IGES_FaceTag::getIGESInfo() const
{
    return m_entity.IsValid() ? m_entity->getIGESInfo() : iges_ent_infoHandle();
}

Hb_Surface3Handle IGES_FaceTag::wrappedSurface() const
{
    if (!m_surface.IsValid())
        return Hb_Surface3Handle();
    // The host sees the surface tag itself through the adapter, so every query of the host
    // surface goes through the tag (its parameters, its poles, its answers without geometry).
    const Hb_BaseSurface3Handle adapter(new IGES_BaseSurface(m_surface));
    // The orientation of the face goes into the wrapper through m_sense; the surface tag itself is
    // not turned.
    return Hb_Surface3Handle(new Hb_Surface3(adapter, Hb_LinMapExt(Hb_LinMap(), true), Hb_LinMapExt(Hb_LinMap(), false),
                                             m_sense));
}

void IGES_FaceTag::apply(const ZEMOMorph3D& m)
{
    if (m_surface.IsValid())
        m_surface->apply(m);
}

void IGES_FaceTag::unHook()
{
    // An abort is passed on to the caller, while any other exception ends the walk over the loops
    // quietly.
    try {
        for (int i = 0; i < m_loops.Count(); ++i)
            m_loops[i]->unHook();
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
    }
}
