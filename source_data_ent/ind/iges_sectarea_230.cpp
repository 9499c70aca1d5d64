// Sectioned area entity (230): reading.
#include "iges_sectarea_230.h"

#include "iges_factories.h"
#include "iges_gennote_212.h"

// Reads a hatched area made of an exterior curve, pattern values and a list of island curves, and
// marks the entity as a root once the record is accepted.
iges_sectionarea_230::iges_sectionarea_230() = default;

iges_sectionarea_230::iges_sectionarea_230(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    const bool read = readRecord(scan, [this, &scan](iges_ParamReader& reader) {
        iges_paramIn in(reader, scan);
        int islands = 0;
        // The island count is read ahead so that a record too short for its list is refused before
        // any curve is read: 3 islands need parameters up to 11.
        in.seek(8);
        in.integer(islands); // 8 N
        if (islands > 0 && !recordHolds(in, "islands", 8LL + islands))
            return false;
        in.seek(1);
        int pointer = 0;
        in.integer(pointer); // 1 exterior curve
        m_exterior = iges_readCurve(pointer, scan);
        in.integer(m_pattern);              // 2 PTRN
        in.real(m_x);                       // 3 PX
        in.real(m_y);                       // 4 PY
        in.real(m_z);                       // 5 PZ
        in.real(m_distance);                // 6 D
        in.real(m_angle);                   // 7 A
        in.skip();                          // 8 N, read above
        m_islandCount = islands;
        for (int i = 0; i < islands; ++i) { // 9 to 8 + N islands
            // Each pointer adds one entry whatever iges_readCurve returns, so indices keep the
            // file's order.
            in.integer(pointer);
            m_islands.Add(iges_readCurve(pointer, scan));
        }
        return true;
    });
    if (read)
        set_root(1);
}

iges_sectionarea_230::~iges_sectionarea_230() = default;

void iges_sectionarea_230::apply(const iges_xform_124& transform)
{
    iges_applyAnnotationTransform(*this, transform);
}

// An index outside the list gives an empty handle.
iges_curveHandle iges_sectionarea_230::getIsland(int i) const
{
    return i >= 0 && i < m_islands.Count() ? m_islands[i] : iges_curveHandle();
}
