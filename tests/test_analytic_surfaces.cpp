// Analytic surfaces 190 to 198: reading (forms, member entities, refusals, damaged records),
// the cone's AutoCAD angle, values, bounds, transformation, copies, writing, round trips, the
// registry rows and the analytic surfaces of the real samples.
#include "iges_analytic_surfaces.h"

#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_color_314.h"
#include "iges_entity_registry.h"
#include "iges_file_builder.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::matrix;

// The bounds are compared exactly, so this must be the same double as the one the surfaces answer,
// not a shorter approximation.
constexpr double kTwoPi = 6.283185307179586;

/// The axis of any analytic surface (the normal of a plane surface).
iges_direction_123Handle axisOf(const iges_analytic_surface& s)
{
    if (const auto* p = dynamic_cast<const iges_planesurf_190*>(&s))
        return p->get_normal();
    if (const auto* c = dynamic_cast<const iges_cylsurf_192*>(&s))
        return c->get_axis();
    if (const auto* k = dynamic_cast<const iges_conesurf_194*>(&s))
        return k->get_axis();
    // A sphere may have no axis: one read from a form 0 entry gives an empty handle here, while
    // one built from values without an axis gives (0, 0, 1).
    if (const auto* b = dynamic_cast<const iges_sphsurf_196*>(&s))
        return b->get_axis();
    if (const auto* t = dynamic_cast<const iges_torsurf_198*>(&s))
        return t->get_axis();
    // A class not listed above counts as having no axis, so a new kind of surface needs its own
    // branch here and in numbersOf.
    return iges_direction_123Handle();
}

/// The numbers of any analytic surface, in parameter order.
std::vector<double> numbersOf(const iges_analytic_surface& s)
{
    if (const auto* c = dynamic_cast<const iges_cylsurf_192*>(&s))
        return {c->get_radius()};
    if (const auto* k = dynamic_cast<const iges_conesurf_194*>(&s))
        return {k->get_radius(), k->get_angle()};
    if (const auto* b = dynamic_cast<const iges_sphsurf_196*>(&s))
        return {b->get_radius()};
    if (const auto* t = dynamic_cast<const iges_torsurf_198*>(&s))
        return {t->get_maj_rad(), t->get_min_rad()};
    // A plane has no numbers of its own, so its list is empty and loops over it do nothing.
    return {};
}

/// Every number of a surface: location, axis and reference direction (nothing for an absent
/// member), then the class's numbers.
std::vector<double> valuesOf(const iges_analytic_surface& s)
{
    // A cylinder gives 7 values without a reference direction (3 + 3 + 1) and 10 with one. Absent
    // members leave no gap, so a lone axis and a lone reference direction look alike here; shapeOf
    // tells them apart.
    std::vector<double> v;
    const iges_point_116Handle p = s.get_location();
    if (p.IsValid())
        v.insert(v.end(), {p->x(), p->y(), p->z()});
    for (const iges_direction_123Handle& d : {axisOf(s), s.get_refdir()})
        if (d.IsValid())
            v.insert(v.end(), {d->x(), d->y(), d->z()});
    for (double n : numbersOf(s))
        v.push_back(n);
    return v;
}

/// Every value of a surface as one text: type, form, location, axis, reference direction and
/// numbers ("-" for an absent member; -0 shown as 0).
std::string describe(const iges_analytic_surface& s)
{
    std::ostringstream out;
    // 17 significant digits tell any two different doubles apart, so equal texts mean equal
    // values. A value such as 2.5 still prints short, but 0.1 would not, which is why the expected
    // texts use numbers that binary holds exactly.
    out.precision(17);
    // Rotating a direction can give -0, which would print as "-0" and fail a text comparison
    // although the values are equal.
    auto put = [&](double v) { out << " " << (v == 0.0 ? 0.0 : v); };
    out << s.entity_id() << " form " << s.form() << " location";
    const iges_point_116Handle p = s.get_location();
    if (p.IsValid()) {
        put(p->x());
        put(p->y());
        put(p->z());
    } else {
        out << " -";
    }
    // The word is printed for both directions even when they are absent, so their positions stay
    // fixed: a form 0 sphere of radius 4 ends in "direction - direction - 4".
    for (const iges_direction_123Handle& d : {axisOf(s), s.get_refdir()}) {
        out << " direction";
        if (d.IsValid()) {
            put(d->x());
            put(d->y());
            put(d->z());
        } else {
            out << " -";
        }
    }
    for (double n : numbersOf(s))
        put(n);
    return out.str();
}

/// Which members a surface holds, with its type and form.
std::string shapeOf(const iges_analytic_surface& s)
{
    // The form is part of the text because a surface could keep its members and still be written
    // with another form number.
    return std::to_string(s.entity_id()) + " form " + std::to_string(s.form()) +
           (s.get_location().IsValid() ? " location" : "") + (axisOf(s).IsValid() ? " axis" : "") +
           (s.get_refdir().IsValid() ? " refdir" : "");
}

/// The values agree to the precision of the written reals (14 decimals).
void expectSameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    // A length mismatch leaves this helper at once, which keeps the loop from reading past the end
    // of b.
    ASSERT_EQ(a.size(), b.size());
    // The tolerance is absolute up to 1 and relative above it: 1e-13 for 0.5, but 2.5e-11 for 250,
    // where a double itself is coarser.
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-13 * std::max(1.0, std::fabs(a[i]))) << i;
}

/// The surface of entry DE read by the registry row of its type.
iges_entityHandle readByRow(int type, int de, iges_scan& scan)
{
    // The lookup passes form 0 whatever the entry's form is, since the reader takes the form from
    // the entry itself. A type without a row gives an empty handle, which the callers' checks
    // catch.
    const iges_entityType* row = iges_entityRegistry::find(type, 0);
    return row ? row->m_read(de, scan) : iges_entityHandle();
}

const iges_analytic_surface* asAnalytic(const iges_entityHandle& h)
{
    // Casting a null pointer gives null too, so one null check at the caller covers both an empty
    // handle and an entity of another type.
    return dynamic_cast<const iges_analytic_surface*>(h.get());
}

// ---- Reading
// -------------------------------------------------------------------------------------

// The fixture: DE 1 a point (1, 2, 3), DE 3 the direction (0, 0, 1), DE 5 the direction (1, 0, 0),
// DE 7 a zero direction, DE 9 a line, DE 11 a transformation, DE 13 a colour definition, DE 15
// a point whose record cannot be opened; the surface under test is DE 17.
IgesFileBuilder memberFixture()
{
    // Each entity takes two directory lines, so the n-th one added gets DE 2n - 1. The cases name
    // these numbers literally; a member inserted here would shift those after it, and the surface
    // under test would no longer be DE 17.
    IgesFileBuilder b;
    b.entity(116, "116,1.,2.,3.;");
    b.entity(Entity(123, "123,0.,0.,1.;").status("00010200"));
    b.entity(Entity(123, "123,1.,0.,0.;").status("00010200"));
    b.entity(Entity(123, "123,0.,0.,0.;").status("00010200"));
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    b.entity(314, "314,0.,0.,100.,4HBlue;");
    // The record itself is well formed; it is the parameter line pointer in the directory entry
    // that leads nowhere, so the failure lies in finding the record and not in its values.
    b.entity(Entity(116, "116,1.,2.,3.;").pd_pointer(99));
    return b;
}

// Used to find the entry's index, (5 - 1) / 2 = 2, when checking whether the reference direction
// was read.
constexpr int kRefdirDE = 5;

// One record to read and what must come of it. The text in values is compared just for valid
// surfaces and stays empty for refused ones.
struct ReadCase {
    const char* name;
    int type;
    const char* params;
    int form;
    bool valid;
    /// describe() of the valid surface.
    const char* values;
    // Separates the refusals that report message 824 from those that stay silent.
    bool message824;
};

TEST(AnalyticSurfaces, ReadFormsMembersAndRefusals)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // The rules behind the rows: a pointer that is negative or beyond the directory section
    // refuses the surface with message 824, while pointer 0, a missing pointer, a member of the
    // wrong type or a zero direction refuses it silently. Numbers are not judged: an absent radius
    // reads as 0, and negative or out-of-range ones are kept. The form decides whether the
    // optional members are read, so form 0 ignores a pointer that is present.
    const ReadCase cases[] = {
        {"190 form 0", 190, "190,1,3;", 0, true,
         "190 form 0 location 1 2 3 direction 0 0 1 direction -", false},
        {"190 form 1", 190, "190,1,3,5;", 1, true,
         "190 form 1 location 1 2 3 direction 0 0 1 direction 1 0 0", false},
        {"190 form 0 leaves REFDIR unread", 190, "190,1,3,5;", 0, true,
         "190 form 0 location 1 2 3 direction 0 0 1 direction -", false},
        {"190 form 1 without REFDIR", 190, "190,1,3;", 1, false, "", false},
        {"190 zero normal", 190, "190,1,7;", 0, false, "", false},
        {"190 location names a line", 190, "190,9,3;", 0, false, "", false},
        {"190 normal names a point", 190, "190,1,1;", 0, false, "", false},
        {"190 location beyond the D section", 190, "190,99,3;", 0, false, "", true},
        {"190 even location pointer (the point's second line)", 190, "190,2,3;", 0, true,
         "190 form 0 location 1 2 3 direction 0 0 1 direction -", false},
        {"190 negative normal pointer", 190, "190,1,-3;", 0, false, "", true},
        {"190 location pointer 0", 190, "190,0,3;", 0, false, "", false},
        {"190 location record cannot be opened", 190, "190,15,3;", 0, false, "", false},
        {"190 normal missing", 190, "190,1;", 0, false, "", false},
        {"192 form 0", 192, "192,1,3,2.5;", 0, true,
         "192 form 0 location 1 2 3 direction 0 0 1 direction - 2.5", false},
        {"192 form 1", 192, "192,1,3,2.5,5;", 1, true,
         "192 form 1 location 1 2 3 direction 0 0 1 direction 1 0 0 2.5", false},
        {"192 form 2 reads as form 0", 192, "192,1,3,2.5,5;", 2, true,
         "192 form 2 location 1 2 3 direction 0 0 1 direction - 2.5", false},
        {"192 negative radius kept", 192, "192,1,3,-1.;", 0, true,
         "192 form 0 location 1 2 3 direction 0 0 1 direction - -1", false},
        {"192 absent radius", 192, "192,1,3;", 0, true,
         "192 form 0 location 1 2 3 direction 0 0 1 direction - 0", false},
        {"192 zero REFDIR", 192, "192,1,3,2.5,7;", 1, false, "", false},
        {"192 REFDIR beyond the D section", 192, "192,1,3,2.5,41;", 1, false, "", true},
        {"194 form 0", 194, "194,1,3,2.,30.;", 0, true,
         "194 form 0 location 1 2 3 direction 0 0 1 direction - 2 30", false},
        {"194 form 1", 194, "194,1,3,2.,30.,5;", 1, true,
         "194 form 1 location 1 2 3 direction 0 0 1 direction 1 0 0 2 30", false},
        {"194 semi-angle outside (0, 90) kept", 194, "194,1,3,2.,120.;", 0, true,
         "194 form 0 location 1 2 3 direction 0 0 1 direction - 2 120", false},
        {"194 axis names a line", 194, "194,1,9,2.,30.;", 0, false, "", false},
        {"196 form 0", 196, "196,1,4.;", 0, true,
         "196 form 0 location 1 2 3 direction - direction - 4", false},
        {"196 form 0 leaves AXIS and REFDIR unread", 196, "196,1,4.,3,5;", 0, true,
         "196 form 0 location 1 2 3 direction - direction - 4", false},
        {"196 form 1", 196, "196,1,4.,3,5;", 1, true,
         "196 form 1 location 1 2 3 direction 0 0 1 direction 1 0 0 4", false},
        {"196 form 1 without AXIS", 196, "196,1,4.,0,5;", 1, false, "", false},
        {"196 zero radius kept", 196, "196,1,0.;", 0, true,
         "196 form 0 location 1 2 3 direction - direction - 0", false},
        {"198 form 0", 198, "198,1,3,10.,2.;", 0, true,
         "198 form 0 location 1 2 3 direction 0 0 1 direction - 10 2", false},
        {"198 form 1", 198, "198,1,3,10.,2.,5;", 1, true,
         "198 form 1 location 1 2 3 direction 0 0 1 direction 1 0 0 10 2", false},
        {"198 minor radius above the major kept", 198, "198,1,3,1.,2.;", 0, true,
         "198 form 0 location 1 2 3 direction 0 0 1 direction - 1 2", false},
        {"198 zero axis", 198, "198,1,7,10.,2.;", 0, false, "", false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b = memberFixture();
        // Every case also names the transformation at DE 11 and, as a negative colour number, the
        // colour definition at DE 13, so that the checks below can see whether these are attached.
        const int de =
            b.entity(Entity(c.type, c.params).form(c.form).transformation(11).colour(-13));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        // Cleared after the scan, so that only messages from reading the surface are counted.
        messages.clear();
        iges_entityHandle read = readByRow(c.type, de, file.scan());
        const iges_analytic_surface* s = asAnalytic(read);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->entity_id(), c.type);
        EXPECT_EQ(s->is_Valid(), c.valid);
        // The index here is (17 - 1) / 2 = 8. A refused surface must leave its own entry unmarked,
        // and it gets neither transformation nor colour.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        EXPECT_EQ(s->get_xform().IsValid(), c.valid);
        EXPECT_EQ(s->get_colorEnt().IsValid(), c.valid);
        EXPECT_EQ(messages.has(824), c.message824);
        if (c.valid) {
            EXPECT_EQ(describe(*s), c.values);
            // Members read from their entries, which are marked processed.
            EXPECT_NE(file.scan().is_processed(0), 0);
            // An ignored pointer must leave its target untouched: "190,1,3,5;" with form 0 names
            // DE 5 but does not mark it processed.
            EXPECT_EQ(file.scan().is_processed((kRefdirDE - 1) / 2) != 0,
                      s->get_refdir().IsValid() || (c.type == 196 && c.form == 1));
        }
    }
}

TEST(AnalyticSurfaces, EverySurfaceBuildsItsOwnMembers)
{
    // Two surfaces name the same point and the same axis. The entries are DE 1 for the
    // transformation, 3 for the point, 5 for the axis, and 7 and 9 for the surfaces.
    IgesFileBuilder b;
    b.entity(124, "124,1.,0.,0.,7.,0.,1.,0.,0.,0.,0.,1.,0.;");
    const int point = b.entity(Entity(116, "116,1.,2.,3.;").transformation(1));
    const int axis = b.entity(123, "123,0.,1.,0.;");
    const int first =
        b.entity(192, "192," + std::to_string(point) + "," + std::to_string(axis) + ",1.;");
    const int second =
        b.entity(198, "198," + std::to_string(point) + "," + std::to_string(axis) + ",3.,1.;");
    ScannedFixture file(b);
    // The entity cache has to exist before the surfaces are read, since the last check looks into
    // the point's slot.
    file.scan().create_entity_table();
    iges_cylsurf_192 cylinder(first, file.scan());
    iges_torsurf_198 torus(second, file.scan());
    ASSERT_TRUE(cylinder.is_Valid());
    ASSERT_TRUE(torus.is_Valid());
    // Unequal handles show that each surface made its own objects, so a change to the torus's
    // location cannot move the cylinder.
    EXPECT_FALSE(cylinder.get_location() == torus.get_location());
    EXPECT_FALSE(cylinder.get_axis() == torus.get_axis());
    // Each member carries its own transformation, and none is put into the entity cache.
    ASSERT_TRUE(cylinder.get_location()->get_xform().IsValid());
    EXPECT_EQ(cylinder.get_location()->get_xform()->getElement(0, 3), 7.0);
    // The translation by 7 belongs to the point alone; the cylinder's entry names no
    // transformation and must not pick up its member's.
    EXPECT_FALSE(cylinder.get_xform().IsValid());
    EXPECT_EQ(file.scan().entity_slot((point - 1) / 2)->m_entity.get(), nullptr);
}

TEST(AnalyticSurfaces, ConeAngleFromDegreesForAutoCAD)
{
    IgesFileBuilder b = memberFixture();
    const int de = b.entity(194, "194,1,3,2.,30.;");
    ScannedFixture file(b);
    // The option is process-wide, so the old value is kept and put back before the first ASSERT,
    // which could otherwise leave the test with the option changed.
    const int old = iges_options::get_ir_read_for_AutoCAD();
    iges_options::set_ir_read_for_AutoCAD(1);
    // The option acts while the constructor reads the entry. The same entry therefore gives 30
    // degrees as 30 * pi / 180 = 0.5235987755982988 here, and plain 30 once the option is off.
    iges_conesurf_194 autocad(de, file.scan());
    iges_options::set_ir_read_for_AutoCAD(0);
    iges_conesurf_194 plain(de, file.scan());
    iges_options::set_ir_read_for_AutoCAD(old);
    ASSERT_TRUE(autocad.is_Valid());
    EXPECT_DOUBLE_EQ(autocad.get_angle(), 0.5235987755982988);
    EXPECT_EQ(plain.get_angle(), 30.0);

    EntityWriteSession session;
    ASSERT_EQ(autocad.write_to_iges_file(session.de(), session.pd()), 1);
    // The angle is written in radians as held, not turned back into degrees. Rounded to 14
    // decimals it ends in a zero, which is dropped, leaving 0.5235987755983.
    EXPECT_EQ(session.pdData(), "116,1.,2.,3.;123,0.,0.,1.;194,1,3,2.,0.5235987755983;");
}

// ---- Values, bounds, transformation and copies --------------------------------------------------

TEST(AnalyticSurfaces, FromValuesDefaultsAndBounds)
{
    const iges_genpoint3 at(1, 2, 3);
    const iges_genpoint3 up(0, 0, 1);
    const iges_genpoint3 east(1, 0, 0);
    const iges_genpoint3 zero(0, 0, 0);
    // Rows of four with the translation in the last column, here (1, 1, 0). The surfaces keep it
    // beside their values, so the expected location is still 1 2 3.
    iges_xform_124Handle x = matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0});
    struct Case {
        const char* name;
        iges_entityHandle surface;
        bool valid;
        const char* values;
        std::vector<double> bounds;
    };
    // Passing a reference direction makes the form 1 and passing nullptr makes it 0, even when the
    // direction is zero and the surface therefore invalid. A sphere's axis does not affect its
    // form: with a zero axis and no reference direction it is form 0. Without an axis it gets (0,
    // 0, 1).
    const Case cases[] = {
        {"190",
         iges_entityHandle(new iges_planesurf_190(at, up, nullptr, x)),
         true,
         "190 form 0 location 1 2 3 direction 0 0 1 direction -",
         {0, 1, 0, 1}},
        {"190 with REFDIR",
         iges_entityHandle(new iges_planesurf_190(at, up, &east, x)),
         true,
         "190 form 1 location 1 2 3 direction 0 0 1 direction 1 0 0",
         {0, 1, 0, 1}},
        {"190 zero normal",
         iges_entityHandle(new iges_planesurf_190(at, zero, nullptr, x)),
         false,
         "190 form 0 location 1 2 3 direction 0 0 0 direction -",
         {0, 1, 0, 1}},
        {"192",
         iges_entityHandle(new iges_cylsurf_192(at, up, 2.5, &east, x)),
         true,
         "192 form 1 location 1 2 3 direction 0 0 1 direction 1 0 0 2.5",
         {0, 1, 0, kTwoPi}},
        {"192 zero REFDIR",
         iges_entityHandle(new iges_cylsurf_192(at, up, 2.5, &zero, x)),
         false,
         "192 form 1 location 1 2 3 direction 0 0 1 direction 0 0 0 2.5",
         {0, 1, 0, kTwoPi}},
        {"194",
         iges_entityHandle(new iges_conesurf_194(at, up, 2, 0.5, nullptr, x)),
         true,
         "194 form 0 location 1 2 3 direction 0 0 1 direction - 2 0.5",
         {0, 1, 0, kTwoPi}},
        {"196 without axis",
         iges_entityHandle(new iges_sphsurf_196(at, 4, nullptr, nullptr, x)),
         true,
         "196 form 0 location 1 2 3 direction 0 0 1 direction - 4",
         {0, kTwoPi, 0, kTwoPi}},
        {"196 with axis and REFDIR",
         iges_entityHandle(new iges_sphsurf_196(at, 4, &east, &up, x)),
         true,
         "196 form 1 location 1 2 3 direction 1 0 0 direction 0 0 1 4",
         {0, kTwoPi, 0, kTwoPi}},
        {"196 zero axis",
         iges_entityHandle(new iges_sphsurf_196(at, 4, &zero, nullptr, x)),
         false,
         "196 form 0 location 1 2 3 direction 0 0 0 direction - 4",
         {0, kTwoPi, 0, kTwoPi}},
        {"198",
         iges_entityHandle(new iges_torsurf_198(at, up, 10, 2, &east, x)),
         true,
         "198 form 1 location 1 2 3 direction 0 0 1 direction 1 0 0 10 2",
         {0, kTwoPi, 0, kTwoPi}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const iges_analytic_surface* s = asAnalytic(c.surface);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->is_Valid(), c.valid);
        EXPECT_EQ(describe(*s), c.values);
        // The surface must hold the very matrix it was given, not an equal one.
        EXPECT_TRUE(s->get_xform() == x);
        // Members built from values: no transformation of their own, valid.
        EXPECT_FALSE(s->get_location()->get_xform().IsValid());
        EXPECT_TRUE(s->get_location()->is_Valid());
        // None of the expected bounds is -1, so a bound that getBounds leaves unset fails the
        // comparison. The bounds do not depend on validity: the invalid surfaces answer theirs as
        // well.
        std::vector<double> b(4, -1.0);
        c.surface->apply(); // nothing to push down
        // The handle is typed as a plain entity, so the call goes through a cast to the surface
        // class that declares getBounds.
        dynamic_cast<iges_surface*>(c.surface.get())->getBounds(&b[0], &b[1], &b[2], &b[3]);
        EXPECT_EQ(b, c.bounds);
    }

    // Default surfaces: no members, numbers 0, not valid.
    const iges_cylsurf_192 cylinder;
    const iges_torsurf_198 torus;
    const iges_conesurf_194 cone;
    const iges_sphsurf_196 sphere;
    const iges_planesurf_190 plane;
    for (const iges_analytic_surface* s :
         std::vector<const iges_analytic_surface*>{&cylinder, &torus, &cone, &sphere, &plane}) {
        SCOPED_TRACE(s->entity_id());
        EXPECT_FALSE(s->is_Valid());
        EXPECT_FALSE(s->get_location().IsValid());
        EXPECT_FALSE(axisOf(*s).IsValid());
        EXPECT_FALSE(s->get_refdir().IsValid());
        // For the plane this loop runs zero times; the other classes must start with every number
        // at 0 and not with leftover memory.
        for (double n : numbersOf(*s))
            EXPECT_EQ(n, 0.0);
    }
}

TEST(AnalyticSurfaces, TakeATransformation)
{
    // The point (1, 0, 0) turns to (0, 1, 0), doubles to (0, 2, 0) and is moved to (10, 2, 0), the
    // location in all the expected texts.
    const iges_genpoint3 at(1, 0, 0);
    const iges_genpoint3 up(0, 0, 1);
    const iges_genpoint3 east(1, 0, 0);
    // A quarter turn about z, the translation (10, 0, 0) and scale 2.
    iges_xform_124Handle m = matrix({0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0}, 2.0);
    struct Case {
        const char* name;
        iges_entityHandle surface;
        const char* values;
    };
    // Directions are turned but neither scaled nor moved, so (1, 0, 0) becomes (0, 1, 0) at unit
    // length. Radii are lengths and double, 2.5 to 5 and both of the torus's from 10 and 2 to 20
    // and 4, while the cone's angle of 0.25 stays. These surfaces have no transformation of their
    // own, which is why their members take the whole matrix.
    const Case cases[] = {
        {"192 form 0",
         iges_entityHandle(new iges_cylsurf_192(at, east, 2.5, nullptr, iges_xform_124Handle())),
         "192 form 0 location 10 2 0 direction 0 1 0 direction - 5"},
        {"192 form 1",
         iges_entityHandle(new iges_cylsurf_192(at, up, 2.5, &east, iges_xform_124Handle())),
         "192 form 1 location 10 2 0 direction 0 0 1 direction 0 1 0 5"},
        {"194 keeps its angle",
         iges_entityHandle(new iges_conesurf_194(at, up, 1.5, 0.25, &east, iges_xform_124Handle())),
         "194 form 1 location 10 2 0 direction 0 0 1 direction 0 1 0 3 0.25"},
        {"196 form 0",
         iges_entityHandle(new iges_sphsurf_196(at, 4, nullptr, nullptr, iges_xform_124Handle())),
         "196 form 0 location 10 2 0 direction 0 0 1 direction - 8"},
        {"198",
         iges_entityHandle(new iges_torsurf_198(at, east, 10, 2, nullptr, iges_xform_124Handle())),
         "198 form 0 location 10 2 0 direction 0 1 0 direction - 20 4"},
        {"190", iges_entityHandle(new iges_planesurf_190(at, east, &up, iges_xform_124Handle())),
         "190 form 1 location 10 2 0 direction 0 1 0 direction 0 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.surface->apply(*m);
        EXPECT_EQ(describe(*asAnalytic(c.surface)), c.values);
        // Nothing is composed into the surface's own transformation.
        EXPECT_FALSE(c.surface->get_xform().IsValid());
    }

    // The surface's own transformation has its translation scaled; so has the location's.
    iges_genpoint3 origin(0, 0, 0);
    // This cylinder does have its own transformation, with the translation (3, 0, 0), and its
    // location gets another one with (0, 4, 0).
    iges_cylsurf_192 placed(origin, up, 1, nullptr, matrix({1, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1, 0}));
    placed.get_location()->setTransform(matrix({1, 0, 0, 0, 0, 1, 0, 4, 0, 0, 1, 0}));
    // The matrix is a pure scale by 3, so the results can be followed one by one: 3 becomes 9, 4
    // becomes 12 and the radius 1 becomes 3.
    placed.apply(*matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 3.0));
    EXPECT_EQ(placed.get_xform()->getElement(0, 3), 9.0);
    EXPECT_EQ(placed.get_location()->get_xform()->getElement(1, 3), 12.0);
    EXPECT_EQ(placed.get_radius(), 3.0);

    // A surface without members takes the transformation without a crash.
    iges_torsurf_198 empty;
    // There is no location or axis to move here, and the radius 0 stays 0 when scaled by 2.
    empty.apply(*m);
    EXPECT_EQ(empty.get_maj_rad(), 0.0);
}

TEST(AnalyticSurfaces, CopiesShareTheirMembers)
{
    const iges_genpoint3 east(1, 0, 0);
    // The source has everything a copy could lose: a reference direction, a transformation, a
    // label and a colour.
    iges_cylsurf_192Handle source(
        new iges_cylsurf_192(iges_genpoint3(1, 1, 1), iges_genpoint3(0, 0, 1), 2, &east,
                             matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0})));
    source->SetLabel("BORE");
    source->setColorEnt(iges_color_314Handle(new iges_color_314()));
    iges_entityHandle copied = source->copy();
    auto* copy = dynamic_cast<iges_cylsurf_192*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_Valid());
    EXPECT_STREQ(copy->GetLabel(), "BORE");
    EXPECT_EQ(copy->form(), 1);
    EXPECT_TRUE(copy->get_xform() == source->get_xform());
    EXPECT_TRUE(copy->get_colorEnt() == source->get_colorEnt());
    // Equal handles mean that the copy is shallow: it points to the same location and reference
    // direction as the source.
    EXPECT_TRUE(copy->get_location() == source->get_location());
    EXPECT_TRUE(copy->get_refdir() == source->get_refdir());

    // The copy holds (shares) a matrix: the new one is composed after it, and the shared
    // location takes only the scale.
    copy->apply(*matrix({0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0}, 2.0));
    // The source changes although apply was called on the copy. Its location (1, 1, 1) is scaled
    // by 2 to (2, 2, 2) through the shared point, but the reference direction is not turned,
    // because the rotation went into the matrix. Its radius stays 2, since numbers belong to each
    // object.
    EXPECT_EQ(describe(*source), "192 form 1 location 2 2 2 direction 0 0 1 direction 1 0 0 2");
    // The matrix is shared too, so the source's translation, which began as (1, 1, 0), now shows
    // the composed one.
    EXPECT_EQ(source->get_xform()->getElement(0, 3), 5.0);
    EXPECT_EQ(source->get_xform()->getElement(1, 3), 2.0);
    EXPECT_EQ(copy->get_radius(), 4.0);

    // The other classes are copied in their default state: the copy must keep the type and stay
    // invalid, and missing members must not stop it.
    for (iges_entityHandle h :
         {iges_entityHandle(new iges_planesurf_190()), iges_entityHandle(new iges_conesurf_194()),
          iges_entityHandle(new iges_sphsurf_196()), iges_entityHandle(new iges_torsurf_198())}) {
        iges_entityHandle c = h->copy();
        ASSERT_TRUE(c.IsValid());
        EXPECT_EQ(c->entity_id(), h->entity_id());
        EXPECT_FALSE(c->is_Valid());
    }
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(AnalyticSurfaces, Write)
{
    const iges_genpoint3 at(1, 2, 3);
    const iges_genpoint3 up(0, 0, 1);
    const iges_genpoint3 east(1, 0, 0);
    // The member records in the order they are written: location, axis, reference direction. In a
    // new session they take DE 1, 3 and 5, which gives the pointers seen in the expected surface
    // records.
    const std::string p = "116,1.,2.,3.;";
    const std::string z = "123,0.,0.,1.;";
    const std::string x = "123,1.,0.,0.;";
    struct Case {
        const char* name;
        iges_entityHandle surface;
        std::string text;
    };
    // Members come before the surface because its record names their DE numbers. The pointer to
    // the reference direction comes last, and it is left out when there is none. The sphere built
    // without an axis still writes the default one, so its record ends in ",3" although its form
    // is 0.
    const Case cases[] = {
        {"190", iges_entityHandle(new iges_planesurf_190(at, up, nullptr, iges_xform_124Handle())),
         p + z + "190,1,3;"},
        {"190 form 1",
         iges_entityHandle(new iges_planesurf_190(at, up, &east, iges_xform_124Handle())),
         p + z + x + "190,1,3,5;"},
        {"192",
         iges_entityHandle(new iges_cylsurf_192(at, up, 2.5, nullptr, iges_xform_124Handle())),
         p + z + "192,1,3,2.5;"},
        {"192 form 1",
         iges_entityHandle(new iges_cylsurf_192(at, up, 2.5, &east, iges_xform_124Handle())),
         p + z + x + "192,1,3,2.5,5;"},
        {"194",
         iges_entityHandle(new iges_conesurf_194(at, up, 2, 30, &east, iges_xform_124Handle())),
         p + z + x + "194,1,3,2.,30.,5;"},
        {"196 without axis writes its axis",
         iges_entityHandle(new iges_sphsurf_196(at, 4, nullptr, nullptr, iges_xform_124Handle())),
         p + z + "196,1,4.,3;"},
        {"196 form 1",
         iges_entityHandle(new iges_sphsurf_196(at, 4, &up, &east, iges_xform_124Handle())),
         p + z + x + "196,1,4.,3,5;"},
        {"198",
         iges_entityHandle(new iges_torsurf_198(at, up, 10, 2, nullptr, iges_xform_124Handle())),
         p + z + "198,1,3,10.,2.;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityWriteSession session;
        ASSERT_EQ(c.surface->write_to_iges_file(session.de(), session.pd()), 1);
        // Compared before the second write below, so the text holds the members and the surface
        // from one write.
        EXPECT_EQ(session.pdData(), c.text);
        EXPECT_EQ(c.surface->write_to_iges_file(session.de(), session.pd()), 1);
        const std::vector<std::string> d = session.deLines();
        ASSERT_GE(d.size(), 2u);
        // The surface's entry comes last, so its two lines are the final ones. Each line is made
        // of fields 8 characters wide, with the type right-aligned in the first.
        EXPECT_EQ(d[d.size() - 2].substr(0, 8), "     " + std::to_string(c.surface->entity_id()));
        // The form number is the fifth field of the second line, characters 33 to 40.
        EXPECT_EQ(d.back().substr(32, 8), "       " + std::to_string(c.surface->form()));
        // Members are written as physically dependent entities of their own.
        EXPECT_EQ(d[0].substr(0, 8), "     116");
        // Every entry has two lines, so index 2 is the first line of the second entry, the axis.
        // Its ninth field, from character 65, is the status number.
        EXPECT_EQ(d[2].substr(0, 8), "     123");
        EXPECT_EQ(d[2].substr(64, 8), "00010201");
    }

    // A form-0 sphere read from a file writes two parameters.
    IgesFileBuilder b;
    b.entity(116, "116,0.,0.,0.;");
    // Unlike a sphere built without an axis, one read as form 0 holds no axis at all, so none is
    // written and the record stays at the radius.
    const int de = b.entity(196, "196,1,4.;");
    ScannedFixture file(b);
    iges_sphsurf_196 sphere(de, file.scan());
    EntityWriteSession session;
    ASSERT_EQ(sphere.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "116,0.,0.,0.;196,1,4.;");

    // Invalid surfaces are not written.
    iges_cylsurf_192 invalid;
    // The answer 0 reports the refusal. This session already holds the sphere above, so a partly
    // written surface would show up as extra lines.
    EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
    // This plane has a location that could be written, but its zero normal makes it invalid; the
    // location must not be written on its own.
    iges_planesurf_190 flat(at, iges_genpoint3(0, 0, 0), nullptr, iges_xform_124Handle());
    EXPECT_EQ(flat.write_to_iges_file(session.de(), session.pd()), 0);
    // Two lines for the point and two for the sphere: neither refused surface has added any.
    EXPECT_EQ(session.deLines().size(), 4u);
}

TEST(AnalyticSurfaces, RoundTripKeepsEveryField)
{
    // The values are picked to survive writing unchanged, so the comparison can be exact. The
    // sphere's radius uses the D exponent, 1.5D1 being 15, and the torus has a negative minor
    // radius, which must be kept.
    const struct {
        int type;
        const char* params;
    } cases[] = {
        {190, "190,1,3,5;"},       {192, "192,1,3,0.125,5;"},      {194, "194,1,3,2.5,0.75,5;"},
        {196, "196,1,1.5D1,3,5;"}, {198, "198,1,3,10.5,-2.25,5;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        IgesFileBuilder b;
        b.entity(Entity(116, "116,0.25,-4.,1.E2;").status("00010000"));
        b.entity(Entity(123, "123,0.6,0.8,0.;").status("00010200"));
        b.entity(Entity(123, "123,0.,0.,-1.;").status("00010200"));
        b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
        b.entity(314, "314,100.,65.,0.,6HOrange;");
        // The entries before this one are DE 1 to 9, so 7 is the transformation and -9 names the
        // colour definition at DE 9.
        const int de = b.entity(
            Entity(c.type, c.params).form(1).transformation(7).colour(-9).level(6).label("SURF"));
        ScannedFixture file(b);
        iges_entityHandle first = readByRow(c.type, de, file.scan());
        ASSERT_TRUE(first.IsValid());
        ASSERT_TRUE(first->is_Valid());

        EntityWriteSession session;
        ASSERT_EQ(first->write_to_iges_file(session.de(), session.pd()), 1);
        ScannedFixture again(session.fileText());
        ASSERT_TRUE(again.ok());
        // After writing, DE_line answers the entry's number in the new file, which is the number
        // to read back from there; the number in the source file was de.
        iges_entityHandle second = readByRow(c.type, first->DE_line(), again.scan());
        ASSERT_TRUE(second->is_Valid());
        EXPECT_EQ(describe(*asAnalytic(second)), describe(*asAnalytic(first)));
        EXPECT_EQ(second->form(), 1);
        EXPECT_EQ(second->level(), 6);
        // The label field is 8 characters wide and right-aligned, so the four letters come back
        // with four blanks before them.
        EXPECT_STREQ(second->GetLabel(), "    SURF");
        ASSERT_TRUE(second->get_colorEnt().IsValid());
        EXPECT_STREQ(second->get_colorEnt()->get_color_name(), "Orange");
        ASSERT_TRUE(second->get_xform().IsValid());
        // The z translation of the matrix at DE 7, which shows that the transformation was written
        // along with the surface and linked to it again.
        EXPECT_EQ(second->get_xform()->getElement(2, 3), -7.0);
        EXPECT_EQ(asAnalytic(second)->get_location()->getIgesStatus(), 1);
    }
}

TEST(AnalyticSurfaces, RegistryRows)
{
    for (int type : {190, 192, 194, 196, 198}) {
        SCOPED_TRACE(type);
        // readByRow looks a type up with form 0; finding a row for form 1 as well shows that both
        // forms are covered.
        const iges_entityType* row = iges_entityRegistry::find(type, 1);
        ASSERT_NE(row, nullptr);
        // These rows leave the copy function empty; copying goes through the entity's own copy
        // method.
        EXPECT_EQ(row->m_copy, nullptr);
        IgesFileBuilder b;
        // A record with nothing but its type number must still give an object of that type, marked
        // invalid, and not an empty handle.
        const int de = b.entity(type, std::to_string(type) + ";");
        ScannedFixture file(b);
        iges_entityHandle read = row->m_read(de, file.scan());
        ASSERT_TRUE(read.IsValid());
        EXPECT_EQ(read->entity_id(), type);
        EXPECT_FALSE(read->is_Valid());
    }
}

// ---- Real files --------------------------------------------------------------------------------

TEST(AnalyticSurfacesSamples, ReadAndWriteBackUnchanged)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    int surfaces = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        // The scan reads from this stream on demand, so it stays open until the last surface of
        // the sample has been read.
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        iges_scan scan(f);
        iges_scan_infoHandle info;
        int roots = 0;
        // A sample that the scan refuses is passed over and is no failure here, since this test is
        // about the surfaces.
        if (scan.check_and_scan_file(info, roots, nullptr) != 1) {
            std::fclose(f);
            continue;
        }
        for (int index = 0; index < scan.get_no_of_entities(); ++index) {
            const int type = scan.get_entity_type(index);
            // The five types are the even numbers from 190 to 198.
            if (type < 190 || type > 198 || type % 2 != 0)
                continue;
            // Entity indexes count from 0 and DE numbers are odd: index 0 is DE 1 and index 8 is
            // DE 17.
            const int de = 2 * index + 1;
            SCOPED_TRACE(path + " DE " + std::to_string(de));
            iges_entityHandle first = readByRow(type, de, scan);
            ASSERT_TRUE(first.IsValid());
            ASSERT_TRUE(first->is_Valid());
            ++surfaces;

            // Read, written and read back: the same values; written again: the same text.
            std::vector<iges_entityHandle> reads = {first};
            std::vector<std::string> texts;
            // Each fixture is kept until the checks are done, because the next round writes an
            // entity that was read from it. The pointers keep the fixtures in place when the
            // vector grows.
            std::vector<std::unique_ptr<ScannedFixture>> files;
            for (int round = 0; round < 3; ++round) {
                EntityWriteSession session;
                ASSERT_EQ(reads.back()->write_to_iges_file(session.de(), session.pd()), 1);
                texts.push_back(session.pdData());
                files.emplace_back(new ScannedFixture(session.fileText()));
                // The entity just written knows its DE number in the new file, and that number is
                // looked up in the file made from the same session.
                reads.push_back(readByRow(type, reads.back()->DE_line(), files.back()->scan()));
                ASSERT_TRUE(reads.back()->is_Valid());
            }
            EXPECT_EQ(shapeOf(*asAnalytic(reads[1])), shapeOf(*asAnalytic(first)));
            // A sample may hold more digits than are written, so the first trip is compared with a
            // tolerance. From then on the values are already rounded, and the next trip must
            // reproduce them exactly.
            expectSameValues(valuesOf(*asAnalytic(first)), valuesOf(*asAnalytic(reads[1])));
            EXPECT_EQ(describe(*asAnalytic(reads[2])), describe(*asAnalytic(reads[1])));
            // The last two texts both come from values that have been through a written file, so
            // they must match character for character.
            EXPECT_EQ(texts[2], texts[1]);
        }
        std::fclose(f);
    }
    // Samples without a single analytic surface would leave everything above unchecked, so that
    // counts as a failure.
    EXPECT_GT(surfaces, 0);
}

} // namespace
