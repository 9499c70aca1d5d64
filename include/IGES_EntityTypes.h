// Sets of IGES entity type numbers, tested on the type number alone.
#pragma once

/// True exactly for the curve entity types: 100 circular arc, 102 composite curve, 104 conic
/// arc, 106 copious data, 110 line, 112 parametric spline curve, 126 rational B-spline curve
/// and 130 offset curve. False for every other number.
bool IGES_isCurveType(int type);
