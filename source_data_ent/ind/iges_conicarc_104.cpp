// Conic arc entity (104): reading with the real-points test, writing, transformation, reversal
// and copying.
#include "iges_conicarc_104.h"

#include "iges_arc_100.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

#include <cmath>
#include <utility>

namespace {

enum Coefficient { kA, kB, kC, kD, kE, kF };

const iges_entityRegistration kRow(iges_entityType::of<iges_conicarc_104>(iges_conicarc_104::kType,
                                                                          "iges_conicarc_104")
                                       .copyable<iges_conicarc_104>());

} // namespace

template <class Self, class V>
void iges_conicarc_104::walk(Self& s, V& v)
{
    for (int i = 0; i < 6; ++i)
        v.real(s.m_coeff[i]);  // 1-6 A B C D E F
    v.real(s.m_zt);             // 7 ZT
    iges_walkXY(v, s.m_start);  // 8-9 X1 Y1
    iges_walkXY(v, s.m_end);    // 10-11 X2 Y2
}

// ---- Construction -------------------------------------------------------------------------------

iges_conicarc_104::iges_conicarc_104() = default;

iges_conicarc_104::iges_conicarc_104(int DE, iges_scan& scan) : iges_curve(DE, scan)
{
    readParameters(scan, [this](auto& v) { walk(*this, v); },
                   [this](const iges_paramIn&) { return hasRealPoints(); });
}

iges_conicarc_104::iges_conicarc_104(const double* coefficients, double zt,
                                     iges_xform_124Handle transform)
    : m_zt(zt)
{
    if (coefficients)
        for (int i = 0; i < 6; ++i)
            m_coeff[i] = coefficients[i];
    setTransform(transform);
    setValidity(true);
}

iges_conicarc_104::iges_conicarc_104(const iges_conicarc_104& other)
    : iges_curve(), m_zt(other.m_zt), m_start(other.m_start), m_end(other.m_end)
{
    for (int i = 0; i < 6; ++i)
        m_coeff[i] = other.m_coeff[i];
    const iges_xform_124Handle transform = other.get_xform();
    if (transform.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(*transform)));
    setValidity(other.is_Valid());
}

iges_conicarc_104::~iges_conicarc_104() = default;

bool iges_conicarc_104::hasRealPoints() const
{
    const double a = m_coeff[kA];
    const double c = m_coeff[kC];
    const double q = a * c - 0.25 * m_coeff[kB] * m_coeff[kB];
    return !(q > 0.0 && m_coeff[kF] >= 0.0 && (a + c) * q > 0.0);
}

// ---- Writing and transformation -----------------------------------------------------------------

int iges_conicarc_104::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_conicarc_104::apply(const iges_xform_124& transform)
{
    const double s = transform.getScale();
    const double s2 = s * s;
    if (s == 0.0 || s2 == 0.0 || !std::isfinite(s2))
        return;
    iges_composeTransform(*this, transform);
    if (s != 1.0) {
        m_zt *= s;
        m_start.scale(s);
        m_end.scale(s);
    }
    m_coeff[kA] /= s2;
    m_coeff[kB] /= s2;
    m_coeff[kC] /= s2;
    m_coeff[kD] /= s;
    m_coeff[kE] /= s;
}

iges_entityHandle iges_conicarc_104::copy()
{
    return iges_entityHandle(new iges_conicarc_104(*this));
}

// ---- Curve operations ---------------------------------------------------------------------------

iges_genpoint3 iges_conicarc_104::getStartPoint() const
{
    return iges_genpoint3(m_start.x(), m_start.y(), m_zt);
}

iges_genpoint3 iges_conicarc_104::getEndPoint() const
{
    return iges_genpoint3(m_end.x(), m_end.y(), m_zt);
}

void iges_conicarc_104::setStartPoint(const iges_genpoint3& point)
{
    m_start = iges_genpoint2(point.x(), point.y());
}

void iges_conicarc_104::setEndPoint(const iges_genpoint3& point)
{
    m_end = iges_genpoint2(point.x(), point.y());
}

iges_curveHandle iges_conicarc_104::make_copy() const
{
    return iges_curveHandle(new iges_conicarc_104(*this));
}

void iges_conicarc_104::reverse()
{
    iges_addReflection(*this);
    std::swap(m_coeff[kA], m_coeff[kC]);
    std::swap(m_coeff[kD], m_coeff[kE]);
    m_zt = -m_zt;
    const iges_genpoint2 start = iges_swapXY(m_end);
    m_end = iges_swapXY(m_start);
    m_start = start;
}
