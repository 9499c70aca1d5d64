// Surface of revolution (120): reading its axis and generatrix, the degeneracy test, writing,
// transformation, copying and the parameter bounds.
#include "iges_revsurf_120.h"

#include "Hb_Def.h"
#include "iges_entity_registry.h"
#include "iges_ruledsurf_118.h"
#include "iges_xform_124.h"
#include "trax_mesg.h"

#include <cmath>

namespace {

// Describes the surface swept by turning a generatrix about an axis between two angles. Reading
// fills the fields through walk, then acceptRecord decides whether the record is kept, using the
// two geometric tests. Writing puts out the references and both curves before the surface's own
// text. The curves are held by handle, so a copied surface refers to the same curve objects as its
// source.
constexpr int kTypeComposite = 102;
constexpr int kTypeLine = 110;
/// "Entity #%d (DE: %d) is not a Surface. Ignored."
constexpr int kMessageNotSurface = 830;
/// "Directrix for surface #%d is composite curve, not supported."
constexpr int kMessageCompositeDirectrix = 838;
/// A terminate angle this close to a full turn is answered as a full turn.
constexpr double kFullTurnSnap = 0.01;

bool isLine(const iges_curveHandle& curve)
{
    return curve.IsValid() && curve->entity_id() == kTypeLine;
}

double dot(const iges_genpoint3& a, const iges_genpoint3& b)
{
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

const iges_entityRegistration kRow(
    iges_entityType::of<iges_revsurf_120>(iges_revsurf_120::kType, "iges_revsurf_120"));

} // namespace

iges_revsurf_120::iges_revsurf_120() = default;

iges_revsurf_120::iges_revsurf_120(int DE, iges_scan& scan) : iges_surface(DE, scan)
{
    readParameters(scan, [this](auto& v) { walk(*this, v); },
                   [this](const iges_paramIn&) { return acceptRecord(); });
}

iges_revsurf_120::iges_revsurf_120(iges_curveHandle axis, iges_curveHandle generatrix,
                                   iges_xform_124Handle transform)
    : m_axis(axis), m_generatrix(generatrix)
{
    setTransform(transform);
    setValidity(true);
}

// The members are listed by hand, leaving m_writingMembers out, so a copy does not inherit a write
// in progress.
iges_revsurf_120::iges_revsurf_120(const iges_revsurf_120& other)
    : iges_surface(other), m_axis(other.m_axis), m_generatrix(other.m_generatrix),
      m_startAngle(other.m_startAngle), m_endAngle(other.m_endAngle)
{
}

iges_revsurf_120::~iges_revsurf_120() = default;

// The handle tests must precede the geometric ones, which dereference the curves. A missing
// generatrix and a composite one are reported; a bad axis or degenerate geometry is rejected
// without a message.
bool iges_revsurf_120::acceptRecord() const
{
    if (!m_axis.IsValid() || !m_axis->is_Valid())
        return false;
    if (!m_generatrix.IsValid()) {
        trax_MesgMgr::PrintMesg(kMessageNotSurface, kType, DE_line());
        return false;
    }
    if (m_generatrix->entity_id() == kTypeComposite) {
        trax_MesgMgr::PrintMesg(kMessageCompositeDirectrix, kType);
        return false;
    }
    return !axisHasNoLength() && !isDegenerate();
}

// Compares end points, not arc length, so an axis curve that closes on itself also counts as
// having no length.
bool iges_revsurf_120::axisHasNoLength() const
{
    return m_axis.IsValid() && m_axis->getStartPoint() == m_axis->getEndPoint();
}

// Judges only a line turned about a line; other pairings are answered as not degenerate.
bool iges_revsurf_120::isDegenerate() const
{
    if (!isLine(m_axis) || !isLine(m_generatrix))
        return false;
    const iges_genpoint3 a0 = m_axis->getStartPoint();
    const iges_genpoint3 a1 = m_axis->getEndPoint();
    const iges_genpoint3 g0 = m_generatrix->getStartPoint();
    const iges_genpoint3 g1 = m_generatrix->getEndPoint();
    // Without an axis direction there is no axis line to turn about.
    if (a0 == a1)
        return true;
    // A generatrix lying on the axis from end to end, in either direction, turns in place and
    // sweeps no area.
    if ((g0 == a0 && g1 == a1) || (g0 == a1 && g1 == a0))
        return true;

    // Finds the generatrix end that is not shared with the axis. Without a shared end the area
    // formula below does not apply and the surface is kept.
    iges_genpoint3 other;
    if (a0 == g0)
        other = g1;
    else if (a0 == g1)
        other = g0;
    else if (a1 == g0)
        other = g1;
    else if (a1 == g1)
        other = g0;
    else
        return false;

    // Foot of the free generatrix end on the axis line; d.d is not 0 as the axis ends differ.
    const iges_genpoint3 d = a1 - a0;
    // Not clamped to 0..1, because the axis counts as an endless line. With the axis from (0,0,0)
    // to (0,0,2) and the free end at (3,0,4), t = 8 / 4 = 2, the foot is (0,0,4) and the radius 3.
    const double t = dot(other - a0, d) / dot(d, d);
    const iges_genpoint3 foot(a0.x() + t * d.x(), a0.y() + t * d.y(), a0.z() + t * d.z());
    const double radius = (other - foot).length();
    const double length = (g1 - g0).length();
    // This is the side area of a cone sector with its tip on the axis: radius 3, length 5 and a
    // full turn give 15 pi. An end angle at or below the start angle makes it zero or negative,
    // which is degenerate too.
    return Hb_Func::lesseq((m_endAngle - m_startAngle) * 0.5 * radius * length, 0.0,
                           Hb_Def::FuzzReal);
}

int iges_revsurf_120::write_to_iges_file(FILE* de, FILE* pd)
{
    // A set writing mark means the call came back through the surface's own members; answering 0
    // ends the cycle.
    if (!is_Valid() || !de || !pd || m_writingMembers)
        return 0;
    if (isWritten())
        return 1;
    // Checked before any output, so an unusable curve does not leave references written for a
    // surface that cannot follow.
    if (!iges_hasParamBuffer() ||
        !iges_requiredMembersValid({m_axis.get(), m_generatrix.get()}))
        return 0;
    writeOwnReferences(de, pd);
    if (!iges_writeRequiredMembers(m_writingMembers, {m_axis.get(), m_generatrix.get()}, de, pd))
        return 0;
    return writeRecordText(de, pd, kType, [this](char*& cursor) {
        iges_paramOut out(cursor);
        walk(*this, out);
    });
}

void iges_revsurf_120::apply(const iges_xform_124& transform)
{
    iges_applyToSweepMembers(*this, m_axis.get(), m_generatrix.get(), transform);
}

iges_entityHandle iges_revsurf_120::copy()
{
    return iges_entityHandle(new iges_revsurf_120(*this));
}

void iges_revsurf_120::getBounds(double* uMin, double* uMax, double* vMin, double* vMax)
{
    // A line, or a missing generatrix, is given the range 0 to 1; other curves pass on their own
    // parameter range.
    const bool ownRange = m_generatrix.IsValid() && !isLine(m_generatrix);
    if (uMin)
        *uMin = ownRange ? m_generatrix->getStartParam() : 0.0;
    if (uMax)
        *uMax = ownRange ? m_generatrix->getEndParam() : 1.0;
    if (vMin)
        *vMin = m_startAngle;
    if (vMax) {
        // The end angle itself is compared, not the span from the start: 6.28 becomes 2 pi, while
        // 6.27 is about 0.013 away and stays.
        const double fullTurn = 2.0 * Hb_Def::ZEMOPI;
        *vMax = std::fabs(m_endAngle - fullTurn) <= kFullTurnSnap ? fullTurn : m_endAngle;
    }
}
