// Where the generatrix of a surface of revolution meets or crosses the surface's axis.
//
// Hb_SpunSurface3Sanity is a curve callback: walked over the generatrix (the curve calls the
// doCallback of its own kind), it finds the parameters where the generatrix meets the axis,
// where the surface pinches to a point or folds over itself, and answers the pieces of the
// surface's span between them. On a surface of revolution u is the generatrix parameter and v
// the angle of revolution; the surface at (u, 0) is the generatrix at u.
//
// The surface is given by its definition: the generatrix as a host curve (its parameter is the
// surface's u; a base curve is taken with the identity map), the axis line and the u domain.
// A reference point P, projected onto the surface, picks the side of a crossing to keep: the
// reference point is the generatrix point at the u of P's nearest surface point.
//
// Parameters. Before it calls back, the curve sets the callback's map to its own map, from the
// curve's parameter to the definition's. The line callback works in the curve's parameter; the
// ellipse and B-spline callbacks work in the definition's, with the u domain and the
// reference parameter taken there through the map, and bring every piece they record back
// into the curve's parameter through the inverse map. A line maps t to the definition's root +
// m(t)·direction.
//
// Results:
// - line: one piece, the side of the crossing that holds the reference point, as the first
//   span and in the list;
// - ellipse (in a plane holding the axis, crossing it): the piece between crossings that holds
//   the reference point as the first span, the rest of the domain after it as the second, both
//   in the list (first, then second);
// - non-rational B-spline: the control polygon's crossings of the axis (a leg parallel to the
//   axis ends the walk with nothing recorded) cut the domain into pieces longer than
//   Hb_Def::FuzzReal, all in the list, the first and second also as the spans. The closed-
//   crossing flag is set when the first and last crossings, in leg order, are the same point.
// Any other curve kind, and every case that finds no crossing, leaves the spans and the list
// as they were. No exception is caught.
#pragma once

#include "Hb_Domain.h"
#include "ZEMOCurve.h"
#include "ZEMODynamicArray.h"
#include "ZEMOGeom.h"

/// Axis crossings of the generatrix of a surface of revolution.
class Hb_SpunSurface3Sanity : public ZEMOCurveCallback3D {
public:
    /// The surface of revolution of `generatrix` about `axis` over the u domain `spinDomain`;
    /// the first span starts as `span`, the second empty, the list empty, the flag false. The
    /// reference point is the generatrix at the u of the surface point nearest `P`.
    Hb_SpunSurface3Sanity(const ZEMOCurve3DHandle& generatrix, const ZEMOLineDef3D& axis, const Hb_Domain& spinDomain,
                          const Hb_Span& span, const ZEMOPoint3D& P);
    ~Hb_SpunSurface3Sanity() override;

    void doCallback(const ZEMOBSCurveDef3D& def) override;
    void doCallback(const ZEMOEllipseDef3D& def) override;
    void doCallback(const ZEMOLineDef3D& def) override;

    Hb_Span getFirstSpan() const { return m_firstSpan; }
    Hb_Span getSecondSpan() const { return m_secondSpan; }
    ZEMODynamicArray<Hb_Span> getSplitSpans() const { return m_splitSpans; }
    /// The generatrix point that picks the side kept.
    ZEMOPoint3D getRefPoint() const { return m_refPoint; }
    /// u of the surface point nearest `p`: the generatrix parameter whose point, turned about
    /// the axis, comes nearest (distances measured in the half-plane of the axis through `p`).
    double invertU(const ZEMOPoint3D& p) const;

    /// Set by the B-spline callback when its first and last crossings are the same point.
    bool closedCrossing = false;

private:
    double axialDistance(const ZEMOPoint3D& p, double& along) const;

    ZEMOCurve3DHandle m_generatrix;
    ZEMOLineDef3D m_axis; // unit direction
    Hb_Domain m_spinDomain;
    ZEMOPoint3D m_refPoint;
    Hb_Span m_firstSpan;
    Hb_Span m_secondSpan;
    ZEMODynamicArray<Hb_Span> m_splitSpans;
};
