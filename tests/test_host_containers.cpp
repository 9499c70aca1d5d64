// Hash containers, units, read-only strings and the error services of the host stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Hb_ErrMgr.h"
#include "Hb_String.h"
#include "Hb_Unit.h"
#include "ZEMOHashMap.h"
#include "ZEMOReferenceCount.h"

namespace {

// The table starts with 17 buckets and doubles when an insertion would take the count past 0.75 of
// the buckets. The sizes are checked right before and after the first growth, then the contents
// after several more.
TEST(HostHashMap, GrowsByDoublingBeforePassingTheLoadFactor)
{
    ZEMOHashMap<int, int> map;
    EXPECT_EQ(map.BucketCount(), 17);
    for (int i = 0; i < 12; ++i) // 12 <= 0.75 * 17
        EXPECT_TRUE(map.Insert(i, i * 10));
    EXPECT_EQ(map.BucketCount(), 17);
    EXPECT_TRUE(map.Insert(12, 120)); // the 13th entry would pass 12.75
    EXPECT_EQ(map.BucketCount(), 34);
    // The limits of the next sizes are 25.5, 51 and 102, so the 26th, 52nd and 103rd entries
    // double the table to 68, 136 and 272 buckets. Each growth must carry the older entries along.
    for (int i = 13; i < 200; ++i)
        map.Insert(i, i * 10);
    EXPECT_EQ(map.Count(), 200);
    EXPECT_EQ(map.BucketCount(), 17 * 16); // 200 <= 0.75 * 272, 200 > 0.75 * 136
    for (int i = 0; i < 200; ++i) {
        int value = -1;
        ASSERT_TRUE(map.Find(i, value)) << i;
        EXPECT_EQ(value, i * 10);
    }
    // Replacing keeps the count and answers false.
    EXPECT_FALSE(map.Insert(5, 55));
    // Lookup gives a pointer to the stored value, where Find above copies the value out.
    EXPECT_EQ(*map.Lookup(5), 55);
    EXPECT_EQ(map.Count(), 200);

    // The walk promises no order, so each entry is checked against its own key and the total shows
    // that none is skipped or repeated.
    int walked = 0;
    for (const auto& entry : map) {
        EXPECT_EQ(entry.value, entry.key == 5 ? 55 : entry.key * 10);
        ++walked;
    }
    EXPECT_EQ(walked, 200);

    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    // Clearing also takes the table back to its starting size.
    EXPECT_EQ(map.BucketCount(), 17);
    EXPECT_EQ(map.First(), nullptr);
    EXPECT_FALSE(map.Contains(5));
    EXPECT_EQ(map.begin(), map.end());
    // A cleared map must still accept entries.
    map.Insert(3, 30);
    ASSERT_NE(map.First(), nullptr);
    EXPECT_EQ(map.First()->key, 3);
}

TEST(HostHashMap, RemovalKeepsEveryOtherEntryReachable)
{
    // Keys that all land in one bucket make one long probe run; removing from its middle must
    // not cut the run.
    struct SameBucket {
        // A constant hash puts every key into the same home bucket, so only probing and equal can
        // tell the keys apart.
        static std::size_t hash(const int&) { return 0; }
        static bool equal(const int& a, const int& b) { return a == b; }
    };
    ZEMOHashMap<int, int, SameBucket> map;
    // Ten entries stay below the limit of 12.75, so the table does not grow and rearrange the run.
    for (int i = 0; i < 10; ++i)
        map.Insert(i, i);
    // The order takes the start of the run, its middle, its end and then 5, which stood right
    // behind the removed 4.
    for (int removed : {0, 4, 9, 5}) {
        EXPECT_TRUE(map.Remove(removed));
        EXPECT_FALSE(map.Remove(removed));
        EXPECT_FALSE(map.Contains(removed));
    }
    for (int i : {1, 2, 3, 6, 7, 8})
        EXPECT_TRUE(map.Contains(i)) << i;
    EXPECT_EQ(map.Count(), 6);

    // Mixed homes with wrap-around at the end of the table.
    ZEMOHashMap<int, int> wide;
    // 300 entries pass the limit of 204 at 272 buckets, so the table has grown to 544 before the
    // removals begin.
    for (int i = 0; i < 300; ++i)
        wide.Insert(i * 7919, i);
    for (int i = 0; i < 300; i += 3)
        EXPECT_TRUE(wide.Remove(i * 7919));
    // Every third key is gone. The other 200 must still be found, whatever was removed from the
    // runs they sit in.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(wide.Contains(i * 7919), i % 3 != 0) << i;
}

// The type adds nothing to the reference count, so two objects differ by identity alone.
struct Counted : ZEMOReferenceCount {};
using CountedHandle = ZEMOTypedHandle<Counted>;

TEST(HostHashMap, KeysByTextAndByObjectIdentity)
{
    ZEMOHashMap<const char*, int> byName;
    std::string red = "Red";
    byName.Insert("Red", 1);
    EXPECT_FALSE(byName.Insert(red.c_str(), 2)); // same text, another pointer: same key
    EXPECT_EQ(byName.Count(), 1);
    // The second insertion replaced the value under the existing key.
    EXPECT_EQ(*byName.Lookup("Red"), 2);
    EXPECT_FALSE(byName.Contains("Blue"));

    CountedHandle a(new Counted), b(new Counted);
    ZEMOHashMap<CountedHandle, int> byObject;
    byObject.Insert(a, 1);
    byObject.Insert(b, 2);
    // A second handle to the same object is the same key, so the value is replaced. The temporary
    // handle ends with this statement, which leaves a and the map's key as the two references
    // counted below.
    EXPECT_FALSE(byObject.Insert(CountedHandle(a.get()), 3));
    EXPECT_EQ(byObject.Count(), 2);
    EXPECT_EQ(a->GetReferenceCount(), 2); // the map holds its key
    byObject.Clear();
    EXPECT_EQ(a->GetReferenceCount(), 1);

    // A pair of a handle and an index: equal only when both members are.
    ZEMOHashMap<std::pair<CountedHandle, int>, int> byEntry;
    // The second and third keys each share one member with the first, so comparing only the handle
    // or only the index would merge two of them.
    byEntry.Insert({a, 3}, 1);
    byEntry.Insert({a, 4}, 2);
    byEntry.Insert({b, 3}, 3);
    EXPECT_FALSE(byEntry.Insert({CountedHandle(a.get()), 3}, 4));
    EXPECT_EQ(byEntry.Count(), 3);
    EXPECT_EQ(*byEntry.Lookup({a, 3}), 4);
    EXPECT_EQ(*byEntry.Lookup({b, 3}), 3);
}

TEST(HostHashSetAndList, DistinctMembers)
{
    CountedHandle items[20];
    for (CountedHandle& item : items)
        item = CountedHandle(new Counted);

    ZEMOHashSet<CountedHandle> set;
    ZEMOHashList<CountedHandle> list;
    for (int round = 0; round < 2; ++round) {
        // Adding from 19 down to 0 makes the order of addition differ from the array order, so the
        // list check below can tell them apart. In the second round every Add must answer false.
        for (int i = 19; i >= 0; --i) {
            EXPECT_EQ(set.Add(items[i]), round == 0);
            EXPECT_EQ(list.Add(items[i]), round == 0);
        }
    }
    EXPECT_EQ(set.Count(), 20);
    // Twenty entries pass 12.75, the limit of 17 buckets, but not 25.5, the limit of 34.
    EXPECT_EQ(set.BucketCount(), 34);
    EXPECT_EQ(set.Keys().Count(), 20);
    // Two walks of an unchanged set agree.
    {
        ZEMODynamicArray<CountedHandle> first = set.Keys(), second = set.Keys();
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(first[i] == second[i]);
    }

    // The list keeps the order of first addition.
    ASSERT_EQ(list.Count(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(list[i] == items[19 - i]);
    // Item 10 stands at index 9. Removing it closes the gap: item 9 moves from index 10 to 9,
    // while item 11 stays at index 8.
    EXPECT_TRUE(list.Remove(items[10]));
    EXPECT_FALSE(list.Contains(items[10]));
    EXPECT_EQ(list.Count(), 19);
    EXPECT_TRUE(list[9] == items[9] && list[8] == items[11]);
    list.Clear();
    set.Clear();
    EXPECT_EQ(set.BucketCount(), 17);
    // Both containers have released their handles, and the key arrays of the inner block ended
    // with it, so only the array's own reference is left.
    EXPECT_EQ(items[0]->GetReferenceCount(), 1);
}

TEST(HostUnit, NamedUnitsAndMapping)
{
    struct Case {
        const Hb_Unit& unit;
        const char* name;
        double scale;
    };
    // A scale is the number of millimetres in one unit.
    const Case cases[] = {
        {Hb_Unit::mm, "MM", 1.0},          {Hb_Unit::meter, "M", 1000.0},
        {Hb_Unit::cm, "CM", 10.0},         {Hb_Unit::inch, "IN", 25.4},
        {Hb_Unit::foot, "FT", 304.79999999999995},
        {Hb_Unit::mile, "MI", 1609343.9999999998},
        {Hb_Unit::mils, "MIL", 0.0254},    {Hb_Unit::micr, "UM", 0.001},
        {Hb_Unit::uinch, "UIN", 2.5399999999999997e-5},
        {Hb_Unit::km, "KM", 1e6},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.unit.getName(), c.name);
        // The scales are compared exactly, to the last digit: 304.8 for the foot would fail.
        EXPECT_EQ(c.unit.getScale(), c.scale) << c.name;
        EXPECT_DOUBLE_EQ(c.unit.mapTo(c.unit), 1.0);
    }
    // mapTo converts lengths: 2 in is 50.8 mm, 2500 mm is 2.5 m.
    EXPECT_DOUBLE_EQ(2.0 * Hb_Unit::inch.mapTo(Hb_Unit::mm), 50.8);
    // The factor is the scale of the source unit over that of the target, here 1 / 1000.
    EXPECT_DOUBLE_EQ(2500.0 * Hb_Unit::mm.mapTo(Hb_Unit::meter), 2.5);
    EXPECT_DOUBLE_EQ(Hb_Unit::foot.mapTo(Hb_Unit::inch), 12.0);

    // The name-and-scale constructor keeps both exactly.
    Hb_Unit fileUnit("INCH", 25.4);
    EXPECT_STREQ(fileUnit.getName(), "INCH");
    EXPECT_EQ(fileUnit.getScale(), 25.4);
    // Both scales are 25.4, but the names INCH and IN differ, so equal scales alone do not make
    // equal units.
    EXPECT_FALSE(fileUnit == Hb_Unit::inch);
    EXPECT_TRUE(Hb_Unit() == Hb_Unit::mm);
    // A null name becomes an empty one, and a name that is too long is cut to kNameMax characters.
    EXPECT_STREQ(Hb_Unit(nullptr, 2.0).getName(), "");
    EXPECT_EQ(std::string(Hb_Unit(std::string(100, 'x').c_str(), 1.0).getName()).size(),
              static_cast<std::size_t>(Hb_Unit::kNameMax));
}

TEST(HostUnit, ScaleFactorsOfTheHostUnits)
{
    struct Case {
        int unit;
        double metres;
    };
    // These factors are in metres per unit, unlike the millimetre scales of Hb_Unit.
    const Case cases[] = {{3, 1e-6},     {4, 0.001},  {5, 0.01},       {7, 1.0},
                          {8, 0.0254},   {9, 0.3048}, {10, 1609.344},  {11, 1000.0},
                          {12, 2.54e-5}, {13, 2.54e-8}};
    for (const Case& c : cases) {
        double scale = -1.0;
        ASSERT_EQ(GetUnitScaleFactor(static_cast<ZEMOUnit>(c.unit), scale).code(), 0) << c.unit;
        EXPECT_NEAR(scale, c.metres, c.metres * 1e-12) << c.unit;
        // The way back from the factor must find the same unit number.
        ZEMOUnit back = ZEMOUnitUnknown;
        ASSERT_EQ(GetZEMOUnit(scale, back).code(), 0);
        EXPECT_EQ(static_cast<int>(back), c.unit);
    }
    double untouched = 7.0;
    // A failed call returns a non-zero code and leaves the output as it was, both for the unknown
    // unit and for a number outside the table above.
    EXPECT_EQ(GetUnitScaleFactor(ZEMOUnitUnknown, untouched).code(), 0x1000001);
    EXPECT_EQ(GetUnitScaleFactor(static_cast<ZEMOUnit>(99), untouched).code(), 0x1000001);
    EXPECT_EQ(untouched, 7.0);
    ZEMOUnit unit = ZEMOUnitMeter;
    EXPECT_EQ(GetZEMOUnit(0.002, unit).code(), 0x1000001);
    EXPECT_EQ(unit, ZEMOUnitMeter);
    // The IGES foot: 304.79999999999995 mm per unit is the host's foot.
    ASSERT_EQ(GetZEMOUnit(Hb_Unit::foot.getScale() / 1000.0, unit).code(), 0);
    // That quotient can differ from 0.3048 in its last digit, so the search for a unit has to
    // allow a small deviation.
    EXPECT_EQ(unit, ZEMOUnitFoot);
}

TEST(HostStringsAndErrors, ReadOnlyTextErrorLogAndRaise)
{
    std::string source = "abc";
    Hb_ROString text(source.c_str());
    source[0] = 'x';
    EXPECT_STREQ(text.c_str(), "abc"); // its own copy
    EXPECT_EQ(text.length(), 3);
    // A null pointer makes an empty text.
    EXPECT_TRUE(Hb_ROString(nullptr).isEmpty());
    EXPECT_TRUE(Hb_ROString(Hb_String("abc")) == text);

    // The log is shared by the whole program, so it is emptied before the size check and again
    // afterwards.
    ZEMOError::clearReports();
    ZEMOError::Printf("%s failed with %d", "PreProcess", 2);
    ASSERT_EQ(ZEMOError::reports().size(), 1u);
    EXPECT_EQ(ZEMOError::reports()[0], "PreProcess failed with 2");
    ZEMOError::clearReports();

    try {
        // raise must leave by an exception; the line after it runs only if it returned.
        Hb_ErrMgr::raise("Malformed_Data");
        FAIL() << "raise returned";
    } catch (const Hb_Exception& e) {
        EXPECT_STREQ(e.what(), "Malformed_Data");
    }
}

} // namespace
