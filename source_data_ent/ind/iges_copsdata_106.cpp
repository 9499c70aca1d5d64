// Copious data entity (106): the implementation shared by its five classes, the classes
// themselves and their registry rows.
#include "iges_copsdata_106.h"

#include "Hb_Def.h"
#include "iges_compcur_102.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

namespace {

/// Distance of two points (in the plane for planar points).
double distance(const iges_genpoint2& a, const iges_genpoint2& b)
{
    return (a - b).length();
}

double distance(const iges_genpoint3& a, const iges_genpoint3& b)
{
    return (a - b).length();
}

iges_genpoint3 asSpacePoint(const iges_genpoint2Handle& p, double zt)
{
    return p.IsValid() ? iges_genpoint3(p->x(), p->y(), zt) : iges_genpoint3();
}

iges_genpoint3 asSpacePoint(const iges_genpoint3Handle& p, double)
{
    return p.IsValid() ? iges_genpoint3(*p) : iges_genpoint3();
}

iges_xform_124Handle copyOf(const iges_xform_124Handle& transform)
{
    return transform.IsValid() ? iges_xform_124Handle(new iges_xform_124(*transform))
                               : iges_xform_124Handle();
}

// ---- Degenerate-curve rules of the read driver -----------------------------------------------

/// Points in a plane: degenerate when fewer than 2 remain after dropping each point whose x
/// and y are close to those of the point before it.
bool planarPathIsDegenerate(iges_entity& curve, double tol)
{
    const auto* c = dynamic_cast<const iges_copsdata_106<iges_genpoint2>*>(&curve);
    if (!c)
        return true;
    const int n = c->heldPoints();
    if (n < 2)
        return true;
    int remaining = n;
    for (int i = 1; i < n; ++i) {
        const iges_genpoint2Handle a = c->getPoint(i - 1);
        const iges_genpoint2Handle b = c->getPoint(i);
        if (a.IsValid() && b.IsValid() && Hb_Func::equal(a->x(), b->x(), tol) &&
            Hb_Func::equal(a->y(), b->y(), tol))
            --remaining;
    }
    return remaining < 2;
}

/// Points in space: degenerate when fewer than 2 remain after dropping each point after the
/// first whose x, y and z are close to those of the first.
bool spacePathIsDegenerate(iges_entity& curve, double tol)
{
    const auto* c = dynamic_cast<const iges_copsdata_106<iges_genpoint3>*>(&curve);
    if (!c)
        return true;
    const int n = c->heldPoints();
    if (n < 2)
        return true;
    const iges_genpoint3Handle first = c->getPoint(0);
    int remaining = n;
    for (int i = 1; i < n; ++i) {
        const iges_genpoint3Handle p = c->getPoint(i);
        if (first.IsValid() && p.IsValid() && Hb_Func::equal(first->x(), p->x(), tol) &&
            Hb_Func::equal(first->y(), p->y(), tol) && Hb_Func::equal(first->z(), p->z(), tol))
            --remaining;
    }
    return remaining < 2;
}

bool neverDegenerate(iges_entity&, double)
{
    return false;
}

bool alwaysDegenerate(iges_entity&, double)
{
    return true;
}

const iges_entityRegistration kRow11(
    iges_entityType::of<iges_copsdata_106_form11_63>(106, "iges_copsdata_106_form11_63")
        .forms({1, 11, 63})
        .copyable<iges_copsdata_106_form11_63>()
        .degenerate(&planarPathIsDegenerate));
const iges_entityRegistration kRow12(
    iges_entityType::of<iges_copsdata_106_form12>(106, "iges_copsdata_106_form12")
        .forms({2, 12})
        .copyable<iges_copsdata_106_form12>()
        .degenerate(&spacePathIsDegenerate));
const iges_entityRegistration kRow13(
    iges_entityType::of<iges_copsdata_106_form3_13>(106, "iges_copsdata_106_form3_13")
        .forms({13})
        .copyable<iges_copsdata_106_form3_13>()
        .degenerate(&spacePathIsDegenerate));
const iges_entityRegistration kRow20(
    iges_entityType::of<iges_copsdata_106_form20_38>(106, "iges_copsdata_106_form20_38")
        .forms({20, 21, 31, 32, 33, 34, 35, 36, 37, 38})
        .copyable<iges_copsdata_106_form20_38>()
        .degenerate(&neverDegenerate));
const iges_entityRegistration kRow40(
    iges_entityType::of<iges_copsdata_106_form40>(106, "iges_copsdata_106_form40")
        .forms({40})
        .copyable<iges_copsdata_106_form40>()
        .degenerate(&alwaysDegenerate));

} // namespace

// ---- The shared implementation ---------------------------------------------------------------

template <class P>
template <class Self, class V>
void iges_copsdata_106<P>::walk(Self& s, V& v, int unkept)
{
    v.integer(s.m_ip); // 1 IP
    if constexpr (V::reading)
        v.integer(s.m_n); // 2 N
    else
        v.integer(s.m_points.Count());
    if constexpr (kPlanar)
        v.real(s.m_zt); // 3 ZT
    if constexpr (V::reading) {
        if (s.m_n < 1 || !v.fits(s.m_n, kCoordinates + unkept))
            return;
        for (int i = 0; i < s.m_n; ++i) { // the points, from parameter 4 (planar) or 3
            PointHandle p;
            v.point(p);
            v.skip(unkept);
            s.m_points.Add(p);
        }
    } else {
        for (const PointHandle& p : s.m_points) {
            v.point(p);
            v.skip(unkept);
        }
    }
}

template <class P>
iges_copsdata_106<P>::iges_copsdata_106() = default;

template <class P>
iges_copsdata_106<P>::iges_copsdata_106(int DE, iges_scan& scan) : iges_curve(DE, scan)
{
}

template <class P>
iges_copsdata_106<P>::iges_copsdata_106(int ip, int n, const ZEMODynamicArray<PointHandle>& points,
                                        double zt, iges_xform_124Handle transform)
    : m_ip(ip), m_n(n), m_points(points), m_zt(zt)
{
    setTransform(transform);
    setValidity(true);
}

template <class P>
iges_copsdata_106<P>::iges_copsdata_106(const iges_copsdata_106& other) = default;

template <class P>
iges_copsdata_106<P>::iges_copsdata_106(const iges_copsdata_106& other, FreshCopy)
    : iges_curve(), m_ip(other.m_ip), m_zt(other.m_zt)
{
    for (const PointHandle& p : other.m_points)
        addPoint(p);
    setTransform(copyOf(other.get_xform()));
    setValidity(other.is_Valid());
}

template <class P>
iges_copsdata_106<P>::~iges_copsdata_106() = default;

template <class P>
void iges_copsdata_106<P>::readCopious(iges_scan& scan, const iges_copiousReading& how)
{
    const int unkept = unkeptPerPoint();
    const bool read = readParameters(
        scan, [this, unkept](auto& v) { walk(*this, v, unkept); },
        [this, unkept, &how](const iges_paramIn& in) {
            if (m_n > 0 && !this->recordHolds(in, "points", m_n, kCoordinates + unkept))
                return false;
            if (how.m_refuseTwoCoincident && m_n == 2 && m_points.Count() == 2 &&
                distance(*m_points[0], *m_points[1]) < Hb_Def::FuzzPos)
                return false;
            return true;
        });
    if (read && how.m_rootAfterRead >= 0)
        set_root(how.m_rootAfterRead);
}

template <class P>
int iges_copsdata_106<P>::write_to_iges_file(FILE* de, FILE* pd)
{
    const int unkept = unkeptPerPoint();
    return writeParameters(de, pd, kType, [this, unkept](auto& v) { walk(*this, v, unkept); });
}

template <class P>
void iges_copsdata_106<P>::apply(const iges_xform_124& transform)
{
    iges_curveApplyPass pass;
    const iges_xform_124Handle own = get_xform();
    if (!own.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(transform)));
    else if (pass.firstVisit(own.get()))
        own->apply(transform, true);
}

template <class P>
iges_genpoint3 iges_copsdata_106<P>::getStartPoint() const
{
    return m_points.Count() > 0 ? asSpacePoint(m_points[0], m_zt) : iges_genpoint3();
}

template <class P>
iges_genpoint3 iges_copsdata_106<P>::getEndPoint() const
{
    const int count = m_points.Count();
    return count > 0 ? asSpacePoint(m_points[count - 1], m_zt) : iges_genpoint3();
}

template <class P>
void iges_copsdata_106<P>::setStartPoint(const iges_genpoint3& point)
{
    if constexpr (kPlanar) {
        if (m_points.Count() > 0)
            m_points[0] = PointHandle(new iges_genpoint2(point.x(), point.y()));
    } else {
        m_points.InsertAt(0, PointHandle(new iges_genpoint3(point)));
        ++m_n;
    }
}

template <class P>
void iges_copsdata_106<P>::setEndPoint(const iges_genpoint3& point)
{
    if constexpr (kPlanar) {
        const int count = m_points.Count();
        if (count > 0)
            m_points[count - 1] = PointHandle(new iges_genpoint2(point.x(), point.y()));
    } else {
        m_points.Add(PointHandle(new iges_genpoint3(point)));
        ++m_n;
    }
}

template <class P>
typename iges_copsdata_106<P>::PointHandle iges_copsdata_106<P>::getPoint(int i) const
{
    if (i < 0 || i >= m_n || i >= m_points.Count())
        return PointHandle();
    return m_points[i];
}

template <class P>
void iges_copsdata_106<P>::addPoint(PointHandle point)
{
    m_points.Add(point);
    ++m_n;
}

template class iges_copsdata_106<iges_genpoint2>;
template class iges_copsdata_106<iges_genpoint3>;

// ---- Forms 1, 11 and 63 ----------------------------------------------------------------------

iges_copsdata_106_form11_63::iges_copsdata_106_form11_63(int DE, iges_scan& scan)
    : iges_copsdata_106(DE, scan)
{
    iges_copiousReading how;
    how.m_refuseTwoCoincident = true;
    readCopious(scan, how);
}

iges_copsdata_106_form11_63::iges_copsdata_106_form11_63(
    int ip, int n, ZEMODynamicArray<iges_genpoint2Handle> points, double zt,
    iges_xform_124Handle transform)
    : iges_copsdata_106(ip, n, points, zt, transform)
{
}

iges_copsdata_106_form11_63::iges_copsdata_106_form11_63(const iges_copsdata_106_form11_63& other)
    : iges_copsdata_106(other, FreshCopy())
{
}

iges_copsdata_106_form11_63::~iges_copsdata_106_form11_63() = default;

iges_entityHandle iges_copsdata_106_form11_63::copy()
{
    return iges_entityHandle(new iges_copsdata_106_form11_63(*this));
}

iges_curveHandle iges_copsdata_106_form11_63::make_copy() const
{
    return iges_curveHandle(new iges_copsdata_106_form11_63(*this));
}

// ---- Forms 2 and 12 --------------------------------------------------------------------------

iges_copsdata_106_form12::iges_copsdata_106_form12(int DE, iges_scan& scan)
    : iges_copsdata_106(DE, scan)
{
    iges_copiousReading how;
    how.m_refuseTwoCoincident = true;
    readCopious(scan, how);
}

iges_copsdata_106_form12::iges_copsdata_106_form12(int ip, int n,
                                                   ZEMODynamicArray<iges_genpoint3Handle> points,
                                                   iges_xform_124Handle transform)
    : iges_copsdata_106(ip, n, points, 0.0, transform)
{
    set_form(12);
}

iges_copsdata_106_form12::iges_copsdata_106_form12(const iges_copsdata_106_form12& other)
    : iges_copsdata_106(other, FreshCopy())
{
}

iges_copsdata_106_form12::~iges_copsdata_106_form12() = default;

void iges_copsdata_106_form12::apply(const iges_xform_124& transform)
{
    // Point and transformation objects may be held more than once, here and by the curves
    // that share them in the same pass: each one moves once.
    iges_curveApplyPass pass;
    bool composed = false;
    const auto forPoints = iges_memberTransform(*this, transform, composed);
    if (!forPoints)
        return;
    for (const iges_genpoint3Handle& p : m_points)
        if (p.IsValid() && pass.firstVisit(p.get()))
            p->apply(*forPoints);
}

iges_entityHandle iges_copsdata_106_form12::copy()
{
    return iges_entityHandle(new iges_copsdata_106_form12(*this));
}

iges_curveHandle iges_copsdata_106_form12::make_copy() const
{
    return iges_curveHandle(new iges_copsdata_106_form12(*this));
}

// ---- Form 13 ---------------------------------------------------------------------------------

iges_copsdata_106_form3_13::iges_copsdata_106_form3_13(int DE, iges_scan& scan)
    : iges_copsdata_106(DE, scan)
{
    readCopious(scan, iges_copiousReading());
}

iges_copsdata_106_form3_13::iges_copsdata_106_form3_13(const iges_copsdata_106_form3_13& other) =
    default;

iges_copsdata_106_form3_13::~iges_copsdata_106_form3_13() = default;

iges_entityHandle iges_copsdata_106_form3_13::copy()
{
    return iges_entityHandle(new iges_copsdata_106_form3_13(*this));
}

iges_curveHandle iges_copsdata_106_form3_13::make_copy() const
{
    return iges_curveHandle(new iges_copsdata_106_form3_13(*this));
}

// ---- Forms 20, 21 and 31 to 38 ---------------------------------------------------------------

iges_copsdata_106_form20_38::iges_copsdata_106_form20_38(int DE, iges_scan& scan)
    : iges_copsdata_106(DE, scan)
{
    iges_copiousReading how;
    how.m_rootAfterRead = 1;
    readCopious(scan, how);
}

iges_copsdata_106_form20_38::iges_copsdata_106_form20_38(
    int ip, int n, ZEMODynamicArray<iges_genpoint2Handle> points, double zt,
    iges_xform_124Handle transform)
    : iges_copsdata_106(ip, n, points, zt, transform)
{
}

iges_copsdata_106_form20_38::iges_copsdata_106_form20_38(const iges_copsdata_106_form20_38& other)
    : iges_copsdata_106(other, FreshCopy())
{
}

iges_copsdata_106_form20_38::~iges_copsdata_106_form20_38() = default;

iges_entityHandle iges_copsdata_106_form20_38::copy()
{
    return iges_entityHandle(new iges_copsdata_106_form20_38(*this));
}

iges_curveHandle iges_copsdata_106_form20_38::make_copy() const
{
    return iges_curveHandle(new iges_copsdata_106_form20_38(*this));
}

// ---- Form 40 ---------------------------------------------------------------------------------

iges_copsdata_106_form40::iges_copsdata_106_form40(int DE, iges_scan& scan)
    : iges_copsdata_106(DE, scan)
{
    iges_copiousReading how;
    how.m_rootAfterRead = 0;
    readCopious(scan, how);
}

iges_copsdata_106_form40::iges_copsdata_106_form40(int ip, int n,
                                                   ZEMODynamicArray<iges_genpoint2Handle> points,
                                                   double zt, iges_xform_124Handle transform)
    : iges_copsdata_106(ip, n, points, zt, transform)
{
}

iges_copsdata_106_form40::iges_copsdata_106_form40(const iges_copsdata_106_form40& other)
    : iges_copsdata_106(other, FreshCopy())
{
}

iges_copsdata_106_form40::~iges_copsdata_106_form40() = default;

iges_entityHandle iges_copsdata_106_form40::copy()
{
    return iges_entityHandle(new iges_copsdata_106_form40(*this));
}

iges_curveHandle iges_copsdata_106_form40::make_copy() const
{
    return iges_curveHandle(new iges_copsdata_106_form40(*this));
}
