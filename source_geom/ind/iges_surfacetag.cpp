/*
 * Turns an IGES surface entity into a host surface and passes geometric queries on to it. The
 * entity number selects the conversion, and the result is kept in m_surface, which makeHbSurface
 * returns on later calls instead of converting again. A conversion can fail and leave m_surface
 * empty, so the operations test for that before they use it. Applying a morph changes the host
 * surface and, while a file is being written, the entity too, so that both describe the same
 * geometry.
 */
#include "iges_surfacetag.h"

#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "ZEMOStreamFormatter.h"
#include "iges_morph.h"
#include "iges_xform_124.h"

#include <exception>

namespace {

void assertAt(int line)
{
    Hb_ErrMgr::checkAbort();
    Hb_ErrMgr::doAssert(IGES_SurfaceTag::kAssertSource, line);
}

} // namespace

// Tested before tabCylNeverPlane, so while this is true a tabulated cylinder is tried for
// simplification whatever the constructor was told, and the other flag is not consulted.
const bool IGES_SurfaceTag::tabCylMayBePlane = true;
const bool IGES_SurfaceTag::tabCylNeverPlane = false;
const bool IGES_SurfaceTag::spunLineAsSpline = true;
const bool IGES_SurfaceTag::sweptLineAsSpline = true;
// Read by sweptPieces, which then turns a line member of a composite directrix into a B-spline
// before sweeping it.
const bool IGES_SurfaceTag::splitLineAsSpline = true;

// ---- construction -------------------------------------------------------------------------

IGES_SurfaceTag::IGES_SurfaceTag() = default;

// Converts at once, so the tag may come out of construction without a host surface if the entity
// is refused.
IGES_SurfaceTag::IGES_SurfaceTag(iges_surfaceHandle surface, bool simplify)
    : m_entity(surface), m_simplify(simplify)
{
    makeHbSurface();
}

// Runs no conversion: the copy takes over the handles together with the maps, span and kind that
// belong to them.
IGES_SurfaceTag::IGES_SurfaceTag(const IGES_SurfaceTag& other)
    : IGES_EntityTag(other),
      m_entity(other.m_entity),
      m_surface(other.m_surface),
      m_uMap(other.m_uMap),
      m_vMap(other.m_vMap),
      m_span(other.m_span),
      m_simplify(other.m_simplify),
      m_kind(other.m_kind)
{
}

IGES_SurfaceTag::~IGES_SurfaceTag()
{
    m_surface = Hb_BaseSurface3Handle();
    m_entity = iges_surfaceHandle();
}

iges_entityHandle IGES_SurfaceTag::getIGESEntity() const
{
    return iges_entityHandle(m_entity.get());
}

// Exchanges the surface alone. Span and kind stay as they were, so a caller that installs a
// different surface has to set them too, as Pieces::add does.
Hb_BaseSurface3Handle IGES_SurfaceTag::setHbSurface(Hb_BaseSurface3Handle surface)
{
    Hb_BaseSurface3Handle previous = m_surface;
    m_surface = surface;
    return previous;
}

// A missing entity and a number not listed both give SURF_OTHER, for which the switch in
// makeHbSurface builds nothing.
IGES_SurfaceTag::SurfaceType IGES_SurfaceTag::igesTypeId() const
{
    if (!m_entity.IsValid())
        return SURF_OTHER;
    switch (m_entity->entity_id()) {
    case 108:
    case 190:
        return SURF_PLANE;
    case 192:
        return SURF_CYLINDER;
    case 194:
        return SURF_CONE;
    case 196:
        return SURF_SPHERE;
    case 198:
        return SURF_TORUS;
    case 120:
        return SURF_SPUN;
    case 140:
        return SURF_OFFSET;
    case 122:
        return SURF_TABCYL;
    case 118:
        return SURF_RULED;
    case 128:
        return SURF_BSPLINE;
    case 114:
        return SURF_PARSPLINE;
    default:
        return SURF_OTHER;
    }
}

// Compares with bare numbers, so the answer depends on the values of the SurfaceType enumerators;
// renumbering them changes which surfaces count as analytic.
bool IGES_SurfaceTag::isAnalytic() const
{
    const int t = igesTypeId();
    return t == 1 || t == 3 || t == 5 || t == 6;
}

// ---- building -----------------------------------------------------------------------------

namespace {

/// A host surface of class S from what `convert` answers when it accepts the entity; empty
/// otherwise (or when the host refuses the definition).
template <class S, class Convert>
Hb_BaseSurface3Handle makeFrom(Convert convert)
{
    // Starts as false, so a convert that never sets it counts as a refusal. The call has to come
    // before the test, because it is what fills in ok.
    bool ok = false;
    const auto def = convert(&ok);
    return ok ? S::Make(def) : Hb_BaseSurface3Handle();
}

} // namespace

// Without an entity the tag loses any surface it holds, even one installed by setHbSurface. With
// an entity, a surface already present is returned untouched, so changes made to the entity
// afterwards do not cause a new conversion.
Hb_BaseSurface3Handle IGES_SurfaceTag::makeHbSurface()
{
    if (!m_entity.IsValid()) {
        m_surface = Hb_BaseSurface3Handle();
        return m_surface;
    }
    if (m_surface.IsValid())
        return m_surface;
    const SurfaceType t = igesTypeId();
    m_surface = Hb_BaseSurface3Handle();
    if (t == SURF_TABCYL) {
        if (tabCylMayBePlane)
            m_simplify = true;
        else if (tabCylNeverPlane)
            m_simplify = false;
    }
    // When simplifySurface answers true its result stands, and the rest is skipped, including the
    // assignment of m_kind at the end.
    if (m_simplify && simplifySurface())
        return m_surface;
    Hb_SurfaceType3::Enum kind = Hb_SurfaceType3::Unknown;
    switch (t) {
    case SURF_PLANE:
        m_surface = makeFrom<Hb_Plane3>([this](bool* ok) { return getPlane(ok); });
        kind = Hb_SurfaceType3::Plane;
        break;
    case SURF_CYLINDER:
        // Cylinders and cones both become an Hb_Cone3; only the kind recorded with the surface
        // tells them apart.
        m_surface = makeFrom<Hb_Cone3>([this](bool* ok) { return getCylinder(ok); });
        kind = Hb_SurfaceType3::Cylinder;
        break;
    case SURF_CONE:
        m_surface = makeFrom<Hb_Cone3>([this](bool* ok) { return getCone(ok); });
        kind = Hb_SurfaceType3::Cone;
        break;
    case SURF_SPHERE:
        m_surface = makeFrom<Hb_Ellipsoid3>([this](bool* ok) { return getSphere(ok); });
        kind = Hb_SurfaceType3::Sphere;
        break;
    case SURF_TORUS:
        m_surface = makeFrom<Hb_Torus3>([this](bool* ok) { return getTorus(ok); });
        kind = Hb_SurfaceType3::Torus;
        break;
    case SURF_SPUN:
        // No ok flag is passed for spun, offset and swept surfaces, so a failure shows only in
        // Make giving no valid surface.
        m_surface = Hb_SpunSurface3::Make(getSpunSurface(nullptr));
        kind = Hb_SurfaceType3::Spun;
        break;
    case SURF_OFFSET:
        m_surface = Hb_OffsetSurface3::Make(getOffsetSurface(nullptr));
        kind = Hb_SurfaceType3::Offset;
        break;
    case SURF_TABCYL:
        m_surface = Hb_SweptSurface3::Make(getSweptSurface(nullptr));
        kind = Hb_SurfaceType3::Swept;
        break;
    case SURF_RULED:
    case SURF_BSPLINE:
    case SURF_PARSPLINE: {
        const ZEMOBSplineNetDef3D net = t == SURF_RULED     ? getRuledSurface(nullptr)
                                        : t == SURF_BSPLINE ? getSplineSurface()
                                                            : getParSplineSurface();
        // An empty or degenerate net is not passed to Make, so m_surface stays empty and the
        // caller gets an invalid handle.
        if (!net.isEmpty() && !isDegenerateNet(net))
            m_surface = Hb_BSSurface3::Make(Hb_BSSurface3Def(net));
        kind = Hb_SurfaceType3::BSpline;
        break;
    }
    default:
        break;
    }
    // The kind is stored only along with a valid surface, so a failed conversion keeps the
    // previous m_kind.
    if (m_surface.IsValid())
        m_kind = kind;
    return m_surface;
}

// ---- host operations ----------------------------------------------------------------------

ZEMIResult IGES_SurfaceTag::GetBoundingBox(Hb_Span span, ZEMOBox3D& box) const
{
    // Without a surface the box is left as the caller passed it, and only the result code tells.
    return m_surface ? m_surface->GetBoundingBox(span, box) : ZEMIResult(1);
}

// A failed evaluation gives a default point, which the caller cannot tell from a computed one. An
// abort is thrown on, because swallowing it here would let the work continue after a request to
// stop.
ZEMOPoint3D IGES_SurfaceTag::eval(const ZEMOPoint2D& uv, Hb_Flat3* frame) const
{
    if (!m_surface)
        return ZEMOPoint3D();
    try {
        return m_surface->eval(uv, frame);
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (...) {
        return ZEMOPoint3D();
    }
}

ZEMOPoint2D IGES_SurfaceTag::invert(const ZEMOPoint3D& p, Hb_Flat3* frame) const
{
    return m_surface ? m_surface->invert(p, frame) : ZEMOPoint2D();
}

Hb_Domain IGES_SurfaceTag::uPrincipalRange() const
{
    return m_surface ? m_surface->uPrincipalRange() : Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot);
}

Hb_Domain IGES_SurfaceTag::vPrincipalRange() const
{
    return m_surface ? m_surface->vPrincipalRange() : Hb_Domain(0, 0.0, 0.0, Hb_Def::FuzzKnot);
}

ZEMOBSplineNetDef3D IGES_SurfaceTag::bspline(Hb_Span span, const Hb_ApproxInfo* info,
                                             Hb_SurfApproxInfoHandle* result) const
{
    return m_surface ? m_surface->bspline(span, info, result) : ZEMOBSplineNetDef3D();
}

ZEMODynamicArray<Hb_SurfacePole> IGES_SurfaceTag::getPoles() const
{
    return m_surface ? m_surface->getPoles() : ZEMODynamicArray<Hb_SurfacePole>(10);
}

void IGES_SurfaceTag::traverse(Hb_SurfaceCallback3* callback) const
{
    if (m_surface)
        m_surface->traverse(callback);
}

void IGES_SurfaceTag::dump(ZEMOStreamFormatter& out) const
{
    if (m_surface)
        m_surface->dump(out);
}

void IGES_SurfaceTag::apply(const ZEMOMorph3D& morph)
{
    if (m_surface)
        m_surface->apply(morph);
    if (IGES_Def::current_status == IGES_Def::STATUS_WRITING && m_entity.IsValid()) {
        // A written 124 holds only its matrix: the morph's scale (a change of units) goes
        // into the surface's own points and lengths, the rigid rest into its transformation.
        const iges_xform_124Handle xform = getXformFromMorph(morph);
        // Mapping p to s * R(p) + T equals scaling p by s first and then applying R and T. With a
        // scale of 10, a point at 2 is stored in the entity as 20, and the transformation keeps
        // just rotation and translation. The scale must be read before it is reset to 1, and the
        // reset is needed so that it is not applied twice.
        if (xform->getScale() != 1.0) {
            m_entity->apply(*getXformFromMorph(ZEMOMorph3D(ZEMOAffine3D(), ZEMOPoint3D(), xform->getScale())));
            xform->setScale(1.0);
        }
        m_entity->setTransform(xform);
    }
}

iges_genpoint3Handle IGES_SurfaceTag::evalIGES(const iges_genpoint2& uv)
{
    if (!m_surface) {
        assertAt(kAssertEvalIGES);
        return iges_genpoint3Handle();
    }
    const ZEMOPoint2D at(uv.x(), uv.y());
    // Offset surfaces go through eval, so an exception other than an abort becomes a default
    // point; for the other types it reaches the caller.
    const ZEMOPoint3D p = igesTypeId() == SURF_OFFSET ? eval(at) : m_surface->eval(at);
    return iges_genpoint3Handle(new iges_genpoint3(p.x(), p.y(), p.z()));
}
