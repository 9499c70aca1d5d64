// Splitting of surfaces whose rail or directrix is a composite curve.
//
// A free ruled surface (118) or tabulated cylinder (122) whose rail or directrix is a composite
// curve (102) becomes one surface tag per member of the composite, so that each member gives a
// face of its own. Every tag made here starts as a default IGES_SurfaceTag and then receives its
// span, its host surface (built here, not by the tag), its kind and, as its entity, the surface
// being split; its maps stay (1.0, 0.0).
//
// Decided once for every caller:
// - Each operation either handles the surface and appends its tags to the caller's array
//   (a tag equal to one already there is not appended twice), or answers false and leaves the
//   array as it was, and the caller then builds the surface whole. An empty entity handle
//   answers true and appends nothing.
// - A surface is split entirely or not at all: when any rail or directrix member yields no
//   curve (a copious data form that gives no curve, a curve type the curve tag does not build,
//   a nested composite as a member of a directrix) or no host surface, the answer is false and
//   nothing is appended.
// - Ruled pieces are B-spline nets (kind 10) whose v = 0 side is the first rail's piece and
//   whose v = 1 side is the second's, u over [0, 1]. With DIRFLG 1 the second rail is taken
//   from its last member to its first, each member reversed, as the whole ruled surface takes
//   it (u keeps the first rail's direction); against a point rail DIRFLG changes nothing.
//   When one rail has more members
//   than the other, each extra member is ruled against the point where the last paired piece
//   of the shorter rail ends, so that neighbouring pieces share their ruling lines. A piece
//   whose net spans no surface (a member ruled against a coinciding one) is left out.
// - Tabulated pieces are swept surfaces (kind 9) over each member of the directrix, swept by
//   the unit vector from the start of member 0 to the terminate point, over u the member's
//   domain and v [0, |T - S|].
// - The composite's own transformation is not applied to its members (reading pushes it into
//   them); the split surface's own transformation places every piece's host surface, and the
//   entity is not touched.
#pragma once

#include "ZEMOBSpline.h"
#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_entityHandle.h"
#include "iges_surfacetag.h"

#include <vector>

/// The splitting operations; the class holds no data.
class IGES_SurfaceTagUtil {
public:
    /// A 118 with at least one composite rail (a point rail goes to
    /// splitRuledWithCompstCurvesAndPoint). False when neither rail is a 102, when both are
    /// points, or when a rail gives no curve.
    static bool splitRuledWithCompstCurves(iges_entityHandle surface, ZEMODynamicArray<IGES_SurfaceTagHandle>& tags);
    /// A 118 with one point rail (116): one piece per simple curve of the other rail, each
    /// ruled against the point. False when neither rail or both rails are points, or when the
    /// curve rail gives no curve.
    static bool splitRuledWithCompstCurvesAndPoint(iges_entityHandle surface,
                                                   ZEMODynamicArray<IGES_SurfaceTagHandle>& tags);
    /// A 122 whose directrix is a 102: one swept piece per member, as the member stands (not
    /// flattened). False for another directrix, or when a member gives no swept surface.
    static bool splitSweepsWithCompstCurves(iges_entityHandle surface, ZEMODynamicArray<IGES_SurfaceTagHandle>& tags);
};

/// Appends the simple curves of a rail in order: a 102's members, a nested 102 flattened in
/// its place; a copious data 106 given directly as the curve made of it (an empty handle where
/// it makes none); any other curve unchanged. An empty handle appends nothing.
void flattenCompositeCurve(iges_curveHandle curve, ZEMODynamicArray<iges_curveHandle>& out);

/// The host B-spline of a curve: its curve tag's host curve over the tag's domain. False, and
/// `out` untouched, when the curve yields no host curve or no valid B-spline.
bool curveBSpline(iges_curveHandle curve, ZEMOBSpline3D& out);

/// Appends one host B-spline per curve: with `reversed` non-zero from the last curve to the
/// first, each reversed; otherwise in order. False, and nothing appended, when a curve yields
/// no B-spline.
bool makeBSplinesFromCurves(const ZEMODynamicArray<iges_curveHandle>& curves, int reversed,
                            std::vector<ZEMOBSpline3D>& out);
