// Splitting of surfaces whose rail or directrix is a composite curve (see the header).
#include "iges_surfacetagutil.h"

#include "Hb_Def.h"
#include "Hb_DerivedSurfaces3.h"
#include "ZEMOCurve.h"
#include "iges_compcur_102.h"
#include "iges_curvetag.h"
#include "iges_morph.h"
#include "iges_point_116.h"
#include "iges_ruledsurf_118.h"
#include "iges_tabcyl_122.h"

#include <algorithm>

namespace {

constexpr int kComposite = iges_compcur_102::kType;
constexpr int kCopious = 106;
constexpr int kLine = 110;

bool isType(const iges_entityHandle& e, int type) { return e.IsValid() && e->entity_id() == type; }

iges_curveHandle asCurve(const iges_entityHandle& e) { return iges_curveHandle(dynamic_cast<iges_curve*>(e.get())); }

ZEMOPoint3D endOf(const ZEMOBSpline3D& spline) { return spline.eval(spline.getDomain().high()); }

/// The B-spline of `curve` collapsed to the point, which takes `transform` (may be empty).
bool pointBSpline(const iges_curveHandle& curve, iges_point_116* point, const iges_xform_124Handle& transform,
                  ZEMOBSpline3D& out)
{
    const iges_curveHandle collapsed = makePointSplineFromCurve(curve, point);
    if (!collapsed.IsValid())
        return false;
    collapsed->setTransform(transform);
    return curveBSpline(collapsed, out);
}

/// The pieces of one surface: made one by one, handed to the caller only when every piece
/// could be made.
class Pieces {
public:
    explicit Pieces(const iges_entityHandle& surface)
        : m_surface(dynamic_cast<iges_surface*>(surface.get())), m_placed(getMorphFromEntity(surface, m_morph))
    {
    }

    /// The ruled piece from `first` (v = 0) to `second` (v = 1). A net that spans no surface
    /// adds no piece; false when no net or no host surface can be made.
    bool addRuled(const ZEMOBSpline3D& first, const ZEMOBSpline3D& second)
    {
        const ZEMOBSplineNetDef3D net = IGES_SurfaceTag::ruledNetFromBSplines(first, second);
        if (!net.isValid())
            return false;
        if (IGES_SurfaceTag::isDegenerateNet(net))
            return true;
        const Hb_BaseSurface3Handle host = Hb_BSSurface3::Make(Hb_BSSurface3Def(net));
        if (host && m_placed)
            host->apply(m_morph);
        return add(host, net.span(), Hb_SurfaceType3::BSpline);
    }

    /// The ruled piece between `curve` and `point` (which takes `transform`), the point side
    /// first when `pointFirst`; the point side has the parametrisation of `member`.
    bool addAgainstPoint(const ZEMOBSpline3D& curve, const iges_curveHandle& member, iges_point_116* point,
                         const iges_xform_124Handle& transform, bool pointFirst)
    {
        ZEMOBSpline3D collapsed;
        if (!pointBSpline(member, point, transform, collapsed))
            return false;
        return pointFirst ? addRuled(collapsed, curve) : addRuled(curve, collapsed);
    }

    /// The swept piece of `def` over `span`; false when it gives no host surface.
    bool addSwept(Hb_SweptSurface3Def def, const Hb_Span& span)
    {
        if (m_placed)
            def.apply(m_morph);
        return add(Hb_SweptSurface3::Make(def), span, Hb_SurfaceType3::Swept);
    }

    /// Appends the pieces not already in `tags`; answers true.
    bool appendTo(ZEMODynamicArray<IGES_SurfaceTagHandle>& tags) const
    {
        for (const IGES_SurfaceTagHandle& piece : m_made) {
            const ZEMODynamicArray<IGES_SurfaceTagHandle>& held = tags;
            if (std::find(held.begin(), held.end(), piece) == held.end())
                tags.Add(piece);
        }
        return true;
    }

private:
    bool add(const Hb_BaseSurface3Handle& host, const Hb_Span& span, Hb_SurfaceType3::Enum kind)
    {
        if (!host)
            return false;
        IGES_SurfaceTagHandle tag(new IGES_SurfaceTag());
        tag->setSpan(span);
        tag->setHbSurface(host);
        tag->setSrfId(kind);
        tag->setigSurface(m_surface);
        m_made.push_back(tag);
        return true;
    }

    iges_surfaceHandle m_surface;
    ZEMOMorph3D m_morph;
    bool m_placed;
    std::vector<IGES_SurfaceTagHandle> m_made;
};

/// The member of `curves` that gave B-spline i of makeBSplinesFromCurves(curves, reversed).
const iges_curveHandle& sourceOf(const ZEMODynamicArray<iges_curveHandle>& curves, int i, int reversed)
{
    return curves[reversed ? curves.Count() - 1 - i : i];
}

} // namespace

// ---- free functions -------------------------------------------------------------------------

void flattenCompositeCurve(iges_curveHandle curve, ZEMODynamicArray<iges_curveHandle>& out)
{
    if (!curve.IsValid())
        return;
    if (curve->entity_id() == kComposite) {
        // A composite never holds itself (its members are checked when added), so this ends.
        const auto* composite = static_cast<const iges_compcur_102*>(curve.get());
        for (int i = 0; i < composite->GetCount(); ++i) {
            const iges_curveHandle member = composite->get_curve(i);
            if (isType(member, kComposite))
                flattenCompositeCurve(member, out);
            else
                out.Add(member);
        }
        return;
    }
    out.Add(curve->entity_id() == kCopious ? makeSplineFromCopious(curve.get()) : curve);
}

bool curveBSpline(iges_curveHandle curve, ZEMOBSpline3D& out)
{
    if (!curve.IsValid())
        return false;
    const IGES_CurveTagHandle tag(new IGES_CurveTag(curve, false, false));
    const ZEMOCurve3DHandle host = tag->getHbCurve();
    if (!host)
        return false;
    const ZEMOBSplineDef3D spline = host->bspline(tag->getDomain(), 0.0, nullptr);
    if (!spline.isValid())
        return false;
    out = spline;
    return true;
}

bool makeBSplinesFromCurves(const ZEMODynamicArray<iges_curveHandle>& curves, int reversed,
                            std::vector<ZEMOBSpline3D>& out)
{
    std::vector<ZEMOBSpline3D> made;
    for (int i = 0; i < curves.Count(); ++i) {
        ZEMOBSpline3D spline;
        if (!curveBSpline(sourceOf(curves, i, reversed), spline))
            return false;
        if (reversed)
            spline.reverse();
        made.push_back(spline);
    }
    out.insert(out.end(), made.begin(), made.end());
    return true;
}

// ---- IGES_SurfaceTagUtil --------------------------------------------------------------------

namespace {

bool ruledAgainstPoint(const iges_ruledsurf_118& ruled, Pieces& pieces);

bool ruledPieces(const iges_ruledsurf_118& ruled, Pieces& pieces)
{
    const iges_entityHandle e1 = ruled.get_first_entity(), e2 = ruled.get_second_entity();
    if (!isType(e1, kComposite) && !isType(e2, kComposite))
        return false;
    if (isType(e1, iges_point_116::kType) || isType(e2, iges_point_116::kType))
        return ruledAgainstPoint(ruled, pieces);

    ZEMODynamicArray<iges_curveHandle> list1, list2;
    flattenCompositeCurve(asCurve(e1), list1);
    flattenCompositeCurve(asCurve(e2), list2);
    const int k1 = list1.Count(), k2 = list2.Count();
    if (k1 == 0 || k2 == 0)
        return false;
    // DIRFLG 1 joins the first rail's start to the second rail's end: the second rail is taken
    // backwards, as the whole ruled surface takes it, so that u keeps the first rail's direction.
    const int dirflg = ruled.get_direction();
    std::vector<ZEMOBSpline3D> bs1, bs2;
    if (!makeBSplinesFromCurves(list1, 0, bs1) || !makeBSplinesFromCurves(list2, dirflg, bs2))
        return false;

    const int n = std::min(k1, k2);
    for (int i = 0; i < n; ++i) {
        if (!pieces.addRuled(bs1[i], bs2[i]))
            return false;
    }
    // The extra members of the longer rail are ruled against the point where the shorter
    // rail's last paired piece ends, so that each piece shares its ruling with the one before
    // (with DIRFLG 1 the second rail's last piece is its first member reversed, and that
    // point is the start of that member).
    if (k1 != k2) {
        const bool firstLonger = k1 > k2;
        const iges_point_116Handle corner(new iges_point_116(
            [&] {
                const ZEMOPoint3D p = endOf(firstLonger ? bs2[n - 1] : bs1[n - 1]);
                return iges_genpoint3(p.x(), p.y(), p.z());
            }(),
            nullptr));
        for (int i = n; i < std::max(k1, k2); ++i) {
            const bool added = firstLonger
                ? pieces.addAgainstPoint(bs1[i], list1[i], corner.get(), iges_xform_124Handle(), false)
                : pieces.addAgainstPoint(bs2[i], sourceOf(list2, i, dirflg), corner.get(), iges_xform_124Handle(), true);
            if (!added)
                return false;
        }
    }
    return true;
}

bool ruledAgainstPoint(const iges_ruledsurf_118& ruled, Pieces& pieces)
{
    const iges_entityHandle e1 = ruled.get_first_entity(), e2 = ruled.get_second_entity();
    const bool firstPoint = isType(e1, iges_point_116::kType), secondPoint = isType(e2, iges_point_116::kType);
    if (firstPoint == secondPoint)
        return false; // no point rail, or two: nothing to rule against one point
    auto* point = static_cast<iges_point_116*>((secondPoint ? e2 : e1).get());

    // Against a point DIRFLG changes nothing: the curve rail keeps its own direction, as in the
    // whole ruled surface.
    ZEMODynamicArray<iges_curveHandle> list;
    flattenCompositeCurve(asCurve(secondPoint ? e1 : e2), list);
    std::vector<ZEMOBSpline3D> bs;
    if (list.Count() == 0 || !makeBSplinesFromCurves(list, 0, bs))
        return false;
    for (int i = 0; i < list.Count(); ++i) {
        if (!pieces.addAgainstPoint(bs[i], list[i], point, point->get_xform(), firstPoint))
            return false;
    }
    return true;
}

bool sweptPieces(const iges_tabcyl_122& tabcyl, Pieces& pieces)
{
    const iges_curveHandle directrix = tabcyl.get_directrix();
    if (!isType(directrix, kComposite))
        return false;
    const auto* composite = static_cast<const iges_compcur_102*>(directrix.get());
    const int n = composite->GetCount();
    if (n == 0)
        return false;

    const iges_genpoint3 s = getIgesCurveStartPoint(composite->get_curve(0));
    const iges_genpoint3 t = tabcyl.get_term_Pt();
    ZEMOPoint3D sweep(t.x() - s.x(), t.y() - s.y(), t.z() - s.z());
    const double length = sweep.Length();
    if (!sweep.Normalize())
        return false;

    for (int i = 0; i < n; ++i) {
        const iges_curveHandle member = composite->get_curve(i);
        const IGES_CurveTagHandle tag(new IGES_CurveTag(member, false, false));
        ZEMOCurve3DHandle host = tag->getHbCurve();
        if (!host)
            return false;
        const Hb_Domain domain = tag->getDomain();
        if (IGES_SurfaceTag::splitLineAsSpline && member->entity_id() == kLine)
            host = ZEMOCurve3D::Make(ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(host->bspline(domain))), Hb_LinMap(1.0, 0.0));
        if (!host)
            return false;
        // The swept surface runs over the base curve's parameter.
        const Hb_Span span(domain.apply(host->getMap()), Hb_Domain(0.0, length, Hb_Def::FuzzKnot));
        if (!pieces.addSwept(Hb_SweptSurface3Def(host->getBase(), sweep), span))
            return false;
    }
    return true;
}

/// The pieces of `surface` by `split` when it is a T, handed to `tags` only when every piece
/// was made.
template <class T>
bool splitAs(const iges_entityHandle& surface, ZEMODynamicArray<IGES_SurfaceTagHandle>& tags,
             bool (*split)(const T&, Pieces&))
{
    if (!surface.IsValid())
        return true;
    const auto* typed = dynamic_cast<const T*>(surface.get());
    if (typed == nullptr)
        return false;
    Pieces pieces(surface);
    return split(*typed, pieces) && pieces.appendTo(tags);
}

} // namespace

bool IGES_SurfaceTagUtil::splitRuledWithCompstCurves(iges_entityHandle surface,
                                                     ZEMODynamicArray<IGES_SurfaceTagHandle>& tags)
{
    return splitAs<iges_ruledsurf_118>(surface, tags, ruledPieces);
}

bool IGES_SurfaceTagUtil::splitRuledWithCompstCurvesAndPoint(iges_entityHandle surface,
                                                             ZEMODynamicArray<IGES_SurfaceTagHandle>& tags)
{
    return splitAs<iges_ruledsurf_118>(surface, tags, ruledAgainstPoint);
}

bool IGES_SurfaceTagUtil::splitSweepsWithCompstCurves(iges_entityHandle surface,
                                                      ZEMODynamicArray<IGES_SurfaceTagHandle>& tags)
{
    return splitAs<iges_tabcyl_122>(surface, tags, sweptPieces);
}
