// Parameter intervals and the linear maps between them.
//
// Hb_Domain is a closed or half-open interval of a curve or surface parameter with its own
// tolerance. Conventions, fixed here for every user:
// - An interval [low, high] with low > high is empty; the default domain is empty. Ends may be
//   infinite (a line's principal range); isFinite tells.
// - The end condition says which ends belong to the interval: bit 0 set excludes the low
//   end, bit 1 set excludes the high end (Closed 0, LowOpen 1, HighOpen 2, Open 3). A periodic
//   curve's principal range is HighOpen: [low, high).
// - The tolerance widens a closed end outwards and narrows an open end inwards:
//   isContained(t) holds for low - tol <= t on a closed low end and for low + tol < t on an
//   open one (likewise at the high end). isInside(t) is strict and ignores the end condition:
//   low + tol < t < high - tol. isBoundary(t) holds within tol of either end, whatever the end
//   condition. isLow/isHigh test one end the same way.
// - a.isContained(b) for a domain b asks whether b lies in a (both of b's ends contained).
// - isSame(d, tol) compares the ends within tol; a negative tol takes the larger of the two
//   domains' tolerances.
//
// Hb_LinMap is the affine map t -> scale·t + offset. It is orientation-reversing when the
// scale is negative. Hb_LinMapExt is a linear map marked for the u (flag true) or v (false)
// parameter; Hb_BiLinMap pairs two of them as a map of the parameter plane.
#pragma once

#include "ZEMOGeom.h"

class Hb_LinMap;

class Hb_Domain {
public:
    enum EndCondition { Closed = 0, LowOpen = 1, HighOpen = 2, Open = 3 };

    /// The empty domain.
    Hb_Domain();
    /// [low, high], closed at both ends.
    Hb_Domain(double low, double high, double tolerance);
    /// The interval with the given end condition (0 to 3, see above).
    Hb_Domain(int endCondition, double low, double high, double tolerance);

    double low() const { return m_low; }
    double high() const { return m_high; }
    double tolerance() const { return m_tolerance; }
    int endCondition() const { return m_endCondition; }
    void setLow(double low) { m_low = low; }
    void setHigh(double high) { m_high = high; }
    void setTolerance(double tolerance) { m_tolerance = tolerance; }
    void setEndCondition(int endCondition) { m_endCondition = endCondition & 3; }
    void set(double low, double high)
    {
        m_low = low;
        m_high = high;
    }

    /// high - low (0 for an empty domain).
    double length() const;
    double mid() const { return 0.5 * (m_low + m_high); }
    bool isEmpty() const { return !(m_low <= m_high); }
    /// Both ends are finite numbers and low <= high.
    bool isFinite() const;

    bool isContained(double t) const;
    bool isContained(const Hb_Domain& other) const;
    bool isInside(double t) const;
    bool isBoundary(double t) const;
    bool isLow(double t) const;
    bool isHigh(double t) const;
    bool isSame(const Hb_Domain& other, double tolerance) const;

    /// t brought into [low, low + length) by whole periods (the length of the domain); an
    /// empty or zero-length domain answers t unchanged. Values within the tolerance of high are
    /// kept at high rather than wrapped to low.
    double principalParam(double t) const;
    /// t moved onto the nearer end when it lies outside.
    double clamp(double t) const;
    /// Grows the domain by `delta` at both ends (shrinks for a negative delta).
    void expand(double delta);
    /// Grows the domain to take in t (an empty domain becomes [t, t]).
    void extend(double t);
    /// The linear map taking this domain onto `target` (low to low, high to high); the
    /// identity for a domain of zero length.
    Hb_LinMap mapTo(const Hb_Domain& target) const;
    /// The image of the domain under the map, ends swapped when the map reverses.
    Hb_Domain apply(const Hb_LinMap& map) const;

private:
    double m_low;
    double m_high;
    double m_tolerance;
    int m_endCondition = Closed;
};

/// t -> scale·t + offset. The default is the identity.
class Hb_LinMap {
public:
    Hb_LinMap() = default;
    Hb_LinMap(double scale, double offset) : m_scale(scale), m_offset(offset) {}

    double scale() const { return m_scale; }
    double offset() const { return m_offset; }
    double apply(double t) const { return m_scale * t + m_offset; }
    /// Derivative factor of the map (the scale).
    double derivative() const { return m_scale; }
    /// First indicator: the map is the identity (scale 1, offset 0 within Hb_Def::FuzzReal).
    bool isIdentity() const;
    /// Second indicator: the map reverses the parameter direction (negative scale).
    bool isReversed() const { return m_scale < 0.0; }
    /// The inverse map; a scale within Hb_Def::FuzzReal of 0 throws std::domain_error.
    Hb_LinMap inverse() const;
    /// Composition with `other`. With `otherFirst` true the result applies `other` first and
    /// then this map (t -> this(other(t))); with false this map first (t -> other(this(t))).
    Hb_LinMap compose(const Hb_LinMap& other, bool otherFirst) const;

private:
    double m_scale = 1.0;
    double m_offset = 0.0;
};

/// A linear map marked as the map of the u parameter (flag true) or of v (flag false).
class Hb_LinMapExt : public Hb_LinMap {
public:
    Hb_LinMapExt() = default;
    Hb_LinMapExt(const Hb_LinMap& map, bool isU) : Hb_LinMap(map), m_isU(isU) {}
    bool isU() const { return m_isU; }

private:
    bool m_isU = true;
};

/// A map of the parameter plane made of two linear maps. Forward (the first map is marked u):
/// (u, v) -> (first(u), second(v)). Otherwise the parameters are swapped:
/// (u, v) -> (first(v), second(u)).
class Hb_BiLinMap {
public:
    Hb_BiLinMap() : m_second(Hb_LinMap(), false) {}
    Hb_BiLinMap(const Hb_LinMapExt& first, const Hb_LinMapExt& second) : m_first(first), m_second(second) {}

    const Hb_LinMapExt& first() const { return m_first; }
    const Hb_LinMapExt& second() const { return m_second; }
    bool isForward() const { return m_first.isU(); }
    ZEMOPoint2D apply(const ZEMOPoint2D& uv) const;
    /// The inverse map (throws std::domain_error when a part cannot be inverted).
    Hb_BiLinMap inverse() const;
    /// Composition with `other`, as Hb_LinMap::compose: with `otherFirst` true the result
    /// applies `other` first and then this map (uv -> this(other(uv))), with false this map
    /// first. Swaps compose: two swaps give a forward map.
    Hb_BiLinMap compose(const Hb_BiLinMap& other, bool otherFirst) const;

private:
    Hb_LinMapExt m_first;
    Hb_LinMapExt m_second;
};

/// A u and a v domain: a box of the parameter plane. The default span is empty.
class Hb_Span {
public:
    Hb_Span() = default;
    Hb_Span(const Hb_Domain& u, const Hb_Domain& v) : m_u(u), m_v(v) {}

    const Hb_Domain& u() const { return m_u; }
    const Hb_Domain& v() const { return m_v; }
    Hb_Domain& u() { return m_u; }
    Hb_Domain& v() { return m_v; }
    bool isEmpty() const { return m_u.isEmpty() || m_v.isEmpty(); }
    /// Empty, or of length at most Hb_Def::FuzzReal in u or in v.
    bool isDegenerate() const;
    /// Grows the span to take in the point (u, v), or the other span.
    void extend(const ZEMOPoint2D& uv);
    void extend(const Hb_Span& other);
    /// True when `other` lies in this span (isContained of each domain).
    bool isInside(const Hb_Span& other) const;
    bool isInside(const ZEMOPoint2D& uv) const;
    /// The image of the span under the map (its corners mapped, u and v swapped as the map
    /// swaps them).
    Hb_Span apply(const Hb_BiLinMap& map) const;

private:
    Hb_Domain m_u;
    Hb_Domain m_v;
};
