// Leader entity (214): reading, copying and transformation.
#include "iges_leader_214.h"

#include "iges_color_314.h"
#include "iges_gennote_212.h"
#include "iges_xform_124.h"

// Reads a leader as arrow size, depth, head point and a run of tail points, after checking that
// the record is long enough for them all. Labels and symbols obtain their leaders through readNew,
// which gives an empty handle for a zero pointer or another entity type.
iges_leader_214::iges_leader_214() = default;

iges_leader_214::iges_leader_214(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    readRecord(scan, [this, &scan](iges_ParamReader& reader) {
        iges_paramIn in(reader, scan);
        return readPoints(in);
    });
}

iges_leader_214::iges_leader_214(const iges_leader_214& other)
    : iges_entity(other), m_numSegments(other.m_numSegments), m_arrowHeight(other.m_arrowHeight),
      m_arrowWidth(other.m_arrowWidth), m_depth(other.m_depth), m_head(other.m_head),
      m_tails(other.m_tails)
{
    // The copy needs a matrix of its own: apply changes an existing matrix in place, so a shared
    // one would move both leaders.
    const iges_xform_124Handle transform = other.get_xform();
    setTransform(transform.IsValid() ? iges_xform_124Handle(new iges_xform_124(*transform))
                                     : iges_xform_124Handle());
    const iges_color_314Handle colour = other.get_colorEnt();
    if (colour.IsValid())
        setColorEnt(iges_color_314Handle(new iges_color_314(*colour)));
}

iges_leader_214::~iges_leader_214() = default;

iges_entityHandle iges_leader_214::readNew(int p, iges_scan& scan)
{
    if (p == 0 || !checkDEPointer(p, scan, kType))
        return iges_entityHandle();
    return iges_entityHandle(new iges_leader_214(p, scan));
}

bool iges_leader_214::readPoints(iges_paramIn& in)
{
    int count = 0;
    in.integer(count); // 1 N
    // A negative count is read as a leader without tail points.
    if (count < 0)
        count = 0;
    // Parameters 7 to 6 + 2N hold the tail points.
    if (!recordHolds(in, "tail points", 2LL * count + 6))
        return false;
    m_numSegments = count;
    in.real(m_arrowHeight); // 2 AH
    in.real(m_arrowWidth);  // 3 AW
    in.real(m_depth);       // 4 ZT
    double x = 0.0;
    double y = 0.0;
    in.real(x); // 5 XH
    in.real(y); // 6 YH
    m_head = iges_genpoint2(x, y);
    for (int i = 0; i < count; ++i) {
        // With N = 2 the last point is read from parameters 9 and 10, matching the 6 + 2N = 10
        // required above.
        in.real(x); // 7 + 2i X
        in.real(y); // 8 + 2i Y
        m_tails.Add(iges_genpoint2(x, y));
    }
    return true;
}

void iges_leader_214::apply(const iges_xform_124& transform)
{
    // The stored points stay as they are; the motion goes into the entity's matrix, which is
    // created if there is none.
    iges_applyAnnotationTransform(*this, transform);
}

iges_genpoint2 iges_leader_214::getTailCoord(int i) const
{
    if (i < 0 || i >= m_numSegments || i >= m_tails.Count())
        return iges_genpoint2();
    return m_tails[i];
}
