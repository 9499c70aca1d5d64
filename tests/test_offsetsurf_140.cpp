// Offset surface 140: reading (base surfaces of several kinds, pointers that yield no surface,
// an offset of itself and a cycle of offsets, damaged records), the bounds of the base,
// transformation, copies, writing (the base first, refused writes, numbering of a second file)
// and the read-write-read round trip.
#include "iges_offsetsurf_140.h"

#include "Hb_Def.h"
#include "curve_fixture.h"
#include "entity_fixture.h"
#include "surface_fixture.h"
#include "iges_analytic_surfaces.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_plane_108.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "scan_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::bounds;
using kiges_test::expectPoint;
using kiges_test::matrix;
using kiges_test::roundTrip;

// Upper end of the second parameter range expected for a cylinder, and so for an offset of one.
const double kTwoPi = 2.0 * Hb_Def::ZEMOPI;

/// The entries every reading case uses: DE 1 a full circle, 3 a plane bounded by it, 5 a
/// point, 7 a direction, 9 a cylinder of radius 2 on them, 11 a line (not a surface), 13 a
/// transformation matrix (translation 5 in x).
IgesFileBuilder baseFile()
{
    // The order matters: the records name each other by number (the cylinder points to 5 and 7)
    // and the constants below repeat some of the positions. Seven entries take DE 1 to 13, so the
    // first one a test adds gets DE 15.
    IgesFileBuilder b;
    b.entity(100, "100,0.,0.,0.,1.,0.,1.,0.;");
    b.entity(Entity(108, "108,0.,0.,1.,0.,1,0.,0.,0.,0.;").form(1));
    b.entity(116, "116,0.,0.,0.;");
    b.entity(123, "123,0.,0.,1.;");
    b.entity(192, "192,5,7,2.;");
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    return b;
}

// Positions within baseFile(); they have to follow if an entry is added or moved there.
constexpr int kPlane = 3;
constexpr int kCylinder = 9;
constexpr int kTransform = 13;

std::string record(int base, const std::string& values = "0.,0.,1.,0.5,")
{
    // The values must end with a comma, because the base pointer is appended directly. With the
    // default, record(9) gives "140,0.,0.,1.,0.5,9;": the indicator, the distance, the base.
    return "140," + values + std::to_string(base) + ";";
}

iges_surfaceHandle cylinder(double x, double y, double z)
{
    // A new cylinder for each call, with its axis along z and no matrix, so a test can move or
    // invalidate it without touching another test's base.
    return iges_surfaceHandle(new iges_cylsurf_192(iges_genpoint3(x, y, z),
                                                   iges_genpoint3(0, 0, 1), 2.0, nullptr,
                                                   iges_xform_124Handle()));
}

// ---- Reading ---------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    Entity row;
    bool valid;
    // Entity type of the base; 0 in the refused cases, where it is not looked at.
    int baseType;
    // Empty means that the bounds are not compared, as for the plane.
    std::vector<double> bounds;
    // Message 830 is expected when the pointer reaches an entry that is not a surface. Pointers of
    // 0, below 0 or beyond the D section are refused without it.
    bool message830;
};

// A base is required here, unlike for the offset curve: a surface whose base cannot be had is
// invalid as a whole, with no matrix and its entry left unprocessed.
TEST(OffsetSurf140, ReadsIndicatorDistanceAndBase)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    const ReadCase cases[] = {
        {"offset of a cylinder", Entity(140, record(kCylinder)), true, 192, {0, 1, 0, kTwoPi},
         false},
        {"offset of a bounded plane", Entity(140, record(kPlane)), true, 108, {}, false},
        {"dependent offset", Entity(140, record(kCylinder)).status("00010000"), true, 192,
         {0, 1, 0, kTwoPi}, false},
        {"reals absent", Entity(140, "140,,,,," + std::to_string(kCylinder) + ";"), true, 192,
         {0, 1, 0, kTwoPi}, false},
        // Refusals: no base surface.
        {"base pointer 0", Entity(140, record(0)), false, 0, {}, false},
        {"base pointer absent", Entity(140, "140,0.,0.,1.,0.5;"), false, 0, {}, false},
        {"base is a line", Entity(140, record(11)), false, 0, {}, true},
        {"base beyond the D section", Entity(140, record(99)), false, 0, {}, false},
        {"negative base pointer", Entity(140, record(-9)), false, 0, {}, false},
        {"base is a transformation matrix", Entity(140, record(kTransform)), false, 0, {}, true},
        {"PD pointer beyond the P section", Entity(140, record(kCylinder)).pd_pointer(99), false,
         0, {}, false},
        {"no record delimiter", Entity(140, "140,0.,0.,1.,0.5,9"), false, 0, {}, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b = baseFile();
        // The case's entry is copied and given the matrix here, so that each case, refused ones
        // included, points to a transformation.
        const int de = b.entity(Entity(c.row).transformation(kTransform));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        file.scan().create_entity_table();
        // Cleared right before the constructor, so that a message from an earlier case or from
        // building the table is not counted.
        messages.clear();
        iges_offsetsurf_140 s(de, file.scan());
        EXPECT_EQ(s.is_Valid(), c.valid);
        // The processed mark must agree with the validity. For DE 15 the index is (15 - 1) / 2 =
        // 7.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        // A refused surface must not have picked up the matrix, though the pointer to it is good.
        EXPECT_EQ(s.get_xform().IsValid(), c.valid);
        EXPECT_EQ(messages.has(830), c.message830);
        // The checks below dereference the base and the matrix, which a refused surface does not
        // have.
        if (!c.valid)
            continue;
        ASSERT_TRUE(s.get_orig_surface().IsValid());
        EXPECT_EQ(s.get_orig_surface()->entity_id(), c.baseType);
        // The base is the entity cache's object.
        EXPECT_EQ(iges_readSurface(s.get_orig_surface()->DE_line(), file.scan()),
                  s.get_orig_surface());
        if (!c.bounds.empty()) {
            EXPECT_EQ(bounds(s), c.bounds);
        }
        EXPECT_EQ(s.get_xform()->getElement(0, 3), 5.0);
    }

    // The indicator and the distance.
    IgesFileBuilder b = baseFile();
    // The indicator (0.25, -1, 2) is not of unit length and the distance is negative. Both must
    // come back as written, without normalising and without moving the sign to the indicator.
    const int de = b.entity(140, record(kCylinder, "0.25,-1.,2.,-3.5,"));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_offsetsurf_140 s(de, file.scan());
    ASSERT_TRUE(s.is_Valid());
    expectPoint(s.getOffsetIndicator(), 0.25, -1, 2);
    EXPECT_EQ(s.getOffsetDist(), -3.5);
}

// The guard has to catch a direct loop and one over two entries. Because a null base makes a
// surface invalid, the failure passes back through the whole chain and none of the three gives a
// surface.
TEST(OffsetSurf140, OffsetsOfThemselvesYieldNoSurface)
{
    // An offset of itself, and two offsets of each other.
    IgesFileBuilder b;
    // The number is asked for before the entry is added, since the record must contain it. The
    // three entries get 1, 3 and 5.
    const int self = b.next_de();
    b.entity(140, record(self));
    const int first = b.next_de();
    // An entry takes two lines, so the partner's number is known before it exists.
    const int second = first + 2;
    b.entity(140, record(second));
    b.entity(140, record(first));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    // Both members of the pair are tried as the starting point, so the result must not depend on
    // where the loop is entered.
    for (int de : {self, first, second}) {
        SCOPED_TRACE(de);
        // A new capture for each start, so that the message must come from this read and not from
        // the previous one.
        kiges_test::SinkCapture sink;
        EXPECT_FALSE(iges_readSurface(de, file.scan()).IsValid());
        EXPECT_NE(sink.text().find("refers to itself"), std::string::npos);
        // Building the object directly skips the factory for the outermost surface, but its base
        // is still read and the loop must still end in a refusal.
        iges_offsetsurf_140 direct(de, file.scan());
        EXPECT_FALSE(direct.is_Valid());
        EXPECT_FALSE(direct.get_orig_surface().IsValid());
    }
}

// ---- Transformation and copies ---------------------------------------------------------------

TEST(OffsetSurf140, ApplyTurnsTheIndicatorAndMovesTheBase)
{
    // One row holds a transformation and the state expected afterwards; the starting values are
    // the same for each row.
    struct ApplyCase {
        const char* name;
        iges_xform_124Handle transform;
        double ix, iy, iz;     // the indicator (1, 0, 0) afterwards
        double lx, ly, lz;     // the base cylinder's location (1, 2, 3) afterwards
        double distance;       // 0.5 afterwards
        double ownTranslation; // of the surface's own (2, 0, 0)
    };
    const ApplyCase cases[] = {
        // The surface holds a matrix (+2 in x): M is composed after it, and the indicator, the
        // base and the distance take only M's scale.
        {"translation", matrix({1, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6}), 1, 0, 0, 1, 2, 3, 0.5, 6},
        {"scale 2", matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0), 1, 0, 0, 2, 4, 6, 1.0, 4},
        {"quarter turn about z", matrix({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}), 1, 0, 0, 1, 2, 3,
         0.5, 0},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in each pass, because apply() changes the base in place and a second case
        // would start from a moved cylinder.
        const iges_surfaceHandle base = cylinder(1, 2, 3);
        const iges_xform_124Handle own = matrix({1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0});
        // The surface takes plain pointers, and the handles here keep sharing the same objects.
        // That is why the effect on the base can be read from the local handle below.
        iges_offsetsurf_140 s(iges_genpoint3(1, 0, 0), 0.5, base.get(), own.get());
        s.apply(*c.transform);
        expectPoint(s.getOffsetIndicator(), c.ix, c.iy, c.iz);
        // The scale 2 takes the location (1, 2, 3) to (2, 4, 6), while the translation and the
        // turn leave it in place: those parts stay in the surface's matrix.
        auto* moved = dynamic_cast<iges_cylsurf_192*>(base.get());
        ASSERT_NE(moved, nullptr);
        expectPoint(moved->get_location()->getPoint(), c.lx, c.ly, c.lz);
        EXPECT_EQ(s.getOffsetDist(), c.distance);
        // The new matrix acts after the old (2, 0, 0). Translation: 2 + 4 = 6. Scale: 2 * 2 = 4.
        // Quarter turn: (2, 0, 0) goes to (0, 2, 0), so x is 0. The reverse order would leave 2 in
        // the last two cases.
        EXPECT_EQ(s.get_xform()->getElement(0, 3), c.ownTranslation);
        // The old matrix has no rotation, so the rotation part afterwards is that of the new one.
        // The scale 2 does not show up in this element, which stays 1.
        EXPECT_EQ(s.get_xform()->getElement(0, 0), c.transform->getElement(0, 0));
    }

    // Without a base or a transformation nothing is dereferenced.
    iges_offsetsurf_140 bare(iges_genpoint3(0, 0, 1), 1.0, nullptr, nullptr);
    bare.apply(*matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 3.0));
    // The distance takes the scale even without a base: 1 * 3 = 3.
    EXPECT_EQ(bare.getOffsetDist(), 3.0);
    // Without a base to ask, both parameter ranges fall back to 0 to 1.
    EXPECT_EQ(bounds(bare), (std::vector<double>{0, 1, 0, 1}));
    iges_offsetsurf_140 none;
    EXPECT_FALSE(none.is_Valid());
    expectPoint(none.getOffsetIndicator(), -11111, -11111, -11111);
    EXPECT_EQ(bounds(none), (std::vector<double>{0, 1, 0, 1}));
}

// The opposite of the offset curve, whose copies own their curves: here base and matrix are the
// same objects in source and copy. A later apply() on one therefore also scales the base of the
// other.
TEST(OffsetSurf140, CopiesShareTheBase)
{
    const iges_surfaceHandle base = cylinder(0, 0, 0);
    const iges_xform_124Handle own = matrix({1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0});
    iges_offsetsurf_140 s(iges_genpoint3(0, 1, 0), 2.5, base.get(), own.get());
    // A general entity attribute, set to see that copy() takes over more than the surface's own
    // fields.
    s.set_line_weight(3);
    const iges_entityHandle handle = s.copy();
    auto* copy = dynamic_cast<iges_offsetsurf_140*>(handle.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_EQ(copy->line_weight(), 3);
    // Comparing handles tests for the same object, not for an equal one.
    EXPECT_EQ(copy->get_orig_surface(), base);
    EXPECT_EQ(copy->get_xform(), own);
    EXPECT_EQ(copy->getOffsetDist(), 2.5);
    expectPoint(copy->getOffsetIndicator(), 0, 1, 0);
    EXPECT_EQ(bounds(*copy), (std::vector<double>{0, 1, 0, kTwoPi}));
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(OffsetSurf140, WritesTheBaseFirst)
{
    IgesFileBuilder b = baseFile();
    const int de = b.entity(140, record(kPlane, "0.,0.,-1.,1.5,"));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    iges_offsetsurf_140 s(de, file.scan());
    ASSERT_TRUE(s.is_Valid());
    EntityWriteSession session;
    // The write goes down to the deepest entity first: the circle gets DE 1, the plane 3 and the
    // offset surface 5. Each record can then print a number that is already assigned.
    ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
    // The plane's bounding circle and the plane come first.
    const int plane = s.get_orig_surface()->DE_line();
    EXPECT_EQ(plane, 3);
    EXPECT_EQ(s.DE_line(), 5);
    const std::string data = session.pdData();
    const std::size_t at = data.find("140,");
    ASSERT_NE(at, std::string::npos);
    // The 3 at the end is the plane's number in the new file. It happens to equal its number in
    // the input.
    EXPECT_EQ(data.substr(at), "140,0.,0.,-1.,1.5,3;");
    // A repeated write returns 1 without adding lines: three entities, 6 lines.
    EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.deLines().size(), 6u);
}

TEST(OffsetSurf140, RefusesABaseThatCannotBeWritten)
{
    const iges_surfaceHandle invalid = cylinder(0, 0, 0);
    invalid->setValidity(false);
    // The cast gives both list elements the type iges_surface*, without which the list's type
    // could not be deduced.
    for (iges_surface* base : {static_cast<iges_surface*>(nullptr), invalid.get()}) {
        SCOPED_TRACE(base ? "invalid base" : "no base");
        EntityWriteSession session;
        iges_offsetsurf_140 s(iges_genpoint3(0, 0, 1), 1.0, base, nullptr);
        EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 0);
        // The refusal must come before any parameter data of the surface is put out, so no record
        // without a usable base is left in the file.
        EXPECT_EQ(session.pdData().find("140"), std::string::npos);
        // A refused surface must not count as written, or a later reference could print a number
        // for it that does not exist.
        EXPECT_FALSE(s.isWritten());
    }

    // A base written in an earlier file and invalid now: nothing is written, its old number
    // is never printed.
    const iges_surfaceHandle base = cylinder(0, 0, 0);
    iges_offsetsurf_140 s(iges_genpoint3(0, 0, 1), 1.0, base.get(), nullptr);
    {
        // The first file lives in its own scope and is closed before the second begins. After it
        // both the base and the surface carry a DE number.
        EntityWriteSession session;
        iges_base_entity::startWriteNumbering();
        ASSERT_EQ(s.write_to_iges_file(session.de(), session.pd()), 1);
    }
    EntityWriteSession session;
    // Starts a new numbering, so that what was written to the first file no longer counts as
    // present in this one.
    iges_base_entity::startWriteNumbering();
    // The surface itself remains valid; the refusal has to come from the state of the base at the
    // time of writing, not from its old number.
    base->setValidity(false);
    EXPECT_EQ(s.write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_TRUE(session.deLines().empty());
}

TEST(OffsetSurf140, RoundTripsThroughTheWriter)
{
    IgesFileBuilder b = baseFile();
    // The two surfaces differ in base, indicator, sign of the distance and matrix: the first has
    // one, the second has none.
    const int onCylinder =
        b.entity(Entity(140, record(kCylinder, "1.,0.,0.,-0.75,")).transformation(kTransform));
    const int onPlane = b.entity(140, record(kPlane, "0.,0.,1.,2.,"));
    // Compares the surface read back with the one it was written from. DE numbers are left out,
    // since writing assigns new ones; the base is compared by type and bounds instead.
    const auto check = [](iges_offsetsurf_140& second, const iges_offsetsurf_140Handle& first) {
        const iges_genpoint3 n = first->getOffsetIndicator();
        expectPoint(second.getOffsetIndicator(), n.x(), n.y(), n.z());
        EXPECT_EQ(second.getOffsetDist(), first->getOffsetDist());
        EXPECT_EQ(second.get_orig_surface()->entity_id(), first->get_orig_surface()->entity_id());
        EXPECT_EQ(bounds(second), bounds(*first));
        // Compares presence alone, so a matrix must neither be lost for the first surface nor
        // appear for the second.
        EXPECT_EQ(second.get_xform().IsValid(), first->get_xform().IsValid());
    };
    roundTrip<iges_offsetsurf_140, iges_offsetsurf_140Handle>(b, {onCylinder, onPlane}, check);
}

TEST(OffsetSurf140, RegistryRowAndFactory)
{
    const iges_entityType* row = iges_entityRegistry::findType(iges_offsetsurf_140::kType);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->m_className, "iges_offsetsurf_140");
    IgesFileBuilder b = baseFile();
    const int de = b.entity(140, record(kCylinder));
    ScannedFixture file(b);
    file.scan().create_entity_table();
    // The factory picks the class from the entry's type number and returns a general surface
    // handle, so the type is checked through entity_id().
    const iges_surfaceHandle s = iges_readSurface(de, file.scan());
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(s->entity_id(), 140);
}

} // namespace
