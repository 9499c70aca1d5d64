/*
 * Carries placements between the IGES transformation entity 124 and the host's morph of linear
 * part, translation and scale. On reading, the 3 x 4 matrix is split into linear part and
 * translation, the linear part is corrected towards unit columns, and the scale comes from the
 * entity's own value. On writing, the morph goes out as it is, without that correction.
 */
#include "iges_morph.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "iges_entity.h"
#include "iges_xform_124.h"

#include <cmath>

ZEMOAffine3D getCorrectedAffine(const ZEMOAffine3D& affine, const short* /*form*/)
{
    const double det = affine.Determinant();
    if (Hb_Func::equal(det, 1.0, Hb_Def::FuzzReal))
        return affine;

    ZEMOPoint3D c0 = affine.GetColumn(0);
    ZEMOPoint3D c1 = affine.GetColumn(1);
    c0.Normalize();
    c1.Normalize();

    ZEMOPoint3D c2;
    // A plain reflection (determinant -1) keeps its own third column; other matrices get one from
    // the cross product. For diag(2, 2, -2) the determinant is -8, so (0, 0, 1) is negated to (0,
    // 0, -1) and the factor 2 drops out.
    if (Hb_Func::equal(std::fabs(det), 1.0, Hb_Def::FuzzReal)) {
        c2 = affine.GetColumn(2);
        c2.Normalize();
    } else {
        c2 = c0.VectorProduct(c1);
        if (!Hb_Func::equal(c0.ScalarProduct(c1), 0.0, Hb_Def::FuzzReal))
            c1 = c2.VectorProduct(c0);
        // c0 x c1 always makes a right-handed frame; a scaled reflection keeps its reflection.
        if (det < 0.0)
            c2 = -c2;
    }
    return ZEMOAffine3D::FromColumns(c0, c1, c2);
}

ZEMOAffine3D getCorrectedAffine(const ZEMOAffine3D& affine, const short& form)
{
    return getCorrectedAffine(affine, &form);
}

bool getMorphFromEntity(iges_entityHandle entity, ZEMOMorph3D& morph)
{
    return getMorphFromEntity(entity.get(), morph);
}

bool getMorphFromEntity(const iges_entity* entity, ZEMOMorph3D& morph)
{
    if (entity == nullptr)
        return false;
    const iges_xform_124Handle xform = entity->get_xform();
    if (!xform.IsValid())
        return false;
    try {
        ZEMOAffine3D linear;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                linear.SetElement(row, column, xform->getElement(row, column));
        }
        const ZEMOPoint3D translation(xform->getElement(0, 3), xform->getElement(1, 3),
                                      xform->getElement(2, 3));
        const short form = xform->form();
        morph = ZEMOMorph3D(getCorrectedAffine(linear, form), translation, xform->getScale());
        return true;
    } catch (const ZEMOAbortException&) {
        // An abort has to reach the caller; the handler below would turn it into a plain false.
        throw;
    } catch (...) {
        morph = ZEMOMorph3D();
        return false;
    }
}

iges_xform_124Handle getXformFromMorph(const ZEMOMorph3D& morph)
{
    double rows[3][4];
    const ZEMOAffine3D& linear = morph.GetAffine();
    const ZEMOPoint3D& translation = morph.GetTranslation();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            rows[row][column] = linear.GetElement(row, column);
        rows[row][3] = translation[row];
    }
    iges_xform_124Handle xform(new iges_xform_124(rows));
    // The scale travels apart from the matrix, just as getMorphFromEntity reads it.
    xform->setScale(morph.scaleFactor());
    return xform;
}
