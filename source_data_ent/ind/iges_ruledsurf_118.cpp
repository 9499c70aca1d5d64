// Ruled surface (118): reading its rails, writing, transformation and copying; the member
// transformation and the required-member writing shared with the other swept surfaces and the
// offset surface.
#include "iges_ruledsurf_118.h"

#include "IGES_System.h"
#include "iges_curve.h"
#include "iges_entity_registry.h"
#include "iges_xform_124.h"
#include "trax_mesg.h"

namespace {

// Spans a surface between two rails, each a curve or a point, and supplies the helpers that move
// and write the two members of a swept surface. Reading fills the fields through walk and lets
// acceptRails decide whether they make a surface. Writing checks the members, writes them under a
// mark that stops re-entry, and only then writes the surface text. Rails are held by handle and
// shared between copies.
constexpr int kTypeComposite = 102;
constexpr int kTypePoint = 116;
/// "Directrix for surface #%d is composite curve, not supported."
constexpr int kMessageCompositeDirectrix = 838;

bool isType(const iges_entityHandle& entity, int type)
{
    return entity.IsValid() && entity->entity_id() == type;
}

/// Clears a writing mark on every way out of the members' writers.
class MemberWritingMark {
public:
    explicit MemberWritingMark(bool& mark) : m_mark(mark) { m_mark = true; }
    ~MemberWritingMark() { m_mark = false; }
    MemberWritingMark(const MemberWritingMark&) = delete;
    MemberWritingMark& operator=(const MemberWritingMark&) = delete;

private:
    // A reference to the caller's own flag, which therefore has to outlive the mark.
    bool& m_mark;
};

const iges_entityRegistration kRow(
    iges_entityType::of<iges_ruledsurf_118>(iges_ruledsurf_118::kType, "iges_ruledsurf_118"));

} // namespace

void iges_applyToSweepMembers(iges_entity& surface, iges_entity* first, iges_entity* second,
                              const iges_xform_124& transform)
{
    bool composed = false;
    // Without a transformation for the members, neither of them is touched.
    const auto forMembers = iges_memberTransform(surface, transform, composed);
    if (!forMembers)
        return;
    if (first)
        first->apply(*forMembers);
    // One entity may serve as both members; moving it a second time would turn a shift of 5 into
    // 10.
    if (second && second != first)
        second->apply(*forMembers);
}

// A null member counts as invalid, so callers can pass get() of an empty handle unchecked.
bool iges_requiredMembersValid(std::initializer_list<const iges_entity*> members)
{
    for (const iges_entity* member : members)
        if (!member || !member->is_Valid())
            return false;
    return true;
}

// Stops at the first member that fails; those written before it stay written. A call made while
// the mark is already set fails without writing.
bool iges_writeRequiredMembers(bool& writing, std::initializer_list<iges_entity*> members,
                               FILE* de, FILE* pd)
{
    if (writing)
        return false;
    // Held by an object so that the early return in the loop and an exception both clear the flag;
    // a flag left set would block later writes of this surface.
    MemberWritingMark mark(writing);
    for (iges_entity* member : members)
        if (iges_base_entity::writeReference(member, de, pd) == 0)
            return false;
    return true;
}

iges_ruledsurf_118::iges_ruledsurf_118() = default;

iges_ruledsurf_118::iges_ruledsurf_118(int DE, iges_scan& scan) : iges_surface(DE, scan)
{
    readParameters(scan, [this](auto& v) { walk(*this, v); },
                   [this](const iges_paramIn&) { return acceptRails(); });
}

iges_ruledsurf_118::iges_ruledsurf_118(iges_entityHandle first, iges_entityHandle second,
                                       int dirflg, int devflg, iges_xform_124Handle transform)
    : m_first(first), m_second(second), m_dirflg(dirflg), m_devflg(devflg)
{
    setTransform(transform);
    setValidity(true);
}

// Copies handles and flags but not m_writingMembers, which belongs to the write running on the
// source.
iges_ruledsurf_118::iges_ruledsurf_118(const iges_ruledsurf_118& other)
    : iges_surface(other), m_first(other.m_first), m_second(other.m_second),
      m_dirflg(other.m_dirflg), m_devflg(other.m_devflg)
{
}

iges_ruledsurf_118::~iges_ruledsurf_118() = default;

// Empty rails are turned away first because the later tests, and the message naming the rail,
// dereference them.
bool iges_ruledsurf_118::acceptRails() const
{
    if (!m_first.IsValid() || !m_second.IsValid())
        return false;
    // Runs over the handles' addresses, which avoids copying them. A rail passes by being derived
    // from iges_curve or by having the point type.
    for (const iges_entityHandle* rail : {&m_first, &m_second}) {
        if (!dynamic_cast<const iges_curve*>(rail->get()) && !isType(*rail, kTypePoint)) {
            IGES_System::getSink() << "Ruled Surface (DE: " << DE_line() << ") rail (DE: "
                                   << (*rail)->DE_line() << ") of type " << (*rail)->entity_id()
                                   << " is neither a curve nor a point. Ignored."
                                   << ZEMOStreamFormatter::endl;
            return false;
        }
    }
    // Composite rails are split per segment by the surface tags, which only see roots.
    if ((isType(m_first, kTypeComposite) || isType(m_second, kTypeComposite)) && isa_root() == 0) {
        trax_MesgMgr::PrintMesg(kMessageCompositeDirectrix, kType);
        return false;
    }
    // One point rail is allowed and gives a fan towards the other rail; two points would span no
    // more than a line.
    return !(isType(m_first, kTypePoint) && isType(m_second, kTypePoint));
}

int iges_ruledsurf_118::write_to_iges_file(FILE* de, FILE* pd)
{
    if (!is_Valid() || !de || !pd || m_writingMembers)
        return 0;
    // A surface already in the output counts as success, so several entities can refer to it
    // without writing it twice.
    if (isWritten())
        return 1;
    if (!iges_hasParamBuffer() || !iges_requiredMembersValid({m_first.get(), m_second.get()}))
        return 0;
    writeOwnReferences(de, pd);
    // The members go out before the text is composed; if one fails, no record text is written for
    // the surface.
    if (!iges_writeRequiredMembers(m_writingMembers, {m_first.get(), m_second.get()}, de, pd))
        return 0;
    return writeRecordText(de, pd, kType, [this](char*& cursor) {
        iges_paramOut out(cursor);
        walk(*this, out);
    });
}

void iges_ruledsurf_118::apply(const iges_xform_124& transform)
{
    iges_applyToSweepMembers(*this, m_first.get(), m_second.get(), transform);
}

iges_entityHandle iges_ruledsurf_118::copy()
{
    return iges_entityHandle(new iges_ruledsurf_118(*this));
}

// The range is the unit square whatever the rails' own parameter ranges are.
void iges_ruledsurf_118::getBounds(double* uMin, double* uMax, double* vMin, double* vMax)
{
    if (uMin)
        *uMin = 0.0;
    if (uMax)
        *uMax = 1.0;
    if (vMin)
        *vMin = 0.0;
    if (vMax)
        *vMax = 1.0;
}
