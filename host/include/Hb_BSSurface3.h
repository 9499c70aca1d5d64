// B-spline surfaces of the host geometry: the weighted control net, the B-spline net
// definition and the B-spline surface.
//
// Conventions:
// - The net is indexed net[i][j]: one row per u control point i, each row holding the v control
//   points j (u-major order, the order in which IGES 128 stores its points).
// - The u and v knot partitions follow Hb_Partition: full knot vectors, a spline of n control
//   points and degree p has n + p + 1 knots and runs over [knot(p), knot(n)].
// - The surface point at (u, v) is the rational tensor-product blend of the homogeneous control
//   points; the parameters are clamped to the span, or wrapped into it in a direction flagged
//   periodic.
// - A valid net has at least p + 1 rows (u degree p), rows of equal length at least q + 1 (v
//   degree q), matching knot counts, non-decreasing knots, a span that is not empty in either
//   direction and positive weights. An invalid net evaluates to the origin and makes no surface.
// - Inversion samples the net span by span, seeds a 2D Newton iteration (second derivatives)
//   from the best sample and clamps each step to the span (periodic directions wrap).
#pragma once

#include "Hb_BaseSurface3.h"
#include "Hb_Partition.h"
#include "ZEMOWeightPoint.h"

#include <vector>

/// The weighted control net: a list of rows, each a weighted polygon.
using ZEMOPolygonNetWeight3D = std::vector<ZEMOPolygonWeight3D>;

/// Point and derivatives of a surface at one parameter point.
struct Hb_SurfaceDerivatives3 {
    ZEMOPoint3D point, du, dv, duu, duv, dvv;
};

/// The B-spline net: knots in u and v, the control net, periodic flags, pole kinds (kept for
/// the callers; 4 is the ordinary kind) and a flag kept for the callers.
class ZEMOBSplineNetDef3D {
public:
    ZEMOBSplineNetDef3D() = default;
    ZEMOBSplineNetDef3D(const Hb_Partition& uKnots, const Hb_Partition& vKnots, const ZEMOPolygonNetWeight3D& net,
                        bool periodicU = false, bool periodicV = false, int uPoleKind = 4, int vPoleKind = 4,
                        bool flag = false);
    virtual ~ZEMOBSplineNetDef3D() = default;

    bool isValid() const;
    bool isEmpty() const { return m_net.empty(); }
    int uDegree() const { return m_uKnots.degree(); }
    int vDegree() const { return m_vKnots.degree(); }
    int uCount() const { return static_cast<int>(m_net.size()); }
    int vCount() const { return m_net.empty() ? 0 : m_net.front().Count(); }
    const Hb_Partition& getUKnots() const { return m_uKnots; }
    const Hb_Partition& getVKnots() const { return m_vKnots; }
    const ZEMOPolygonNetWeight3D& getNet() const { return m_net; }
    ZEMOPolygonNetWeight3D& getNet() { return m_net; }
    bool isPeriodicU() const { return m_periodicU; }
    bool isPeriodicV() const { return m_periodicV; }
    int getUPoleKind() const { return m_uPoleKind; }
    int getVPoleKind() const { return m_vPoleKind; }
    bool getFlag() const { return m_flag; }
    bool isRational() const;
    /// [knot(p), knot(n)] in u and in v with Hb_Def::FuzzKnot; empty for an invalid net.
    Hb_Span span() const;

    /// Point and first and second derivatives at (u, v).
    void eval(double u, double v, Hb_SurfaceDerivatives3& out) const;
    ZEMOPoint3D eval(double u, double v) const;
    /// Moves the control points by the morph, or by its inverse with `forward` false; the
    /// weights stay.
    void Transform(const ZEMOMorph3D& morph, bool forward = true);
    /// Parameters in u negated: the u span [a, b] becomes [-b, -a], the row order reversed.
    void reverseU();
    /// Row i as a B-spline curve in v.
    ZEMOBSplineDef3D row(int i) const;
    /// Column j as a B-spline curve in u.
    ZEMOBSplineDef3D column(int j) const;
    /// The exact iso-parametric curve: with `alongU` the curve in u at v = t (the rows blended
    /// at t in homogeneous form), else the curve in v at u = t. t is clamped to the span.
    ZEMOBSplineDef3D isoCurve(bool alongU, double t) const;

protected:
    /// Degrees, counts and knot counts fit (the cheap part of isValid, checked per evaluation).
    bool isShaped() const;
    /// Brings (u, v) into the span (wrapped where periodic, else clamped) and finds its knot
    /// spans; false for a net that cannot be evaluated.
    bool locate(double& u, double& v, int& su, int& sv) const;

    Hb_Partition m_uKnots;
    Hb_Partition m_vKnots;
    ZEMOPolygonNetWeight3D m_net;
    bool m_periodicU = false;
    bool m_periodicV = false;
    int m_uPoleKind = 4;
    int m_vPoleKind = 4;
    bool m_flag = false;
};

/// The definition of a B-spline surface as a surface kind: it holds a net.
class Hb_BSSurface3Def {
public:
    Hb_BSSurface3Def() = default;
    explicit Hb_BSSurface3Def(const ZEMOBSplineNetDef3D& net) : m_net(net) {}
    const ZEMOBSplineNetDef3D& getNet() const { return m_net; }
    ZEMOBSplineNetDef3D& getNet() { return m_net; }
    bool isValid() const { return m_net.isValid(); }
    void apply(const ZEMOMorph3D& morph) { m_net.Transform(morph); }

private:
    ZEMOBSplineNetDef3D m_net;
};

/// A B-spline surface.
class Hb_BSSurface3 : public Hb_BaseSurface3 {
public:
    explicit Hb_BSSurface3(const Hb_BSSurface3Def& def);
    /// A surface of the definition, or an empty handle for an invalid net.
    static Hb_BaseSurface3Handle Make(const Hb_BSSurface3Def& def);
    const char* GetName() const override { return "Hb_BSSurface3"; }
    const Hb_BSSurface3Def& getDef() const { return m_def; }
    Hb_BaseSurface3Handle clone() const override { return Make(m_def); }
    bool isDefined() const override { return m_def.isValid(); }
    ZEMOPoint3D eval(const ZEMOPoint2D& uv, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invert(const ZEMOPoint3D& p, Hb_Flat3* frame = nullptr) const override;
    ZEMOPoint2D invertNewton(const ZEMOPoint3D& p, const ZEMOPoint2D& seed, const Hb_Span& span) const override;
    Hb_Domain uPrincipalRange() const override { return m_def.getNet().span().u(); }
    Hb_Domain vPrincipalRange() const override { return m_def.getNet().span().v(); }
    /// The net cut to the span (exact; knot insertion on rows and columns).
    ZEMOBSplineNetDef3D bspline(const Hb_Span& span) const override;
    using Hb_BaseSurface3::bspline;
    bool hasExactNet() const override { return true; }
    void apply(const ZEMOMorph3D& morph) override;
    void traverse(Hb_SurfaceCallback3* callback) const override;
    /// Every boundary row or column whose control points coincide within Hb_Def::FuzzPos.
    ZEMODynamicArray<Hb_SurfacePole> getPoles() const override;

private:
    /// Builds the inversion seeds unless they are built already.
    void buildSamples() const;

    Hb_BSSurface3Def m_def;
    // Inversion seeds: a grid of parameters and their points, built at the first inversion (a
    // surface that is only evaluated never pays for them) and dropped when the net moves.
    mutable bool m_sampled = false;
    mutable std::vector<ZEMOPoint2D> m_sampleUV;
    mutable std::vector<ZEMOPoint3D> m_samplePoint;
};

/// The net cut to the span (inside its own span): clamped, not periodic, the same surface over
/// the same parameters. Each column is cut in u and each row in v with the curve cut.
ZEMOBSplineNetDef3D Hb_subsetNet(const ZEMOBSplineNetDef3D& net, const Hb_Span& span);
