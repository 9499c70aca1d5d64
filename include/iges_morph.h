// Transformation matrices of IGES entities seen as host maps, and host maps as new matrices.
//
// A transformation-matrix entity (124) carries a 3 x 3 part that IGES wants to be a rotation,
// possibly with a reflection; files do not always keep to that. getCorrectedAffine turns the
// 3 x 3 part into the linear part used for host morphs and for the matrix's identity test.
//
// One meaning everywhere: a 124 with rows [R | T] and scale s places a point p of its entity's
// definition space at T + s R p (iges_genpoint3::apply), and the host morph made from it maps
// p to t + s A p (ZEMOGeom.h) with A the corrected R, t = T and the same s. Every curve and
// surface conversion builds its host definition in the entity's own coordinates and then
// transforms it by getMorphFromEntity's morph; getXformFromMorph goes the other way for the
// entities a writer moves with their host geometry.
#pragma once

#include "ZEMOGeom.h"
#include "iges_entityHandle.h"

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

/// The transformation matrix of `entity` as a host morph: linear part
/// getCorrectedAffine(rows 0 to 2, columns 0 to 2; the matrix's form), translation column 3,
/// scale the matrix's scale. Answers true with `morph` set; false and `morph` untouched for an
/// empty handle or an entity without a transformation. A failure while the morph is built
/// other than the host's abort (which passes on) sets `morph` to the identity and answers
/// false.
bool getMorphFromEntity(iges_entityHandle entity, ZEMOMorph3D& morph);

/// The same for an entity given by pointer (null answers false); the entity's reference count
/// is not touched, so it may be called on any entity object.
bool getMorphFromEntity(const iges_entity* entity, ZEMOMorph3D& morph);

/// A new transformation matrix (124) made from `morph`: row r holds the morph's linear part
/// (r, 0) to (r, 2), then translation component r; the scale is the morph's scale factor; the
/// matrix has no transformation of its own. The matrix is valid.
iges_xform_124Handle getXformFromMorph(const ZEMOMorph3D& morph);
