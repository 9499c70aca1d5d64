#include "iges_morph.h"

#include "Hb_Def.h"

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
