// Curve entities as host curves: the free conversions that build new B-spline entities.
//
//   function                    input                         result
//   makeSplineFromCopious       copious data 106              a degree-1 126 through its points
#pragma once

#include "iges_curve.h"

/// A new degree-1 B-spline curve (126) through the points of copious data: forms 1, 11 and 63
/// give their planar points at the common height ZT, forms 2, 12 and 13 their points in space.
/// Of three points whose first and third coincide only the first two are used; a point within
/// Hb_Def::FuzzPos of the last point kept is skipped. The knots are 0, 0, 1, ..., n - 2,
/// n - 1, n - 1 for n points kept, weights 1; the curve is marked closed and periodic when its
/// first and last points coincide; its range is the whole knot range, and it takes the copious
/// data's directory-entry attributes (its transformation among them). An empty handle for a
/// null pointer, fewer than two points kept, or another form, which also writes
/// "Unsupported Form, #106:DE <number>, Form: <form>" to the engine's log sink.
iges_curveHandle makeSplineFromCopious(iges_curve* copious);
