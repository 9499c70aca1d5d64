// The sheet creator: sheets and solids read by the stand-in host from small files (through the
// reader's exporter, the exporter wrapped as trimmed faces and the native envelope) and
// envelopes made here, written, saved, read back through the read-side tags and sampled
// against the boundaries they came from; outer boundaries with and without the host's outer
// flags; the curve preferences; gap segments; bounded surfaces; the host identity handed to the
// entity callback; untrimmed faces.
#include <gtest/gtest.h>

#include "Hb_AnalyticSurfaces3.h"
#include "Hb_ErrMgr.h"
#include "Hb_ImportContext.h"
#include "Hb_Observable.h"
#include "IGES_BodyTag.h"
#include "IGES_CoedgeTag.h"
#include "IGES_Def.h"
#include "IGES_DocumentTag.h"
#include "IGES_EdgeTag.h"
#include "IGES_EntityTypes.h"
#include "IGES_FaceTag.h"
#include "IGES_Loader.h"
#include "IGES_LoopTag.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "ZEMOEvent.h"
#include "ZEMOIgesBRepExporter.h"
#include "ZEMOIgesSheetCreator.h"
#include "ZEMOStreamFormatter.h"
#include "ZEMOTopologyAsTrim.h"
#include "body_fixture.h"
#include "exporter_fixture.h"
#include "samples.h"
#include "iges_boundary_141.h"
#include "iges_crvparsurf_142.h"
#include "iges_entity_attribs.h"
#include "iges_options.h"
#include "writer_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using kiges_test::addHoledSquare;
using kiges_test::addSolid;
using kiges_test::BoxShell;
using kiges_test::IgesFileBuilder;
using kiges_test::ReadFixture;

/// How far p is from the boundary of the square [lo, hi]^2 in the plane z = 0.
double offSquare(const ZEMOPoint3D& p, double lo, double hi)
{
    const double c = 0.5 * (lo + hi), h = 0.5 * (hi - lo);
    return std::fabs(std::max(std::fabs(p.x() - c), std::fabs(p.y() - c)) - h) + std::fabs(p.z());
}

/// Samples of a read-back face's boundaries: per loop, the model points of its parameter
/// curves on the face's surface and the points of its edges' curves.
struct Boundary {
    std::vector<ZEMOPoint3D> onSurface, onEdges;
    ZEMOBox3D box; ///< of both
};

std::vector<Boundary> sampleFace(const iges_entityHandle& e)
{
    std::vector<Boundary> loops;
    const IGES_FaceTagHandle face = IGES_FaceTag::make(e);
    EXPECT_TRUE(face->isValidFace());
    const Hb_Surface3Handle surface = face->wrappedSurface();
    for (int l = 0; l < face->getNumberOfLoops(); ++l) {
        Boundary b;
        const IGES_LoopTagHandle loop = face->getLoopAt(l);
        for (int c = 0; c < loop->getNumberOfCoedges(); ++c) {
            const IGES_CoedgeTagHandle coedge = loop->getCoedgeAt(c);
            const ZEMOCurve2DHandle pcurve = coedge->wrappedPCurve();
            const Hb_Domain d = coedge->getDomain();
            for (int i = 0; i <= 8 && pcurve && surface; ++i)
                b.onSurface.push_back(surface->eval(pcurve->eval(d.low() + d.length() * i / 8.0)));
            const IGES_EdgeTagHandle edge = coedge->getEdge();
            const ZEMOCurve3DHandle curve = edge ? edge->wrappedCurve() : ZEMOCurve3DHandle();
            const Hb_Domain de = edge ? edge->getDomain() : Hb_Domain();
            for (int i = 0; i <= 8 && curve; ++i)
                b.onEdges.push_back(curve->eval(de.low() + de.length() * i / 8.0));
        }
        for (const auto* list : {&b.onSurface, &b.onEdges})
            for (const ZEMOPoint3D& p : *list)
                b.box.Add(p);
        loops.push_back(b);
    }
    face->unHook();
    return loops;
}

/// Every sample of loop l of a read-back face lies on the square squares[l] and the loop's box
/// spans it; the loop has parameter-curve samples exactly when `onSurface`, edge-curve samples
/// exactly when `onEdges`.
void expectOnSquares(const std::vector<Boundary>& loops, const std::vector<std::array<double, 2>>& squares,
                     bool onSurface, bool onEdges = true)
{
    ASSERT_EQ(loops.size(), squares.size());
    for (std::size_t l = 0; l < loops.size(); ++l) {
        SCOPED_TRACE("loop " + std::to_string(l));
        const double lo = squares[l][0], hi = squares[l][1];
        EXPECT_EQ(loops[l].onSurface.empty(), !onSurface);
        EXPECT_EQ(loops[l].onEdges.empty(), !onEdges);
        for (const auto* list : {&loops[l].onSurface, &loops[l].onEdges})
            for (const ZEMOPoint3D& p : *list)
                EXPECT_LT(offSquare(p, lo, hi), 1e-6);
        EXPECT_NEAR(loops[l].box.GetMax().x() - loops[l].box.GetMin().x(), hi - lo, 1e-6);
        EXPECT_NEAR(loops[l].box.GetMax().y() - loops[l].box.GetMin().y(), hi - lo, 1e-6);
    }
}

// ---- envelopes made here: a square on the plane z = 0 -------------------------------------------

Hb_Domain unitDomain() { return Hb_Domain(0.0, 1.0, Hb_Def::FuzzKnot); }

/// A straight 2D B-spline from a to b over [0, 1].
ZEMOCurve2DHandle pline(const ZEMOPoint2D& a, const ZEMOPoint2D& b)
{
    ZEMOPolygonWeight2D polygon;
    polygon.Add(ZEMOWeightPoint2D(a.x(), a.y(), 1.0));
    polygon.Add(ZEMOWeightPoint2D(b.x(), b.y(), 1.0));
    const double knots[] = {0, 0, 1, 1};
    return ZEMOCurve2D::Make(ZEMOBSCurve2D::Make(
        ZEMOBSCurveDef2D(ZEMOBSplineDef2D(Hb_Partition(knots, 4, 1, false, Hb_Def::FuzzKnot), polygon, false))));
}

Hb_Surface3Handle planeZ0()
{
    return Hb_Surface3Handle(new Hb_Surface3(
        Hb_Plane3::Make(Hb_Plane3Def(ZEMOPoint3D(0, 0, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0)))));
}

/// A contour through the corners `xy` and back to the first, with model lines and parameter
/// lines (u, v) = (x, y); the parameter line of piece `shifted` is moved by (0.25, 0), so that
/// it meets neither neighbour.
Hb_ContourHandle contour(const std::vector<ZEMOPoint2D>& xy, bool outer, bool withModel = true, bool withParam = true,
                         int shifted = -1)
{
    ZEMODynamicArray<Hb_JordonHandle> jordons;
    const Hb_Surface3Handle surface = planeZ0();
    for (std::size_t i = 0; i < xy.size(); ++i) {
        const ZEMOPoint2D a = xy[i], b = xy[(i + 1) % xy.size()];
        const ZEMOPoint3D a3(a.x(), a.y(), 0), b3(b.x(), b.y(), 0);
        const ZEMOCurve3DHandle line =
            withModel ? ZEMOCurve3D::Make(ZEMOLine3D::Make(ZEMOLineDef3D(a3, b3 - a3))) : ZEMOCurve3DHandle();
        const ZEMOPoint2D shift(static_cast<int>(i) == shifted ? 0.25 : 0.0, 0.0);
        const ZEMOCurve2DHandle p = withParam ? pline(a + shift, b + shift) : ZEMOCurve2DHandle();
        jordons.Add(Hb_JordonHandle(new Hb_Jordon(line, unitDomain(), a3, b3, surface, p, nullptr)));
    }
    return Hb_ContourHandle(new Hb_GivenContour(jordons, outer));
}

std::vector<ZEMOPoint2D> square(double lo, double hi, bool clockwise = false)
{
    if (clockwise)
        return {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}};
    return {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
}

Hb_RegionHandle region(const std::vector<Hb_ContourHandle>& contours, std::uintptr_t id = 0)
{
    ZEMODynamicArray<Hb_ContourHandle> list;
    for (const Hb_ContourHandle& c : contours)
        list.Add(c);
    const Hb_RegionHandle r(new Hb_GivenRegion(planeZ0(), Hb_Span(Hb_Domain(0, 10, Hb_Def::FuzzKnot), Hb_Domain(0, 10, Hb_Def::FuzzKnot)), list));
    r->setProgenitorId(id);
    return r;
}

Hb_EnvelopeHandle envelope(const std::vector<Hb_RegionHandle>& regions)
{
    ZEMODynamicArray<Hb_RegionHandle> list;
    for (const Hb_RegionHandle& r : regions)
        list.Add(r);
    return Hb_EnvelopeHandle(new Hb_GivenEnvelope(list));
}

// ---- the test state -----------------------------------------------------------------------------

class SheetCreatorTest : public kiges_test::WriterTest {
protected:
    void SetUp() override
    {
        kiges_test::WriterTest::SetUp();
        ZEMOIgesLoader();
        m_status = IGES_Def::current_status;
        IGES_OptionDoc::initialize();
        IGES_OptionDoc::setExportSheetType(IGES_OptionDoc::TrimmedSurface);
        IGES_OptionDoc::setOptWriteTrimCurvePref(2);
        IGES_OptionDoc::setOptWrite2DCurvePref(1);
        IGES_OptionDoc::setOptWriteAsSplines(false);
        IGES_OptionDoc::setOptWriteCurvesAsSplines(false);
        IGES_OptionDoc::setOptWriteCurvesAsSplineinSplineBody(false);
        IGES_OptionDoc::setOptWritePlanarSheetAsBoundedPlane(false);
        IGES_System::getSink().installOutputStream(&m_sink);
        m_events = ZEMOEventBus::GetEventBus().Subscribe([this](const ZEMOEvent& e) {
            if (const auto* s = dynamic_cast<const ZEMOStartConversionStageEvent*>(&e))
                m_stages.push_back(s->GetStage() + " " + std::to_string(s->GetCount()) + (s->IsFinished() ? " done" : ""));
            if (const auto* t = dynamic_cast<const ZEMOStartTranslateEntityEvent*>(&e))
                m_entities.push_back(t->GetIndex());
        });
    }
    void TearDown() override
    {
        ZEMOEventBus::GetEventBus().Unsubscribe(m_events);
        IGES_System::getSink().installOutputStream();
        IGES_OptionDoc::setExportSheetType(IGES_OptionDoc::TrimmedSurface);
        IGES_OptionDoc::setOptWriteTrimCurvePref(2);
        IGES_OptionDoc::setOptWrite2DCurvePref(0);
        IGES_OptionDoc::setOptWritePlanarSheetAsBoundedPlane(false);
        IGES_Def::current_status = m_status;
        kiges_test::WriterTest::TearDown();
    }

    /// The creator's body written and read back: the sampled boundaries of each read-back
    /// root of `type`.
    std::vector<std::vector<Boundary>> readFaces(const IGES_BodyTagHandle& body, const std::string& name, int type)
    {
        const ZEMODynamicArray<iges_entityHandle> written = body->getEnt();
        for (int i = 0; i < written.Count(); ++i)
            written[i]->set_iges_status(0);
        IGES_Def::current_status = IGES_Def::STATUS_READING;
        std::vector<std::vector<Boundary>> faces;
        const ZEMODynamicArray<iges_entityHandle> read = readFileRoots(writeFileRoots(written, name));
        for (int i = 0; i < read.Count(); ++i)
            if (read[i]->entity_id() == type)
                faces.push_back(sampleFace(read[i]));
        return faces;
    }

    /// Runs a creator on `env` with the reader's exporter `x` (or none) and no context.
    IGES_BodyTagHandle run(const Hb_EnvelopeHandle& env, ZEMOBRepExporter* x = nullptr, bool expected = true)
    {
        IGES_Def::current_status = IGES_Def::STATUS_WRITING;
        ZEMOIgesSheetCreator creator(x, nullptr);
        EXPECT_EQ(creator.create(env), expected);
        return creator.getBody();
    }

    ZEMOStringOutputStream m_sink;
    std::vector<std::string> m_stages;
    std::vector<int> m_entities;
    int m_events = 0;
    IGES_Def::STATUS m_status = IGES_Def::STATUS_IDLE;
};

/// The holed sheet of two faces and a box solid of side 10, read as the stand-in host reads.
struct Source {
    Source() : file(build())
    {
        IGES_Def::current_status = IGES_Def::STATUS_READING;
        ZEMODynamicArray<iges_entityHandle> trims;
        trims.Add(file.at(sheet[0]));
        trims.Add(file.at(sheet[1]));
        holes = IGES_BodyTagHandle(new IGES_BodyTag(trims));
        box = IGES_BodyTagHandle(new IGES_BodyTag(file.at(solid)));
        bare = IGES_BodyTagHandle(new IGES_BodyTag(file.at(surface)));
    }
    IgesFileBuilder build()
    {
        IgesFileBuilder b;
        solid = addSolid(b, BoxShell(b, {0, 0, 0}, 10).shell);
        sheet[0] = addHoledSquare(b);
        sheet[1] = addHoledSquare(b, 7, 2);
        surface = b.entity(128, "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,10.,0.,"
                                "10.,10.,0.,0.,1.,0.,1.;");
        return b;
    }
    static void* row(const IGES_BodyTagHandle& body) { return static_cast<IGES_EntityTag*>(body.get()); }

    int solid = 0, surface = 0;
    int sheet[2] = {0, 0};
    ReadFixture file;
    IGES_BodyTagHandle holes, box, bare;
};

// ---- tests --------------------------------------------------------------------------------------

TEST_F(SheetCreatorTest, HoledSheetsBecomeTrimmedSurfacesWhoseBoundariesLieOnTheFaces)
{
    Source source;
    IGES_DocumentTag document(true, false);
    ZEMOIgesBRepExporter x(document);
    const int before = iges_options::iw_cface;
    const IGES_BodyTagHandle body = run(x.GetEnvelopeFromBody(Source::row(source.holes)), &x);
    EXPECT_EQ(iges_options::iw_cface - before, 2);
    EXPECT_EQ(m_stages, (std::vector<std::string>{"TrimFace 2", "TrimFace 2 done"}));
    EXPECT_EQ(m_entities, (std::vector<int>{1, 2}));
    EXPECT_EQ(IGES_ObserverUtil::IgesFaceEdgeVerticesTranslationPhase.observable()->done, 2);

    const ZEMODynamicArray<iges_entityHandle> faces = body->getEnt();
    ASSERT_EQ(faces.Count(), 2);
    for (int f = 0; f < 2; ++f) {
        const auto* t = dynamic_cast<const iges_trimsurf_144*>(faces[f].get());
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->get_outer_crv().IsValid());
        EXPECT_EQ(t->get_n_inner_crvs(), 1);
        // Both curves, each parameter-space member marked as such, the preference as set.
        const iges_crvparsurf_142Handle outer = t->get_outer_crv();
        ASSERT_TRUE(outer->get_2D_curve().IsValid());
        ASSERT_TRUE(outer->get_3D_curve().IsValid());
        EXPECT_EQ(outer->get_2D_curve()->entity_use(), IGES_USE_2D_PARAMETRIC);
        EXPECT_EQ(outer->getPreference(), 2);
        EXPECT_EQ(outer->get_surface(), t->get_surface());
    }
    // Read back, the outer boundary is the square and the inner one the hole, in both spaces.
    const auto read = readFaces(body, "holes.igs", 144);
    ASSERT_EQ(read.size(), 2u);
    for (const auto& loops : read)
        expectOnSquares(loops, {{0, 10}, {3, 6}}, true);
}

TEST_F(SheetCreatorTest, WithoutOuterFlagsTheLastContourIsTheOuterBoundary)
{
    // The native envelope flags no contour: the hole, last, becomes the outer boundary.
    Source source;
    const IGES_BodyTagHandle body = run(source.holes->getEnvelope());
    const ZEMODynamicArray<iges_entityHandle> faces = body->getEnt();
    ASSERT_EQ(faces.Count(), 2);
    for (const auto& loops : readFaces(body, "native.igs", 144))
        expectOnSquares(loops, {{3, 6}, {0, 10}}, true);

    // When the contour meant for the outer boundary gives no valid 142 (its model curve is two
    // lines there and back, without a parameter curve), the face is not written; with a
    // parameter curve the 142 keeps that alone.
    const std::vector<ZEMOPoint2D> sliver = {{1, 1}, {2, 1}};
    struct Case {
        const char* name;
        bool firstOuter, sliverParam;
        int faces, inner;
    } cases[] = {{"no outer flag", false, false, 0, 0},
                 {"first flagged outer", true, false, 1, 0},
                 {"no outer flag, parameter curves", false, true, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sink.clear();
        const IGES_BodyTagHandle written =
            run(envelope({region({contour(square(0, 10), c.firstOuter), contour(sliver, false, true, c.sliverParam)})}),
                nullptr, c.faces > 0);
        EXPECT_EQ(written->getEnt().Count(), c.faces);
        EXPECT_EQ(m_sink.text().find("Trim face create failed") != std::string::npos, c.faces == 0) << m_sink.text();
        if (c.faces) {
            const auto* t = dynamic_cast<const iges_trimsurf_144*>(written->getEnt()[0].get());
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->get_n_inner_crvs(), c.inner);
            const iges_crvparsurf_142Handle sliverBoundary = c.sliverParam ? t->get_outer_crv() : iges_crvparsurf_142Handle();
            if (sliverBoundary.IsValid()) {
                EXPECT_FALSE(sliverBoundary->get_3D_curve().IsValid());
                EXPECT_TRUE(sliverBoundary->get_2D_curve().IsValid());
                EXPECT_EQ(sliverBoundary->getPreference(), 1);
            }
        }
    }
}

TEST_F(SheetCreatorTest, CurvePreferencesChooseTheCurvesAndAPrefWithinTheFileRange)
{
    struct Case {
        int trimPref, pref2d;
        bool splines;
        int pref;
        bool hasB, hasC;
    } cases[] = {
        {0, 1, false, 0, true, true},  {1, 1, false, 1, true, true},  {2, 1, false, 2, true, true},
        {3, 1, false, 2, false, true}, {4, 1, false, 1, true, false}, {5, 1, false, 3, true, true},
        {7, 1, false, 0, true, true},  {-1, 1, false, 0, true, true}, {2, 0, false, 2, false, true},
        {2, 0, true, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("trim preference " + std::to_string(c.trimPref) + ", 2D preference " + std::to_string(c.pref2d) +
                     (c.splines ? ", spline surfaces" : ""));
        IGES_OptionDoc::setOptWriteTrimCurvePref(c.trimPref);
        IGES_OptionDoc::setOptWrite2DCurvePref(c.pref2d);
        IGES_OptionDoc::setOptWriteAsSplines(c.splines);
        const IGES_BodyTagHandle body = run(envelope({region({contour(square(0, 10), true)})}));
        ASSERT_EQ(body->getEnt().Count(), 1);
        const auto* t = dynamic_cast<const iges_trimsurf_144*>(body->getEnt()[0].get());
        ASSERT_NE(t, nullptr);
        const iges_crvparsurf_142Handle outer = t->get_outer_crv();
        ASSERT_TRUE(outer.IsValid());
        EXPECT_EQ(outer->getPreference(), c.pref);
        EXPECT_EQ(outer->get_2D_curve().IsValid(), c.hasB);
        EXPECT_EQ(outer->get_3D_curve().IsValid(), c.hasC);

        // Read back, the boundary is the square in every space it was written in.
        const auto read = readFaces(body, "pref.igs", 144);
        ASSERT_EQ(read.size(), 1u);
        expectOnSquares(read[0], {{0, 10}}, c.hasB, c.hasC);
    }
    IGES_OptionDoc::setOptWriteAsSplines(false);
}

TEST_F(SheetCreatorTest, ParameterCurvesThatDoNotMeetAreJoinedAndTheChainIsClosed)
{
    struct Case {
        const char* name;
        std::vector<ZEMOPoint2D> corners;
        int shifted;
        int members;
    } cases[] = {
        {"closed square", square(0, 10), -1, 4},
        {"second piece moved", square(0, 10), 1, 6},
        {"last piece moved", square(0, 10), 3, 6},
        {"one open piece", {{0, 0}, {10, 0}}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hb_ContourHandle k = contour(c.corners, true, false, true, c.shifted);
        if (c.corners.size() == 2) {
            // One open parameter curve: only the piece from the first corner to the second.
            ZEMODynamicArray<Hb_JordonHandle> one;
            one.Add(k->getJordons()[0]);
            k = Hb_ContourHandle(new Hb_GivenContour(one, true));
        }
        const IGES_BodyTagHandle body = run(envelope({region({k})}));
        ASSERT_EQ(body->getEnt().Count(), 1);
        const auto* t = dynamic_cast<const iges_trimsurf_144*>(body->getEnt()[0].get());
        ASSERT_NE(t, nullptr);
        const auto* param = dynamic_cast<const iges_compcur_102*>(t->get_outer_crv()->get_2D_curve().get());
        ASSERT_NE(param, nullptr);
        const int expected = c.members ? c.members : 2;
        ASSERT_EQ(param->GetCount(), expected);
        // Every member starts where the one before it ends, and the chain ends where it began.
        for (int i = 0; i < expected; ++i) {
            const iges_genpoint3 end = param->get_curve(i)->getEndPoint();
            const iges_genpoint3 next = param->get_curve((i + 1) % expected)->getStartPoint();
            EXPECT_TRUE(end == next) << "member " << i;
            EXPECT_EQ(param->get_curve(i)->entity_use(), IGES_USE_2D_PARAMETRIC);
        }
    }
}

TEST_F(SheetCreatorTest, APieceWithoutModelCurveBoundsTheFaceByItsParameterCurves)
{
    // The square's second side has only its parameter line: the model lines of the other three
    // would leave the boundary open, so the parameter curves bound the face, whatever the
    // preferences would have dropped. A piece that the surface takes to one point (added at a
    // corner) leaves the model boundary closed: the preferences choose as for a whole square.
    struct Case {
        int trimPref, pref2d;
        bool pointPiece;
        int pref;
        bool hasB, hasC;
    } cases[] = {
        {3, 1, false, 1, true, false}, {2, 0, false, 1, true, false}, {2, 1, false, 1, true, false},
        {3, 1, true, 2, false, true},  {2, 1, true, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("trim preference " + std::to_string(c.trimPref) + ", 2D preference " + std::to_string(c.pref2d) +
                     (c.pointPiece ? ", point piece" : ""));
        IGES_OptionDoc::setOptWriteTrimCurvePref(c.trimPref);
        IGES_OptionDoc::setOptWrite2DCurvePref(c.pref2d);
        ZEMODynamicArray<Hb_JordonHandle> jordons = contour(square(0, 10), true)->getJordons();
        if (c.pointPiece)
            jordons.Add(Hb_JordonHandle(new Hb_Jordon(ZEMOCurve3DHandle(), unitDomain(), ZEMOPoint3D(0, 0, 0),
                                                      ZEMOPoint3D(0, 0, 0), planeZ0(),
                                                      pline(ZEMOPoint2D(0, 0), ZEMOPoint2D(0, 0)), nullptr)));
        else
            jordons[1] = Hb_JordonHandle(new Hb_Jordon(ZEMOCurve3DHandle(), unitDomain(), ZEMOPoint3D(10, 0, 0),
                                                       ZEMOPoint3D(10, 10, 0), planeZ0(),
                                                       pline(ZEMOPoint2D(10, 0), ZEMOPoint2D(10, 10)), nullptr));
        const IGES_BodyTagHandle body =
            run(envelope({region({Hb_ContourHandle(new Hb_GivenContour(jordons, true))})}));
        ASSERT_EQ(body->getEnt().Count(), 1);
        const auto* t = dynamic_cast<const iges_trimsurf_144*>(body->getEnt()[0].get());
        ASSERT_NE(t, nullptr);
        const iges_crvparsurf_142Handle outer = t->get_outer_crv();
        ASSERT_TRUE(outer.IsValid());
        EXPECT_EQ(outer->getPreference(), c.pref);
        EXPECT_EQ(outer->get_2D_curve().IsValid(), c.hasB);
        EXPECT_EQ(outer->get_3D_curve().IsValid(), c.hasC);
        if (const auto* param = dynamic_cast<const iges_compcur_102*>(outer->get_2D_curve().get())) {
            EXPECT_EQ(param->GetCount(), c.pointPiece ? 5 : 4);
        }

        const auto read = readFaces(body, "partial.igs", 144);
        ASSERT_EQ(read.size(), 1u);
        expectOnSquares(read[0], {{0, 10}}, c.hasB, c.hasC);
    }
}

TEST_F(SheetCreatorTest, BoundedSurfacesHaveOneModelSpaceBoundaryPerContour)
{
    IGES_OptionDoc::setExportSheetType(IGES_OptionDoc::BoundedSurface);
    Source source;
    IGES_DocumentTag document(true, false);
    ZEMOIgesBRepExporter x(document);
    const IGES_BodyTagHandle body = run(x.GetEnvelopeFromBody(Source::row(source.holes)), &x);
    ASSERT_EQ(body->getEnt().Count(), 2);
    const auto* b = dynamic_cast<const iges_bddsurf_143*>(body->getEnt()[0].get());
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->get_no_of_boundaries(), 2);
    for (int k = 0; k < 2; ++k) {
        const iges_boundary_141Handle boundary = b->get_boundary(k);
        EXPECT_EQ(boundary->get_no_of_curves(), 1);
        EXPECT_TRUE(boundary->get_3D_curve_orientation(0));
        EXPECT_EQ(boundary->get_boundary_type(), 0);
        EXPECT_EQ(boundary->get_curve_preference(), 1);
        EXPECT_EQ(boundary->get_3D_curve(0)->entity_id(), 102);
    }
    const auto read = readFaces(body, "bounded.igs", 143);
    ASSERT_EQ(read.size(), 2u);
    for (const auto& loops : read)
        expectOnSquares(loops, {{0, 10}, {3, 6}}, false);
}

TEST_F(SheetCreatorTest, ASolidWrappedAsTrimmedFacesGivesOneTrimmedSurfacePerFace)
{
    Source source;
    IGES_DocumentTag document(true, false);
    ZEMOIgesBRepExporter x(document);
    ZEMOTopologyAsTrim wrapped(x);
    void* box = Source::row(source.box);
    void* holes = Source::row(source.holes);

    // The wrapper: the solid is a sheet of its six faces; other bodies pass unchanged.
    EXPECT_FALSE(wrapped.IsSolidBody(box));
    EXPECT_TRUE(wrapped.IsSheetBody(box));
    EXPECT_EQ(wrapped.NumberOfLumps(box), 0);
    EXPECT_EQ(wrapped.NumberOfFacesOfBody(box), 0);
    EXPECT_EQ(wrapped.NumberOfEdgesOfBody(box), 0);
    ASSERT_EQ(wrapped.NumberOfTrimFaces(box), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(wrapped.TrimFaceAt(box, i), x.FaceOfBodyAt(box, i));
    EXPECT_EQ(wrapped.GetNumberOfVerticesFromBody(box), 8);
    EXPECT_EQ(wrapped.NumberOfTrimFaces(holes), 2);
    EXPECT_EQ(wrapped.TrimFaceAt(holes, 1), x.TrimFaceAt(holes, 1));
    EXPECT_TRUE(wrapped.IsSheetBody(holes));
    ZEMOAttributeExporter* a = nullptr;
    ZEMOAttributeExporter* b = nullptr;
    wrapped.GetAttributeExporter(a);
    x.GetAttributeExporter(b);
    EXPECT_EQ(a, b);

    const Hb_EnvelopeHandle env = wrapped.GetEnvelopeFromBody(box);
    ASSERT_TRUE(env.IsValid());
    const ZEMODynamicArray<Hb_RegionHandle> regions = env->getRegionList();
    ASSERT_EQ(regions.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(regions[i]->getProgenitorId(), reinterpret_cast<std::uintptr_t>(x.FaceOfBodyAt(box, i)));
        ASSERT_EQ(regions[i]->getContours().Count(), 1);
        EXPECT_TRUE(regions[i]->getContours()[0]->isOuter());
    }
    EXPECT_FALSE(x.GetEnvelopeFromBody(box)->getRegionList().Count() != 6);

    const IGES_BodyTagHandle body = run(env, &wrapped);
    ASSERT_EQ(body->getEnt().Count(), 6);
    const auto read = readFaces(body, "box.igs", 144);
    ASSERT_EQ(read.size(), 6u);
    ZEMOBox3D all;
    for (const auto& loops : read) {
        ASSERT_EQ(loops.size(), 1u);
        ASSERT_FALSE(loops[0].onEdges.empty());
        for (const ZEMOPoint3D& p : loops[0].onEdges) {
            // On an edge of the box: at least two coordinates at 0 or 10.
            int atSide = 0;
            for (const double c : {p.x(), p.y(), p.z()})
                atSide += std::fabs(c) < 1e-6 || std::fabs(c - 10) < 1e-6;
            EXPECT_GE(atSide, 2);
            all.Add(p);
        }
        // Each face spans one side of the box in two directions.
        const ZEMOPoint3D size = loops[0].box.GetMax() - loops[0].box.GetMin();
        EXPECT_NEAR(size.x() + size.y() + size.z(), 20.0, 1e-6);
    }
    EXPECT_NEAR((all.GetMax() - all.GetMin()).Length(), std::sqrt(300.0), 1e-6);
}

TEST_F(SheetCreatorTest, TheHostIdentityReachesTheCallbackAtFullWidth)
{
    // An identifier above 2^32 reaches the "TrimFace" callback whole.
    const std::uintptr_t id = sizeof(std::uintptr_t) > 4 ? (std::uintptr_t(1) << 40) + 0x1234 : 0x81234567u;
    struct Document : ZEMODocument {
        explicit Document(const char* type) : m_type(type) {}
        const char* GetDocumentType() const override { return m_type; }
        const char* m_type;
    } writer("IGES"), reader("HOST");
    Hb_ImportContext context(&writer, &reader);
    IGES_Def::current_status = IGES_Def::STATUS_WRITING;
    ZEMOIgesSheetCreator creator(nullptr, &context);
    ASSERT_TRUE(creator.create(envelope({region({contour(square(0, 10), true)}, id)})));
    const Hb_ObsWraper callback = Hb_ImportMachine::fetchCallbackForEntity("TrimFace", "IGES", "HOST", false);
    ASSERT_TRUE(callback.isValid());
    const auto& pairs = callback.observable()->entityCallbacks;
    ASSERT_FALSE(pairs.empty());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pairs.back().first), id);
}

TEST_F(SheetCreatorTest, EnvelopesWithoutUsableFacesWriteNothing)
{
    // No regions: false after the stage event with count 0, finished.
    EXPECT_TRUE(run(envelope({}), nullptr, false)->getEnt().Count() == 0);
    EXPECT_EQ(m_stages, (std::vector<std::string>{"TrimFace 0", "TrimFace 0 done"}));
    // An empty handle: false, and no stage.
    m_stages.clear();
    run(Hb_EnvelopeHandle(), nullptr, false);
    EXPECT_TRUE(m_stages.empty());

    struct Case {
        const char* name;
        Hb_RegionHandle region;
    } cases[] = {
        {"no contour", region({})},
        {"degenerate span, no model curves",
         Hb_RegionHandle(new Hb_GivenRegion(planeZ0(), Hb_Span(unitDomain(), Hb_Domain(1, 1, 0.0)),
                                         region({contour(square(0, 10), true, false, true)})->getContours()))},
        {"no surface", Hb_RegionHandle(new Hb_GivenRegion(Hb_Surface3Handle(), Hb_Span(unitDomain(), unitDomain()),
                                                        region({contour(square(0, 10), true)})->getContours()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_entities.clear();
        m_sink.clear();
        EXPECT_EQ(run(envelope({c.region}), nullptr, false)->getEnt().Count(), 0);
        EXPECT_TRUE(m_entities.empty()); // a failed face reports nothing
        EXPECT_TRUE(m_sink.text().empty());
    }
}

TEST_F(SheetCreatorTest, AttributesAndLayersOfTheSourceFacesAreCarriedOver)
{
    // The second holed square is red on level 7; the attributes go onto each written face
    // under the two options.
    Source source;
    IGES_DocumentTag document(true, false);
    ZEMOIgesBRepExporter x(document);
    struct Case {
        bool attributes, layers;
        int level;
        bool coloured;
    } cases[] = {{false, false, 0, false}, {true, false, 7, true}, {false, true, 7, false}, {true, true, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes ? "attributes" : "") + (c.layers ? " layers" : ""));
        IGES_OptionDoc::setOptTransferAttribToIges(c.attributes);
        IGES_OptionDoc::setOptTransferLayer(c.layers);
        const IGES_BodyTagHandle body = run(x.GetEnvelopeFromBody(Source::row(source.holes)), &x);
        ASSERT_EQ(body->getEnt().Count(), 2);
        EXPECT_EQ(body->getEnt()[0]->level(), 0);
        EXPECT_EQ(body->getEnt()[1]->level(), c.level);
        EXPECT_EQ(body->getEnt()[1]->color() == iges_entity_attribs::IGES_RED, c.coloured);
    }
    IGES_OptionDoc::setOptTransferAttribToIges(false);
    IGES_OptionDoc::setOptTransferLayer(false);
}

TEST_F(SheetCreatorTest, TheHostsAbortPassesOnAndLeavesTheStageOpen)
{
    // The abort is raised at every poll in turn; each stopped creator lets go of what it made
    // (the sanitizer build checks for leaks) and does not finish its stage.
    Source source;
    IGES_DocumentTag document(true, false);
    ZEMOIgesBRepExporter x(document);
    const Hb_EnvelopeHandle env = x.GetEnvelopeFromBody(Source::row(source.holes));
    int stopped = 0;
    for (long polls = 0; polls < 10000; ++polls) {
        m_stages.clear();
        Hb_ErrMgr::requestAbortAfterPolls(polls);
        bool aborted = false;
        int faces = 0;
        try {
            IGES_Def::current_status = IGES_Def::STATUS_WRITING;
            ZEMOIgesSheetCreator creator(&x, nullptr);
            creator.create(env);
            faces = creator.getBody()->getEnt().Count();
        } catch (const ZEMOAbortException&) {
            aborted = true;
        }
        Hb_ErrMgr::requestAbortAfterPolls(-1);
        Hb_ErrMgr::setAbortRequested(false);
        if (!aborted) {
            EXPECT_EQ(faces, 2);
            break;
        }
        ++stopped;
        EXPECT_EQ(m_stages, (std::vector<std::string>{"TrimFace 2"}));
    }
    EXPECT_GE(stopped, 2);
}

TEST_F(SheetCreatorTest, UntrimmedFacesAreWrittenAsTheirBareSurface)
{
    // A face whose only loops are curve-less (degenerate loops, as on a closed surface) covers
    // its whole surface, in either sheet type.
    for (const auto type : {IGES_OptionDoc::TrimmedSurface, IGES_OptionDoc::BoundedSurface}) {
        IGES_OptionDoc::setExportSheetType(type);
        const IGES_BodyTagHandle whole = run(envelope({region({contour(square(0, 10), true, false, false)})}));
        ASSERT_EQ(whole->getEnt().Count(), 1);
        EXPECT_EQ(whole->getEnt()[0]->entity_id(), 122);
        EXPECT_TRUE(whole->getEnt()[0]->is_independent());
    }
    IGES_OptionDoc::setExportSheetType(IGES_OptionDoc::TrimmedSurface);

    // The read-side attribute exporter calls a face on a bare 128 untrimmed.
    Source source;
    IGES_DocumentTag document(true, false);
    ZEMOIgesBRepExporter x(document);
    const IGES_BodyTagHandle body = run(x.GetEnvelopeFromBody(Source::row(source.bare)), &x);
    ASSERT_EQ(body->getEnt().Count(), 1);
    EXPECT_EQ(body->getEnt()[0]->entity_id(), 128);
    EXPECT_EQ(ZEMOIgesSheetCreator::getBareSurface(body->getEnt()[0]).IsValid(), false);
}

TEST_F(SheetCreatorTest, PlanarSheetsBecomeBoundedPlanesWhenAsked)
{
    IGES_OptionDoc::setOptWritePlanarSheetAsBoundedPlane(true);
    const IGES_BodyTagHandle body = run(envelope({region({contour(square(0, 10), true)})}));
    ASSERT_EQ(body->getEnt().Count(), 1);
    const iges_entityHandle plane = body->getEnt()[0];
    ASSERT_EQ(plane->entity_id(), 108);
    EXPECT_EQ(plane->form(), 1);
    const auto read = readFaces(body, "plane.igs", 108);
    ASSERT_EQ(read.size(), 1u);
    expectOnSquares(read[0], {{0, 10}}, false);
    // A face with a hole stays a trimmed surface.
    const IGES_BodyTagHandle holed =
        run(envelope({region({contour(square(0, 10), true), contour(square(3, 6, true), false)})}));
    ASSERT_EQ(holed->getEnt().Count(), 1);
    EXPECT_EQ(holed->getEnt()[0]->entity_id(), 144);
}

} // namespace

namespace {

// Every sheet and every solid (offered as trimmed faces) of the sample files is written, as
// trimmed and as bounded surfaces, and the file read back gives one valid face per face written.
TEST_F(SheetCreatorTest, SampleSheetsAndSolidsWriteFacesThatReadBack)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int regions = 0, written = 0;
    std::string dropped;
    for (const std::string& path : kiges_test::all_sample_files()) {
        SCOPED_TRACE(path);
        IGES_Def::current_status = IGES_Def::STATUS_READING;
        kiges_test::ExporterWalk<> walk(path);
        if (walk.result != 0)
            continue;
        ZEMOTopologyAsTrim wrapped(walk.exporter);
        for (const auto type : {IGES_OptionDoc::TrimmedSurface, IGES_OptionDoc::BoundedSurface}) {
            IGES_OptionDoc::setExportSheetType(type);
            ZEMODynamicArray<iges_entityHandle> faces;
            for (int i = 0; i < walk.exporter.NumberOfBodies(); ++i) {
                void* body = walk.exporter.BodyAt(i);
                if (!wrapped.IsSheetBody(body))
                    continue;
                const Hb_EnvelopeHandle env = wrapped.GetEnvelopeFromBody(body);
                const int n = env->getRegionList().Count();
                IGES_Def::current_status = IGES_Def::STATUS_WRITING;
                ZEMOIgesSheetCreator creator(&wrapped, nullptr);
                creator.create(env);
                const ZEMODynamicArray<iges_entityHandle> made = creator.getBody()->getEnt();
                regions += n;
                written += made.Count();
                if (made.Count() != n)
                    dropped += " " + path + " type " + std::to_string(type) + " body " + std::to_string(i) + ": " +
                               std::to_string(n - made.Count());
                for (int k = 0; k < made.Count(); ++k) {
                    made[k]->set_iges_status(0);
                    faces.Add(made[k]);
                }
                creator.getBody()->release();
            }
            if (faces.Count() == 0)
                continue;
            IGES_Def::current_status = IGES_Def::STATUS_READING;
            const ZEMODynamicArray<iges_entityHandle> read = readFileRoots(writeFileRoots(faces, "sample.igs"));
            int valid = 0;
            for (int k = 0; k < read.Count(); ++k) {
                if (!IGES_isFaceType(read[k]->entity_id()))
                    continue;
                const IGES_FaceTagHandle face = IGES_FaceTag::make(read[k]);
                valid += face->isValidFace();
                face->unHook();
            }
            EXPECT_EQ(valid, faces.Count());
        }
    }
    EXPECT_GT(written, 0);
    EXPECT_EQ(dropped, "");
    EXPECT_EQ(written, regions);
}

} // namespace
