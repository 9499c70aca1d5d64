// Points of the entity model: unset value, tolerant comparison, arithmetic, handles, writing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "iges_genpoint.h"
#include "iges_xform_124.h"
#include "iges_paramwrite.h"

namespace {

/// A parameter-record buffer for the duration of one test.
class PointWriting : public ::testing::Test {
protected:
    // A buffer that exists before the test belongs to someone else. That is noted before the
    // creating call, after which the two cases could no longer be told apart.
    void SetUp() override
    {
        m_hadBuffer = iges_hasParamBuffer();
        ASSERT_TRUE(iges_createParamBuffer());
    }
    // Releases only a buffer that this fixture brought into being.
    void TearDown() override
    {
        if (!m_hadBuffer)
            iges_releaseParamBuffer();
    }

private:
    bool m_hadBuffer = false;
};

std::string readAll(FILE* stream)
{
    // The stream stands at its end after writing. The rewind moves it to the start and is also the
    // positioning call the C library requires between writing and reading.
    std::rewind(stream);
    std::string text;
    // An int, so that EOF stays distinct from every byte value.
    int c;
    while ((c = std::fgetc(stream)) != EOF)
        text.push_back(static_cast<char>(c));
    return text;
}

}  // namespace

// Coordinates never set read as -11111, in const objects as well. This is an ordinary number and
// not a NaN, so it compares and is written like any other.
TEST(Points, DefaultPointsAreUnset)
{
    const iges_genpoint2 p2;
    EXPECT_EQ(p2.x(), -11111.0);
    EXPECT_EQ(p2.y(), -11111.0);
    const iges_genpoint3 p3;
    EXPECT_EQ(p3.x(), -11111.0);
    EXPECT_EQ(p3.y(), -11111.0);
    EXPECT_EQ(p3.z(), -11111.0);
}

TEST(Points, TolerantEqualityAndOrderAroundTheTolerance)
{
    // Point b differs from a = (1, 2, 3) by `delta` in coordinate `axis`.
    struct Case {
        const char* name;
        int axis;
        double delta;
        bool equal;
        bool aLess;
        bool bLess;
    };
    const Case cases[] = {
        {"same point", 0, 0.0, true, false, false},
        {"x half the tolerance", 0, 0.5e-6, true, false, false},
        {"y just below the tolerance", 1, 0.999e-6, true, false, false},
        {"z half the tolerance below", 2, -0.5e-6, true, false, false},
        {"x twice the tolerance", 0, 2e-6, false, true, false},
        {"y twice the tolerance below", 1, -2e-6, false, false, true},
        {"z twice the tolerance", 2, 2e-6, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const iges_genpoint3 a(1.0, 2.0, 3.0);
        // Only the chosen axis is moved; the other two differences are exactly 0.
        double d[3] = {0.0, 0.0, 0.0};
        d[c.axis] = c.delta;
        const iges_genpoint3 b(1.0 + d[0], 2.0 + d[1], 3.0 + d[2]);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a < b, c.aLess);
        EXPECT_EQ(b < a, c.bLess);
        // A flat point has no z, so the z cases would compare two equal points and are left out.
        if (c.axis < 2) {
            const iges_genpoint2 a2(1.0, 2.0);
            const iges_genpoint2 b2(1.0 + d[0], 2.0 + d[1]);
            EXPECT_EQ(a2 == b2, c.equal);
            EXPECT_EQ(a2 < b2, c.aLess);
            EXPECT_EQ(b2 < a2, c.bLess);
        }
    }
}

TEST(Points, ExactlyTheToleranceApartIsDifferent)
{
    // 0 and 1e-6 differ by exactly the tolerance (no rounding in the difference).
    const iges_genpoint3 a(0.0, 5.0, 5.0);
    const iges_genpoint3 b(1e-6, 5.0, 5.0);
    // Coincidence needs a difference strictly below 1e-6. The value 0 is used because 1 + 1e-6
    // would be rounded and might land on either side.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    const iges_genpoint2 a2(7.0, 0.0);
    const iges_genpoint2 b2(7.0, 1e-6);
    EXPECT_FALSE(a2 == b2);
    EXPECT_TRUE(a2 < b2);
}

// The order is by x, then y, then z, and the first coordinate that differs by the tolerance or
// more decides. So (0, 9, 9) comes before (1, 0, 0) whatever y and z say.
TEST(Points, LaterCoordinatesDecideOnlyWhenEarlierOnesCoincide)
{
    const iges_genpoint3 a(0.0, 9.0, 9.0);
    const iges_genpoint3 b(1.0, 0.0, 0.0);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    // Here x is larger by 0.5e-6, which counts as equal; y then decides with 0 against 9, so c
    // comes first even though its x is greater.
    const iges_genpoint3 c(0.0 + 0.5e-6, 0.0, 9.0);
    EXPECT_TRUE(c < a) << "x within the tolerance: y decides";
    EXPECT_FALSE(a < c);
}

TEST(Points, BaseComparisonUsesTheFinerTolerance)
{
    const iges_genpoint3 a(0.0, 1.0, 0.0);
    const iges_genpoint3 atTolerance(1e-10, 1.0, 0.0);
    const iges_genpoint3 beyond(3e-10, 1.0, 0.0);
    const iges_genpoint3 otherZ(0.0, 1.0, 5.0);
    // The comparison is picked by the static type. Through this reference the same object is
    // compared with the base's rule, and through `a` with the 3D one.
    const iges_genpoint& base = a;
    EXPECT_TRUE(base == atTolerance) << "a difference of at most 1e-10 counts as none";
    EXPECT_FALSE(base < atTolerance);
    EXPECT_FALSE(base == beyond);
    EXPECT_TRUE(base < beyond);
    // Without the cast the 3D comparison would be taken, under which the two points coincide, and
    // the line would say nothing about the base.
    EXPECT_FALSE(static_cast<const iges_genpoint&>(beyond) < base);
    EXPECT_TRUE(base == otherZ) << "the base compares x and y only";
    EXPECT_TRUE(a == iges_genpoint3(0.5e-6, 1.0, 0.0)) << "while the 3D point uses 1e-6";
    EXPECT_FALSE(base == iges_genpoint3(0.5e-6, 1.0, 0.0));
}

// The map finds its keys through the tolerant order, so two points count as one key when neither
// is less than the other. The keys used lie either well within 1e-6 or well beyond it.
TEST(Points, CoincidentPointsShareOneMapKey)
{
    std::map<iges_genpoint3, int> vertices;
    vertices[iges_genpoint3(1.0, 1.0, 1.0)] = 1;
    // Both differences are 0.4e-6, so this finds the first entry and replaces its value 1 by 2;
    // the stored key stays as first inserted.
    vertices[iges_genpoint3(1.0 + 0.4e-6, 1.0 - 0.4e-6, 1.0)] = 2;
    vertices[iges_genpoint3(1.0, 1.0, 1.0 + 5e-6)] = 3;
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices.at(iges_genpoint3(1.0, 1.0, 1.0)), 2);
    EXPECT_EQ(vertices.at(iges_genpoint3(1.0, 1.0, 1.0 + 5e-6)), 3);
}

TEST(Points, ConstructionFromHandles)
{
    const iges_genpoint2Handle flat(new iges_genpoint2(4.0, 5.0));
    // A flat point is lifted into the plane z = 0; z does not stay unset.
    const iges_genpoint3 lifted(flat);
    EXPECT_EQ(lifted.x(), 4.0);
    EXPECT_EQ(lifted.y(), 5.0);
    EXPECT_EQ(lifted.z(), 0.0);

    const iges_genpoint3Handle source(new iges_genpoint3(1.0, 2.0, 3.0));
    iges_genpoint3 copy(source);
    copy.set_geometry(7.0, 8.0, 9.0);
    EXPECT_EQ(source->x(), 1.0) << "the copy is a point of its own";
    EXPECT_EQ(source->z(), 3.0);

    // An empty handle gives an unset point and is not dereferenced. The braces matter: with
    // parentheses this would declare a function.
    const iges_genpoint3 fromEmpty2{iges_genpoint2Handle()};
    const iges_genpoint3 fromEmpty3{iges_genpoint3Handle()};
    for (const iges_genpoint3* p : {&fromEmpty2, &fromEmpty3}) {
        EXPECT_EQ(p->x(), -11111.0);
        EXPECT_EQ(p->y(), -11111.0);
        EXPECT_EQ(p->z(), -11111.0);
    }
}

TEST(Points, HandlesShareAndReleasePoints)
{
    iges_genpoint3Handle point(new iges_genpoint3(1.0, 2.0, 3.0));
    iges_genpointHandle base = point;
    EXPECT_EQ(base.get(), point.get());
    // One count for each of the two handles. The count lives in the point, so handles of different
    // types share it.
    EXPECT_EQ(point->GetReferenceCount(), 2);
    EXPECT_FALSE(iges_genpoint3Handle().IsValid());
    const iges_genpoint3* raw = point;
    EXPECT_EQ(raw, point.get());
    // The empty handle converts to a null pointer, which is also what a caller should test for.
    EXPECT_EQ(static_cast<iges_genpoint3*>(iges_genpoint3Handle()), nullptr);

    // Assignment copies the coordinates and leaves the holders as they are.
    *point = iges_genpoint3(4.0, 5.0, 6.0);
    // The count belongs to the object and not to its value. If assignment copied it from the
    // temporary, the two handles would release the point at the wrong time.
    EXPECT_EQ(point->GetReferenceCount(), 2);
    EXPECT_EQ(base->x(), 4.0);
    EXPECT_EQ(point->z(), 6.0);
    iges_genpoint2 flat(1.0, 1.0);
    flat = iges_genpoint2(-2.0, 3.0);
    EXPECT_EQ(flat.x(), -2.0);
    EXPECT_EQ(flat.y(), 3.0);
}

// Points come from a pool: more points than one chunk holds, released and made again, take
// the same memory back and keep their own coordinates; points made on one thread may be
// released on another, and the blocks of a thread that ended serve the threads after it.
TEST(Points, PooledPointsAreReusedAndKeepTheirCoordinates)
{
    // Two kinds of point are made 5000 times each, alternately, so both draw on the pool at once.
    constexpr int kCount = 5000;
    std::vector<iges_genpoint3*> points;
    std::vector<iges_genpoint2*> flats;
    for (int i = 0; i < kCount; ++i) {
        points.push_back(new iges_genpoint3(i, -i, 0.5 * i));
        flats.push_back(new iges_genpoint2(i, 2.0 * i));
    }
    // The addresses are kept as plain values for the later comparison and are not dereferenced
    // once the points are gone.
    std::set<const void*> used(points.begin(), points.end());
    used.insert(flats.begin(), flats.end());
    ASSERT_EQ(used.size(), 2u * kCount) << "no two live points share memory";
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(points[i]->x(), i);
        ASSERT_EQ(points[i]->z(), 0.5 * i);
        ASSERT_EQ(flats[i]->y(), 2.0 * i);
    }
    // No handle holds these points, so they are deleted directly. All must be gone before the next
    // loop, which expects to find free memory.
    for (iges_genpoint3* p : points)
        delete p;
    for (iges_genpoint2* p : flats)
        delete p;

    std::vector<iges_genpoint3Handle> again;
    for (int i = 0; i < kCount; ++i) {
        again.emplace_back(new iges_genpoint3(-i, i, 1.0));
        // The set holds the blocks of both kinds, so it does not matter which of them a new point
        // gets. They stay held in `again`, so the loop really needs 5000 blocks.
        EXPECT_EQ(used.count(again.back().get()), 1u) << "point " << i << " took new memory";
    }
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(again[i]->x(), -i);
}

TEST(Points, PointsCrossThreadsAndOutliveTheThreadThatMadeThem)
{
    std::vector<iges_genpoint3Handle> made;
    std::thread maker([&made] {
        for (int i = 0; i < 3000; ++i)
            made.emplace_back(new iges_genpoint3(i, i, i));
        delete new iges_genpoint3(); // a block released on the thread, left behind at its end
    });
    // Waiting for the thread also makes its writes to `made` visible here, so the vector needs no
    // lock.
    maker.join();
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(made[i]->y(), i);

    // Another thread releases them and makes points from what the first one left.
    std::thread taker([&made] {
        // The points were made on another thread and are released on this one; clearing first lets
        // the loop below reuse their memory.
        made.clear();
        std::vector<iges_genpoint3Handle> own;
        for (int i = 0; i < 5000; ++i)
            own.emplace_back(new iges_genpoint3(i, 0, 0));
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ(own[i]->x(), i);
    });
    taker.join();
    // The first thread and the second have both ended, and the pool must still serve this one.
    iges_genpoint3Handle last(new iges_genpoint3(7, 8, 9));
    EXPECT_EQ(last->z(), 9);
}

TEST(Points, ArithmeticLengthAndScale)
{
    const iges_genpoint3 sum = iges_genpoint3(1.0, 2.0, 3.0) + iges_genpoint3(0.5, -2.0, 1.0);
    EXPECT_EQ(sum.x(), 1.5);
    EXPECT_EQ(sum.y(), 0.0);
    EXPECT_EQ(sum.z(), 4.0);
    const iges_genpoint3 difference = iges_genpoint3(1.0, 2.0, 3.0) - iges_genpoint3(0.5, -2.0, 1.0);
    EXPECT_EQ(difference.x(), 0.5);
    EXPECT_EQ(difference.y(), 4.0);
    EXPECT_EQ(difference.z(), 2.0);
    const iges_genpoint2 sum2 = iges_genpoint2(1.0, 2.0) + iges_genpoint2(3.0, 4.0);
    const iges_genpoint2 difference2 = iges_genpoint2(1.0, 2.0) - iges_genpoint2(3.0, 5.0);
    EXPECT_EQ(sum2.x(), 4.0);
    EXPECT_EQ(sum2.y(), 6.0);
    EXPECT_EQ(difference2.x(), -2.0);
    EXPECT_EQ(difference2.y(), -3.0);

    EXPECT_DOUBLE_EQ(iges_genpoint2(3.0, 4.0).length(), 5.0);
    EXPECT_DOUBLE_EQ(iges_genpoint3(1.0, 2.0, 2.0).length(), 3.0);
    // Squaring first would give 9e400, beyond the largest double of about 1.8e308; the length
    // itself, 5e200, is well in range.
    EXPECT_DOUBLE_EQ(iges_genpoint3(3e200, 4e200, 0.0).length(), 5e200) << "no overflow";

    iges_genpoint3 p(1.0, -2.0, 3.0);
    p.scale(2.0);
    EXPECT_EQ(p.x(), 2.0);
    EXPECT_EQ(p.y(), -4.0);
    EXPECT_EQ(p.z(), 6.0);
    iges_genpoint2 q(1.0, -2.0);
    q.scale(-0.5);
    EXPECT_EQ(q.x(), -0.5);
    EXPECT_EQ(q.y(), 1.0);
}

TEST_F(PointWriting, WritesCoordinatesAsRealParameters)
{
    // The point is held by a base handle, so one table takes flat and 3D points and the write is
    // dispatched by the object's real type.
    struct Case {
        const char* name;
        iges_genpointHandle point;
        const char* text;
    };
    const Case cases[] = {
        {"3D point", new iges_genpoint3(1.0, 2.0, 3.0), ",1.,2.,3."},
        {"2D point", new iges_genpoint2(-2.5, 0.0), ",-2.5,0."},
        {"unset point", new iges_genpoint3(), ",-11111.,-11111.,-11111."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts an empty record for each case, so the buffer text is this point's alone. The
        // write takes the cursor by reference and moves it on.
        char* cursor = iges_beginParamRecord();
        ASSERT_NE(cursor, nullptr);
        const int answer = c.point->write_to_iges_file(cursor);
        EXPECT_STREQ(iges_paramBufferText(), c.text);
        // The answer is the number of characters added: 9 for ",1.,2.,3.", the leading comma
        // included.
        EXPECT_EQ(answer, static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(cursor, iges_paramBufferText() + answer);

        // The overload for a stream must produce the same text as the one for the buffer.
        FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        c.point->write_to_iges_file(stream);
        EXPECT_EQ(readAll(stream), c.text);
        std::fclose(stream);
    }
}

// The x before the infinite y is fine, but it must not stay behind: a point is written whole or
// not at all, and the record is marked as failed.
TEST_F(PointWriting, APointThatCannotBeWrittenSpoilsTheRecordAndWritesNothing)
{
    iges_genpoint3 p(1.0, std::numeric_limits<double>::infinity(), 3.0);
    char* cursor = iges_beginParamRecord();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(p.write_to_iges_file(cursor), -1);
    EXPECT_STREQ(iges_paramBufferText(), "");
    EXPECT_TRUE(iges_paramRecordFailed());

    iges_beginParamRecord();
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    iges_genpoint2(std::nan(""), 0.0).write_to_iges_file(stream);
    EXPECT_EQ(readAll(stream), "");
    // The NaN shows in the stream staying empty and in the same failure mark that the buffer
    // overload uses.
    EXPECT_TRUE(iges_paramRecordFailed());
    std::fclose(stream);
    // The cast picks the stream overload. Nothing is compared; the call only has to return.
    iges_genpoint2(1.0, 1.0).write_to_iges_file(static_cast<FILE*>(nullptr));
}

TEST(Points, WritingWithoutARecordAnswersMinusOne)
{
    // The expected -1 depends on there being no buffer, so with one present the test could not
    // show anything.
    if (iges_hasParamBuffer())
        GTEST_SKIP() << "a write is under way";
    char* cursor = nullptr;
    EXPECT_EQ(iges_genpoint3(1.0, 2.0, 3.0).write_to_iges_file(cursor), -1);
}

// For (1, 1, 1) the rotation gives (-1, 1, 1), the scale (-2, 2, 2) and the translation (-1, 2,
// 2): the translation is added last and is not scaled. If y were computed from the new x of -1 it
// would be -2, so all results must come from the old coordinates.
TEST(Points, ApplyMovesByTheMatrixFromTheOldCoordinates)
{
    // Rotation of 90 degrees about z, translation (1, 0, 0), scale 2.
    const double rotation[3][4] = {{0, -1, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}};
    iges_xform_124 t(rotation);
    t.setScale(2.0);

    iges_genpoint3 p(1.0, 1.0, 1.0);
    p.apply(t);
    EXPECT_DOUBLE_EQ(p.x(), -1.0);
    EXPECT_DOUBLE_EQ(p.y(), 2.0);
    EXPECT_DOUBLE_EQ(p.z(), 2.0);

    iges_genpoint3 v(1.0, 1.0, 1.0);
    // The linear part leaves the translation out, which suits directions: x stays at -2 where
    // apply gives -1.
    v.applyLinear(t);
    EXPECT_DOUBLE_EQ(v.x(), -2.0);
    EXPECT_DOUBLE_EQ(v.y(), 2.0);
    EXPECT_DOUBLE_EQ(v.z(), 2.0);

    iges_genpoint2 q(1.0, 1.0); // rows and columns 0 and 1 only
    q.apply(t);
    EXPECT_DOUBLE_EQ(q.x(), -1.0);
    EXPECT_DOUBLE_EQ(q.y(), 2.0);
}
