// Line entity (110): reading, writing, transformation and copying.
#include "iges_line_110.h"

#include "Hb_Def.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"

#include <utility>

namespace {

/// Coordinates beyond this magnitude refuse the record.
constexpr double kCoordinateLimit = 2147483647.0;

// The limit itself is still accepted, on both the positive and the negative side.
bool inRange(const iges_genpoint3& p)
{
    const double c[3] = {p.x(), p.y(), p.z()};
    for (double v : c)
        if (v > kCoordinateLimit || v < -kCoordinateLimit)
            return false;
    return true;
}

iges_genpoint3 pointOrUnset(const iges_genpoint3Handle& p)
{
    return p.IsValid() ? iges_genpoint3(*p) : iges_genpoint3();
}

// Copies the point and not just the handle, so scaling the new line leaves the old one in place.
iges_genpoint3Handle newCopy(const iges_genpoint3Handle& p)
{
    return p.IsValid() ? iges_genpoint3Handle(new iges_genpoint3(*p)) : iges_genpoint3Handle();
}

/// A line is degenerate when its start and end points are within `tol` in x, y and z.
bool lineIsDegenerate(iges_entity& curve, double tol)
{
    // An entity that is not a line is never reported as degenerate.
    const auto* line = dynamic_cast<const iges_line_110*>(&curve);
    if (!line)
        return false;
    const iges_genpoint3 a = line->getStartPoint();
    const iges_genpoint3 b = line->getEndPoint();
    // Each axis is tested alone: with tol 0.01, ends that differ by 0.009 in both x and y are
    // degenerate although they lie about 0.0127 apart.
    return Hb_Func::equal(a.x(), b.x(), tol) && Hb_Func::equal(a.y(), b.y(), tol) &&
           Hb_Func::equal(a.z(), b.z(), tol);
}

const iges_entityRegistration kRow(iges_entityType::of<iges_line_110>(iges_line_110::kType,
                                                                      "iges_line_110")
                                       .copyable<iges_line_110>()
                                       .degenerate(&lineIsDegenerate));

} // namespace

iges_line_110::iges_line_110() = default;

iges_line_110::iges_line_110(int DE, iges_scan& scan) : iges_curve(DE, scan)
{
    // Reading and writing run the same walk, so a change to the order of the fields reaches both.
    // The check on the end points runs as the second step, on the members the walk has filled.
    readParameters(scan, [this](auto& v) { walk(*this, v); },
                   [this](const iges_paramIn&) { return acceptable(); });
}

// The points are copied, but the matrix goes into a handle as it is, so it must be allocated with
// new; null means no transformation.
iges_line_110::iges_line_110(const iges_genpoint3& start, const iges_genpoint3& end,
                             iges_xform_124* transform)
    : m_start(new iges_genpoint3(start)), m_end(new iges_genpoint3(end))
{
    setTransform(iges_xform_124Handle(transform));
    setValidity(true);
}

// Keeps the given point handles, so a later scaling in apply also shows to others that hold these
// points.
iges_line_110::iges_line_110(iges_genpoint3Handle start, iges_genpoint3Handle end,
                             iges_xform_124* transform)
    : m_start(start), m_end(end)
{
    setTransform(iges_xform_124Handle(transform));
    setValidity(true);
}

// Shares both end points with `other` but duplicates its matrix. Scaling either line therefore
// moves points of both, while setStartPoint and setEndPoint affect only the line they are called
// on.
iges_line_110::iges_line_110(const iges_line_110& other)
    : iges_curve(), m_start(other.m_start), m_end(other.m_end)
{
    const iges_xform_124Handle transform = other.get_xform();
    if (transform.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(*transform)));
    setValidity(other.is_Valid());
}

iges_line_110::~iges_line_110() = default;

bool iges_line_110::acceptable() const
{
    // The handles must be tested before the points are dereferenced below.
    if (!m_start.IsValid() || !m_end.IsValid())
        return false;
    if (!inRange(*m_start) || !inRange(*m_end))
        return false;
    // Ends at (0, 0, 0) and (3, 4, 0) give length 5 and pass; coinciding ends give 0 and refuse
    // the record.
    return !Hb_Func::lesseq((*m_end - *m_start).length(), 0.0, Hb_Def::FuzzReal);
}

int iges_line_110::write_to_iges_file(FILE* de, FILE* pd)
{
    if (!m_start.IsValid() || !m_end.IsValid())
        return 0;
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_line_110::apply(const iges_xform_124& transform)
{
    iges_curveApplyPass pass; // end points and matrices shared with other lines move once
    iges_composeTransform(*this, transform);
    // Only the scale factor is applied to the stored points, so with a factor of 1 they are left
    // alone. With s = 2, a point (1, 2, 3) becomes (2, 4, 6).
    const double s = transform.getScale();
    if (s == 1.0)
        return;
    if (m_start.IsValid() && pass.firstVisit(m_start.get()))
        m_start->scale(s);
    if (m_end.IsValid() && pass.firstVisit(m_end.get()))
        m_end->scale(s);
}

// Unlike make_copy, this duplicates the end points as well, so the result shares neither points
// nor matrix with this line.
iges_entityHandle iges_line_110::copy()
{
    iges_line_110* line = new iges_line_110(newCopy(m_start), newCopy(m_end), nullptr);
    const iges_xform_124Handle transform = get_xform();
    if (transform.IsValid())
        line->setTransform(iges_xform_124Handle(new iges_xform_124(*transform)));
    return iges_entityHandle(line);
}

iges_genpoint3 iges_line_110::getStartPoint() const
{
    return pointOrUnset(m_start);
}

iges_genpoint3 iges_line_110::getEndPoint() const
{
    return pointOrUnset(m_end);
}

void iges_line_110::setStartPoint(const iges_genpoint3& point)
{
    // Replaces the handle instead of changing the point, so other lines that share the old point
    // keep it.
    m_start = iges_genpoint3Handle(new iges_genpoint3(point));
}

void iges_line_110::setEndPoint(const iges_genpoint3& point)
{
    m_end = iges_genpoint3Handle(new iges_genpoint3(point));
}

iges_curveHandle iges_line_110::make_copy() const
{
    return iges_curveHandle(new iges_line_110(*this));
}

void iges_line_110::reverse()
{
    // Only the handles trade places; lines that share the points keep their direction.
    std::swap(m_start, m_end);
}
