// Entity factories: the registry, the entity cache and its pointers, sharing, the curve,
// surface, copious-data, group, external-reference and annotation factories, curve copies,
// directory-entry attributes, and reference cycles.
#include "iges_factories.h"

#include "iges_color_314.h"
#include "iges_entity_registry.h"
#include "iges_file_builder.h"
#include "iges_line_110.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_xform_124.h"
#include "message_recorder.h"
#include "scan_fixture.h"
#include "test_entity_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiges_test::curveRow;
using kiges_test::Entity;
using kiges_test::IgesFileBuilder;
using kiges_test::markedReader;
using kiges_test::nodeRow;
using kiges_test::ScopedReadOptions;
using kiges_test::ScopedRows;
using kiges_test::surfaceRow;
using kiges_test::TestCounts;
using kiges_test::TestCurve;
using kiges_test::TestSurface;

/// A scanned fixture with its entity cache, as the read driver leaves it for the factories.
class ReadFixture {
public:
    // The order matters: the text is scanned first, and the entity table is then made from the
    // scanned directory. The factories look up and store entities in that table, so it must exist
    // before the first call to one of them.
    explicit ReadFixture(const IgesFileBuilder& builder) : m_text(builder.str())
    {
        m_scanned = m_text.checkAndScan();
        m_text.scan().create_entity_table();
    }
    iges_scan& scan() { return m_text.scan(); }
    // The answer of checkAndScan; 1 means that the text was accepted.
    int scanned() const { return m_scanned; }

private:
    kiges_test::ScannedText m_text;
    int m_scanned = 0;
};

// Null for an empty handle or a curve of another class, such as a real iges_line_110. The pointer
// does not own the curve: it stays usable only while a handle or the entity cache holds it.
TestCurve* curve(const iges_curveHandle& entity)
{
    return dynamic_cast<TestCurve*>(entity.get());
}

// ---- Registry --------------------------------------------------------------------------------

TEST(EntityRegistry, RowsAreFoundByTypeAndForm)
{
    // Type 106 starts without rows, so the row counts below come from this test alone.
    ScopedRows none = ScopedRows::without({106});
    iges_entityRegistry::add(curveRow(106).forms({1, 11, 63}));
    iges_entityRegistry::add(curveRow(106).forms({2, 12}));
    EXPECT_TRUE(iges_entityRegistry::selectsByForm(106));
    ASSERT_NE(iges_entityRegistry::find(106, 11), nullptr);
    EXPECT_TRUE(iges_entityRegistry::find(106, 11)->readsForm(63));
    EXPECT_TRUE(iges_entityRegistry::find(106, 12)->readsForm(2));
    EXPECT_EQ(iges_entityRegistry::find(106, 13), nullptr);

    // A row reading one of the forms of an existing row replaces it.
    iges_entityRegistry::add(curveRow(106).forms({11, 40}));
    EXPECT_EQ(iges_entityRegistry::find(106, 1), nullptr);
    EXPECT_NE(iges_entityRegistry::find(106, 40), nullptr);
    EXPECT_EQ(iges_entityRegistry::rowsOf(106).size(), 2u);

    // A row without a form list reads every form and replaces the rest.
    iges_entityRegistry::add(nodeRow(106));
    EXPECT_EQ(iges_entityRegistry::rowsOf(106).size(), 1u);
    EXPECT_FALSE(iges_entityRegistry::selectsByForm(106));
    // Form 999 was never listed; it is found because the row has no form list.
    EXPECT_NE(iges_entityRegistry::find(106, 999), nullptr);

    // Removing a type drops all of its rows at once.
    iges_entityRegistry::remove(106);
    EXPECT_EQ(iges_entityRegistry::findType(106), nullptr);
}

// ---- Pointers and the cache ------------------------------------------------------------------

TEST(Factories, PointersOutsideTheDirectoryAddressNothing)
{
    ScopedRows rows({nodeRow(900), nodeRow(901)});
    IgesFileBuilder b;
    // In the test classes the parameters after the type are a flag, 1 for readable and 0 for not,
    // then a count and that many pointers. "900,1,0;" is a readable entity without references.
    b.entity(900, "900,1,0;");  // DE 1
    b.entity(901, "901,1,0;");  // DE 3
    ReadFixture f(b);
    ASSERT_EQ(f.scanned(), 1);

    struct Case {
        int pointer;
        int type;
    };
    const Case cases[] = {{0, 0}, {-1, 0}, {-3, 0}, {1, 900}, {2, 900}, {3, 901},
                          {4, 901}, {5, 0}, {7, 0}, {1 << 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        EXPECT_EQ(iges_getEntityType(c.pointer, f.scan()), c.type);
        // Asking for the type or for the cached entity builds nothing, so the cache is empty for
        // good pointers too.
        EXPECT_FALSE(iges_getCachedEntity(f.scan(), c.pointer).IsValid());
        if (c.type == 0) {
            // Recording starts afresh for each case, otherwise the counts below would add up over
            // the loop.
            kiges_test::MessageRecorder& messages = kiges_test::record_messages();
            EXPECT_FALSE(iges_readEntity(c.pointer, f.scan()).IsValid());
            EXPECT_FALSE(iges_readCurve(c.pointer, f.scan()).IsValid());
            EXPECT_FALSE(iges_readSurface(c.pointer, f.scan()).IsValid());
            EXPECT_FALSE(iges_readTrimBasePlane(c.pointer, f.scan()).IsValid());
            EXPECT_FALSE(iges_readXform(c.pointer, f.scan()).IsValid());
            EXPECT_FALSE(iges_readColor(c.pointer, f.scan()).IsValid());
            EXPECT_FALSE(iges_readCopious(c.pointer, f.scan()).IsValid());
            EXPECT_FALSE(iges_readAssociativity(c.pointer, f.scan()).IsValid());
            EXPECT_FALSE(iges_readExternalRef(c.pointer, f.scan()).IsValid());
            EXPECT_FALSE(iges_readAnnotation(c.pointer, f.scan()).IsValid());
            EXPECT_EQ(iges_readSubfigInstDefPtr(c.pointer, f.scan()), 0);
            // Over all eleven factory calls with a bad pointer, messages 832 and 830 are given
            // once each. The other factories refuse the pointer without repeating them.
            EXPECT_EQ(messages.count(832), 1);
            EXPECT_EQ(messages.count(830), 1);
        }
    }
    // A null slot is accepted and nothing is stored; the call just has to return.
    iges_setEntitySlot(nullptr, iges_entityHandle());
}

TEST(Factories, EvenPointerAddressesTheEntryOfItsFirstLine)
{
    ScopedRows rows({nodeRow(900)});
    IgesFileBuilder b;
    b.entity(900, "900,1,0;");
    b.entity(900, "900,1,0;");
    ReadFixture f(b);
    iges_entityHandle second = iges_readEntity(4, f.scan());
    ASSERT_TRUE(second.IsValid());
    EXPECT_TRUE(second->is_Valid());
    EXPECT_EQ(second->DE_line(), 3);
    EXPECT_EQ(iges_readEntity(3, f.scan()), second);
    // Slots count entities from zero: DE 3 is slot (3 - 1) / 2 = 1.
    EXPECT_EQ(f.scan().entity_slot(1)->m_de, 3);
}

TEST(Factories, AnEntityNamedTwiceIsBuiltOnce)
{
    // Only type 102 gets the test class. The line is built by the real iges_line_110, which
    // TestCounts does not see.
    ScopedRows rows({curveRow(102)});
    IgesFileBuilder b;
    const int line = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const int first = b.entity(102, "102,1,1," + std::to_string(line) + ";");
    const int second = b.entity(102, "102,1,1," + std::to_string(line) + ";");
    ReadFixture f(b);
    TestCounts::reset();
    // The raw pointers outlive the handles returned here because both curves are valid and stay in
    // the cache.
    TestCurve* a = curve(iges_readCurve(first, f.scan()));
    TestCurve* c = curve(iges_readCurve(second, f.scan()));
    ASSERT_TRUE(a && c);
    ASSERT_EQ(a->m_refs.size(), 1u);
    ASSERT_TRUE(a->m_refs[0].IsValid());
    EXPECT_TRUE(a->is_Valid());
    // Equal handles mean one shared line: the second curve found it in the cache after the first
    // had it built.
    EXPECT_EQ(a->m_refs[0], c->m_refs[0]);
    EXPECT_NE(dynamic_cast<iges_line_110*>(a->m_refs[0].get()), nullptr);
    EXPECT_EQ(iges_readEntity(line, f.scan()).get(), a->m_refs[0].get());
    EXPECT_EQ(iges_readEntity(first, f.scan()).get(), a);
    // Two test curves were built. The later calls to iges_readEntity came from the cache and added
    // none.
    EXPECT_EQ(TestCounts::built, 2);
}

TEST(Factories, TransformationsAndColoursAreReadForEveryReferrer)
{
    ScopedRows rows({nodeRow(900)});
    IgesFileBuilder b;
    const int matrix = b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    const int colour = b.entity(314, "314,100.,0.,0.,3Hred;");
    // A colour entity is named by its negated directory number, since a positive value in that
    // field is a colour number.
    const int a = b.entity(Entity(900, "900,1,0;").transformation(matrix).colour(-colour));
    const int c = b.entity(Entity(900, "900,1,0;").transformation(matrix).colour(-colour));
    ReadFixture f(b);
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    iges_entityHandle first = iges_readEntity(a, f.scan());
    iges_entityHandle second = iges_readEntity(c, f.scan());
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    ASSERT_TRUE(first->get_xform().IsValid());
    ASSERT_TRUE(second->get_xform().IsValid());
    // Unlike the line in the test above, matrices and colours are read again for each entity
    // naming them, so a change to one referrer's matrix cannot reach another.
    EXPECT_NE(first->get_xform(), second->get_xform());
    ASSERT_TRUE(first->get_colorEnt().IsValid());
    EXPECT_NE(first->get_colorEnt(), second->get_colorEnt());
    EXPECT_NE(iges_readXform(matrix, f.scan()), iges_readXform(matrix, f.scan()));

    // Neither is an entity of the any-entity factory, and neither is cached.
    EXPECT_FALSE(iges_readEntity(matrix, f.scan()).IsValid());
    EXPECT_FALSE(messages.has(832));
    EXPECT_FALSE(iges_readEntity(colour, f.scan()).IsValid());
    EXPECT_EQ(messages.count(832), 1);
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), matrix).IsValid());
    // The colour factory takes the plain directory number. The caller has to drop the minus sign
    // first, as the negated number addresses nothing.
    EXPECT_FALSE(iges_readColor(-colour, f.scan()).IsValid());
    EXPECT_TRUE(iges_readColor(colour, f.scan()).IsValid());
}

TEST(Factories, UnsupportedTypesGiveMessage832)
{
    // Takes away the rows of both types, so that no class can read them during this test.
    ScopedRows none = ScopedRows::without({406, 104});
    IgesFileBuilder b;
    b.entity(406, "406,1,1;");                  // DE 1: a property, never a class
    b.entity(212, "212,0;");                    // DE 3: annotation
    b.entity(104, "104,1.,0.,1.,0.,0.,-1.,0.,0.,1.,0.,-1.,0.;");  // DE 5: no class yet
    ReadFixture f(b);
    struct Case {
        const char* name;
        int pointer;
        const char* text;
    };
    // The message must carry the type and directory number of the refused entity; entries follow
    // at 1, 3 and 5.
    const Case cases[] = {
        {"property", 1, "Entity #406 (DE: 1) is not supported. Ignored."},
        {"annotation", 3, "Entity #212 (DE: 3) is not supported. Ignored."},
        {"curve without class", 5, "Entity #104 (DE: 5) is not supported. Ignored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        EXPECT_FALSE(iges_readEntity(c.pointer, f.scan()).IsValid());
        ASSERT_EQ(messages.count(832), 1);
        EXPECT_EQ(messages.last(832)->text, c.text);
    }
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // The curve factory gives the same message for a curve type without a class, and once only.
    EXPECT_FALSE(iges_readCurve(5, f.scan()).IsValid());
    EXPECT_EQ(messages.count(832), 1);
}

// ---- Curve and surface factories -------------------------------------------------------------

TEST(Factories, CurveFactoryAnswersValidCurvesOnly)
{
    ScopedRows rows({curveRow(126), surfaceRow(128)});
    IgesFileBuilder b;
    const int surface = b.entity(128, "128,1,0;");
    const int invalid = b.entity(126, "126,0,0;");
    const int valid = b.entity(126, "126,1,0;");
    ReadFixture f(b);
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    TestCounts::reset();

    // The type alone decides here: the surface is refused before anything is built, and without a
    // message.
    EXPECT_FALSE(iges_readCurve(surface, f.scan()).IsValid());
    EXPECT_EQ(TestCounts::built, 0);
    EXPECT_TRUE(messages.messages().empty());

    // An invalid curve is not cached: a later reference builds it again.
    EXPECT_FALSE(iges_readCurve(invalid, f.scan()).IsValid());
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), invalid).IsValid());
    EXPECT_FALSE(iges_readCurve(invalid, f.scan()).IsValid());
    // Both calls above built the curve and threw it away, which makes two.
    EXPECT_EQ(TestCounts::built, 2);

    iges_curveHandle c = iges_readCurve(valid, f.scan());
    ASSERT_TRUE(c.IsValid());
    EXPECT_EQ(iges_getCachedEntity(f.scan(), valid).get(), c.get());
    EXPECT_EQ(iges_readCurve(valid, f.scan()), c);
    // The valid curve adds one; its second read came from the cache.
    EXPECT_EQ(TestCounts::built, 3);
}

TEST(Factories, SurfaceFactoryRefusesWhatIsNotASurface)
{
    // Lines keep their real class while type 114 has none, so the test can tell "not a surface"
    // from "no class for this surface type".
    ScopedRows rows({surfaceRow(128)});
    ScopedRows none = ScopedRows::without({114});
    IgesFileBuilder b;
    const int line = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const int invalid = b.entity(128, "128,0,0;");
    const int valid = b.entity(128, "128,1,1," + std::to_string(line) + ";");
    const int noClass = b.entity(114, "114,1;");
    ReadFixture f(b);
    TestCounts::reset();

    {
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        // A line is a known type but no surface: the factory refuses it with message 830, naming
        // its type and directory number.
        EXPECT_FALSE(iges_readSurface(line, f.scan()).IsValid());
        ASSERT_EQ(messages.count(830), 1);
        EXPECT_EQ(messages.last(830)->text, "Entity #110 (DE: 1) is not a Surface. Ignored.");
    }
    {
        // The line is cached now; it is still not answered as a surface.
        ASSERT_TRUE(iges_readEntity(line, f.scan()).IsValid());
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        EXPECT_FALSE(iges_readSurface(line, f.scan()).IsValid());
        EXPECT_EQ(messages.count(830), 1);
    }
    EXPECT_FALSE(iges_readSurface(invalid, f.scan()).IsValid());
    EXPECT_FALSE(iges_readSurface(invalid, f.scan()).IsValid());
    // As with curves, an invalid surface is not cached, so two reads build it twice. The line is
    // of a real class and is not counted.
    EXPECT_EQ(TestCounts::built, 2);

    iges_surfaceHandle s = iges_readSurface(valid, f.scan());
    ASSERT_TRUE(s.IsValid());
    EXPECT_EQ(iges_readSurface(valid, f.scan()), s);
    EXPECT_EQ(iges_getCachedEntity(f.scan(), valid).get(), s.get());
    // The surface's member line is the one cached before.
    EXPECT_EQ(dynamic_cast<TestSurface*>(s.get())->m_refs[0].get(),
              iges_getCachedEntity(f.scan(), line).get());

    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    EXPECT_FALSE(iges_readSurface(noClass, f.scan()).IsValid());
    // A surface type without a class gives 832 alone. Message 830 must not follow, because 114 is
    // a surface type.
    EXPECT_EQ(messages.ids(), std::vector<int>{832});
}

TEST(Factories, TrimBasePlaneIsReadInItsOwnModeAndCached)
{
    // The plane has a second reader for use as a trimming base. It leaves the mark 144 on what it
    // builds, which shows the reader that was used.
    ScopedRows rows({surfaceRow(108)
                         .trimBaseReader(&markedReader<TestSurface, 144>),
                     surfaceRow(128)});
    IgesFileBuilder b;
    const int plane = b.entity(108, "108,1,0;");
    const int invalidPlane = b.entity(108, "108,0,0;");
    const int other = b.entity(128, "128,1,0;");
    ReadFixture f(b);

    iges_surfaceHandle base = iges_readTrimBasePlane(plane, f.scan());
    ASSERT_TRUE(base.IsValid());
    EXPECT_EQ(dynamic_cast<TestSurface*>(base.get())->m_mark, 144);
    // Both factories share the cache slot, so the surface factory now answers the object built in
    // trim-base mode instead of building its own.
    EXPECT_EQ(iges_readSurface(plane, f.scan()), base);
    EXPECT_EQ(iges_readTrimBasePlane(plane, f.scan()), base);

    // Here an invalid plane is answered and cached, unlike in the curve and surface factories.
    // Callers have to test is_Valid() themselves.
    iges_surfaceHandle invalid = iges_readTrimBasePlane(invalidPlane, f.scan());
    ASSERT_TRUE(invalid.IsValid());
    EXPECT_FALSE(invalid->is_Valid());
    EXPECT_EQ(iges_getCachedEntity(f.scan(), invalidPlane).get(), invalid.get());

    // A valid surface of another type is refused: this factory takes planes of type 108 and not
    // 128.
    EXPECT_FALSE(iges_readTrimBasePlane(other, f.scan()).IsValid());
}

// ---- Copious data ----------------------------------------------------------------------------

/// Conversion hooks for the tests: the composite is a marked copy of the copious curve.
iges_curveHandle markedCopy(const iges_curveHandle& c, int mark)
{
    // The mark is set on a copy, so the original keeps the mark of the class that read it and the
    // two can be told apart. The input must be a TestCurve, or curve() below gives null.
    iges_curveHandle copy = c->make_copy();
    curve(copy)->m_mark = mark;
    return copy;
}
iges_curveHandle toLines(iges_curveHandle c)
{
    return markedCopy(c, 1000);
}
iges_curveHandle toBSplines(iges_curveHandle c)
{
    return markedCopy(c, 2000);
}
// Stands for a conversion that fails and gives no curve.
iges_curveHandle toNothing(iges_curveHandle)
{
    return iges_curveHandle();
}

/// The conversion hooks for the life of the object.
class ScopedConversions {
public:
    // The hooks are process-wide pointers. Their old values are saved in the initialiser list
    // before the body replaces them; nullptr switches a conversion off.
    ScopedConversions(iges_curveHandle (*lines)(iges_curveHandle),
                      iges_curveHandle (*bsplines)(iges_curveHandle))
        : m_lines(iges_curveConversions::copiousToLineCompCurve),
          m_bsplines(iges_curveConversions::copiousToBSplineCompCurve)
    {
        iges_curveConversions::copiousToLineCompCurve = lines;
        iges_curveConversions::copiousToBSplineCompCurve = bsplines;
    }
    // Puts back what was set at construction, so nested objects must end in reverse order, as
    // local variables do.
    ~ScopedConversions()
    {
        iges_curveConversions::copiousToLineCompCurve = m_lines;
        iges_curveConversions::copiousToBSplineCompCurve = m_bsplines;
    }

private:
    iges_curveHandle (*m_lines)(iges_curveHandle);
    iges_curveHandle (*m_bsplines)(iges_curveHandle);
};

ScopedRows copiousRows()
{
    // Each row's mark is one of its own forms. A curve of form 63 therefore carries 11 and one of
    // form 2 would carry 12, which shows the row that read it.
    return ScopedRows({curveRow(106).forms({1, 11, 63}).reader(&markedReader<TestCurve, 11>),
                       curveRow(106).forms({2, 12}).reader(&markedReader<TestCurve, 12>),
                       curveRow(106).forms({31}).reader(&markedReader<TestCurve, 31>)});
}

TEST(Factories, CopiousDataIsBuiltByTheClassOfItsForm)
{
    ScopedRows rows = copiousRows();
    // Type 110 is given the test class and used with form 12 below, so a refusal is due to the
    // type and not to the form.
    ScopedRows others({curveRow(110)});
    ScopedConversions none(nullptr, nullptr);
    IgesFileBuilder b;
    const int form12 = b.entity(106, "106,1,0;", 12);
    const int form63 = b.entity(106, "106,1,0;", 63);
    const int form5 = b.entity(106, "106,1,0;", 5);
    const int line = b.entity(110, "110,1,0;", 12);
    ReadFixture f(b);

    EXPECT_EQ(curve(iges_readCopious(form12, f.scan()))->m_mark, 12);
    // Form 63 belongs to the row {1, 11, 63}, whose reader leaves the mark 11.
    EXPECT_EQ(curve(iges_readCopious(form63, f.scan()))->m_mark, 11);
    EXPECT_FALSE(iges_readCopious(line, f.scan()).IsValid());
    // The copious factory answers a new curve and leaves the cache alone; storing is up to the
    // factories that call it.
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), form12).IsValid());

    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // No row lists form 5, so the type is known but the form is not, which is message 836. It is
    // the third entity, hence DE 5 in the text.
    EXPECT_FALSE(iges_readCopious(form5, f.scan()).IsValid());
    ASSERT_EQ(messages.count(836), 1);
    EXPECT_EQ(messages.last(836)->text, "Entity #106(DE: 5) Form 5 is not supported.");

    // Without a conversion the any-entity factory keeps the copious-data entity.
    iges_entityHandle kept = iges_readEntity(form12, f.scan());
    ASSERT_TRUE(kept.IsValid());
    EXPECT_EQ(dynamic_cast<TestCurve*>(kept.get())->m_mark, 12);
}

TEST(Factories, CopiousDataIsConvertedWhereTheOptionsSay)
{
    ScopedReadOptions options;
    ScopedRows rows = copiousRows();
    // The mark of the answer shows the path taken: 1000 for lines, 2000 for B-splines, and 11, 12
    // or 31 for a curve left as read.
    ScopedConversions hooks(&toLines, &toBSplines);
    struct Case {
        const char* name;
        bool anyEntityFirst;
        int form, toMany, toStr;
        int mark;
    };
    // The curve factory converts only with toMany set, and toStr then chooses lines (1) or
    // B-splines (0). Form 31 stays as it is in spite of both options. In the first row the options
    // are off, yet the any-entity factory converts to lines, and the curve factory then answers
    // that cached composite.
    const Case cases[] = {
        {"any-entity factory, to lines", true, 12, 0, 0, 1000},
        {"option off", false, 12, 0, 1, 12},
        {"to lines", false, 12, 1, 1, 1000},
        {"to B-splines", false, 11, 1, 0, 2000},
        {"annotation form", false, 31, 1, 1, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        const int p = b.entity(106, "106,1,0;", c.form);
        ReadFixture f(b);
        // Set after the scan and before the first factory call, so the values hold when the
        // factories choose the conversion.
        iges_options::set_ir_copious_to_many(c.toMany);
        iges_options::set_ir_copious_to_str(c.toStr);
        if (c.anyEntityFirst) {
            iges_entityHandle composite = iges_readEntity(p, f.scan());
            EXPECT_EQ(dynamic_cast<TestCurve*>(composite.get())->m_mark, c.mark);
            EXPECT_EQ(iges_getCachedEntity(f.scan(), p), composite);
        }
        iges_curveHandle answer = iges_readCurve(p, f.scan());
        ASSERT_TRUE(answer.IsValid());
        EXPECT_EQ(curve(answer)->m_mark, c.mark);
        // The cache holds the answer itself, the composite where there was a conversion, so later
        // references get the same curve.
        EXPECT_EQ(iges_getCachedEntity(f.scan(), p).get(), answer.get());
    }
}

TEST(Factories, AnEmptyConversionIsCachedAndAnswered)
{
    ScopedReadOptions options;
    ScopedRows rows = copiousRows();
    ScopedConversions hooks(&toNothing, &toNothing);
    IgesFileBuilder b;
    const int p = b.entity(106, "106,1,0;", 12);
    ReadFixture f(b);
    iges_options::set_ir_copious_to_many(1);
    // The curve factory hands on the empty result of the hook and does not fall back to the curve
    // as read.
    EXPECT_FALSE(iges_readCurve(p, f.scan()).IsValid());
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), p).IsValid());
    // The any-entity factory falls back to the copious-data entity.
    iges_entityHandle entity = iges_readEntity(p, f.scan());
    ASSERT_TRUE(entity.IsValid());
    EXPECT_EQ(dynamic_cast<TestCurve*>(entity.get())->m_mark, 12);
}

// ---- Groups, external references, subfigure definitions --------------------------------------

TEST(Factories, GroupsAndExternalReferencesByForm)
{
    ScopedRows rows({nodeRow(402), nodeRow(416)});
    IgesFileBuilder b;
    const int group5 = b.entity(402, "402,1,0;", 5);
    const int group14 = b.entity(402, "402,1,0;", 14);
    const int ref1 = b.entity(416, "416,1,0;", 1);
    const int ref2 = b.entity(416, "416,1,0;", 2);
    ReadFixture f(b);
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();

    // Form 5 is refused as an associativity with message 837, but the any-entity factory below
    // reads the same entry.
    EXPECT_FALSE(iges_readAssociativity(group5, f.scan()).IsValid());
    ASSERT_EQ(messages.count(837), 1);
    EXPECT_EQ(messages.last(837)->text, "Entity #402(DE: 1) Form 5 is not supported.");
    EXPECT_TRUE(iges_readEntity(group5, f.scan()).IsValid());

    iges_entityHandle a = iges_readAssociativity(group14, f.scan());
    ASSERT_TRUE(a.IsValid());
    // Each call builds a new group. The first is still held in `a`, so equal handles could only
    // mean a shared object.
    EXPECT_NE(iges_readAssociativity(group14, f.scan()), a);
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), group14).IsValid());

    EXPECT_TRUE(iges_readExternalRef(ref1, f.scan()).IsValid());
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), ref1).IsValid());
    EXPECT_TRUE(iges_readEntity(ref1, f.scan()).IsValid());
    // Drops the 837 from above, so that the check for no messages speaks of form 2 alone.
    messages.clear();
    // Form 2 is refused by both factories without a message, unlike the unsupported group form.
    EXPECT_FALSE(iges_readExternalRef(ref2, f.scan()).IsValid());
    EXPECT_FALSE(iges_readEntity(ref2, f.scan()).IsValid());
    EXPECT_TRUE(messages.messages().empty());
}

TEST(Factories, SubfigureDefinitionPointerIsReadWithoutTheInstance)
{
    IgesFileBuilder b;
    const int instance = b.entity(408, "408,7,1.,2.,3.,1.;");
    const int other = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    // The parameter pointer leads past the few parameter lines of this file, so there is no record
    // to read and the answer is 0.
    const int broken = b.entity(Entity(408, "408,9,0.,0.,0.,1.;").pd_pointer(99));
    ReadFixture f(b);
    TestCounts::reset();
    EXPECT_EQ(iges_readSubfigInstDefPtr(instance, f.scan()), 7);
    // The second line of the entry works as well as the first.
    EXPECT_EQ(iges_readSubfigInstDefPtr(instance + 1, f.scan()), 7);
    EXPECT_EQ(iges_readSubfigInstDefPtr(other, f.scan()), 0);
    EXPECT_EQ(iges_readSubfigInstDefPtr(broken, f.scan()), 0);
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), instance).IsValid());
}

// ---- Annotation dispatcher -------------------------------------------------------------------

struct Callbacks {
    // Static, because the callbacks are plain function pointers and carry no data of their own.
    // The values outlive a test, so the test clears them before and after use.
    static inline bool registered = false;
    static inline std::vector<int> sent;
};

bool annotationWanted()
{
    return Callbacks::registered;
}

template <int Kind>
void sendAnnotation(iges_entity&, int DE, iges_scan&)
{
    // Joins the kind and the entry in one number: kind 212 at DE 1 gives 212001. This stays
    // readable while DE is below 1000.
    Callbacks::sent.push_back(Kind * 1000 + DE);
}

TEST(Factories, AnnotationsAreBuiltOnlyForRegisteredCallbacks)
{
    // Types 212, 204 and 206 each get a callback of their own kind. Type 210 has a class but no
    // callback, 216 has no class, and 900 is no annotation.
    ScopedRows rows({nodeRow(212).annotation(&annotationWanted, &sendAnnotation<212>),
                     nodeRow(204).annotation(&annotationWanted, &sendAnnotation<204>),
                     nodeRow(206).annotation(&annotationWanted, &sendAnnotation<206>),
                     nodeRow(210), nodeRow(900)});
    ScopedRows none = ScopedRows::without({216});
    IgesFileBuilder b;
    const int note = b.entity(212, "212,1,0;");
    const int curveDim = b.entity(204, "204,1,0;");
    const int diameter = b.entity(206, "206,1,0;");
    const int label = b.entity(210, "210,1,0;");
    const int invalid = b.entity(212, "212,0,0;");
    const int other = b.entity(900, "900,1,0;");
    const int noClass = b.entity(216, "216,1,0;");
    ReadFixture f(b);
    TestCounts::reset();
    Callbacks::sent.clear();

    Callbacks::registered = false;
    // With no callback registered the annotation is not even built, so its cost is saved and
    // nothing is cached.
    EXPECT_FALSE(iges_readAnnotation(note, f.scan()).IsValid());
    EXPECT_EQ(TestCounts::built, 0);

    Callbacks::registered = true;
    iges_entityHandle built = iges_readAnnotation(note, f.scan());
    ASSERT_TRUE(built.IsValid());
    // The second read comes from the cache and does not send again, which is why the list below
    // holds the note once.
    EXPECT_EQ(iges_readAnnotation(note, f.scan()), built);
    EXPECT_EQ(iges_getCachedEntity(f.scan(), note), built);
    EXPECT_TRUE(iges_readAnnotation(curveDim, f.scan()).IsValid());
    EXPECT_TRUE(iges_readAnnotation(diameter, f.scan()).IsValid());
    EXPECT_EQ(Callbacks::sent,
              (std::vector<int>{212000 + note, 204000 + curveDim, 206000 + diameter}));

    // An annotation that cannot be read is answered and cached but not sent.
    Callbacks::sent.clear();
    iges_entityHandle bad = iges_readAnnotation(invalid, f.scan());
    ASSERT_TRUE(bad.IsValid());
    EXPECT_FALSE(bad->is_Valid());
    EXPECT_TRUE(Callbacks::sent.empty());

    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // A type without a callback and a type without a class are both refused with 832.
    EXPECT_FALSE(iges_readAnnotation(label, f.scan()).IsValid());
    EXPECT_FALSE(iges_readAnnotation(noClass, f.scan()).IsValid());
    EXPECT_EQ(messages.ids(), (std::vector<int>{832, 832}));
    // A type that is no annotation is refused silently, so the count stays at 2.
    EXPECT_FALSE(iges_readAnnotation(other, f.scan()).IsValid());
    EXPECT_EQ(messages.count(832), 2);
    // The flag is shared by the process and must not stay set for later tests.
    Callbacks::registered = false;
}

// ---- Copies and attributes -------------------------------------------------------------------

TEST(Factories, CloneCurveUsesTheCopyConstructorOfTheClass)
{
    // Type 198 gets a curve class although it is no curve type. Cloning has to refuse it by its
    // type number, as a cast to a curve succeeds.
    ScopedRows rows({curveRow(126), curveRow(198)});
    IgesFileBuilder b;
    const int member = b.entity(126, "126,1,0;");
    const int bspline = b.entity(126, "126,1,1," + std::to_string(member) + ";");
    const int notCurve = b.entity(198, "198,1,0;");
    ReadFixture f(b);

    iges_curveHandle original = iges_readCurve(bspline, f.scan());
    iges_curveHandle copy = iges_cloneCurve(original);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_NE(copy, original);
    // The copy is shallow: it holds handles to the same member curves and does not clone them.
    EXPECT_EQ(curve(copy)->m_refs, curve(original)->m_refs);
    EXPECT_TRUE(copy->is_Valid());

    struct Case {
        const char* name;
        iges_curveHandle input;
        const char* text;
    };
    // Read through the any-entity factory, which accepts the type; the cast below then makes it a
    // curve handle for the clone call.
    iges_entityHandle surfaceType = iges_readEntity(notCurve, f.scan());
    // The message text gives DE 0 in both cases, even for the second, which has an entry of its
    // own. For the empty handle the type is 0 too.
    const Case cases[] = {
        {"empty", iges_curveHandle(), "Entity #0 (DE: 0) is not a Curve. Ignored."},
        {"not a curve type", iges_curveHandle(dynamic_cast<iges_curve*>(surfaceType.get())),
         "Entity #198 (DE: 0) is not a Curve. Ignored."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        EXPECT_FALSE(iges_cloneCurve(c.input).IsValid());
        ASSERT_EQ(messages.count(831), 1);
        EXPECT_EQ(messages.last(831)->text, c.text);
    }
}

TEST(Factories, CopyDEAttributesCopiesTheDirectoryEntry)
{
    ScopedRows rows({nodeRow(900)});
    IgesFileBuilder b;
    const int matrix = b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    const int colour = b.entity(314, "314,100.,0.,0.,3Hred;");
    // The status holds four pairs of digits: 01 hidden, 01 physically dependent, 02 used in a
    // definition, 00 for the hierarchy. The checks on hidden() and entity_use() below read the
    // first and third pair.
    const int from = b.entity(Entity(900, "900,1,0;")
                                  .transformation(matrix)
                                  .colour(-colour)
                                  .level(7)
                                  .line_font(2)
                                  .line_weight(3)
                                  .status("01010200")
                                  .label("SOURCE"));
    const int plain = b.entity(Entity(900, "900,1,0;").colour(4));
    const int to = b.entity(900, "900,0,0;");
    ReadFixture f(b);
    iges_entityHandle source = iges_readEntity(from, f.scan());
    iges_entityHandle target = iges_readEntity(to, f.scan());
    ASSERT_TRUE(source.IsValid() && target.IsValid());
    // The target starts out invalid, so its validity after the copy must have come from the
    // source.
    ASSERT_FALSE(target->is_Valid());

    iges_copyDEAttributes(source, target);
    // The directory number is copied too: the target now answers the source's entry, 5, and no
    // longer its own, 9.
    EXPECT_EQ(target->DE_line(), from);
    EXPECT_EQ(target->getIgesStatus(), 1);
    EXPECT_EQ(target->isa_root(), source->isa_root());
    EXPECT_EQ(target->level(), 7);
    EXPECT_EQ(target->line_font(), 2);
    EXPECT_EQ(target->line_weight(), 3);
    EXPECT_EQ(target->hidden(), 1);
    EXPECT_EQ(target->entity_use(), IGES_USE_DEFINITION);
    EXPECT_TRUE(target->is_Valid());
    EXPECT_STREQ(target->GetLabel(), source->GetLabel());
    // The matrix and colour are shared with the source by handle and not read again, in contrast
    // to two referrers read from the file.
    EXPECT_EQ(target->get_xform(), source->get_xform());
    EXPECT_EQ(target->get_colorEnt(), source->get_colorEnt());
    // A colour entity sets the number to the RGB marker, while a numbered colour such as the 4
    // below is kept as it is.
    EXPECT_EQ(target->color(), iges_entity_attribs::IGES_RGB_COLOR);

    iges_entityHandle numbered = iges_readEntity(plain, f.scan());
    // The second copy replaces everything: the source has no matrix, so the one taken over before
    // must go.
    iges_copyDEAttributes(numbered, target);
    EXPECT_EQ(static_cast<int>(target->color()), 4);
    EXPECT_FALSE(target->get_xform().IsValid());
    // An empty handle on either side makes the call do nothing, so the target keeps colour 4.
    iges_copyDEAttributes(iges_entityHandle(), target);
    iges_copyDEAttributes(source, iges_entityHandle());
    EXPECT_EQ(static_cast<int>(target->color()), 4);
}

// ---- Reference cycles and nesting ------------------------------------------------------------

TEST(Factories, ReferenceCyclesAreCutAndReported)
{
    ScopedRows rows({nodeRow(900), curveRow(102)});
    struct Case {
        const char* name;
        std::vector<std::string> params;  // DE 1, 3, 5, ...
        int type;
        int closer;  // the entity whose reference closes the cycle
    };
    // The pointers run from DE 1 through the list and back to DE 1. For three entities that is 1
    // to 3, 3 to 5 and 5 to 1, so DE 5 closes the cycle.
    const Case cases[] = {
        {"itself", {"900,1,1,1;"}, 900, 1},
        {"two entities", {"900,1,1,3;", "900,1,1,1;"}, 900, 3},
        {"three entities", {"900,1,1,3;", "900,1,1,5;", "900,1,1,1;"}, 900, 5},
        {"curves", {"102,1,1,3;", "102,1,1,1;"}, 102, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        for (const std::string& params : c.params)
            b.entity(c.type, params);
        ReadFixture f(b);
        kiges_test::SinkCapture sink;
        if (c.type == 102) {
            // Curves that cannot be read are not answered: the whole cycle is refused.
            EXPECT_FALSE(iges_readCurve(1, f.scan()).IsValid());
        } else {
            // The reference that closes the cycle is empty, which leaves its holder invalid;
            // every entity of the cycle is built and cached once.
            iges_entityHandle first = iges_readEntity(1, f.scan());
            ASSERT_TRUE(first.IsValid());
            EXPECT_EQ(iges_readEntity(1, f.scan()), first);
            iges_entityHandle closer = iges_getCachedEntity(f.scan(), c.closer);
            ASSERT_TRUE(closer.IsValid());
            EXPECT_FALSE(closer->is_Valid());
        }
        // All cases start reading at DE 1, so that is the entry met again while still being built,
        // and the one named in the message.
        EXPECT_NE(sink.text().find("Entity (DE: 1) refers to itself through its pointers."),
                  std::string::npos)
            << sink.text();
    }

    // Nothing stays marked: an entity read after a cycle is built normally.
    IgesFileBuilder b;
    b.entity(900, "900,1,1,3;");
    b.entity(900, "900,1,0;");
    ReadFixture f(b);
    iges_entityHandle fine = iges_readEntity(1, f.scan());
    ASSERT_TRUE(fine.IsValid());
    EXPECT_TRUE(fine->is_Valid());
}

TEST(Factories, NestingIsBounded)
{
    ScopedRows rows({nodeRow(900)});
    // Three times the limit, so that a long tail remains beyond the point where the nesting is
    // cut.
    const int chain = 3 * kMaxReadNesting;
    IgesFileBuilder b;
    for (int i = 0; i < chain; ++i) {
        // Entity i stands at DE 2 * i + 1 and refers to the next one; the last has no reference.
        // With a limit of 10 there would be 30 entities, DE 1 to 59.
        const int next = 2 * (i + 1) + 1;
        b.entity(900, i + 1 < chain ? "900,1,1," + std::to_string(next) + ";" : "900,1,0;");
    }
    ReadFixture f(b);
    kiges_test::SinkCapture sink;
    // The head is answered in spite of the cut far below it.
    ASSERT_TRUE(iges_readEntity(1, f.scan()).IsValid());
    // The deepest build refers to an entry refused as too deep, which is never built.
    const int lastBuilt = 2 * (kMaxReadNesting - 1) + 1;
    ASSERT_TRUE(iges_getCachedEntity(f.scan(), lastBuilt).IsValid());
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), lastBuilt)->is_Valid());
    EXPECT_FALSE(iges_getCachedEntity(f.scan(), lastBuilt + 2).IsValid());
    // The message names the refused entry, not the one that refers to it.
    const std::string deepest = "Entity (DE: " + std::to_string(2 * kMaxReadNesting + 1) +
                                ") is nested deeper than " + std::to_string(kMaxReadNesting);
    EXPECT_NE(sink.text().find(deepest), std::string::npos) << sink.text();

    // The tail was not reached from the head; read on its own it is valid.
    iges_entityHandle tail = iges_readEntity(2 * (chain - 1) + 1, f.scan());
    ASSERT_TRUE(tail.IsValid());
    EXPECT_TRUE(tail->is_Valid());
}

} // namespace
