// The part shared by the arrays of subfigure instances (412, 414): the DO-DON'T selection,
// the reading of the definition and the origin, and the expansion into singular instances.
#include "iges_subfigarray_base.h"

#include "Hb_ErrMgr.h"
#include "IGES_System.h"
#include "iges_subfiginst_408.h"

#include <algorithm>

namespace {

/// Positions placed between two polls of the host's abort test.
constexpr long long kAbortPollInterval = 4096;

} // namespace

// ---- DO-DON'T list ---------------------------------------------------------------------------

void iges_dodontList::read(iges_ParamReader& reader, int countIndex)
{
    m_list.Clear();
    // The layout is count, flag, then positions. With countIndex 5 and 10 parameters, the flag is
    // parameter 6 and at most 10 - 6 = 4 positions can follow, so a count of 9 is cut to 4 and the
    // loop never reads past the record.
    m_count = reader.getInt(countIndex);
    m_flag = 0;
    const int available = reader.paramCount() - (countIndex + 1);
    if (m_count < 0)
        m_count = 0;
    else if (m_count > available)
        m_count = available > 0 ? available : 0;
    // With no positions listed the flag stays 0 and is not read; selected() tests the count before
    // the flag and then takes every position.
    if (m_count == 0)
        return;
    m_flag = reader.getInt(countIndex + 1);
    for (int i = 0; i < m_count; ++i)
        m_list.Add(reader.getInt(countIndex + 2 + i));
}

namespace {

void reportTooManyPositions(int DE, long long total)
{
    IGES_System::getSink() << "Array of subfigure instances (DE: " << DE << ") has " << total
                           << " positions, more than " << iges_dodontList::kMaxPositions
                           << ". Not expanded." << ZEMOStreamFormatter::endl;
}

// Running total shared by all array expansions between open() and close(). While it is not open,
// take() accepts any count and charges nothing.
struct Budget {
    bool open = false;
    long long used = 0;
};

Budget& budget()
{
    static Budget b;
    return b;
}

long long& budgetUsed()
{
    return budget().used;
}

} // namespace

void iges_arrayInstanceBudget::open()
{
    // Opening again restarts the total at 0, even if a budget is already open.
    budget() = Budget{true, 0};
}

void iges_arrayInstanceBudget::close()
{
    budget() = Budget{};
}

// Charges a whole array or nothing. With 10 positions left, a request for 12 is refused and leaves
// the total unchanged, so a later request for 10 still fits.
bool iges_arrayInstanceBudget::take(long long count, int DE)
{
    if (count <= 0 || !budget().open)
        return true;
    if (budgetUsed() + count > iges_dodontList::kMaxPositions) {
        reportTooManyPositions(DE, budgetUsed() + count);
        return false;
    }
    budgetUsed() += count;
    return true;
}

// Positions count from 0 and come back in ascending order. For a total of 6 and the list 4, 1, 4,
// 9, the usable entries are 1 and 4: flag 0 returns 1, 4 and flag 1 returns 0, 2, 3, 5.
std::vector<long long> iges_dodontList::selected(long long total, int DE) const
{
    std::vector<long long> positions;
    if (total <= 0)
        return positions;
    std::vector<long long> listed;
    for (int i = 0; i < m_list.Count(); ++i)
        if (m_list[i] >= 0 && m_list[i] < total)
            listed.push_back(m_list[i]);
    // Sorting serves both std::unique, which drops only adjacent duplicates, and the single
    // forward pass over the exclusions below.
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());

    if (m_count != 0 && m_flag == 0)
        return listed;
    // A flag other than 0 or 1 selects nothing when positions are listed.
    if (m_count != 0 && m_flag != 1)
        return positions;
    if (total > kMaxPositions) {
        reportTooManyPositions(DE, total);
        return positions;
    }
    // The subtraction cannot wrap: the listed values are distinct and lie within 0 to total - 1.
    positions.reserve(static_cast<std::size_t>(total) - listed.size());
    std::size_t next = 0;
    for (long long i = 0; i < total; ++i) {
        if (next < listed.size() && listed[next] == i) {
            ++next;
            continue;
        }
        positions.push_back(i);
    }
    return positions;
}

iges_entityHandle iges_makeArrayInstance(const iges_subfigdef_308Handle& definition, double x,
                                         double y, double z, double scale)
{
    auto* instance = new iges_subfiginst_408(definition, x, y, z, scale);
    iges_entityHandle handle(instance);
    instance->setInlist(true);
    // A singular subfigure instance has form 0 only.
    instance->set_form(0);
    instance->set_iges_status(0);
    instance->set_root(1);
    // The constructor looks only at the handle; here the definition itself must be valid too.
    instance->setValidity(definition.IsValid() && definition->is_Valid());
    return handle;
}

// ---- Reading and expansion -------------------------------------------------------------------

void iges_subfigarray_base::readDefinition(iges_ParamReader& reader, iges_scan& scan)
{
    const int pointer = reader.getInt(1);
    if (pointer > 0 && checkDEPointer(pointer, scan))
        m_definition = iges_readSubfigDef(pointer, scan);
}

void iges_subfigarray_base::readOrigin(iges_ParamReader& reader, int first)
{
    m_x = reader.getRealScanf(first);
    m_y = reader.getRealScanf(first + 1);
    m_z = reader.getRealScanf(first + 2);
}

void iges_subfigarray_base::expandPositions(
    long long total, double scale,
    const std::function<std::pair<double, double>(long long)>& offset,
    ZEMODynamicArray<iges_entityHandle>& out) const
{
    const std::vector<long long> positions = m_dodont.selected(total, DE_line());
    // The budget is charged before the first instance is made, so a refused array adds nothing to
    // the output.
    if (!iges_arrayInstanceBudget::take(static_cast<long long>(positions.size()), DE_line()))
        return;
    long long placed = 0;
    for (long long i : positions) {
        const std::pair<double, double> d = offset(i);
        out.Add(iges_makeArrayInstance(m_definition, m_x + d.first, m_y + d.second, m_z, scale));
        // Counts placed instances, not position numbers, so gaps left by the selection do not
        // change the polling interval.
        if (++placed % kAbortPollInterval == 0)
            Hb_ErrMgr::checkAbort();
    }
}
