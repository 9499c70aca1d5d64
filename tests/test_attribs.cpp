// Display-attribute record, the standard IGES colours and the IGES units tables.
#include "iges_entity_attribs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

using Attribs = iges_entity_attribs;

struct Rgb {
    double red, green, blue;
};

// r, g and b start at 0, so a getter that wrote nothing would fail every expectation but black.
// EXPECT_EQ on doubles is exact, so the record must hand back the very values it was given.
void expectRgb(const Attribs& a, Rgb expected)
{
    double r = 0, g = 0, b = 0;
    a.getColorAsRGB(r, g, b);
    EXPECT_EQ(r, expected.red);
    EXPECT_EQ(g, expected.green);
    EXPECT_EQ(b, expected.blue);
}

// The answer of a record that has no components. -1 lies below the accepted range of 0 to 1, so it
// can't be mistaken for a real colour.
const Rgb kUnset = {-1, -1, -1};

} // namespace

TEST(EntityAttribs, NewRecordAndCopies)
{
    Attribs a;
    EXPECT_STREQ(a.getLabel(), "");
    EXPECT_EQ(a.getDEPtr(), 0);
    EXPECT_EQ(a.getLevel(), 0);
    EXPECT_EQ(a.getLineFont(), 1);
    EXPECT_EQ(a.getLineWeight(), 1);
    EXPECT_EQ(a.getColor(), Attribs::IGES_NO_COLOR);
    EXPECT_TRUE(a.getVisible());
    expectRgb(a, kUnset);

    // Each setter gets a value other than the default checked above, so a field that a copy skips
    // shows up below.
    a.setLabel("BRACKET");
    a.setDE(17);
    a.setLevel(4);
    a.setLineFont(2);
    a.setLineWeight(3);
    a.setVisible(false);
    a.setColorAsRGB(0.25, 0.5, 0.75);
    Attribs copy(a);
    Attribs assigned;
    assigned = a;
    for (const Attribs* c : {&copy, &assigned}) {
        EXPECT_STREQ(c->getLabel(), "BRACKET");
        EXPECT_EQ(c->getDEPtr(), 17);
        EXPECT_EQ(c->getLevel(), 4);
        EXPECT_EQ(c->getLineFont(), 2);
        EXPECT_EQ(c->getLineWeight(), 3);
        EXPECT_FALSE(c->getVisible());
        EXPECT_EQ(c->getColor(), Attribs::IGES_RGB_COLOR);
        expectRgb(*c, {0.25, 0.5, 0.75});
    }
}

TEST(EntityAttribs, LabelKeepsEightCharacters)
{
    struct Case {
        const char* label;
        const char* kept;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKL", "ABCDEFGH"}, {"ABCDEFGH", "ABCDEFGH"}, {"ABC", "ABC"}, {"", ""}, {nullptr, ""},
    };
    for (const Case& c : cases) {
        Attribs a;
        // Ten characters go in first, so leftovers would show: "ABC" must read back as "ABC" and
        // not "ABCXXXXX", and an empty or null label must clear the old text.
        a.setLabel("XXXXXXXXXX");
        a.setLabel(c.label);
        EXPECT_STREQ(a.getLabel(), c.kept) << (c.label ? c.label : "(null)");
    }
}

TEST(EntityAttribs, ColourNumberSetsTheStandardComponents)
{
    struct Case {
        int number;
        Rgb rgb;
    };
    // Numbers 1 to 8 bring their own components; 0, 9 and numbers outside that range bring none.
    const Case cases[] = {
        {0, kUnset},    {1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}},  {4, {0, 0, 1}},   {5, {1, 1, 0}},
        {6, {1, 0, 1}}, {7, {0, 1, 1}}, {8, {1, 1, 1}}, {9, kUnset},     {10, kUnset},     {-1, kUnset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Attribs a;
        // Components of 0.3 come first, so number 9 must answer -1 for all three rather than the
        // stale 0.3.
        a.setColorAsRGB(0.3, 0.3, 0.3);
        a.setColor(static_cast<Attribs::IGES_COLOR>(c.number));
        EXPECT_EQ(a.getColor(), c.number);
        expectRgb(a, c.rgb);
    }
}

TEST(EntityAttribs, ComponentsChooseTheColourNumber)
{
    struct Case {
        const char* name;
        Rgb in;
        int number;
        Rgb out;
    };
    // Ordered comparisons with a NaN are false, so a range test that only looks for "below 0" or
    // "above 1" would let it through. The last row expects it to be refused.
    const double nan = std::nan("");
    // The match with a standard colour is exact: (1, 1, 1) gives 8, but (1, 1, 0.9999999) gives 9
    // and keeps its components. One component outside 0 to 1 drops all three and gives 0.
    const Case cases[] = {
        {"black", {0, 0, 0}, 1, {0, 0, 0}},
        {"red", {1, 0, 0}, 2, {1, 0, 0}},
        {"green", {0, 1, 0}, 3, {0, 1, 0}},
        {"blue", {0, 0, 1}, 4, {0, 0, 1}},
        {"yellow", {1, 1, 0}, 5, {1, 1, 0}},
        {"magenta", {1, 0, 1}, 6, {1, 0, 1}},
        {"cyan", {0, 1, 1}, 7, {0, 1, 1}},
        {"white", {1, 1, 1}, 8, {1, 1, 1}},
        {"grey is given by components", {0.5, 0.5, 0.5}, 9, {0.5, 0.5, 0.5}},
        {"nearly white is not white", {1, 1, 0.9999999}, 9, {1, 1, 0.9999999}},
        {"above 1", {1.2, 0, 0}, 0, kUnset},
        {"below 0", {0, -0.01, 0}, 0, kUnset},
        {"unset components", {-1, -1, -1}, 0, kUnset},
        {"not a number", {nan, 0, 0}, 0, kUnset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attribs a;
        a.setColorAsRGB(c.in.red, c.in.green, c.in.blue);
        EXPECT_EQ(a.getColor(), c.number);
        expectRgb(a, c.out);
    }
}

TEST(EntityAttribs, ColourNumberNineWithoutComponentsAnswersUnset)
{
    Attribs a;
    // These components already give number 9, so the next call leaves the number as it is and
    // still drops them.
    a.setColorAsRGB(0.5, 0.5, 0.5);
    a.setColor(Attribs::IGES_RGB_COLOR);
    expectRgb(a, kUnset);
}

TEST(ColourNames, PercentComponentsName)
{
    struct Case {
        double rgb[3];
        const char* name;
    };
    // Components here run from 0 to 100, not 0 to 1, so (1, 1, 1) isn't White. Names need an exact
    // match: 64 instead of 65 for green turns Orange into MixedColor.
    const Case cases[] = {
        {{0, 0, 0}, "Black"},         {{100, 100, 100}, "White"},   {{100, 0, 0}, "Red"},
        {{0, 100, 0}, "Green"},       {{0, 0, 100}, "Blue"},        {{100, 100, 0}, "Yellow"},
        {{100, 0, 100}, "Magenta"},   {{0, 100, 100}, "Cyan"},      {{50, 50, 50}, "Grey"},
        {{50, 50, 0}, "Olive"},       {{50, 0, 0}, "Maroon"},       {{0, 0, 50}, "Navy"},
        {{50, 0, 50}, "Purple"},      {{0, 50, 50}, "Teal"},        {{0, 50, 0}, "BottleGreen"},
        {{100, 65, 0}, "Orange"},     {{100, 85, 0}, "Gold"},       {{50, 50, 50.0001}, "MixedColor"},
        {{1, 1, 1}, "MixedColor"},    {{100, 64, 0}, "MixedColor"}, {{-100, 0, 0}, "MixedColor"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(getColorNameFromRGB(c.rgb), c.name) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
    EXPECT_STREQ(getColorNameFromRGB(nullptr), "MixedColor");
}

TEST(UnitTables, CanonicalUnitNames)
{
    struct Case {
        const char* name;
        const char* canonical;
    };
    // Case is ignored but the whole name must match, so "MM " with its trailing space falls back
    // to IN, as unknown names do. Aliases fold, "feet" to FT and "Meter" to M, yet INCH stays
    // apart from IN.
    const Case cases[] = {
        {nullptr, "IN"}, {"", "IN"},     {"UNSPECIFIED", "IN"}, {"unspecified", "IN"}, {"in", "IN"},
        {"inch", "INCH"}, {"INCH", "INCH"}, {"mm", "MM"},        {"FT", "FT"},           {"feet", "FT"},
        {"mi", "MI"},    {"M", "M"},     {"Meter", "M"},        {"km", "KM"},           {"MIL", "MIL"},
        {"um", "UM"},    {"cm", "CM"},   {"uin", "UIN"},        {"metre", "IN"},        {"MM ", "IN"},
        {"INCHES", "IN"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(getIgesUnitId(c.name), c.canonical) << (c.name ? c.name : "(null)");
}

TEST(UnitTables, MillimetresPerUnitFlag)
{
    struct Case {
        int flag;
        double millimetres;
    };
    const Case cases[] = {
        {INT_MIN, 25.4}, {-1, 25.4},   {0, 25.4},
        {1, 25.4},       {2, 1.0},     {3, 1.0},
        {4, 12 * 25.4},  {5, 5280 * (12 * 25.4)}, {6, 1000.0},
        {7, 1000000.0},  {8, 0.0254},  {9, 0.001},
        {10, 10.0},      {11, 2.54e-05}, {12, 25.4},
        {INT_MAX, 25.4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_ScaleFactor_From_IGESUnit(c.flag), c.millimetres) << c.flag;
    // 12 * 25.4 rounds to 304.79999999999995 in double, not 304.8. The literals pin those last
    // bits, which the table can't do because it computes its expectation.
    EXPECT_EQ(get_ScaleFactor_From_IGESUnit(4), 304.79999999999995);
    EXPECT_EQ(get_ScaleFactor_From_IGESUnit(5), 1609343.9999999998);
}
