// Composite curve entity (102): reading with its member checks, writing, pushing the
// transformation down, copying, and the pass that transforms shared objects once.
#include "iges_compcur_102.h"

#include "IGES_Def.h"
#include "IGES_System.h"
#include "iges_entity_registry.h"
#include "iges_read.h"
#include "iges_xform_124.h"

#include <algorithm>


namespace {

/// The composite has no extent: each member is tested with the geometry tolerance and removed
/// when degenerate; degenerate when no member is left.
bool compositeIsDegenerate(iges_entity& curve, double)
{
    auto* composite = dynamic_cast<iges_compcur_102*>(&curve);
    if (!composite)
        return false;
    int i = 0;
    while (i < composite->GetCount()) {
        if (iges_removeDegenerateCompCurveMembers(composite->get_curve(i), IGES_Def::geomtolerance))
            composite->removeCurve(i);
        else
            ++i;
    }
    return composite->GetCount() == 0;
}

const iges_entityRegistration kRow(iges_entityType::of<iges_compcur_102>(iges_compcur_102::kType,
                                                                         "iges_compcur_102")
                                       .copyable<iges_compcur_102>()
                                       .degenerate(&compositeIsDegenerate));

} // namespace

// ---- Construction -------------------------------------------------------------------------------

iges_compcur_102::iges_compcur_102() = default;

iges_compcur_102::iges_compcur_102(int DE, iges_scan& scan) : iges_curve(DE, scan)
{
    const bool read = readRecord(
        scan, [this, &scan](iges_ParamReader& reader) { return readMembers(reader, scan); });
    if (!read)
        return;
    TransmitAttributes();
    apply();
}

iges_compcur_102::iges_compcur_102(const iges_compcur_102& other) : iges_curve()
{
    for (int i = 0; i < other.m_curves.Count(); ++i) {
        iges_curveHandle duplicate = iges_cloneCurve(other.m_curves[i]);
        if (duplicate.IsValid())
            addCurve(duplicate);
    }
    const iges_xform_124Handle transform = other.get_xform();
    if (transform.IsValid())
        setTransform(iges_xform_124Handle(new iges_xform_124(*transform)));
}

iges_compcur_102::~iges_compcur_102() = default;

bool iges_compcur_102::readMembers(iges_ParamReader& reader, iges_scan& scan)
{
    m_curves.Clear();
    const int n = reader.getInt(1);
    if (n < 1)
        return true;
    // The n pointers follow parameter 1. A count beyond the record keeps the pointers the
    // record holds; the missing ones are counted with the members that could not be read
    // (nothing is sized from the count).
    const int held = static_cast<int>(
        std::min<long long>(n, std::max<long long>(0, reader.paramCount() - 1LL)));
    int skipped = n - held;
    for (int i = 1; i <= held; ++i) {
        const int pointer = reader.getInt(i + 1);
        // The entry's second line addresses the entry as well as its first.
        const bool self = (pointer - 1) / 2 == (DE_line() - 1) / 2;
        iges_curveHandle member;
        if (pointer >= 1 && !self)
            member = iges_readCurve(pointer, scan);
        if (member.IsValid() && member->is_Valid() && member.get() != this)
            addCurve(member);
        else
            ++skipped;
    }
    if (skipped > 0)
        IGES_System::getSink() << "Composite Curve #" << DE_line() << " contained " << skipped
                               << " invalid curve(s)." << ZEMOStreamFormatter::endl;
    return true;
}

// ---- Members ------------------------------------------------------------------------------------

bool iges_compcur_102::reaches(const iges_curve* curve, const iges_compcur_102* composite)
{
    if (curve == composite)
        return true;
    const auto* other = dynamic_cast<const iges_compcur_102*>(curve);
    if (!other)
        return false;
    for (int i = 0; i < other->m_curves.Count(); ++i)
        if (reaches(other->m_curves[i].get(), composite))
            return true;
    return false;
}

void iges_compcur_102::addCurve(iges_curveHandle curve)
{
    if (!curve.IsValid() || reaches(curve.get(), this))
        return;
    m_curves.Add(curve);
    setValidity(true);
}

iges_curveHandle iges_compcur_102::get_curve(int i) const
{
    if (i < 0 || i >= m_curves.Count())
        return iges_curveHandle();
    return m_curves[i];
}

void iges_compcur_102::removeCurve(int i)
{
    if (i >= 0 && i < m_curves.Count())
        m_curves.RemoveAt(i);
}

void iges_compcur_102::ClearCurveList()
{
    m_curves.Clear();
}

void iges_compcur_102::TransmitAttributes()
{
    if (level() < 1)
        return;
    for (int i = 0; i < m_curves.Count(); ++i)
        if (m_curves[i].IsValid() && m_curves[i]->level() < 1)
            m_curves[i]->set_level(level());
}

// ---- Writing and transformation -----------------------------------------------------------------

int iges_compcur_102::write_to_iges_file(FILE* de, FILE* pd)
{
    return writeParameters(de, pd, kType, [this](auto& v) { walk(*this, v); });
}

void iges_compcur_102::apply(const iges_xform_124& transform)
{
    iges_applyToMembers(m_curves, *this, transform);
}

void iges_compcur_102::apply()
{
    // The composite lets go of its matrix first: a member may hold the same object, which the
    // member then composes with itself, and nothing may scale it afterwards. Members made by
    // the copious-data conversions carry the composite's own matrix object so that each places
    // itself alone; the push-down brings that matrix to them, so they let go of it too rather
    // than taking it twice.
    iges_pushDownTransform(*this, [this](const iges_xform_124Handle& own) {
        for (int i = 0; i < m_curves.Count(); ++i) {
            const iges_curveHandle& member = m_curves[i];
            if (member.IsValid() && member->get_xform() == own)
                member->setTransform(iges_xform_124Handle());
        }
    });
}

// ---- Copies and curve operations ----------------------------------------------------------------

iges_compcur_102* iges_compcur_102::copyOfMembers() const
{
    auto* composite = new iges_compcur_102();
    for (int i = 0; i < m_curves.Count(); ++i) {
        if (!m_curves[i].IsValid())
            continue;
        iges_curveHandle duplicate = m_curves[i]->make_copy();
        if (duplicate.IsValid())
            composite->addCurve(duplicate);
    }
    return composite;
}

iges_entityHandle iges_compcur_102::copy()
{
    return iges_entityHandle(copyOfMembers());
}

iges_curveHandle iges_compcur_102::make_copy() const
{
    return iges_curveHandle(copyOfMembers());
}

iges_genpoint3 iges_compcur_102::getStartPoint() const
{
    if (m_curves.Count() == 0 || !m_curves[0].IsValid())
        return iges_genpoint3();
    return m_curves[0]->getStartPoint();
}

iges_genpoint3 iges_compcur_102::getEndPoint() const
{
    const int last = m_curves.Count() - 1;
    if (last < 0 || !m_curves[last].IsValid())
        return iges_genpoint3();
    return m_curves[last]->getEndPoint();
}

bool iges_compcur_102::isParametric() const
{
    if (m_curves.Count() == 0)
        return false;
    for (int i = 0; i < m_curves.Count(); ++i)
        if (!m_curves[i].IsValid() || !m_curves[i]->isParametric())
            return false;
    return true;
}
