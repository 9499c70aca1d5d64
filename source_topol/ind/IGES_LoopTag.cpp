/*
 * Builds the coedge ring of a face boundary from an IGES entity and keeps its order, closure and
 * direction. make() creates the loop and calls build(), which picks a reader by entity type; the
 * curve and trim readers flatten composites and pass model-space and parameter curves to
 * makeTrimLoop, while the 508 reader makes its coedges directly. makeTrimLoop orders and screens
 * both curve lists, pairs them by position into coedges and then settles which kind is preferred.
 * The closure tests and sequence corrections feed the usable flags on which screening and
 * preference depend. Loop and coedges hold each other, so unHook must break the cycle before a
 * loop is dropped.
 */
#include "IGES_LoopTag.h"

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "IGES_CoedgeTag.h"
#include "IGES_Def.h"
#include "IGES_EdgeTag.h"
#include "IGES_OptionDoc.h"
#include "IGES_TopolFace.h"
#include "IGES_VertexTag.h"
#include "ZEMOEvent.h"
#include "ZEMOOption.h"
#include "iges_arc_100.h"
#include "iges_boundary_141.h"
#include "iges_bsplinecrv_126.h"
#include "iges_bsplinesurf_128.h"
#include "iges_compcur_102.h"
#include "iges_crvparsurf_142.h"
#include "iges_curvetag.h"
#include "iges_loop_508.h"
#include "iges_offsetsurf_140.h"
#include "iges_pcurvetag.h"
#include "iges_read.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Shared by all loops. When it is true and re-pairing in correctCoedgeEdgeMatch fails, the coedges
// still unmatched can lose the curve of the kind that is not preferred; when false they keep both
// curves.
bool IGES_LoopTag::reject2D_or_3D_curves = true;

namespace {

using CurveArray = ZEMODynamicArray<ZEMOSequenceBaseCurveHandle>;
using IgesCurveArray = ZEMODynamicArray<iges_curveHandle>;

constexpr int kCompositeType = 102;
constexpr int kCopiousType = 106;
constexpr int kLineType = 110;
constexpr int kBSplineCurveType = 126;
constexpr int kBoundaryType = 141;
constexpr int kCurveOnSurfaceType = 142;
constexpr int kBSplineSurfaceType = 128;
constexpr int kOffsetSurfaceType = 140;
constexpr int kLoopType = 508;

/// Farthest a loop curve may start from a B-spline face surface, in model units.
constexpr double kOnSurfaceDistance = 125.0;

// The working tolerance of ordering and closure.
double loopTolerance()
{
    // The floor keeps a very small file tolerance from making closure tests unreachable: a
    // tolerance of 1e-6 still works as 1e-4, and the 5 * tol limits below then accept gaps up to
    // 5e-4.
    return std::max(IGES_Def::tolerance, 1e-4);
}

// Appends the curves `curve` stands for: a composite's members, nested composites expanded in
// place (a composite already being expanded further up is not expanded again), a copious-data
// curve as its spline, any other curve as it is.
void flattenInto(const iges_curveHandle& curve, IgesCurveArray& out, std::vector<const iges_curve*>& expanding)
{
    if (!curve.IsValid() || curve->entity_id() == 0)
        return;
    const int type = curve->entity_id();
    if (type == kCompositeType) {
        // The stack holds just the composites on the current path, because each is popped when its
        // members are done. A composite that contains itself is cut off, while one used twice side
        // by side is expanded both times.
        if (std::find(expanding.begin(), expanding.end(), curve.get()) != expanding.end())
            return;
        expanding.push_back(curve.get());
        const iges_compcur_102Handle composite(curve);
        for (int i = 0; i < composite->GetCount(); ++i) {
            const iges_curveHandle member = composite->get_curve(i);
            if (!member.IsValid())
                continue;
            if (member->entity_id() == kCompositeType)
                flattenInto(member, out, expanding);
            else
                out.Add(member);
        }
        expanding.pop_back();
        return;
    }
    if (type == kCopiousType) {
        out.Add(makeSplineFromCopious(curve.get()));
        return;
    }
    out.Add(curve);
}

// The curves a loop curve stands for (see flattenInto).
IgesCurveArray flattenLoopCurve(const iges_curveHandle& curve)
{
    IgesCurveArray out;
    std::vector<const iges_curve*> expanding;
    flattenInto(curve, out, expanding);
    return out;
}

void appendAll(IgesCurveArray& to, const IgesCurveArray& from)
{
    for (int i = 0; i < from.Count(); ++i)
        to.Add(from[i]);
}

ZEMOPoint3D startOf(const IGES_CurveTag& tag)
{
    return tag.eval(tag.getDomain().low());
}

ZEMOPoint3D endOf(const IGES_CurveTag& tag)
{
    return tag.eval(tag.getDomain().high());
}

ZEMOPoint2D startOf(const IGES_PCurveTag& tag)
{
    return tag.eval(tag.getDomain().low());
}

ZEMOPoint2D endOf(const IGES_PCurveTag& tag)
{
    return tag.eval(tag.getDomain().high());
}

// Calls joint(curve, next) for each curve of the ring and the one after it (the first after the
// last), where both are tags of kind Tag.
template <class Tag, class Joint>
void forEachJoint(const CurveArray& curves, Joint joint)
{
    // With one curve the pair is the curve and itself, which makes the joint test its own closure.
    // An empty list never reaches the modulo.
    const int n = curves.Count();
    for (int i = 0; i < n; ++i) {
        const Tag* curve = Tag::getTagPointer(curves[i]);
        const Tag* next = Tag::getTagPointer(curves[(i + 1) % n]);
        if (curve && next)
            joint(*curve, *next);
    }
}

// The unit tangent of a parameter curve at t (left as it is when it has no length).
ZEMOPoint2D unitTangent(const IGES_PCurveTag& tag, double t)
{
    ZEMOCurveDerivatives2D derivatives(2);
    tag.eval(t, &derivatives);
    ZEMOPoint2D tangent = derivatives.firstDerivative();
    tangent.Normalize();
    return tangent;
}

// The signed angle from direction a to direction b, in (-pi, pi].
double signedTurnAngle(const ZEMOPoint2D& a, const ZEMOPoint2D& b)
{
    // Cross product against dot product, so the lengths of a and b do not matter. From (1,0) to
    // (0,1) this is atan2(1, 0) = pi/2, a left turn; right turns are negative.
    return std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y());
}

// The parameter bounds of a surface entity as a u and a v domain.
bool surfaceBounds(const iges_surfaceHandle& surface, Hb_Domain& u, Hb_Domain& v)
{
    // On false, u and v are left as the caller passed them. The bounds are sorted below because a
    // domain needs its low end first.
    if (!surface.IsValid())
        return false;
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    surface->getBounds(&umin, &umax, &vmin, &vmax);
    u = Hb_Domain(std::min(umin, umax), std::max(umin, umax), Hb_Def::FuzzKnot);
    v = Hb_Domain(std::min(vmin, vmax), std::max(vmin, vmax), Hb_Def::FuzzKnot);
    return true;
}

bool optionOn(const Hb_Option* option)
{
    // A missing option and one whose value cannot be read both count as off.
    bool value = false;
    return option != nullptr && option->GetValue(value) && value;
}

} // namespace

// ---- Construction ------------------------------------------------------------------------------

IGES_LoopTag::IGES_LoopTag() = default;

// A loop without an entity: build() has nothing to read for it, and its coedges come from outside
// through setCoedgeVector.
IGES_LoopTag::IGES_LoopTag(const IGES_FaceTagHandle& face) : m_face(face), m_valid(true) {}

IGES_LoopTag::IGES_LoopTag(const iges_entityHandle& entity, const IGES_FaceTagHandle& face, bool outer)
    : m_face(face), m_outer(outer), m_entity(entity), m_valid(true)
{
}

// The handles are copied, not the coedges: both loops list the same coedge objects, and a change
// made through one shows in the other.
IGES_LoopTag::IGES_LoopTag(const IGES_LoopTag& other)
    : IGES_EntityTag(other), m_face(other.m_face), m_coedges(other.m_coedges), m_built(other.m_built),
      m_outer(other.m_outer), m_entity(other.m_entity), m_valid(other.m_valid), m_isolated(other.m_isolated),
      m_area(other.m_area), m_trimPref(other.m_trimPref)
{
}

IGES_LoopTag::~IGES_LoopTag() = default;

IGES_LoopTagHandle IGES_LoopTag::make(const iges_entityHandle& entity, const IGES_FaceTagHandle& face, bool outer)
{
    IGES_LoopTagHandle loop(new IGES_LoopTag(entity, face, outer));
    // The coedges hold the loop while they build: a build left by an exception must break
    // that cycle, or the half-built loop outlives every handle.
    try {
        loop->build();
    } catch (...) {
        loop->unHook();
        throw;
    }
    return loop;
}

IGES_LoopTagHandle IGES_LoopTag::self() const
{
    // The handle is made from a bare pointer, so another handle must already hold the loop;
    // otherwise releasing this one could destroy it. That is why make() takes its handle first and
    // calls build() afterwards instead of leaving the build to the constructor.
    return IGES_LoopTagHandle(const_cast<IGES_LoopTag*>(this));
}

// Fills the loop from its entity. Without an entity, or with a type not listed, the loop stays
// without coedges but is not marked invalid. The 508 reader reports failure by its return value,
// whereas makeTrimLoop clears m_valid itself.
void IGES_LoopTag::build()
{
    if (!m_entity.IsValid())
        return;
    switch (m_entity->entity_id()) {
    case 100:
    case 104:
    case 106:
    case 112:
    case 126:
    case 130:
        setSingleClosedCurveTagVector();
        break;
    case kCompositeType:
        setCompCurCoedgeTagvector();
        break;
    case kBoundaryType:
        setBddCoedgeTagVector();
        break;
    case kCurveOnSurfaceType:
        setTrimCoedgeTagVector();
        break;
    case kLoopType:
        if (!setMSBOCoedgeTagVector())
            m_valid = false;
        break;
    default:
        break;
    }
}

void IGES_LoopTag::setSingleClosedCurveTagVector()
{
    // There are no parameter curves and no senses here, so the curves keep their own direction and
    // the coedges get model-space curves only.
    makeTrimLoop(flattenLoopCurve(iges_curveHandle(m_entity)), IgesCurveArray(), ZEMODynamicArray<int>());
}

void IGES_LoopTag::setCompCurCoedgeTagvector()
{
    makeTrimLoop(flattenLoopCurve(iges_curveHandle(m_entity)), IgesCurveArray(), ZEMODynamicArray<int>());
}

void IGES_LoopTag::setTrimCoedgeTagVector()
{
    // The two sides are flattened independently and may differ in number. Nothing is paired here:
    // makeTrimLoop pairs by position, and correctCoedgeEdgeMatch can re-pair later.
    const iges_crvparsurf_142Handle cos(m_entity);
    makeTrimLoop(flattenLoopCurve(cos->get_3D_curve()), flattenLoopCurve(cos->get_2D_curve()),
                 ZEMODynamicArray<int>());
}

void IGES_LoopTag::setBddCoedgeTagVector()
{
    const iges_boundary_141Handle boundary(m_entity);
    IgesCurveArray curves3D;
    IgesCurveArray curves2D;
    ZEMODynamicArray<int> senses;
    for (int i = 0; i < boundary->get_no_of_curves(); ++i) {
        const IgesCurveArray members = flattenLoopCurve(boundary->get_3D_curve(i));
        const int sense = boundary->get_3D_curve_orientation(i) ? 1 : 0;
        // One sense is stored per flattened member, which keeps `senses` in step with `curves3D`:
        // a forward composite of three followed by one reversed curve gives 1, 1, 1, 0.
        // makeTrimLoop flips members singly and does not reorder them; a reversed composite gets
        // its order from correctThreeDCurveSequence.
        for (int k = 0; k < members.Count(); ++k) {
            curves3D.Add(members[k]);
            senses.Add(sense);
        }
        // Parameter curves are read for boundary type 1 alone; for other types the loop is built
        // from the model-space curves.
        if (boundary->get_boundary_type() == 1) {
            for (int j = 0; j < boundary->get_no_2D_curves(i); ++j)
                appendAll(curves2D, flattenLoopCurve(boundary->get_2D_curve(i, j)));
        }
    }
    makeTrimLoop(curves3D, curves2D, senses);
}

bool IGES_LoopTag::setMSBOCoedgeTagVector()
{
    // The loop counts as not built until the reading succeeds, so each early `return false` leaves
    // it in that state and build() marks it invalid.
    m_trimPref = Hb_Region::PREFER_NONE;
    m_built = false;
    const iges_loop_508Handle loop(m_entity);
    const int n = loop->no_of_edges();
    if (n == 0)
        return false;
    // A loop whose first use is a vertex is a point loop. It gets one coedge made from that
    // vertex, and m_isolated makes isDegenerate() true.
    if (!loop->isEdge(0)) {
        m_coedges.Add(IGES_CoedgeTag::makeFromVertexUse(iges_curveHandle(), self(), loop->getVertexList(0),
                                                        loop->listIndex(0), 1, IGES_CoedgeTagHandle()));
        m_isolated = true;
        m_built = true;
        return true;
    }
    IGES_CoedgeTagHandle previous;
    for (int i = 0; i < n; ++i) {
        IGES_CoedgeTagHandle coedge;
        if (i >= 1 && !loop->isEdge(i)) {
            // A vertex use among the edge uses is a degenerate edge (at a pole or an apex):
            // it becomes its coedge in the ring and the loop goes on.
            coedge = IGES_CoedgeTag::makeFromVertexUse(iges_curveHandle(), self(), loop->getVertexList(i),
                                                       loop->listIndex(i), loop->orientation_flag(i), previous);
            coedge->setPrev(previous);
        } else {
            // An edge use without a curve cannot become a coedge, and the whole loop is given up.
            if (i >= 1 && !loop->get_EdgeCurve(i).IsValid())
                return false;
            coedge = IGES_CoedgeTag::makeFromEdgeUse(iges_curveHandle(), self(), loop->getEdgeList(i),
                                                     loop->listIndex(i), loop->orientation_flag(i), previous);
        }
        previous = coedge;
        if (coedge->isCoedgeValid())
            m_coedges.Add(coedge);
    }
    m_trimPref = Hb_Region::PREFER_3DCURVES;
    // Each coedge was made with its predecessor; the first had none yet, so it is linked to the
    // last one here to close the ring.
    if (m_coedges.Count() > 0)
        m_coedges[0]->setPrev(previous);
    m_built = true;
    m_isolated = false;
    return true;
}

// Takes the curve lists by value because it keeps the raw entities for the last preference check
// while the tags made from them are reordered. The closure results (step 3 and 4) must exist
// before the screening, and the coedges before the preference, which looks at the first of them.
void IGES_LoopTag::makeTrimLoop(IgesCurveArray curves3D, IgesCurveArray curves2D, ZEMODynamicArray<int> senses)
{
    // 1-2. The tags.
    CurveArray tags3D;
    for (int i = 0; i < curves3D.Count(); ++i) {
        IGES_CurveTag* tag = new IGES_CurveTag(curves3D[i], false, false);
        // The handle takes ownership before the validity test, so a tag that is skipped is still
        // released.
        const ZEMOSequenceBaseCurveHandle handle(tag);
        if (!tag->isCrvValid())
            continue;
        // `i` counts the input curves, not the tags kept, so a skipped invalid curve does not
        // shift the senses. Curves beyond the end of `senses` keep their direction.
        if (i < senses.Count() && senses[i] != 1)
            tag->reverse();
        tags3D.Add(handle);
    }
    CurveArray tags2D;
    for (int i = 0; i < curves2D.Count(); ++i)
        tags2D.Add(ZEMOSequenceBaseCurveHandle(new IGES_PCurveTag(curves2D[i])));

    // 3. Closure of the model-space curves. A gap below zero is the curve tag's "no gap".
    bool usable3D = true;
    // The large start value means that no gap was measured; the screening below then does not take
    // the curves for nearly closed.
    double gap = 1000.0;
    if (tags3D.Count() == 1) {
        double measured = -1.0;
        IGES_CurveTag::getTagPointer(tags3D[0])->ensureClosed(Hb_Def::FuzzSnap, measured);
        if (measured >= 0.0)
            gap = measured;
        usable3D = gap <= 1.0;
    } else if (tags3D.Count() >= 2) {
        tags3D = correctThreeDCurveSequence(tags3D, usable3D, gap);
    }

    // 4. The parameter-space curves.
    bool usable2D = false;
    // Parameter curves that leave the surface's range stay unusable. A single one inside it is
    // accepted without a closure test; two or more must also be shown to close.
    if (is2dLoopCntdInSrf(tags2D)) {
        if (tags2D.Count() < 2)
            usable2D = true;
        else
            tags2D = correctTwoDCurveSequence(tags2D, usable2D);
    }

    // 5. Screening.
    if (optionOn(IGES_OptionDoc::IgnoreInvalidfaces) && IGES_Def::sending_system_id != 6) {
        // Compares the gap of the loop with the length of each curve: a gap of 0.5 beside a curve
        // of length 0.4 gives 1.25 and fails the loop. Single curves are not judged this way.
        auto lengthTestFails = [&]() {
            if (tags3D.Count() < 2)
                return false;
            for (int i = 0; i < tags3D.Count(); ++i) {
                const IGES_CurveTag* tag = IGES_CurveTag::getTagPointer(tags3D[i]);
                const Hb_Domain d = tag->getDomain();
                double length = tag->length(d);
                // A full circle can report a length near zero, which would hide it from the test
                // or fail it wrongly. The length is then taken from the arc's points: start (3,4)
                // and centre (0,0) give radius 5 and length 31.4.
                if (length <= Hb_Def::FuzzReal && tag->igesTypeId() == CURVE_CIRCLE &&
                    Hb_Func::equal(d.high() - d.low(), 2.0 * Hb_Def::ZEMOPI, Hb_Def::FuzzReal)) {
                    const iges_arc_100Handle arc(tag->getCurve());
                    const iges_genpoint2 start = arc->getStart();
                    const iges_genpoint2 centre = arc->getCenter();
                    length = 2.0 * Hb_Def::ZEMOPI * std::hypot(start.x() - centre.x(), start.y() - centre.y());
                }
                // A curve of zero length is passed over, since the ratio has no meaning for it.
                if (length != 0.0 && gap / length >= 1.0)
                    return true;
            }
            return false;
        };
        auto surfaceTestFails = [&]() {
            if (are3dCurvesLyingOnSurface(tags3D))
                return false;
            ZEMOWarningEvent::Fire("Face with loop curves not lying on the surface. Deleted.");
            return true;
        };
        bool invalid = false;
        // Usable parameter curves make the length test unnecessary. Otherwise the model-space
        // curves must at least be nearly closed and pass both tests, and with neither kind usable
        // the loop is rejected. The length test runs first, so its failure does not fire the
        // warning of the surface test.
        if (usable2D)
            invalid = surfaceTestFails();
        else if (usable3D || gap < 1.0)
            invalid = lengthTestFails() || surfaceTestFails();
        else
            invalid = true;
        if (invalid) {
            // The loop is left before any coedge exists, so a rejected loop is invalid and has no
            // coedges to unhook.
            m_valid = false;
            return;
        }
    }

    // 6. Pairing by position.
    const int n = std::max(tags3D.Count(), tags2D.Count());
    // The longer list decides the count, and the surplus curves get coedges with one side only:
    // four model-space and three parameter curves give a fourth coedge without a parameter curve.
    for (int i = 0; i < n; ++i) {
        const ZEMOSequenceBaseCurveHandle c3 = i < tags3D.Count() ? tags3D[i] : ZEMOSequenceBaseCurveHandle();
        const ZEMOSequenceBaseCurveHandle c2 = i < tags2D.Count() ? tags2D[i] : ZEMOSequenceBaseCurveHandle();
        if (!c3.IsValid() && !c2.IsValid())
            continue;
        // The predecessor is the last coedge kept, so one rejected below leaves no hole in the
        // order.
        const IGES_CoedgeTagHandle previous =
            m_coedges.Count() > 0 ? m_coedges[m_coedges.Count() - 1] : IGES_CoedgeTagHandle();
        const IGES_CoedgeTagHandle coedge = IGES_CoedgeTag::makeFromCurves(c3, c2, self(), previous, true, false);
        try {
            Hb_ErrMgr::checkAbort();
        } catch (...) {
            // Not in the loop yet, so the loop's unHook would not reach it: the coedge and its
            // edge hold each other.
            coedge->unHook();
            throw;
        }
        if (!coedge->isCoedgeValid()) {
            Hb_ErrMgr::doAssert(kAssertSource, kAssertInvalidCoedge);
            continue;
        }
        m_coedges.Add(coedge);
    }
    if (m_coedges.Count() > 0)
        m_coedges[0]->setPrev(m_coedges[m_coedges.Count() - 1]);

    // 7. The preference.
    findTrCrvPreference(usable2D, usable3D);
    IGES_OptionDoc::eReadTrimCurvePref option = 0;
    IGES_OptionDoc::getTrimCurvesPrefRead(option);
    // Changes the preference to the parameter curves when the model-space curves are only
    // polylines over a curved spline surface. Option 2 blocks this, and so do parameter curves
    // that are not usable. The input curves are passed, not the tags, because the check reads
    // entity types.
    if (m_trimPref == Hb_Region::PREFER_3DCURVES && option != 2 && usable2D && !DoThreeDCrvsLieOnSurf(curves3D))
        m_trimPref = Hb_Region::PREFER_PCURVES;

    // 8.
    m_built = m_coedges.Count() > 0;
    Hb_ErrMgr::checkAbort();
    if (!m_built)
        Hb_ErrMgr::doAssert(kAssertSource, kAssertNotBuilt);
}

// ---- Preference and surface checks -------------------------------------------------------------

void IGES_LoopTag::findTrCrvPreference(bool usable2D, bool usable3D)
{
    IGES_OptionDoc::eReadTrimCurvePref option = 0;
    IGES_OptionDoc::getTrimCurvesPrefRead(option);

    // The first coedge stands for the loop: if it carries only one kind of curve, that kind is
    // preferred and neither the options nor the entity are asked.
    if (m_coedges.Count() > 0) {
        const IGES_CoedgeTagHandle first = m_coedges[0];
        const IGES_PCurveTag* pcurve = IGES_PCurveTag::getTagPointer(first->getPCurve());
        const bool has2D = pcurve && pcurve->getCurve().IsValid();
        const IGES_EdgeTagHandle edge = first->getEdge();
        const bool has3D = edge.IsValid() && edge->getCurve().IsValid();
        if (has2D && !has3D) {
            m_trimPref = Hb_Region::PREFER_PCURVES;
            return;
        }
        if (has3D && !has2D) {
            m_trimPref = Hb_Region::PREFER_3DCURVES;
            return;
        }
    }
    if (!m_entity.IsValid()) {
        m_trimPref = Hb_Region::PREFER_NONE;
        return;
    }

    // From here 0 stands for the parameter curves and 1 for the model-space curves, as the cast to
    // the preference below needs.
    int r = 0;
    if (option == 1) {
        r = 0;
    } else if (option == 2) {
        r = (!usable3D && IGES_OptionDoc::CheckReadTrmCrvData && usable2D) ? 0 : 1;
    } else {
        int entityPref = 0;
        // The two entities code their preference in opposite ways: the value 2 selects the
        // model-space curves in a 142 but the parameter curves in a 141. Other types keep 0.
        if (m_entity->entity_id() == kCurveOnSurfaceType)
            entityPref = iges_crvparsurf_142Handle(m_entity)->getPreference() == 2 ? 1 : 0;
        else if (m_entity->entity_id() == kBoundaryType)
            entityPref = iges_boundary_141Handle(m_entity)->get_curve_preference() == 2 ? 0 : 1;
        r = entityPref;
        // Option 0 weighs the entity's wish against what can be used. If model-space curves are
        // wanted they are taken when usable. Otherwise parameter curves come first, model-space
        // curves are the fallback, and 0 remains when neither is usable.
        if (option == 0) {
            if (IGES_Def::sending_system_id == IGES_Def::SENDING_CATIA || entityPref == 1)
                r = usable3D ? 1 : 0;
            else
                r = usable2D ? 0 : (usable3D ? 1 : 0);
        }
    }

    m_trimPref = static_cast<Hb_Region::preferedCurve>(r);
    // On an offset surface usable model-space curves win over a choice of parameter curves, unless
    // option 1 demands the latter.
    if (r == 0 && option != 1 && usable3D) {
        const IGES_SurfaceTagHandle surface = IGES_surfaceOfFace(m_face);
        if (surface.IsValid() && surface->typeId() == Hb_SurfaceType3::Offset)
            m_trimPref = Hb_Region::PREFER_3DCURVES;
    }
}

bool IGES_LoopTag::are3dCurvesLyingOnSurface(CurveArray curves)
{
    const IGES_SurfaceTagHandle faceSurface = IGES_surfaceOfFace(m_face);
    // What cannot be tested passes: no surface, or a surface other than a B-spline, gives true.
    if (!faceSurface.IsValid())
        return true;
    const iges_surfaceHandle surface = faceSurface->getSurface();
    if (!surface.IsValid() || surface->entity_id() != kBSplineSurfaceType)
        return true;
    const IGES_SurfaceTagHandle probe(new IGES_SurfaceTag(surface, true));
    for (int i = 0; i < curves.Count(); ++i) {
        const IGES_CurveTag* tag = IGES_CurveTag::getTagPointer(curves[i]);
        if (!tag)
            continue;
        // Only the start of each curve is tested, by projecting it into the surface's parameters
        // and evaluating back. With the limit of 125 this finds curves that lie somewhere else
        // entirely; it does not show that a curve follows the surface.
        const ZEMOPoint3D p = startOf(*tag);
        const ZEMOPoint3D q = probe->eval(probe->invert(p));
        if ((q - p).Length() > kOnSurfaceDistance)
            return false;
    }
    return true;
}

// Measures no distance; it judges by type and degree. The answer is false only when the curves are
// all lines or degree-1 splines and the face is a B-spline surface of a degree other than 1 in u
// or v, because straight pieces can only approximate such a surface. A missing curve or one of
// another type ends the test with true.
bool IGES_LoopTag::DoThreeDCrvsLieOnSurf(const IgesCurveArray& curves)
{
    for (int i = 0; i < curves.Count(); ++i) {
        const iges_curveHandle& curve = curves[i];
        if (!curve.IsValid())
            return true;
        const int type = curve->entity_id();
        if (type == kBSplineCurveType && iges_bsplinecrv_126Handle(curve)->getDegree() != 1)
            return true;
        if (type != kLineType && type != kBSplineCurveType)
            return true;
    }
    const IGES_SurfaceTagHandle faceSurface = IGES_surfaceOfFace(m_face);
    const iges_surfaceHandle surface = faceSurface.IsValid() ? faceSurface->getSurface() : iges_surfaceHandle();
    if (surface.IsValid() && surface->entity_id() == kBSplineSurfaceType) {
        const iges_bsplinesurf_128Handle spline(surface);
        if (spline->getDegreeU() != 1 || spline->getDegreeV() != 1)
            return false;
    }
    return true;
}

// ---- Accessors ---------------------------------------------------------------------------------

IGES_CoedgeTagHandle IGES_LoopTag::getCoedgeAt(int i) const
{
    // An index out of range gives an empty handle, so callers can probe without knowing the count.
    return i >= 0 && i < m_coedges.Count() ? m_coedges[i] : IGES_CoedgeTagHandle();
}

bool IGES_LoopTag::isDegenerate() const
{
    return m_built && m_isolated;
}

IGES_VertexTagHandle IGES_LoopTag::getVertex() const
{
    // Only a point loop has a vertex of its own; for any other loop the handle is empty.
    if (!isDegenerate() || m_coedges.Count() == 0)
        return IGES_VertexTagHandle();
    return m_coedges[0]->startVertex();
}

void IGES_LoopTag::reparamPCurves()
{
    for (int i = 0; i < m_coedges.Count(); ++i)
        m_coedges[i]->reparamPCurve();
}

void IGES_LoopTag::unHook()
{
    // Releases the links that keep loop, face and coedges alive through each other. The coedge
    // list itself is not cleared, so the coedges can still be reached from the loop afterwards.
    m_face = IGES_FaceTagHandle();
    for (int i = 0; i < m_coedges.Count(); ++i)
        if (m_coedges[i].IsValid())
            m_coedges[i]->unHook();
}

// ---- Ordering and closure ----------------------------------------------------------------------

bool IGES_LoopTag::is3dLoopClosed(CurveArray curves, double tolerance, double& maxGap, bool& inOrder)
{
    inOrder = true;
    const int n = curves.Count();
    if (n == 0)
        return false;
    // Starts below any real distance, so the result stays -1 and counts as closed when no joint
    // could be measured. An empty list returns earlier and leaves maxGap as the caller set it.
    maxGap = -1.0;
    forEachJoint<IGES_CurveTag>(curves, [&](const IGES_CurveTag& curve, const IGES_CurveTag& next) {
        const ZEMOPoint3D c = endOf(curve);
        // d1 is the gap to the next curve's start and d2 to its end. If a curve ends at x = 10 and
        // the next runs from 20 to 10, then d1 = 10 and d2 = 0, which marks the list as out of
        // order.
        const double d1 = (startOf(next) - c).Length();
        const double d2 = (endOf(next) - c).Length();
        maxGap = std::max(maxGap, d1);
        // The end of curve i nearer the end of the next curve than its start: out of order,
        // unless the two distances agree within FuzzReal.
        if (d1 > d2 && d1 - d2 > Hb_Def::FuzzReal)
            inOrder = false;
    });
    // A lone curve is compared with itself, so d2 is zero and an open curve would look out of
    // order; there is nothing to sort.
    if (n == 1)
        inOrder = true;
    return maxGap <= tolerance + Hb_Def::FuzzReal;
}

bool IGES_LoopTag::is2dLoopClosed(CurveArray pcurves, double tolerance, double& maxGap)
{
    const int n = pcurves.Count();
    if (n == 0)
        return false;
    const IGES_SurfaceTagHandle surface = IGES_surfaceOfFace(m_face);
    Hb_Domain ud, vd;
    if (!surface.IsValid() || !surfaceBounds(surface->getSurface(), ud, vd))
        return false;
    const double du = ud.length();
    const double dv = vd.length();
    // A surface without extent in u or v gives no scale for the parameter test below. maxGap is
    // not written on this path, so the caller's start value remains.
    if (!(du > Hb_Def::FuzzReal) || !(dv > Hb_Def::FuzzReal))
        return false;
    maxGap = -1.0;
    const Hb_BiLinMap toHost = IGES_entityToHostMap(*surface);
    forEachJoint<IGES_PCurveTag>(pcurves, [&](const IGES_PCurveTag& pcurve, const IGES_PCurveTag& next) {
        const ZEMOPoint2D p = startOf(next);
        const ZEMOPoint2D q = endOf(pcurve);
        // Ends that agree within a millionth of the parameter range are taken as joined and do not
        // enter maxGap.
        if (ZEMOPoint(p).IsWithinTolerance(ZEMOPoint(q), du * 1e-6, dv * 1e-6))
            return;
        // The gap is measured in space, not in parameters, so two ends on opposite sides of a seam
        // have distance zero. The curves use the entity's parameters, and toHost must convert them
        // before the surface is evaluated.
        const double d = (surface->eval(toHost.apply(p)) - surface->eval(toHost.apply(q))).Length();
        maxGap = std::max(maxGap, d);
    });
    return maxGap <= tolerance + Hb_Def::FuzzReal;
}

bool IGES_LoopTag::is2dLoopCntdInSrf(CurveArray pcurves)
{
    if (pcurves.Count() == 0)
        return false;
    const IGES_SurfaceTagHandle faceSurface = IGES_surfaceOfFace(m_face);
    const iges_surfaceHandle surface = faceSurface.IsValid() ? faceSurface->getSurface() : iges_surfaceHandle();
    if (!surface.IsValid())
        return false;
    // An offset surface without its original surface cannot be evaluated, so its bounds are not
    // asked for.
    if (surface->entity_id() == kOffsetSurfaceType && !iges_offsetsurf_140Handle(surface)->get_orig_surface().IsValid())
        return false;
    Hb_Domain ud, vd;
    surfaceBounds(surface, ud, vd);
    ud.expand(0.001);
    vd.expand(0.001);
    const Hb_Span box(ud, vd);

    const IGES_PCurveTag* first = IGES_PCurveTag::getTagPointer(pcurves[0]);
    if (!first)
        return false;
    // Collects the ends of the curves only; a curve that bulges out of the range between its ends
    // still passes. The box is slightly enlarged above so that ends on the border are accepted
    // despite rounding.
    Hb_Span ends;
    for (int i = 0; i < pcurves.Count(); ++i) {
        const IGES_PCurveTag* pcurve = IGES_PCurveTag::getTagPointer(pcurves[i]);
        if (!pcurve)
            continue;
        ends.extend(startOf(*pcurve));
        ends.extend(endOf(*pcurve));
    }
    return box.isInside(ends);
}

CurveArray IGES_LoopTag::correctThreeDCurveSequence(CurveArray curves, bool& closed, double& gap)
{
    const double tol = loopTolerance();
    bool inOrder = true;
    bool ring = false;
    // `closed` comes in as permission to test and goes out as the result. is3dLoopClosed writes
    // `gap` even when it answers false, and the next branch uses that value to accept up to five
    // tolerances.
    if (closed && is3dLoopClosed(curves, tol, gap, inOrder)) {
        ring = true;
    } else if (gap <= 5.0 * tol) {
        ring = true;
    }
    closed = ring;
    // A ring whose curves are out of order still goes through the sequencer, which decides closure
    // anew.
    if (ring && inOrder)
        return curves;

    closed = false;
    const double w = 5.0 * tol;
    ZEMOCurveSequencer sequencer(curves, w);
    const int n = sequencer.order();
    gap = sequencer.gap();
    if (n < 1)
        return curves;
    const ZEMOCurveSequencer::crvChain& chain = sequencer.getChain(0);
    if (chain.closed()) {
        closed = true;
        return sequencer.getFlatSeq(0, 1);
    }
    if (n == 1) {
        // A length of -1.0 marks the end of the links. The single chain is open, and the search
        // looks for a link shorter than w that may be what keeps it from closing. Circles longer
        // than FuzzPos are passed over, so a small but real circle is not treated as degenerate.
        for (int i = 0; chain.getLinklength(i) != -1.0; ++i) {
            const double length = chain.getLinklength(i);
            if (!(length < w))
                continue;
            const IGES_CurveTag* tag = IGES_CurveTag::getTagPointer(chain.getLinkCurve(i));
            if (tag && tag->igesTypeId() == CURVE_CIRCLE && length > Hb_Def::FuzzPos)
                continue;
            if (tag && !iges_removeDegenerateCompCurveMembers(tag->getCurve(), w)) {
                closed = true;
                return sequencer.getPosCurve(0, 1, i);
            }
        }
        return sequencer.getFlatSeq(0, 1);
    }
    if (n == 2) {
        // Two chains are accepted in sorted order when their gap is at most ten times w, 5e-3 for
        // a tolerance of 1e-4, but `closed` stays false. Beyond that the input is returned; it
        // shares its curve objects with the sequencer, so their directions are reset first.
        if (sequencer.gap() > 10.0 * w) {
            sequencer.resetCrvDir();
            return curves;
        }
        return sequencer.getFlatSeq(0, 2);
    }
    sequencer.resetCrvDir();
    return curves;
}

CurveArray IGES_LoopTag::correctTwoDCurveSequence(CurveArray pcurves, bool& closed)
{
    const double tol = loopTolerance();
    // is2dLoopClosed may return without measuring, and this start value keeps such a case from
    // passing as a small gap.
    double gap = 1000.0;
    if (is2dLoopClosed(pcurves, tol, gap) || gap <= 5.0 * tol) {
        closed = true;
        return pcurves;
    }
    closed = false;
    ZEMOCurveSequencer sequencer(pcurves, 1e-5);
    const int n = sequencer.order();
    if (n < 1)
        return pcurves;
    const ZEMOCurveSequencer::crvChain& chain = sequencer.getChain(0);
    if (chain.closed()) {
        closed = true;
        return sequencer.getFlatSeq(0, 1);
    }
    const IGES_SurfaceTagHandle surface = IGES_surfaceOfFace(m_face);
    if (surface.IsValid()) {
        const Hb_BiLinMap toHost = IGES_entityToHostMap(*surface);
        // A chain that is open in parameters can still meet itself on the surface, for example
        // across a seam. Its two ends are therefore compared as points in space.
        const ZEMOPoint3D s = surface->eval(toHost.apply(chain.startPt().to2D()));
        const ZEMOPoint3D e = surface->eval(toHost.apply(chain.endPt().to2D()));
        if ((e - s).Length() <= 5.0 * tol) {
            closed = true;
            return sequencer.getFlatSeq(0, 1);
        }
    }
    // More than two chains, or two that lie too far apart, cannot be put in a useful order, and
    // the input goes back as it came. In the remaining cases the sorted curves are returned with
    // `closed` false, so makeTrimLoop does not count them as usable.
    if (n > 2 || (n == 2 && sequencer.gap() > 1e-4)) {
        sequencer.resetCrvDir();
        return pcurves;
    }
    return sequencer.getFlatSeq(0, n);
}

void IGES_LoopTag::correctLoop(double tolerance)
{
    // Only a loop of one coedge is handled, where closure depends on a single curve. The gap
    // reported is not used.
    if (m_coedges.Count() != 1)
        return;
    const IGES_EdgeTagHandle edge = m_coedges[0]->getEdge();
    if (!edge.IsValid())
        return;
    if (IGES_CurveTag* tag = IGES_CurveTag::getTagPointer(edge->getCurve())) {
        double gap = -1.0;
        tag->ensureClosed(tolerance, gap);
    }
}

// ---- Orientation -------------------------------------------------------------------------------

void IGES_LoopTag::EnsureLoopDirection(Order order)
{
    if (order == ORDER_ASIS || m_coedges.Count() == 0)
        return;
    // Finds the last coedge with a parameter curve. Its end direction is the incoming direction at
    // the first curve, so the corner that closes the loop is counted too. Without any parameter
    // curve the direction cannot be determined and the loop is left alone.
    int k = m_coedges.Count() - 1;
    while (k >= 0 && !IGES_PCurveTag::getTagPointer(m_coedges[k]->getPCurve()))
        --k;
    if (k < 0)
        return;
    const int count = k + 1;

    const IGES_PCurveTag* last = IGES_PCurveTag::getTagPointer(m_coedges[k]->getPCurve());
    ZEMOPoint2D prevT = unitTangent(*last, last->getDomain().high());
    double total = 0.0;
    for (int i = 0; i <= k; ++i) {
        const IGES_PCurveTag* pcurve = IGES_PCurveTag::getTagPointer(m_coedges[i]->getPCurve());
        if (!pcurve)
            continue;
        const Hb_Domain d = pcurve->getDomain();
        ZEMOPoint2D t0 = unitTangent(*pcurve, d.low());
        // The total sums the turn at each corner and the turn along each curve. A
        // counter-clockwise square has four corners of pi/2 and comes to 2 pi.
        total += signedTurnAngle(prevT, t0);
        const ZEMOPoint2D t1 = unitTangent(*pcurve, d.high());
        double a = signedTurnAngle(t0, t1);
        // A turn is only known within half a circle, so a strongly bent curve is measured in
        // thirds. A full circle shows why: its start and end tangents agree and give 0, while
        // three steps of 120 degrees give 2 pi.
        if (std::fabs(a) > 1.5707963267948966 || count == 1) {
            const ZEMOPoint2D tA = unitTangent(*pcurve, d.low() + (d.high() - d.low()) * 0.33333);
            total += signedTurnAngle(t0, tA);
            t0 = tA;
            const ZEMOPoint2D tB = unitTangent(*pcurve, d.low() + (d.high() - d.low()) * 0.66667);
            total += signedTurnAngle(t0, tB);
            t0 = tB;
            a = signedTurnAngle(t0, t1);
        }
        total += a;
        prevT = t1;
    }

    // A full turn is about 6.2832, so 6.28 leaves room for rounding. Outer loops must turn left
    // and inner loops right. A total between the limits gives no clear direction and changes
    // nothing; what remains runs the wrong way and is reversed.
    if (total < -6.28 && order == ORDER_INNER)
        return;
    if (total > 6.28 && order == ORDER_OUTER)
        return;
    if (total >= -6.28 && total <= 6.28)
        return;
    reverse();
}

void IGES_LoopTag::reverse()
{
    const int n = m_coedges.Count();
    // The new neighbours are taken from this copy in the old order. For A, B, C the coedge A gets
    // B as previous and C as next, and the list becomes C, B, A.
    const ZEMODynamicArray<IGES_CoedgeTagHandle> old = m_coedges;
    for (int i = 0; i < n; ++i) {
        const IGES_CoedgeTagHandle& c = old[i];
        c->reverse();
        c->setPrev(old[(i + 1) % n]);
        c->setNext(old[(i + n - 1) % n]);
    }
    // Swaps from both ends towards the middle; with an odd count the middle coedge stays in place.
    // The list must be turned along with the links, or it would no longer follow the ring.
    for (int i = 0; i < n - 1 - i; ++i) {
        const IGES_CoedgeTagHandle a = m_coedges[i];
        m_coedges[i] = m_coedges[n - 1 - i];
        m_coedges[n - 1 - i] = a;
    }
}
