// The host's defaults of envelopes, regions, contours and jordons.
#include "Hb_Region.h"

#include "Hb_ErrMgr.h"
#include "ZEMOStreamFormatter.h"

namespace {

void writePoint(ZEMOStreamFormatter& out, const ZEMOPoint3D& p)
{
    out << "(" << p.x() << ", " << p.y() << ", " << p.z() << ")";
}

} // namespace

Hb_Jordon::Hb_Jordon(const ZEMOCurve3DHandle& curve, const Hb_Domain& domain, const ZEMOPoint3D& start,
                     const ZEMOPoint3D& end, const Hb_Surface3Handle& surface, const ZEMOCurve2DHandle& pcurve,
                     void* user)
    : m_arc(curve, domain), m_start(start), m_end(end), m_surface(surface), m_pcurve(pcurve), m_user(user)
{
}

void Hb_Jordon::addToBox(ZEMOBox3D& box) const
{
    // The curve's own bounds need a finite domain. Without a curve or such a domain, the box grows
    // by the two end points alone.
    if (m_arc.getCurve() && m_arc.getDomain().isFinite()) {
        m_arc.getCurve()->GetBoundingBox(m_arc.getDomain(), box);
        return;
    }
    box.Add(m_start);
    box.Add(m_end);
}

void Hb_Jordon::dump(ZEMOStreamFormatter& out) const
{
    out << "jordon [" << m_arc.getDomain().low() << ", " << m_arc.getDomain().high() << "] ";
    writePoint(out, m_start);
    out << " -> ";
    writePoint(out, m_end);
    out << (m_pcurve ? " with parameter curve" : " without parameter curve") << ZEMOStreamFormatter::endl;
}

void Hb_Contour::dump(ZEMOStreamFormatter& out) const
{
    const ZEMODynamicArray<Hb_JordonHandle> chain = getJordons();
    out << "contour " << (isOuter() ? "outer" : "inner") << ", " << chain.Count() << " jordons"
        << ZEMOStreamFormatter::endl;
    for (const Hb_JordonHandle& j : chain)
        if (j)
            j->dump(out);
    // A contour may offer a chain, a single jordon or both, so both are written.
    if (const Hb_JordonHandle single = getJordon()) {
        out << "single ";
        single->dump(out);
    }
}

Hb_BSSurface3Def Hb_Region::bspline() const
{
    // There is no return statement, so this relies on raise() not coming back. A region that has a
    // B-spline form must override it.
    Hb_ErrMgr::raise("Unsupported_Operation");
}

void Hb_Region::addToBox(ZEMOBox3D& box) const
{
    // The boundary decides the box; the surface is consulted only if no contour supplied a jordon,
    // as for a region without trimming.
    bool anyJordon = false;
    for (const Hb_ContourHandle& c : getContours()) {
        if (!c)
            continue;
        for (const Hb_JordonHandle& j : c->getJordons())
            if (j) {
                j->addToBox(box);
                anyJordon = true;
            }
        if (const Hb_JordonHandle single = c->getJordon()) {
            single->addToBox(box);
            anyJordon = true;
        }
    }
    if (anyJordon)
        return;
    const Hb_Surface3Handle surface = getSurface();
    const Hb_Span span = getSpan();
    // The span is in the surface's parameters, and its map carries it over to those of the base,
    // which computes the box. An empty span or undefined surface adds nothing.
    if (surface && surface->isDefined() && !span.isEmpty())
        surface->getBase()->GetBoundingBox(span.apply(surface->getMap()), box);
}

ZEMIResult Hb_Envelope::GetBoundingBox(ZEMOBox3D& box) const
{
    // Adds to the box without resetting it, so whatever the caller already put in remains part of
    // the result.
    for (const Hb_RegionHandle& r : getRegionList())
        if (r)
            r->addToBox(box);
    return box.Check();
}
