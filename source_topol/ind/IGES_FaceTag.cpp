/*
 * Builds a face from an IGES entity or from a ready surface tag. The steps depend on each other:
 * the surface comes first, then the loops on it, then the list of their edges, and last the
 * mapping of the parameter curves to the host surface. A face without boundaries of its own gets
 * one loop around the parameter box of its surface. Steps that fail clear m_valid, and
 * InitTrimFace then stops before it collects edges.
 */
#include "IGES_FaceTag.h"

#include "Hb_BoundedSurface3.h"
#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "IGES_CoedgeTag.h"
#include "IGES_Def.h"
#include "IGES_EdgeTag.h"
#include "IGES_EntityTypes.h"
#include "IGES_LoopTag.h"
#include "IGES_OptionDoc.h"
#include "IGES_TopolFace.h"
#include "ZEMOBox.h"
#include "iges_abort.h"
#include "iges_copious_convert.h"
#include "iges_curvetag.h"
#include "iges_line_110.h"
#include "iges_pcurvetag.h"
#include "iges_plane_108.h"
#include "iges_bddsurf_143.h"
#include "iges_boundary_141.h"
#include "iges_crvparsurf_142.h"
#include "iges_entity.h"
#include "iges_face_510.h"
#include "iges_loop_508.h"
#include "iges_trimsurf_144.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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

// Loops made during InitTrimFace take handles to this face, so it must already be held by one;
// otherwise a temporary handle could be the last and delete it. The handle is returned even if the
// build failed, so callers have to ask the face whether it is valid.
IGES_FaceTagHandle IGES_FaceTag::make(const iges_entityHandle& e, bool sense)
{
    IGES_FaceTagHandle face(new IGES_FaceTag(e, sense));
    face->InitTrimFace();
    return face;
}

// Uses the surface tag as given and does not call createSurface, so no simplification is decided
// here.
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
    // A null entity also ends here, because createSurface returns a null tag for it; the code
    // below can therefore read m_entity unchecked.
    if (!m_surface.IsValid()) {
        m_valid = false;
        return;
    }
    const int type = m_entity->entity_id();
    // Planes are tested before the general surface types, which include 108 too, because a plane
    // can carry its own bounding curve.
    if (type == 108) {
        setFreePlaneSurf();
        // Form 1 is the bounded plane in IGES, so such a face does not count as free.
        m_free = m_entity->form() != 1;
    } else if (IGES_isSurfaceType(type)) {
        // The null handle makes setFreeSurfTagVector take m_entity itself as the surface.
        setFreeSurfTagVector(iges_surfaceHandle());
        m_free = true;
    } else if (type == 143) {
        setBddLoopTagVector();
    } else if (type == 144) {
        setTrimLoopTagVector();
    } else if (type == 510) {
        setMSBOLoopTagVector();
    } else {
        return;
    }
    if (!m_valid)
        return;
    // Has to run after the loops are built and before subsetSurface, which starts from m_edges[0].
    setEdgeTagVactor();
    subsetSurface();
    // Faces on surfaces of revolution from SolidWorks run against their surface, except the
    // B-rep faces of its 2003 release on.
    if (IGES_Def::sending_system_id == IGES_Def::SENDING_SOLIDWORKS && isOnSurfaceOfRevolution())
        m_sense = IGES_Def::sending_system_version >= 2003.0 && type == 510;
    finishParameterCurves(type);
}

void IGES_FaceTag::buildOnSurface()
{
    // The parameter box is read from m_entity, so the entity has to be one of the surface types;
    // otherwise the face is marked invalid and gets no loop.
    setFreeSurfTagVector(iges_surfaceHandle());
    setEdgeTagVactor();
    if (IGES_Def::sending_system_id == IGES_Def::SENDING_SOLIDWORKS && isOnSurfaceOfRevolution())
        m_sense = false;
    // Type 0 stands for a face without an entity; it matches neither trimmed type, so loop
    // correction is skipped.
    finishParameterCurves(m_entity.IsValid() ? m_entity->entity_id() : 0);
}

bool IGES_FaceTag::isOnSurfaceOfRevolution() const
{
    return m_surface.IsValid() && m_surface->igesTypeId() == IGES_SurfaceTag::SURF_SPUN;
}

void IGES_FaceTag::finishParameterCurves(int type)
{
    // The parameter curves are still in the entity's parameters here. The map changes them in
    // place, so this step may run only once per face; a second run would map them twice.
    if (m_surface.IsValid())
        apply(IGES_entityToHostMap(*m_surface));
    bool correct = true;
    // The local value starts as true, so correction is on unless the option turns it off.
    IGES_OptionDoc::getLoopCorrection(correct);
    // Only the trimmed types 143 and 144 are corrected, and not while writing.
    if (correct && IGES_Def::current_status != IGES_Def::STATUS_WRITING && (type == 143 || type == 144))
        for (int i = 0; i < m_loops.Count(); ++i)
            m_loops[i]->correctCoedgeEdgeMatch();
    reparamPCurves();
}

void IGES_FaceTag::setIGESEnttity(iges_entityHandle e)
{
    m_entity = e;
    // Fills in a missing surface only. A surface already present is kept, and loops and edges are
    // not built.
    if (!m_surface.IsValid())
        m_surface = createSurface();
}

bool IGES_FaceTag::addLoop(IGES_LoopTagHandle)
{
    return false;
}

// A loop listed twice would be treated twice by later walks; apply, for one, would map its
// parameter curves a second time.
bool IGES_FaceTag::addLoopOnce(const IGES_LoopTagHandle& loop)
{
    for (int i = 0; i < m_loops.Count(); ++i)
        if (m_loops[i] == loop)
            return false;
    m_loops.Add(loop);
    return true;
}

// Finds the surface below the entity: the base surface of a trimmed, bounded or B-rep face, or the
// entity itself if it is a surface. An unknown type, an invalid surface and a tag that comes out
// undefined all give a null handle.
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

IGES_LoopTagHandle IGES_FaceTag::newLoop(const iges_entityHandle& boundary, bool outer)
{
    return IGES_LoopTag::make(boundary, IGES_FaceTagHandle(this), outer);
}

// A bounding curve becomes the single outer loop. Without one the plane is usable only if the
// plane bound option is positive, and then gets a loop around its parameter box; with a bound of
// 0.0 the face is invalid.
void IGES_FaceTag::setFreePlaneSurf()
{
    const auto* plane = static_cast<const iges_plane_108*>(m_entity.get());
    iges_curveHandle boundary = plane->bounding_curve();
    if (!boundary.IsValid()) {
        double bound = 0.0;
        IGES_OptionDoc::getIGESPlaneBound(bound);
        if (bound > 0.0)
            setFreeSurfTagVector(iges_surfaceHandle());
        else
            m_valid = false;
        return;
    }
    // A point list is turned into a composite curve of lines before a loop is made from it.
    if (boundary->entity_id() == 106)
        boundary = iges_copiousToLineCompCurve(boundary);
    const IGES_LoopTagHandle loop = newLoop(boundary, true);
    m_loops.Add(loop);
    // The loop stays in m_loops even when it is invalid; m_valid carries the verdict.
    if (!loop->isValidLoop())
        m_valid = false;
}

void IGES_FaceTag::setBddLoopTagVector()
{
    const auto* bounded = static_cast<const iges_bddsurf_143*>(m_entity.get());
    try {
        for (int i = 0; i < bounded->get_no_of_boundaries(); ++i) {
            const iges_boundary_141Handle boundary = bounded->get_boundary(i);
            // Null boundaries and those without curves are passed over, so the count of loops, not
            // of boundaries, decides below whether the whole surface is used.
            if (!boundary.IsValid() || boundary->get_no_of_curves() == 0)
                continue;
            m_loops.Add(newLoop(boundary, false));
        }
        // With no usable boundary the face covers the full parameter box of its surface.
        if (m_loops.Count() == 0)
            setFreeSurfTagVector(bounded->get_surface());
    } catch (const kiges_Exception&) {
    }
}

// Every loop must be valid for the face to be valid. count starts at the full number and falls by
// one per invalid loop: with two inner curves total is 3, and one bad inner loop leaves 2, which
// marks the face invalid.
void IGES_FaceTag::setTrimLoopTagVector()
{
    const auto* trim = static_cast<const iges_trimsurf_144*>(m_entity.get());
    const int inner = trim->get_n_inner_crvs();
    const int total = inner + 1;
    const iges_crvparsurf_142Handle outer = trim->get_outer_crv();
    // Without an outer curve the parameter box of the surface serves as the outer boundary. The
    // inner loops are added to it without being turned or counted.
    if (!outer.IsValid()) {
        try {
            setFreeSurfTagVector(trim->get_surface());
            for (int i = 0; i < inner; ++i)
                addLoopOnce(newLoop(trim->get_inner_crv(i), false));
        } catch (const kiges_Exception&) {
        }
        return;
    }
    // Loops of a surface of revolution keep their direction: the cut at the axis decides.
    const bool orient = !isOnSurfaceOfRevolution();
    int count = total;
    try {
        const IGES_LoopTagHandle outerLoop = newLoop(outer, true);
        if (orient)
            outerLoop->EnsureLoopDirection(IGES_LoopTag::ORDER_OUTER);
        addLoopOnce(outerLoop);
        // No inner loop has been judged yet, so setting count to inner is the same as taking one
        // off total.
        if (!outerLoop->isValidLoop())
            count = inner;
        for (int i = 0; i < inner; ++i) {
            const IGES_LoopTagHandle loop = newLoop(trim->get_inner_crv(i), false);
            if (orient)
                loop->EnsureLoopDirection(IGES_LoopTag::ORDER_INNER);
            addLoopOnce(loop);
            if (!loop->isValidLoop())
                --count;
        }
    } catch (const kiges_Exception&) {
    }
    if (count < total)
        m_valid = false;
}

void IGES_FaceTag::setMSBOLoopTagVector()
{
    const auto* face = static_cast<const iges_face_510*>(m_entity.get());
    const int n = face->no_of_loops();
    // A B-rep face must state its loops; there is no fallback to the parameter box as for type
    // 143.
    if (n == 0) {
        m_valid = false;
        return;
    }
    try {
        // Only the first loop can be the outer one, and only if the entity's flag says so.
        for (int i = 0; i < n; ++i)
            addLoopOnce(newLoop(face->get_loop(i), i == 0 && face->getOuterLoopFlag()));
    } catch (const kiges_Exception&) {
    }
}

namespace {

/// One side of a surface's parameter box in the free-surface loop: the side (0 to 3, from
/// corner i to corner i + 1 of the entity's box), its boundary curve on the host surface, and
/// whether that curve runs against the side (a reversing parameter map).
struct FreeSide {
    int side;
    Hb_Arc3 arc;
    bool reversed;
};

/// The corner (0 to 3, in the iso-parametric rectangle's order) of `span` nearest `uv`.
int hostCorner(const Hb_Span& span, const ZEMOPoint2D& uv)
{
    // Compares distances and not values, so rounding in the parameter maps does no harm. For a
    // span of 0 to 1 in u and 0 to 2 in v, (1, 0) gives corner 1, (1, 2) gives 2 and (0, 2) gives
    // 3.
    const bool lowU = std::fabs(uv.x() - span.u().low()) <= std::fabs(uv.x() - span.u().high());
    const bool lowV = std::fabs(uv.y() - span.v().low()) <= std::fabs(uv.y() - span.v().high());
    if (lowV)
        return lowU ? 0 : 1;
    return lowU ? 3 : 2;
}

/// The entity's parameter box of `s`: false when it is not a finite box with length.
bool entityBox(iges_surface& s, double& uMin, double& uMax, double& vMin, double& vMax)
{
    // Starting from zeros, a surface that sets no bounds yields a box without length and is
    // refused.
    uMin = uMax = vMin = vMax = 0.0;
    s.getBounds(&uMin, &uMax, &vMin, &vMax);
    // An infinite bound fails here, and so does a side not longer than FuzzReal.
    return std::isfinite(uMin) && std::isfinite(uMax) && std::isfinite(vMin) && std::isfinite(vMax) &&
           uMin + Hb_Def::FuzzReal < uMax && vMin + Hb_Def::FuzzReal < vMax;
}

/// The corners (umin, vmin), (umax, vmin), (umax, vmax), (umin, vmax) of the entity's box.
std::array<ZEMOPoint2D, 4> boxCorners(double uMin, double uMax, double vMin, double vMax)
{
    return {ZEMOPoint2D(uMin, vMin), ZEMOPoint2D(uMax, vMin), ZEMOPoint2D(uMax, vMax), ZEMOPoint2D(uMin, vMax)};
}

/// The sides of the box of `s` that are not on a pole of the tag's host surface, in side
/// order. The box is taken into the host's parameters through the tag's maps, and each side
/// of the entity's box is paired with the host rectangle's side it maps onto, so the
/// parameter lines and the boundary curves leave out the same pole sides.
std::vector<FreeSide> freeSurfaceSides(const IGES_SurfaceTag& tag, iges_surface& s)
{
    std::vector<FreeSide> sides;
    double uMin, uMax, vMin, vMax;
    const Hb_BaseSurface3Handle host = tag.getHbSurface();
    if (!host || !entityBox(s, uMin, uMax, vMin, vMax))
        return sides;
    const Hb_LinMap uMap = tag.getUMap();
    const Hb_LinMap vMap = tag.getVMap();
    std::array<ZEMOPoint2D, 4> mapped = boxCorners(uMin, uMax, vMin, vMax);
    for (ZEMOPoint2D& c : mapped)
        c = ZEMOPoint2D(uMap.apply(c.x()), vMap.apply(c.y()));
    // A reversing map swaps low and high, so the limits are sorted from the opposite corners 0 and
    // 2. A u range of 0 to 2 under a map that negates u gives 0 and -2, and so the domain -2 to 0.
    const Hb_Span span(Hb_Domain(std::min(mapped[0].x(), mapped[2].x()), std::max(mapped[0].x(), mapped[2].x()), Hb_Def::FuzzKnot),
                       Hb_Domain(std::min(mapped[0].y(), mapped[2].y()), std::max(mapped[0].y(), mapped[2].y()), Hb_Def::FuzzKnot));
    if (span.isDegenerate())
        return sides;
    std::vector<int> arcSides;
    // arcSides receives, for each arc, the number of the host side it lies on.
    const std::vector<Hb_Arc3> arcs = Hb_IsoParametricRect(span).getBoundary(*host, &arcSides);
    for (int i = 0; i < 4; ++i) {
        const int from = hostCorner(span, mapped[i]);
        const int to = hostCorner(span, mapped[(i + 1) % 4]);
        // Take the unit box with u mapped to 1 - u. Side 0 then runs from (1, 0), host corner 1,
        // to (0, 0), host corner 0. The corner after 1 would be 2, so the side is reversed, and
        // the host side is the one starting at corner 0.
        const bool reversed = to != (from + 1) % 4;
        const int hostSide = reversed ? to : from;
        // A side on a pole has no arc and adds nothing, so the result can hold fewer than four
        // sides.
        for (std::size_t k = 0; k < arcs.size(); ++k)
            if (arcSides[k] == hostSide)
                sides.push_back(FreeSide{i, arcs[k], reversed});
    }
    return sides;
}

} // namespace

// Builds one closed loop around the parameter box of the surface, with a 3D curve and a parameter
// line per side. A null argument means the face's own entity, if that is a surface; when there is
// no valid surface the face is marked invalid.
void IGES_FaceTag::setFreeSurfTagVector(iges_surfaceHandle s)
{
    if (!s.IsValid() && m_entity.IsValid() && IGES_isSurfaceType(m_entity->entity_id()))
        s = iges_surfaceHandle(static_cast<iges_surface*>(m_entity.get()));
    if (!s.IsValid() || !s->is_Valid()) {
        m_valid = false;
        return;
    }
    // Both lists are drawn from freeSurfaceSides for the same surface, so entry i describes the
    // same side in each.
    const ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> curves3D = get3DCurvesForFreeSurf(s);
    const ZEMODynamicArray<iges_curveHandle> curves2D = get2DCurvesForFreeSurf(s);
    Hb_ErrMgr::checkAbort();
    if (curves3D.Count() == 0 || curves3D.Count() != curves2D.Count())
        Hb_ErrMgr::doAssert("source_topol/ind/iges_facetag", 561);

    const IGES_LoopTagHandle loop(new IGES_LoopTag(IGES_FaceTagHandle(this)));
    ZEMODynamicArray<IGES_CoedgeTagHandle> coedges;
    for (int i = 0; i < curves2D.Count(); ++i) {
        const ZEMOSequenceBaseCurveHandle c3 = i < curves3D.Count() ? curves3D[i] : ZEMOSequenceBaseCurveHandle();
        // Each coedge is linked to the one before it. The first has none yet and gets its link
        // once the last coedge exists.
        const IGES_CoedgeTagHandle previous = coedges.Count() > 0 ? coedges[coedges.Count() - 1] : IGES_CoedgeTagHandle();
        coedges.Add(IGES_CoedgeTag::makeOnSurfaceBoundary(c3, curves2D[i], loop, previous, true, false));
    }
    // The ring closes at the last coedge built, whatever the lengths of the two lists.
    if (coedges.Count() > 0)
        coedges[0]->setPrev(coedges[coedges.Count() - 1]);
    loop->setCoedgeVector(coedges);
    // IGES_FaceTag::getTrimCrvPref reads the first loop, so on a face that has only this loop the
    // choice holds for the whole face.
    loop->setTrimCrvPref(Hb_Region::PREFER_PCURVES);
    m_loops.Add(loop);
}

// The lines stay in the entity's own parameters, with z at 0. finishParameterCurves maps them to
// the host later, so mapping them here would do it twice.
ZEMODynamicArray<iges_curveHandle> IGES_FaceTag::get2DCurvesForFreeSurf(iges_surfaceHandle s)
{
    ZEMODynamicArray<iges_curveHandle> lines;
    double uMin, uMax, vMin, vMax;
    if (!m_surface.IsValid() || !s.IsValid() || !entityBox(*s, uMin, uMax, vMin, vMax))
        return lines;
    const std::array<ZEMOPoint2D, 4> corners = boxCorners(uMin, uMax, vMin, vMax);
    for (const FreeSide& side : freeSurfaceSides(*m_surface, *s)) {
        const ZEMOPoint2D& a = corners[side.side];
        const ZEMOPoint2D& b = corners[(side.side + 1) % 4];
        lines.Add(iges_curveHandle(
            new iges_line_110(iges_genpoint3(a.x(), a.y(), 0.0), iges_genpoint3(b.x(), b.y(), 0.0), nullptr)));
    }
    return lines;
}

// The curves come from the host surface. Where the parameter map reverses a side, the curve is
// turned so that it runs the same way as the parameter line of that side.
ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> IGES_FaceTag::get3DCurvesForFreeSurf(iges_surfaceHandle s)
{
    ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> curves;
    if (!m_surface.IsValid() || !s.IsValid())
        return curves;
    for (const FreeSide& side : freeSurfaceSides(*m_surface, *s)) {
        auto* tag = new IGES_CurveTag(side.arc.getCurve(), side.arc.getDomain());
        // From here the handle in the array holds the tag, so the plain pointer stays good for the
        // reversal below.
        curves.Add(ZEMOSequenceBaseCurveHandle(tag));
        if (side.reversed)
            tag->reverse();
    }
    return curves;
}

// Lists each edge once, in loop order. An edge used by two coedges of the face, such as a seam,
// would otherwise appear twice.
void IGES_FaceTag::setEdgeTagVactor()
{
    for (int i = 0; i < m_loops.Count(); ++i) {
        const ZEMODynamicArray<IGES_CoedgeTagHandle> coedges = m_loops[i]->getCoedges();
        for (int j = 0; j < coedges.Count(); ++j) {
            const IGES_EdgeTagHandle edge = coedges[j]->getEdge();
            if (!edge.IsValid()) {
                Hb_ErrMgr::checkAbort();
                Hb_ErrMgr::doAssert("source_topol/ind/iges_facetag", 278);
                continue;
            }
            bool known = false;
            for (int k = 0; k < m_edges.Count() && !known; ++k)
                known = m_edges[k] == edge;
            if (!known)
                m_edges.Add(edge);
        }
    }
}

// Moves only the parameter curves; the 3D curves do not depend on the surface's parameters.
// Coedges without a parameter curve are passed over.
void IGES_FaceTag::apply(const Hb_BiLinMap& map)
{
    for (int i = 0; i < m_loops.Count(); ++i) {
        const ZEMODynamicArray<IGES_CoedgeTagHandle> coedges = m_loops[i]->getCoedges();
        for (int j = 0; j < coedges.Count(); ++j)
            if (IGES_PCurveTag* pcurve = IGES_PCurveTag::getTagPointer(coedges[j]->getPCurve()))
                pcurve->apply(map);
    }
}

void IGES_FaceTag::reparamPCurves()
{
    for (int i = 0; i < m_loops.Count(); ++i)
        m_loops[i]->reparamPCurves();
}
