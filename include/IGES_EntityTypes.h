// Sets of IGES entity type numbers, tested on the type number alone.
#pragma once

/// True exactly for the curve entity types: 100 circular arc, 102 composite curve, 104 conic
/// arc, 106 copious data, 110 line, 112 parametric spline curve, 126 rational B-spline curve
/// and 130 offset curve. False for every other number.
bool IGES_isCurveType(int type);

/// True exactly for the surface entity types that a face can lie on bare: 108 plane, 114
/// parametric spline surface, 118 ruled surface, 120 surface of revolution, 122 tabulated
/// cylinder, 128 rational B-spline surface and 140 offset surface. False for every other
/// number (143 and 144 carry their own surface).
bool IGES_isSurfaceType(int type);

/// True exactly for the entity types a sheet face is made from: the surface types above and
/// 143 bounded surface and 144 trimmed surface.
bool IGES_isFaceType(int type);
