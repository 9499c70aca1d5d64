// The geometry of IGES curve entities as plain values in model space: what the curve tag turns
// into host line, ellipse and B-spline definitions.
//
// Conventions: a line is origin + t direction over t in [0, 1]; an ellipse is
// centre + cos t first + sin t second over t in [low, high]. Ellipse parameters of points are
// taken in [0, 2 pi) (the angle of the point's components along the two axes), and an arc's
// interval is adjusted so that it runs counter-clockwise from its start: an end not above the
// start (within Hb_Def::FuzzReal) is raised by 2 pi, so coinciding start and end points give a
// full turn. Every function places its answer by the entity's transformation
// (getMorphFromEntity) unless it says otherwise; diagnostic lines go to the engine's log sink.
#pragma once

#include "Hb_Def.h"
#include "ZEMOGeom.h"

#include <vector>

class iges_line_110;
class iges_arc_100;
class iges_conicarc_104;
class iges_offsetcrv_130;
class iges_parsplcrv_112;

/// A straight line: origin + t direction.
struct IGES_LineValues {
    ZEMOPoint3D origin;
    ZEMOPoint3D direction{1.0, 0.0, 0.0};
};

/// An ellipse (or circle) over a parameter interval.
struct IGES_EllipseValues {
    ZEMOPoint3D centre;
    ZEMOPoint3D first{1.0, 0.0, 0.0};
    ZEMOPoint3D second{0.0, 1.0, 0.0};
    double low = 0.0;
    double high = 2.0 * Hb_Def::ZEMOPI;

    ZEMOPoint3D at(double t) const;
    /// The parameter in [0, 2 pi) of the point whose components along the two axes are those
    /// of p - centre (the exact parameter of a point on the ellipse).
    double parameterOf(const ZEMOPoint3D& p) const;
    /// Moves the ellipse by the morph (centre as a position, axes as vectors).
    void apply(const ZEMOMorph3D& morph);
};

/// The start and end of an arc at the parameters t1 and t2: t2 raised by 2 pi when it is not
/// above t1 within Hb_Def::FuzzReal, and made t1 + 2 pi when the two then coincide.
void iges_adjustArcInterval(double t1, double& t2);

/// Line 110: origin at the start point, direction to the end point. A direction not longer
/// than Hb_Def::FuzzReal becomes (1, 0, 0) and "Degenerate 3D line. DE: <number>" is logged.
IGES_LineValues iges_lineValues(iges_line_110& line);

/// Circular arc 100: centre (xc, yc, ZT), axes of the radius (the distance from the centre to
/// the start point in the plane) along x and y, the interval from the start to the end point.
IGES_EllipseValues iges_arcValues(iges_arc_100& arc);

/// Conic arc 104 of the ellipse kind: the ellipse of the equation in its principal frame,
/// turned back by the frame's angle, over the interval from the start to the end point, the
/// longer axis first. False, with "Warning: degenerate or bad ellipse data" logged, when the
/// equation has no real ellipse (the centred constant term has the sign of A' or C').
bool iges_conicEllipseValues(iges_conicarc_104& conic, IGES_EllipseValues& out);

/// What a rational quadratic through a parabola or hyperbola arc of a 104 needs, in the
/// definition space (the entity's transformation not applied): the end points P1 and P2, the
/// end tangents T1 and T2 and one more point M of the conic between them, all at height ZT.
struct IGES_ConicArcPoints {
    ZEMOPoint3D p1, t1, p2, t2, m;
};

/// The points of a general conic (parabola, hyperbola). False when an end point is not on the
/// conic (|f| above 0.1), when the third point cannot be found, or when the two tangents are
/// parallel while P1, M and P2 are not on one line (no conic arc joins them).
bool iges_generalConicPoints(iges_conicarc_104& conic, IGES_ConicArcPoints& out);

/// Offset distances of a 130 at its start and end: FLAG 3 gives 0 and 0, FLAG 2 D1 and D2,
/// any other flag D1 at both ends.
void iges_offsetDistances(const iges_offsetcrv_130& offset, double& d1, double& d2);

/// Offset curve 130 over a base line: the base line's end points (placed by the base line's
/// transformation) moved by (n x T) d1 and (n x T) d2, n the 130's normal and T the line's unit
/// direction; then placed by the 130's own transformation. A degenerate result logs as for a
/// 110 with the base line's number. The base curve must be a 110.
IGES_LineValues iges_offsetLineValues(iges_offsetcrv_130& offset);

/// Offset curve 130 over a base circular arc: the base arc's centre, start and end (placed by
/// its transformation), the ends moved by (n x T1) d1 and (n x T2) d2 with T1 and T2 the arc's
/// unit tangents there; a circle about the centre through the moved start, over the interval
/// from the moved start to the moved end; then placed by the 130's own transformation. The
/// base curve must be a 100.
IGES_EllipseValues iges_offsetArcValues(iges_offsetcrv_130& offset);

/// One polynomial piece of a parametric spline 112 over [t0, t1]: coefficient k of each axis
/// is that of s^k with s = (t - t0) / (t1 - t0).
struct IGES_PolySegment {
    int degree = 0;
    double t0 = 0.0;
    double t1 = 0.0;
    std::vector<double> coefficients[3];
};

/// The segments of a 112 in the definition space, each over its break points; a segment whose
/// end break is not above its start break by more than Hb_Def::FuzzReal (no length) is left
/// out, so the parameters never run backwards. Empty for a spline without segments.
std::vector<IGES_PolySegment> iges_parSplineSegments(const iges_parsplcrv_112& spline);
