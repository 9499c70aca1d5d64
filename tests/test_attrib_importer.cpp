// The attribute importer: host display attributes onto the entities of a write, the colour
// cache shared by entities of one named colour, and its emptying by a writer document.
#include "ZEMOIgesAttribImporter.h"

#include "Hb_String.h"
#include "IGES_DocumentTag.h"
#include "IGES_EntityTag.h"
#include "IGES_FaceTag.h"
#include "IGES_OptionDoc.h"
#include "ZEMOAttributeExporter.h"
#include "face_fixture.h"
#include "iges_color_314.h"
#include "iges_entity.h"
#include "iges_entity_attribs.h"
#include "iges_genpoint.h"
#include "iges_line_110.h"
#include "iges_point_116.h"
#include "iges_surfacetag.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace {

using Attribs = iges_entity_attribs;

/// A tag over any entity.
class HeldEntity : public IGES_EntityTag {
public:
    // Keeps its own handle to the entity. Built from a default handle, the tag has no entity,
    // which is how the null-argument test gets a tag with nothing behind it.
    explicit HeldEntity(iges_entityHandle e) : m_entity(e) {}
    iges_entityHandle getIGESEntity() const override { return m_entity; }

private:
    iges_entityHandle m_entity;
};

/// A source whose answers are set by the test; an unset value is not given.
struct Source : ZEMOAttributeExporter {
    std::optional<ZEMORGBColor> color;
    std::optional<int> layer;
    std::optional<ZEMOString> label;
    std::optional<double> thickness;
    std::optional<int> font;
    std::optional<bool> visible;

    // Serves the six overrides below. An unset value returns kAttributeNotGiven and leaves `out`
    // untouched, so the importer keeps whatever it held before the call; a set one is assigned and
    // answered with 0. T and U are deduced separately, so the stored type need only be assignable
    // to the output type.
    template <class T, class U>
    static ZEMIResult answer(const std::optional<T>& value, U& out)
    {
        if (!value)
            return kAttributeNotGiven;
        out = *value;
        return 0;
    }
    // The object pointer is ignored in these overrides: the answers come from the fields, so one
    // Source answers the same for whatever object is asked about.
    ZEMIResult GetColor(void*, ZEMORGBColor& c) override { return answer(color, c); }
    ZEMIResult GetLayer(void*, int& l) override { return answer(layer, l); }
    ZEMIResult GetLabel(void*, ZEMOString& l) override { return answer(label, l); }
    ZEMIResult GetLineThickness(void*, double& t) override { return answer(thickness, t); }
    ZEMIResult GetLineFont(void*, int& f) override { return answer(font, f); }
    ZEMIResult GetVisibility(void*, bool& v) override { return answer(visible, v); }
};

// Makes a new entity on each call, so its attributes start unset; a first transfer and a later one
// on the same entity give different results.
iges_entityHandle newLine()
{
    return iges_entityHandle(new iges_line_110(iges_genpoint3(0, 0, 0), iges_genpoint3(1, 0, 0), nullptr));
}

iges_entityHandle newPoint() { return iges_entityHandle(new iges_point_116(iges_genpoint3(1, 2, 3), nullptr)); }

int sourceObject = 0;
// A non-null address to pass as the host object. It is not read here, but the importer refuses a
// null object, so the tests need something to point at.
void* const kSource = &sourceObject;

// The colour cache and the string option are static state that outlives a test. Both ends of a
// test clear the cache, and the option is saved and put back, so the order in which tests run does
// not matter.
class AttribImporter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEMOIgesAttribImporter::clearColorCache();
        m_locale = IGES_OptionDoc::getWriteStringsAreLocale();
    }
    void TearDown() override
    {
        ZEMOIgesAttribImporter::clearColorCache();
        IGES_OptionDoc::setWriteStringsAreLocale(m_locale);
    }
    bool m_locale = true;
};

// Compares a definition with components in percent, 0 to 100, while ZEMORGBColor runs from 0 to 1.
// The tolerance absorbs float rounding: 0.3f * 100 is about 30.000001. The ASSERT leaves this
// helper alone, so after an invalid handle the calling test still goes on.
void expectPercent(const iges_color_314Handle& d, double r, double g, double b)
{
    ASSERT_TRUE(d.IsValid());
    EXPECT_NEAR(d->get_color_component(0), r, 1e-4);
    EXPECT_NEAR(d->get_color_component(1), g, 1e-4);
    EXPECT_NEAR(d->get_color_component(2), b, 1e-4);
}

} // namespace

// Follows one colour through two routes onto two entities. A transfer turns standard red into a
// colour number with no definition, while setColor makes a definition named "Red" for the same
// value. Other colours get a definition by either route.
TEST_F(AttribImporter, ColoursByNumberByNameAndMixed)
{
    struct Case {
        const char* name;
        ZEMORGBColor color;
        bool throughTransfer;
        Attribs::IGES_COLOR number; // of both entities
        const char* definition;    // nullptr: none
        bool shared;               // both entities hold one definition
    };
    const Case cases[] = {
        {"standard red transferred", {1, 0, 0}, true, Attribs::IGES_RED, nullptr, false},
        {"standard red set", {1, 0, 0}, false, Attribs::IGES_RGB_COLOR, "Red", true},
        {"maroon transferred", {0.5f, 0, 0}, true, Attribs::IGES_RGB_COLOR, "Maroon", true},
        {"maroon set", {0.5f, 0, 0}, false, Attribs::IGES_RGB_COLOR, "Maroon", true},
        {"mixed transferred", {0.2f, 0.3f, 0.4f}, true, Attribs::IGES_RGB_COLOR, "MixedColor", false},
        {"mixed set", {0.2f, 0.3f, 0.4f}, false, Attribs::IGES_RGB_COLOR, "MixedColor", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied per case, so the count checked at the end belongs to this case's colour and not
        // to an earlier one.
        ZEMOIgesAttribImporter::clearColorCache();
        Source source;
        source.color = c.color;
        // Two entities of equal colour are needed to tell a definition reused from the cache from
        // one made anew.
        iges_entityHandle entities[2] = {newLine(), newLine()};
        for (iges_entityHandle& e : entities) {
            HeldEntity tag(e);
            EXPECT_TRUE(c.throughTransfer ? ZEMOIgesAttribImporter::transferAttributes(&tag, kSource, &source, false)
                                          : ZEMOIgesAttribImporter::setColor(&tag, c.color));
            EXPECT_EQ(e->color(), c.number);
        }
        const iges_color_314Handle first = entities[0]->get_colorEnt();
        const iges_color_314Handle second = entities[1]->get_colorEnt();
        // The number alone carries the colour here, so there is no name or component to look at
        // and the rest of the case is skipped.
        if (!c.definition) {
            EXPECT_FALSE(first.IsValid());
            EXPECT_FALSE(second.IsValid());
            continue;
        }
        ASSERT_TRUE(first.IsValid());
        ASSERT_TRUE(second.IsValid());
        EXPECT_STREQ(first->get_color_name(), c.definition);
        // Compares the handles, not the colours: both definitions have equal components even when
        // they are separate objects.
        EXPECT_EQ(first == second, c.shared);
        expectPercent(first, c.color.Red() * 100.0, c.color.Green() * 100.0, c.color.Blue() * 100.0);
        // A named colour leaves one entry however many entities use it. A mixed colour leaves
        // none, which is why its two entities hold separate definitions.
        EXPECT_EQ(ZEMOIgesAttribImporter::colorCacheCount(), c.shared ? 1 : 0);
    }
}

// Mixed colours all carry the name "MixedColor", so a lookup by name would hand the second entity
// the 20, 30, 40 of the first.
TEST_F(AttribImporter, TwoMixedColoursGetTheirOwnDefinitions)
{
    iges_entityHandle a = newLine();
    iges_entityHandle b = newLine();
    HeldEntity ta(a), tb(b);
    ZEMOIgesAttribImporter::setColor(&ta, ZEMORGBColor(0.2f, 0.3f, 0.4f));
    ZEMOIgesAttribImporter::setColor(&tb, ZEMORGBColor(0.6f, 0.1f, 0.9f));
    expectPercent(a->get_colorEnt(), 20, 30, 40);
    expectPercent(b->get_colorEnt(), 60, 10, 90);
}

// Transfers to a face tag and expects the attributes on two entities: the face's own and that of
// its surface.
TEST_F(AttribImporter, FirstTransferSetsEveryAttributeAndTheFaceSurface)
{
    kiges_test::IgesFileBuilder b;
    const int de = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 2);
    kiges_test::ReadFixture file(b);
    const IGES_FaceTagHandle face = IGES_FaceTag::make(file.at(de));
    ASSERT_TRUE(face.IsValid());
    ASSERT_TRUE(face->getSurface().IsValid());

    Source source;
    source.color = ZEMORGBColor(0.5f, 0, 0);
    source.layer = 7;
    // Twelve characters; the label keeps the first eight, "BRACKET-".
    source.label = ZEMOString(u"BRACKET-LONG");
    // The weight is an integer and the fraction is dropped, not rounded: 2.9 gives 2.
    source.thickness = 2.9;
    source.font = 3;
    source.visible = false;
    ASSERT_TRUE(ZEMOIgesAttribImporter::transferAttributes(face, kSource, &source, false));

    const iges_entityHandle surface = face->getSurface()->getIGESEntity();
    for (const iges_entityHandle& e : {face->getIGESEntity(), surface}) {
        SCOPED_TRACE(e->entity_id());
        EXPECT_TRUE(e->isAttribSet());
        EXPECT_EQ(e->color(), Attribs::IGES_RGB_COLOR);
        EXPECT_EQ(e->level(), 7);
        EXPECT_STREQ(e->GetLabel(), "BRACKET-");
        EXPECT_EQ(e->line_weight(), 2);
        EXPECT_EQ(e->line_font(), 3);
        EXPECT_EQ(e->hidden(), 1);
    }
    expectPercent(face->getIGESEntity()->get_colorEnt(), 50, 0, 0);
    // The surface takes the record, not the colour definition.
    EXPECT_FALSE(surface->get_colorEnt().IsValid());
    face->unHook();
}

TEST_F(AttribImporter, NothingGivenLeavesTheFreshRecord)
{
    // The level set here shows that a first transfer starts from a fresh record: with no layer
    // given, the level ends at 0 and not at 4.
    iges_entityHandle e = newLine();
    e->set_level(4);
    HeldEntity tag(e);
    Source source;
    ASSERT_TRUE(ZEMOIgesAttribImporter::transferAttributes(&tag, kSource, &source, false));
    EXPECT_TRUE(e->isAttribSet());
    EXPECT_EQ(e->color(), Attribs::IGES_NO_COLOR);
    EXPECT_EQ(e->level(), 0);
    EXPECT_EQ(e->line_font(), 1);
    EXPECT_EQ(e->line_weight(), 1);
    EXPECT_EQ(e->hidden(), 0);
    EXPECT_STREQ(e->GetLabel(), "");
}

// The first transfer gives no colour, so the second may add one. Label and font stay as first
// given, and the level depends on the kind of entity and on the last argument.
TEST_F(AttribImporter, ASharedEntityIsCompletedNotOverwritten)
{
    struct Case {
        const char* name;
        bool point;       // a 116, whose level a later transfer leaves
        bool layersApart; // both transfers
        int level;        // after the second transfer
    };
    // The layer is 3 in the first transfer and 5 in the second. A curve takes the later 5 and a
    // point keeps 3. With layers apart neither transfer writes the level, so it stays 0.
    const Case cases[] = {
        {"curve", false, false, 5},
        {"curve, layers apart", false, true, 0},
        {"point", true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_entityHandle e = c.point ? newPoint() : newLine();
        HeldEntity tag(e);
        Source first;
        first.layer = 3;
        first.label = ZEMOString(u"FIRST");
        first.font = 2;
        ASSERT_TRUE(ZEMOIgesAttribImporter::transferAttributes(&tag, kSource, &first, c.layersApart));
        Source second;
        second.color = ZEMORGBColor(0.5f, 0, 0);
        second.layer = 5;
        second.label = ZEMOString(u"SECOND");
        second.font = 4;
        second.visible = false;
        ASSERT_TRUE(ZEMOIgesAttribImporter::transferAttributes(&tag, kSource, &second, c.layersApart));
        EXPECT_EQ(e->color(), Attribs::IGES_RGB_COLOR);
        expectPercent(e->get_colorEnt(), 50, 0, 0);
        EXPECT_EQ(e->level(), c.level);
        EXPECT_STREQ(e->GetLabel(), "FIRST");
        EXPECT_EQ(e->line_font(), 2);
        // The first source gave no visibility and the second says invisible, yet the entity stays
        // visible: a later transfer does not fill in this gap as it does for colour.
        EXPECT_EQ(e->hidden(), 0);

        // A colour already there stays.
        Source third;
        // Blue would give 0, 0, 100; the maroon from the second transfer must still read 50, 0, 0.
        third.color = ZEMORGBColor(0, 0, 1);
        ASSERT_TRUE(ZEMOIgesAttribImporter::transferAttributes(&tag, kSource, &third, c.layersApart));
        EXPECT_EQ(e->color(), Attribs::IGES_RGB_COLOR);
        expectPercent(e->get_colorEnt(), 50, 0, 0);
    }
}

TEST_F(AttribImporter, LabelsInTheLocaleOrByteForByte)
{
    struct Case {
        const char* name;
        bool locale;
        std::u16string text;
        const char* label;
    };
    // In the "C" character locale only ASCII converts.
    const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
    // The current locale's name was copied into a string first, because the pointer setlocale
    // returns may stop being valid once it is called again. The copy is used to restore the locale
    // at the end.
    std::setlocale(LC_CTYPE, "C");
    // In the locale, one character that fails to convert empties the whole label, so the "H" is
    // lost too. Byte for byte, U+00E9 becomes the single byte E9, while U+4E2D does not fit in a
    // byte and becomes a question mark.
    const Case cases[] = {
        {"ascii in the locale", true, u"HOLE", "HOLE"},
        {"unconvertible in the locale", true, u"H\u00e9", ""},
        {"byte for byte", false, u"H\u00e9", "H\xe9"},
        {"beyond a byte", false, u"A\u4e2d", "A?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IGES_OptionDoc::setWriteStringsAreLocale(c.locale);
        iges_entityHandle e = newLine();
        HeldEntity tag(e);
        Source source;
        source.label = ZEMOString(c.text);
        ASSERT_TRUE(ZEMOIgesAttribImporter::transferAttributes(&tag, kSource, &source, false));
        EXPECT_STREQ(e->GetLabel(), c.label);
    }
    std::setlocale(LC_CTYPE, ctype.c_str());
}

TEST_F(AttribImporter, SettersAndTheLayerTransfer)
{
    iges_entityHandle e = newLine();
    HeldEntity tag(e);
    EXPECT_TRUE(ZEMOIgesAttribImporter::setLabel(&tag, "PIN"));
    // An empty or null label is refused and the earlier "PIN" stays, so setLabel cannot be used to
    // clear a label.
    EXPECT_FALSE(ZEMOIgesAttribImporter::setLabel(&tag, ""));
    EXPECT_FALSE(ZEMOIgesAttribImporter::setLabel(&tag, nullptr));
    EXPECT_STREQ(e->GetLabel(), "PIN");
    EXPECT_TRUE(ZEMOIgesAttribImporter::setLayer(&tag, 12));
    EXPECT_EQ(e->level(), 12);
    EXPECT_TRUE(ZEMOIgesAttribImporter::setShow(&tag, false));
    EXPECT_EQ(e->hidden(), 1);
    EXPECT_TRUE(ZEMOIgesAttribImporter::setShow(&tag, true));
    EXPECT_EQ(e->hidden(), 0);
    EXPECT_TRUE(ZEMOIgesAttribImporter::setThickness(&tag, 6));
    EXPECT_EQ(e->line_weight(), 6);

    Source none;
    // Having no layer to give is still a success and leaves the level at 12, unlike a first
    // transferAttributes, which resets it to 0.
    EXPECT_TRUE(ZEMOIgesAttribImporter::transferLayer(&tag, kSource, &none));
    EXPECT_EQ(e->level(), 12);
    Source layered;
    layered.layer = 9;
    EXPECT_TRUE(ZEMOIgesAttribImporter::transferLayer(&tag, kSource, &layered));
    EXPECT_EQ(e->level(), 9);
}

TEST_F(AttribImporter, NullArgumentsAndTagsWithoutEntityChangeNothing)
{
    iges_entityHandle e = newLine();
    HeldEntity tag(e);
    HeldEntity empty{iges_entityHandle()};
    Source source;
    source.layer = 8;
    source.color = ZEMORGBColor(1, 0, 0);
    // The casts give both list elements one type, which the braced list needs. The two tags must
    // fail alike: no tag at all, and a tag whose entity handle is invalid.
    for (IGES_EntityTag* t : {static_cast<IGES_EntityTag*>(nullptr), static_cast<IGES_EntityTag*>(&empty)}) {
        EXPECT_FALSE(ZEMOIgesAttribImporter::setColor(t, ZEMORGBColor(1, 0, 0)));
        EXPECT_FALSE(ZEMOIgesAttribImporter::setLabel(t, "X"));
        EXPECT_FALSE(ZEMOIgesAttribImporter::setLayer(t, 1));
        EXPECT_FALSE(ZEMOIgesAttribImporter::setShow(t, false));
        EXPECT_FALSE(ZEMOIgesAttribImporter::setThickness(t, 2));
        EXPECT_FALSE(ZEMOIgesAttribImporter::transferAttributes(t, kSource, &source, false));
        EXPECT_FALSE(ZEMOIgesAttribImporter::transferLayer(t, kSource, &source));
    }
    EXPECT_FALSE(ZEMOIgesAttribImporter::transferAttributes(&tag, nullptr, &source, false));
    EXPECT_FALSE(ZEMOIgesAttribImporter::transferAttributes(&tag, kSource, nullptr, false));
    EXPECT_FALSE(ZEMOIgesAttribImporter::transferLayer(&tag, nullptr, &source));
    EXPECT_FALSE(ZEMOIgesAttribImporter::transferLayer(&tag, kSource, nullptr));
    // The refused calls must leave no trace: the entity is not marked as set, and the red passed
    // to setColor has not put a definition into the cache.
    EXPECT_FALSE(e->isAttribSet());
    EXPECT_EQ(e->level(), 0);
    EXPECT_EQ(ZEMOIgesAttribImporter::colorCacheCount(), 0);
}

TEST_F(AttribImporter, ABoundedSurfaceOutsideAFaceTagKeepsToItsEntity)
{
    kiges_test::IgesFileBuilder b;
    const int de = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 2);
    kiges_test::ReadFixture file(b);
    // The same kind of entity as in the face test, but held by a plain tag that offers no surface.
    // The transfer must still succeed and set the entity's own level.
    HeldEntity tag(file.at(de));
    Source source;
    source.layer = 2;
    EXPECT_TRUE(ZEMOIgesAttribImporter::transferAttributes(&tag, kSource, &source, false));
    EXPECT_EQ(file.at(de)->level(), 2);
}

TEST_F(AttribImporter, AWriterDocumentEmptiesTheColourCache)
{
    iges_entityHandle e = newLine();
    HeldEntity tag(e);
    ZEMOIgesAttribImporter::setColor(&tag, ZEMORGBColor(0, 1, 0));
    ASSERT_EQ(ZEMOIgesAttribImporter::colorCacheCount(), 1);
    {
        // Constructing a reader document leaves the cache alone; the writer constructed below
        // empties it.
        IGES_DocumentTag reader(true, false);
        EXPECT_EQ(ZEMOIgesAttribImporter::colorCacheCount(), 1);
    }
    {
        IGES_DocumentTag writer(false, true);
        EXPECT_EQ(ZEMOIgesAttribImporter::colorCacheCount(), 0);
    }
    // The next write makes a definition of its own instead of the earlier one.
    iges_entityHandle next = newLine();
    // Same green as before, so with the cache still filled this entity would have received the
    // definition that `e` holds.
    HeldEntity nextTag(next);
    ZEMOIgesAttribImporter::setColor(&nextTag, ZEMORGBColor(0, 1, 0));
    EXPECT_NE(next->get_colorEnt(), e->get_colorEnt());
}
