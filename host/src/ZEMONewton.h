// The Newton iteration for the nearest point of a curve, shared by the curve kinds.
#pragma once

#include <algorithm>
#include <cmath>

namespace zemo_detail {

/// Minimises |c(t) - target| from `seed` by Newton steps on f(t) = (c - target)·c'. `eval`
/// fills d[0..2] with the point and its first two derivatives at t. Steps are bounded by a
/// quarter of [low, high] (1 for an infinite range); a step that would leave the range is
/// clamped to it, or wrapped into it for a periodic curve. Where f' is not positive (no
/// minimum nearby) the step follows the gradient. A step that ends farther from the target
/// than the point it left is halved back towards that point.
/// Steps (relative to the parameter, at least 1) below which the iteration has converged: the
/// convergence is quadratic, so a step this small is already at the limit of the precision.
constexpr double kStepFloor = 1e-12;

template <class P, class Eval>
double nearestByNewton(const P& target, double seed, double low, double high, bool periodic, Eval&& eval)
{
    const double range = high - low;
    const bool bounded = std::isfinite(range) && range >= 0.0;
    const double maxStep = bounded ? std::max(0.25 * range, 1e-300) : 1.0;
    double t = bounded ? std::min(std::max(seed, low), high) : seed;
    // The last point that came nearer, and its distance: a step that leads farther away is
    // halved back towards it, so that an overshoot never ends the search on a worse point.
    double kept = t;
    double keptDistance = HUGE_VAL;
    for (int iteration = 0; iteration < 40; ++iteration) {
        P d[3];
        eval(t, d);
        const P r = d[0] - target;
        const double distance = r.Length();
        if (distance > keptDistance) {
            // Rounding noise at the minimum: the kept point is as near as this precision
            // gets.
            if (std::fabs(t - kept) <= kStepFloor * std::max(1.0, std::fabs(kept)))
                break;
            t = kept + 0.5 * (t - kept);
            continue;
        }
        kept = t;
        keptDistance = distance;
        const double f = r.ScalarProduct(d[1]);
        const double speed = d[1].ScalarProduct(d[1]);
        double df = speed + r.ScalarProduct(d[2]);
        if (!(df > 0.0))
            df = speed;
        if (!(df > 0.0))
            break;
        const double step = std::max(-maxStep, std::min(maxStep, -f / df));
        if (!std::isfinite(step))
            break;
        double next = t + step;
        if (bounded && (next < low || next > high)) {
            if (periodic && range > 0.0)
                next -= std::floor((next - low) / range) * range;
            else
                next = std::min(std::max(next, low), high);
        }
        const double moved = std::fabs(next - t);
        t = next;
        if (moved <= kStepFloor * std::max(1.0, std::fabs(t)))
            break;
    }
    if (t != kept) {
        P d[3];
        eval(t, d);
        if ((d[0] - target).Length() > keptDistance)
            return kept;
    }
    return t;
}

} // namespace zemo_detail
