/*
 * Looks up IGES entity type numbers in a fixed table and builds scan records from the result. A
 * record takes its name and support flag from the table when it is constructed, and stores the
 * four counts as given. Records form a singly linked list through reference-counted handles, so
 * one record can be held by a list and by other owners at once. Both ways of taking a list down
 * walk it in a loop instead of recursing.
 */
#include "iges_scan_info.h"

#include <utility>

namespace {

struct TypeName {
    int type;
    const char* name;
    bool supported;
};

// Ascending by type.
const TypeName kTypeNames[] = {
    {100, "Circular Arc", true},
    {102, "Composite Curve", true},
    {104, "Conic Arc", true},
    {106, "Copious Data", true},
    {108, "Plane", true},
    {110, "Line", true},
    {112, "Parametric Spline Curve", true},
    {114, "Parametric Spline Surface", true},
    {116, "Point", true},
    {118, "Ruled Surface", true},
    {120, "Surface Of Revolution", true},
    {122, "Tabulated Cylinder", true},
    {123, "Direction", true},
    {124, "Transformation Matrix", true},
    {126, "Rational B-Spline Curve", true},
    {128, "Rational B-Spline Surface", true},
    {130, "Offset Curve", true},
    {140, "Offset Surface", true},
    {141, "Boundary", true},
    {142, "Curve On Parametric Surface", true},
    {143, "Bounded Surface", true},
    {144, "Trimmed Surface", true},
    {186, "Manifold Solid B-Rep Object", true},
    {190, "Plane Surface", true},
    {192, "Right Circular Cylinder", true},
    {194, "Right Circular Cone", true},
    {196, "Sphere", true},
    {198, "Torus", true},
    {212, "General Note", false},
    {214, "Leader (Arrow) Entity", false},
    {228, "General Symbol", false},
    {308, "Subfigure Definition", true},
    {314, "Color Definition", true},
    {402, "Associativity Instance", true},
    {404, "Drawing Entity", false},
    {406, "Property Entity", false},
    {408, "Singular Subfigure Instance", true},
    {410, "View Entity", false},
    {412, "Rectangular Subfigure Instance", true},
    {414, "Circular Subfigure Instance", true},
    {502, "Vertex List", true},
    {504, "Edge List", true},
    {508, "Loop", true},
    {510, "Face", true},
    {514, "Shell", true},
};

const char* const kUnknownName = "Unknown IGES Entity";

// Scans linearly, so the result doesn't depend on the table's order. A number without an entry,
// such as 132, gives nullptr, which both callers must test.
const TypeName* findType(int type)
{
    for (const TypeName& entry : kTypeNames) {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}

} // namespace

const char* iges_scan_info::type_name(int type)
{
    const TypeName* entry = findType(type);
    return entry ? entry->name : kUnknownName;
}

// Being listed isn't enough: 212 has a name but gives false, as does an unlisted number.
bool iges_scan_info::type_supported(int type)
{
    const TypeName* entry = findType(type);
    return entry && entry->supported;
}

// Bypasses the table: the name stays "" rather than kUnknownName, and -1 marks the numbers as
// unset.
iges_scan_info::iges_scan_info()
    : m_type(-1), m_supported(false), m_name(""), m_count(-1), m_hidden(-1), m_roots(-1), m_masked(-1)
{
}

iges_scan_info::iges_scan_info(int type, int count, int hidden, int roots, int masked)
    : iges_scan_info(type, count, hidden, roots, masked, iges_scan_infoHandle())
{
}

iges_scan_info::iges_scan_info(int type, int count, int hidden, int roots, int masked,
                               iges_scan_infoHandle next)
    : m_type(type),
      m_supported(type_supported(type)),
      m_name(type_name(type)),
      m_count(count),
      m_hidden(hidden),
      m_roots(roots),
      m_masked(masked),
      m_next(std::move(next))
{
}

iges_scan_info::~iges_scan_info()
{
    // Unlink the records that only this one holds before they go, so that each destructor
    // finds its own next handle empty and no recursion builds up along the list.
    iges_scan_infoHandle next = std::move(m_next);
    // A count of 1 means this local handle is the sole owner. The walk stops at the first shared
    // record, whose other holders still need its links.
    while (next.IsValid() && next->GetReferenceCount() == 1) {
        iges_scan_infoHandle after = std::move(next->m_next);
        next = std::move(after);
    }
}

void iges_scan_info::set_next(iges_scan_infoHandle next)
{
    m_next = std::move(next);
}

// Leaves the caller's handle empty. The successor is held before the current record is let go,
// since that may destroy it; records held elsewhere survive.
void free_scan_list(iges_scan_infoHandle& list)
{
    while (list.IsValid()) {
        iges_scan_infoHandle next = list->next_info();
        list = std::move(next);
    }
}
