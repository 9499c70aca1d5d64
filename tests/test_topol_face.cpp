// The face tag: loop sets by entity type, the free-surface loop, the cut of a surface of
// revolution at its axis, the coedge and edge match correction, the queries, and the release
// of a face's topology after unHook.
#include <gtest/gtest.h>

#include "Hb_DerivedSurfaces3.h"
#include "IGES_CoedgeTag.h"
#include "IGES_Def.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_Loader.h"
#include "IGES_LoopTag.h"
#include "IGES_OptionDoc.h"
#include "IGES_ShellTag.h"
#include "IGES_VertexTag.h"
#include "face_fixture.h"
#include "iges_curvetag.h"
#include "iges_options.h"
#include "iges_pcurvetag.h"
#include "scan_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using kiges_test::addLine;
using kiges_test::addPolyline;
using kiges_test::addSquareTrim;
using kiges_test::IgesFileBuilder;
using kiges_test::ReadFixture;
using kiges_test::TrimBase;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-6;

/// Keeps the translator state the face reads and puts it back.
class FaceTag : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine registers the host options the face reads (LoopCorrection).
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        m_system = IGES_Def::sending_system_id;
        m_version = IGES_Def::sending_system_version;
        IGES_OptionDoc::getLoopCorrection(m_correction);
        m_bound = iges_options::get_ir_read_UnboundPlnBnd();
        IGES_Def::current_status = IGES_Def::STATUS_READING;
        IGES_OptionDoc::setLoopCorrection(true);
    }
    void TearDown() override
    {
        IGES_Def::current_status = m_status;
        IGES_Def::sending_system_id = m_system;
        IGES_Def::sending_system_version = m_version;
        IGES_OptionDoc::setLoopCorrection(m_correction);
        iges_options::set_ir_read_UnboundPlnBnd(m_bound);
        IGES_ShellTag::clearSharingMaps();
        ZEMOIgesUnloader();
    }

private:
    IGES_Def::STATUS m_status{};
    IGES_Def::SENDING_SYSTEM m_system{};
    double m_version = 0.0;
    bool m_correction = false;
    double m_bound = 0.0;
};

/// All coedges of a face, loop by loop.
std::vector<IGES_CoedgeTagHandle> coedgesOf(const IGES_FaceTag& face)
{
    std::vector<IGES_CoedgeTagHandle> all;
    for (int i = 0; i < face.getNumberOfLoops(); ++i)
        for (const IGES_CoedgeTagHandle& c : face.getLoopAt(i)->getCoedges())
            all.push_back(c);
    return all;
}

/// Whether the parameter curve of `c`, on the face's surface, runs from where the coedge starts
/// to where it ends along its edge's curve (the edge's start when the coedge is forward, its
/// end otherwise). False when either curve is missing.
bool runsAlongItsEdge(const IGES_FaceTag& face, const IGES_CoedgeTag& c)
{
    const IGES_PCurveTag* p = IGES_PCurveTag::getTagPointer(c.getPCurve());
    const IGES_CurveTag* e = c.getEdge().IsValid() ? IGES_CurveTag::getTagPointer(c.getEdge()->getCurve()) : nullptr;
    if (!p || !e)
        return false;
    const IGES_SurfaceTag& s = *face.getSurface();
    const Hb_Domain pd = p->getDomain();
    const Hb_Domain ed = e->getDomain();
    ZEMOPoint3D from = e->eval(ed.low());
    ZEMOPoint3D to = e->eval(ed.high());
    if (!c.isForward())
        std::swap(from, to);
    const ZEMOPoint3D mid = s.eval(p->eval(pd.mid()));
    const ZEMOPoint3D onCurve = e->eval(e->invert(mid));
    return s.eval(p->eval(pd.low())).IsEqual(from, kTol) && s.eval(p->eval(pd.high())).IsEqual(to, kTol) &&
           mid.IsEqual(onCurve, kTol);
}

/// Whether the coedges of every loop form a ring: each one's next is the following coedge, whose
/// previous is it, the last one's next the first.
bool isRing(const IGES_LoopTag& loop)
{
    const ZEMODynamicArray<IGES_CoedgeTagHandle> c = loop.getCoedges();
    for (int i = 0; i < c.Count(); ++i) {
        const IGES_CoedgeTagHandle& next = c[(i + 1) % c.Count()];
        if (c[i]->getNext() != next || next->getPrevious() != c[i])
            return false;
    }
    return c.Count() > 0;
}

/// A face of `e` that is unhooked when the holder goes, so that a face used for one query
/// leaves nothing behind.
struct BuiltFace {
    explicit BuiltFace(const iges_entityHandle& e) : face(IGES_FaceTag::make(e)) {}
    ~BuiltFace() { face->unHook(); }
    BuiltFace(const BuiltFace&) = delete;
    BuiltFace& operator=(const BuiltFace&) = delete;
    IGES_FaceTag* operator->() const { return face.get(); }
    IGES_FaceTagHandle face;
};

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// ---- match correction ------------------------------------------------------------------------

struct MatchCase {
    const char* name;
    TrimBase base;
    std::vector<int> corners3D; // model-space polygon over the unit square's corners
    std::vector<int> corners2D; // parameter-space polygon
    int pref;                   // the 142's preference: 1 parameter space, 2 model space
    int loopPref;               // the loop's trim-curve preference it leads to
    bool repaired;              // a re-pairing is announced
    int both = 4;               // coedges left with both curves
    bool bad = false;           // a parameter curve finds no partner
};

// Each face ends with every coedge holding the trusted curve kind and every coedge with both
// curves running along its edge: swapped pairs are re-paired (edges moved when the parameter
// curves are trusted, parameter curves when the model-space curves are), reversed ones turned.
TEST_F(FaceTag, MatchCorrectionRepairsSwappedReversedAndPointLikeTrims)
{
    const MatchCase cases[] = {
        {"matching", TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1, 0, false},
        {"rotated, parameter curves trusted", TrimBase::Flat128, {0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, 1, 0, true},
        {"rotated, model curves trusted", TrimBase::Flat128, {0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, 2, 1, true},
        {"parameter curves reversed, parameter trusted", TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 3, 2, 1, 0}, 1, 0, true},
        {"parameter curves reversed, model trusted", TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 3, 2, 1, 0}, 2, 1, true},
        {"on a 122, parameter curves trusted", TrimBase::TabCyl122, {0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, 1, 0, true},
        {"on a 122, model curves trusted", TrimBase::TabCyl122, {0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, 2, 1, true},
        // A model-space piece of no length is dropped, so the lists shift against each other.
        {"point-like model piece", TrimBase::Flat128, {0, 1, 2, -1, 3, 0}, {0, 1, 2, 3, 0}, 1, 0, false},
        // The parameter side v = 1 collapses to a point on the surface and its model-space piece
        // is dropped: with the parameter curves trusted the last parameter curve takes the
        // edge and the point-like one keeps an edge without curve; with the model-space curves
        // trusted the two swap parameter curves and the coedge left without curve goes.
        {"point-like parameter piece, parameter trusted", TrimBase::Pinched128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1, 0, true, 3, true},
        {"point-like parameter piece, model trusted", TrimBase::Pinched128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 2, 1, true, 3, false},
    };
    for (const MatchCase& m : cases) {
        SCOPED_TRACE(m.name);
        IgesFileBuilder b;
        const int de = addSquareTrim(b, m.base, m.corners3D, m.corners2D, m.pref);
        ReadFixture file(b);
        kiges_test::SinkCapture sink;
        const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(de));
        ASSERT_TRUE(face->isValidFace());
        ASSERT_EQ(face->getNumberOfLoops(), 1);
        EXPECT_EQ(face->getTrimCrvPref(), m.loopPref);
        int both = 0;
        for (const IGES_CoedgeTagHandle& c : coedgesOf(*face)) {
            if (m.loopPref == 0)
                EXPECT_TRUE(c->getPCurve().IsValid());
            else
                EXPECT_TRUE(c->getEdge()->getCurve().IsValid());
            if (c->getPCurve().IsValid() && c->getEdge()->getCurve().IsValid()) {
                ++both;
                EXPECT_TRUE(runsAlongItsEdge(*face, *c));
            }
        }
        EXPECT_EQ(both, m.both);
        EXPECT_EQ(sink.text().find("Bad Coedge/Edge match. DE:") != std::string::npos, m.bad) << sink.text();
        EXPECT_EQ(sink.text().find("New Coedge/Edge match done. DE:") != std::string::npos, m.repaired) << sink.text();
        face->unHook();
    }
}

// With the option off the pairs stay as the file gives them; the parameter curves still take
// the edges' ranges.
TEST_F(FaceTag, WithoutLoopCorrectionThePairsStayAsGiven)
{
    IGES_OptionDoc::setLoopCorrection(false);
    IgesFileBuilder b;
    const int de = addSquareTrim(b, TrimBase::Flat128, {0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, 1);
    ReadFixture file(b);
    const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(de));
    ASSERT_TRUE(face->isValidFace());
    int along = 0;
    for (const IGES_CoedgeTagHandle& c : coedgesOf(*face)) {
        along += runsAlongItsEdge(*face, *c) ? 1 : 0;
        const IGES_PCurveTag* p = IGES_PCurveTag::getTagPointer(c->getPCurve());
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->getDomain().isSame(c->getEdge()->getDomain(), kTol));
    }
    EXPECT_EQ(along, 0);
    face->unHook();
}

// A coedge whose parameter curve matches no edge: with the model-space curves trusted it loses
// its parameter curve and stays on its edge's curve; with the parameter curves trusted the
// edges of unmatched coedges lose their curves.
TEST_F(FaceTag, MatchCorrectionDropsTheUntrustedCurveOfAnUnmatchedCoedge)
{
    for (int pref : {1, 2}) {
        SCOPED_TRACE(pref);
        IgesFileBuilder b;
        // The parameter boundary is the inner half of the square: two of its sides run where
        // no model-space curve does.
        const int surface = kiges_test::addBase(b, TrimBase::Flat128);
        const int model = addPolyline(b, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
        const int param = addPolyline(b, {{0, 0, 0}, {1, 0, 0}, {1, 0.5, 0}, {0, 0.5, 0}, {0, 0, 0}});
        const int cps = b.entity(142, "142,1," + std::to_string(surface) + "," + std::to_string(param) + "," +
                                          std::to_string(model) + "," + std::to_string(pref) + ";",
                                 0, "00010000");
        const int de = b.entity(144, "144," + std::to_string(surface) + ",1,0," + std::to_string(cps) + ";");
        ReadFixture file(b);
        kiges_test::SinkCapture sink;
        const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(de));
        ASSERT_EQ(face->getNumberOfLoops(), 1);
        EXPECT_GE(countOf(sink.text(), "Bad Coedge/Edge match. DE:"), 1) << sink.text();
        int withParameter = 0, withModel = 0;
        for (const IGES_CoedgeTagHandle& c : coedgesOf(*face)) {
            withParameter += c->getPCurve().IsValid() ? 1 : 0;
            withModel += c->getEdge().IsValid() && c->getEdge()->getCurve().IsValid() ? 1 : 0;
        }
        if (pref == 2) {
            EXPECT_EQ(withModel, 4);
            EXPECT_LT(withParameter, 4);
        } else {
            EXPECT_EQ(withParameter, face->getLoopAt(0)->getNumberOfCoedges());
            EXPECT_LT(withModel, 4);
        }
        face->unHook();
    }
}

// ---- free-surface loop and the cut at the axis -----------------------------------------------

/// A bare surface of revolution 120 about the z axis, of the generatrix line from `a` to `c`,
/// over the angles [0, `end`]; answers its DE.
int addSpun(IgesFileBuilder& b, const std::array<double, 3>& a, const std::array<double, 3>& c, double end)
{
    const int axis = addLine(b, {0, 0, 0}, {0, 0, 1});
    const int generatrix = addLine(b, a, c);
    return b.entity(120, "120," + std::to_string(axis) + "," + std::to_string(generatrix) + ",0.," +
                             std::to_string(end) + ";");
}

// The loop of a bare surface follows its parameter box, a side on a pole left out: the
// parameter lines and the boundary curves agree side by side, and the ring closes at the last
// coedge built.
TEST_F(FaceTag, FreeSurfaceLoopLeavesOutPoleSidesAndCloses)
{
    struct Case {
        const char* name;
        std::array<double, 3> from, to;
        int coedges;
    } cases[] = {
        {"band, no pole", {5, 0, 0}, {5, 0, 10}, 4},
        {"cone, pole at the generatrix start", {0, 0, 0}, {5, 0, 10}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IgesFileBuilder b;
        const int de = addSpun(b, k.from, k.to, kPi);
        ReadFixture file(b);
        const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(de));
        ASSERT_TRUE(face->isValidFace());
        EXPECT_TRUE(face->IsFaceFree());
        ASSERT_EQ(face->getNumberOfLoops(), 1);
        const IGES_LoopTagHandle loop = face->getLoopAt(0);
        EXPECT_EQ(loop->getNumberOfCoedges(), k.coedges);
        EXPECT_EQ(face->getNumberOfEdges(), k.coedges);
        EXPECT_EQ(loop->getTrimCrvPref(), Hb_Region::PREFER_PCURVES);
        EXPECT_TRUE(isRing(*loop));
        for (const IGES_CoedgeTagHandle& c : coedgesOf(*face))
            EXPECT_TRUE(runsAlongItsEdge(*face, *c));
        face->unHook();
    }
}

// A face over a ready surface tag gets the loop of the tag's parameter box, and is not cut at
// the axis; faces on surfaces of revolution from SolidWorks run against them.
TEST_F(FaceTag, FaceOverAReadySurfaceTag)
{
    IgesFileBuilder b;
    const int de = addSpun(b, {-5, 0, 0}, {5, 0, 10}, kPi);
    ReadFixture file(b);
    const iges_entityHandle spun = file.at(de);
    const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag(iges_surfaceHandle(static_cast<iges_surface*>(spun.get())), true));
    IGES_Def::sending_system_id = IGES_Def::SENDING_SOLIDWORKS;
    IGES_Def::sending_system_version = 2010.0;
    const IGES_FaceTagHandle face = IGES_FaceTag::makeOnSurface(tag, spun);
    EXPECT_TRUE(face->isValidFace());
    EXPECT_FALSE(face->IsFaceFree());
    EXPECT_FALSE(face->isForward());
    EXPECT_EQ(face->getSurface(), tag);
    ASSERT_EQ(face->getNumberOfLoops(), 1);
    EXPECT_EQ(face->getLoopAt(0)->getNumberOfCoedges(), 4);
    EXPECT_EQ(face->getNumberOfEdges(), 4);
    EXPECT_NEAR(face->getSpan().u().high(), 1.0, kTol);
    for (const IGES_CoedgeTagHandle& c : coedgesOf(*face))
        EXPECT_TRUE(runsAlongItsEdge(*face, *c));
    face->unHook();
}

// A generatrix that crosses the axis is cut there, and the face keeps the side of its first
// edge's start vertex (the generatrix start, u = 0); a generatrix off the axis is not cut.
TEST_F(FaceTag, SurfaceOfRevolutionIsCutWhereItsGeneratrixCrossesTheAxis)
{
    struct Case {
        const char* name;
        std::array<double, 3> from, to;
        double uHigh;
    } cases[] = {
        {"crossing at the middle", {-5, 0, 0}, {5, 0, 10}, 0.5},
        {"off the axis", {5, 0, 0}, {5, 0, 10}, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IgesFileBuilder b;
        const int de = addSpun(b, k.from, k.to, 2 * kPi);
        ReadFixture file(b);
        const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(de));
        ASSERT_TRUE(face->isValidFace());
        const Hb_Span span = face->getSpan();
        EXPECT_NEAR(span.u().low(), 0.0, kTol);
        EXPECT_NEAR(span.u().high(), k.uHigh, kTol);
        const auto* spun = dynamic_cast<const Hb_SpunSurface3*>(face->getSurface()->getHbSurface().get());
        ASSERT_NE(spun, nullptr);
        EXPECT_NEAR(spun->getDef().getSpinCurveDomain().high(), k.uHigh, kTol);
        // The surface still turns the same generatrix: its start lies where it did.
        EXPECT_TRUE(face->getSurface()->eval(ZEMOPoint2D(0.0, 0.0)).IsEqual(ZEMOPoint3D(k.from[0], 0, k.from[2]), kTol));
        face->unHook();
    }
}

// ---- faces by entity type, queries -----------------------------------------------------------

TEST_F(FaceTag, PlanesAreBoundedByTheirCurveOrByTheFreePlaneBound)
{
    IgesFileBuilder b;
    const int unbounded = b.entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;");
    const int boundary = addPolyline(b, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 0, 0}});
    const int bounded = b.entity(108, "108,0.,0.,1.,0.," + std::to_string(boundary) + ",0.,0.,0.,0.;", 1);
    iges_options::set_ir_read_UnboundPlnBnd(0.0);
    {
        ReadFixture file(b);
        EXPECT_FALSE(BuiltFace(file.at(unbounded))->isValidFace());
        const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(bounded));
        EXPECT_TRUE(face->isValidFace());
        EXPECT_FALSE(face->IsFaceFree());
        ASSERT_EQ(face->getNumberOfLoops(), 1);
        EXPECT_EQ(face->getLoopAt(0)->getNumberOfCoedges(), 3);
        face->unHook();
    }
    iges_options::set_ir_read_UnboundPlnBnd(100.0);
    ReadFixture file(b);
    const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(unbounded));
    EXPECT_TRUE(face->isValidFace());
    EXPECT_TRUE(face->IsFaceFree());
    ASSERT_EQ(face->getNumberOfLoops(), 1);
    EXPECT_EQ(face->getLoopAt(0)->getNumberOfCoedges(), 4);
    for (const IGES_CoedgeTagHandle& c : coedgesOf(*face))
        EXPECT_TRUE(runsAlongItsEdge(*face, *c));
    face->unHook();
}

// A surface is simplified only when no trimming curve is given in its parameter space; faces
// on surfaces of revolution from SolidWorks run against the surface (B-rep faces of 2003 on
// excepted).
TEST_F(FaceTag, SurfaceChoiceAndSendingSystemSense)
{
    IgesFileBuilder b;
    const int withParameter = addSquareTrim(b, TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    const int surface = kiges_test::addBase(b, TrimBase::Flat128);
    const int model = addPolyline(b, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    const int cps = b.entity(142, "142,1," + std::to_string(surface) + ",0," + std::to_string(model) + ",2;", 0, "00010000");
    const int modelOnly = b.entity(144, "144," + std::to_string(surface) + ",1,0," + std::to_string(cps) + ";");
    const int spun = addSpun(b, {5, 0, 0}, {5, 0, 10}, kPi);
    ReadFixture file(b);
    EXPECT_FALSE(BuiltFace(file.at(withParameter))->getSurface()->simplifyFlag());
    EXPECT_TRUE(BuiltFace(file.at(modelOnly))->getSurface()->simplifyFlag());

    struct Case {
        IGES_Def::SENDING_SYSTEM system;
        double version;
        bool sense;
    } cases[] = {{IGES_Def::SENDING_UNKNOWN, 0.0, true},
                 {IGES_Def::SENDING_SOLIDWORKS, 2003.0, false},
                 {IGES_Def::SENDING_SOLIDWORKS, 2001.0, false}};
    for (const Case& k : cases) {
        IGES_Def::sending_system_id = k.system;
        IGES_Def::sending_system_version = k.version;
        const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(spun));
        EXPECT_EQ(face->isForward(), k.sense) << k.system << " " << k.version;
        EXPECT_EQ(face->wrappedSurface()->getSense(), k.sense);
        face->unHook();
        // Faces on other surfaces keep their sense.
        EXPECT_TRUE(BuiltFace(file.at(withParameter))->isForward());
    }
}

TEST_F(FaceTag, QueriesOfEmptyAndReleasedFaces)
{
    const IGES_FaceTagHandle empty(new IGES_FaceTag());
    EXPECT_FALSE(empty->isValidFace());
    EXPECT_FALSE(empty->getLoopAt(0).IsValid());
    EXPECT_FALSE(empty->getEdgeAt(-1).IsValid());
    EXPECT_EQ(empty->getTrimCrvPref(), Hb_Region::PREFER_NONE);
    EXPECT_TRUE(empty->getSpan().isEmpty());
    EXPECT_FALSE(empty->wrappedSurface());
    EXPECT_FALSE(empty->addLoop(IGES_LoopTagHandle()));

    IgesFileBuilder b;
    const int de = addSquareTrim(b, TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    ReadFixture file(b);
    const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(de));
    EXPECT_EQ(face->getType(), IGES_EntityTag::FACE_TYPE);
    EXPECT_EQ(face->getIGESEntity(), file.at(de));
    EXPECT_EQ(face->getIGESInfo()->DE_line(), de);
    EXPECT_EQ(face->getVertices().Count(), 0);
    EXPECT_FALSE(face->getLoopAt(1).IsValid());
    EXPECT_EQ(face->getEdgeAt(3), face->getEdges()[3]);
    EXPECT_FALSE(face->getEdgeAt(4).IsValid());
    EXPECT_FALSE(face->getSpan().isEmpty());
    face->ReleaseGeometry();
    EXPECT_TRUE(face->getSpan().isEmpty());
    face->unHook();

    // The write side makes the surface tag when the entity is set.
    const IGES_FaceTagHandle written(new IGES_FaceTag());
    written->setIGESEnttity(file.at(de));
    EXPECT_TRUE(written->getSurface().IsValid());
    EXPECT_EQ(written->getNumberOfLoops(), 0);
}

// Circular edges of a face on a cylinder 192 are moved onto its axis; an arc already on it, and
// the edges of a face on any other surface, stay as they are.
TEST_F(FaceTag, CircularEdgesOfACylindricalFaceMoveOntoTheAxis)
{
    IgesFileBuilder b;
    const int location = b.entity(116, "116,0.,0.,0.;", 0, "00010000");
    const int axis = b.entity(123, "123,0.,0.,1.;", 0, "00010000");
    const int cylinder = b.entity(192, "192," + std::to_string(location) + "," + std::to_string(axis) + ",5.;", 0, "00010000");
    const int onAxis = b.entity(100, "100,0.,0.,0.,5.,0.,-5.,0.;", 0, "00010000");
    const int up = addLine(b, {-5, 0, 0}, {-5, 0, 10});
    const int offAxis = b.entity(100, "100,10.,0.5,0.,-4.5,0.,5.5,0.;", 0, "00010000");
    const int down = addLine(b, {5, 0, 10}, {5, 0, 0});
    const int model = b.entity(102, "102,4," + std::to_string(onAxis) + "," + std::to_string(up) + "," +
                                        std::to_string(offAxis) + "," + std::to_string(down) + ";",
                               0, "00010000");
    const int cps = b.entity(142, "142,1," + std::to_string(cylinder) + ",0," + std::to_string(model) + ",2;", 0, "00010000");
    const int de = b.entity(144, "144," + std::to_string(cylinder) + ",1,0," + std::to_string(cps) + ";");
    const int flat = addSquareTrim(b, TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    ReadFixture file(b);

    const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(de));
    ASSERT_EQ(face->getSurface()->igesTypeId(), IGES_SurfaceTag::SURF_CYLINDER);
    std::vector<ZEMOSequenceBaseCurveHandle> before;
    for (const IGES_CoedgeTagHandle& c : coedgesOf(*face))
        before.push_back(c->getEdge()->getCurve());
    face->fixCylindricalFace();
    int moved = 0;
    const std::vector<IGES_CoedgeTagHandle> after = coedgesOf(*face);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const IGES_EdgeTagHandle e = after[i]->getEdge();
        if (e->getCurve() == before[i])
            continue;
        ++moved;
        // The arc about (0.5, 0, 10) now runs about (0, 0, 10), with the same radius and span.
        const IGES_CurveTag* arc = IGES_CurveTag::getTagPointer(e->getCurve());
        ASSERT_NE(arc, nullptr);
        const IGES_CurveTag* old = IGES_CurveTag::getTagPointer(before[i]);
        EXPECT_TRUE(arc->getDomain().isSame(old->getDomain(), kTol));
        for (double t : {arc->getDomain().low(), arc->getDomain().mid(), arc->getDomain().high()}) {
            const ZEMOPoint3D p = arc->eval(t);
            EXPECT_NEAR(std::hypot(p.x(), p.y()), 5.0, kTol);
            EXPECT_NEAR(p.z(), 10.0, kTol);
            EXPECT_TRUE(p.IsEqual(old->eval(t) - ZEMOPoint3D(0.5, 0, 0), kTol));
        }
        EXPECT_TRUE(e->getStartVertex()->getPoint().IsEqual(arc->eval(arc->getDomain().low()), kTol));
    }
    EXPECT_EQ(moved, 1);
    face->unHook();

    const IGES_FaceTagHandle other = IGES_FaceTag::make(file.at(flat));
    const ZEMOSequenceBaseCurveHandle curve = other->getEdgeAt(0)->getCurve();
    other->fixCylindricalFace();
    EXPECT_EQ(other->getEdgeAt(0)->getCurve(), curve);
    other->unHook();
}

// The face, its loop, coedges, edges and vertices refer to each other; after unHook each goes
// with the last outside handle on it (LeakSanitizer checks the rest in the sanitizer build).
TEST_F(FaceTag, TopologyIsReleasedAfterUnHook)
{
    IgesFileBuilder b;
    const int de = addSquareTrim(b, TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    ReadFixture file(b);
    IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(de));
    IGES_LoopTagHandle loop = face->getLoopAt(0);
    IGES_CoedgeTagHandle coedge = loop->getCoedgeAt(0);
    IGES_EdgeTagHandle edge = coedge->getEdge();
    IGES_VertexTagHandle vertex = edge->getStartVertex();
    IGES_ShellTag::clearSharingMaps();
    EXPECT_GT(face->GetReferenceCount(), 1);
    face->unHook();
    EXPECT_EQ(face->GetReferenceCount(), 1);
    face = IGES_FaceTagHandle();
    EXPECT_EQ(loop->GetReferenceCount(), 1);
    loop = IGES_LoopTagHandle();
    EXPECT_EQ(coedge->GetReferenceCount(), 1);
    coedge = IGES_CoedgeTagHandle();
    EXPECT_EQ(edge->GetReferenceCount(), 1);
    edge = IGES_EdgeTagHandle();
    EXPECT_EQ(vertex->GetReferenceCount(), 1);
}

} // namespace
