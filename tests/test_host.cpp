// The host stand-in services that the translator relies on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "Hb_Observable.h"
#include "Hb_String.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "iges_options.h"
#include "QLUX_Shared.h"
#include "ZEMODynamicArray.h"
#include "ZEMOError.h"
#include "ZEMOEvent.h"
#include "ZEMOFilePath.h"
#include "ZEMOOption.h"
#include "ZEMOReferenceCount.h"
#include "ZEMORepType.h"
#include "ZEMOStreamFormatter.h"

namespace {

// The counter lives outside the object so that it can be read after the object is gone, and it has
// to outlive the last handle. The destructor overrides a virtual one in the base, so deletion
// through a base pointer is counted too.
struct Counted : ZEMOReferenceCount {
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() override { ++*m_deaths; }
    int* m_deaths;
};
struct Derived : Counted {
    using Counted::Counted;
};

using CountedHandle = ZEMOTypedHandle<Counted>;
using DerivedHandle = ZEMOTypedHandle<Derived>;

TEST(HostReferenceCount, ObjectDiesWithItsLastHandle)
{
    int deaths = 0;
    {
        CountedHandle a(new Counted(&deaths));
        EXPECT_EQ(a->GetReferenceCount(), 1);
        CountedHandle b = a;
        EXPECT_EQ(a->GetReferenceCount(), 2);
        EXPECT_TRUE(a == b);
        // Assigning an empty handle gives up b's share: the count goes from 2 back to 1 and the
        // object lives on until a leaves the scope.
        b = CountedHandle();
        EXPECT_FALSE(b.IsValid());
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(HostReferenceCount, AssignmentAndDerivedConversions)
{
    int deaths = 0;
    DerivedHandle d(new Derived(&deaths));
    CountedHandle base = d; // derived to base
    EXPECT_EQ(base.get(), d.get());
    EXPECT_EQ(base.cast<Derived>().get(), d.get());
    CountedHandle other(new Counted(&deaths));
    // cast checks the real type of the object. The Derived object above came back from its base
    // handle; a plain Counted gives an empty handle and not a wrongly typed pointer.
    EXPECT_FALSE(other.cast<Derived>().IsValid());
    // This handle is the last holder, so an assignment that released the old object before taking
    // the new one would destroy it here.
    other = other; // self-assignment keeps the object
    EXPECT_TRUE(other.IsValid());
    // The plain Counted loses its last handle and dies, while the Derived object now has three: d,
    // base and other.
    other = base;  // old object released
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(base < other || other < base || base == other);
}

TEST(HostDynamicArray, AddInsertRemoveAndCopyShareHandles)
{
    int deaths = 0;
    ZEMODynamicArray<CountedHandle> array;
    for (int i = 0; i < 25; ++i) // grows past the initial capacity of 10
        array.Add(CountedHandle(new Counted(&deaths)));
    ASSERT_EQ(array.Count(), 25);
    Counted* third = array[2].get();
    // Removal closes the gap, so the element at index 2 moves to 1, and the removed handle was the
    // last on its object. With 24 elements left the valid indices end at 23, which is why removing
    // 24 and inserting at 99 are refused.
    EXPECT_TRUE(array.RemoveAt(1));
    EXPECT_EQ(array[1].get(), third);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(array.RemoveAt(24));
    EXPECT_FALSE(array.InsertAt(99, CountedHandle()));
    // The argument refers to a slot that the insertion itself shifts, so the value must survive
    // the move. The old index 5 ends up at 6, and slots 0 and 6 then hold one object.
    EXPECT_TRUE(array.InsertAt(0, array[5]));
    EXPECT_EQ(array[0].get(), array[6].get());
    {
        ZEMODynamicArray<CountedHandle> copy(array);
        EXPECT_EQ(copy.Count(), array.Count());
        EXPECT_EQ(copy[3].get(), array[3].get());
        // The copy shares the objects. Index 3 is held once by each array, which makes 2; the
        // object at 0 and 6 would show 4.
        EXPECT_EQ(array[3]->GetReferenceCount(), 2);
    }
    EXPECT_EQ(deaths, 1);
    // One object died at the removal. The 25 slots hold 24 different objects, because two slots
    // share one, and 1 + 24 gives the 25 deaths.
    array.Clear();
    EXPECT_EQ(deaths, 25);
    EXPECT_EQ(array.ptr(0), nullptr);
}

TEST(HostDynamicArray, TextsSurviveGrowthInsertAndRemove)
{
    // Short texts live inside the string object: moving them as bytes would corrupt them.
    ZEMODynamicArray<Hb_String> texts;
    for (int i = 0; i < 40; ++i)
        texts.Add(Hb_String(std::to_string(i)));
    // The new text lands after 0, 1 and 2, and dropping the first element then moves it from index
    // 3 to 2. One added and one removed leave 40, with 39 at the last index.
    texts.InsertAt(3, Hb_String("inserted"));
    texts.RemoveAt(0);
    ASSERT_EQ(texts.Count(), 40);
    EXPECT_STREQ(texts[0].c_str(), "1");
    EXPECT_STREQ(texts[2].c_str(), "inserted");
    EXPECT_STREQ(texts[39].c_str(), "39");
}

TEST(HostDynamicArray, RawFunctions)
{
    ZEMOArrayBlock* block = nullptr;
    EXPECT_EQ(zemoArrayCount(block), 0);
    // The caller's pointer goes from null to a new block here, and zemoArrayFree sets it back to
    // null, so both functions change the variable passed in.
    ASSERT_NE(zemoArrayAdd(block, sizeof(int)), 0); // allocates when there is none yet
    *static_cast<int*>(zemoArrayAt(block, 0)) = 7;
    ZEMOArrayBlock* copy = zemoArrayCopy(block);
    EXPECT_EQ(*static_cast<int*>(zemoArrayAt(copy, 0)), 7);
    // Past the end, reading gives null and inserting gives 0, so a caller can tell from the result
    // that the index was out of range.
    EXPECT_EQ(zemoArrayAt(copy, 1), nullptr);
    EXPECT_EQ(zemoArrayInsertAt(block, 5, sizeof(int)), 0);
    zemoArrayFree(copy);
    zemoArrayFree(block);
    EXPECT_EQ(block, nullptr);
}

TEST(HostAbort, RequestCountdownAndAssertions)
{
    Hb_ErrMgr::setAbortRequested(false);
    EXPECT_NO_THROW(Hb_ErrMgr::checkAbort());
    // The countdown lets two polls pass and raises the abort at the third. checkAbort polls as
    // well, which is why it is the one that throws. The request then stays up until it is cleared
    // by hand.
    Hb_ErrMgr::requestAbortAfterPolls(2);
    EXPECT_FALSE(ZEMOCallbackShared::IsAborted());
    EXPECT_FALSE(ZEMOCallbackShared::IsAborted());
    EXPECT_THROW(Hb_ErrMgr::checkAbort(), ZEMOAbortException);
    EXPECT_TRUE(ZEMOCallbackShared::IsAborted());
    Hb_ErrMgr::setAbortRequested(false);
    EXPECT_FALSE(ZEMOCallbackShared::IsAborted());

    Hb_ErrMgr::clearAssertionReports();
    // The report keeps the path without its .cpp ending. Reports collect in a shared list, so it
    // is emptied before and after.
    Hb_ErrMgr::doAssert("/src/source_data_io/ind/iges_scan.cpp", 153);
    ASSERT_EQ(Hb_ErrMgr::assertionReports().size(), 1u);
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].source, "/src/source_data_io/ind/iges_scan");
    EXPECT_EQ(Hb_ErrMgr::assertionReports()[0].line, 153);
    Hb_ErrMgr::clearAssertionReports();
}

TEST(HostNumbers, ToleranceHelpers)
{
    EXPECT_TRUE(Hb_Func::equal(1.0, 1.0 + 1e-12, Hb_Def::FuzzReal));
    EXPECT_FALSE(Hb_Func::equal(1.0, 1.001, Hb_Def::FuzzReal));
    // The first value may exceed the second by less than the tolerance: an excess of 1e-7 still
    // passes.
    EXPECT_TRUE(Hb_Func::lesseq(1.0 + 1e-7, 1.0, Hb_Def::FuzzPos));
    EXPECT_DOUBLE_EQ(Hb_Func::atan2(1.0, 0.0), Hb_Def::ZEMOPI / 2);
    EXPECT_EQ(Hb_Func::atan2(0.0, 0.0), 0.0);
}

TEST(HostStrings, SixteenBitRoundTrip)
{
    // Seven UTF-8 bytes (one, two and four for the three characters) become four 16-bit units,
    // since the last character lies above 0xFFFF and needs two. Reading past the end gives a zero
    // unit.
    ZEMOString s = ZEMOString::fromUtf8("a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(s.length(), 4); // a, e-acute, and a surrogate pair
    EXPECT_EQ(s.charAt(0), u'a');
    EXPECT_EQ(s.charAt(9), u'\0');
    EXPECT_EQ(s.toUtf8(), "a\xC3\xA9\xF0\x9F\x98\x80");
    Hb_String h("text", true);
    EXPECT_TRUE(h.isLocale());
    EXPECT_STREQ(static_cast<char*>(h.dataStr()), "text");
}

TEST(HostFilePath, FolderAndName)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
    };
    // Both slash directions end a folder, and the folder keeps its last separator. That lets
    // folder plus name give back the path unchanged, even when there is no folder.
    const Case cases[] = {
        {"/a/b/part.igs", "/a/b/", "part.igs"},
        {"c:\\x\\y.iges", "c:\\x\\", "y.iges"},
        {"plain.igs", "", "plain.igs"},
    };
    for (const Case& c : cases) {
        ZEMOFilePath p(c.path);
        EXPECT_STREQ(p.GetDirectory(), c.directory) << c.path;
        EXPECT_STREQ(p.GetName(), c.name) << c.path;
        EXPECT_STREQ(p.GetDirectory() + p.GetName(), c.path);
    }
    EXPECT_EQ(ZEMOFilePath("").Open("rb"), nullptr);
}

TEST(HostFormatter, WritesToInstalledStreamOnly)
{
    ZEMOStreamFormatter f;
    f << "dropped" << ZEMOStreamFormatter::endl;
    ZEMOStringOutputStream out;
    f.installOutputStream(&out);
    f << "DE: " << 17 << ' ' << 2.5 << ZEMOStreamFormatter::endl;
    // Text sent before a stream is installed is lost and not kept for later, so the first line
    // does not turn up here.
    EXPECT_EQ(out.text(), "DE: 17 2.5\n");
}

TEST(HostEvents, ListenersSeeSentEvents)
{
    std::vector<std::string> seen;
    ZEMOEventBus& bus = ZEMOEventBus::GetEventBus();
    // The bus is shared by the process and the listener holds seen by reference, so it must be
    // unsubscribed before this function returns. The second Send shows that it no longer listens.
    int token = bus.Subscribe([&](const ZEMOEvent& e) { seen.push_back(e.GetKind()); });
    bus.Send(ZEMOStartReadEntitiesTaskEvent());
    bus.Unsubscribe(token);
    bus.Send(ZEMOStartReadEntitiesTaskEvent());
    EXPECT_EQ(seen, std::vector<std::string>{"StartReadEntities"});
}

TEST(HostOptions, TypedValues)
{
    static int run = 0; // a fresh option on every repetition of the test
    std::string path = "/Test/Flag" + std::to_string(run++);
    ZEMOOption* o = Hb_OptionDoc::addOption(path.c_str());
    // Starts as true so that an untouched value can be told from one set to false. The integer 0
    // stored below is then read as a bool, so the getter converts.
    bool b = true;
    EXPECT_FALSE(o->GetValue(b)); // no value yet: unchanged
    EXPECT_TRUE(b);
    o->SetValue(0);
    EXPECT_TRUE(o->GetValue(b));
    EXPECT_FALSE(b);
    EXPECT_EQ(Hb_OptionDoc::fetchOption(path.c_str()), o);
    EXPECT_EQ(Hb_OptionDoc::fetchOption("/Test/None"), nullptr);
}

TEST(EngineProgress, ReadTicksReportEveryTenthCall)
{
    IGES_OptionDoc::initialize();
    // A tick reports when the count before it is a multiple of ten. Starting from zero, 15 calls
    // see 0 to 14 and report 0 and 10; another starting count would shift those.
    IGES_ObserverUtil::readPhaseCount = 0;
    const Hb_Observable* read = IGES_OptionDoc::ReadPhase.observable();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->component, "Kiges");
    EXPECT_EQ(read->name, "ReadPhase");
    // The history may hold reports from earlier reads, so the comparison starts at its present
    // length.
    std::size_t before = read->doneHistory.size();
    for (int i = 0; i < 15; ++i)
        readPhaseTick();
    std::vector<long> reported(read->doneHistory.begin() + static_cast<long>(before), read->doneHistory.end());
    EXPECT_EQ(reported, (std::vector<long>{0, 10}));
    EXPECT_EQ(IGES_ObserverUtil::readPhaseCount, 15);
}

TEST(Engine, StartsRegisterObserversOnceAndStopReleasesStartText)
{
    IGES_System& engine = IGES_System::Instance;
    // The engine may already be started when the test runs, so the counts are compared with this
    // one. Two starts need two stops to return to it.
    int startCount = engine.startCount();
    engine.startEngine();
    engine.startEngine();
    EXPECT_EQ(engine.startCount(), startCount + 2);
    EXPECT_TRUE(IGES_ObserverUtil::IgesWritePhase.isValid());
    // The text is replaced by a new[] block because stopEngine takes over its release; a literal
    // could not be freed. The old text is freed first, as its pointer is about to be overwritten.
    delete[] iges_options::ir_start_section_str;
    iges_options::ir_start_section_str = new char[5]{'t', 'e', 'x', 't', '\0'};
    // The text goes at the first stop, although one start is still open: the start count does not
    // hold it back.
    engine.stopEngine();
    EXPECT_EQ(iges_options::ir_start_section_str, nullptr);
    EXPECT_EQ(engine.startCount(), startCount + 1);
    engine.stopEngine();
    EXPECT_EQ(engine.startCount(), startCount);
}

TEST(EngineSink, CapturedByInstalledStream)
{
    ZEMOStringOutputStream out;
    IGES_System::getSink().installOutputStream(&out);
    IGES_System::getSink() << "Error in IGES file" << ZEMOStreamFormatter::endl;
    // The sink is shared and was given the address of a local stream. The call without an argument
    // detaches it before out is destroyed.
    IGES_System::getSink().installOutputStream();
    EXPECT_EQ(out.text(), "Error in IGES file\n");
    EXPECT_STREQ(IGES_System::Instance.name(), "Kiges");
}

TEST(HostOptions, FetchWithAndWithoutCreatingAndListingByRoot)
{
    static int run = 0; // options live for the process: fresh paths on every repetition
    const std::string root = "/Fetch" + std::to_string(run++);
    EXPECT_EQ(Hb_Option::fetch((root + "/A").c_str()), nullptr);
    Hb_Option* created = Hb_Option::fetch((root + "/A").c_str(), true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->ValueText(), "(no value)");
    EXPECT_EQ(Hb_Option::fetch((root + "/A").c_str()), created);
    EXPECT_EQ(Hb_OptionDoc::addOption((root + "/B").c_str(), 2.5)->ValueText(), "2.5");
    // Adding at an existing path replaces the value, and its type may change too, here from number
    // to text. Texts are shown in quotes, which sets them apart from numbers.
    EXPECT_EQ(Hb_OptionDoc::addOption((root + "/B").c_str(), "text")->ValueText(), "\"text\"");
    Hb_OptionDoc::addOption((root + "X/C").c_str(), true); // a sibling root, not below it
    Hb_OptionDoc::addOption(root.c_str(), 1);
    // The match goes by whole path steps: the sibling's path starts with the same letters as the
    // root but has no slash after them, so it is left out. An option at the root path itself is
    // included. The order is that of creation, so the root comes last.
    const ZEMODynamicArray<Hb_Option*> below = Hb_OptionDoc::fetchOptions(root.c_str());
    std::vector<std::string> names;
    for (int i = 0; i < below.Count(); ++i)
        names.push_back(below[i]->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{root + "/A", root + "/B", root}));
    EXPECT_EQ(Hb_OptionDoc::addOption((root + "/D").c_str(), 0.1)->ValueText(), "0.1");
    // The number of digits depends on the value. A fixed 17 would show 0.1 as 0.10000000000000001,
    // while a third gets 17 digits so that the text reads back as the same double.
    EXPECT_EQ(Hb_OptionDoc::addOption((root + "/D").c_str(), 1.0 / 3.0)->ValueText(), "0.33333333333333331");
}

TEST(HostOptions, OptionListReplacesAValueByName)
{
    ZEMOOptions options;
    options.AddOption("CureSpikes", true);
    options.AddOption("MaxSewTol", 0.001);
    // The name is the key: this value overwrites the first CureSpikes in its place, so the count
    // stays 2 and MaxSewTol stays at index 1.
    options.AddOption("CureSpikes", false);
    ASSERT_EQ(options.GetCount(), 2);
    bool cure = true;
    ASSERT_NE(options.GetOption("CureSpikes"), nullptr);
    EXPECT_TRUE(options.GetOption("CureSpikes")->GetValue(cure));
    EXPECT_FALSE(cure);
    EXPECT_EQ(options.GetOptionAt(1)->ValueText(), "0.001");
    EXPECT_EQ(options.GetOptionAt(2), nullptr);
    EXPECT_EQ(options.GetOption("None"), nullptr);
}

TEST(HostServices, ErrorsTolerancesAndRepresentationTypes)
{
    ZEMOError::clearReports();
    ZEMOError::Printf("No Entity to Translate");
    ZEMOError::Printf("%s failed (%d)", "PreProcess", 2);
    ZEMOError::Printf("%s", std::string(3000, 'e').c_str()); // no length limit
    ASSERT_EQ(ZEMOError::reports().size(), 3u);
    EXPECT_EQ(ZEMOError::reports()[0], "No Entity to Translate");
    EXPECT_EQ(ZEMOError::reports()[1], "PreProcess failed (2)");
    EXPECT_EQ(ZEMOError::reports()[2].size(), 3000u);
    ZEMOError::clearReports();

    // The two tolerances are global. They are saved here and put back below, or later tests would
    // run with the changed values.
    const double tol = QLUX_Shared::GetTol();
    const double zero = QLUX_Shared::GetZero();
    QLUX_Shared::SetTol(1e-5);
    QLUX_Shared::SetZero(1e-6);
    EXPECT_EQ(QLUX_Shared::GetTol(), 1e-5);
    EXPECT_EQ(QLUX_Shared::GetZero(), 1e-6);
    QLUX_Shared::SetTol(tol);
    QLUX_Shared::SetZero(zero);

    const ZEMORepType* const types[] = {&ZEMORepType_BRep,     &ZEMORepType_Assembly,      &ZEMORepType_OldAssembly,
                                        &ZEMORepType_NewAssembly, &ZEMORepType_Feature,     &ZEMORepType_Drafting,
                                        &ZEMORepType_Visualization, &ZEMORepType_PMI,       &ZEMORepType_Mesh};
    const char* const names[] = {"BRep",    "Assembly",      "OldAssembly", "NewAssembly", "Feature",
                                 "Drafting", "Visualization", "PMI",         "Mesh"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(types[i]->GetName(), names[i]);
        EXPECT_TRUE(*types[i] == ZEMORepType(names[i])); // compared by text
        EXPECT_TRUE(*types[i] != ZEMORepType("Other"));
    }
}

TEST(HostEvents, EachFireCarriesItsArguments)
{
    std::vector<std::string> seen;
    std::vector<void*> summaryObjects;
    // One listener turns the arriving event into a line of text: the kind first, then the fields
    // of the event type whose cast succeeds. std::to_string prints a double with six decimals,
    // hence 0.200000 for a weight of 0.2.
    int token = ZEMOEventBus::GetEventBus().Subscribe([&](const ZEMOEvent& e) {
        std::string line = e.GetKind();
        if (const auto* stage = dynamic_cast<const ZEMOStartConversionStageEvent*>(&e))
            line += " " + stage->GetStage() + " " + std::to_string(stage->GetCount()) + " " +
                    std::to_string(stage->GetWeight()) + (stage->IsFirst() ? " first" : "") +
                    (stage->IsFinished() ? " finished" : "");
        if (const auto* entity = dynamic_cast<const ZEMOStartTranslateEntityEvent*>(&e))
            line += " " + entity->GetEntityKind() + " " + entity->GetRepType() + " " + std::to_string(entity->GetIndex());
        if (const auto* warning = dynamic_cast<const ZEMOWarningEvent*>(&e)) {
            ZEMOStringOutputStream out;
            warning->GetFormattedDescription(&out);
            line += " " + warning->GetText() + " / " + out.text();
        }
        if (const auto* status = dynamic_cast<const ZEMOProgressStatusEvent*>(&e))
            line += " " + std::to_string(status->GetStatus()) + (status->GetFlag() ? " true" : " false");
        if (const auto* summary = dynamic_cast<const ZEMOConversionSummaryEvent*>(&e)) {
            line += " " + std::to_string(summary->GetCount()) + " " + std::to_string(summary->GetValue()) +
                    (summary->IsReading() ? " read" : " write");
            summaryObjects = summary->GetObjects();
        }
        seen.push_back(line);
    });
    ZEMOStartConversionStageEvent stage("Edge", 4, 0.2, true);
    stage.Fire();
    ZEMOStartTranslateEntityEvent::Fire("Edge", "BRep", 1);
    // A stage object can be fired more than once. Finishing it adds a flag without clearing the
    // first one, so the second line ends in both words.
    stage.SetFinished();
    stage.Fire();
    ZEMOWarningEvent::Fire("Face with loop curves not lying on the surface. Deleted.");
    ZEMOProgressStatusEvent::Fire(1, true);
    int a = 0, b = 0;
    void* objects[] = {&a, &b};
    ZEMOConversionSummaryEvent::Fire(2, -1, objects, true);
    EXPECT_EQ(summaryObjects, (std::vector<void*>{&a, &b}));
    // A null array gives an empty object list, while the count of 3 is still reported as passed.
    ZEMOConversionSummaryEvent::Fire(3, -1, nullptr, false);
    EXPECT_TRUE(summaryObjects.empty());
    ZEMOEventBus::GetEventBus().Unsubscribe(token);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "StartConversionStage Edge 4 0.200000 first",
                        "StartTranslateEntity Edge BRep 1",
                        "StartConversionStage Edge 4 0.200000 first finished",
                        "Warning Face with loop curves not lying on the surface. Deleted. / "
                        "Face with loop curves not lying on the surface. Deleted.\n",
                        "ProgressStatus 1 true",
                        "ConversionSummary 2 -1 read",
                        "ConversionSummary 3 -1 write",
                    }));
}

TEST(HostObservers, ReportsReachListenersInOrderAndEntityCallbacksKeepTheirPairs)
{
    std::vector<std::string> seen;
    // The expected texts use the numeric value of the report: 0 for setMax, 1 for setDone, 2 for
    // setOver, 3 for setIntInfo and 4 for setEntityCallback. Equal values in a row are reported
    // twice, not merged.
    int token = Hb_ObservableDoc::Subscribe([&](const Hb_Observable& o, Hb_ObsReport report, long value) {
        seen.push_back(o.component + "/" + o.name + " " + std::to_string(static_cast<int>(report)) + " " +
                       std::to_string(value));
    });
    Hb_ObsWraper phase = Hb_ObservableDoc::addObservable("Test", "Phase", 3);
    phase.setMax(-1);
    phase.setIntInfo(-1);
    phase.setIntInfo(-1);
    phase.setDone(4);
    phase.setOver();
    Hb_ObsWraper().setDone(1); // a wrapper on no observable reports nothing
    EXPECT_STREQ(Hb_ObsWraper().name(), "");

    // The component name joins the second and third arguments with a > sign. Fetching again with
    // the same arguments gives the same observable.
    Hb_ObsWraper edges = Hb_ImportMachine::fetchCallbackForEntity("Edge", "Parasolid", "Kiges", false);
    int hostEdge = 0, edgeTag = 0;
    // Listeners see this report with the value 0; the two addresses are kept in the observable's
    // entityCallbacks, where the last check finds them.
    edges.setEntityCallback(&hostEdge, &edgeTag);
    EXPECT_EQ(Hb_ImportMachine::fetchCallbackForEntity("Edge", "Parasolid", "Kiges", false).observable(),
              edges.observable());
    Hb_ObservableDoc::Unsubscribe(token);

    EXPECT_EQ(seen, (std::vector<std::string>{"Test/Phase 0 -1", "Test/Phase 3 -1", "Test/Phase 3 -1",
                                              "Test/Phase 1 4", "Test/Phase 2 0", "Parasolid>Kiges/Edge 4 0"}));
    EXPECT_EQ(phase.observable()->intInfoHistory.back(), -1);
    ASSERT_FALSE(edges.observable()->entityCallbacks.empty());
    EXPECT_EQ(edges.observable()->entityCallbacks.back(),
              (std::pair<const void*, const void*>(&hostEdge, &edgeTag)));
}

} // namespace
