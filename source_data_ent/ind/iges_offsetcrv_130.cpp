// Offset curve entity (130): reading, writing, transformation, copying and the curve
// operations forwarded to the base curve.
#include "iges_offsetcrv_130.h"

#include "iges_arc_100.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

namespace {

// Gives the caller a curve object of its own, or a null handle when there is nothing to copy.
iges_curveHandle copyOf(const iges_curveHandle& curve)
{
    return curve.IsValid() ? curve->make_copy() : iges_curveHandle();
}

const iges_entityRegistration kRow(
    iges_entityType::of<iges_offsetcrv_130>(iges_offsetcrv_130::kType, "iges_offsetcrv_130")
        .copyable<iges_offsetcrv_130>());

} // namespace

iges_offsetcrv_130::iges_offsetcrv_130() = default;

iges_offsetcrv_130::iges_offsetcrv_130(int DE, iges_scan& scan) : iges_curve(DE, scan)
{
    // Reading and writing share one walk, so the order of the parameters is set in one place and a
    // change to it reaches both.
    readParameters(scan, [this](auto& v) { walk(*this, v); });
}

// The base curve and the function curve are duplicated, because reverse() changes the base in
// place and would otherwise turn the source's curve as well. From the base class only the
// transform, as a separate object, and the validity are taken over.
iges_offsetcrv_130::iges_offsetcrv_130(const iges_offsetcrv_130& other)
    : iges_curve(), m_base(copyOf(other.m_base)), m_function(copyOf(other.m_function)),
      m_flag(other.m_flag), m_functionCoordinate(other.m_functionCoordinate),
      m_taperType(other.m_taperType), m_d1(other.m_d1), m_td1(other.m_td1), m_d2(other.m_d2),
      m_td2(other.m_td2), m_normal(other.m_normal), m_tt1(other.m_tt1), m_tt2(other.m_tt2)
{
    const iges_xform_124Handle transform = other.get_xform();
    if (transform.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(*transform)));
    setValidity(other.is_Valid());
}

iges_offsetcrv_130::~iges_offsetcrv_130() = default;

int iges_offsetcrv_130::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

// The movement goes into this entity's matrix and the base curve object is not touched. The two
// offset distances are lengths, so they take the scale: 2.0 under a scale of 25.4 becomes 50.8.
void iges_offsetcrv_130::apply(const iges_xform_124& transform)
{
    iges_composeTransform(*this, transform);
    const double s = transform.getScale();
    if (s != 1.0) {
        m_d1 *= s;
        m_d2 *= s;
    }
}

iges_entityHandle iges_offsetcrv_130::copy()
{
    return iges_entityHandle(new iges_offsetcrv_130(*this));
}

iges_curveHandle iges_offsetcrv_130::make_copy() const
{
    return iges_curveHandle(new iges_offsetcrv_130(*this));
}

// The end points and parameters are those of the base curve, without the offset. With no base they
// fall back to a default point and 0.0.
iges_genpoint3 iges_offsetcrv_130::getStartPoint() const
{
    return m_base.IsValid() ? m_base->getStartPoint() : iges_genpoint3();
}

iges_genpoint3 iges_offsetcrv_130::getEndPoint() const
{
    return m_base.IsValid() ? m_base->getEndPoint() : iges_genpoint3();
}

double iges_offsetcrv_130::getStartParam() const
{
    return m_base.IsValid() ? m_base->getStartParam() : 0.0;
}

double iges_offsetcrv_130::getEndParam() const
{
    return m_base.IsValid() ? m_base->getEndParam() : 0.0;
}

void iges_offsetcrv_130::reverse()
{
    if (m_base.IsValid())
        m_base->reverse();
}
