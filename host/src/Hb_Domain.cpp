/*
 * Provides parameter intervals, linear maps between them, and their two-dimensional counterparts.
 * A domain carries its ends, a tolerance and open-end flags; a span pairs two domains, and a
 * two-way map pairs two linear maps and may also swap u and v. An empty domain is one with its
 * ends reversed, so growing a region can start from a default domain and extend it point by point.
 */
#include "Hb_Domain.h"

#include "Hb_Def.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

// ---- Hb_Domain ----------------------------------------------------------------------------

Hb_Domain::Hb_Domain()
    : m_low(std::numeric_limits<double>::infinity()), m_high(-std::numeric_limits<double>::infinity()),
      m_tolerance(Hb_Def::FuzzKnot)
{
}

Hb_Domain::Hb_Domain(double low, double high, double tolerance) : m_low(low), m_high(high), m_tolerance(tolerance) {}

// The mask keeps just the two open-end bits of the condition.
Hb_Domain::Hb_Domain(int endCondition, double low, double high, double tolerance)
    : m_low(low), m_high(high), m_tolerance(tolerance), m_endCondition(endCondition & 3)
{
}

double Hb_Domain::length() const
{
    return isEmpty() ? 0.0 : m_high - m_low;
}

bool Hb_Domain::isFinite() const
{
    return std::isfinite(m_low) && std::isfinite(m_high) && m_low <= m_high;
}

bool Hb_Domain::isContained(double t) const
{
    // The tolerance widens a closed end and narrows an open one. For 0 to 1 with tolerance 0.01, a
    // closed high end accepts 1.005 while an open one refuses 0.995.
    const bool lowOk = (m_endCondition & LowOpen) ? t > m_low + m_tolerance : t >= m_low - m_tolerance;
    const bool highOk = (m_endCondition & HighOpen) ? t < m_high - m_tolerance : t <= m_high + m_tolerance;
    return lowOk && highOk;
}

bool Hb_Domain::isContained(const Hb_Domain& other) const
{
    if (other.isEmpty())
        return true;
    return isContained(other.m_low) && isContained(other.m_high);
}

bool Hb_Domain::isInside(double t) const
{
    // The open-end flags play no part here: both ends are left out by the full tolerance.
    return t > m_low + m_tolerance && t < m_high - m_tolerance;
}

bool Hb_Domain::isBoundary(double t) const
{
    return isLow(t) || isHigh(t);
}

bool Hb_Domain::isLow(double t) const
{
    // The exact comparison is needed for an infinite end, where the difference would be NaN.
    return std::fabs(t - m_low) <= m_tolerance || t == m_low;
}

bool Hb_Domain::isHigh(double t) const
{
    return std::fabs(t - m_high) <= m_tolerance || t == m_high;
}

bool Hb_Domain::isSame(const Hb_Domain& other, double tolerance) const
{
    // A negative tolerance asks for the larger of the two domains' own.
    const double tol = tolerance < 0.0 ? std::max(m_tolerance, other.m_tolerance) : tolerance;
    if (isEmpty() || other.isEmpty())
        return isEmpty() && other.isEmpty();
    const auto same = [tol](double a, double b) { return a == b || std::fabs(a - b) <= tol; };
    return same(m_low, other.m_low) && same(m_high, other.m_high);
}

double Hb_Domain::principalParam(double t) const
{
    const double period = length();
    if (!(period > 0.0) || !std::isfinite(period) || !std::isfinite(t))
        return t;
    if (t >= m_low && t < m_high)
        return t;
    // Takes off whole periods, counted from the low end. Over 0 to 4, the value 9 loses two
    // periods and becomes 1, and -1 gains one and becomes 3.
    double u = t - std::floor((t - m_low) / period) * period;
    // Rounding can land exactly on high, as for a tiny negative t over 0 to 4, so the value is put
    // back into the half-open range.
    if (u >= m_high)
        u -= period;
    if (u < m_low)
        u = m_low;
    // A value that lands on the low end from just below high keeps its place at high.
    if (std::fabs(t - m_high) <= m_tolerance)
        return m_high;
    return u;
}

double Hb_Domain::clamp(double t) const
{
    if (isEmpty())
        return t;
    return std::min(std::max(t, m_low), m_high);
}

void Hb_Domain::expand(double delta)
{
    m_low -= delta;
    m_high += delta;
}

void Hb_Domain::extend(double t)
{
    // The first value replaces both reversed ends and gives a domain of length 0.
    if (isEmpty()) {
        m_low = m_high = t;
        return;
    }
    m_low = std::min(m_low, t);
    m_high = std::max(m_high, t);
}

Hb_LinMap Hb_Domain::mapTo(const Hb_Domain& target) const
{
    const double from = m_high - m_low;
    // A source without length has no usable scale, so the map only shifts its low end onto the
    // target's.
    if (!(std::fabs(from) > Hb_Def::FuzzReal))
        return Hb_LinMap(1.0, target.m_low - m_low);
    // Mapping 0 to 2 onto 10 to 20 gives scale 5 and offset 10, so 1 goes to 15.
    const double scale = (target.m_high - target.m_low) / from;
    return Hb_LinMap(scale, target.m_low - scale * m_low);
}

Hb_Domain Hb_Domain::apply(const Hb_LinMap& map) const
{
    if (isEmpty())
        return *this;
    double a = map.apply(m_low);
    double b = map.apply(m_high);
    int condition = m_endCondition;
    if (a > b) {
        std::swap(a, b);
        // A negative scale reverses the interval, so the open-end bits trade places together with
        // the ends.
        condition = ((condition & 1) << 1) | ((condition & 2) >> 1);
    }
    return Hb_Domain(condition, a, b, m_tolerance * std::fabs(map.scale()));
}

// ---- Hb_LinMap ----------------------------------------------------------------------------

bool Hb_LinMap::isIdentity() const
{
    return std::fabs(m_scale - 1.0) <= Hb_Def::FuzzReal && std::fabs(m_offset) <= Hb_Def::FuzzReal;
}

Hb_LinMap Hb_LinMap::inverse() const
{
    if (!(std::fabs(m_scale) > Hb_Def::FuzzReal))
        throw std::domain_error("Hb_LinMap: a map of scale 0 has no inverse");
    // Solves y = s t + o for t. Scale 2 and offset 6 give scale 0.5 and offset -3.
    return Hb_LinMap(1.0 / m_scale, -m_offset / m_scale);
}

Hb_LinMap Hb_LinMap::compose(const Hb_LinMap& other, bool otherFirst) const
{
    const Hb_LinMap& inner = otherFirst ? other : *this;
    const Hb_LinMap& outer = otherFirst ? *this : other;
    // Expands outer(inner(t)). With inner t + 3 and outer 2t the result is 2t + 6; in the other
    // order it would be 2t + 3.
    return Hb_LinMap(outer.m_scale * inner.m_scale, outer.m_scale * inner.m_offset + outer.m_offset);
}

// ---- Hb_BiLinMap --------------------------------------------------------------------------

ZEMOPoint2D Hb_BiLinMap::apply(const ZEMOPoint2D& uv) const
{
    if (isForward())
        return {m_first.apply(uv.x()), m_second.apply(uv.y())};
    // Swapped, the first map still makes the new u but reads v, and the second makes the new v
    // from u.
    return {m_first.apply(uv.y()), m_second.apply(uv.x())};
}

Hb_BiLinMap Hb_BiLinMap::inverse() const
{
    if (isForward())
        return Hb_BiLinMap(Hb_LinMapExt(m_first.inverse(), true), Hb_LinMapExt(m_second.inverse(), false));
    // (u, v) -> (f(v), g(u)) is undone by (u', v') -> (g^-1(v'), f^-1(u')).
    return Hb_BiLinMap(Hb_LinMapExt(m_second.inverse(), false), Hb_LinMapExt(m_first.inverse(), true));
}

Hb_BiLinMap Hb_BiLinMap::compose(const Hb_BiLinMap& other, bool otherFirst) const
{
    const Hb_BiLinMap& inner = otherFirst ? other : *this;
    const Hb_BiLinMap& outer = otherFirst ? *this : other;
    // inner: (u, v) -> (g1(p), g2(q)), with (p, q) = (u, v) forward and (v, u) swapped; the
    // outer map takes that pair the same way. The result's first part makes its u, the second
    // its v; it is forward when the two swaps cancel.
    const bool innerForward = inner.isForward();
    const bool outerForward = outer.isForward();
    const Hb_LinMap& f1 = outer.m_first;
    const Hb_LinMap& f2 = outer.m_second;
    const Hb_LinMap& g1 = inner.m_first;
    const Hb_LinMap& g2 = inner.m_second;
    const bool forward = innerForward == outerForward;
    // Outer forward: u' = f1(g1), v' = f2(g2); outer swapped: u' = f1(g2), v' = f2(g1).
    const Hb_LinMap first = f1.compose(outerForward ? g1 : g2, true);
    const Hb_LinMap second = f2.compose(outerForward ? g2 : g1, true);
    return Hb_BiLinMap(Hb_LinMapExt(first, forward), Hb_LinMapExt(second, !forward));
}

// ---- Hb_Span ------------------------------------------------------------------------------

bool Hb_Span::isDegenerate() const
{
    return isEmpty() || m_u.length() <= Hb_Def::FuzzReal || m_v.length() <= Hb_Def::FuzzReal;
}

void Hb_Span::extend(const ZEMOPoint2D& uv)
{
    m_u.extend(uv.x());
    m_v.extend(uv.y());
}

void Hb_Span::extend(const Hb_Span& other)
{
    if (other.isEmpty())
        return;
    // Two opposite corners are enough, since each axis is extended on its own.
    extend(ZEMOPoint2D(other.m_u.low(), other.m_v.low()));
    extend(ZEMOPoint2D(other.m_u.high(), other.m_v.high()));
}

bool Hb_Span::isInside(const Hb_Span& other) const
{
    return m_u.isContained(other.m_u) && m_v.isContained(other.m_v);
}

bool Hb_Span::isInside(const ZEMOPoint2D& uv) const
{
    return m_u.isContained(uv.x()) && m_v.isContained(uv.y());
}

Hb_Span Hb_Span::apply(const Hb_BiLinMap& map) const
{
    if (isEmpty())
        return *this;
    Hb_Span image;
    // Each output axis depends on one input axis, so two opposite corners bound the image, and
    // extend() puts the ends in order when a scale is negative.
    image.extend(map.apply(ZEMOPoint2D(m_u.low(), m_v.low())));
    image.extend(map.apply(ZEMOPoint2D(m_u.high(), m_v.high())));
    const bool forward = map.isForward();
    // The image starts with default tolerances, so each axis takes over, unscaled, that of the
    // axis it was made from.
    image.m_u.setTolerance((forward ? m_u : m_v).tolerance());
    image.m_v.setTolerance((forward ? m_v : m_u).tolerance());
    return image;
}
