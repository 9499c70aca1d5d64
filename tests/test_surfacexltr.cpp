// Surface and trimmed-surface translators: every host surface kind, on faces that run with and
// against it under identity, scaled and swapping parameter maps, written, saved, read back from
// the file and sampled. The surface translator's analytic entities are compared with the host
// surface through the read-side surface tag, its other entities and every entity of the
// trimmed-surface translator by their IGES definitions: the entity at IGES parameters p is the
// face at map(p), for the map the translator leaves. Then the kinds' own cases: cone angles,
// reference directions, flat faces, apex, torus kinds, the blend refusal.
#include <gtest/gtest.h>

#include "Hb_BlendSurface3.h"
#include "Hb_ErrMgr.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "ZEMOFilePath.h"
#include "ZEMOStreamFormatter.h"
#include "host_curve_fixture.h"
#include "iges_analytic_surfaces.h"
#include "iges_api_read.h"
#include "iges_api_write.h"
#include "iges_direction_123.h"
#include "iges_plane_108.h"
#include "iges_surfacetag.h"
#include "iges_surfacexltr.h"
#include "iges_trimsurfacexltr.h"
#include "surface_eval.h"
#include "writer_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using kiges_test::XYZ;

namespace {

constexpr double kPi = Hb_Def::ZEMOPI;

ZEMOPoint3D pt(const XYZ& p) { return {p.x, p.y, p.z}; }

// Takes its argument by value because Normalize changes the point in place; the caller's vector
// stays as it was.
ZEMOPoint3D unit(ZEMOPoint3D v)
{
    v.Normalize();
    return v;
}

// The knot fuzz given here is the same tolerance the spline partitions below are built with, so
// ranges and knots are compared on one scale.
Hb_Domain dom(double a, double b) { return Hb_Domain(a, b, Hb_Def::FuzzKnot); }
Hb_Span span(double u0, double u1, double v0, double v1) { return Hb_Span(dom(u0, u1), dom(v0, v1)); }

// ---- host surfaces ---------------------------------------------------------------------------

ZEMOBSplineNetDef3D rationalNet()
{
    // The sizes have to fit together: nine u knots of degree 3 leave 9 - 3 - 1 = 5 control points
    // and seven v knots of degree 2 leave 7 - 2 - 1 = 4, the 5 x 4 net filled below. The surface
    // runs over u in [0, 2.5] and v in [1, 3]. The v range does not start at zero, so a translator
    // that dropped the offset would be seen.
    const std::vector<double> uk = {0, 0, 0, 0, 1, 2.5, 2.5, 2.5, 2.5};
    const std::vector<double> vk = {1, 1, 1, 2, 3, 3, 3};
    ZEMOPolygonNetWeight3D net(5);
    // The weights differ along j and one point, (2, 1), has the weight 2.5, so the surface is
    // truly rational. With equal weights a lost or misordered weight would leave the shape
    // unchanged and the tests would still pass.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            net[i].Add(ZEMOWeightPoint3D(ZEMOPoint3D(i, j + 0.2 * i, std::sin(1.3 * i) * std::cos(0.9 * j)),
                                         i == 2 && j == 1 ? 2.5 : 1.0 + 0.1 * j));
    return ZEMOBSplineNetDef3D(Hb_Partition(uk, 3, false, Hb_Def::FuzzKnot), Hb_Partition(vk, 2, false, Hb_Def::FuzzKnot), net);
}

const ZEMOPoint3D kC(1, -2, 0.5);
const ZEMOPoint3D kX = unit(ZEMOPoint3D(1, 1, 0));
// Not perpendicular to kX: their scalar product is about 0.2. kM is perpendicular to both, so kX,
// kM and kZ form the right-handed frame, and kZ is kN with its part along kX taken out, not kN
// itself.
const ZEMOPoint3D kN = unit(ZEMOPoint3D(0, 0.3, -1));
const ZEMOPoint3D kM = unit(kN.VectorProduct(kX));
// Needs no normalizing, since kX and kM are perpendicular unit vectors.
const ZEMOPoint3D kZ = kX.VectorProduct(kM);

// The base circle has radius 1.5 about kC. An angle of 0 gives sine 0, a cylinder in the same
// definition, which is how the table below gets its 192 row from this function.
Hb_BaseSurface3Handle cone(double angle)
{
    return Hb_Cone3::Make(Hb_Cone3Def(ZEMOEllipseDef3D(kC, kX * 1.5, kM * 1.5), std::cos(angle), std::sin(angle)));
}

ZEMOBaseCurve3DHandle spline() { return ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(hostcurve::wavySpline())); }
ZEMOBaseCurve3DHandle arc() { return ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(5, 0, 1), kX * 1.5, kM * 1.5)); }
// The unequal axes, 2.0 and 0.75, make this an ellipse, so it is expected as a 104 where the
// circle of arc() is expected as a 100.
ZEMOBaseCurve3DHandle conicArc() { return ZEMOEllipse3D::Make(ZEMOEllipseDef3D(ZEMOPoint3D(5, 0, 1), kX * 2.0, kM * 0.75)); }
ZEMOBaseCurve3DHandle line() { return ZEMOLine3D::Make(ZEMOLineDef3D(ZEMOPoint3D(3, 1, 0), ZEMOPoint3D(1, 0.5, 2))); }

// One row of the table that both translators are run over. The two type columns differ for the
// plane, cylinder, cone, sphere and torus, which the surface translator writes as analytic
// entities and the trimmed-surface translator as 120 or 122. The remaining rows name the same type
// twice.
struct Kind {
    const char* name;
    // A function and not a surface, so each case builds its own instance and nothing done to one
    // case's surface can reach another.
    std::function<Hb_BaseSurface3Handle()> make;
    Hb_Span face;    // the face's box in the definition's parameters
    int surfaceType; // what the surface translator writes
    int trimType;    // what the trimmed-surface translator writes
    bool arcGeneratrix = false; // a 120 of an arc written by the curve translator
};

// Later tests pick rows by index: 0 to 4 are the analytic kinds, 5 to 8 the spun ones, 9 the swept
// spline, 12 the B-spline and 13 the offset plane. Add new rows at the end, or those tests will
// run on other surfaces than their expected numbers describe.
const Kind kKinds[] = {
    {"plane", [] { return Hb_Plane3::Make(Hb_Plane3Def(kC, ZEMOPoint3D(2, 0, 1), ZEMOPoint3D(0, 3, 0.5))); },
     span(-1, 2, 0.5, 3), 190, 122},
    {"cylinder", [] { return cone(0.0); }, span(0.3, 2.5, -1, 2), 192, 120},
    {"cone", [] { return cone(kPi / 6); }, span(0.3, 2.5, 0.5, 2), 194, 120},
    {"sphere",
     [] { return Hb_Ellipsoid3::Make(Hb_Ellipsoid3Def(kC, kX * 3.0, kM * 3.0, kZ * 3.0)); },
     span(0.2, 2.0, -0.8, 1.0), 196, 120, true},
    {"torus", [] { return Hb_Torus3::Make(Hb_Torus3Def(kC, kN, kX * 3.0, 1.0, true)); }, span(0.5, 3.0, -1, 2), 198, 120, true},
    {"spun spline", [] { return Hb_SpunSurface3::Make(Hb_SpunSurface3Def(spline(), ZEMOPoint3D(0, -6, 0), ZEMOPoint3D(1, 0, 0.2), dom(0, 5))); },
     span(0.5, 4.0, 0.2, 2.2), 120, 120},
    {"spun arc", [] { return Hb_SpunSurface3::Make(Hb_SpunSurface3Def(arc(), ZEMOPoint3D(), ZEMOPoint3D(0, 0, 1), dom(0, 2 * kPi))); },
     span(0.4, 2.9, 0.2, 2.2), 120, 120},
    {"spun conic", [] { return Hb_SpunSurface3::Make(Hb_SpunSurface3Def(conicArc(), ZEMOPoint3D(), ZEMOPoint3D(0, 0, 1), dom(0, 2 * kPi))); },
     span(0.4, 2.9, 0.2, 2.2), 120, 120},
    {"spun line", [] { return Hb_SpunSurface3::Make(Hb_SpunSurface3Def(line(), ZEMOPoint3D(), ZEMOPoint3D(0, 0, 1), dom(-1, 2))); },
     span(-0.5, 1.5, 0.2, 2.2), 120, 120},
    {"swept spline", [] { return Hb_SweptSurface3::Make(Hb_SweptSurface3Def(spline(), ZEMOPoint3D(0.5, -1, 2))); },
     span(0.5, 4.5, -0.5, 1.5), 122, 122},
    {"swept arc", [] { return Hb_SweptSurface3::Make(Hb_SweptSurface3Def(arc(), ZEMOPoint3D(0.5, -1, 2))); },
     span(0.4, 2.9, -0.5, 1.5), 122, 122},
    {"swept conic", [] { return Hb_SweptSurface3::Make(Hb_SweptSurface3Def(conicArc(), ZEMOPoint3D(0.5, -1, 2))); },
     span(0.4, 2.9, -0.5, 1.5), 122, 122},
    {"bspline", [] { return Hb_BSSurface3::Make(Hb_BSSurface3Def(rationalNet())); }, span(0.2, 2.2, 1.2, 2.8), 128, 128},
    {"offset plane",
     [] { return Hb_OffsetSurface3::Make(Hb_OffsetSurface3Def(Hb_Plane3::Make(Hb_Plane3Def(kC, kX, kM)), 0.7)); },
     span(-1, 2, 0.5, 3), 140, 140},
    {"offset bspline",
     [] { return Hb_OffsetSurface3::Make(Hb_OffsetSurface3Def(Hb_BSSurface3::Make(Hb_BSSurface3Def(rationalNet())), -0.3)); },
     span(0.2, 2.2, 1.2, 2.8), 140, 140},
};

/// A face's map (face to definition parameters) and whether it swaps u and v.
struct MapCase {
    const char* name;
    // The flag of the first map is what tells a swap: isU() false on it means that u and v change
    // places. The tests derive the expected sense from that flag alone.
    Hb_LinMapExt first, second;
};

// Each map is a scale and an offset. In the second row u goes to 2u - 1 and v to -0.5v + 1, so the
// definition box [-1, 2] x [0.5, 3] of the plane is the face box [0, 1.5] x [-4, 1]. The negative
// scale turns the ends of the v range round, which the inverse map has to put back in order.
const MapCase kMaps[] = {
    {"identity", Hb_LinMapExt(Hb_LinMap(), true), Hb_LinMapExt(Hb_LinMap(), false)},
    {"scaled, v reversed", Hb_LinMapExt(Hb_LinMap(2.0, -1.0), true), Hb_LinMapExt(Hb_LinMap(-0.5, 1.0), false)},
    {"swapped", Hb_LinMapExt(Hb_LinMap(0.5, 0.2), false), Hb_LinMapExt(Hb_LinMap(-1.0, 0.3), true)},
};

Hb_BiLinMap faceMap(const MapCase& m) { return Hb_BiLinMap(m.first, m.second); }

/// The surface mirrored in the plane z = 1 (a reflection of the host's: cones negate their
/// axial scale and sine, ellipsoid frames turn left-handed, tori reverse their u).
Hb_BaseSurface3Handle mirrored(const Hb_BaseSurface3Handle& s)
{
    // Cloned first because apply changes the surface in place.
    Hb_BaseSurface3Handle m = s->clone();
    // The columns negate z and the shift adds 2, so z goes to 2 - z: 0.5 becomes 1.5 and 1 stays
    // where it is. The determinant is -1, which is what makes this a reflection and not a
    // rotation.
    m->apply(ZEMOMorph3D(ZEMOAffine3D::FromColumns(ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0), ZEMOPoint3D(0, 0, -1)),
                         ZEMOPoint3D(0, 0, 2), 1.0));
    return m;
}

// Middle of cell i of n, so the ends of the range are not sampled: for [0, 1] and n = 5 the values
// are 0.1, 0.3, 0.5, 0.7 and 0.9. This keeps samples off seams and box edges, where rounding could
// put a mapped point just outside.
double grid(const Hb_Domain& d, int i, int n) { return d.low() + d.length() * (i + 0.5) / n; }

/// The box of the surface's points over the span (a 9 x 9 grid and the corners).
ZEMOBox3D boxOver(const Hb_BaseSurface3& s, const Hb_Span& sp)
{
    // Both loops include 8, so the ends of the span are sampled as well. The box is that of the
    // samples, and a curved surface may reach slightly beyond it between them.
    ZEMOBox3D box;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j)
            box.Add(s.eval(ZEMOPoint2D(sp.u().low() + sp.u().length() * i / 8, sp.v().low() + sp.v().length() * j / 8)));
    return box;
}

/// Runs the surface translator's conversions directly with the map and sense it holds.
struct DirectConvert : Hb_SurfaceCallback3 {
    // Calling convert and not the translator's own doCallback leaves the translator with the map
    // the conversion composed; after a normal traverse getMap gives back the host's map instead.
    // The four overrides cover the kinds whose surfaceType is 120, 122, 128 or 140. The translator
    // is held by reference and must outlive this object.
    explicit DirectConvert(IGES_SurfaceTranslator& t) : xl(t) {}
    void doCallback(const Hb_OffsetSurface3Def& d, bool f) override { xl.convert(d, f); }
    void doCallback(const Hb_SweptSurface3Def& d, bool f) override { xl.convert(d, f); }
    void doCallback(const Hb_SpunSurface3Def& d, bool f) override { xl.convert(d, f); }
    void doCallback(const Hb_BSSurface3Def& d, bool f) override { xl.convert(d, f); }
    IGES_SurfaceTranslator& xl;
};

// Options, assertion reports and the message sink are shared by the whole process, so the fixture
// puts them into a known state before each test and takes its own stream out again afterwards.
class SurfaceXltrTest : public kiges_test::WriterTest {
protected:
    void SetUp() override
    {
        kiges_test::WriterTest::SetUp();
        IGES_OptionDoc::initialize();
        setCurveSplines(false);
        // Set for each test because the reference direction test ends with this option off.
        IGES_OptionDoc::setWriteMSBOSurfAsParam(true);
        IGES_OptionDoc::setWriteFlavor(IGES_OptionDoc::NoFlavor);
        // Tests below expect an empty list or an exact number of reports, so reports of an earlier
        // test must not be left in it.
        Hb_ErrMgr::clearAssertionReports();
        // Messages of the translators now go to m_sink, where a test can compare their text.
        IGES_System::getSink().installOutputStream(&m_sink);
    }
    void TearDown() override
    {
        // m_sink is a member and goes away with the fixture, so the sink must let go of it here;
        // otherwise it would keep a pointer to a destroyed stream.
        IGES_System::getSink().installOutputStream();
        setCurveSplines(false);
        IGES_OptionDoc::setWriteFlavor(IGES_OptionDoc::NoFlavor);
        kiges_test::WriterTest::TearDown();
    }
    static void setCurveSplines(bool on)
    {
        // An ASSERT in a helper leaves only the helper. If an option is refused the test is marked
        // as failed, but its body runs on.
        ASSERT_TRUE(IGES_OptionDoc::setOptWriteCurvesAsSplines(on));
        ASSERT_TRUE(IGES_OptionDoc::setOptWriteCurvesAsSplineinSplineBody(false));
    }

    iges_entityHandle roundTrip(const iges_surfaceHandle& surface)
    {
        return writeAndReadBack(iges_entityHandle(surface), "surface.igs");
    }

    ZEMOStringOutputStream m_sink;
};

/// The entity at IGES parameters p is the surface at map(p) over the IGES box, and its normal
/// agrees with the definition's (sense true) or opposes it (false).
void expectOnSurface(const kiges_test::SurfaceEval& entity, const Hb_BiLinMap& toTarget, const Hb_Span& targetSpan,
                     const std::function<ZEMOPoint3D(const ZEMOPoint2D&)>& target,
                     const std::function<ZEMOPoint3D(const ZEMOPoint2D&)>& definitionNormal, bool sense, double tol)
{
    // The map runs from IGES parameters to the target's, so its inverse carries the target box
    // back to the box to sample. Target and definitionNormal both take the mapped parameters, not
    // the IGES ones.
    const Hb_Span iges = targetSpan.apply(toTarget.inverse());
    const int n = 5;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double u = grid(iges.u(), i, n);
            const double v = grid(iges.v(), j, n);
            const ZEMOPoint2D t = toTarget.apply(ZEMOPoint2D(u, v));
            // The samples are cell middles, well inside the box, so a point that falls outside
            // after mapping shows that the map and its inverse do not agree.
            ASSERT_TRUE(targetSpan.isInside(t));
            const ZEMOPoint3D expected = target(t);
            ASSERT_LT((pt(entity(u, v)) - expected).Length(), tol) << "at IGES " << u << ", " << v;
            const double side = pt(kiges_test::normalOf(entity, u, v)).ScalarProduct(definitionNormal(t));
            // Besides the sign this limits the angle between two unit normals to about 8 degrees.
            // For sense false the product is negated, so opposed normals pass and agreeing ones
            // fail.
            EXPECT_GT(sense ? side : -side, 0.99) << "normal at IGES " << u << ", " << v;
        }
    }
}

// ---- the tables ---------------------------------------------------------------------------------

TEST_F(SurfaceXltrTest, TrimmedSurfacesAreTheFaceThroughTheMapTheyLeave)
{
    // The nested loops give 2 curve settings x 15 kinds x 2 mirror states x 3 maps x 2 senses, 360
    // cases, each with its own trip through a written entity. The trace text names the combination
    // that failed.
    for (const bool splines : {false, true}) {
        setCurveSplines(splines);
        for (const Kind& kind : kKinds) {
          for (const bool mirror : {false, true}) {
            for (const MapCase& m : kMaps) {
                for (const bool sense : {true, false}) {
                    SCOPED_TRACE(std::string(kind.name) + ", " + m.name + (sense ? ", forward" : ", reversed") +
                                 (splines ? ", spline curves" : "") + (mirror ? ", mirrored" : ""));
                    const Hb_BaseSurface3Handle base = mirror ? mirrored(kind.make()) : kind.make();
                    ASSERT_TRUE(base);
                    const Hb_Surface3 face(base, m.first, m.second, sense);
                    // The table's box is in the definition's parameters while the translator
                    // expects the face's, so the box goes back through the inverse of the face
                    // map.
                    const Hb_Span faceSpan = kind.face.apply(faceMap(m).inverse());
                    IGES_TrimSurfaceTranslator xl(faceSpan, boxOver(*base, kind.face));
                    face.traverse(&xl);
                    ASSERT_TRUE(xl.getSurface().IsValid());
                    EXPECT_EQ(xl.getSurface()->entity_id(), kind.trimType);
                    const bool swapped = !m.first.isU();
                    // A swap reverses the order of u and v and with it the normal, so it toggles
                    // the sense: a forward face with swapped parameters must report false, a
                    // reversed one true. A negative scale does not count: the row with v reversed
                    // expects the same sense as identity.
                    EXPECT_EQ(xl.getSense(), sense != swapped);

                    const iges_entityHandle back = roundTrip(xl.getSurface());
                    ASSERT_TRUE(back.IsValid());
                    const kiges_test::SurfaceEval eval = kiges_test::surfaceEval(back.get());
                    ASSERT_TRUE(eval);
                    // Two maps follow each other from here on: toFace goes from IGES parameters to
                    // the face's, toDefinition from the face's to those of the host definition.
                    const Hb_BiLinMap toFace = xl.getMap();
                    const Hb_BiLinMap toDefinition = faceMap(m);
                    // Only the sphere and torus rows carry this flag. Spun arcs and spun conics
                    // keep their native curves even with splines switched on, so they go through
                    // the full comparison below.
                    if (splines && kind.arcGeneratrix) {
                        // A 126 arc is not parametrised by its angle: the entity holds the
                        // face's points, but not at the parameters of the linear map.
                        const auto* rev = dynamic_cast<iges_revsurf_120*>(back.get());
                        ASSERT_NE(rev, nullptr);
                        EXPECT_EQ(rev->get_directrix()->entity_id(), 126);
                        const Hb_Span iges = faceSpan.apply(toFace.inverse());
                        for (int i = 0; i < 5; ++i) {
                            for (int j = 0; j < 5; ++j) {
                                const ZEMOPoint3D p = pt(eval(grid(iges.u(), i, 5), grid(iges.v(), j, 5)));
                                // invert gives the parameters of a point on the base surface and
                                // eval returns to space, so the distance is near zero only if the
                                // point lies on the surface. This test does not depend on how the
                                // entity is parametrised.
                                EXPECT_LT((base->eval(base->invert(p)) - p).Length(), 1e-8);
                            }
                        }
                        continue;
                    }
                    // Points are compared through the face, normals through the base surface: the
                    // face parameters are mapped on to the definition's before the frame is taken.
                    // The sense the translator reports then says whether the entity's normal
                    // should agree with the definition's.
                    expectOnSurface(
                        eval, toFace, faceSpan, [&](const ZEMOPoint2D& f) { return face.eval(f); },
                        [&](const ZEMOPoint2D& f) {
                            Hb_Flat3 frame;
                            base->eval(toDefinition.apply(f), &frame);
                            return frame.normal();
                        },
                        xl.getSense(), 1e-6);

                    // The reader's host surface of the entity read back, through the tag's
                    // maps, is the face through the translator's map.
                    const IGES_SurfaceTagHandle tag(
                        new IGES_SurfaceTag(iges_surfaceHandle(dynamic_cast<iges_surface*>(back.get())), false));
                    const Hb_BaseSurface3Handle read = tag->getHbSurface();
                    ASSERT_TRUE(read);
                    const Hb_Span iges = faceSpan.apply(toFace.inverse());
                    for (int i = 0; i < 3; ++i) {
                        for (int j = 0; j < 3; ++j) {
                            const double u = grid(iges.u(), i, 3);
                            const double v = grid(iges.v(), j, 3);
                            // The tag's two maps turn IGES parameters into those of the host
                            // surface that was read, one coordinate each. This checks the reader's
                            // parameters against the writer's map, which the comparison by IGES
                            // definition above does not touch.
                            const ZEMOPoint3D p =
                                read->eval(ZEMOPoint2D(tag->getUMap().apply(u), tag->getVMap().apply(v)));
                            EXPECT_LT((p - face.eval(toFace.apply(ZEMOPoint2D(u, v)))).Length(), 1e-6);
                        }
                    }
                }
            }
          }
        }
    }
}

TEST_F(SurfaceXltrTest, SurfacesAreTheHostSurfaceInItsOwnOrientation)
{
    for (const Kind& kind : kKinds) {
      for (const bool mirror : {false, true}) {
        for (const MapCase& m : kMaps) {
            for (const bool sense : {true, false}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + m.name + (sense ? ", forward" : ", reversed") + (mirror ? ", mirrored" : ""));
                const Hb_BaseSurface3Handle base = mirror ? mirrored(kind.make()) : kind.make();
                const Hb_Surface3 face(base, m.first, m.second, sense);
                // Unlike the trimmed-surface translator this one takes only the face's box in its
                // parameters, no box in space.
                IGES_SurfaceTranslator xl(kind.face.apply(faceMap(m).inverse()));
                face.traverse(&xl);
                ASSERT_TRUE(xl.getSurface().IsValid());
                EXPECT_EQ(xl.getSurface()->entity_id(), kind.surfaceType);
                // A mirrored cylinder, cone, sphere or torus runs against the IGES normal.
                const bool turned = mirror && kind.surfaceType >= 192 && kind.surfaceType <= 198;
                // Swap and reflection each toggle the sense, so two of them cancel: for a forward
                // face, swapped parameters and a mirrored sphere, (true != true) != true gives
                // true. The plane, type 190, is outside the turned range, as its definition takes
                // the reflection along with its normal.
                EXPECT_EQ(xl.getSense(), (sense != !m.first.isU()) != turned);
                EXPECT_TRUE(xl.getData());
                // The map the host handed is given back.
                const ZEMOPoint2D probe(0.3, -0.7);
                EXPECT_NEAR(xl.getMap().apply(probe).x(), faceMap(m).apply(probe).x(), 1e-15);
                EXPECT_NEAR(xl.getMap().apply(probe).y(), faceMap(m).apply(probe).y(), 1e-15);

                const iges_entityHandle back = roundTrip(xl.getSurface());
                ASSERT_TRUE(back.IsValid());
                // eval fills the frame at the given definition parameters, and its normal is the
                // reference for both branches below.
                const auto definitionNormal = [&](const ZEMOPoint2D& d) {
                    Hb_Flat3 frame;
                    base->eval(d, &frame);
                    return frame.normal();
                };
                // The entities 120, 122, 128 and 140 are evaluated by their own definitions, point
                // for point at given parameters. The analytic types from 190 up go through the
                // reader's host surface further down.
                if (kind.surfaceType <= 140) {
                    const kiges_test::SurfaceEval eval = kiges_test::surfaceEval(back.get());
                    ASSERT_TRUE(eval);
                    // The written entity over the definition's parameters through the map the
                    // conversion composes when it runs in the definition's parameters.
                    IGES_SurfaceTranslator direct(kind.face);
                    DirectConvert run(direct);
                    base->traverse(&run);
                    ASSERT_TRUE(direct.getSurface().IsValid());
                    expectOnSurface(
                        eval, direct.getMap(), kind.face, [&](const ZEMOPoint2D& d) { return base->eval(d); },
                        definitionNormal, true, 1e-6);
                    continue;
                }
                // Analytic entities: the read side's host surface holds the face's points, with
                // the definition's normal.
                const Hb_BaseSurface3Handle read = IGES_SurfaceTagHandle(new IGES_SurfaceTag(iges_surfaceHandle(
                                                                             dynamic_cast<iges_surface*>(back.get())), false))
                                                       ->getHbSurface();
                ASSERT_TRUE(read);
                for (int i = 0; i < 5; ++i) {
                    for (int j = 0; j < 5; ++j) {
                        const ZEMOPoint2D d(grid(kind.face.u(), i, 5), grid(kind.face.v(), j, 5));
                        const ZEMOPoint3D p = base->eval(d);
                        Hb_Flat3 frame;
                        // The surface read back may have other parameters than the base, so the
                        // point is first inverted on it. A single eval then gives both the nearest
                        // point and the normal there.
                        read->eval(read->invert(p), &frame);
                        EXPECT_LT((frame.point() - p).Length(), 1e-8);
                        const double side = frame.normal().ScalarProduct(definitionNormal(d));
                        // A mirrored cylinder, cone, sphere or torus comes back with its normal
                        // against the definition's, the same turn that the reported sense was
                        // checked for above.
                        EXPECT_GT(turned ? -side : side, 0.999);
                    }
                }
            }
        }
      }
    }
}

// ---- the surface translator's own cases ---------------------------------------------------------

bool hasRefdir(const iges_surfaceHandle& s)
{
    const auto* a = dynamic_cast<const iges_analytic_surface*>(s.get());
    // The cast gives null for an empty handle or an entity of another class, and the answer is
    // then false without reading a reference direction.
    return a && a->get_refdir().IsValid();
}

// Calls doCallback directly with chosen cosine and sine values, including ones that no angle gives
// exactly.
TEST_F(SurfaceXltrTest, ConeAnglesChooseCylinderOrConeAndTheirUnit)
{
    struct Case {
        const char* name;
        double cosine, sine;
        IGES_OptionDoc::Flavor flavor;
        int type;
        double angle;
    };
    const double a30 = kPi / 6;
    // The same 30 degree cone is expected as 30.0 without a flavor and as pi / 6 for AutoCAD, so
    // the unit follows the flavor. The cosine of magnitude 1 + 1e-13 stands for rounding: an arc
    // cosine of it would be NaN. A cosine of 1e-14, a right angle within rounding, is expected as
    // a cylinder as well.
    const Case cases[] = {
        {"cosine 1", 1.0, 0.0, IGES_OptionDoc::NoFlavor, 192, 0.0},
        {"30 degrees", std::cos(a30), std::sin(a30), IGES_OptionDoc::NoFlavor, 194, 30.0},
        {"30 degrees for AutoCAD", std::cos(a30), std::sin(a30), IGES_OptionDoc::AutoCAD, 194, a30},
        {"cosine magnitude above 1", -1.0 - 1e-13, 0.0, IGES_OptionDoc::NoFlavor, 192, 0.0},
        {"right angle", 1e-14, 1.0, IGES_OptionDoc::NoFlavor, 192, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IGES_OptionDoc::setWriteFlavor(c.flavor);
        IGES_SurfaceTranslator xl(span(0, 1, 0, 1));
        xl.doCallback(Hb_Cone3Def(ZEMOEllipseDef3D(kC, kX * 1.5, kM * 1.5), c.cosine, c.sine), true);
        ASSERT_TRUE(xl.getSurface().IsValid());
        ASSERT_EQ(xl.getSurface()->entity_id(), c.type);
        // A 192 holds no angle, so the angle column is read for the 194 rows alone.
        if (c.type == 194) {
            EXPECT_NEAR(dynamic_cast<iges_conesurf_194*>(xl.getSurface().get())->get_angle(), c.angle, 1e-12);
        }
        EXPECT_NEAR(dynamic_cast<iges_analytic_surface*>(xl.getSurface().get())->get_location()->x(), kC.x(), 1e-15);
    }
}

TEST_F(SurfaceXltrTest, ReferenceDirectionsOnlyForParametrisedSolidSurfacesAndTheNegativeTorus)
{
    for (const bool param : {true, false}) {
        SCOPED_TRACE(param ? "parametrised" : "not parametrised");
        IGES_OptionDoc::setWriteMSBOSurfAsParam(param);
        // The first five rows of the table: plane, cylinder, cone, sphere and torus.
        const Hb_BaseSurface3Handle surfaces[] = {kKinds[0].make(), kKinds[1].make(), kKinds[2].make(), kKinds[3].make(),
                                                  kKinds[4].make()};
        for (const Hb_BaseSurface3Handle& s : surfaces) {
            IGES_SurfaceTranslator xl(span(0, 1, 0, 1));
            s->traverse(&xl);
            ASSERT_TRUE(xl.getSurface().IsValid());
            EXPECT_EQ(hasRefdir(xl.getSurface()), param) << xl.getSurface()->entity_id();
            if (auto* sphere = dynamic_cast<iges_sphsurf_196*>(xl.getSurface().get())) {
                // The form number has to go with the presence of the reference direction: 1 with
                // it, 0 without.
                EXPECT_EQ(sphere->form(), param ? 1 : 0);
                EXPECT_NEAR(sphere->get_radius(), 3.0, 1e-14);
            }
        }
    }
    // Flag false: the IGES torus with a negative major radius.
    IGES_SurfaceTranslator xl(span(0, 1, 0, 1));
    // The host keeps the major radius positive and marks this kind by the flag; in the IGES entity
    // the sign of the radius carries it, so 3.0 becomes -3.0 while the minor radius stays
    // positive.
    xl.doCallback(Hb_Torus3Def(kC, kN, kX * 3.0, 1.0, false), true);
    auto* torus = dynamic_cast<iges_torsurf_198*>(xl.getSurface().get());
    ASSERT_NE(torus, nullptr);
    EXPECT_DOUBLE_EQ(torus->get_maj_rad(), -3.0);
    EXPECT_DOUBLE_EQ(torus->get_min_rad(), 1.0);
}

TEST_F(SurfaceXltrTest, BlendSurfacesAndUnknownKindsWriteNothing)
{
    const ZEMOPoint3D spinePoints[3] = {{0, 0, 0}, {2, 0.3, -0.2}, {4, 0, 0}};
    // Three points of degree 2 need 3 + 2 + 1 = 6 knots, so each curve is a single span over [0,
    // 2]. The three curves of the blend are copies of one shape moved by the shift.
    const auto quadratic = [&](const ZEMOPoint3D& shift) {
        ZEMOPolygonWeight3D poly;
        for (const ZEMOPoint3D& q : spinePoints)
            poly.Add(ZEMOWeightPoint3D(q + shift, 1.0));
        return ZEMOBSCurve3D::Make(ZEMOBSCurveDef3D(
            ZEMOBSplineDef3D(Hb_Partition(std::vector<double>{0, 0, 0, 2, 2, 2}, 2, false, Hb_Def::FuzzKnot), poly, false)));
    };
    const Hb_BaseSurface3Handle blend = Hb_BlendEdgeSurface3::Make(
        ZEMOBlendEdgeSurfaceDef(quadratic(ZEMOPoint3D()), quadratic(ZEMOPoint3D(0, 1, 0)), quadratic(ZEMOPoint3D(0, 0, 1))));
    ASSERT_TRUE(blend);
    // Lies inside the curves' range [0, 2], so the refusal that follows comes from the kind of
    // surface and not from a bad range.
    const Hb_Span sp = span(0.2, 1.8, 0, 1);
    IGES_SurfaceTranslator xl(sp);
    blend->traverse(&xl);
    EXPECT_FALSE(xl.getSurface().IsValid());
    EXPECT_FALSE(xl.getData());
    IGES_TrimSurfaceTranslator trim(sp, boxOver(*blend, sp));
    blend->traverse(&trim);
    EXPECT_FALSE(trim.getSurface().IsValid());
    // The fallback for a kind without a callback of its own must also leave the translator without
    // a surface.
    xl.doDefaultCallback();
    EXPECT_FALSE(xl.getSurface().IsValid());
}

TEST_F(SurfaceXltrTest, AReversedSplineFaceIsWrittenReversedInUAndTheAnalyticOnesReadBack)
{
    // Row 12 is the rational B-spline over u in [0, 2.5] and v in [1, 3], used with identity maps
    // and reversed sense.
    const Hb_Surface3 face(kKinds[12].make(), Hb_LinMapExt(Hb_LinMap(), true), Hb_LinMapExt(Hb_LinMap(), false), false);
    IGES_TrimSurfaceTranslator xl(kKinds[12].face, ZEMOBox3D());
    face.traverse(&xl);
    auto* bs = dynamic_cast<iges_bsplinesurf_128*>(xl.getSurface().get());
    ASSERT_NE(bs, nullptr);
    // Reversing negates the parameter, u' = -u, so [0, 2.5] becomes [-2.5, 0]; v keeps its range.
    EXPECT_DOUBLE_EQ(bs->getStartParamU(), -2.5);
    EXPECT_DOUBLE_EQ(bs->getEndParamU(), 0.0);
    EXPECT_DOUBLE_EQ(bs->getStartParamV(), 1.0);
    EXPECT_DOUBLE_EQ(bs->getEndParamV(), 3.0);
    // The read side's host surface of the written 128 is the net reversed.
    const Hb_BaseSurface3Handle data = xl.getData();
    ASSERT_TRUE(data);
    // The point at u = 0.7 of the base must therefore be found at -0.7 of the written surface,
    // with the same v.
    EXPECT_LT((data->eval(ZEMOPoint2D(-0.7, 1.5)) - face.getBase()->eval(ZEMOPoint2D(0.7, 1.5))).Length(), 1e-12);

    IGES_SurfaceTranslator plane(span(0, 1, 0, 1));
    kKinds[0].make()->traverse(&plane);
    ASSERT_TRUE(plane.getData());
}

// ---- the trimmed-surface translator's own cases ---------------------------------------------------

TEST_F(SurfaceXltrTest, FlatPlanarFacesAreWidenedFromTheirBoxOrRejected)
{
    // On this plane u is x and v is y, so the numbers expected below can be read straight from the
    // corners of the box.
    const Hb_BaseSurface3Handle plane = Hb_Plane3::Make(Hb_Plane3Def(ZEMOPoint3D(0, 0, 2), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0)));
    // u has the width 4 but v runs from 1 to 1, so the face's own box cannot give the plane an
    // extent in v.
    const Hb_Span flat = span(0, 4, 1, 1);
    ZEMOBox3D box;
    box.Add(ZEMOPoint3D(0, -1, 2));
    box.Add(ZEMOPoint3D(4, 3, 2));
    IGES_TrimSurfaceTranslator xl(flat, box);
    plane->traverse(&xl);
    ASSERT_TRUE(xl.getSurface().IsValid());
    // v takes the box's [-1, 3] and both ranges grow by half their length at each end.
    EXPECT_DOUBLE_EQ(xl.getVRange().low(), -3.0);
    EXPECT_DOUBLE_EQ(xl.getVRange().high(), 5.0);
    // u had a width of its own, [0, 4], and still grows by 2 at each end.
    EXPECT_DOUBLE_EQ(xl.getURange().low(), -2.0);
    EXPECT_DOUBLE_EQ(xl.getURange().high(), 6.0);
    EXPECT_TRUE(m_sink.text().empty());

    // This box has no extent in y either, so there is nothing to take the v range from and the
    // face is refused with a message.
    ZEMOBox3D line;
    line.Add(ZEMOPoint3D(0, 1, 2));
    line.Add(ZEMOPoint3D(4, 1, 2));
    IGES_TrimSurfaceTranslator rejected(flat, line);
    plane->traverse(&rejected);
    EXPECT_FALSE(rejected.getSurface().IsValid());
    EXPECT_EQ(m_sink.text(), std::string("Plane face with zero width rejected") + "\n");

    // Spun and swept faces without width and a box without extent are rejected too.
    m_sink.clear();
    const Hb_BaseSurface3Handle swept = kKinds[9].make();
    IGES_TrimSurfaceTranslator sweep(span(1, 1, 0, 0), ZEMOBox3D());
    swept->traverse(&sweep);
    EXPECT_FALSE(sweep.getSurface().IsValid());
    EXPECT_EQ(m_sink.text(), std::string("Sweep face with zero width rejected") + "\n");
    // The sink gathers text over all translators of the test, so it is cleared before each new
    // expectation.
    m_sink.clear();
    IGES_TrimSurfaceTranslator spin(span(0.3, 0.3, 0, 1), ZEMOBox3D());
    kKinds[5].make()->traverse(&spin);
    ASSERT_TRUE(spin.getSurface().IsValid());  // a spline generatrix takes its whole range
    EXPECT_TRUE(m_sink.text().empty());
    EXPECT_DOUBLE_EQ(spin.getURange().low(), 0.0);
    EXPECT_DOUBLE_EQ(spin.getURange().high(), 5.0);
    // An arc generatrix takes a full turn, a line the box's range widened by half at each end.
    IGES_TrimSurfaceTranslator arcSpin(span(0.3, 0.3, 0, 1), ZEMOBox3D());
    // A closed generatrix needs nothing from the box: the box is empty here and the range is still
    // 2 pi wide.
    kKinds[6].make()->traverse(&arcSpin);
    EXPECT_DOUBLE_EQ(arcSpin.getURange().high() - arcSpin.getURange().low(), 2 * kPi);
    const Hb_BaseSurface3Handle spunLine = kKinds[8].make();
    const Hb_Span lineFace = span(0.5, 0.5, 0.2, 2.2);
    // The face has no length along the line, so the box is taken over a wider piece, [0, 1] around
    // the 0.5 of the face.
    IGES_TrimSurfaceTranslator lineSpin(lineFace, boxOver(*spunLine, span(0.0, 1.0, 0.2, 2.2)));
    spunLine->traverse(&lineSpin);
    ASSERT_TRUE(lineSpin.getSurface().IsValid());
    // The box's corners lie off the surface: their nearest generatrix points reach beyond the
    // piece [0, 1] the box was taken over, and the widening adds half of that again.
    EXPECT_LT(lineSpin.getURange().low(), 0.0);
    EXPECT_GT(lineSpin.getURange().high(), 1.0);

    // Copies share the written surface.
    const IGES_TrimSurfaceTranslator copy(lineSpin);
    // The pointers are compared and not the contents: the copy refers to the same entity.
    EXPECT_EQ(copy.getSurface().get(), lineSpin.getSurface().get());
}

TEST_F(SurfaceXltrTest, PlanarFacesRunTheirDirectrixByTheSenseAndAsPlanesGiveA108)
{
    const Hb_BaseSurface3Handle plane = Hb_Plane3::Make(Hb_Plane3Def(ZEMOPoint3D(0, 0, 5), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0)));
    for (const bool sense : {true, false}) {
        const Hb_Surface3 face(plane, Hb_LinMapExt(Hb_LinMap(), true), Hb_LinMapExt(Hb_LinMap(), false), sense);
        IGES_TrimSurfaceTranslator xl(span(1, 3, 0, 2), ZEMOBox3D());
        face.traverse(&xl);
        auto* tab = dynamic_cast<iges_tabcyl_122*>(xl.getSurface().get());
        ASSERT_NE(tab, nullptr);
        auto* directrix = dynamic_cast<iges_line_110*>(tab->get_directrix().get());
        ASSERT_NE(directrix, nullptr);
        // Turning the directrix round is how the 122 takes the sense. Along x the line runs 1 to 3
        // or 3 to 1 while the sweep stays along +y, so the product of the two directions is +z or
        // -z.
        EXPECT_DOUBLE_EQ(directrix->getStartPoint().x(), sense ? 1.0 : 3.0);
        EXPECT_DOUBLE_EQ(directrix->getEndPoint().x(), sense ? 3.0 : 1.0);
        // The sweep ends at v = 2 for both senses; only the directrix is reversed.
        EXPECT_DOUBLE_EQ(tab->get_term_Pt().y(), 2.0);

        IGES_TrimSurfaceTranslator asPlane(span(1, 3, 0, 2), ZEMOBox3D());
        // Set by hand because the definition is passed in directly, without a face whose traverse
        // would hand over the sense.
        asPlane.setSense(sense);
        asPlane.doCallbackPlaneAsPlane(Hb_Plane3Def(ZEMOPoint3D(0, 0, 5), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 1, 0)), true);
        auto* p108 = dynamic_cast<iges_plane_108*>(asPlane.getSurface().get());
        ASSERT_NE(p108, nullptr);
        // All four coefficients change sign together: 0, 0, 1, 5 and 0, 0, -1, -5 describe the
        // same plane z = 5 with opposite normals. The location stays at z = 5 in both.
        const double side = sense ? 1.0 : -1.0;
        EXPECT_DOUBLE_EQ(p108->get_A(), 0.0);
        EXPECT_DOUBLE_EQ(p108->get_B(), 0.0);
        EXPECT_DOUBLE_EQ(p108->get_C(), side);
        EXPECT_DOUBLE_EQ(p108->get_D(), 5.0 * side);
        EXPECT_DOUBLE_EQ(p108->get_location(3), 5.0);
        EXPECT_EQ(p108->getIgesStatus(), 1);
        // Its map is the 122's.
        EXPECT_DOUBLE_EQ(asPlane.getMap().apply(ZEMOPoint2D(0.0, 1.0)).x(), xl.getMap().apply(ZEMOPoint2D(0.0, 1.0)).x());
    }
}

TEST_F(SurfaceXltrTest, ConeFacesWithoutLengthTakeTheirBoxAndStopAtTheApex)
{
    const Hb_BaseSurface3Handle c = cone(kPi / 6);
    const auto& def = dynamic_cast<const Hb_Cone3&>(*c).getDef();
    // A box from beyond the apex to 2 along the axis.
    ZEMOBox3D box;
    // The two points at v = 2 lie on opposite sides of the cone, at 0 and pi, and the third lies
    // past the apex on the far side. The range the box gives along the axis therefore crosses the
    // apex.
    box.Add(c->eval(ZEMOPoint2D(0.0, 2.0)));
    box.Add(c->eval(ZEMOPoint2D(kPi, 2.0)));
    box.Add(def.getApex() - def.normal() * 1.0);
    // The face's v range is [1, 1], which forces the translator to use the box.
    IGES_TrimSurfaceTranslator xl(span(0.5, 1.5, 1, 1), box);
    c->traverse(&xl);
    auto* rev = dynamic_cast<iges_revsurf_120*>(xl.getSurface().get());
    ASSERT_NE(rev, nullptr);
    auto* generatrix = dynamic_cast<iges_line_110*>(rev->get_directrix().get());
    ASSERT_NE(generatrix, nullptr);
    const iges_genpoint3 start = generatrix->getStartPoint();
    // Without a stop at the apex the widened range would run on to the other half of the cone, and
    // the revolved line would cross its own axis.
    EXPECT_LT((ZEMOPoint3D(start.x(), start.y(), start.z()) - def.getApex()).Length(), 1e-12);
    // The far end lies on the cone beyond the box's end, which was widened by half.
    const iges_genpoint3 end = generatrix->getEndPoint();
    const ZEMOPoint3D far(end.x(), end.y(), end.z());
    EXPECT_LT((c->eval(c->invert(far)) - far).Length(), 1e-9);
    EXPECT_GT(c->invert(far).y(), 2.0);
    // The regular cone must pass without a report; the negative sine below is what brings them.
    EXPECT_TRUE(Hb_ErrMgr::assertionReports().empty());

    // Negative sines assert (evaluation and inversion) and the face is written all the same.
    IGES_TrimSurfaceTranslator odd(span(0.5, 1.5, 1, 1), box);
    odd.doCallback(Hb_Cone3Def(ZEMOEllipseDef3D(kC, kX * 1.5, kM * 1.5), std::cos(0.3), -std::sin(0.3), -1.0), true);
    EXPECT_TRUE(odd.getSurface().IsValid());
    ASSERT_FALSE(Hb_ErrMgr::assertionReports().empty());
    EXPECT_EQ(Hb_ErrMgr::assertionReports().front().source, "iges_trimsurfacexltr");
    // This number and the one below are the reported places of two assertions in the translator's
    // source. Adding or removing lines above them there changes the values expected here.
    EXPECT_EQ(Hb_ErrMgr::assertionReports().front().line, 335);
    EXPECT_EQ(Hb_ErrMgr::assertionReports().back().line, 306);
}

TEST_F(SurfaceXltrTest, EveryTorusKindGivesTheArcOfItsTubeThatStaysOffTheAxis)
{
    struct Case {
        const char* name;
        double major, minor;
        bool flag;
        Hb_Span face;
        double arc; // the generatrix's angle
    };
    // The tube's distance from the axis at angle t is major + minor * cos(t), with major taken
    // negative when the flag is false. For 0.5 and 1.0 it reaches zero at cos(t) = -0.5, leaving 4
    // pi / 3 of the tube; with the flag false at cos(t) = 0.5, leaving 2 pi / 3. With 3.0 it does
    // not reach zero, so the full turn remains. The narrow faces lie inside their arcs.
    const Case cases[] = {
        {"ordinary", 3.0, 1.0, true, span(0.5, 3.0, -1, 2), 2 * kPi},
        {"negative, wide", 3.0, 1.0, false, span(0.5, 3.0, -1, 2), 2 * kPi},
        {"negative, narrow", 0.5, 1.0, false, span(0.5, 3.0, -0.8, 0.9), 2 * std::acos(0.5)},
        {"self-intersecting", 0.5, 1.0, true, span(0.5, 3.0, -1, 1.5), 2 * (kPi - std::acos(0.5))},
    };
    for (const Case& c : cases) {
        for (const bool sense : {true, false}) {
            // Identity and swapped are enough here; the scaled map is covered by the table test.
            for (const MapCase& m : {kMaps[0], kMaps[2]}) {
                SCOPED_TRACE(std::string(c.name) + ", " + m.name + (sense ? ", forward" : ", reversed"));
                const Hb_BaseSurface3Handle base = Hb_Torus3::Make(Hb_Torus3Def(kC, kN, kX * c.major, c.minor, c.flag));
                ASSERT_TRUE(base);
                const Hb_Surface3 face(base, m.first, m.second, sense);
                const Hb_Span faceSpan = c.face.apply(faceMap(m).inverse());
                IGES_TrimSurfaceTranslator xl(faceSpan, ZEMOBox3D());
                face.traverse(&xl);
                const iges_entityHandle back = roundTrip(xl.getSurface());
                ASSERT_TRUE(back.IsValid());
                const kiges_test::OwnCurve arcCurve =
                    kiges_test::ownCurve(dynamic_cast<iges_revsurf_120*>(back.get())->get_directrix().get());
                ASSERT_TRUE(arcCurve.at);
                // The directrix is an arc with its angle as parameter, so the length of its range
                // is the angle expected. It is the whole usable arc and not the face's v range:
                // the ordinary torus has a face of [-1, 2] and still gives 2 pi.
                EXPECT_NEAR(arcCurve.t1 - arcCurve.t0, c.arc, 1e-9);
                const Hb_BiLinMap toDefinition = faceMap(m);
                expectOnSurface(
                    kiges_test::surfaceEval(back.get()), xl.getMap(), faceSpan, [&](const ZEMOPoint2D& f) { return face.eval(f); },
                    [&](const ZEMOPoint2D& f) {
                        Hb_Flat3 frame;
                        base->eval(toDefinition.apply(f), &frame);
                        return frame.normal();
                    },
                    xl.getSense(), 1e-6);
            }
        }
    }
    // A torus without a major radius asserts.
    IGES_TrimSurfaceTranslator xl(span(0, 1, 0, 1), ZEMOBox3D());
    // A zero vector gives neither a major radius nor a direction for it.
    xl.doCallback(Hb_Torus3Def(kC, kN, ZEMOPoint3D(), 1.0, true), true);
    EXPECT_FALSE(xl.getSurface().IsValid());
    // Exactly one report also shows that none of the torus cases above raised an assertion, since
    // the list was last cleared in SetUp.
    ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 1u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, 705);
}

TEST_F(SurfaceXltrTest, OffsetFacesAgainstTheirSurfaceNegateTheDistanceAndArcGeneratricesStayNative)
{
    for (const bool sense : {true, false}) {
        const Hb_Surface3 face(kKinds[13].make(), Hb_LinMapExt(Hb_LinMap(), true), Hb_LinMapExt(Hb_LinMap(), false), sense);
        IGES_TrimSurfaceTranslator xl(kKinds[13].face, ZEMOBox3D());
        face.traverse(&xl);
        auto* off = dynamic_cast<iges_offsetsurf_140*>(xl.getSurface().get());
        ASSERT_NE(off, nullptr);
        // The reversed face has the opposite normal, so the same points need the opposite
        // distance: 0.7 along n is -0.7 along -n.
        EXPECT_DOUBLE_EQ(off->getOffsetDist(), sense ? 0.7 : -0.7);
        // The surface translator writes the offset in the surface's own orientation.
        IGES_SurfaceTranslator solid(kKinds[13].face);
        face.traverse(&solid);
        // Here the sense travels beside the entity and not inside it, so the distance keeps its
        // sign and getSense tells the two faces apart.
        EXPECT_DOUBLE_EQ(dynamic_cast<iges_offsetsurf_140*>(solid.getSurface().get())->getOffsetDist(), 0.7);
        EXPECT_EQ(solid.getSense(), sense);
    }
    setCurveSplines(true);
    // With spline output switched on, the spun arc must still be written with a 100 and the spun
    // ellipse with a 104 as directrix, not with a 126. This is why these two rows keep angle
    // parameters in the table test.
    for (const Kind* kind : {&kKinds[6], &kKinds[7]}) {
        IGES_SurfaceTranslator xl(kind->face);
        kind->make()->traverse(&xl);
        auto* rev = dynamic_cast<iges_revsurf_120*>(xl.getSurface().get());
        ASSERT_NE(rev, nullptr);
        EXPECT_EQ(rev->get_directrix()->entity_id(), kind == &kKinds[6] ? 100 : 104);
    }
}

} // namespace
