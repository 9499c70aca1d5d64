// Splitting of ruled surfaces and tabulated cylinders whose rails or directrix are composite
// curves, checked by geometry: every piece is sampled against the members it is made of
// (computed here from the fixture's own numbers), neighbouring pieces share their ruling
// lines, and the tabulated pieces lie on the unsplit surface and cover it.
#include <gtest/gtest.h>

#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_compcur_102.h"
#include "iges_factories.h"
#include "iges_line_110.h"
#include "iges_morph.h"
#include "iges_point_116.h"
#include "iges_ruledsurf_118.h"
#include "iges_surfacetagutil.h"
#include "iges_tabcyl_122.h"
#include "scan_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using P3 = ZEMOPoint3D;

constexpr double kTol = 1e-9;

std::string xyz(const P3& p)
{
    using kiges_test::real;
    return real(p.x()) + "," + real(p.y()) + "," + real(p.z());
}

P3 lerp(const P3& a, const P3& b, double t) { return a * (1.0 - t) + b * t; }

// The placement used wherever a fixture entity carries a 124: a quarter turn about z, then a
// shift by (10, 0, 0).
const char* const kTurnRecord = "124,0.,-1.,0.,10.,1.,0.,0.,0.,0.,0.,1.,0.;";
P3 turn(const P3& p) { return P3(10.0 - p.y(), p.x(), p.z()); }

// A rail member between two vertices: 'L' a line, 'Q' a quadratic B-spline bulging by +z, 'C'
// one bulging by +y (in the plane z = 0); each over the parameters [0, 1].
P3 bulge(char kind) { return kind == 'Q' ? P3(0, 0, 1) : P3(0, 1, 0); }

P3 memberAt(char kind, const P3& a, const P3& b, double t)
{
    if (kind == 'L')
        return lerp(a, b, t);
    const P3 mid = lerp(a, b, 0.5) + bulge(kind);
    return a * ((1 - t) * (1 - t)) + mid * (2 * t * (1 - t)) + b * (t * t);
}

std::string memberRecord(char kind, const P3& a, const P3& b)
{
    if (kind == 'L')
        return "110," + xyz(a) + "," + xyz(b) + ";";
    const P3 mid = lerp(a, b, 0.5) + bulge(kind);
    return "126,2,2,0,0,1,0,0.,0.,0.,1.,1.,1.,1.,1.,1.," + xyz(a) + "," + xyz(mid) + "," + xyz(b) + ",0.,1.,0.,0.,1.;";
}

/// A rail: members between consecutive vertices, or a point (no members, one vertex).
struct Rail {
    std::string kinds;
    std::vector<P3> vertices;
    int nested = 0;          ///< the first `nested` members sit in a 102 inside the rail's 102
    bool placed = false;     ///< the rail's own entity (102 or point) carries the turn
    bool composite = true;   ///< false: one member given as the rail itself

    /// Model-space point of member m at t (in the ruled surface's own space).
    P3 at(int m, double t) const
    {
        const P3 p = memberAt(kinds[m], vertices[m], vertices[m + 1], t);
        return placed ? turn(p) : p;
    }
    P3 point() const { return placed ? turn(vertices[0]) : vertices[0]; }
};

/// Adds the rail's entities to the file; answers the rail's DE.
int addRail(kiges_test::IgesFileBuilder& b, const Rail& r)
{
    const int placement = r.placed ? b.entity(124, kTurnRecord) : 0;
    if (r.kinds.empty())
        return b.entity(kiges_test::Entity(116, "116," + xyz(r.vertices[0]) + ",0;").transformation(placement));
    std::vector<int> members;
    for (size_t m = 0; m < r.kinds.size(); ++m)
        members.push_back(b.entity(
            kiges_test::Entity(r.kinds[m] == 'L' ? 110 : 126, memberRecord(r.kinds[m], r.vertices[m], r.vertices[m + 1]))
                .status("00010000")));
    if (!r.composite)
        return members[0];
    auto composite = [&](size_t from, size_t to, int transform) {
        std::string text = "102," + std::to_string(to - from);
        for (size_t m = from; m < to; ++m)
            text += "," + std::to_string(members[m]);
        return b.entity(kiges_test::Entity(102, text + ";").transformation(transform));
    };
    if (r.nested > 0) {
        const int inner = composite(0, r.nested, 0);
        members.erase(members.begin(), members.begin() + r.nested);
        members.insert(members.begin(), inner);
        // The outer composite holds the inner one and the members after it.
        std::string text = "102," + std::to_string(members.size());
        for (int m : members)
            text += "," + std::to_string(m);
        return b.entity(kiges_test::Entity(102, text + ";").transformation(placement));
    }
    return composite(0, members.size(), placement);
}

/// One side of a ruled piece: a member of rail 1 or 2 run forward or backward, or a fixed
/// point (the start or end of a member, or the point rail).
struct Side {
    enum How { Forward, Reversed, Start, End, Point };
    int rail;
    int member;
    How how;
};
Side fwd(int rail, int m) { return {rail, m, Side::Forward}; }
Side rev(int rail, int m) { return {rail, m, Side::Reversed}; }
Side startOf(int rail, int m) { return {rail, m, Side::Start}; }
Side endOf(int rail, int m) { return {rail, m, Side::End}; }
Side pointRail(int rail) { return {rail, 0, Side::Point}; }

struct Piece {
    Side v0, v1;
};

P3 sideAt(const Side& s, const Rail& r1, const Rail& r2, double u)
{
    const Rail& r = s.rail == 1 ? r1 : r2;
    switch (s.how) {
    case Side::Forward: return r.at(s.member, u);
    case Side::Reversed: return r.at(s.member, 1.0 - u);
    case Side::Start: return r.at(s.member, 0.0);
    case Side::End: return r.at(s.member, 1.0);
    case Side::Point: return r.point();
    }
    return P3();
}

void expectNear(const P3& a, const P3& b, double tol, const std::string& what)
{
    EXPECT_LT((a - b).Length(), tol) << what << ": (" << a.x() << ", " << a.y() << ", " << a.z() << ") against ("
                                     << b.x() << ", " << b.y() << ", " << b.z() << ")";
}

/// The tag fields every piece shares: the split surface as its entity, identity maps, a host
/// surface of the kind, and the span [0, 1] x [0, vHigh].
void expectPieceFields(const IGES_SurfaceTagHandle& tag, const iges_entityHandle& surface, Hb_SurfaceType3::Enum kind,
                       double vHigh)
{
    ASSERT_TRUE(tag.IsValid());
    EXPECT_TRUE(tag->isDefined());
    EXPECT_EQ(tag->getIGESEntity().get(), surface.get());
    EXPECT_EQ(tag->typeId(), kind);
    for (const Hb_LinMap& m : {tag->getUMap(), tag->getVMap()}) {
        EXPECT_EQ(m.scale(), 1.0);
        EXPECT_EQ(m.offset(), 0.0);
    }
    const Hb_Span span = tag->getSpan();
    EXPECT_NEAR(span.u().low(), 0.0, 1e-12);
    EXPECT_NEAR(span.u().high(), 1.0, 1e-12);
    EXPECT_NEAR(span.v().low(), 0.0, 1e-12);
    EXPECT_NEAR(span.v().high(), vHigh, 1e-12);
}

struct RuledCase {
    const char* name;
    Rail first, second;
    int dirflg;
    bool surfacePlaced;
    std::vector<Piece> pieces;
};

// Rails of the cases. The first rail runs along y = 0, the second along y = 2; with DIRFLG 1
// the second rail runs the other way, so that the surface does not twist.
Rail along(double y, const std::string& kinds, bool backward = false)
{
    Rail r;
    r.kinds = kinds;
    for (size_t i = 0; i <= kinds.size(); ++i) {
        const double x = backward ? double(kinds.size() - i) : double(i);
        r.vertices.push_back(P3(1.5 * x, y + 0.1 * x * x, 0.2 * x));
    }
    return r;
}
Rail nestedRail(Rail r, int nested)
{
    r.nested = nested;
    return r;
}
Rail placedRail(Rail r)
{
    r.placed = true;
    return r;
}
Rail single(Rail r)
{
    r.composite = false;
    return r;
}
Rail pointAt(const P3& p, bool placed = false)
{
    Rail r;
    r.vertices = {p};
    r.placed = placed;
    return r;
}

} // namespace

TEST(SurfaceSplitting, RuledPiecesFollowTheirMembersAndShareTheirRulings)
{
    const P3 apex(2, 5, 3);
    const RuledCase cases[] = {
        {"three against two", along(0, "LQL"), along(2, "QL"), 0, false,
         {{fwd(1, 0), fwd(2, 0)}, {fwd(1, 1), fwd(2, 1)}, {fwd(1, 2), endOf(2, 1)}}},
        {"two against three", along(0, "QL"), along(2, "LQL"), 0, false,
         {{fwd(1, 0), fwd(2, 0)}, {fwd(1, 1), fwd(2, 1)}, {endOf(1, 1), fwd(2, 2)}}},
        // The extra member of the first rail is ruled against the corner where the reversed
        // second rail ends: the start of its first member.
        {"reversed, three against two", along(0, "LQL"), along(2, "QL", true), 1, false,
         {{fwd(1, 0), rev(2, 1)}, {fwd(1, 1), rev(2, 0)}, {fwd(1, 2), startOf(2, 0)}}},
        {"reversed, two against three", along(0, "QL"), along(2, "LQL", true), 1, false,
         {{fwd(1, 0), rev(2, 2)}, {fwd(1, 1), rev(2, 1)}, {endOf(1, 1), rev(2, 0)}}},
        {"nested against a simple curve", nestedRail(along(0, "LQL"), 2), single(along(2, "Q")), 0, false,
         {{fwd(1, 0), fwd(2, 0)}, {fwd(1, 1), endOf(2, 0)}, {fwd(1, 2), endOf(2, 0)}}},
        {"composite with its own transformation", placedRail(along(0, "QL")), along(2, "LL"), 0, false,
         {{fwd(1, 0), fwd(2, 0)}, {fwd(1, 1), fwd(2, 1)}}},
        {"surface with its own transformation", along(0, "LQ"), along(2, "QL"), 0, true,
         {{fwd(1, 0), fwd(2, 0)}, {fwd(1, 1), fwd(2, 1)}}},
        // The second members coincide: their piece would span nothing and is left out.
        {"coinciding members", along(0, "LL"), Rail{"LL", {P3(0, 2, 0), P3(1.5, 0.1, 0.2), P3(3, 0.4, 0.4)}}, 0, false,
         {{fwd(1, 0), fwd(2, 0)}}},
        {"second rail a point", along(0, "LQLQ"), pointAt(apex), 0, false,
         {{fwd(1, 0), pointRail(2)}, {fwd(1, 1), pointRail(2)}, {fwd(1, 2), pointRail(2)}, {fwd(1, 3), pointRail(2)}}},
        {"second rail a point, DIRFLG 1", along(0, "LQ"), pointAt(apex), 1, false,
         {{fwd(1, 0), pointRail(2)}, {fwd(1, 1), pointRail(2)}}},
        {"placed first-rail point, nested second rail", pointAt(apex, true), nestedRail(along(2, "LLQ"), 2), 0, false,
         {{pointRail(1), fwd(2, 0)}, {pointRail(1), fwd(2, 1)}, {pointRail(1), fwd(2, 2)}}},
    };
    for (const RuledCase& c : cases) {
        SCOPED_TRACE(c.name);
        kiges_test::IgesFileBuilder b;
        const int de1 = addRail(b, c.first);
        const int de2 = addRail(b, c.second);
        const int placement = c.surfacePlaced ? b.entity(124, kTurnRecord) : 0;
        const int ruled = b.entity(kiges_test::Entity(118, "118," + std::to_string(de1) + "," + std::to_string(de2) + "," +
                                                               std::to_string(c.dirflg) + ",0;")
                                       .transformation(placement));
        kiges_test::ScannedFixture file(b);
        const iges_entityHandle surface(iges_readSurface(ruled, file.scan()).get());
        ASSERT_TRUE(surface.IsValid());

        ZEMODynamicArray<IGES_SurfaceTagHandle> tags;
        ASSERT_TRUE(IGES_SurfaceTagUtil::splitRuledWithCompstCurves(surface, tags));
        ASSERT_EQ(tags.Count(), static_cast<int>(c.pieces.size()));
        auto model = [&](const P3& p) { return c.surfacePlaced ? turn(p) : p; };
        for (int i = 0; i < tags.Count(); ++i) {
            SCOPED_TRACE("piece " + std::to_string(i));
            const IGES_SurfaceTagHandle& tag = tags[i];
            expectPieceFields(tag, surface, Hb_SurfaceType3::BSpline, 1.0);
            const Piece& piece = c.pieces[i];
            for (int k = 0; k <= 8; ++k) {
                const double u = k / 8.0;
                const P3 a = model(sideAt(piece.v0, c.first, c.second, u));
                const P3 z = model(sideAt(piece.v1, c.first, c.second, u));
                for (double v : {0.0, 0.3, 0.5, 1.0})
                    expectNear(tag->eval(ZEMOPoint2D(u, v)), lerp(a, z, v), kTol,
                               "u " + std::to_string(u) + ", v " + std::to_string(v));
            }
            if (i > 0) {
                for (double v : {0.0, 0.25, 0.5, 0.75, 1.0})
                    expectNear(tags[i - 1]->eval(ZEMOPoint2D(1.0, v)), tag->eval(ZEMOPoint2D(0.0, v)), kTol,
                               "shared ruling at v " + std::to_string(v));
            }
        }
    }
}

TEST(SurfaceSplitting, TabulatedPiecesLieOnTheUnsplitSurfaceAndCoverIt)
{
    // A directrix of three members in the plane z = 0, swept by (1, 0, 3).
    const std::string kinds = "LCL";
    const std::vector<P3> vertices = {P3(0, 0, 0), P3(2, 0, 0), P3(3, 1, 0), P3(3, 3, 0)};
    const P3 sweep(1, 0, 3);
    const double length = sweep.Length();
    for (bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed by its own transformation" : "in place");
        kiges_test::IgesFileBuilder b;
        std::string directrix = "102,3";
        for (int m = 0; m < 3; ++m)
            directrix += "," + std::to_string(b.entity(kiges_test::Entity(m == 1 ? 126 : 110,
                                                                          memberRecord(kinds[m], vertices[m], vertices[m + 1]))
                                                           .status("00010000")));
        const int de102 = b.entity(102, directrix + ";");
        const int placement = placed ? b.entity(124, kTurnRecord) : 0;
        const int de122 = b.entity(
            kiges_test::Entity(122, "122," + std::to_string(de102) + "," + xyz(vertices[0] + sweep) + ";").transformation(placement));
        kiges_test::ScannedFixture file(b);
        const iges_entityHandle surface(iges_readSurface(de122, file.scan()).get());
        ASSERT_TRUE(surface.IsValid());

        ZEMODynamicArray<IGES_SurfaceTagHandle> tags;
        ASSERT_TRUE(IGES_SurfaceTagUtil::splitSweepsWithCompstCurves(surface, tags));
        ASSERT_EQ(tags.Count(), 3);
        auto model = [&](const P3& p) { return placed ? turn(p) : p; };
        // The unsplit surface at member m, member parameter t and sweep fraction f.
        auto unsplit = [&](int m, double t, double f) {
            return model(memberAt(kinds[m], vertices[m], vertices[m + 1], t) + sweep * f);
        };
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE("piece " + std::to_string(m));
            const IGES_SurfaceTagHandle& tag = tags[m];
            expectPieceFields(tag, surface, Hb_SurfaceType3::Swept, length);
            // Line members are swept as B-splines, like every other member here.
            const auto* swept = dynamic_cast<const Hb_SweptSurface3*>(tag->getHbSurface().get());
            ASSERT_NE(swept, nullptr);
            ZEMOCurveTypeCallback3D kind;
            swept->getDef().getCurve()->traverse(&kind);
            EXPECT_EQ(kind.getType(), ZEMOCurveType::BSpline);
            // On the unsplit surface: the piece at (t, w) is the directrix member at t moved by
            // w along the unit sweep.
            for (int i = 0; i <= 6; ++i)
                for (int j = 0; j <= 4; ++j) {
                    const double t = i / 6.0, w = length * j / 4.0;
                    expectNear(tag->eval(ZEMOPoint2D(t, w)), unsplit(m, t, w / length), kTol, "on the surface");
                }
        }
        // Covered: every sample of the unsplit surface is a point of some piece.
        for (int m = 0; m < 3; ++m)
            for (double t : {0.0, 0.1, 0.45, 0.9, 1.0})
                for (double f : {0.0, 0.35, 1.0}) {
                    const P3 p = unsplit(m, t, f);
                    double nearest = 1e300;
                    for (int i = 0; i < tags.Count(); ++i)
                        nearest = std::fmin(nearest, (tags[i]->eval(tags[i]->invert(p)) - p).Length());
                    EXPECT_LT(nearest, 1e-7) << "member " << m << ", t " << t << ", f " << f;
                }
    }
}

TEST(SurfaceSplitting, SurfacesThatAreNotSplit)
{
    // An empty handle is handled by every operation, without a tag.
    ZEMODynamicArray<IGES_SurfaceTagHandle> tags;
    EXPECT_TRUE(IGES_SurfaceTagUtil::splitRuledWithCompstCurves(iges_entityHandle(), tags));
    EXPECT_TRUE(IGES_SurfaceTagUtil::splitRuledWithCompstCurvesAndPoint(iges_entityHandle(), tags));
    EXPECT_TRUE(IGES_SurfaceTagUtil::splitSweepsWithCompstCurves(iges_entityHandle(), tags));
    EXPECT_EQ(tags.Count(), 0);

    auto line = [](double y) {
        return iges_curveHandle(new iges_line_110(iges_genpoint3(0, y, 0), iges_genpoint3(1, y, 0), iges_xform_124Handle()));
    };
    auto point = [](double z) {
        return iges_entityHandle(new iges_point_116(iges_genpoint3(0, 0, z), nullptr));
    };
    auto composite = [](std::initializer_list<iges_curveHandle> members) {
        iges_compcur_102Handle c(new iges_compcur_102());
        for (const iges_curveHandle& m : members)
            c->addCurve(m);
        return c;
    };
    auto ruled = [](iges_entityHandle a, iges_entityHandle b) {
        return iges_entityHandle(new iges_ruledsurf_118(a, b, 0, 0, iges_xform_124Handle()));
    };
    // A copious data form that makes no curve, given as a rail.
    kiges_test::IgesFileBuilder b;
    const int centreLine = b.entity(106, "106,1,2,0.,0.,0.,1.,0.;", 20);
    kiges_test::ScannedFixture file(b);
    const iges_curveHandle noCurve = iges_readCurve(centreLine, file.scan());
    ASSERT_TRUE(noCurve.IsValid());

    struct Row {
        const char* name;
        iges_entityHandle surface;
        bool (*split)(iges_entityHandle, ZEMODynamicArray<IGES_SurfaceTagHandle>&);
    };
    const Row rows[] = {
        {"ruled, simple rails", ruled(line(0), line(1)), IGES_SurfaceTagUtil::splitRuledWithCompstCurves},
        {"ruled, no point rail", ruled(composite({line(0)}), line(1)), IGES_SurfaceTagUtil::splitRuledWithCompstCurvesAndPoint},
        {"ruled, two point rails", ruled(point(0), point(1)), IGES_SurfaceTagUtil::splitRuledWithCompstCurves},
        {"ruled, two point rails, asked directly", ruled(point(0), point(1)),
         IGES_SurfaceTagUtil::splitRuledWithCompstCurvesAndPoint},
        {"ruled, a composite without members", ruled(composite({}), line(1)), IGES_SurfaceTagUtil::splitRuledWithCompstCurves},
        {"ruled, a rail that makes no curve", ruled(composite({line(0), line(0.5)}), noCurve),
         IGES_SurfaceTagUtil::splitRuledWithCompstCurves},
        {"ruled, a member that makes no curve, against a point", ruled(composite({line(0), noCurve}), point(2)),
         IGES_SurfaceTagUtil::splitRuledWithCompstCurves},
        {"tabulated, simple directrix",
         iges_entityHandle(new iges_tabcyl_122(line(0), iges_genpoint3(0, 0, 1), iges_xform_124Handle())),
         IGES_SurfaceTagUtil::splitSweepsWithCompstCurves},
        {"tabulated, a nested composite member",
         iges_entityHandle(new iges_tabcyl_122(composite({line(0), composite({line(1)})}), iges_genpoint3(0, 0, 1),
                                               iges_xform_124Handle())),
         IGES_SurfaceTagUtil::splitSweepsWithCompstCurves},
        {"tabulated, terminate point at the start",
         iges_entityHandle(new iges_tabcyl_122(composite({line(0), line(1)}), iges_genpoint3(0, 0, 0), iges_xform_124Handle())),
         IGES_SurfaceTagUtil::splitSweepsWithCompstCurves},
    };
    const IGES_SurfaceTagHandle held(new IGES_SurfaceTag());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ZEMODynamicArray<IGES_SurfaceTagHandle> kept;
        kept.Add(held);
        EXPECT_FALSE(r.split(r.surface, kept));
        ASSERT_EQ(kept.Count(), 1);
        EXPECT_EQ(kept[0], held);
    }
}
