// Subfigure definition (308): reading the name and the members, the definition factory,
// writing, colour spread, transformations and unit changes.
#include "iges_subfigdef_308.h"

#include "IGES_System.h"
#include "iges_abort.h"
#include "iges_copious_convert.h"
#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_externalref_416.h"
#include "iges_factories.h"
#include "iges_scan.h"
#include "iges_subfiginst_408.h"
#include "iges_xform_124.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kTypeCopious = 106;
constexpr int kTypeInstance = 408;
constexpr int kTypeExternalRef = 416;

const char kDefaultName[] = "DEFAULT";
const char kGroupName[] = "AssociativeInstance";

/// Copious-data forms that stand for section lines and hatches: replaced by their lines.
bool isCopiousSectionForm(int form)
{
    return form >= 31 && form <= 38;
}

/// True when `pointer` and `DE` address the same directory entry.
bool sameEntry(int pointer, int DE)
{
    // A directory entry spans two lines, so 7 and 8 both give index 3 while 9 gives 4. The tests
    // for positive values matter because (0 - 1) / 2 truncates to 0, which would make a null
    // pointer match the first entry.
    return pointer > 0 && DE > 0 && (pointer - 1) / 2 == (DE - 1) / 2;
}

// Constructed during static initialisation, so the type is registered without an explicit call.
const iges_entityRegistration kRow(
    iges_entityType::of<iges_subfigdef_308>(iges_subfigdef_308::kType, "iges_subfigdef_308"));

} // namespace

// ---- Construction ----------------------------------------------------------------------------

iges_subfigdef_308::iges_subfigdef_308() : m_name(kDefaultName) {}

// The colour is spread only after a successful read, because it acts on the member list that
// readMembers fills.
iges_subfigdef_308::iges_subfigdef_308(int DE, iges_scan& scan) : iges_entity(DE, scan)
{
    const bool read = readRecord(
        scan, [this, &scan](iges_ParamReader& reader) { return readMembers(reader, scan); });
    if (read)
        propogateColor();
}

// Valid even for a null or empty group, unlike a definition read from a record, which needs at
// least one member. The group's colour is not taken here: the instance built from a group sets it
// afterwards and then calls propogateColor().
iges_subfigdef_308::iges_subfigdef_308(iges_associate_402Handle group) : m_name(kGroupName)
{
    if (group.IsValid()) {
        for (int i = 0; i < group->count(); ++i) {
            iges_entityHandle member = group->get_entity(i);
            if (!member.IsValid())
                continue;
            m_members.Add(member);
            member->setInlist(true);
        }
    }
    setValidity(true);
}

iges_subfigdef_308::iges_subfigdef_308(const iges_subfigdef_308& other)
    : iges_entity(other), m_depth(other.m_depth), m_name(other.m_name), m_members(other.m_members)
{
}

iges_subfigdef_308::~iges_subfigdef_308() = default;

// ---- Reading ---------------------------------------------------------------------------------

bool iges_subfigdef_308::readMembers(iges_ParamReader& reader, iges_scan& scan)
{
    m_members.Clear();
    m_depth = reader.getInt(1);
    std::string name;
    const bool hollerith = reader.getString(2, name);
    m_name = Hb_String(name);

    // Every parameter delimiter inside the name, a last character included, split it into one
    // more parameter for the reader.
    const int k = hollerith ? static_cast<int>(std::count(name.begin(), name.end(),
                                                          scan.param_delimitor()))
                            : 0;
    // With the name A,B and a comma as delimiter, k is 1: the member count is parameter 4 and the
    // first pointer parameter 5. Without a delimiter in the name they are parameters 3 and 4.
    int n = reader.getInt(3 + k);
    const int available = reader.paramCount() - (3 + k);
    if (n > available) {
        IGES_System::getSink() << "Subfigure Definition (DE: " << DE_line() << ") lists " << n
                               << " members; its record holds " << (available > 0 ? available : 0)
                               << "." << ZEMOStreamFormatter::endl;
        // May be negative when the record ends before the count; the member loop then does not
        // run, just as for a negative count in the record.
        n = available;
    }
    // Stopping here returns false, so the constructor skips the colour spread as well.
    if (iges_isAborted())
        return false;

    const iges_memberOptions options = iges_memberOptions::current();
    for (int i = 0; i < n; ++i) {
        const int pointer = reader.getInt(4 + k + i);
        if (pointer == 0 || !checkDEPointer(pointer, scan))
            continue;
        // A definition never contains an instance of itself.
        if (iges_getEntityType(pointer, scan) == kTypeInstance &&
            sameEntry(iges_readSubfigInstDefPtr(pointer, scan), DE_line()))
            continue;
        // The self-reference test has to come before this read: reading an instance also reads its
        // definition, which would lead back to the one now being built.
        iges_entityHandle member = iges_readEntity(pointer, scan);
        // An unusable or unwanted member is skipped without failing the definition; the remaining
        // pointers are still read.
        if (!member.IsValid() || !member->is_Valid() || member.get() == this ||
            !options.wanted(*member))
            continue;
        takeMember(member);
    }
    // Judged by what was kept, not by the count in the record: a definition whose members were all
    // skipped is refused.
    return m_members.Count() >= 1;
}

// Adds a member in the form the definition keeps it. One pointer may yield several members or
// none: an external reference that resolves to three entities adds those three and not itself.
void iges_subfigdef_308::takeMember(const iges_entityHandle& member)
{
    if (member->entity_id() == kTypeExternalRef) {
        auto* reference = dynamic_cast<iges_externalref_416*>(member.get());
        if (!reference)
            return;
        const ZEMODynamicArray<iges_entityHandle> entities = reference->getEntitylist();
        // An empty reference is dropped before its inlist mark is set.
        if (entities.Count() == 0)
            return;
        // The mark below goes on the reference, which is used up here; the entities it supplied
        // are added without being marked.
        iges_appendEntityList(m_members, entities);
        member->setInlist(true);
        return;
    }
    if (member->entity_id() == kTypeCopious && isCopiousSectionForm(member->form())) {
        // The section entity itself is never added, so if the conversion yields no valid line the
        // member disappears.
        const ZEMODynamicArray<iges_entityHandle> lines =
            iges_copiousAnnotToLines(iges_curveHandle(dynamic_cast<iges_curve*>(member.get())));
        for (int i = 0; i < lines.Count(); ++i) {
            if (!lines[i].IsValid())
                continue;
            m_members.Add(lines[i]);
            lines[i]->setInlist(true);
        }
        return;
    }
    m_members.Add(member);
    member->setInlist(true);
}

// The type is checked in the directory before anything is read. The result can be null, or a
// definition that failed to read, so callers test both IsValid() and is_Valid().
iges_subfigdef_308Handle iges_readSubfigDef(int DE, iges_scan& scan)
{
    if (iges_getEntityType(DE, scan) != iges_subfigdef_308::kType) {
        IGES_System::getSink() << "Entity (DE: " << DE
                               << ") is not a Subfigure Definition. Reference ignored."
                               << ZEMOStreamFormatter::endl;
        return iges_subfigdef_308Handle();
    }
    // Through the factory: the definition is cached (also when invalid) and marked while it
    // is being read, so that a definition reached again through its own members is refused.
    const iges_entityHandle entity = iges_readEntity(DE, scan);
    return iges_subfigdef_308Handle(dynamic_cast<iges_subfigdef_308*>(entity.get()));
}

void iges_appendEntityList(ZEMODynamicArray<iges_entityHandle>& to,
                           const ZEMODynamicArray<iges_entityHandle>& from)
{
    // `from` may be `to` itself: its length is taken before anything is appended.
    const int count = from.Count();
    // Appending a list of 3 to itself stops at 6; testing from.Count() on each turn would never
    // end, as the list grows with every step.
    for (int i = 0; i < count; ++i)
        to.Add(from[i]);
}

// ---- Members ---------------------------------------------------------------------------------

void iges_subfigdef_308::addEntity(iges_entityHandle entity)
{
    // Leaves the entity's inlist mark alone, whereas takeMember() sets it on a member it adds as
    // it stands.
    if (entity.IsValid())
        m_members.Add(entity);
}

// Removes the first match only, so an entity that was added twice remains once. Returning at once
// also avoids walking on with indices that RemoveAt has shifted.
void iges_subfigdef_308::removeEntity(iges_entityHandle entity)
{
    for (int i = 0; i < m_members.Count(); ++i) {
        if (m_members[i] == entity) {
            m_members.RemoveAt(i);
            return;
        }
    }
}

iges_entityHandle iges_subfigdef_308::get_entity(int i) const
{
    // An index out of range gives a null handle, so the caller has to test the result before using
    // it.
    if (i < 0 || i >= m_members.Count())
        return iges_entityHandle();
    return m_members[i];
}

void iges_subfigdef_308::setName(const char* name)
{
    m_name = Hb_String(name ? name : "");
}

// Gives the definition's colour to direct members that have none. If the definition has colour
// number 3, a member without colour becomes 3 and a member with 5 keeps 5.
void iges_subfigdef_308::propogateColor()
{
    if (color() == iges_entity_attribs::IGES_NO_COLOR)
        return;
    const iges_color_314Handle colour = get_colorEnt();
    for (int i = 0; i < m_members.Count(); ++i) {
        const iges_entityHandle member = m_members[i];
        if (!member.IsValid() || member->color() != iges_entity_attribs::IGES_NO_COLOR)
            continue;
        // A colour entity takes precedence over the number, and a member that already holds a
        // colour entity keeps it.
        if (!colour.IsValid())
            member->set_color(color());
        else if (!member->get_colorEnt().IsValid())
            member->setColorEnt(colour);
    }
}

// ---- Writing ---------------------------------------------------------------------------------

int iges_subfigdef_308::write_to_iges_file(FILE* de, FILE* pd)
{
    // Filled by the first callback and printed by the second, so the members have to be written
    // before the parameter text is composed.
    std::vector<int> written;
    return writeEntity(
        de, pd, kType,
        [&] {
            iges_writeMembers(m_members, m_members.Count(), true, de, pd, written);
        },
        [&](char*& cursor) {
            iges_paramPrintf(cursor, ",%d,*%dH%s", m_depth, m_name.length(), m_name.c_str());
            iges_printMemberList(cursor, written);
        });
}

// ---- Transformations -------------------------------------------------------------------------

void iges_subfigdef_308::apply(const iges_xform_124& transform)
{
    iges_applyToMembers(m_members, *this, transform);
}

void iges_subfigdef_308::apply()
{
    iges_pushDownTransform(*this);
}

void iges_subfigdef_308::applyUnit(iges_xform_124 unit)
{
    iges_curveApplyPass pass;
    // Marks the definition itself as visited, so it is skipped should it turn up among its own
    // members.
    pass.firstVisit(this);
    for (int i = 0; i < m_members.Count(); ++i) {
        const iges_entityHandle member = m_members[i];
        // A member listed twice must be scaled once only: with a factor of 25.4, a second visit
        // would enlarge it 645.16 times.
        if (!member.IsValid() || !pass.firstVisit(member.get()))
            continue;
        // An instance scales its origin and the translation of its own matrix. Its apply() would
        // compose the unit transform into that matrix instead. Neither reaches the definition it
        // refers to.
        if (auto* instance = dynamic_cast<iges_subfiginst_408*>(member.get()))
            instance->applyUnit(unit);
        else
            member->apply(unit);
    }
}
