// Parameter-curve tags: IGES curves that lie in the (u, v) parameter space of a surface (the
// parameter-space curve of a 142, or of a 504/508 coedge) as host two-dimensional B-splines.
//
// The entity is converted once as a curve in space (IGES_CurveTag), its B-spline over its
// domain is taken and z is dropped; the tag keeps the parameter interval [t0, t1] of that
// curve. Decided once: without a host curve the tag answers default points, 0.0 from invert,
// null from evaluate (no assertion), and apply, reverse and setParams do nothing; length and
// period are always 0.0. GetBoundingBox behaves as the curve tag's (failure code 1 without a
// curve, the box untouched).
#pragma once

#include "IGES_EntityTag.h"
#include "ZEMOCurve.h"
#include "ZEMOCurveSequencer.h"
#include "iges_curve.h"

class IGES_PCurveTag;

class IGES_PCurveTagHandle : public iges_handle<IGES_PCurveTag> {
public:
    using iges_handle::iges_handle;
};

/// The read-side tag of one parameter-space curve.
class IGES_PCurveTag : public IGES_EntityTag, public ZEMOSequenceBaseCurve {
public:
    /// Process-wide read switch, off (the library never changes it): when on, a 126 parameter
    /// curve whose normal points down (z of the unit normal -1) is reversed while it is built,
    /// and keeps its interval.
    static bool pcurveFlipDownNormal;

    /// Keeps the entity and builds the host curve at once.
    explicit IGES_PCurveTag(iges_curveHandle entity);
    /// Shares the entity and the host curve; copies t0 and t1.
    IGES_PCurveTag(const IGES_PCurveTag& other);
    ~IGES_PCurveTag() override;

    void RaiseReference() override { ZEMOReferenceCount::RaiseReference(); }
    void LowerReference() override { ZEMOReferenceCount::LowerReference(); }
    const char* GetName() const override { return "IGES_PCurveTag"; }

    /// The host curve's box over d into `box` and its result; without a host curve the box
    /// stays as it is and the answer is 1.
    virtual ZEMIResult GetBoundingBox(Hb_Domain d, ZEMOBox2D& box) const;

    /// A parameter-curve tag is not copied: an empty handle.
    ZEMOSequenceBaseCurveHandle copy() const;
    iges_curveHandle getCurve() const { return m_entity; }
    /// [t0, t1] with Hb_Def::FuzzKnot.
    Hb_Domain getDomain() const override;
    /// The host curve, built on first use; empty when the entity cannot be converted.
    ZEMOCurve2DHandle getHbCurve() const;

    /// The parameter-curve tag whose sequence-curve base `curve` holds; null for an empty one.
    static IGES_PCurveTag* getTagPointer(const ZEMOSequenceBaseCurveHandle& curve);
    ZEMOSequenceLink* initializeCurveSequencer() override;

    ZEMOPoint2D eval(double t, ZEMOCurveDerivatives2D* derivatives = nullptr) const;
    /// A new point at t owned by the caller, null without a host curve.
    ZEMOPoint* evaluate(double t) override;
    double invert(const ZEMOPoint2D& p, ZEMOCurveDerivatives2D* derivatives = nullptr) const;
    /// The same with the point taken as two-dimensional.
    double invert(ZEMOPoint& p) const;
    double length(Hb_Domain) const { return 0.0; }
    double period() const { return 0.0; }
    Hb_Domain principalRange() const;
    ZEMOBSplineDef2D bspline(Hb_Domain d) const;
    void traverse(ZEMOCurveCallback2D* callback) const;
    void dump(ZEMOStreamFormatter& out) const;

    /// Reverses the curve: the interval [t0, t1] becomes [-t1, -t0], the point at -s the old
    /// point at s.
    void reverse() override;
    /// Moves every control point (u, v) to its image under the map (weights kept); the
    /// interval stays.
    void apply(const Hb_BiLinMap& map);
    /// Moves the interval to [a, b]: an end equal to the current one within Hb_Def::FuzzReal
    /// stays; when something changes the curve is reparametrised onto the new interval.
    void setParams(double a, double b);
    /// The signed area between the curve and the u axis over [t0, t1], by the trapezoidal rule
    /// over eight equal steps: the sum of (u(i+1) - u(i)) (v(i) + v(i+1)) / 2.
    double getUArea() const;

protected:
    IGES_PCurveTag();

private:
    /// Replaces the cached curve by one over `def`.
    void setCurve(const ZEMOBSplineDef2D& def);

    iges_curveHandle m_entity;
    mutable double m_t0 = 0.0;
    mutable double m_t1 = 0.0;
    mutable ZEMOCurve2DHandle m_curve;
};
