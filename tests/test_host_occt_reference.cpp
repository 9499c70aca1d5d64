// The host rational B-spline against Open CASCADE's on the same data: points and first and
// second derivatives, nearest points, and knot insertion and degree elevation (Open CASCADE
// modifies its own copy; both must still describe the same curve).
#include <gtest/gtest.h>

#include "host_curve_fixture.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

namespace {

// The host keeps poles and weights together and counts from 0; Open CASCADE wants separate arrays
// counted from 1, hence the i + 1 below. The handle returned holds a newly built curve, so a test
// may modify it without touching def.
Handle(Geom_BSplineCurve) toOcct(const ZEMOBSplineDef3D& def)
{
    const int n = def.controlCount();
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
        const ZEMOPoint3D p = def.getPolygon()[i].GetCoords();
        poles.SetValue(i + 1, gp_Pnt(p.x(), p.y(), p.z()));
        weights.SetValue(i + 1, def.getPolygon()[i].GetWeight());
    }
    const Hb_Partition& knots = def.getKnots();
    // Geom_BSplineCurve takes distinct knots with their multiplicities, not the flat vector with
    // repeats. For this non-periodic form the multiplicities must add up to n + degree + 1, or the
    // constructor throws.
    TColStd_Array1OfReal values(1, knots.breakCount());
    TColStd_Array1OfInteger multiplicities(1, knots.breakCount());
    for (int i = 0; i < knots.breakCount(); ++i) {
        values.SetValue(i + 1, knots[i]);
        multiplicities.SetValue(i + 1, knots.getMltp(i));
    }
    return new Geom_BSplineCurve(poles, weights, values, multiplicities, def.degree());
}

// Takes the bare gp_XYZ because both gp_Pnt and gp_Vec give one through XYZ(), so the same helper
// serves points and derivatives.
ZEMOPoint3D fromOcct(const gp_XYZ& p)
{
    return ZEMOPoint3D(p.X(), p.Y(), p.Z());
}

TEST(HostOcctReference, PointsDerivativesAndNearestPoints)
{
    const ZEMOBSplineDef3D def = hostcurve::wavySpline(12);
    const Handle(Geom_BSplineCurve) occ = toOcct(def);
    const Hb_Domain domain = def.getDomain();
    for (int i = 0; i <= 100; ++i) {
        const double t = domain.low() + domain.length() * i / 100;
        // One entry more than the derivative order asked for: the point, then the first and second
        // derivatives.
        ZEMOPoint3D d[3];
        def.eval(t, 2, d);
        gp_Pnt p;
        gp_Vec v1;
        gp_Vec v2;
        occ->D2(t, p, v1, v2);
        // The limits widen by a factor of 100 with each derivative, since differentiation
        // magnifies rounding.
        EXPECT_LT((d[0] - fromOcct(p.XYZ())).Length(), 1e-12) << t;
        EXPECT_LT((d[1] - fromOcct(v1.XYZ())).Length(), 1e-10) << t;
        EXPECT_LT((d[2] - fromOcct(v2.XYZ())).Length(), 1e-8) << t;
    }
    for (int i = 0; i < 40; ++i) {
        // The targets drift in x from -1 to 8.75 while swinging up to 2 in y and 1 in z, so they
        // fall on different sides of the curve.
        const ZEMOPoint3D target(0.25 * i - 1.0, 2.0 * std::sin(0.7 * i), std::cos(0.3 * i));
        GeomAPI_ProjectPointOnCurve projection(gp_Pnt(target.x(), target.y(), target.z()), occ);
        // Open CASCADE finds perpendicular feet only; the nearest point may be an end.
        double reference = std::min((def.eval(domain.low()) - target).Length(), (def.eval(domain.high()) - target).Length());
        // A point may have no perpendicular foot at all; LowerDistance has no meaning then, and
        // the nearer end remains the reference.
        if (projection.NbPoints() > 0)
            reference = std::min(reference, projection.LowerDistance());
        const double ours = (def.eval(def.invert(target)) - target).Length();
        // The bound is one-sided: a nearer point than the reference passes, a farther one fails.
        EXPECT_LE(ours, reference + 1e-9) << i;
    }
}

TEST(HostOcctReference, InsertionAndElevationDescribeTheSameCurve)
{
    const ZEMOBSplineDef3D def = hostcurve::wavySpline(10);
    ZEMOBSplineDef3D ours = def;
    ours.insertKnot(2.2, 2);
    ours.elevateDegree();
    // Built from def and not from ours, so that the two libraries carry out the same two edits
    // independently.
    const Handle(Geom_BSplineCurve) occ = toOcct(def);
    occ->InsertKnot(2.2, 2);
    // This call takes the degree to reach, not the number of steps.
    occ->IncreaseDegree(4);
    // Equal counts show that both libraries added the same number of control points; sampling
    // alone would not notice surplus knots.
    EXPECT_EQ(ours.controlCount(), occ->NbPoles());
    const Hb_Domain domain = def.getDomain();
    for (int i = 0; i <= 100; ++i) {
        const double t = domain.low() + domain.length() * i / 100;
        EXPECT_LT((ours.eval(t) - fromOcct(occ->Value(t).XYZ())).Length(), 1e-10) << t;
    }
}

} // namespace
