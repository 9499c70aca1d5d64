// Host value types: parameter domains, linear maps, partitions, boxes, points and morphs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Hb_Def.h"
#include "Hb_Domain.h"
#include "Hb_Partition.h"
#include "ZEMOBox.h"
#include "ZEMOGeom.h"
#include "ZEMOWeightPoint.h"

namespace {

TEST(HostValues, DomainEndConditionsAndTolerance)
{
    struct Case {
        const char* name;
        int condition;
        double t;
        bool contained, inside, boundary;
    };
    // Conditions 0 to 3 mean closed, low end open, high end open and both open. The tolerance of
    // 0.01 makes each end a band: -0.005 still counts as contained in a closed domain, while 0.005
    // is not contained once the low end is open. Inside means clear of both bands, whatever the
    // condition.
    const Case cases[] = {
        {"closed, low end", 0, 0.0, true, false, true},
        {"closed, just below low within tol", 0, -0.005, true, false, true},
        {"closed, below low", 0, -0.02, false, false, false},
        {"closed, middle", 0, 0.5, true, true, false},
        {"low open, low end", 1, 0.0, false, false, true},
        {"low open, just inside", 1, 0.005, false, false, true},
        {"high open, high end", 2, 1.0, false, false, true},
        {"open, middle", 3, 0.5, true, true, false},
    };
    for (const Case& c : cases) {
        const Hb_Domain d(c.condition, 0.0, 1.0, 0.01);
        EXPECT_EQ(d.isContained(c.t), c.contained) << c.name;
        EXPECT_EQ(d.isInside(c.t), c.inside) << c.name;
        EXPECT_EQ(d.isBoundary(c.t), c.boundary) << c.name;
    }
    const Hb_Domain d(0.0, 1.0, 1e-10);
    EXPECT_TRUE(d.isContained(Hb_Domain(0.2, 0.8, 1e-10)));
    EXPECT_FALSE(Hb_Domain(0.2, 0.8, 1e-10).isContained(d));
    // The high ends differ by 1e-11, less than the domains' own 1e-10, and still compare equal
    // with -1.0 as the second argument, so that negative value does not act as a literal width.
    EXPECT_TRUE(d.isSame(Hb_Domain(0.0, 1.0 + 1e-11, 1e-10), -1.0));
    EXPECT_FALSE(d.isSame(Hb_Domain(0.0, 1.1, 1e-10), -1.0));
    EXPECT_TRUE(d.isLow(0.0));
    EXPECT_TRUE(d.isHigh(1.0));
    EXPECT_TRUE(Hb_Domain().isEmpty());
    EXPECT_FALSE(Hb_Domain(0.0, std::numeric_limits<double>::infinity(), 0.0).isFinite());
}

TEST(HostValues, PrincipalParameterExpandAndMaps)
{
    const Hb_Domain d(1.0, 3.0, 1e-10);
    // The domain acts as one period of length 2, so 3.5 - 2 and -0.5 + 2 both give 1.5. A
    // parameter already on the high end stays at 3.0, but 5.0, which lies outside, comes back as
    // the low end 1.0.
    EXPECT_NEAR(d.principalParam(3.5), 1.5, 1e-14);
    EXPECT_NEAR(d.principalParam(-0.5), 1.5, 1e-14);
    EXPECT_NEAR(d.principalParam(3.0), 3.0, 1e-14);
    EXPECT_NEAR(d.principalParam(5.0), 1.0, 1e-14);
    Hb_Domain grown = d;
    // The amount is absolute and goes on at each end: 1.0 becomes 0.999 and the length grows by
    // twice 0.001, from 2 to 2.002.
    grown.expand(0.001);
    EXPECT_NEAR(grown.low(), 0.999, 1e-14);
    EXPECT_NEAR(grown.length(), 2.002, 1e-14);

    // Mapping [1, 3] onto [10, 20] gives scale 5 and offset 5, so the inverse takes 15 to (15 - 5)
    // / 5 = 2.
    const Hb_LinMap m = d.mapTo(Hb_Domain(10.0, 20.0, 0.0));
    EXPECT_NEAR(m.apply(1.0), 10.0, 1e-12);
    EXPECT_NEAR(m.apply(3.0), 20.0, 1e-12);
    EXPECT_NEAR(m.inverse().apply(15.0), 2.0, 1e-12);
    EXPECT_TRUE(Hb_LinMap().isIdentity());
    EXPECT_TRUE(Hb_LinMap(-1.0, 0.0).isReversed());
    // compose: otherFirst applies the argument first.
    const Hb_LinMap a(2.0, 1.0);
    const Hb_LinMap b(3.0, -1.0);
    // These maps do not commute, so a swapped order would show: a is 2t + 1 and b is 3t - 1, which
    // gives a(b(1)) = 5 but b(a(1)) = 8.
    EXPECT_NEAR(a.compose(b, true).apply(1.0), a.apply(b.apply(1.0)), 1e-14);
    EXPECT_NEAR(a.compose(b, false).apply(1.0), b.apply(a.apply(1.0)), 1e-14);
    // A negative scale swaps the ends, and the image must still be ordered low to high: [1, 3]
    // becomes [-3, -1].
    const Hb_Domain image = d.apply(Hb_LinMap(-1.0, 0.0));
    EXPECT_NEAR(image.low(), -3.0, 1e-14);
    EXPECT_NEAR(image.high(), -1.0, 1e-14);
}

TEST(HostValues, BiLinearMapsAndSpans)
{
    // The flag of each extended map tells which input coordinate it reads: true takes the first,
    // false the second. Here each result coordinate reads its own input, which makes the map
    // forward.
    const Hb_BiLinMap forward(Hb_LinMapExt(Hb_LinMap(2.0, 0.0), true), Hb_LinMapExt(Hb_LinMap(1.0, 5.0), false));
    EXPECT_TRUE(forward.isForward());
    const ZEMOPoint2D p = forward.apply(ZEMOPoint2D(1.0, 1.0));
    EXPECT_NEAR(p.x(), 2.0, 1e-14);
    EXPECT_NEAR(p.y(), 6.0, 1e-14);
    const Hb_BiLinMap swapped(Hb_LinMapExt(Hb_LinMap(2.0, 0.0), false), Hb_LinMapExt(Hb_LinMap(1.0, 5.0), true));
    EXPECT_FALSE(swapped.isForward());
    // Unequal inputs expose the crossing: x is 2 * 3 = 6, read from the second coordinate, and y
    // is 1 + 5 = 6, read from the first.
    const ZEMOPoint2D q = swapped.apply(ZEMOPoint2D(1.0, 3.0));
    EXPECT_NEAR(q.x(), 6.0, 1e-14);
    EXPECT_NEAR(q.y(), 6.0, 1e-14);
    // The inverse of a swapped map has to undo the exchange of coordinates as well as the scales
    // and offsets, so both kinds make the round trip.
    for (const Hb_BiLinMap& map : {forward, swapped}) {
        const ZEMOPoint2D back = map.inverse().apply(map.apply(ZEMOPoint2D(0.3, -0.7)));
        EXPECT_NEAR(back.x(), 0.3, 1e-14);
        EXPECT_NEAR(back.y(), -0.7, 1e-14);
    }

    Hb_Span box;
    EXPECT_TRUE(box.isDegenerate());
    box.extend(ZEMOPoint2D(0.0, 0.0));
    box.extend(ZEMOPoint2D(1.0, 2.0));
    EXPECT_FALSE(box.isDegenerate());
    Hb_Span surface(Hb_Domain(0.0, 1.0, 1e-10), Hb_Domain(0.0, 2.0, 1e-10));
    // The box reaches exactly to the surface's bounds, and touching them still counts as inside.
    EXPECT_TRUE(surface.isInside(box));
    box.extend(ZEMOPoint2D(1.0005, 0.0));
    EXPECT_FALSE(surface.isInside(box));
    // u() gives access to the span's own domain, so expanding it changes the surface. Its high end
    // moves to 1.001, which takes in the 1.0005 that was rejected just before.
    surface.u().expand(0.001);
    EXPECT_TRUE(surface.isInside(box));
}

TEST(HostValues, PartitionBreaksAndKnots)
{
    const double knots[] = {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3, 3};
    // With degree 3 an end knot can appear at most 4 times here, so the fifth 3 is dropped:
    // multiplicities 1, 2 and 4 after the leading 4 add up to 11 knots on 4 distinct breaks.
    Hb_Partition clipped(knots, 12, 3, true, 1e-10);
    EXPECT_EQ(clipped.breakCount(), 4);
    EXPECT_EQ(clipped.getMltp(clipped.end()), 4);
    EXPECT_EQ(clipped.knotCount(), 11);
    // bsearch finds only an existing break, matched within the tolerance, and returns -1
    // otherwise. locate returns the index of the break that starts the interval, so 1.5 in [1, 2]
    // gives 1.
    EXPECT_EQ(clipped.bsearch(2.0 + 1e-12), 2);
    EXPECT_EQ(clipped.bsearch(1.5), -1);
    EXPECT_EQ(clipped.locate(1.5), 1);
    // The new break takes index 2 with multiplicity 1 and moves the later breaks up by one. Index
    // 1 still names the value 1, which is the break raised next.
    EXPECT_EQ(clipped.insert(1.5), 2);
    EXPECT_EQ(clipped.knotCount(), 12);
    EXPECT_TRUE(clipped.raiseMltp(1));
    EXPECT_EQ(clipped.getMltp(1), 2);
    // Without repetition the list holds the 5 distinct breaks; with it, each break appears as
    // often as its multiplicity, 4 + 2 + 1 + 2 + 4 = 13.
    EXPECT_EQ(clipped.knotList(false).size(), 5u);
    EXPECT_EQ(clipped.knotList(true).size(), 13u);
}

TEST(HostValues, BoxesPointsAndMorphs)
{
    ZEMOBox3D box;
    // A box with no points reports code 1; adding points makes it valid.
    EXPECT_EQ(box.Check().code(), 1);
    box.Add(ZEMOPoint3D(1, 2, 3));
    box.Add(ZEMOPoint3D(-1, 0, 5));
    EXPECT_EQ(box.Check().code(), 0);
    EXPECT_TRUE(box.Contains(ZEMOPoint3D(0, 1, 4)));
    EXPECT_EQ(box.GetMin(), ZEMOPoint3D(-1, 0, 3));
    EXPECT_NEAR(box.Diagonal(), std::sqrt(4.0 + 4.0 + 4.0), 1e-15);
    // Each face moves out by 0.5, so the box runs from (-1.5, -0.5, 2.5) to (1.5, 2.5, 5.5).
    box.Enlarge(0.5);
    EXPECT_TRUE(box.Contains(ZEMOPoint3D(-1.4, -0.4, 5.4)));

    const ZEMOPoint a(0.0, 0.0);
    EXPECT_TRUE(a.IsWithinTolerance(ZEMOPoint(0.5e-6, 0.0), 1e-6));
    EXPECT_FALSE(a.IsWithinTolerance(ZEMOPoint(0.0, 2e-6), 1e-6));
    // With two tolerances the first applies to x and the second to y. The same x offset of 1e-3
    // passes here and fails below only because y grows to 1e-5.
    EXPECT_TRUE(a.IsWithinTolerance(ZEMOPoint(1e-3, 1e-7), 2e-3, 1e-6));
    EXPECT_FALSE(a.IsWithinTolerance(ZEMOPoint(1e-3, 1e-5), 2e-3, 1e-6));
    const ZEMOWeightPoint3D w(ZEMOPoint3D(1, 2, 3), 2.0);
    // Coordinates are stored multiplied by the weight, so x() gives 1 * 2 = 2, while GetCoords
    // divides the weight out again.
    EXPECT_EQ(w.x(), 2.0);
    EXPECT_EQ(w.GetCoords(), ZEMOPoint3D(1, 2, 3));
    // The weights 2 and 1 differ, yet the points match: the comparison is made on the positions,
    // not on the stored products.
    EXPECT_TRUE(w.IsWithinTolerance(ZEMOWeightPoint3D(ZEMOPoint3D(1, 2, 3 + 1e-7), 1.0), 1e-6));

    // multiply composes as operator* does: a.multiply(b) applies b first.
    const ZEMOMorph3D turn(ZEMOAffine3D(ZEMOPoint3D(0, -1, 0), ZEMOPoint3D(1, 0, 0), ZEMOPoint3D(0, 0, 1)), ZEMOPoint3D(1, 0, 0));
    const ZEMOMorph3D shift(ZEMOAffine3D(), ZEMOPoint3D(0, 0, 2), 3.0);
    ZEMOMorph3D composed = turn;
    composed.multiply(shift);
    const ZEMOPoint3D p(1, 1, 1);
    // Exact equality works because all the values are small integers: shift takes p to (0, 0, 2) +
    // 3 * (1, 1, 1) = (3, 3, 5) without rounding.
    EXPECT_EQ(composed.Apply(p), turn.Apply(shift.Apply(p)));
    ZEMOMorph3D scaled = shift;
    scaled.Scale(10.0);
    EXPECT_EQ(scaled.Apply(p), shift.Apply(p) * 10.0);
}

// The product of two morphs and the uniform scaling, checked by placing points: each image
// is computed here from the morphs' parts (t + s A p) on its own.
TEST(HostValues, MorphProductAndScalingPlacePoints)
{
    using P3 = ZEMOPoint3D;
    auto place = [](const ZEMOAffine3D& a, const P3& t, double s, const P3& p) {
        P3 q;
        for (int r = 0; r < 3; ++r)
            q[r] = t[r] + s * (a.GetElement(r, 0) * p.x() + a.GetElement(r, 1) * p.y() + a.GetElement(r, 2) * p.z());
        return q;
    };
    const ZEMOAffine3D quarterZ(P3(0, -1, 0), P3(1, 0, 0), P3(0, 0, 1));
    const ZEMOAffine3D quarterX(P3(1, 0, 0), P3(0, 0, -1), P3(0, 1, 0));
    const ZEMOAffine3D mirrorY(P3(1, 0, 0), P3(0, -1, 0), P3(0, 0, 1));
    struct Part {
        ZEMOAffine3D a;
        P3 t;
        double s;
    };
    struct Row {
        const char* name;
        Part first, second; // first.multiply(second)
    };
    // The first two rows hold the same parts in opposite order, so a reversed product cannot pass
    // both. The origin goes to (1, 0, 2) in the first row, but to (3, 0, 2) in the second, where
    // the scale of 3 also acts on the turn's translation.
    const Row rows[] = {
        {"turn after a scaled shift", {quarterZ, P3(1, 0, 0), 1.0}, {ZEMOAffine3D(), P3(0, 0, 2), 3.0}},
        {"scaled shift after a turn", {ZEMOAffine3D(), P3(0, 0, 2), 3.0}, {quarterZ, P3(1, 0, 0), 1.0}},
        {"two turns about different axes", {quarterX, P3(0, 5, 0), 2.0}, {quarterZ, P3(1, 2, 3), 0.5}},
        {"mirror after a scaled turn", {mirrorY, P3(-1, 1, 4), 1.0}, {quarterX, P3(2, 0, 1), 2.0}},
    };
    const P3 points[] = {P3(0, 0, 0), P3(1, 1, 1), P3(-2, 3, 0.5)};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ZEMOMorph3D product(r.first.a, r.first.t, r.first.s);
        product.multiply(ZEMOMorph3D(r.second.a, r.second.t, r.second.s));
        EXPECT_DOUBLE_EQ(product.scaleFactor(), r.first.s * r.second.s);
        for (const P3& p : points) {
            // The second morph is applied first.
            const P3 expected = place(r.first.a, r.first.t, r.first.s, place(r.second.a, r.second.t, r.second.s, p));
            EXPECT_LT((product.Apply(p) - expected).Length(), 1e-12);
        }
        // Scaling by f scales every image about the origin, translation included.
        ZEMOMorph3D scaled(r.second.a, r.second.t, r.second.s);
        scaled.Scale(4.0);
        EXPECT_DOUBLE_EQ(scaled.scaleFactor(), 4.0 * r.second.s);
        for (const P3& p : points)
            EXPECT_LT((scaled.Apply(p) - place(r.second.a, r.second.t, r.second.s, p) * 4.0).Length(), 1e-12);
    }
}

} // namespace

// ---- Locale services ----------------------------------------------------------------------

#include "Hb_String.h"
#include "ZEMOLocale.h"

#include <clocale>
#include <string>

namespace {

/// Sets one locale category for the life of the object; `ok` tells whether the machine has it.
struct ScopedLocale {
    // The current name is read before the body changes the locale, and copied into a string
    // because a later setlocale call may overwrite the buffer it returned.
    ScopedLocale(int category, const char* name) : category(category), saved(std::setlocale(category, nullptr))
    {
        ok = std::setlocale(category, name) != nullptr;
    }
    // This is also correct when the requested locale was missing, since a failed setlocale leaves
    // the old one in force.
    ~ScopedLocale() { std::setlocale(category, saved.c_str()); }
    int category;
    std::string saved;
    bool ok = false;
};

std::string numericLocale() { return std::setlocale(LC_NUMERIC, nullptr); }

} // namespace

TEST(HostLocale, NumericCNestsAndRestoresTheLocaleInForce)
{
    // The starting locale must have a name other than "C", or the checks could not tell a restored
    // locale from the forced one.
    ScopedLocale utf8(LC_NUMERIC, "C.UTF-8");
    if (!utf8.ok)
        GTEST_SKIP() << "no C.UTF-8 locale";
    const std::string before = numericLocale();
    ZEMOLocale::RestoreNumeric(); // without a set: nothing
    EXPECT_EQ(numericLocale(), before);
    {
        ZEMOLocale::NumericC outer;
        EXPECT_EQ(numericLocale(), "C");
        // This direct call bypasses the depth count, so the set that follows has to force "C"
        // again even though the depth is already 1.
        std::setlocale(LC_NUMERIC, "C.UTF-8"); // something inside changes it again
        ZEMOLocale::SetNumericC();
        EXPECT_EQ(numericLocale(), "C"); // an inner set still gives "C" but remembers nothing
        EXPECT_EQ(ZEMOLocale::Depth(), 2);
        ZEMOLocale::RestoreNumeric();
        EXPECT_EQ(ZEMOLocale::Depth(), 1);
    }
    // Leaving the block ends the outer scope, which brings back the locale it found on entry, not
    // the one set directly inside.
    EXPECT_EQ(ZEMOLocale::Depth(), 0);
    EXPECT_EQ(numericLocale(), before);
}

TEST(HostLocale, WideTextToTheLocaleEncoding)
{
    struct Case {
        const char* name;
        bool utf8;
        std::u16string text;
        // Capacity counts bytes including the terminating null: "ABCD" needs 5, and the single
        // emoji needs 4 + 1.
        std::size_t capacity;
        const char* bytes; // nullptr: failure
    };
    const Case cases[] = {
        {"ascii in C", false, u"PART-1", 32, "PART-1"},
        {"empty", false, u"", 1, ""},
        {"accent in C", false, u"\u00e9", 32, nullptr},
        {"accent in UTF-8", true, u"d\u00e9j\u00e0", 32, "d\xc3\xa9j\xc3\xa0"},
        {"surrogate pair in UTF-8", true, u"\U0001F600", 5, "\xf0\x9f\x98\x80"},
        {"lone high surrogate", true, std::u16string(1, char16_t(0xD83D)), 32, nullptr},
        {"lone low surrogate", true, std::u16string(1, char16_t(0xDE00)) + u"a", 32, nullptr},
        {"no room for the null", false, u"ABCD", 4, nullptr},
        {"exact room", false, u"ABCD", 5, "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLocale ctype(LC_CTYPE, c.utf8 ? "C.UTF-8" : "C");
        // A missing locale drops only this row; the rows that use "C" still run.
        if (!ctype.ok)
            continue;
        // The filler makes sure that any null found afterwards was written by the conversion.
        std::string buffer(c.capacity, 'x');
        const std::size_t n = krt_wcstombs(&buffer[0], ZEMOString(c.text), c.capacity);
        if (!c.bytes) {
            EXPECT_EQ(n, krt_conversionFailed);
            // A failed conversion still leaves an empty string in the buffer, so no partial text
            // is left to read.
            EXPECT_EQ(buffer[0], '\0');
            continue;
        }
        ASSERT_NE(n, krt_conversionFailed);
        EXPECT_EQ(std::string(buffer.c_str()), c.bytes);
        // The returned length is in bytes without the null, so the four accented-word characters
        // give 6.
        EXPECT_EQ(n, std::string(c.bytes).size());
    }
    char one = 'x';
    // A null destination and a zero capacity both report failure; with no room at all, not even
    // the null can be stored.
    EXPECT_EQ(krt_wcstombs(nullptr, ZEMOString(u"A"), 8), krt_conversionFailed);
    EXPECT_EQ(krt_wcstombs(&one, ZEMOString(u"A"), 0), krt_conversionFailed);
}
