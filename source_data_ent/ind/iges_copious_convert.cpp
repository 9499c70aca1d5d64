// Conversions of copious data and parametric splines into composite curves and lines.
#include "iges_copious_convert.h"

#include "Hb_Def.h"
#include "QLUX_PP_Arc.h"
#include "iges_bsplinecrv_126.h"
#include "iges_compcur_102.h"
#include "iges_copsdata_106.h"
#include "iges_factories.h"
#include "iges_line_110.h"
#include "iges_parsplcrv_112.h"

#include <algorithm>
#include <vector>

namespace {

using iges_planarCopious = iges_copsdata_106<iges_genpoint2>;
using iges_spatialCopious = iges_copsdata_106<iges_genpoint3>;

/// The kind of member a copious-data path is made of.
enum class MemberKind { Line, BSpline };

bool isPlanarPathForm(int form)
{
    return form == 1 || form == 11 || form == 63;
}

bool isSpatialPathForm(int form)
{
    return form == 2 || form == 12 || form == 13;
}

bool isCentreOrSectionForm(int form)
{
    return form == 20 || form == 21 || (form >= 31 && form <= 38);
}

/// The end of a segment: a point object of a spatial entity (shared), or a new point at z = ZT
/// made from a planar one.
iges_genpoint3Handle segmentEnd(const iges_genpoint3Handle& point, double)
{
    return point;
}

iges_genpoint3Handle segmentEnd(const iges_genpoint2Handle& point, double zt)
{
    return iges_genpoint3Handle(new iges_genpoint3(point->x(), point->y(), zt));
}

/// A degree-1 B-spline from `a` to `b` (the point objects shared) over the range 0 to 1.
iges_curveHandle bsplinePiece(const iges_genpoint3Handle& a, const iges_genpoint3Handle& b)
{
    ZEMODynamicArray<double> knots;
    for (double k : {0.0, 0.0, 1.0, 1.0})
        knots.Add(k);
    ZEMODynamicArray<double> weights;
    weights.Add(1.0);
    weights.Add(1.0);
    ZEMODynamicArray<iges_genpoint3Handle> points;
    points.Add(a);
    points.Add(b);
    iges_curveHandle piece(new iges_bsplinecrv_126(2, 1, 0, 0, 0, 0, knots, weights, points,
                                                   iges_genpoint3(0.0, 0.0, 0.0),
                                                   iges_xform_124Handle()));
    piece->setStartPoint(0.0);
    piece->setEndPoint(1.0);
    return piece;
}

/// A new composite carrying the attributes of `source`.
iges_compcur_102Handle compositeLike(const iges_entityHandle& source)
{
    iges_compcur_102Handle composite(new iges_compcur_102());
    iges_copyDEAttributes(source, iges_entityHandle(composite.get()));
    return composite;
}

/// The members between consecutive points of `copious` appended to `composite`. A pair
/// closer than Hb_Def::FuzzPos, or one that is not held (N beyond the points), makes none.
template <class Copious>
void appendPath(const Copious& copious, const iges_curveHandle& source, MemberKind kind,
                iges_compcur_102& composite)
{
    double zt = 0.0;
    if constexpr (Copious::kPlanar)
        zt = copious.getZvalue();
    const iges_entityHandle attributes(source.get());
    const int n = std::min(copious.getNumPoints(), copious.heldPoints());
    for (int i = 0; i + 1 < n; ++i) {
        const auto a = copious.getPoint(i);
        const auto b = copious.getPoint(i + 1);
        if (!a.IsValid() || !b.IsValid() || (*a - *b).length() < Hb_Def::FuzzPos)
            continue;
        const iges_genpoint3Handle start = segmentEnd(a, zt);
        const iges_genpoint3Handle end = segmentEnd(b, zt);
        iges_curveHandle member = kind == MemberKind::Line
                                      ? iges_curveHandle(new iges_line_110(start, end, nullptr))
                                      : bsplinePiece(start, end);
        iges_copyDEAttributes(attributes, iges_entityHandle(member.get()));
        // The composite holds the path's matrix and places its members with it; a member
        // holding it as well would be placed twice. A member depends on its composite: written
        // as independent it would be read back as a root of its own beside the composite.
        member->setTransform(iges_xform_124Handle());
        member->set_iges_status(member->getIgesStatus() | 1);
        member->set_root(0);
        composite.addCurve(member);
    }
}

iges_curveHandle copiousToCompCurve(const iges_curveHandle& copious, MemberKind kind)
{
    if (!copious.IsValid())
        return iges_curveHandle();
    const iges_compcur_102Handle composite = compositeLike(iges_entityHandle(copious.get()));
    const int form = copious->form();
    if (isPlanarPathForm(form)) {
        const auto* planar = dynamic_cast<const iges_copsdata_106_form11_63*>(copious.get());
        if (!planar)
            return iges_curveHandle();
        appendPath(*planar, copious, kind, *composite);
    } else if (isSpatialPathForm(form)) {
        const auto* spatial = dynamic_cast<const iges_spatialCopious*>(copious.get());
        if (!spatial)
            return iges_curveHandle();
        appendPath(*spatial, copious, kind, *composite);
    } else {
        return iges_curveHandle();
    }
    return composite->GetCount() >= 1 ? iges_curveHandle(composite.get()) : iges_curveHandle();
}

/// Sets the factories' conversion hooks when the library loads.
struct HookInstaller {
    HookInstaller()
    {
        iges_curveConversions::copiousToLineCompCurve = &iges_copiousToLineCompCurve;
        iges_curveConversions::copiousToBSplineCompCurve = &iges_copiousToBSplineCompCurve;
        iges_curveConversions::copiousAnnotToLines = &iges_copiousAnnotToLines;
    }
};
const HookInstaller kHooks;

} // namespace

iges_curveHandle iges_copiousToLineCompCurve(iges_curveHandle copious)
{
    return copiousToCompCurve(copious, MemberKind::Line);
}

iges_curveHandle iges_copiousToBSplineCompCurve(iges_curveHandle copious)
{
    return copiousToCompCurve(copious, MemberKind::BSpline);
}

iges_curveHandle iges_parsplcrvToLineCompCurve(iges_entityHandle spline)
{
    const auto* curve = dynamic_cast<const iges_parsplcrv_112*>(spline.get());
    if (!curve)
        return iges_curveHandle();
    const iges_compcur_102Handle composite = compositeLike(spline);
    const int segments = curve->get_nseg();
    for (int i = 0; i < segments; ++i) {
        const int n = curve->order(i);
        std::vector<double> coefficients[3];
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < n; ++k)
                coefficients[axis].push_back(curve->getCoefficient(i, axis, k));
        double t0 = curve->getBreakpoint(i);
        double t1 = curve->getBreakpoint(i + 1);
        if (t1 <= t0 + Hb_Def::FuzzReal) {
            t0 = i;
            t1 = i + 1;
        }
        const QLUX_PP_Arc arc(n - 1, t0, t1, false, coefficients[0].data(),
                              coefficients[1].data(), coefficients[2].data(), nullptr);
        QLUX_Point from;
        QLUX_Point to;
        arc.Eval(t0, from);
        arc.Eval(t1, to);
        const iges_genpoint3 start(from.x(), from.y(), from.z());
        const iges_genpoint3 end(to.x(), to.y(), to.z());
        if ((end - start).length() < Hb_Def::FuzzPos)
            continue;
        composite->addCurve(iges_curveHandle(new iges_line_110(start, end, nullptr)));
    }
    return composite->GetCount() >= 1 ? iges_curveHandle(composite.get()) : iges_curveHandle();
}

ZEMODynamicArray<iges_entityHandle> iges_copiousAnnotToLines(iges_curveHandle copious)
{
    ZEMODynamicArray<iges_entityHandle> lines;
    if (!copious.IsValid())
        return lines;
    const int form = copious->form();
    const iges_planarCopious* points = nullptr;
    int first = 0;
    if (isCentreOrSectionForm(form)) {
        points = dynamic_cast<const iges_copsdata_106_form20_38*>(copious.get());
    } else if (form == 40) {
        points = dynamic_cast<const iges_copsdata_106_form40*>(copious.get());
        first = 1;
    }
    if (!points)
        return lines;
    const int n = std::min(points->getNumPoints(), points->heldPoints());
    const int pairs = n > first ? (n - first) / 2 : 0;
    const double zt = points->getZvalue();
    for (int k = 0; k < pairs; ++k) {
        const iges_genpoint2Handle a = points->getPoint(first + 2 * k);
        const iges_genpoint2Handle b = points->getPoint(first + 2 * k + 1);
        if (!a.IsValid() || !b.IsValid() || (*a - *b).length() < Hb_Def::FuzzPos)
            continue;
        iges_entityHandle line(new iges_line_110(iges_genpoint3(a->x(), a->y(), zt),
                                                 iges_genpoint3(b->x(), b->y(), zt), nullptr));
        iges_copyDEAttributes(iges_entityHandle(copious.get()), line);
        lines.Add(line);
    }
    return lines;
}
