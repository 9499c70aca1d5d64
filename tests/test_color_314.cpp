// Colour definition entity 314: reading (components, name, refusals, damaged records),
// naming from components, copies, writing, the read-write-read round trip, and the colour
// definition as an entity's colour.
#include "iges_color_314.h"

#include "entity_fixture.h"
#include "iges_entity_attribs.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_scan.h"
#include "message_recorder.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;

// Components are on the file's scale of 0 to 100. A refused row has a null name, since its colour
// values are not compared.
struct ReadCase {
    const char* name;
    Entity row;
    bool valid;
    double red, green, blue;
    const char* colourName;
};

// Malformed content and a damaged record are treated differently: bad or absent parameters fall
// back to defaults in a valid colour, while a record that cannot be fetched or has no end makes it
// invalid.
TEST(Color314, ReadsComponentsAndName)
{
    kiges_test::record_messages();
    // A D exponent reads like an E, so 1.25D1 is 12.5. The count in 5HA,B;C takes the next five
    // characters as text, delimiters included. A component that is missing, empty or not a number
    // becomes 0, and a name that is missing or not a Hollerith string becomes "Unknown".
    const ReadCase cases[] = {
        {"red", Entity(314, "314,100.,0.,0.,3HRed;"), true, 100, 0, 0, "Red"},
        {"mixed with D exponents", Entity(314, "314,1.25D1,5.E1,0.333,4HTeal;"), true, 12.5, 50,
         0.333, "Teal"},
        {"name holding delimiters", Entity(314, "314,10.,20.,30.,5HA,B;C;"), true, 10, 20, 30,
         "A,B;C"},
        {"only three parameters", Entity(314, "314,10.,20.,30.;"), true, 10, 20, 30, "Unknown"},
        {"name that is not a Hollerith string", Entity(314, "314,10.,20.,30.,Red;"), true, 10,
         20, 30, "Unknown"},
        {"malformed and empty components", Entity(314, "314,abc,,7.;"), true, 0, 0, 7,
         "Unknown"},
        {"no parameters", Entity(314, "314;"), true, 0, 0, 0, "Unknown"},
        {"no parameter lines", Entity(314, "314,100.,0.,0.,3HRed;").pd_line_count(0), false, 0, 0,
         0, nullptr},
        {"PD pointer beyond the P section", Entity(314, "314,100.,0.,0.,3HRed;").pd_pointer(30),
         false, 0, 0, 0, nullptr},
        {"no record delimiter", Entity(314, "314,100.,0.,0.,3HRed"), false, 0, 0, 0, nullptr},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int de = b.entity(Entity(c.row).status("00010200"));
        ScannedFixture file(b);
        ASSERT_TRUE(file.ok());
        iges_color_314 colour(de, file.scan());
        EXPECT_EQ(colour.is_Valid(), c.valid);
        // The colour is the sole entity of its file, so its scan index is 0.
        EXPECT_EQ(file.scan().is_processed(0) != 0, c.valid);
        EXPECT_EQ(colour.entity_id(), 314);
        if (c.valid) {
            EXPECT_DOUBLE_EQ(colour.get_color_component(0), c.red);
            EXPECT_DOUBLE_EQ(colour.get_color_component(1), c.green);
            EXPECT_DOUBLE_EQ(colour.get_color_component(2), c.blue);
            ASSERT_NE(colour.get_color_name(), nullptr);
            EXPECT_STREQ(colour.get_color_name(), c.colourName);
        }
        // This reads the same entry a second time. An entry already marked as processed can be
        // read again, and a refused one gives an empty handle instead of an invalid object.
        EXPECT_EQ(iges_color_314::read(de, file.scan()).IsValid(), c.valid);
    }
}

// DE number 0 means no reference and gives an empty handle. Handles compare by object, so two
// reads of one entry being unequal shows that nothing is cached.
TEST(Color314, ReadAnswersNewObjectsAndNothingForZero)
{
    IgesFileBuilder b;
    const int de = b.entity(314, "314,0.,100.,0.,5HGreen;");
    ScannedFixture file(b);
    EXPECT_FALSE(iges_color_314::read(0, file.scan()).IsValid());
    iges_color_314Handle a = iges_color_314::read(de, file.scan());
    iges_color_314Handle c = iges_color_314::read(de, file.scan());
    ASSERT_TRUE(a.IsValid());
    ASSERT_TRUE(c.IsValid());
    EXPECT_FALSE(a == c);
}

// A colour made from components gets its name from them: 100, 100, 0 is "Yellow", while 10, 20, 30
// matches no known colour and becomes "MixedColor".
TEST(Color314, NamesColoursMadeFromComponents)
{
    struct Case {
        double rgb[3];
        const char* name;
    };
    const Case cases[] = {
        {{100, 100, 0}, "Yellow"},
        {{10, 20, 30}, "MixedColor"},
        {{0, 0, 0}, "Black"},
        {{100, 65, 0}, "Orange"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double rgb[3] = {c.rgb[0], c.rgb[1], c.rgb[2]};
        iges_color_314 colour(rgb);
        EXPECT_TRUE(colour.is_Valid());
        EXPECT_STREQ(colour.get_color_name(), c.name);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(colour.get_color_component(i), c.rgb[i]);
    }

    const iges_color_314 none;
    EXPECT_FALSE(none.is_Valid());
    EXPECT_EQ(none.get_color_component(0), 0.0);
    EXPECT_EQ(const_cast<iges_color_314&>(none).get_color_name(), nullptr);
    // Component indices run from 0 to 2. Outside them the answer is -1, which cannot be mistaken
    // for the 0 of an unset component.
    EXPECT_EQ(none.get_color_component(3), -1.0);
    EXPECT_EQ(none.get_color_component(-1), -1.0);
}

// The name is a writable buffer, so sharing it would let one object change or release the name of
// another. The copies are changed and outlive their sources to show that neither happens.
TEST(Color314, CopiesOwnTheirName)
{
    double rgb[3] = {100, 0, 0};
    auto source = std::make_unique<iges_color_314>(rgb);
    source->SetLabel("PAINT");
    auto copy = std::make_unique<iges_color_314>(*source);
    EXPECT_STREQ(copy->GetLabel(), "PAINT");
    EXPECT_TRUE(copy->is_Valid());
    ASSERT_NE(copy->get_color_name(), source->get_color_name());
    // Writing through the returned pointer changes the copy's own buffer, "Red" to "Bed", and the
    // source must still say "Red".
    copy->get_color_name()[0] = 'B';
    EXPECT_STREQ(source->get_color_name(), "Red");
    source.reset();
    EXPECT_STREQ(copy->get_color_name(), "Bed");

    auto again = std::make_unique<iges_color_314>(*copy);
    copy.reset();
    EXPECT_STREQ(again->get_color_name(), "Bed");
}

// The session collects the output of the whole test, so the later expectations contain the earlier
// records and count the directory lines so far.
TEST(Color314, Writes)
{
    EntityWriteSession session;
    double red[3] = {100, 0, 0};
    iges_color_314 colour(red);
    EXPECT_EQ(colour.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "314,100.,0.,0.,3HRed;");
    EXPECT_EQ(colour.DE_line(), 1);
    // Written once: a second call answers 1 and writes nothing.
    EXPECT_EQ(colour.write_to_iges_file(session.de(), session.pd()), 1);
    ASSERT_EQ(session.deLines().size(), 2u);
    EXPECT_EQ(session.deLines()[0].substr(0, 8), "     314");

    // Without a name the name parameter is left out.
    iges_color_314 nameless;
    // A default colour is invalid and would be refused. Setting the validity by hand gives a valid
    // one with a null name, so its record ends after the third component.
    nameless.setValidity(true);
    EXPECT_EQ(nameless.write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "314,100.,0.,0.,3HRed;314,0.,0.,0.;");

    // Invalid and non-finite definitions are not written.
    iges_color_314 invalid;
    EXPECT_EQ(invalid.write_to_iges_file(session.de(), session.pd()), 0);
    // An infinite component has no form as an IGES real. The write answers 0 and leaves the object
    // unwritten, and the directory stays at four lines, two for each colour written before.
    double bad[3] = {std::numeric_limits<double>::infinity(), 0, 0};
    iges_color_314 infinite(bad);
    EXPECT_EQ(infinite.write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_FALSE(infinite.isWritten());
    EXPECT_EQ(session.deLines().size(), 4u);
}

// The colour is valid and both files are open, but there is no write session, so the call must
// answer 0.
TEST(Color314, WritesNothingWithoutAWrite)
{
    double rgb[3] = {0, 0, 100};
    iges_color_314 colour(rgb);
    FILE* de = std::tmpfile();
    FILE* pd = std::tmpfile();
    EXPECT_EQ(colour.write_to_iges_file(de, pd), 0);
    std::fclose(de);
    std::fclose(pd);
}

// The components have exact binary values and short decimals, so equality is tested without a
// tolerance. The name holds a comma, which survives because the Hollerith count of 10 covers it.
TEST(Color314, RoundTripKeepsEveryField)
{
    IgesFileBuilder b;
    b.entity(Entity(314, "314,12.5,50.,99.875,10HSea, green;").label("SEA").level(4));
    ScannedFixture file(b);
    iges_color_314 first(1, file.scan());
    ASSERT_TRUE(first.is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(first.write_to_iges_file(session.de(), session.pd()), 1);
    ScannedFixture again(session.fileText());
    ASSERT_TRUE(again.ok());
    iges_color_314 second(first.DE_line(), again.scan());
    ASSERT_TRUE(second.is_Valid());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second.get_color_component(i), first.get_color_component(i));
    EXPECT_STREQ(second.get_color_name(), "Sea, green");
    EXPECT_STREQ(second.GetLabel(), "     SEA");
    EXPECT_EQ(second.level(), 4);
}

// Follows a colour reference from the directory entry to the RGB values, then covers a reference
// to the wrong entity type and the order of writing.
TEST(Color314, ColoursTheEntityThatNamesIt)
{
    IgesFileBuilder b;
    const int colourDE = b.entity(314, "314,50.,0.,50.,6HPurple;");
    // A negative colour number is a pointer: the colour has DE number 1, so the line carries -1.
    // The second line carries -3, which names the first line and not a colour.
    const int lineDE = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").colour(-colourDE));
    const int other = b.entity(Entity(110, "110,0.,0.,0.,2.,0.,0.;").colour(-lineDE));
    ScannedFixture file(b);
    iges_line_110 line(lineDE, file.scan());
    ASSERT_TRUE(line.is_Valid());
    EXPECT_EQ(line.color(), iges_entity_attribs::IGES_RGB_COLOR);
    ASSERT_TRUE(line.get_colorEnt().IsValid());
    EXPECT_STREQ(line.get_colorEnt()->get_color_name(), "Purple");
    iges_entity_attribs attribs;
    line.getAttrib(attribs);
    double r = 0, g = 0, bl = 0;
    attribs.getColorAsRGB(r, g, bl);
    // Attributes use a scale of 0 to 1, so the component 50 becomes 0.5.
    EXPECT_DOUBLE_EQ(r, 0.5);
    EXPECT_DOUBLE_EQ(g, 0.0);
    EXPECT_DOUBLE_EQ(bl, 0.5);

    // A colour pointer that names something else leaves the colour number without definition.
    iges_line_110 wrong(other, file.scan());
    // A useless colour pointer does not spoil the geometry: the line stays valid and just has no
    // definition attached.
    EXPECT_TRUE(wrong.is_Valid());
    EXPECT_EQ(wrong.color(), iges_entity_attribs::IGES_RGB_COLOR);
    EXPECT_FALSE(wrong.get_colorEnt().IsValid());

    // The definition is written before the line, which names it by minus its DE number.
    EntityWriteSession session;
    ASSERT_EQ(line.write_to_iges_file(session.de(), session.pd()), 1);
    const std::vector<std::string> d = session.deLines();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].substr(0, 8), "     314");
    // Entries take two lines, so d[3] is the second line of the entity written last. Its columns
    // 17 to 24 hold the colour number.
    EXPECT_EQ(d[3].substr(0, 8), "     110");
    EXPECT_EQ(d[3].substr(16, 8), "      -1");
}

TEST(Color314, SampleColoursRoundTrip)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    // The tolerance grows with the component, about 1e-11 at 100, to allow for rounding when reals
    // are written. Names must agree exactly.
    const int compared = kiges_test::roundTripSampleEntries<iges_color_314>(
        314, [](iges_color_314& a, iges_color_314& b) {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(a.get_color_component(i), b.get_color_component(i),
                            1e-13 * (1.0 + std::fabs(a.get_color_component(i))));
            ASSERT_NE(b.get_color_name(), nullptr);
            EXPECT_STREQ(a.get_color_name(), b.get_color_name());
        });
    // Requires at least one comparison, so samples without colours cannot pass unnoticed.
    EXPECT_GT(compared, 0);
}

} // namespace
