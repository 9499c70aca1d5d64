// Conversions of copious data (106) and parametric splines (112) into the curves that the
// geometry and topology code knows: composite curves (102) of lines (110) or of degree-1
// B-spline curves (126), and separate lines.
//
//   function                          input                          result
//   iges_copiousToLineCompCurve       106 of forms 1, 2, 11-13, 63   a 102 of lines
//   iges_copiousToBSplineCompCurve    106 of forms 1, 2, 11-13, 63   a 102 of degree-1 126s
//   iges_parsplcrvToLineCompCurve     a 112                          a 102 of one line per
//                                                                    segment
//   iges_copiousAnnotToLines          106 of forms 20, 21, 31-38, 40 separate lines
//
// The results are new objects; nothing is written into the input. The composites, and the
// members built from copious data, take the input's directory-entry attributes
// (iges_copyDEAttributes) and so share its transformation object; the lines of a parametric
// spline keep default attributes. For the spatial forms (2, 12, 13) consecutive members share
// the copious-data entity's own point objects; for the planar forms every end is a new point
// (x, y, ZT). Pairs of points closer than Hb_Def::FuzzPos make no member.
//
// Nothing is reported: an empty input, an unsupported form or class, fewer than two points or
// no pair long enough give an empty handle (an empty list).
//
// The copious-data conversions are also the hooks of the entity factories
// (iges_curveConversions in iges_factories.h), set when the library loads.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_curve.h"
#include "iges_entityHandle.h"

/// A composite curve of lines between consecutive points of copious data of forms 1, 2, 11,
/// 12, 13 and 63; an empty handle for an empty input, another form or no segment of at least
/// Hb_Def::FuzzPos.
iges_curveHandle iges_copiousToLineCompCurve(iges_curveHandle copious);

/// The same with degree-1 B-spline curves in place of lines: two control points, knots 0, 0,
/// 1, 1, weights 1, 1, parameter range 0 to 1, PROP1 to PROP4 0, normal (0, 0, 0).
iges_curveHandle iges_copiousToBSplineCompCurve(iges_curveHandle copious);

/// A composite curve with one line per segment of a parametric spline, from the segment's
/// value at the start to its value at the end of its span (the span from i to i + 1 for a
/// segment whose breakpoints coincide); segments shorter than Hb_Def::FuzzPos make no line.
/// An empty handle for an empty input, an entity that is not a 112 or no line made.
iges_curveHandle iges_parsplcrvToLineCompCurve(iges_entityHandle spline);

/// The separate lines of copious data: pairs of points (0, 1), (2, 3), ... for forms 20, 21
/// and 31 to 38 (an odd last point is ignored); (1, 2), (3, 4), ... for form 40 (the first
/// point is skipped). Each line at z = ZT carries the input's directory-entry attributes;
/// pairs closer than Hb_Def::FuzzPos in the plane are skipped. Empty for an empty input or any
/// other form.
ZEMODynamicArray<iges_entityHandle> iges_copiousAnnotToLines(iges_curveHandle copious);
