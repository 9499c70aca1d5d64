// The engine and the loader seen from the host: the four entry points, the start count and
// what each start and stop does, the documents of the factories, and the events and progress
// ticks the host receives while a file is scanned and written.
#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "Hb_Observable.h"
#include "IGES_DocTraits.h"
#include "IGES_DocumentTag.h"
#include "IGES_Loader.h"
#include "IGES_MapUtil.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "IGES_TaskEvents.h"
#include "ZEMODocument.h"
#include "ZEMOEvent.h"
#include "iges_api_write.h"
#include "iges_file_builder.h"
#include "iges_genpoint.h"
#include "iges_line_110.h"
#include "iges_options.h"
#include "scan_fixture.h"
#include "writer_fixture.h"

namespace {

/// Brings the engine to the stopped state (count 0) for the test and gives the count back
/// after it.
class EngineTest : public ::testing::Test {
protected:
    // The tests count starts and stops from 0, while the engine is one shared instance that
    // earlier tests may have left at another count. Only one of the two loops runs: a count of 2
    // is stopped twice, a count of -2 is started twice.
    void SetUp() override
    {
        // Must be read before the loops change the count, since TearDown works back to this value.
        m_count = engine().startCount();
        while (engine().startCount() > 0)
            engine().stopEngine();
        while (engine().startCount() < 0)
            engine().startEngine();
    }
    void TearDown() override
    {
        // A test may leave the count on either side of the saved one. UnloaderWithoutLoader ends
        // at -2, so with a saved count of 0 the second loop starts the engine twice.
        while (engine().startCount() > m_count)
            engine().stopEngine();
        while (engine().startCount() < m_count)
            engine().startEngine();
    }
    static IGES_System& engine() { return IGES_System::Instance; }
    /// Gives the option store a Start-section text, as a read would.
    static void keepStartText()
    {
        // The store holds a raw array, so an earlier text is freed before the pointer is replaced.
        // The new one comes from new[] to match, with five letters and the terminator in its six
        // places.
        delete[] iges_options::ir_start_section_str;
        iges_options::ir_start_section_str = new char[6]{'S', 't', 'a', 'r', 't', '\0'};
    }

private:
    int m_count = 0;
};

// Answers true only when the option exists, its value can be read as a bool and that value is
// true. A false result therefore does not tell a missing option from one that is off.
bool optionValue(const char* path)
{
    bool value = false;
    const Hb_Option* option = Hb_OptionDoc::fetchOption(path);
    return option != nullptr && option->GetValue(value) && value;
}

/// A stream whose deletion is seen by the test.
class WatchedStream : public ZEMOStringOutputStream {
public:
    explicit WatchedStream(bool& deleted) : m_deleted(deleted) {}
    ~WatchedStream() override { m_deleted = true; }

private:
    // A reference to the caller's flag, which must outlive the stream because the destructor
    // writes to it.
    bool& m_deleted;
};

// Takes the count through 0, 1, 2, 1, 0 and then once more through 1 to 0, checking after each
// step what that start or stop did.
TEST_F(EngineTest, LoaderTwiceThenUnloaderOnce)
{
    // The observers are assigned on the first start only: one emptied after it stays empty.
    EXPECT_EQ(ZEMOIgesLoader(), 0);
    EXPECT_TRUE(IGES_ObserverUtil::IgesReadPhase.isValid());
    EXPECT_STREQ(IGES_ObserverUtil::IgesReadPhase.name(), "IgesReadPhase");
    // Emptied between the two starts: if the second start assigned the observers again, the check
    // after it would find this one valid.
    IGES_ObserverUtil::IgesWritePhase = Hb_ObsWraper();
    // The option document is initialised on every start.
    IGES_OptionDoc::setImportWiresForWrite(false);
    EXPECT_EQ(ZEMOIgesLoader(), 0);
    EXPECT_FALSE(IGES_ObserverUtil::IgesWritePhase.isValid());
    EXPECT_TRUE(optionValue("/Kiges/Import/Mode/Solid/Wire"));
    EXPECT_EQ(engine().startCount(), 2);

    // One stop releases the Start text and nothing else.
    bool deleted = false;
    // Never deleted here, because the engine takes it over and its last stop deletes it. The sink
    // gets a different stream, so deleting the one and detaching the other can be checked
    // separately.
    WatchedStream* owned = new WatchedStream(deleted);
    ZEMOStringOutputStream sinkStream;
    engine().setOwnedStream(owned);
    IGES_System::getSink().installOutputStream(&sinkStream);
    keepStartText();
    EXPECT_EQ(ZEMOIgesUnloader(), 0);
    EXPECT_EQ(engine().startCount(), 1);
    EXPECT_EQ(iges_options::ir_start_section_str, nullptr);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(IGES_System::getSink().stream(), &sinkStream);

    // The last stop deletes the owned stream and detaches the sink.
    EXPECT_EQ(ZEMOIgesUnloader(), 0);
    EXPECT_EQ(engine().startCount(), 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(engine().ownedStream(), nullptr);
    EXPECT_EQ(IGES_System::getSink().stream(), nullptr);

    // Without an owned stream the last stop leaves the sink on its stream.
    ZEMOIgesLoader();
    IGES_System::getSink().installOutputStream(&sinkStream);
    ZEMOIgesUnloader();
    EXPECT_EQ(IGES_System::getSink().stream(), &sinkStream);
    // sinkStream is a local of this test, so the sink must let go of it before the test returns.
    IGES_System::getSink().installOutputStream();
}

// The count has no floor at 0: stops without a start take it to -1 and -2, and the Start text is
// released even then. The second stop runs with the text pointer already null.
TEST_F(EngineTest, UnloaderWithoutLoader)
{
    keepStartText();
    EXPECT_EQ(ZEMOIgesUnloader(), 0);
    EXPECT_EQ(engine().startCount(), -1);
    EXPECT_EQ(iges_options::ir_start_section_str, nullptr);
    EXPECT_EQ(ZEMOIgesUnloader(), 0);
    EXPECT_EQ(engine().startCount(), -2);
}

// These two hooks are never called. They exist for their addresses, which tell the backup hook
// from the current one.
void hostHook(char*&, char*&, double&, int&) {}
void otherHook(char*&, char*&, double&, int&) {}

// The loader copies the backup hook over the current one and leaves the backup as it is. The two
// start out different, so the copy can be seen.
TEST_F(EngineTest, LoaderRestoresTheSavedArchitectureHook)
{
    // Both hooks are process-wide globals and are put back at the end. The checks in between are
    // all EXPECT, which does not return early, so the restoring lines are reached after a failed
    // check too.
    const ZEMOArchitectureFunction savedHook = ZEMOArchitecture_fct;
    const ZEMOArchitectureFunction savedBackup = ZEMOArchitecture_fctBackup;
    ZEMOArchitecture_fctBackup = hostHook;
    ZEMOArchitecture_fct = otherHook;
    ZEMOIgesLoader();
    EXPECT_EQ(ZEMOArchitecture_fct, &hostHook);
    EXPECT_EQ(ZEMOArchitecture_fctBackup, &hostHook);
    ZEMOIgesUnloader();
    ZEMOArchitecture_fct = savedHook;
    ZEMOArchitecture_fctBackup = savedBackup;
}

TEST(EngineFactories, ReaderAndWriterDocuments)
{
    struct Case {
        const char* name;
        int (*factory)(ZEMODocument**);
        bool reader, writer;
    };
    const Case cases[] = {
        {"reader", ZEMOIgesCreateReaderDocument, true, false},
        {"writer", ZEMOIgesCreateWriterDocument, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZEMODocument* document = nullptr;
        ASSERT_EQ(c.factory(&document), 0);
        ASSERT_NE(document, nullptr);
        EXPECT_NE(dynamic_cast<IGES_DocumentTag*>(document), nullptr);
        EXPECT_EQ(document->IsReader(), c.reader);
        EXPECT_EQ(document->IsWriter(), c.writer);
        // The library keeps no reference: the host's first holder owns it.
        EXPECT_EQ(document->GetReferenceCount(), 0);
        // Taking the first reference and giving it back releases the document, as no handle holds
        // it here.
        document->RaiseReference();
        document->LowerReference();
        // A null out-pointer gives an error code instead of a document.
        EXPECT_EQ(c.factory(nullptr), 0x1000002);
    }
    // A document made directly, not by a factory, is neither reader nor writer and has no header
    // and no entities.
    IGES_DocumentTag part;
    EXPECT_FALSE(part.IsReader());
    EXPECT_FALSE(part.IsWriter());
    EXPECT_EQ(part.getFileHeader(), nullptr);
    EXPECT_EQ(part.getIGEntNum(), 0);
}

// dlsym looks names up as plain text, so the functions must be exported and have C linkage: a
// mangled C++ name would not be found. The address comparison shows that the name leads to this
// very function and not to another of the same name.
TEST(EngineEntryPoints, TheHostFindsTheFourFunctionsByTheirPlainNames)
{
    for (const char* name : {"ZEMOIgesCreateReaderDocument", "ZEMOIgesCreateWriterDocument", "ZEMOIgesLoader",
                             "ZEMOIgesUnloader"})
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "ZEMOIgesLoader"), reinterpret_cast<void*>(&ZEMOIgesLoader));
}

TEST(EngineIdentity, ComponentNameIsTheEngineName)
{
    EXPECT_STREQ(IGES_DocTraits::componentName(), "Kiges");
    EXPECT_STREQ(IGES_System::Instance.name(), "Kiges");
    EXPECT_STREQ(IGES_System::Instance.shortName(), "Kiges");
}

// Two starts add 2 x 11 = 22 unit couples and 2 x 2 = 4 on/off couples. The maps keep growing for
// the life of the process, so every check counts from the sizes taken before the first start.
TEST_F(EngineTest, EveryStartAddsOneSetOfFilterCouples)
{
    const int units = IGES_MapUtil::Ig_Unit_Map.Count();
    const int onOff = IGES_MapUtil::ON_OFF_Map.Count();
    ZEMOIgesLoader();
    ZEMOIgesLoader();
    ASSERT_EQ(IGES_MapUtil::Ig_Unit_Map.Count(), units + 22);
    ASSERT_EQ(IGES_MapUtil::ON_OFF_Map.Count(), onOff + 4);
    // The codes are not the positions: 3 is left out, so from the fourth couple on the code is one
    // more than the index.
    const int codes[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    const char* const names[] = {"UNSPECIFIED", "INCH", "MM", "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN"};
    for (int set = 0; set < 2; ++set) {
        for (int i = 0; i < 11; ++i) {
            // Each start appends a whole set after the last one: for set 1 and i 2 the index is
            // units + 13, which must hold code 2 and "MM".
            const Iges_Couple& couple = IGES_MapUtil::Ig_Unit_Map[units + 11 * set + i];
            EXPECT_EQ(couple.code(), codes[i]);
            EXPECT_STREQ(couple.text().c_str(), names[i]);
        }
        EXPECT_EQ(IGES_MapUtil::ON_OFF_Map[onOff + 2 * set].text(), Hb_String("#f"));
        EXPECT_EQ(IGES_MapUtil::ON_OFF_Map[onOff + 2 * set + 1].code(), 1);
    }
    ZEMOIgesUnloader();
    ZEMOIgesUnloader();
    EXPECT_EQ(IGES_MapUtil::Ig_Unit_Map.Count(), units + 22); // a stop removes nothing
}

// The right-hand side picks the comparison: if its text is "NoVal" the codes are compared,
// otherwise the texts. So (3, "MM") equals (9, "MM") by text, and equality is not symmetric.
TEST(EngineCouples, EqualityByTextOrByCodeAgainstNoVal)
{
    const Iges_Couple mm3(3, "MM");
    EXPECT_TRUE(mm3 == Iges_Couple(9, "MM"));
    EXPECT_TRUE(mm3 == Iges_Couple(3, "NoVal"));
    EXPECT_FALSE(mm3 == Iges_Couple(4, "NoVal"));
    EXPECT_TRUE(mm3 != Iges_Couple(3, "CM"));
    EXPECT_FALSE(Iges_Couple(3, "NoVal") == mm3); // the right-hand text decides
    const Iges_Couple none;
    EXPECT_EQ(none.code(), -999);
    EXPECT_STREQ(none.text().c_str(), "NoVal");
}

// ---- What the host receives during a scan and a write -----------------------------------------

/// Records, in order, every event on the bus ("event Kind") and every report on the engine's
/// observables ("Name done N", "Name max N", ...) while it lives.
class HostTimeline {
public:
    HostTimeline()
    {
        // Both callbacks capture this, so the object must stay at its address while subscribed.
        // That is why copying is deleted and why the destructor unsubscribes.
        m_bus = ZEMOEventBus::GetEventBus().Subscribe(
            [this](const ZEMOEvent& e) { m_entries.push_back(std::string("event ") + e.GetKind()); });
        m_observers = Hb_ObservableDoc::Subscribe([this](const Hb_Observable& o, Hb_ObsReport report, long value) {
            // The observable document also passes on reports of other components, which would
            // disturb the expected order.
            if (o.component != IGES_DocTraits::componentName())
                return;
            // Indexed by the numeric value of Hb_ObsReport, so the order of the words must follow
            // the order of the enumerators.
            static const char* const kinds[] = {"max", "done", "over", "info", "callback"};
            m_entries.push_back(o.name + " " + kinds[static_cast<int>(report)] + " " + std::to_string(value));
        });
    }
    ~HostTimeline()
    {
        ZEMOEventBus::GetEventBus().Unsubscribe(m_bus);
        Hb_ObservableDoc::Unsubscribe(m_observers);
    }
    HostTimeline(const HostTimeline&) = delete;
    HostTimeline& operator=(const HostTimeline&) = delete;

    // The reference ends with the timeline, so the tests copy the list inside the block that holds
    // it.
    const std::vector<std::string>& entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
    int m_bus = 0;
    int m_observers = 0;
};

// The read phase reports on every tenth entity, starting with the first: 15 entities give reports
// at 0 and 10, and the counter ends at 15.
TEST_F(EngineTest, ScanSendsEventsAndTicksInOrder)
{
    ZEMOIgesLoader();
    kiges_test::IgesFileBuilder builder;
    for (int i = 0; i < 15; ++i)
        builder.entity(116, "116," + std::to_string(i) + ".,0.,0.;");
    kiges_test::ScannedText text(builder.str());
    // The counter is global and runs on from earlier scans. Left at 7, for example, it would move
    // the reports to other entities.
    IGES_ObserverUtil::readPhaseCount = 0;
    std::vector<std::string> seen;
    {
        HostTimeline timeline;
        ASSERT_EQ(text.checkAndScan(), 1);
        seen = timeline.entries();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"event StartReadFile", "event EndReadFile", "event StartReadEntities",
                                              "ReadPhase done 0", "ReadPhase done 10", "event EndReadEntities"}));
    EXPECT_EQ(IGES_ObserverUtil::readPhaseCount, 15);
    ZEMOIgesUnloader();
}

// Has the writer fixture as its base instead of EngineTest, so it pairs the loader and unloader
// itself. The four conversion counters are globals and are saved in the order in which TearDown
// puts them back.
class EngineWriteTest : public kiges_test::WriterTest {
protected:
    void SetUp() override
    {
        kiges_test::WriterTest::SetUp();
        m_counters = {iges_options::iw_cmsbo, iges_options::iw_cface, iges_options::iw_ccurve, iges_options::iw_cpt};
        ZEMOIgesLoader();
    }
    void TearDown() override
    {
        ZEMOIgesUnloader();
        iges_options::iw_cmsbo = m_counters[0];
        iges_options::iw_cface = m_counters[1];
        iges_options::iw_ccurve = m_counters[2];
        iges_options::iw_cpt = m_counters[3];
        kiges_test::WriterTest::TearDown();
    }

private:
    std::vector<int> m_counters;
};

TEST_F(EngineWriteTest, WriteTicksBetweenTheConversionEvents)
{
    ZEMODynamicArray<iges_entityHandle> lines;
    for (int i = 0; i < 12; ++i) {
        iges_entityHandle l(new iges_line_110(iges_genpoint3(i, 0.0, 0.0), iges_genpoint3(i, 1.0, 0.0), nullptr));
        l->set_iges_status(0);
        lines.Add(l);
    }
    ZEMODocument* document = nullptr;
    ASSERT_EQ(ZEMOIgesCreateWriterDocument(&document), 0);
    // Holds the document until LowerReference, as the end event below is fired with it.
    document->RaiseReference();
    // Four different values, so that a mix-up between solids, faces, curves and points in the end
    // event would show.
    iges_options::iw_cmsbo = 1;
    iges_options::iw_cface = 2;
    iges_options::iw_ccurve = 12;
    iges_options::iw_cpt = 0;

    std::vector<std::string> seen;
    ZEMOEndConversionTaskEvent::ZEMOConvertedEntitiesInfo converted;
    // A second subscriber besides the timeline, which keeps only the kind of an event. The cast
    // picks out the end event and copies its totals.
    int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
        if (const auto* end = dynamic_cast<const ZEMOEndConversionTaskEvent*>(&e))
            converted = end->GetConvertedEntitiesInfo();
    });
    {
        HostTimeline timeline;
        ZEMOStartIgesConversionTaskEvt::Fire();
        // Starting at 0 makes the 12 written lines report at 0 and 10.
        IGES_ObserverUtil::writePhaseCount = 0;
        int written = 0;
        const std::string path = dir().file("lines.igs");
        ASSERT_EQ(api_iges_write(ZEMOFilePath(path), lines, written, 0), 1);
        EXPECT_EQ(written, 12);
        // The cast down is valid because the factories create an IGES_DocumentTag, as the factory
        // test checks.
        ZEMOEndIgesConversionTaskEvt::Fire(static_cast<IGES_DocumentTag*>(document), 0);
        seen = timeline.entries();
    }
    ZEMOEventBus::GetEventBus().Unsubscribe(token);
    document->LowerReference();

    EXPECT_EQ(seen, (std::vector<std::string>{"event StartConversion", "WritePhase done 0", "WritePhase done 10",
                                              "event EndConversion"}));
    EXPECT_EQ(converted.parts, 0);
    EXPECT_EQ(converted.assemblies, 0);
    EXPECT_EQ(converted.solids, 1);
    EXPECT_EQ(converted.faces, 2);
    EXPECT_EQ(converted.curves, 12);
    EXPECT_EQ(converted.points, 0);
}

} // namespace
