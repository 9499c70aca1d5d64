// Group associativity instance (402): reading the members under the read options, writing,
// pushing a transformation into the members, copying.
#include "iges_associate_402.h"

#include "IGES_EntityTypes.h"
#include "IGES_System.h"
#include "iges_abort.h"
#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_xform_124.h"

#include <vector>

namespace {

// Maintains a group's list of member entities and reads it in two passes. readMembers takes the
// independent members at once and notes physically dependent ones in m_setAside;
// takeUnclaimedMembers must run later to insert those that nothing else has claimed. Both passes
// filter through keeps and the read options, and both end by setting m_count to the real list
// size. Writing also has two steps: the members go out first, and the numbers they receive then
// form the group's own parameter list.
constexpr int kTypeCurveOnSurface = 142;
constexpr int kTypePoint = 116;

/// The form written for a group whose own form is not a group form: unordered, without back
/// pointers (the layout this writer gives every group).
constexpr short kDefaultGroupForm = 7;

bool isGroupForm(int form)
{
    return form == 1 || form == 7 || form == 14 || form == 15;
}

const iges_entityRegistration kRow(
    iges_entityType::of<iges_associate_402>(iges_associate_402::kType, "iges_associate_402"));

} // namespace

// ---- Member options ------------------------------------------------------------------------

iges_memberOptions iges_memberOptions::current()
{
    // Both reading passes take a fresh snapshot, so an option changed between them affects only
    // the second.
    iges_memberOptions options;
    options.m_wires = iges_options::get_ir_read_Wires();
    options.m_points = iges_options::get_ir_read_FreePoint();
    options.m_dimensions = iges_options::get_ir_read_Dimension();
    return options;
}

bool iges_memberOptions::wanted(const iges_entity& member) const
{
    const int type = member.entity_id();
    if ((IGES_isCurveType(type) || type == kTypeCurveOnSurface) && m_wires == 0)
        return false;
    if (type == kTypePoint && m_points == 0)
        return false;
    // Stricter than the two tests above: wires and points are kept for any non-zero option,
    // annotation only when the option is exactly 1.
    if (member.entity_use() == IGES_USE_ANNOTATION && m_dimensions != 1)
        return false;
    return true;
}

// ---- Construction ----------------------------------------------------------------------------

iges_associate_402::iges_associate_402() = default;

iges_associate_402::iges_associate_402(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    readRecord(scan,
               [this, &scan](iges_ParamReader& reader) { return readMembers(reader, scan); });
}

// The set-aside pointers are not carried over, so a copy holds only the members taken up to that
// moment.
iges_associate_402::iges_associate_402(const iges_associate_402& other)
    : iges_entity(other), m_count(other.m_count), m_members(other.m_members)
{
}

iges_associate_402::~iges_associate_402() = default;

bool iges_associate_402::keeps(const iges_entityHandle& member,
                               const iges_memberOptions& options) const
{
    // Validity comes first because the later tests dereference the member. Comparing with this
    // keeps a group from holding itself.
    if (!member.IsValid() || !member->is_Valid() || member.get() == this)
        return false;
    if (!options.wanted(*member))
        return false;
    // An independent group does not take what a list holds already; a dependent one does.
    return !(isa_root() != 0 && member->isInList());
}

bool iges_associate_402::readMembers(iges_ParamReader& reader, iges_scan& scan)
{
    m_members.Clear();
    m_count = reader.getInt(1);
    // Parameter 1 is the count and members start at parameter 2. A count of 5 in a record of 4
    // parameters is cut to 3; a negative result simply skips the loop, and m_count is reset after
    // it.
    const int available = reader.paramCount() - 1;
    if (m_count > available) {
        IGES_System::getSink() << "Group (DE: " << DE_line() << ") lists " << m_count
                               << " members; its record holds "
                               << (available > 0 ? available : 0) << "."
                               << ZEMOStreamFormatter::endl;
        m_count = available;
    }
    if (iges_isAborted()) {
        m_count = 0;
        return false;
    }
    const iges_memberOptions options = iges_memberOptions::current();
    m_setAside.clear();
    for (int i = 0; i < m_count; ++i) {
        const int pointer = reader.getInt(i + 2);
        // Groups are never members of groups.
        if (pointer == 0 || !checkDEPointer(pointer, scan) ||
            iges_getEntityType(pointer, scan) == kType)
            continue;
        // A physically dependent member waits until the passes that could claim it have run.
        const int subordinate = iges_readSubordinateSwitch(pointer, scan);
        // Bit 1 marks physical dependence, so 1 and 3 are set aside while 0 and 2 are read now.
        // The test for a positive value is needed because a negative number such as -1 also has
        // that bit set.
        if (subordinate > 0 && (subordinate & 1) != 0) {
            // The position is the number of members accepted so far, which lets
            // takeUnclaimedMembers restore the record's order.
            m_setAside.push_back({pointer, m_members.Count()});
            continue;
        }
        iges_entityHandle member = iges_readEntity(pointer, scan);
        if (!keeps(member, options))
            continue;
        m_members.Add(member);
        // The mark is what keeps() checks, so an independent group read later will not take this
        // member again.
        member->setInlist(true);
    }
    m_count = m_members.Count();
    // A group with nothing but set-aside members still counts as read; takeUnclaimedMembers
    // settles its validity.
    return m_count >= 1 || !m_setAside.empty();
}

int iges_associate_402::takeUnclaimedMembers(iges_scan& scan)
{
    const iges_memberOptions options = iges_memberOptions::current();
    int inserted = 0;
    std::vector<SetAside> setAside;
    // Swapping empties m_setAside before the loop, so a second call inserts nothing twice. Entries
    // left after an abort are dropped.
    setAside.swap(m_setAside);
    for (const SetAside& s : setAside) {
        if (iges_isAborted())
            break;
        // Directory entries take two lines each and pointers are odd, so pointer 1 gives index 0
        // and pointer 7 gives index 3.
        if (isClaimed(scan, (s.pointer - 1) / 2))
            continue;
        iges_entityHandle member = iges_readEntity(s.pointer, scan);
        if (!keeps(member, options))
            continue;
        // Each earlier insertion shifts later positions by one. For A, b, C, d with b and d set
        // aside at 1 and 2, b goes in at 1 and d at 2 + 1 = 3.
        m_members.InsertAt(s.position + inserted, member);
        member->setInlist(true);
        ++inserted;
    }
    m_count = m_members.Count();
    if (m_count < 1)
        setValidity(false);
    return m_count;
}

// ---- Members ---------------------------------------------------------------------------------

void iges_associate_402::addEntity(iges_entityHandle entity)
{
    if (!entity.IsValid())
        return;
    // With a count of zero, anything still in the list is stale and must not reappear once the
    // count is taken from the list again.
    if (m_count == 0)
        m_members.Clear();
    m_members.Add(entity);
    m_count = m_members.Count();
    setValidity(true);
}

iges_entityHandle iges_associate_402::get_entity(int i) const
{
    if (i < 0 || i >= m_count || i >= m_members.Count())
        return iges_entityHandle();
    return m_members[i];
}

// ---- Writing ---------------------------------------------------------------------------------

int iges_associate_402::write_to_iges_file(FILE* de, FILE* pd)
{
    std::vector<int> written;
    return writeEntity(
        de, pd, kType,
        [&] {
            // Settled before the members are written. The new form stays on the object afterwards;
            // a group form such as 14 is left alone.
            if (!isGroupForm(form()))
                set_form(kDefaultGroupForm);
            iges_writeMembers(m_members, m_count, false, de, pd, written);
        },
        [&](char*& cursor) { iges_printMemberList(cursor, written); });
}

void iges_writeMembers(const ZEMODynamicArray<iges_entityHandle>& members, int count,
                       bool markDependent, FILE* de, FILE* pd, std::vector<int>& written)
{
    for (int i = 0; i < count && i < members.Count(); ++i) {
        iges_entity* member = members[i].get();
        if (!member)
            continue;
        if (markDependent)
            member->set_iges_status(1);
        // A member that could not be written is left out rather than listed as 0.
        const int number = iges_entity::writeReference(member, de, pd);
        if (number > 0)
            written.push_back(number);
    }
}

void iges_printMemberList(char*& cursor, const std::vector<int>& written)
{
    // The count comes from the numbers collected, not from m_count, so it matches the list even
    // when members were left out. Numbers 3 and 7 print as ",2,3,7".
    iges_paramPrintf(cursor, ",%d", static_cast<int>(written.size()));
    for (int number : written)
        iges_paramPrintf(cursor, ",%d", number);
}

// ---- Transformation and copies ---------------------------------------------------------------

void iges_associate_402::apply(const iges_xform_124& transform)
{
    iges_applyToMembers(m_members, *this, transform);
}

void iges_associate_402::apply()
{
    iges_pushDownTransform(*this);
}

iges_entityHandle iges_associate_402::copy()
{
    return iges_entityHandle(new iges_associate_402(*this));
}
