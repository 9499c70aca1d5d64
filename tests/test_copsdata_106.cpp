// Copious data 106: reading of every class by form (values, refusals, damaged records),
// the factory's choice of class, the curve operations, setting points, copies,
// transformation, writing, the read-write-read round trips and the registry rows.
#include "iges_copsdata_106.h"

#include "curve_fixture.h"
#include "entity_fixture.h"
#include "iges_color_314.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_builder.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::exact::expectPoint;
using kiges_test::matrix;

using Planar = iges_copsdata_106<iges_genpoint2>;
using Spatial = iges_copsdata_106<iges_genpoint3>;

// Row-major 3 × 4 matrix whose fourth element is 5, so it moves x by 5 and turns nothing. The
// tests put it into a file first, which gives it DE 1, and later recognise it by getElement(0, 3)
// == 5.
const std::string kShift = "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;";

/// The points an entity holds, as space points (planar ones at z = 0).
std::vector<iges_genpoint3> pointsOf(const iges_curve& curve)
{
    // The loops run to heldPoints() and not to getNumPoints(), because N is kept as the file or
    // the caller gave it: it may be -2 with no points held, or 5 with two held. A curve of neither
    // class gives an empty list.
    std::vector<iges_genpoint3> out;
    if (const auto* p = dynamic_cast<const Planar*>(&curve)) {
        for (int i = 0; i < p->heldPoints(); ++i)
            out.emplace_back(p->getPoint(i)->x(), p->getPoint(i)->y(), 0.0);
    } else if (const auto* s = dynamic_cast<const Spatial*>(&curve)) {
        for (int i = 0; i < s->heldPoints(); ++i)
            out.push_back(iges_genpoint3(s->getPoint(i)));
    }
    return out;
}

/// The class name of the registry row that reads `form`; "" for none.
std::string classOfForm(int form)
{
    // Looks the form up in the registry and not in the reader, so the factory test can compare the
    // two sources with each other. A form without a row gives a null pointer, which becomes the
    // empty string here.
    const iges_entityType* row = iges_entityRegistry::find(106, form);
    return row ? row->m_className : "";
}

// ---- Reading ---------------------------------------------------------------------------------

struct ReadCase {
    // One record and what reading it must give. When valid is false, the values n, zt, points and
    // root are not compared, because a refused curve is checked for its flags and its size only;
    // the rows fill them with placeholders.
    const char* name;
    Entity row;
    bool valid;
    // Compared with getNumPoints(), which is the N of the record and may differ from the number of
    // points. In the row with a negative N it is -2 while the list of points is empty.
    int n;
    double zt;
    // Two coordinates for a planar point and three for a spatial one. A missing third coordinate
    // is compared as 0, since pointsOf places planar points at z = 0 and ZT is checked on its own
    // through zt.
    std::vector<std::vector<double>> points;
    int root;
};

TEST(Copious106, ReadsEveryFormAndRefuses)
{
    kiges_test::record_messages();
    // The coincidence rows fix where the check applies. Two equal points are refused for forms 1,
    // 11 and 12 but accepted for 13, 20 and 40, and a distance of 1e-7 still counts as equal.
    // Three points with one repeated pair pass, because two different positions remain. For form
    // 13 with N = 2, six numbers are too few: each point needs six, three of them for the vector.
    const ReadCase cases[] = {
        {"form 11 path", Entity(106, "106,1,3,5.,0.,0.,1.,0.,1.,1.;").form(11), true, 3, 5.0,
         {{0, 0}, {1, 0}, {1, 1}}, 1},
        {"form 1 single point", Entity(106, "106,1,1,-2.5,3.,4.;").form(1), true, 1, -2.5,
         {{3, 4}}, 1},
        {"form 63 closed curve", Entity(106, "106,1,4,0.,0.,0.,1.,0.,1.,1.,0.,0.;").form(63),
         true, 4, 0.0, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 1},
        {"form 11 two coincident points", Entity(106, "106,1,2,0.,1.,1.,1.,1.;").form(11),
         false, 2, 0, {}, 0},
        {"form 11 two points closer than the tolerance",
         Entity(106, "106,1,2,0.,1.,1.,1.0000001,1.;").form(11), false, 2, 0, {}, 0},
        {"form 1 two coincident points at another ZT",
         Entity(106, "106,1,2,7.,1.,1.,1.,1.;").form(1), false, 2, 0, {}, 0},
        {"form 11 three points, two coincident",
         Entity(106, "106,1,3,0.,1.,1.,1.,1.,2.,2.;").form(11), true, 3, 0.0,
         {{1, 1}, {1, 1}, {2, 2}}, 1},
        {"form 12 path", Entity(106, "106,2,2,1.,2.,3.,4.,5.,6.;").form(12), true, 2, 0,
         {{1, 2, 3}, {4, 5, 6}}, 1},
        {"form 2 points", Entity(106, "106,2,1,1.,2.,3.;").form(2), true, 1, 0, {{1, 2, 3}}, 1},
        {"form 12 two coincident points", Entity(106, "106,2,2,1.,2.,3.,1.,2.,3.;").form(12),
         false, 2, 0, {}, 0},
        {"form 12 points apart in z only", Entity(106, "106,2,2,1.,2.,3.,1.,2.,4.;").form(12),
         true, 2, 0, {{1, 2, 3}, {1, 2, 4}}, 1},
        {"form 13 keeps the positions only",
         Entity(106, "106,3,2,1.,2.,3.,9.,9.,9.,4.,5.,6.,8.,8.,8.;").form(13), true, 2, 0,
         {{1, 2, 3}, {4, 5, 6}}, 1},
        {"form 13 two coincident points accepted",
         Entity(106, "106,3,2,1.,2.,3.,0.,0.,1.,1.,2.,3.,0.,0.,1.;").form(13), true, 2, 0,
         {{1, 2, 3}, {1, 2, 3}}, 1},
        {"form 20 two coincident points accepted",
         Entity(106, "106,1,2,0.,1.,1.,1.,1.;").form(20), true, 2, 0.0, {{1, 1}, {1, 1}}, 1},
        {"form 31 subordinate becomes a root",
         Entity(106, "106,1,2,0.,0.,0.,1.,0.;").form(31).status("00010000"), true, 2, 0.0,
         {{0, 0}, {1, 0}}, 1},
        {"form 40 is never a root", Entity(106, "106,1,3,2.,0.,0.,1.,0.,2.,0.;").form(40), true,
         3, 2.0, {{0, 0}, {1, 0}, {2, 0}}, 0},
        {"form 40 two coincident points accepted",
         Entity(106, "106,1,2,0.,1.,1.,1.,1.;").form(40), true, 2, 0.0, {{1, 1}, {1, 1}}, 0},
        {"form 12 subordinate keeps its root flag",
         Entity(106, "106,2,1,1.,2.,3.;").form(12).status("00010000"), true, 1, 0, {{1, 2, 3}},
         0},
        {"N = 0", Entity(106, "106,1,0,3.;").form(11), true, 0, 3.0, {}, 1},
        {"N negative is kept", Entity(106, "106,1,-2,3.;").form(11), true, -2, 3.0, {}, 1},
        {"a missing last coordinate reads as 0",
         Entity(106, "106,2,2,1.,2.,3.,4.,5.;").form(12), true, 2, 0,
         {{1, 2, 3}, {4, 5, 0}}, 1},
        {"N beyond the record", Entity(106, "106,1,1000,0.,1.,2.;").form(11), false, 1000, 0,
         {}, 0},
        {"N at the largest int", Entity(106, "106,2,2147483647,1.,2.,3.;").form(12), false,
         2147483647, 0, {}, 0},
        {"form 13 N that only triples could hold",
         Entity(106, "106,3,2,1.,2.,3.,4.,5.,6.;").form(13), false, 2, 0, {}, 0},
        {"PD pointer beyond the P section",
         Entity(106, "106,1,1,0.,1.,2.;").form(11).pd_pointer(9), false, 0, 0, {}, 0},
        {"no record delimiter", Entity(106, "106,1,1,0.,1.,2.").form(11), false, 0, 0, {}, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // The order of these entities matters. Each takes two directory lines, so the matrix gets
        // DE 1, the colour DE 3 and the curve DE 5. That is what transformation(1) and colour(-3)
        // below refer to; the minus sign marks the colour as a pointer and not as a colour number.
        b.entity(124, kShift);
        b.entity(314, "314,0.,0.,100.,4HBlue;");
        const int de = b.entity(Entity(c.row).transformation(1).colour(-3));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        file.scan().create_entity_table();
        iges_curveHandle curve = iges_readCopious(de, file.scan());
        // A damaged record still gives an object, which is marked invalid. A null handle is the
        // answer to an unsupported form, as the factory test shows, so a caller has to check both
        // the handle and is_Valid().
        ASSERT_TRUE(curve.IsValid());
        EXPECT_EQ(curve->entity_id(), 106);
        EXPECT_EQ(curve->is_Valid(), c.valid);
        // Entities are counted from 0 and have two directory lines each, so DE 5 becomes index (5
        // - 1) / 2 = 2. A refused record must not be marked as processed.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2) != 0, c.valid);
        // A refused record reads neither its transformation nor its colour.
        EXPECT_EQ(curve->get_xform().IsValid(), c.valid);
        EXPECT_EQ(curve->get_colorEnt().IsValid(), c.valid);
        const auto* planar = dynamic_cast<const Planar*>(curve.get());
        const auto* spatial = dynamic_cast<const Spatial*>(curve.get());
        ASSERT_TRUE(planar || spatial);
        if (!c.valid) {
            // Nothing is allocated for a count the record cannot hold.
            EXPECT_LE(planar ? planar->heldPoints() : spatial->heldPoints(), 2);
            continue;
        }
        // The expected flag follows the form as well as the status field. With the same
        // subordinate status, form 31 reads as a root and form 12 does not, while form 40 reads as
        // no root even without that status.
        EXPECT_EQ(curve->isa_root(), c.root);
        std::vector<iges_genpoint3> points = pointsOf(*curve);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // size of the first one.
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            expectPoint(points[i], c.points[i][0], c.points[i][1],
                        c.points[i].size() > 2 ? c.points[i][2] : 0.0);
        if (planar) {
            EXPECT_EQ(planar->getNumPoints(), c.n);
            EXPECT_EQ(planar->getZvalue(), c.zt);
            // The planar rows that are accepted all carry IP 1 in their records, so one constant
            // is enough here. A new planar row with another IP would need a field of its own in
            // the table.
            EXPECT_EQ(planar->getIP(), 1);
        } else {
            EXPECT_EQ(spatial->getNumPoints(), c.n);
        }
    }
}

TEST(Copious106, FactoryChoosesTheClassByForm)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    struct FormCase {
        // A null className stands for a form that has no class. Such a row expects no registry
        // entry, a null handle from the reader and message 836.
        int form;
        const char* className;
    };
    // The rows test the edges of the ranges: 20 and 38 are read while 30 and 39 are not. Form 3 is
    // refused although a class has it in its name. The supported forms come first and the refused
    // ones last.
    const FormCase cases[] = {
        {1, "iges_copsdata_106_form11_63"},  {11, "iges_copsdata_106_form11_63"},
        {63, "iges_copsdata_106_form11_63"}, {2, "iges_copsdata_106_form12"},
        {12, "iges_copsdata_106_form12"},    {13, "iges_copsdata_106_form3_13"},
        {20, "iges_copsdata_106_form20_38"}, {21, "iges_copsdata_106_form20_38"},
        {31, "iges_copsdata_106_form20_38"}, {38, "iges_copsdata_106_form20_38"},
        {40, "iges_copsdata_106_form40"},    {3, nullptr},
        {0, nullptr},                        {30, nullptr},
        {39, nullptr},                       {14, nullptr},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.form);
        // The recorder is shared by all rows. Without the clearing, the message left by form 3
        // would still satisfy has(836) for form 0, and a missing message would go unnoticed.
        messages.clear();
        // Six parameters after N: enough for one point of every layout.
        IgesFileBuilder b;
        // The record says IP 1 for every form, including 12 and 13, which normally go with 2 and
        // 3. The choice of class therefore has to come from the form in the directory entry. For a
        // planar form the numbers read as ZT 1 and the point (2, 3), for a spatial one as the
        // point (1, 2, 3).
        const int de = b.entity(Entity(106, "106,1,1,1.,2.,3.,4.,5.,6.;").form(c.form));
        ScannedFixture file(b);
        file.scan().create_entity_table();
        iges_curveHandle curve = iges_readCopious(de, file.scan());
        EXPECT_EQ(classOfForm(c.form), c.className ? c.className : "");
        if (!c.className) {
            EXPECT_FALSE(curve.IsValid());
            ASSERT_TRUE(messages.has(836));
            EXPECT_EQ(messages.last(836)->text, "Entity #106(DE: 1) Form " +
                                                    std::to_string(c.form) +
                                                    " is not supported.");
            continue;
        }
        ASSERT_TRUE(curve.IsValid());
        EXPECT_TRUE(curve->is_Valid());
        EXPECT_FALSE(messages.has(836));
        EXPECT_EQ(curve->form(), c.form);
        const std::string name = c.className;
        iges_curve* object = curve.get();
        // A cast needs its class at compile time, so the name from the table is mapped to one by
        // hand. The last branch takes any name not listed before it, so a new class needs its own
        // branch here or it would be tested as form 40.
        const bool isClass =
            name == "iges_copsdata_106_form11_63"
                ? dynamic_cast<iges_copsdata_106_form11_63*>(object) != nullptr
            : name == "iges_copsdata_106_form12"
                ? dynamic_cast<iges_copsdata_106_form12*>(object) != nullptr
            : name == "iges_copsdata_106_form3_13"
                ? dynamic_cast<iges_copsdata_106_form3_13*>(object) != nullptr
            : name == "iges_copsdata_106_form20_38"
                ? dynamic_cast<iges_copsdata_106_form20_38*>(object) != nullptr
                : dynamic_cast<iges_copsdata_106_form40*>(object) != nullptr;
        EXPECT_TRUE(isClass);
    }
}

// ---- Curve operations ------------------------------------------------------------------------

TEST(Copious106, CurveOperations)
{
    ZEMODynamicArray<iges_genpoint2Handle> flat;
    flat.Add(iges_genpoint2Handle(new iges_genpoint2(1, 2)));
    flat.Add(iges_genpoint2Handle(new iges_genpoint2(3, 4)));
    // The arguments are IP, N, the points, ZT and the transformation. This class serves several
    // forms and does not know which one is meant, so the caller sets the form afterwards. The form
    // 12 object further down reports 12 without such a call.
    iges_copsdata_106_form11_63 path(1, 2, flat, 7.5, iges_xform_124Handle());
    path.set_form(11);
    EXPECT_TRUE(path.is_Valid());
    EXPECT_EQ(path.entity_id(), 106);
    expectPoint(path.getStartPoint(), 1, 2, 7.5);
    expectPoint(path.getEndPoint(), 3, 4, 7.5);
    EXPECT_EQ(path.getStartParam(), 0.0);
    EXPECT_EQ(path.getEndParam(), 1.0);
    EXPECT_FALSE(path.isParametric());
    // Compares handles and not coordinates: the curve holds the very point objects it was given.
    // Changing a point through the array therefore changes the curve too.
    EXPECT_EQ(path.getPoint(0), flat[0]);
    EXPECT_EQ(path[1], flat[1]);
    // An index outside the points, on either side, gives an empty handle. Callers have to test the
    // result before they use it.
    EXPECT_FALSE(path.getPoint(2).IsValid());
    EXPECT_FALSE(path.getPoint(-1).IsValid());
    // Reversing and the two setters that take a parameter value leave this curve as it was, so
    // both ends answer the same afterwards. The setters that take a point behave differently and
    // have their own test below.
    path.reverse();
    path.setStartPoint(0.5);
    path.setEndPoint(0.5);
    expectPoint(path.getStartPoint(), 1, 2, 7.5);
    expectPoint(path.getEndPoint(), 3, 4, 7.5);
    path.setZvalue(-1.0);
    EXPECT_EQ(path.getZvalue(), -1.0);

    ZEMODynamicArray<iges_genpoint3Handle> space;
    space.Add(iges_genpoint3Handle(new iges_genpoint3(1, 2, 3)));
    space.Add(iges_genpoint3Handle(new iges_genpoint3(4, 5, 6)));
    iges_copsdata_106_form12 wire(2, 2, space, iges_xform_124Handle());
    EXPECT_EQ(wire.form(), 12);
    EXPECT_EQ(wire.getIP(), 2);
    expectPoint(wire.getEndPoint(), 4, 5, 6);
    // A transformation does not change the points answered.
    wire.setTransform(matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}));
    expectPoint(wire.getStartPoint(), 1, 2, 3);

    // An N beyond the points held never reaches past them.
    iges_copsdata_106_form12 overstated(2, 5, space, iges_xform_124Handle());
    EXPECT_EQ(overstated.getNumPoints(), 5);
    EXPECT_TRUE(overstated.getPoint(1).IsValid());
    // Index 3 is below N = 5 but beyond the two points held, so the handle is empty. The end point
    // is likewise the last one held, (4, 5, 6), and not the one that N would point to.
    EXPECT_FALSE(overstated.getPoint(3).IsValid());
    expectPoint(overstated.getEndPoint(), 4, 5, 6);

    // Without points: the unset point, and nothing to replace.
    iges_copsdata_106_form40 empty;
    EXPECT_FALSE(empty.is_Valid());
    EXPECT_EQ(empty.getNumPoints(), 0);
    EXPECT_FALSE(empty.getPoint(0).IsValid());
    expectPoint(empty.getStartPoint(), -11111, -11111, -11111);
    expectPoint(empty.getEndPoint(), -11111, -11111, -11111);
    // There is no end to replace, and a setter must not create a point in its place. N and the
    // number of points held both stay 0.
    empty.setStartPoint(iges_genpoint3(1, 1, 1));
    empty.setEndPoint(iges_genpoint3(1, 1, 1));
    EXPECT_EQ(empty.getNumPoints(), 0);
    EXPECT_EQ(empty.heldPoints(), 0);

    path.addPoint(iges_genpoint2Handle(new iges_genpoint2(5, 6)));
    EXPECT_EQ(path.getNumPoints(), 3);
    // Adding a point raised N from 2 to 3 and made the new point the end. Its z is -1 and not 7.5,
    // because ZT was changed above and planar points take their z from it at the time of the
    // question.
    expectPoint(path.getEndPoint(), 5, 6, -1);
}

TEST(Copious106, SettingTheEndsReplacesOrAddsAPoint)
{
    struct SetCase {
        const char* name;
        // The handle takes over the object made with new in the table, so the objects live as long
        // as the array of cases.
        iges_curveHandle curve;
        int n;
        std::vector<std::vector<double>> points;
    };
    // Makes new point objects on each call. Curves hold the points they are given, so rows sharing
    // one array could change each other's points through the handles.
    auto flat = [] {
        ZEMODynamicArray<iges_genpoint2Handle> a;
        a.Add(iges_genpoint2Handle(new iges_genpoint2(0, 0)));
        a.Add(iges_genpoint2Handle(new iges_genpoint2(1, 0)));
        return a;
    };
    auto space = [] {
        ZEMODynamicArray<iges_genpoint3Handle> a;
        a.Add(iges_genpoint3Handle(new iges_genpoint3(0, 0, 0)));
        a.Add(iges_genpoint3Handle(new iges_genpoint3(1, 0, 0)));
        return a;
    };
    // This class is filled through addPoint, which also keeps N in step, so the object starts the
    // comparison with N = 2. The table below takes over the raw pointer through its handle.
    iges_copsdata_106_form3_13* withVectors = new iges_copsdata_106_form3_13();
    withVectors->addPoint(iges_genpoint3Handle(new iges_genpoint3(0, 0, 0)));
    withVectors->addPoint(iges_genpoint3Handle(new iges_genpoint3(1, 0, 0)));
    SetCase cases[] = {
        {"form 11 replaces", new iges_copsdata_106_form11_63(1, 2, flat(), 3.0, {}), 2,
         {{9, 8}, {7, 6}}},
        {"form 20 replaces", new iges_copsdata_106_form20_38(1, 2, flat(), 3.0, {}), 2,
         {{9, 8}, {7, 6}}},
        {"form 40 replaces", new iges_copsdata_106_form40(1, 2, flat(), 3.0, {}), 2,
         {{9, 8}, {7, 6}}},
        {"form 12 adds", new iges_copsdata_106_form12(2, 2, space(), {}), 4,
         {{9, 8, 5}, {0, 0, 0}, {1, 0, 0}, {7, 6, 5}}},
        {"form 13 adds", withVectors, 4, {{9, 8, 5}, {0, 0, 0}, {1, 0, 0}, {7, 6, 5}}},
    };
    for (SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The planar classes overwrite an end and stay at two points. The spatial ones put the new
        // start in front and the new end behind: (0, 0, 0), (1, 0, 0) becomes (9, 8, 5), (0, 0,
        // 0), (1, 0, 0), (7, 6, 5), so N goes from 2 to 4.
        c.curve->setStartPoint(iges_genpoint3(9, 8, 5));
        c.curve->setEndPoint(iges_genpoint3(7, 6, 5));
        const std::vector<iges_genpoint3> points = pointsOf(*c.curve);
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            expectPoint(points[i], c.points[i][0], c.points[i][1],
                        c.points[i].size() > 2 ? c.points[i][2] : 0.0);
        const auto* planar = dynamic_cast<const Planar*>(c.curve.get());
        const auto* spatial = dynamic_cast<const Spatial*>(c.curve.get());
        EXPECT_EQ(planar ? planar->getNumPoints() : spatial->getNumPoints(), c.n);
        if (planar) {
            // The points passed in had z = 5. A planar curve has one z for the whole curve, so
            // setting an end takes x and y and leaves ZT at 3.
            EXPECT_EQ(planar->getZvalue(), 3.0);
        }
    }
}

// ---- Copies ----------------------------------------------------------------------------------

TEST(Copious106, CopiesShareThePoints)
{
    IgesFileBuilder b;
    b.entity(124, kShift);
    b.entity(314, "314,0.,0.,100.,4HBlue;");
    // IP is 4 here, a value other than the usual 1, so that the check below can tell a copied IP
    // from a default one. Level, label and colour are set to show which of them a copy loses.
    const int planarDE = b.entity(Entity(106, "106,4,2,2.5,0.,0.,1.,1.;")
                                      .form(1)
                                      .transformation(1)
                                      .colour(-3)
                                      .level(7)
                                      .label("PTS"));
    const int vectorsDE = b.entity(Entity(106, "106,3,1,1.,2.,3.,0.,0.,1.;")
                                       .form(13)
                                       .transformation(1)
                                       .colour(-3)
                                       .level(7)
                                       .label("VEC"));
    ScannedFixture file(b);
    iges_copsdata_106_form11_63 points(planarDE, file.scan());
    iges_copsdata_106_form3_13 vectors(vectorsDE, file.scan());
    ASSERT_TRUE(points.is_Valid());
    ASSERT_TRUE(vectors.is_Valid());

    // Both ways of copying have to give the same result. The copy holds the same point objects, so
    // moving a point of one curve moves it in the other as well.
    for (const iges_curveHandle& copy : {points.make_copy(), iges_curveHandle(static_cast<iges_curve*>(points.copy().get()))}) {
        const auto* c = dynamic_cast<const iges_copsdata_106_form11_63*>(copy.get());
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->is_Valid());
        EXPECT_EQ(c->getNumPoints(), 2);
        EXPECT_EQ(c->getIP(), 4);
        EXPECT_EQ(c->getZvalue(), 2.5);
        EXPECT_EQ(c->getPoint(0), points.getPoint(0));
        EXPECT_EQ(c->getPoint(1), points.getPoint(1));
        ASSERT_TRUE(c->get_xform().IsValid());
        // The matrix is a separate object with equal values, unlike the points. Giving the copy
        // another placement does not touch the one it was made from.
        EXPECT_NE(c->get_xform(), points.get_xform());
        EXPECT_EQ(c->get_xform()->getElement(0, 3), 5.0);
        // Colour, level, label and form are not carried over by this class. Form 1 becomes 0 in
        // the copy, so code that depends on the form has to set it again.
        EXPECT_FALSE(c->get_colorEnt().IsValid());
        EXPECT_EQ(c->level(), 0);
        EXPECT_STREQ(c->GetLabel(), "");
        EXPECT_EQ(c->form(), 0);
    }

    iges_curveHandle copy = vectors.make_copy();
    const auto* c = dynamic_cast<const iges_copsdata_106_form3_13*>(copy.get());
    ASSERT_NE(c, nullptr);
    // Form 13 behaves differently from the planar class above: its copy keeps form, level, label
    // and colour, and refers to the same matrix object. A change made inside that matrix therefore
    // shows in both curves.
    EXPECT_EQ(c->get_xform(), vectors.get_xform());
    EXPECT_EQ(c->get_colorEnt(), vectors.get_colorEnt());
    EXPECT_EQ(c->level(), 7);
    // Labels come back right-aligned in eight characters, so three letters have five blanks in
    // front.
    EXPECT_STREQ(c->GetLabel(), "     VEC");
    EXPECT_EQ(c->form(), 13);
    EXPECT_EQ(c->getIP(), 3);
    EXPECT_EQ(c->getNumPoints(), 1);
    EXPECT_EQ(c->getPoint(0), vectors.getPoint(0));

    // A copy without a transformation holds none.
    iges_copsdata_106_form40 plain(1, 0, ZEMODynamicArray<iges_genpoint2Handle>(), 0.0, {});
    iges_curveHandle plainCopy = plain.make_copy();
    EXPECT_FALSE(plainCopy->get_xform().IsValid());
}

// ---- Transformation --------------------------------------------------------------------------

TEST(Copious106, TakesATransformation)
{
    ZEMODynamicArray<iges_genpoint2Handle> flat;
    flat.Add(iges_genpoint2Handle(new iges_genpoint2(1, 1)));
    // The last argument is the scale. The matrix as a whole takes x to 2x + 1 and doubles y and z.
    const iges_xform_124Handle doubling = matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, 2.0);

    // Planar classes compose the matrix, scale included, and leave the points.
    iges_copsdata_106_form11_63 path(1, 1, flat, 0.0, {});
    path.apply(*doubling);
    expectPoint(path.getStartPoint(), 1, 1, 0);
    ASSERT_TRUE(path.get_xform().IsValid());
    // The curve holds a matrix of its own and not the caller's object. Otherwise the second call
    // would compose the matrix with itself and change the caller's copy too.
    EXPECT_NE(path.get_xform(), doubling);
    EXPECT_EQ(path.get_xform()->getScale(), 2.0);
    EXPECT_EQ(path.get_xform()->getElement(0, 3), 1.0);
    path.apply(*doubling);
    EXPECT_EQ(path.get_xform()->getScale(), 4.0);
    // Applying x to 2x + 1 twice gives 2(2x + 1) + 1 = 4x + 3, hence scale 4 and shift 3.
    EXPECT_EQ(path.get_xform()->getElement(0, 3), 3.0);

    // Form 13 composes as well.
    iges_copsdata_106_form3_13 vectors;
    vectors.addPoint(iges_genpoint3Handle(new iges_genpoint3(1, 1, 1)));
    vectors.apply(*doubling);
    expectPoint(vectors.getStartPoint(), 1, 1, 1);
    EXPECT_EQ(vectors.get_xform()->getScale(), 2.0);

    // Form 12 with a matrix of its own: the doubling is composed after it (M·T) and each
    // distinct point object takes the scale once.
    const iges_genpoint3Handle shared(new iges_genpoint3(1, 1, 1));
    ZEMODynamicArray<iges_genpoint3Handle> space;
    space.Add(shared);
    space.Add(iges_genpoint3Handle(new iges_genpoint3(0, 0, 0)));
    space.Add(shared);
    iges_copsdata_106_form12 wire(2, 3, space, matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}));
    wire.apply(*doubling);
    expectPoint(*shared, 2, 2, 2);
    expectPoint(iges_genpoint3(wire.getPoint(1)), 0, 0, 0);
    // Its own matrix gives x + 5, and the doubling after it gives 2(x + 5) + 1 = 2x + 11. The
    // factor 2 goes into the points and the matrix keeps scale 1 with shift 11. The point at x = 1
    // ends at 2 + 11 = 13 both ways. Scaling the shared point once per entry would have made it 4.
    EXPECT_EQ(wire.get_xform()->getElement(0, 3), 11.0);
    EXPECT_EQ(wire.get_xform()->getScale(), 1.0);
    // Called without a matrix, a curve that has its own transformation leaves its points alone.
    // The shared point stays at 2.
    wire.apply();
    expectPoint(*shared, 2, 2, 2);
    // Without one it moves its points.
    ZEMODynamicArray<iges_genpoint3Handle> free;
    free.Add(iges_genpoint3Handle(new iges_genpoint3(1, 1, 1)));
    iges_copsdata_106_form12 bare(2, 1, free, iges_xform_124Handle());
    bare.apply(*doubling);
    // With no matrix of its own to compose with, the curve takes the whole transformation into its
    // points: x = 2 · 1 + 1 = 3, y and z = 2. No matrix is left behind.
    expectPoint(iges_genpoint3(bare.getPoint(0)), 3, 2, 2);
    EXPECT_FALSE(bare.get_xform().IsValid());
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(Copious106, Writes)
{
    EntityWriteSession session;
    ZEMODynamicArray<iges_genpoint2Handle> flat;
    flat.Add(iges_genpoint2Handle(new iges_genpoint2(0, 0.5)));
    flat.Add(iges_genpoint2Handle(new iges_genpoint2(-1, 2)));
    // ZT keeps every digit (not six decimals).
    iges_copsdata_106_form20_38 centre(1, 2, flat, 1.2345678901, {});
    centre.set_form(20);
    EXPECT_EQ(centre.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "106,1,2,1.2345678901,0.,0.5,-1.,2.;");
    // Writing the same object again reports success but adds nothing: there are still two
    // directory lines, and the curve counts once. This lets several entities refer to one that is
    // already written.
    EXPECT_EQ(centre.write_to_iges_file(session.de(), session.pd()), 1);
    std::vector<std::string> d = session.deLines();
    ASSERT_EQ(d.size(), 2u);
    // Columns 33 to 40 of the second directory line hold the form number, right-aligned.
    EXPECT_EQ(d[1].substr(32, 8), "      20");

    // N is the number of points held.
    iges_copsdata_106_form11_63 overstated(1, 9, flat, 0.0, {});
    // The session collects the data of everything written so far. Remembering the length
    // beforehand lets the next check look at the new record alone.
    const std::string before = session.pdData();
    EXPECT_EQ(overstated.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData().substr(before.size()), "106,1,2,0.,0.,0.5,-1.,2.;");

    ZEMODynamicArray<iges_genpoint3Handle> space;
    space.Add(iges_genpoint3Handle(new iges_genpoint3(1, 2, 3)));
    iges_copsdata_106_form12 wire(2, 1, space, matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}));
    const std::string beforeWire = session.pdData();
    EXPECT_EQ(wire.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData().substr(beforeWire.size()),
              "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;106,2,1,1.,2.,3.;");
    d = session.deLines();
    // The two curves before took DE 1 and 3. The matrix is written ahead of the curve that uses it
    // and gets DE 5, and the curve gets DE 7. Columns 49 to 56 of its first line therefore hold 5.
    ASSERT_EQ(d.size(), 8u);
    EXPECT_EQ(d[6].substr(0, 8), "     106");
    EXPECT_EQ(d[6].substr(48, 8), "       5");
    EXPECT_EQ(d[7].substr(32, 8), "      12");

    // Form 13 keeps its layout: three empty parameters for the vector that is not kept.
    iges_copsdata_106_form3_13 vectors;
    vectors.addPoint(iges_genpoint3Handle(new iges_genpoint3(1, 2, 3)));
    vectors.addPoint(iges_genpoint3Handle(new iges_genpoint3(4, 5, 6)));
    // The object was built with the default constructor and filled by hand, so it has to be
    // declared valid before writing. The last case below shows that an invalid entity is turned
    // away. IP was not set either and is written as 0.
    vectors.setValidity(true);
    const std::string beforeVectors = session.pdData();
    EXPECT_EQ(vectors.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData().substr(beforeVectors.size()),
              "106,0,2,1.,2.,3.,,,,4.,5.,6.,,,;");

    iges_copsdata_106_form40 invalid;
    EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
    // Eight lines from before and two for form 13. The refused entity returned 0 and must leave no
    // directory lines behind.
    EXPECT_EQ(session.deLines().size(), 10u);
}

struct RoundTripCase {
    const char* name;
    Entity row;
};

TEST(Copious106, RoundTripKeepsEveryField)
{
    // The comparison is between the first and the second reading, not with the text of the record.
    // The vectors of form 13 are dropped by the first reading, so their loss does not count as a
    // difference.
    const RoundTripCase cases[] = {
        {"form 11", Entity(106, "106,1,3,-0.125,0.,0.,1.E5,2.,3.5,-4.;").form(11)},
        {"form 63", Entity(106, "106,1,3,0.12345678901234,0.,0.,1.,0.,0.,0.;").form(63)},
        {"form 12", Entity(106, "106,2,2,1.,2.,3.,4.,5.,6.;").form(12)},
        {"form 13", Entity(106, "106,3,2,1.,2.,3.,7.,7.,7.,4.,5.,6.,7.,7.,7.;").form(13)},
        {"form 33", Entity(106, "106,1,4,1.5,0.,0.,1.,1.,2.,2.,3.,3.;").form(33)},
        {"form 40", Entity(106, "106,1,3,0.,0.,0.,1.,0.,2.,0.;").form(40).status("00010000")},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // A quarter turn about z with a shift. Element (1, 0) is 1 and element (0, 1) is -1, so a
        // matrix written with rows and columns exchanged would fail the check further down.
        b.entity(124, "124,0.,-1.,0.,2.5,1.,0.,0.,0.,0.,0.,1.,-7.;");
        const int de = b.entity(Entity(c.row).transformation(1).level(3).label("COP"));
        ScannedFixture file(b);
        file.scan().create_entity_table();
        iges_curveHandle first = iges_readCopious(de, file.scan());
        ASSERT_TRUE(first.IsValid());
        ASSERT_TRUE(first->is_Valid());

        EntityWriteSession session;
        ASSERT_EQ(first->write_to_iges_file(session.de(), session.pd()), 1);
        ScannedFixture again(session.fileText());
        ASSERT_TRUE(again.ok());
        again.scan().create_entity_table();
        // The second file is read at the DE the entity itself reports after writing, since the
        // written file is laid out by the session and not by the builder.
        iges_curveHandle second = iges_readCopious(first->DE_line(), again.scan());
        ASSERT_TRUE(second.IsValid());
        ASSERT_TRUE(second->is_Valid());
        // Compares the exact class, whereas a dynamic_cast would also accept a derived one.
        EXPECT_EQ(typeid(*second), typeid(*first));
        EXPECT_EQ(second->form(), first->form());
        EXPECT_EQ(second->level(), 3);
        EXPECT_STREQ(second->GetLabel(), "     COP");
        EXPECT_EQ(second->isa_root(), first->isa_root());
        ASSERT_TRUE(second->get_xform().IsValid());
        EXPECT_EQ(second->get_xform()->getElement(1, 0), 1.0);
        const std::vector<iges_genpoint3> a = pointsOf(*first);
        const std::vector<iges_genpoint3> z = pointsOf(*second);
        ASSERT_EQ(a.size(), z.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            expectPoint(z[i], a[i].x(), a[i].y(), a[i].z());
        const auto* p1 = dynamic_cast<const Planar*>(first.get());
        const auto* p2 = dynamic_cast<const Planar*>(second.get());
        if (p1) {
            ASSERT_NE(p2, nullptr);
            // Allows a few units in the last place, because ZT has passed through decimal text.
            // Form 63 uses fourteen digits to show a loss of precision.
            EXPECT_DOUBLE_EQ(p2->getZvalue(), p1->getZvalue());
            EXPECT_EQ(p2->getIP(), p1->getIP());
        } else {
            EXPECT_EQ(dynamic_cast<const Spatial*>(second.get())->getIP(),
                      dynamic_cast<const Spatial*>(first.get())->getIP());
        }
    }
}

// ---- Registry rows ---------------------------------------------------------------------------

TEST(Copious106, RegistryRowsCopyAndTestDegeneracy)
{
    auto flatOf = [](std::initializer_list<std::pair<double, double>> points) {
        ZEMODynamicArray<iges_genpoint2Handle> a;
        for (const auto& p : points)
            a.Add(iges_genpoint2Handle(new iges_genpoint2(p.first, p.second)));
        return a;
    };
    auto spaceOf = [](std::initializer_list<std::vector<double>> points) {
        ZEMODynamicArray<iges_genpoint3Handle> a;
        for (const auto& p : points)
            a.Add(iges_genpoint3Handle(new iges_genpoint3(p[0], p[1], p[2])));
        return a;
    };
    struct DegenerateCase {
        const char* name;
        int form;
        iges_curveHandle curve;
        bool degenerate;
    };
    // Offsets of 0.0005 lie below this tolerance and count as no distance. The first row still has
    // a point 1 away from its start and is a curve; in the second, each point lies within the
    // tolerance of the start. Form 31 is not degenerate even with no points, and form 40 is
    // degenerate even with two distant ones.
    const double t = 0.001;
    DegenerateCase cases[] = {
        {"form 11 path", 11,
         new iges_copsdata_106_form11_63(1, 3, flatOf({{0, 0}, {1, 0}, {1, 0.0005}}), 0, {}),
         false},
        {"form 11 one point left", 11,
         new iges_copsdata_106_form11_63(1, 3, flatOf({{0, 0}, {0.0005, 0}, {0, 0}}), 0, {}),
         true},
        {"form 1 single point", 1,
         new iges_copsdata_106_form11_63(1, 1, flatOf({{0, 0}}), 0, {}), true},
        {"form 12 all at the first", 12,
         new iges_copsdata_106_form12(2, 3, spaceOf({{0, 0, 0}, {0, 0, 0.0005}, {0, 0, 0}}), {}),
         true},
        {"form 12 path", 12,
         new iges_copsdata_106_form12(2, 2, spaceOf({{0, 0, 0}, {0, 0, 1}}), {}), false},
        {"form 31 never", 31, new iges_copsdata_106_form20_38(1, 0, flatOf({}), 0, {}), false},
        {"form 40 always", 40,
         new iges_copsdata_106_form40(1, 2, flatOf({{0, 0}, {5, 5}}), 0, {}), true},
    };
    for (DegenerateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Most of these classes serve more than one form and are built without one, so the curve
        // is given the form under which its row is looked up.
        c.curve->set_form(static_cast<short>(c.form));
        const iges_entityType* row = iges_entityRegistry::find(106, c.form);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->m_degenerate, nullptr);
        EXPECT_EQ(row->m_degenerate(*c.curve, t), c.degenerate);
        iges_curveHandle clone = iges_cloneCurve(c.curve);
        ASSERT_TRUE(clone.IsValid());
        // The clone must be of the same exact class, and the sizes below show that it did not lose
        // its points.
        EXPECT_EQ(typeid(*clone), typeid(*c.curve));
        EXPECT_EQ(pointsOf(*clone).size(), pointsOf(*c.curve).size());
    }
}

} // namespace
