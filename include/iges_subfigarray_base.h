// What the arrays of subfigure instances (rectangular 412, circular 414) have in common: the
// subfigure definition, the origin of the array, the DO-DON'T list that selects or excludes
// positions, the expansion into singular instances 408, and a writer that writes nothing.
//
// An array is never written (its writer answers 1) and never transformed; the read driver
// expands it into singular instances 408 (getInstances of each array class).
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entity.h"
#include "iges_subfigdef_308.h"

#include <functional>
#include <utility>
#include <vector>

/// The DO-DON'T list of an array of subfigure instances (412, 414) and the positions it
/// selects.
struct iges_dodontList {
    /// Most positions an array is expanded into when it places every position or all but
    /// some; an array of more is not expanded (one line on the engine's log sink). The same
    /// number bounds the instances of all arrays of one read, nested reads included
    /// (iges_arrayInstanceBudget).
    static constexpr long long kMaxPositions = 1000000;

    /// Number of entries as read (bounded by the record).
    int m_count = 0;
    /// 0 DO, 1 DON'T; 0 when the count is 0.
    int m_flag = 0;
    /// The listed positions, in file order.
    ZEMODynamicArray<int> m_list;

    /// Reads the count at parameter `countIndex`, the flag after it (only for a count that is
    /// not 0) and the entries after the flag.
    void read(iges_ParamReader& reader, int countIndex);
    /// The positions from 0 to total - 1 that are placed, in increasing order, each once:
    /// every one for a count of 0; for DO those listed, for DON'T those not listed; none for
    /// another flag, for a total of 0 or less, and (with the log line naming entry DE) for
    /// more than kMaxPositions positions to walk.
    std::vector<long long> selected(long long total, int DE) const;
};

/// The instances the arrays of one read (a top-level read with every nested read it makes) may
/// place, iges_dodontList::kMaxPositions in all. The read driver opens a budget for each
/// top-level read and closes it at the end; outside a read only each array's own cap applies.
struct iges_arrayInstanceBudget {
    /// Opens a budget with every instance free.
    static void open();
    /// Closes the budget: take() answers true again.
    static void close();
    /// Takes `count` instances for the array of entry DE; false, with the cap's line on the
    /// engine's log sink (the positions the read would reach), when the budget cannot hold them.
    static bool take(long long count, int DE);
};

/// A new singular instance 408 of an array (412, 414) at (x, y, z) with scale `scale`: in-list,
/// independent, form 0, valid when `definition` is there and valid.
iges_entityHandle iges_makeArrayInstance(const iges_subfigdef_308Handle& definition, double x,
                                         double y, double z, double scale);

/// Base of the array classes 412 and 414: the definition, the origin, the DO-DON'T list and
/// the expansion. Each array class keeps its own parameters and accessors.
class iges_subfigarray_base : public iges_entity {
public:
    int read_from_iges_file(FILE*) override { return 1; }
    /// Arrays are not written: answers 1 and writes nothing.
    int write_to_iges_file(FILE*, FILE*) override { return 1; }
    int convert() override { return 1; }

    /// A copy of the definition handle.
    iges_subfigdef_308Handle get_subfigdef() const { return m_definition; }
    int dodontCount() const { return m_dodont.m_count; }
    int dodontFlag() const { return m_dodont.m_flag; }

protected:
    /// No definition, origin at 0, an empty DO-DON'T list; not valid.
    iges_subfigarray_base() = default;
    /// Reads the directory entry of entry DE; the array class reads its record.
    iges_subfigarray_base(int DE, iges_scan& scan) : iges_entity(DE, scan) {}
    iges_subfigarray_base(const iges_subfigarray_base& other) = default;
    ~iges_subfigarray_base() override = default;

    /// Reads the definition pointer at parameter 1 (0 or negative: none).
    void readDefinition(iges_ParamReader& reader, iges_scan& scan);
    /// Reads the origin (x, y, z) at parameters `first` to `first` + 2.
    void readOrigin(iges_ParamReader& reader, int first);
    /// Appends a new singular instance 408 (iges_makeArrayInstance) with scale `scale` for
    /// every position of the `total` that the DO-DON'T list selects, in position order: at the
    /// origin moved by `offset(i)` (x and y) for position i.
    void expandPositions(long long total, double scale,
                         const std::function<std::pair<double, double>(long long)>& offset,
                         ZEMODynamicArray<iges_entityHandle>& out) const;

    iges_subfigdef_308Handle m_definition;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    iges_dodontList m_dodont;
};
