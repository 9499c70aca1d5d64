// Transformation matrix entity 124: reading (elements, refusals, damaged records), parent
// chains and their loops, composition, the identity test, writing and the read-write-read
// round trip.
#include "iges_xform_124.h"

#include "entity_fixture.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_scan.h"
#include "message_recorder.h"
#include "samples.h"
#include "scan_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;

using Rows = std::array<double, 12>;

// The twelve values run row by row, so the translation sits at indices 3, 7 and 11. The 3 x 3 part
// takes the other nine.
const Rows kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

/// The record text of a matrix with the twelve elements `m`, in the real format.
std::string record(const Rows& m)
{
    // Every value is appended behind its own comma and the closing semicolon ends the record, so
    // the text has the form "124,v1,...,v12;".
    std::string text = "124";
    for (double v : m) {
        char buf[64];
        // Seventeen significant digits are enough for a double to come back exactly from its text:
        // 0.6 is printed as 0.59999999999999998 and parses to the same value.
        std::snprintf(buf, sizeof buf, ",%.17g", v);
        text += buf;
    }
    return text + ";";
}

/// A matrix built from twelve elements.
iges_xform_124 matrix(const Rows& m, double scale = 1.0)
{
    double rows[3][4];
    // Index 7, for example, goes to row 1 (7 / 4) and column 3 (7 % 4), the y part of the
    // translation.
    for (int i = 0; i < 12; ++i)
        rows[i / 4][i % 4] = m[static_cast<std::size_t>(i)];
    iges_xform_124 x(rows);
    x.setScale(scale);
    return x;
}

// Compares the upper three rows within `tol`. The difference is absolute, so large elements get no
// extra allowance.
void expectElements(const iges_xform_124& x, const Rows& m, double tol = 1e-12)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(x.getElement(i / 4, i % 4), m[static_cast<std::size_t>(i)], tol)
            << "element (" << i / 4 << ", " << i % 4 << ")";
    // `Rows` holds no fourth row. The matrix must still answer 0, 0, 0, 1 for it, and exactly,
    // since these values do not come from a record.
    EXPECT_EQ(x.getElement(3, 0), 0.0);
    EXPECT_EQ(x.getElement(3, 1), 0.0);
    EXPECT_EQ(x.getElement(3, 2), 0.0);
    EXPECT_EQ(x.getElement(3, 3), 1.0);
}

// ---- Reading -----------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    Entity row;
    // Expected both of the object's validity and of the processed mark in the scan.
    bool valid;
    // Compared only when `valid` is set; the refused rows carry kIdentity just to fill the field.
    Rows elements;
};

// Each row is built into a one-entity file and read twice, by the constructor and by the static
// read(). Both ways must agree on whether the record is accepted.
TEST(Xform124, ReadsElementsAndRefusesBadRecords)
{
    kiges_test::record_messages();
    // The rows at the limit show both sides of it: 2147483647 and -2147483647 are kept, while
    // 1.E10 and -2147483648 become 0. An element out of range does not make the record invalid,
    // whereas a wrong type number or a missing delimiter does.
    const ReadCase cases[] = {
        {"translation", Entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;"), true,
         {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}},
        {"form 1, D exponents", Entity(124, "124,0.,-1.D0,0.,1.5D1,1.,0.,0.,0.,0.,0.,1.,-2.E-1;")
                                    .form(1),
         true, {0, -1, 0, 15, 1, 0, 0, 0, 0, 0, 1, -0.2}},
        {"elements beyond the limit read as 0",
         Entity(124, "124,1.,0.,0.,1.E10,0.,1.,0.,2147483647.,0.,0.,1.,-2147483648.;"), true,
         {1, 0, 0, 0, 0, 1, 0, 2147483647.0, 0, 0, 1, 0}},
        {"-2147483647 kept", Entity(124, "124,1.,0.,0.,-2147483647.,0.,1.,0.,0.,0.,0.,1.,0.;"),
         true, {1, 0, 0, -2147483647.0, 0, 1, 0, 0, 0, 0, 1, 0}},
        {"absent and empty elements read as 0", Entity(124, "124,1.,,,4.;"), true,
         {1, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"type 126 in the record", Entity(124, "126,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;"), false,
         kIdentity},
        {"type not a number", Entity(124, "ABC,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;"), false,
         kIdentity},
        {"type 124.5", Entity(124, "124.5,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;"), false,
         kIdentity},
        {"PD pointer beyond the P section",
         Entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;").pd_pointer(40), false,
         kIdentity},
        {"no record delimiter", Entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0."), false,
         kIdentity},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // The status is set on a copy because the table row is const. Its second pair of digits,
        // 01, marks the matrix as a dependent entity.
        const int de = b.entity(Entity(c.row).status("00010000"));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        iges_xform_124 x(de, file.scan());
        EXPECT_EQ(x.is_Valid(), c.valid);
        EXPECT_EQ(x.entity_id(), 124);
        // The scan counts entries from 0, so the entity at DE 1 has index 0. A refused record must
        // stay unmarked.
        EXPECT_EQ(file.scan().is_processed(0) != 0, c.valid);
        EXPECT_EQ(x.getScale(), 1.0);
        if (c.valid) {
            expectElements(x, c.elements);
            EXPECT_EQ(x.isa_root(), 0);
            EXPECT_EQ(x.get_xformPtr(), 0);
        }
        // For a valid row this is a second read of an entry already marked as processed; the mark
        // must not keep read() from returning a matrix.
        EXPECT_EQ(iges_xform_124::read(de, file.scan()).IsValid(), c.valid);
    }
}

TEST(Xform124, ReadAnswersNothingForPointersThatAreNotPositive)
{
    IgesFileBuilder b;
    b.entity(124, record(kIdentity));
    ScannedFixture file(b);
    // The file does hold a readable matrix, so the empty handles come from the pointer values
    // alone.
    EXPECT_FALSE(iges_xform_124::read(0, file.scan()).IsValid());
    EXPECT_FALSE(iges_xform_124::read(-1, file.scan()).IsValid());
    // Every call reads a new object.
    iges_xform_124Handle a = iges_xform_124::read(1, file.scan());
    iges_xform_124Handle b2 = iges_xform_124::read(1, file.scan());
    ASSERT_TRUE(a.IsValid());
    EXPECT_FALSE(a == b2);
}

// ---- Parent chains ---------------------------------------------------------------------------

TEST(Xform124, ComposesItsParentChain)
{
    // Child: translation (1, 0, 0); parent: a quarter turn about z and (0, 0, 5); grandparent:
    // translation (0, 0, 10).
    IgesFileBuilder b;
    // An entry takes two directory lines, so the first three entities sit at DE 1, 3 and 5. The
    // pointers 3 and 5 therefore name the next entity in the order of these calls.
    b.entity(Entity(124, record({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0})).transformation(3));
    b.entity(Entity(124, record({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 5})).transformation(5));
    b.entity(Entity(124, record({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 10})));
    ScannedFixture file(b);
    iges_xform_124 x(1, file.scan());
    ASSERT_TRUE(x.is_Valid());
    // The parent's turn takes the child's (1, 0, 0) to (0, 1, 0) and its own translation makes
    // that (0, 1, 5); the grandparent adds 10 to give (0, 1, 15). Applying the parents in another
    // order would not give the same steps.
    expectElements(x, {0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 15});
    // The parents are already multiplied into the elements. A pointer still set here would call
    // for them a second time.
    EXPECT_EQ(x.get_xformPtr(), 0);
    EXPECT_EQ(x.isa_root(), 0);
}

// The first of `rows` is the matrix under test, at DE 1; the following ones land at DE 3 and 5,
// which is what the pointers and the expected messages refer to.
struct ChainCase {
    const char* name;
    std::vector<Entity> rows;
    bool valid;
    Rows elements;
    const char* sink; // expected in the sink, or null for nothing
};

// A bad parent does not invalidate the child: the chain ends there and what was composed up to
// that point stays. In a loop each matrix counts once, so DE 1 > 3 > 5 > 3 gives (1, 0, 0) + (0,
// 0, 2) + (0, 0, 2) = (1, 0, 4).
TEST(Xform124, StopsAtLoopsAndBadParents)
{
    kiges_test::record_messages();
    const std::string shift = record({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0});
    const std::string lift = record({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2});
    // Which failures are reported matters too. Loops and a refused parent record leave a message,
    // while a parent of another type and a pointer out of range end the chain silently. The even
    // pointer 4 is no failure: it reaches the same parent as 3, so its lift of 2 is composed.
    const ChainCase cases[] = {
        {"points at itself", {Entity(124, shift).transformation(1)}, true,
         {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, "DE: 1 refers back to matrix DE: 1"},
        {"two matrices naming each other",
         {Entity(124, shift).transformation(3), Entity(124, lift).transformation(1)}, true,
         {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 2}, "DE: 3 refers back to matrix DE: 1"},
        {"a loop further up the chain",
         {Entity(124, shift).transformation(3), Entity(124, lift).transformation(5),
          Entity(124, lift).transformation(3)},
         true, {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 4}, "DE: 5 refers back to matrix DE: 3"},
        {"parent is a line",
         {Entity(124, shift).transformation(3), Entity(110, "110,0.,0.,0.,1.,0.,0.;")}, true,
         {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, nullptr},
        {"parent pointer even (the parent's second line)",
         {Entity(124, shift).transformation(4), Entity(124, lift)}, true,
         {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 2}, nullptr},
        {"parent pointer beyond the D section", {Entity(124, shift).transformation(99)}, true,
         {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, nullptr},
        {"parent pointer negative", {Entity(124, shift).transformation(-3), Entity(124, lift)},
         true, {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}, nullptr},
        {"parent record refused",
         {Entity(124, shift).transformation(3),
          Entity(124, "126,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,2.;")},
         true, {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0},
         "Entity #124 (DE: 3) has a parameter record of type 126. Ignored."},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        for (const Entity& row : c.rows)
            b.entity(row);
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        // Set up after the scan and before the constructor, so that the text checked below belongs
        // to reading the matrix and its parents.
        kiges_test::SinkCapture sink;
        iges_xform_124 x(1, file.scan());
        EXPECT_EQ(x.is_Valid(), c.valid);
        expectElements(x, c.elements);
        EXPECT_EQ(x.get_xformPtr(), 0);
        // A given text only has to occur somewhere in the sink; a null one demands that nothing at
        // all was reported.
        if (c.sink)
            EXPECT_NE(sink.text().find(c.sink), std::string::npos) << sink.text();
        else
            EXPECT_EQ(sink.text(), "");
    }
}

TEST(Xform124, CutsAChainThatIsTooDeep)
{
    // Each matrix translates by (1, 0, 0) and names the next one as its parent.
    const int count = iges_xform_124::kMaxParentChain + 6;
    IgesFileBuilder b;
    // Entity i, counted from 0, sits at DE 2i + 1, so its successor is at 2i + 3. The last one
    // gets 0 and ends the chain properly, which leaves depth as the only reason to stop.
    for (int i = 0; i < count; ++i)
        b.entity(Entity(124, record({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0}))
                     .transformation(i + 1 < count ? 2 * i + 3 : 0));
    ScannedFixture file(b);
    kiges_test::SinkCapture sink;
    iges_xform_124 x(1, file.scan());
    // With a limit of N the file holds N + 6 matrices. Following all of them would give an x
    // translation of N + 6; the cut gives N + 1, and the matrix remains valid.
    ASSERT_TRUE(x.is_Valid());
    // The first matrix and kMaxParentChain parents above it are composed.
    EXPECT_EQ(x.getElement(0, 3), iges_xform_124::kMaxParentChain + 1.0);
    EXPECT_NE(sink.text().find("matrices deep"), std::string::npos) << sink.text();
}

// ---- Values, composition and the identity test ------------------------------------------------

TEST(Xform124, ConstructorsAndElementAccess)
{
    // A default matrix holds usable identity values yet reports itself invalid, so the elements
    // alone do not tell whether a matrix was set.
    const iges_xform_124 empty;
    EXPECT_FALSE(empty.is_Valid());
    expectElements(empty, kIdentity);
    EXPECT_EQ(empty.getScale(), 1.0);

    // Twelve different values make any exchange of rows and columns visible.
    iges_xform_124 x = matrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 3.0);
    EXPECT_TRUE(x.is_Valid());
    EXPECT_EQ(x.get_xformPtr(), 0);
    expectElements(x, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // An index outside 0 to 3 is answered with 0 instead of reaching outside the array.
    EXPECT_EQ(x.getElement(4, 0), 0.0);
    EXPECT_EQ(x.getElement(0, -1), 0.0);

    // Label and level are set only to show that the copy leaves them behind: it takes over
    // elements, scale and validity, while these entity attributes start at their defaults.
    x.SetLabel("MATRIX");
    x.set_level(7);
    const iges_xform_124 copy(x);
    EXPECT_TRUE(copy.is_Valid());
    EXPECT_EQ(copy.getScale(), 3.0);
    expectElements(copy, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_STREQ(copy.GetLabel(), "");
    EXPECT_EQ(copy.level(), 0);
    // Copying does not turn an invalid matrix into a valid one.
    EXPECT_FALSE(iges_xform_124(empty).is_Valid());

    const double rows[3][4] = {{0, 1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}};
    // set() replaces the elements only; the scale of 3 given at construction stays.
    x.set(rows);
    expectElements(x, {0, 1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3});
    EXPECT_EQ(x.getScale(), 3.0);
}

TEST(Xform124, Composes)
{
    // A pure translation (1, 2, 3) of scale 2 applied to a matrix holding (10, 0, 0).
    const iges_xform_124 other = matrix({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}, 2.0);
    iges_xform_124 a = matrix({1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}, 1.5);
    // apply() puts `other` in front of this matrix. The scale of `other` acts on the translation
    // held here but not on its own: x becomes 2 * 10 + 1 = 21, while y and z are just 2 and 3. The
    // 3 x 3 part is not scaled.
    a.apply(other, false);
    expectElements(a, {1, 0, 0, 21, 0, 1, 0, 2, 0, 0, 1, 3});
    EXPECT_EQ(a.getScale(), 1.5);
    iges_xform_124 b = matrix({1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}, 1.5);
    // The flag decides whether the scales are combined as well: 1.5 * 2 = 3 here, against the
    // unchanged 1.5 above.
    b.apply(other, true);
    EXPECT_EQ(b.getScale(), 3.0);

    // Composition order: a quarter turn about z after a translation along x.
    iges_xform_124 c = matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0});
    // The turn acts last and so moves the translation (1, 0, 0) to (0, 1, 0).
    c.apply(matrix({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}), false);
    expectElements(c, {0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});

    // multiply: this x other.
    iges_xform_124 d = matrix({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0});
    // The same two matrices in the opposite order: the turn acts first, so the translation stays
    // (1, 0, 0).
    d.multiply(matrix({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
    expectElements(d, {0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0});
    // An empty handle leaves the matrix as it is.
    d.multiply(iges_xform_124Handle());
    expectElements(d, {0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0});
    d.multiply(iges_xform_124Handle(new iges_xform_124(matrix(
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4}))));
    expectElements(d, {0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 4});

    iges_xform_124 r;
    // On the identity this swaps x and y and negates z. The determinant stays +1, so the result is
    // still a rotation and not a mirror image.
    r.reverse();
    expectElements(r, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0});

    iges_xform_124 t = matrix({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3});
    t.scaleTrans(1.0);
    expectElements(t, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3});
    // Only the translation is multiplied, from (1, 2, 3) to (2, 4, 6). The factor 0 below
    // therefore leaves the identity, because the 3 x 3 part was the unit matrix from the start.
    t.scaleTrans(2.0);
    expectElements(t, {1, 0, 0, 2, 0, 1, 0, 4, 0, 0, 1, 6});
    t.scaleTrans(0.0);
    expectElements(t, kIdentity);
}

struct IdentityCase {
    const char* name;
    Rows elements;
    double scale;
    bool identity;
};

// The 3 x 3 part and the separate scale are judged differently: 2 along the whole diagonal still
// counts as identity, but a scale of 2 does not. The writer tests below rely on both, since an
// identity is not written.
TEST(Xform124, IdentityTest)
{
    // Comparisons such as > are false for a NaN, so a test that only looks for differences above a
    // tolerance would let it pass as identity.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const IdentityCase cases[] = {
        {"identity", kIdentity, 1.0, true},
        {"identity of scale 2", kIdentity, 2.0, false},
        {"uniform scaling of the 3 x 3 part", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0}, 1.0, true},
        {"translation within the position tolerance", {1, 0, 0, 1e-9, 0, 1, 0, 0, 0, 0, 1, 0},
         1.0, true},
        {"translation", {1, 0, 0, 0.1, 0, 1, 0, 0, 0, 0, 1, 0}, 1.0, false},
        {"quarter turn", {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, 1.0, false},
        {"mirror in z", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}, 1.0, false},
        {"element not a number", {1, 0, 0, nan, 0, 1, 0, 0, 0, 0, 1, 0}, 1.0, false},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matrix(c.elements, c.scale).isIdentity(), c.identity);
    }
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(Xform124, WritesItsRecord)
{
    EntityWriteSession session;
    iges_xform_124 x = matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0});
    EXPECT_EQ(x.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    const std::vector<std::string> d = session.deLines();
    ASSERT_EQ(d.size(), 2u);
    // The entity number is right-aligned in the first eight columns, and it is repeated on the
    // second line of the entry.
    EXPECT_EQ(d[0].substr(0, 8), "     124");
    EXPECT_EQ(d[1].substr(0, 8), "     124");
    EXPECT_EQ(x.DE_line(), 1);
    EXPECT_TRUE(x.isWritten());

    // Written again on every call.
    EXPECT_EQ(x.write_to_iges_file(session.de(), session.pd()), 1);
    // isWritten() does not hold back a further write. The second entry takes the next pair of
    // directory lines, so the matrix now reports DE 3 and the section has four lines.
    EXPECT_EQ(x.DE_line(), 3);
    EXPECT_EQ(session.deLines().size(), 4u);
}

TEST(Xform124, WritesNothingForIdentityNonFiniteOrWithoutAWrite)
{
    {
        // The inner block ends the session's lifetime, so that the last part of the test runs
        // without one.
        EntityWriteSession session;
        iges_xform_124 identity = matrix(kIdentity);
        EXPECT_EQ(identity.write_to_iges_file(session.de(), session.pd()), 0);
        iges_xform_124 scaled = matrix({3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0});
        EXPECT_EQ(scaled.write_to_iges_file(session.de(), session.pd()), 0);
        iges_xform_124 huge = matrix({1, 0, 0, 1e308, 0, 1, 0, 0, 0, 0, 1, 0});
        huge.scaleTrans(10.0); // the translation overflows to infinity
        // This matrix is not an identity, so the 0 comes from the infinite element, for which a
        // record has no number.
        EXPECT_EQ(huge.write_to_iges_file(session.de(), session.pd()), 0);
        // Checked before the matrix of scale 2 is written, since that one adds lines to both
        // sections.
        EXPECT_TRUE(session.deLines().empty());
        EXPECT_TRUE(session.pdLines().empty());
        // Scale 2 counts: the identity matrix of scale 2 is written.
        iges_xform_124 scale2 = matrix(kIdentity, 2.0);
        EXPECT_EQ(scale2.write_to_iges_file(session.de(), session.pd()), 1);
    }
    iges_xform_124 x = matrix({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0});
    // The matrix is one that a session would accept, and the streams belong to no session, so the
    // 0 is due to the absent write alone.
    FILE* de = std::tmpfile();
    FILE* pd = std::tmpfile();
    EXPECT_EQ(x.write_to_iges_file(de, pd), 0); // no write under way
    std::fclose(de);
    std::fclose(pd);
}

TEST(Xform124, RoundTripKeepsEveryElement)
{
    IgesFileBuilder b;
    // 0.6 and 0.8 form a proper rotation, as 0.36 + 0.64 = 1, and have no exact binary form.
    // Together with 1e-5 they show digits lost in writing. The last argument is the form number
    // checked at the end.
    b.entity(124, record({0.6, -0.8, 0, 12.5, 0.8, 0.6, 0, -3.25, 0, 0, 1, 1e-5}), 1);
    ScannedFixture file(b);
    iges_xform_124 first(1, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    // DE_line() gives the place the writer assigned, which is where the rewritten matrix is found
    // in the new file.
    iges_xform_124 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    // Compared without a tolerance: the written text must lead back to the very same doubles.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(second.getElement(row, column), first.getElement(row, column))
                << row << ", " << column;
    EXPECT_EQ(second.getScale(), first.getScale());
    EXPECT_EQ(second.form(), 1);
}

TEST(Xform124, EntitiesGetTheirOwnMatrix)
{
    // Two lines naming the same matrix hold two matrix objects.
    IgesFileBuilder b;
    const int m = b.entity(124, record({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0}));
    const int l1 = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").transformation(m));
    const int l2 = b.entity(Entity(110, "110,0.,0.,0.,0.,1.,0.;").transformation(m));
    ScannedFixture file(b);
    iges_line_110 a(l1, file.scan());
    iges_line_110 c(l2, file.scan());
    ASSERT_TRUE(a.get_xform().IsValid());
    ASSERT_TRUE(c.get_xform().IsValid());
    // Were the object shared, applying a further transformation to one line's matrix would move
    // the other line too.
    EXPECT_FALSE(a.get_xform() == c.get_xform());
    EXPECT_EQ(a.get_xform()->getElement(0, 3), 5.0);
}

TEST(Xform124, SampleMatricesRoundTrip)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    const int compared = kiges_test::roundTripSampleEntries<iges_xform_124>(
        124, [](const iges_xform_124& a, const iges_xform_124& b) {
            // The tolerance grows with the element: 1e-13 for a 0, about 1e-10 for 1000.
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    EXPECT_NEAR(a.getElement(row, column), b.getElement(row, column),
                                1e-13 * (1.0 + std::fabs(a.getElement(row, column))));
            EXPECT_EQ(a.form(), b.form());
        });
    // Without this the test would pass even if no sample entry had been compared.
    EXPECT_GT(compared, 0);
}

} // namespace
