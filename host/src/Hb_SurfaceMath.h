// Small helpers shared by the surface kinds' sources.
#pragma once

#include "Hb_Domain.h"
#include "ZEMOGeom.h"

#include <cmath>

namespace hb_surface {

constexpr double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

/// [0, 2π), periodic.
inline Hb_Domain periodRange()
{
    return Hb_Domain(Hb_Domain::HighOpen, 0.0, kTwoPi, Hb_Def::FuzzKnot);
}

/// Whether the morph turns space inside out (its linear part, with its scale, has a negative
/// determinant). Definitions that build a right-handed frame from their own vectors must
/// compensate, or their parameters would run the other way after such a morph.
inline bool isReflection(const ZEMOMorph3D& morph)
{
    return morph.GetAffine().Determinant() * morph.scaleFactor() < 0.0;
}

/// The angle of (x, y) in [0, 2π).
inline double angle(double y, double x)
{
    double a = std::atan2(y, x);
    if (a < 0.0)
        a += kTwoPi;
    return a >= kTwoPi ? a - kTwoPi : a;
}

} // namespace hb_surface
