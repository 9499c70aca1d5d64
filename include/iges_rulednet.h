// The ruled B-spline net between two host B-spline curves.
#pragma once

#include "Hb_BSSurface3.h"
#include "ZEMOBSpline.h"

/// The ruled net between `first` (the v = 0 side) and `second` (v = 1), on copies: the lower
/// degree is raised to the higher, both are reparametrised to [0, 1] and each takes the
/// other's knots, so that row i joins first's control point i to second's, weights included.
/// The v knots are degree 1 over [0, 1]; not periodic, pole kinds 4, flag false. An empty net
/// when either curve is not valid.
ZEMOBSplineNetDef3D ruledNetFromBSplines(const ZEMOBSpline3D& first, const ZEMOBSpline3D& second);
