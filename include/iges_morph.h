// Transformation matrices of IGES entities seen as host maps.
//
// A transformation-matrix entity (124) carries a 3 x 3 part that IGES wants to be a rotation,
// possibly with a reflection; files do not always keep to that. getCorrectedAffine turns the
// 3 x 3 part into the linear part used for host morphs and for the matrix's identity test.
#pragma once

#include "ZEMOGeom.h"

/// The 3 x 3 part `affine` of a transformation matrix made usable as the linear part of a
/// host morph. With det the determinant and equality within Hb_Def::FuzzReal:
///  - det equal to 1 (a rotation): `affine` unchanged;
///  - |det| equal to 1 (a rotation with reflection, or columns that are not unit length but
///    give that determinant): the three columns, each normalised;
///  - otherwise (a scaled or skewed matrix): columns c0 and c1 normalised, c2 = c0 x c1, and,
///    when c0 and c1 are not perpendicular, c1 replaced by c2 x c0; c1 and c2 are not
///    normalised after the cross products, so a skew shows in their length. When det is
///    negative, c2 is then reversed, so that a scaled reflection stays a reflection.
/// A column too short to be normalised is kept as it is. `form` (the matrix's form number; may
/// be null) does not change the answer. Throws nothing.
ZEMOAffine3D getCorrectedAffine(const ZEMOAffine3D& affine, const short* form);

/// The same, with the form number passed by reference.
ZEMOAffine3D getCorrectedAffine(const ZEMOAffine3D& affine, const short& form);
