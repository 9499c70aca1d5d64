/*
 * Sorts loose curves into chains by matching end points within a tolerance, flipping curves where
 * needed. The constructor wraps curves in links that the sequencer owns and deletes, while the
 * chains only borrow pointers to them. order() must run before chains can be read through
 * getFlatSeq() or getPosCurve(). Flips act on the curves held by the links, and resetCrvDir()
 * undoes them.
 */
#include "ZEMOCurveSequencer.h"

#include <algorithm>
#include <limits>
#include <memory>

void ZEMOSequenceLink::set(const ZEMOSequenceBaseCurveHandle& curve)
{
    m_curve = curve;
    // A null curve is stored, but the end points keep their earlier values, as they do when
    // evaluate() returns null.
    if (!curve)
        return;
    const Hb_Domain domain = curve->getDomain();
    const std::unique_ptr<ZEMOPoint> start(curve->evaluate(domain.low()));
    const std::unique_ptr<ZEMOPoint> end(curve->evaluate(domain.high()));
    if (start)
        m_start = *start;
    if (end)
        m_end = *end;
}

void ZEMOSequenceLink::reverse()
{
    if (m_curve)
        m_curve->reverse();
    // Swapping the cached points keeps them in step with the turned curve without evaluating it
    // again.
    std::swap(m_start, m_end);
    m_reversed = !m_reversed;
}

double ZEMOCurveSequencer::crvChain::getLinklength(int i) const
{
    if (i < 0 || i >= count())
        return -1.0;
    return m_links[i]->length();
}

ZEMOSequenceBaseCurveHandle ZEMOCurveSequencer::crvChain::getLinkCurve(int i) const
{
    if (i < 0 || i >= count())
        return ZEMOSequenceBaseCurveHandle();
    return m_links[i]->curve();
}

ZEMOPoint ZEMOCurveSequencer::crvChain::startPt() const
{
    return m_links.empty() ? ZEMOPoint() : m_links.front()->startPt();
}

ZEMOPoint ZEMOCurveSequencer::crvChain::endPt() const
{
    return m_links.empty() ? ZEMOPoint() : m_links.back()->endPt();
}

ZEMOCurveSequencer::ZEMOCurveSequencer(const ZEMODynamicArray<ZEMOSequenceBaseCurveHandle>& curves, double tolerance)
    : m_tolerance(tolerance)
{
    for (int i = 0; i < curves.Count(); ++i) {
        if (!curves[i])
            continue;
        // The curve supplies its own link; curves that give none are left out of the sequence.
        ZEMOSequenceLink* link = curves[i]->initializeCurveSequencer();
        if (!link)
            continue;
        link->set(curves[i]);
        m_links.push_back(link);
    }
}

ZEMOCurveSequencer::~ZEMOCurveSequencer()
{
    for (ZEMOSequenceLink* link : m_links)
        delete link;
}

// Builds chains greedily from the lowest unused link, then arranges the chains. Links keep flips
// from earlier calls, so a repeated call starts from those directions.
int ZEMOCurveSequencer::order()
{
    m_chains.clear();
    const int n = static_cast<int>(m_links.size());
    std::vector<bool> used(n, false);
    // The unused link whose start (or end, flagged) lies nearest to p within the tolerance.
    const auto nearest = [&](const ZEMOPoint& p, bool& viaEnd) {
        int best = -1;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int i = 0; i < n; ++i) {
            if (used[i])
                continue;
            const double ds = m_links[i]->startPt().Distance(p);
            const double de = m_links[i]->endPt().Distance(p);
            // Strict comparison lets the lower index win ties, and a link's start win over its
            // end.
            if (ds < bestDistance) {
                best = i;
                bestDistance = ds;
                viaEnd = false;
            }
            if (de < bestDistance) {
                best = i;
                bestDistance = de;
                viaEnd = true;
            }
        }
        return bestDistance <= m_tolerance ? best : -1;
    };
    for (int seed = 0; seed < n; ++seed) {
        if (used[seed])
            continue;
        crvChain chain;
        // Marked before any search, otherwise the seed could be found as its own neighbour.
        used[seed] = true;
        chain.m_links.push_back(m_links[seed]);
        // A lone link shorter than the tolerance also passes this test, so the first loop asks for
        // more than one link before it stops.
        const auto closes = [&]() { return chain.m_links.back()->endPt().Distance(chain.m_links.front()->startPt()) <= m_tolerance; };
        // Grow at the end, then at the start.
        while (!(chain.count() > 1 && closes())) {
            bool viaEnd = false;
            const int next = nearest(chain.m_links.back()->endPt(), viaEnd);
            if (next < 0)
                break;
            // A link found by its end is flipped so that its start meets the chain: with the chain
            // ending at 5, a link 9 to 5 becomes 5 to 9, and the search goes on from 9.
            if (viaEnd)
                m_links[next]->reverse();
            used[next] = true;
            chain.m_links.push_back(m_links[next]);
        }
        while (!closes()) {
            bool viaEnd = false;
            const int previous = nearest(chain.m_links.front()->startPt(), viaEnd);
            if (previous < 0)
                break;
            // The mirror case: a link put in front must end at the chain's start, so it is flipped
            // when found by its start.
            if (!viaEnd)
                m_links[previous]->reverse();
            used[previous] = true;
            chain.m_links.insert(chain.m_links.begin(), m_links[previous]);
        }
        chain.m_closed = closes();
        m_chains.push_back(chain);
    }
    // Later chains: each as near as possible to the previous chain's end.
    for (std::size_t i = 1; i < m_chains.size(); ++i) {
        const ZEMOPoint from = m_chains[i - 1].endPt();
        std::size_t best = i;
        bool reverseBest = false;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (std::size_t j = i; j < m_chains.size(); ++j) {
            const double ds = m_chains[j].startPt().Distance(from);
            // Reversing a closed chain brings its entry no nearer; equal distances keep it from
            // being chosen for reversal.
            const double de = m_chains[j].closed() ? ds : m_chains[j].endPt().Distance(from);
            if (ds < bestDistance) {
                best = j;
                bestDistance = ds;
                reverseBest = false;
            }
            if (de < bestDistance) {
                best = j;
                bestDistance = de;
                reverseBest = true;
            }
        }
        std::swap(m_chains[i], m_chains[best]);
        if (reverseBest) {
            // Both the link order and each link's direction must turn: 0 to 1, 1 to 3 becomes 3 to
            // 1, 1 to 0.
            std::reverse(m_chains[i].m_links.begin(), m_chains[i].m_links.end());
            for (ZEMOSequenceLink* link : m_chains[i].m_links)
                link->reverse();
        }
    }
    // The gap: the largest joint of the ring that runs through all chains.
    std::vector<const ZEMOSequenceLink*> ring;
    for (const crvChain& chain : m_chains)
        ring.insert(ring.end(), chain.m_links.begin(), chain.m_links.end());
    m_gap = ring.empty() ? -1.0 : 0.0;
    // The modulo adds the joint from the last link back to the first. Links 0 to 4 and 4.5 to 9 on
    // a line have joints 0.5 and 9, so the gap is 9. Without links it stays -1.
    for (std::size_t i = 0; i < ring.size(); ++i)
        m_gap = std::max(m_gap, ring[i]->endPt().Distance(ring[(i + 1) % ring.size()]->startPt()));
    return chainCount();
}

ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> ZEMOCurveSequencer::getFlatSeq(int first, int count) const
{
    return getPosCurve(first, count, 0);
}

ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> ZEMOCurveSequencer::getPosCurve(int first, int count, int position) const
{
    ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> curves;
    for (int c = first; c < first + count && c < chainCount(); ++c) {
        if (c < 0)
            continue;
        const crvChain& chain = m_chains[c];
        const int n = chain.count();
        // Wraps any position, negative ones included, into 0 to n - 1: with four links, -1 starts
        // at link 3. Only the chain at index first is rotated.
        const int start = (c == first && n > 0) ? ((position % n) + n) % n : 0;
        for (int k = 0; k < n; ++k)
            curves.Add(chain.m_links[(start + k) % n]->curve());
    }
    return curves;
}

void ZEMOCurveSequencer::resetCrvDir()
{
    for (ZEMOSequenceLink* link : m_links) {
        // reverse() toggles the flag too, so a second call changes nothing.
        if (link->isReversed())
            link->reverse();
    }
}
