/*
 * Holds two process-wide thresholds behind setters and getters; a stored value stays until the
 * next set.
 */
#include "QLUX_Shared.h"

namespace {
double g_tolerance = 1e-6;
double g_zero = 1e-10;
} // namespace

void QLUX_Shared::SetTol(double tolerance)
{
    g_tolerance = tolerance;
}

void QLUX_Shared::SetZero(double zero)
{
    g_zero = zero;
}

double QLUX_Shared::GetTol()
{
    return g_tolerance;
}

double QLUX_Shared::GetZero()
{
    return g_zero;
}
