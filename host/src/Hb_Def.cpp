/*
 * Defines the shared tolerances and small comparison helpers that take a tolerance; atan2 pins the
 * zero vector to angle 0.
 */
#include "Hb_Def.h"

#include <cmath>

double Hb_Def::FuzzReal = 1e-10;
double Hb_Def::FuzzPos = 1e-6;
double Hb_Def::FuzzKnot = 1e-10;
double Hb_Def::FuzzSnap = 1e-6;

bool Hb_Func::equal(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol;
}

bool Hb_Func::lesseq(double a, double b, double tol)
{
    return a <= b + tol;
}

double Hb_Func::atan2(double y, double x)
{
    if (x == 0.0 && y == 0.0)
        return 0.0;
    return std::atan2(y, x);
}
