// Surface of revolution 120 and tabulated cylinder 122: reading (curves that yield nothing,
// composite curves of roots and dependents, the degeneracy test, an axis without length,
// damaged records), the parameter bounds, transformation, copies, writing (members first,
// refused writes) and round trips, also of the real samples' surfaces.
#include "iges_revsurf_120.h"
#include "iges_tabcyl_122.h"

#include "Hb_Def.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "surface_fixture.h"
#include "iges_arc_100.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::bounds;
using kiges_test::exact::expectPoint;
using kiges_test::matrix;
using kiges_test::roundTrip;

const double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

// The curve carries no matrix (nullptr), so a test that later finds one on it knows that apply()
// put it there. The returned handle holds the new object; tests that keep a handle can watch what
// a surface does to a shared curve.
iges_curveHandle line(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return iges_curveHandle(
        new iges_line_110(iges_genpoint3(x0, y0, z0), iges_genpoint3(x1, y1, z1), nullptr));
}

/// The curves every reading case uses:
///   1  axis line (0,0,0)-(0,0,1)          3  generatrix line (0,0,0)-(1,0,1)
///   5  line along the axis (0,0,0)-(0,0,5) 7  quarter arc about (2,0), radius 1
///   9  composite of the line at 3         11  point (1,1,1)
///   13 full circle (start = end)          15 line (2,0,0)-(3,0,1), sharing no end
///   17 the axis reversed (0,0,1)-(0,0,0)  19 transformation matrix (translation 5 in x)
IgesFileBuilder curveFile()
{
    // The order of these calls fixes the pointers. Each entity takes two directory lines, so the
    // n-th call gets DE 2n - 1: the fourth call, the quarter arc, is 7. A curve inserted in the
    // middle shifts the later numbers, and with them the "102,1,3;" record and the case tables
    // below; new curves belong at the end.
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,0.,0.,1.;");
    b.entity(110, "110,0.,0.,0.,1.,0.,1.;");
    b.entity(110, "110,0.,0.,0.,0.,0.,5.;");
    // After the z value 0 come centre (2,0), start (3,0) and end (2,1), which makes a quarter
    // turn.
    b.entity(100, "100,0.,2.,0.,3.,0.,2.,1.;");
    b.entity(102, "102,1,3;");
    b.entity(116, "116,1.,1.,1.;");
    // Start and end are both (1,0), so used as an axis this curve joins a point to itself and
    // gives no direction.
    b.entity(100, "100,0.,0.,0.,1.,0.,1.,0.;");
    b.entity(110, "110,2.,0.,0.,3.,0.,1.;");
    b.entity(110, "110,0.,0.,1.,0.,0.,0.;");
    b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    return b;
}

// DE of the tenth entity of curveFile(), 2 * 10 - 1. It has to follow if an entity is added ahead
// of the matrix.
constexpr int kTransform = 19;

// The angles text brings its own leading comma, so an empty string leaves both parameters out
// altogether: revolution(1, 3, ",0.,3.14") gives "120,1,3,0.,3.14;" and revolution(1, 3, "") gives
// "120,1,3;".
std::string revolution(int axis, int generatrix, const std::string& angles)
{
    return "120," + std::to_string(axis) + "," + std::to_string(generatrix) + angles + ";";
}

// ---- Surface of revolution: reading ----------------------------------------------------------

struct RevolutionCase {
    const char* name;
    Entity row;
    // Also the expected state of the processed flag and of the surface's matrix; the three are
    // required to agree.
    bool valid;
    bool message830;
    bool message838;
};

// Each row is read from a file of its own, and the constructor is judged by validity, the
// processed flag, the matrix and the messages. The rows show where degeneracy ends: an empty angle
// range rejects a line that meets the axis, but not a line sharing no end with it, nor an arc
// whose angles are absent.
TEST(RevSurf120, ReadsAxisGeneratrixAndAngles)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // std::to_string keeps six decimals, so the record holds 6.283185, slightly less than a full
    // turn.
    const std::string full = ",0.," + std::to_string(kTwoPi);
    const RevolutionCase cases[] = {
        {"line about the axis, full turn", Entity(120, revolution(1, 3, full)), true, false,
         false},
        {"half turn", Entity(120, revolution(1, 3, ",0.,3.14")), true, false, false},
        {"dependent surface", Entity(120, revolution(1, 3, full)).status("00010000"), true, false,
         false},
        {"arc generatrix", Entity(120, revolution(1, 7, ",1.,2.")), true, false, false},
        {"arc generatrix, angles absent", Entity(120, revolution(1, 7, "")), true, false, false},
        {"generatrix sharing no end with the axis, empty range",
         Entity(120, revolution(1, 15, ",1.,1.")), true, false, false},
        // Degenerate surfaces.
        {"empty angle range", Entity(120, revolution(1, 3, ",1.,1.")), false, false, false},
        {"reversed angle range", Entity(120, revolution(1, 3, ",2.,1.")), false, false, false},
        {"angles absent", Entity(120, revolution(1, 3, "")), false, false, false},
        {"generatrix along the axis line", Entity(120, revolution(1, 5, full)), false, false,
         false},
        {"generatrix joining the axis ends", Entity(120, revolution(1, 17, full)), false, false,
         false},
        {"generatrix is the axis", Entity(120, revolution(1, 1, full)), false, false, false},
        // Curves that do not make a surface.
        {"composite generatrix of a root", Entity(120, revolution(1, 9, full)), false, false,
         true},
        {"composite generatrix of a dependent",
         Entity(120, revolution(1, 9, full)).status("00010000"), false, false, true},
        {"generatrix pointer 0", Entity(120, revolution(1, 0, full)), false, true, false},
        {"generatrix is a point", Entity(120, revolution(1, 11, full)), false, true, false},
        {"generatrix beyond the D section", Entity(120, revolution(1, 99, full)), false, true,
         false},
        {"axis pointer 0", Entity(120, revolution(0, 3, full)), false, false, false},
        {"axis is a point", Entity(120, revolution(11, 3, full)), false, false, false},
        {"axis without length (a full circle)", Entity(120, revolution(13, 3, full)), false,
         false, false},
        {"axis is a transformation matrix", Entity(120, revolution(kTransform, 3, full)), false,
         false, false},
        {"PD pointer beyond the P section", Entity(120, revolution(1, 3, full)).pd_pointer(99),
         false, false, false},
        {"no record delimiter", Entity(120, "120,1,3,0.,1."), false, false, false},
    };
    for (const RevolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file per case keeps cached curves and processed flags of one case out of the next.
        IgesFileBuilder b = curveFile();
        // The copy leaves the table's row as it is. Each row gets the matrix pointer, rejected
        // ones included, so that the matrix check below means something for them too. The surface
        // is the eleventh entity, DE 21.
        const int de = b.entity(Entity(c.row).transformation(kTransform));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        file.scan().create_entity_table();
        // Cleared last before the constructor runs, so that a message found afterwards comes from
        // reading this surface and not from an earlier case or from building the table.
        messages.clear();
        iges_revsurf_120 s(de, file.scan());
        EXPECT_EQ(s.is_Valid(), c.valid);
        // (de - 1) / 2 turns the odd DE number into a zero-based entity index: DE 21 is entity 10.
        // A rejected surface has to stay unprocessed.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        // The record points to a valid matrix in every case, so an invalid handle here shows that
        // a rejected surface does not hold on to it.
        EXPECT_EQ(s.get_xform().IsValid(), c.valid);
        EXPECT_EQ(messages.has(830), c.message830);
        EXPECT_EQ(messages.has(838), c.message838);
        if (c.message830) {
            EXPECT_EQ(messages.last(830)->text,
                      "Entity #120 (DE: " + std::to_string(de) + ") is not a Surface. Ignored.");
        }
        if (c.message838) {
            EXPECT_EQ(messages.last(838)->text,
                      "Directrix for surface #120 is composite curve, not supported.");
        }
        if (!c.valid)
            continue;
        // The literal 1 fits because all valid rows name the axis at DE 1. Reading that pointer
        // again must give an equal handle, so the surface holds the curve the scan knows and not a
        // second one.
        EXPECT_EQ(s.get_axis(), iges_readCurve(1, file.scan()));
        ASSERT_TRUE(s.get_directrix().IsValid());
        // Generatrix pointers differ between the rows, so the curve's own DE number is used to
        // look it up again.
        EXPECT_EQ(s.get_directrix(), iges_readCurve(s.get_directrix()->DE_line(), file.scan()));
        EXPECT_FALSE(s.isDegenerate());
    }
}

// The axis is resolved first, and a failure there ends the reading. The arc at DE 7 serves as
// generatrix because no other entity of the file refers to it: a cached entry for it could come
// only from this surface.
TEST(RevSurf120, NoAxisLeavesTheGeneratrixUnread)
{
    IgesFileBuilder b = curveFile();
    const int de = b.entity(120, revolution(0, 7, ",0.,1."));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_revsurf_120 s(de, file.scan());
    EXPECT_FALSE(s.is_Valid());
    EXPECT_FALSE(iges_getCachedEntity(file.scan(), 7).IsValid());
}

TEST(RevSurf120, DegeneracyAndBounds)
{
    // r = 1, l = sqrt(2): a cone over a full turn.
    iges_revsurf_120 cone(line(0, 0, 0, 0, 0, 1), line(0, 0, 0, 1, 0, 1), iges_xform_124Handle());
    // Validity and degeneracy are separate for a surface built from curves: this one is valid
    // although its angle range is still empty. Reading from a file, in contrast, turns a
    // degenerate surface into an invalid one.
    EXPECT_TRUE(cone.is_Valid());
    EXPECT_TRUE(cone.isDegenerate()); // both angles 0 until set
    cone.setEndAngle(kTwoPi);
    EXPECT_FALSE(cone.isDegenerate());
    // Start and end are now both a full turn, so the range is empty again; equality counts, not
    // the value 0.
    cone.setStartAngle(kTwoPi);
    EXPECT_TRUE(cone.isDegenerate());

    // An axis without length gives no axis line: degenerate, and no division by zero.
    iges_revsurf_120 pointAxis(line(1, 1, 1, 1, 1, 1), line(1, 1, 1, 2, 1, 1),
                               iges_xform_124Handle());
    // Opens the angle range to 0..1, so that the degeneracy found next is due to the axis and not
    // to the angles.
    pointAxis.setEndAngle(1.0);
    EXPECT_TRUE(pointAxis.isDegenerate());

    // Only a line about a line is examined.
    iges_curveHandle arc(new iges_arc_100(iges_genpoint2(0, 0), iges_genpoint2(1, 0),
                                          iges_genpoint2(0, 1), 0.0, iges_xform_124Handle()));
    iges_revsurf_120 arcAbout(line(0, 0, 0, 0, 0, 1), arc, iges_xform_124Handle());
    // The angles were never set, so the range is empty as it was for the cone; the arc alone makes
    // the difference. A surface without curves is not reported as degenerate either.
    EXPECT_FALSE(arcAbout.isDegenerate());
    EXPECT_FALSE(iges_revsurf_120().isDegenerate());

    struct BoundsCase {
        const char* name;
        iges_curveHandle generatrix;
        double start, end;
        // Order of the values: the generatrix parameter from and to, then the angle from and to.
        std::vector<double> expected;
    };
    // An end angle close to a full turn is reported as exactly 2 pi, from either side: 6.28 lies
    // 0.0032 below and 6.29 lies 0.0068 above, and both snap. 6.27 is 0.0132 away and stays. The
    // start angle 0.5 is kept beside a snapped end. Without a generatrix its parameter range falls
    // back to 0..1.
    const BoundsCase cases[] = {
        {"line generatrix", line(0, 0, 0, 1, 0, 1), 0.5, 6.28, {0, 1, 0.5, kTwoPi}},
        {"terminate angle 6.2", line(0, 0, 0, 1, 0, 1), 0.0, 6.2, {0, 1, 0, 6.2}},
        {"terminate angle just past a turn", line(0, 0, 0, 1, 0, 1), 0.0, 6.29, {0, 1, 0, kTwoPi}},
        {"terminate angle 6.27", line(0, 0, 0, 1, 0, 1), 0.0, 6.27, {0, 1, 0, 6.27}},
        {"arc generatrix", arc, 1.0, 2.0, {0, Hb_Def::ZEMOPI / 2, 1, 2}},
        {"no generatrix", iges_curveHandle(), 1.0, 2.0, {0, 1, 1, 2}},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        iges_revsurf_120 s(line(0, 0, 0, 0, 0, 1), c.generatrix, iges_xform_124Handle());
        s.setStartAngle(c.start);
        s.setEndAngle(c.end);
        const std::vector<double> b = bounds(s);
        for (int k = 0; k < 4; ++k)
            EXPECT_DOUBLE_EQ(b[k], c.expected[k]);
    }
}

// ---- Surface of revolution: transformation, copies, writing -----------------------------------

TEST(RevSurf120, ApplyMovesAxisAndGeneratrix)
{
    // These handles stay with the test because the surface works on the curves themselves: what
    // apply() does to its members is read back through them.
    const iges_curveHandle axis = line(0, 0, 0, 0, 0, 1);
    const iges_curveHandle generatrix = line(0, 0, 0, 1, 0, 1);
    iges_revsurf_120 s(axis, generatrix, matrix({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}));
    s.setEndAngle(3.0);
    // Rotation by a quarter turn about z, translation 7 in x, scale 3. The old translation (1, 2,
    // 3) is scaled to (3, 6, 9), rotated to (-6, 3, 9) and shifted to (1, 3, 9), which are the
    // values checked below.
    s.apply(*matrix({0, -1, 0, 7, 1, 0, 0, 0, 0, 0, 1, 0}, 3.0));
    // M·T·p: composed after the surface's own matrix, R (3 (1, 2, 3)) + (7, 0, 0); the
    // members take only the scale.
    for (const iges_curveHandle& member : {axis, generatrix}) {
        // Each member gets a matrix of its own for the scale, with no translation in it. If the 7
        // went into the members as well, it would count twice, since the surface's matrix already
        // carries it.
        ASSERT_TRUE(member->get_xform().IsValid());
        EXPECT_EQ(member->get_xform()->getElement(0, 3), 0.0);
    }
    expectPoint(generatrix->getEndPoint(), 3, 0, 3);
    EXPECT_EQ(s.get_xform()->getElement(0, 3), 1.0);
    EXPECT_EQ(s.get_xform()->getElement(1, 3), 3.0);
    EXPECT_EQ(s.get_xform()->getElement(2, 3), 9.0);
    EXPECT_EQ(s.get_xform()->getElement(0, 0), 0.0);
    EXPECT_EQ(s.getEndAngle(), 3.0);

    // The same curve as axis and generatrix moves once.
    const iges_curveHandle both = line(0, 0, 0, 0, 0, 1);
    iges_revsurf_120 same(both, both, iges_xform_124Handle());
    same.apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0));
    expectPoint(both->getEndPoint(), 0, 0, 2);
}

// A copy has its own angles but refers to the same axis, generatrix and matrix objects. Since
// apply() scales the curves in place, moving one of the two surfaces also reaches the curves of
// the other.
TEST(RevSurf120, CopiesShareTheCurves)
{
    iges_revsurf_120 s(line(0, 0, 0, 0, 0, 1), line(0, 0, 0, 1, 0, 1),
                       matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}));
    s.setStartAngle(0.5);
    s.setEndAngle(1.5);
    s.set_level(7);
    const iges_entityHandle handle = s.copy();
    // The raw pointer is just a typed view of the copy; the handle above must outlive it.
    auto* copy = dynamic_cast<iges_revsurf_120*>(handle.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->level(), 7);
    EXPECT_EQ(copy->get_axis(), s.get_axis());
    EXPECT_EQ(copy->get_directrix(), s.get_directrix());
    EXPECT_EQ(copy->get_xform(), s.get_xform());
    EXPECT_EQ(copy->getStartAngle(), 0.5);
    EXPECT_EQ(copy->getEndAngle(), 1.5);
    EXPECT_FALSE(iges_revsurf_120().is_Valid());
}

TEST(RevSurf120, WritesMembersFirstAndRefusesWithoutThem)
{
    {
        EntityWriteSession session;
        iges_revsurf_120 s(line(0, 0, 0, 0, 0, 1), line(0, 0, 0, 1, 0, 1), iges_xform_124Handle());
        s.setStartAngle(0.0);
        s.setEndAngle(1.5);
        ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
        // The members take two directory lines each, the axis DE 1 and the generatrix DE 3, which
        // leaves DE 5 for the surface. Its record can name them as 1 and 3 because they were
        // written before it.
        EXPECT_EQ(s.DE_line(), 5);
        const std::string data = session.pdData();
        const std::size_t at = data.find("120,");
        ASSERT_NE(at, std::string::npos);
        // The comparison runs to the end of the parameter data, so it also proves that the
        // surface's record is the last one.
        EXPECT_EQ(data.substr(at), "120,1,3,0.,1.5;");
        // A second write reports success but adds nothing: the directory still has 6 lines, two
        // for each of the three entities.
        EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
        EXPECT_EQ(session.deLines().size(), 6u);
    }
    iges_curveHandle invalid = line(0, 0, 0, 1, 0, 1);
    // Marks an otherwise ordinary line as invalid, to show that a handle pointing to a curve is
    // not enough for writing.
    invalid->setValidity(false);
    struct RefusalCase {
        const char* name;
        iges_curveHandle axis, generatrix;
    };
    const RefusalCase cases[] = {
        {"no axis", iges_curveHandle(), line(0, 0, 0, 1, 0, 1)},
        {"no generatrix", line(0, 0, 0, 0, 0, 1), iges_curveHandle()},
        {"invalid generatrix", line(0, 0, 0, 0, 0, 1), invalid},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntityWriteSession session;
        iges_revsurf_120 s(c.axis, c.generatrix, iges_xform_124Handle());
        EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 0);
        // An empty directory means that no member was written either. In the last two cases the
        // axis is fine, so the generatrix must be checked before the axis goes out; otherwise the
        // file would keep an orphan curve.
        EXPECT_TRUE(session.deLines().empty());
    }
}

TEST(RevSurf120, RoundTripsThroughTheWriter)
{
    // One surface has a matrix and a line as generatrix, the other has no matrix, an arc and a
    // negative start angle. The angles 0.25, 6, -1 and 2.5 have exact binary values, which allows
    // the exact comparisons in the check.
    IgesFileBuilder b = curveFile();
    const int lineCone = b.entity(Entity(120, revolution(1, 3, ",0.25,6.")).transformation(
        kTransform));
    const int arcSweep = b.entity(120, revolution(1, 7, ",-1.,2.5"));
    const auto check = [](iges_revsurf_120& second, const iges_revsurf_120Handle& first) {
        EXPECT_EQ(second.getStartAngle(), first->getStartAngle());
        EXPECT_EQ(second.getEndAngle(), first->getEndAngle());
        // Curves are compared by type and geometry rather than by pointer, as DE numbers depend on
        // the order of writing.
        EXPECT_EQ(second.get_directrix()->entity_id(), first->get_directrix()->entity_id());
        expectPoint(second.get_axis()->getEndPoint(), 0, 0, 1);
        EXPECT_EQ(bounds(second), bounds(*first));
        EXPECT_EQ(second.get_xform().IsValid(), first->get_xform().IsValid());
    };
    roundTrip<iges_revsurf_120, iges_revsurf_120Handle>(b, {lineCone, arcSweep}, check);
}

// ---- Tabulated cylinder ----------------------------------------------------------------------

struct CylinderCase {
    const char* name;
    Entity row;
    bool valid;
    bool message838;
    // Expected terminate point; looked at for valid rows only, so the rejected ones just carry
    // zeros.
    double lx, ly, lz;
};

// Follows the same steps as the reading test for type 120, with a different rule for composites:
// here a composite directrix is accepted for an independent surface and refused with message 838
// for a dependent one, while type 120 refuses both. Absent coordinates are read as 0 and do not
// reject the surface.
TEST(TabCyl122, ReadsDirectrixAndTerminatePoint)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // The third and fourth digits of the status number are the subordinate switch; 01 marks the
    // entity as physically dependent.
    const std::string dependent = "00010000";
    const CylinderCase cases[] = {
        {"line directrix", Entity(122, "122,3,1.,2.,3.;"), true, false, 1, 2, 3},
        {"arc directrix", Entity(122, "122,7,2.,0.,4.;"), true, false, 2, 0, 4},
        {"dependent", Entity(122, "122,7,2.,0.,4.;").status(dependent), true, false, 2, 0, 4},
        {"composite directrix of a root", Entity(122, "122,9,0.,0.,1.;"), true, false, 0, 0, 1},
        {"coordinates absent", Entity(122, "122,3;"), true, false, 0, 0, 0},
        {"composite directrix of a dependent", Entity(122, "122,9,0.,0.,1.;").status(dependent),
         false, true, 0, 0, 0},
        {"directrix pointer 0", Entity(122, "122,0,0.,0.,1.;"), false, false, 0, 0, 0},
        {"directrix is a point", Entity(122, "122,11,0.,0.,1.;"), false, false, 0, 0, 0},
        {"directrix beyond the D section", Entity(122, "122,99,0.,0.,1.;"), false, false, 0, 0,
         0},
        {"PD pointer beyond the P section", Entity(122, "122,3,0.,0.,1.;").pd_pointer(99), false,
         false, 0, 0, 0},
        {"no record delimiter", Entity(122, "122,3,0.,0.,1."), false, false, 0, 0, 0},
    };
    for (const CylinderCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b = curveFile();
        const int de = b.entity(Entity(c.row).transformation(kTransform));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        file.scan().create_entity_table();
        messages.clear();
        iges_tabcyl_122 s(de, file.scan());
        EXPECT_EQ(s.is_Valid(), c.valid);
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        EXPECT_EQ(s.get_xform().IsValid(), c.valid);
        EXPECT_EQ(messages.has(838), c.message838);
        if (c.message838) {
            EXPECT_EQ(messages.last(838)->text,
                      "Directrix for surface #122 is composite curve, not supported.");
        }
        if (!c.valid)
            continue;
        ASSERT_TRUE(s.get_directrix().IsValid());
        EXPECT_EQ(s.get_directrix(), iges_readCurve(s.get_directrix()->DE_line(), file.scan()));
        // The matrix shifts by 5 in x, yet the point is expected just as the record gives it: the
        // getter returns it untransformed.
        expectPoint(s.get_term_Pt(), c.lx, c.ly, c.lz);
        // The range is 0..1 in both directions for the arc and the composite too, unlike type 120,
        // where an arc generatrix brings in its own angle range.
        EXPECT_EQ(bounds(s), (std::vector<double>{0, 1, 0, 1}));
    }
}

TEST(TabCyl122, ApplyCopyAndDefaults)
{
    const iges_curveHandle directrix = line(0, 0, 0, 1, 0, 0);
    iges_tabcyl_122 s(directrix, iges_genpoint3(0, 0, 1), matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0,
                                                                  1, 0}));
    // The old translation (1, 0, 0) is scaled to (2, 0, 0), rotated a quarter turn to (0, 2, 0)
    // and shifted to (5, 2, 0). The terminate point goes from (0, 0, 1) to (0, 0, 2).
    s.apply(*matrix({0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0}, 2.0));
    // M·T·p: the matrix is composed after the surface's own one, R (2 (1, 0, 0)) + (5, 0, 0);
    // the terminate point and the directrix take only the scale.
    expectPoint(s.get_term_Pt(), 0, 0, 2);
    ASSERT_TRUE(directrix->get_xform().IsValid());
    EXPECT_EQ(directrix->get_xform()->getElement(0, 3), 0.0);
    EXPECT_EQ(s.get_xform()->getElement(0, 3), 5.0);
    EXPECT_EQ(s.get_xform()->getElement(1, 3), 2.0);

    const iges_entityHandle handle = s.copy();
    auto* copy = dynamic_cast<iges_tabcyl_122*>(handle.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->get_directrix(), s.get_directrix());
    EXPECT_EQ(copy->get_xform(), s.get_xform());
    expectPoint(copy->get_term_Pt(), 0, 0, 2);

    iges_tabcyl_122 none;
    EXPECT_FALSE(none.is_Valid());
    // A default-constructed cylinder holds -11111 in each coordinate, which tells an unset point
    // from a real one at the origin.
    expectPoint(none.get_term_Pt(), -11111, -11111, -11111);
    // Nothing is checked afterwards: the point is that apply() returns normally with neither a
    // directrix nor a matrix present.
    none.apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}));
}

TEST(TabCyl122, WritesTheDirectrixFirst)
{
    {
        EntityWriteSession session;
        iges_tabcyl_122 s(line(0, 0, 0, 1, 0, 0), iges_genpoint3(0, 0.5, 5),
                          iges_xform_124Handle());
        ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
        // The directrix takes DE 1 with its two directory lines, so the cylinder follows at DE 3
        // and names pointer 1 in its record.
        EXPECT_EQ(s.DE_line(), 3);
        const std::string data = session.pdData();
        const std::size_t at = data.find("122,");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(data.substr(at), "122,1,0.,0.5,5.;");
    }
    iges_curveHandle invalid = line(0, 0, 0, 1, 0, 0);
    invalid->setValidity(false);
    // A null and an invalid directrix are refused alike, before anything reaches the directory.
    for (const iges_curveHandle& directrix : {iges_curveHandle(), invalid}) {
        EntityWriteSession session;
        iges_tabcyl_122 s(directrix, iges_genpoint3(0, 0, 1), iges_xform_124Handle());
        EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 0);
        EXPECT_TRUE(session.deLines().empty());
    }
}

TEST(TabCyl122, RoundTripsThroughTheWriter)
{
    IgesFileBuilder b = curveFile();
    const int onArc = b.entity(Entity(122, "122,7,2.,0.,4.;").transformation(kTransform));
    // The row has no dependent status, which is what lets a cylinder on a composite directrix be
    // read at all. It also has no matrix, while the one on the arc has, so the check covers both.
    const int onComposite = b.entity(122, "122,9,-1.,0.25,3.;");
    const auto check = [](iges_tabcyl_122& second, const iges_tabcyl_122Handle& first) {
        const iges_genpoint3 p = first->get_term_Pt();
        expectPoint(second.get_term_Pt(), p.x(), p.y(), p.z());
        EXPECT_EQ(second.get_directrix()->entity_id(), first->get_directrix()->entity_id());
        EXPECT_EQ(second.get_xform().IsValid(), first->get_xform().IsValid());
    };
    roundTrip<iges_tabcyl_122, iges_tabcyl_122Handle>(b, {onArc, onComposite}, check);
}

// Ties each type number to its class name in the registry, then reads one surface of each type
// through the common factory.
TEST(RevolutionTabCyl, RegistryRowsAndFactory)
{
    for (int type : {120, 122}) {
        SCOPED_TRACE(type);
        const iges_entityType* row = iges_entityRegistry::findType(type);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->m_className, type == 120 ? "iges_revsurf_120" : "iges_tabcyl_122");
    }
    IgesFileBuilder b = curveFile();
    // The range 0..1 must not be empty: this is a line meeting its axis, and the reader would
    // reject it as degenerate.
    const int rev = b.entity(120, revolution(1, 3, ",0.,1."));
    const int cyl = b.entity(122, "122,3,0.,0.,1.;");
    ScannedFixture file(b);
    file.scan().create_entity_table();
    EXPECT_EQ(iges_readSurface(rev, file.scan())->entity_id(), 120);
    EXPECT_EQ(iges_readSurface(cyl, file.scan())->entity_id(), 122);
}

// ---- Real files --------------------------------------------------------------------------------

TEST(RevolutionTabCyl, SampleSurfacesRoundTrip)
{
    // Ends the test early when the sample files are not available, so the counts below are not
    // held against a machine without them.
    KIGES_SKIP_WITHOUT_SAMPLES();
    const int revolutions = kiges_test::roundTripSampleEntries<iges_revsurf_120>(
        120, [](const iges_revsurf_120& first, iges_revsurf_120& second) {
            EXPECT_DOUBLE_EQ(second.getStartAngle(), first.getStartAngle());
            EXPECT_DOUBLE_EQ(second.getEndAngle(), first.getEndAngle());
            EXPECT_EQ(second.get_axis()->entity_id(), first.get_axis()->entity_id());
            EXPECT_EQ(second.get_directrix()->entity_id(), first.get_directrix()->entity_id());
            const iges_genpoint3 a = first.get_axis()->getEndPoint();
            const iges_genpoint3 b = second.get_axis()->getEndPoint();
            // The tolerance grows with the coordinate: about 1e-9 near 0 and about 1e-6 at 1000.
            // This leaves room for the rounding of numbers written as text, where the angles must
            // agree almost to the last bit.
            EXPECT_NEAR(b.x(), a.x(), 1e-9 * (1 + std::fabs(a.x())));
            EXPECT_NEAR(b.y(), a.y(), 1e-9 * (1 + std::fabs(a.y())));
            EXPECT_NEAR(b.z(), a.z(), 1e-9 * (1 + std::fabs(a.z())));
        });
    // Without this, a run that found no surface to compare would pass unnoticed.
    EXPECT_GT(revolutions, 0);
    // No sample holds a tabulated cylinder today; any that appears is read and written back.
    kiges_test::roundTripSampleEntries<iges_tabcyl_122>(
        122, [](const iges_tabcyl_122& first, iges_tabcyl_122& second) {
            EXPECT_TRUE(second.get_term_Pt() == first.get_term_Pt());
            EXPECT_EQ(second.get_directrix()->entity_id(), first.get_directrix()->entity_id());
        });

    // Every surface of revolution of the samples is read without a crash; count how many.
    int read = 0;
    // Kept apart from the number read because a sample surface may be rejected, for example as
    // degenerate; at least one valid surface is required, not all of them.
    int valid = 0;
    kiges_test::forEachSampleEntry(120, [&](iges_scan& scan, const std::vector<int>& entries) {
        // Built once per file, before the surfaces of that file are read from the same scan.
        scan.create_entity_table();
        for (int de : entries) {
            iges_revsurf_120 s(de, scan);
            ++read;
            valid += s.is_Valid() ? 1 : 0;
        }
    });
    EXPECT_GT(read, 0);
    EXPECT_GT(valid, 0);
}

} // namespace
