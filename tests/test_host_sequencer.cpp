// The host curve sequencer on shuffled, reversed and gapped chains of segments.
#include <gtest/gtest.h>

#include <memory>

#include "Hb_Def.h"
#include "ZEMOCurveSequencer.h"

namespace {

// A segment from a to b over [0, 1], sharing one count between its two bases.
class Segment : public ZEMOReferenceCount, public ZEMOSequenceBaseCurve {
public:
    Segment(ZEMOPoint3D a, ZEMOPoint3D b, int id) : m_a(a), m_b(b), m_id(id) {}
    void RaiseReference() override { ZEMOReferenceCount::RaiseReference(); }
    void LowerReference() override { ZEMOReferenceCount::LowerReference(); }
    const char* GetName() const override { return "Segment"; }
    ZEMOPoint* evaluate(double t) override { return new ZEMOPoint(m_a + (m_b - m_a) * t); }
    void reverse() override
    {
        std::swap(m_a, m_b);
        m_reversed = !m_reversed;
    }
    ZEMOSequenceLink* initializeCurveSequencer() override { return new Link3D; }
    Hb_Domain getDomain() const override { return Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot); }

    ZEMOPoint3D m_a;
    ZEMOPoint3D m_b;
    int m_id;
    bool m_reversed = false;
};

Segment* seg(const ZEMOSequenceBaseCurveHandle& h)
{
    return dynamic_cast<Segment*>(h.get());
}

ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> segments(std::initializer_list<std::pair<ZEMOPoint3D, ZEMOPoint3D>> ends)
{
    ZEMODynamicArray<ZEMOSequenceBaseCurveHandle> curves;
    int id = 0;
    for (const auto& e : ends)
        curves.Add(ZEMOSequenceBaseCurveHandle(new Segment(e.first, e.second, id++)));
    return curves;
}

// Each curve's end meets the next one's start within tol (cyclically when `ring`).
void expectChained(const ZEMODynamicArray<ZEMOSequenceBaseCurveHandle>& curves, bool ring, double tol)
{
    for (int i = 0; i + (ring ? 0 : 1) < curves.Count(); ++i) {
        const Segment* a = seg(curves[i]);
        const Segment* b = seg(curves[(i + 1) % curves.Count()]);
        EXPECT_LE((a->m_b - b->m_a).Length(), tol) << "joint " << i;
    }
}

const ZEMOPoint3D P0(0, 0, 0), P1(1, 0, 0), P2(1, 1, 0), P3(0, 1, 0);

TEST(HostSequencer, ShuffledAndReversedRingBecomesOneClosedChain)
{
    const auto curves = segments({{P2, P3}, {P1, P0}, {P3, P0}, {P1, P2}});
    ZEMOCurveSequencer sequencer(curves, 1e-6);
    ASSERT_EQ(sequencer.order(), 1);
    EXPECT_TRUE(sequencer.getChain(0).closed());
    EXPECT_NEAR(sequencer.gap(), 0.0, 1e-12);
    const auto flat = sequencer.getFlatSeq(0, 1);
    ASSERT_EQ(flat.Count(), 4);
    expectChained(flat, true, 1e-12);
    const auto rotated = sequencer.getPosCurve(0, 1, 2);
    EXPECT_EQ(rotated[0], flat[2]);
    expectChained(rotated, true, 1e-12);
    // Reversals are undone on request.
    sequencer.resetCrvDir();
    for (int i = 0; i < curves.Count(); ++i)
        EXPECT_FALSE(seg(curves[i])->m_reversed) << i;
    EXPECT_EQ(seg(curves[1])->m_a, P1);
}

TEST(HostSequencer, SmallGapsJoinWithinTheTolerance)
{
    const ZEMOPoint3D nearP2(1, 1 + 5e-4, 0);
    const auto curves = segments({{P0, P1}, {nearP2, P3}, {P1, P2}, {P3, P0}});
    ZEMOCurveSequencer tight(curves, 1e-4);
    // One open chain: it grows at both ends and stops at the joint that is too wide.
    EXPECT_EQ(tight.order(), 1);
    EXPECT_FALSE(tight.getChain(0).closed());
    EXPECT_EQ(tight.getChain(0).count(), 4);
    EXPECT_NEAR(tight.gap(), 5e-4, 1e-12);
    tight.resetCrvDir();
    ZEMOCurveSequencer loose(curves, 1e-3);
    EXPECT_EQ(loose.order(), 1);
    EXPECT_TRUE(loose.getChain(0).closed());
    EXPECT_NEAR(loose.gap(), 5e-4, 1e-12);
}

TEST(HostSequencer, GappedPiecesGiveOpenChainsInOrder)
{
    // Two open pieces: P0-P1-P2 and, far away, a reversed pair; and one lonely segment.
    const ZEMOPoint3D A(5, 0, 0), B(6, 0, 0), C(7, 0, 0);
    const auto curves = segments({{P1, P2}, {B, A}, {P0, P1}, {C, B}});
    ZEMOCurveSequencer sequencer(curves, 1e-6);
    ASSERT_EQ(sequencer.order(), 2);
    const ZEMOCurveSequencer::crvChain& first = sequencer.getChain(0);
    EXPECT_FALSE(first.closed());
    EXPECT_EQ(first.count(), 2);
    EXPECT_EQ(first.startPt().to3D(), P0);
    EXPECT_EQ(first.endPt().to3D(), P2);
    EXPECT_NEAR(first.getLinklength(1), 1.0, 1e-15);
    EXPECT_EQ(first.getLinklength(2), -1.0);
    EXPECT_FALSE(first.getLinkCurve(2));
    const auto flat = sequencer.getFlatSeq(0, 2);
    ASSERT_EQ(flat.Count(), 4);
    expectChained(sequencer.getFlatSeq(1, 1), false, 1e-12);
    // The ring through both chains jumps from P2 to the second chain's start and back.
    EXPECT_GT(sequencer.gap(), 4.0);
}

TEST(HostSequencer, EmptyAndSingleInputs)
{
    ZEMOCurveSequencer none(ZEMODynamicArray<ZEMOSequenceBaseCurveHandle>(), 1e-6);
    EXPECT_EQ(none.order(), 0);
    EXPECT_EQ(none.getFlatSeq(0, 1).Count(), 0);
    // A closed single curve (a circle-like segment whose ends meet).
    ZEMOCurveSequencer single(segments({{P0, P0}}), 1e-6);
    EXPECT_EQ(single.order(), 1);
    EXPECT_TRUE(single.getChain(0).closed());
}

} // namespace
