// The host stand-in services that the translator relies on.
#include <gtest/gtest.h>

#include <string>

#include "Hb_Def.h"
#include "Hb_ErrMgr.h"
#include "Hb_Observable.h"
#include "Hb_String.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "iges_options.h"
#include "ZEMODynamicArray.h"
#include "ZEMOEvent.h"
#include "ZEMOFilePath.h"
#include "ZEMOOption.h"
#include "ZEMOReferenceCount.h"
#include "ZEMOStreamFormatter.h"

namespace {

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
    EXPECT_FALSE(other.cast<Derived>().IsValid());
    other = other; // self-assignment keeps the object
    EXPECT_TRUE(other.IsValid());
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
    EXPECT_TRUE(array.RemoveAt(1));
    EXPECT_EQ(array[1].get(), third);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(array.RemoveAt(24));
    EXPECT_FALSE(array.InsertAt(99, CountedHandle()));
    EXPECT_TRUE(array.InsertAt(0, array[5]));
    EXPECT_EQ(array[0].get(), array[6].get());
    {
        ZEMODynamicArray<CountedHandle> copy(array);
        EXPECT_EQ(copy.Count(), array.Count());
        EXPECT_EQ(copy[3].get(), array[3].get());
        EXPECT_EQ(array[3]->GetReferenceCount(), 2);
    }
    EXPECT_EQ(deaths, 1);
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
    ASSERT_NE(zemoArrayAdd(block, sizeof(int)), 0); // allocates when there is none yet
    *static_cast<int*>(zemoArrayAt(block, 0)) = 7;
    ZEMOArrayBlock* copy = zemoArrayCopy(block);
    EXPECT_EQ(*static_cast<int*>(zemoArrayAt(copy, 0)), 7);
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
    Hb_ErrMgr::requestAbortAfterPolls(2);
    EXPECT_FALSE(ZEMOCallbackShared::IsAborted());
    EXPECT_FALSE(ZEMOCallbackShared::IsAborted());
    EXPECT_THROW(Hb_ErrMgr::checkAbort(), ZEMOAbortException);
    EXPECT_TRUE(ZEMOCallbackShared::IsAborted());
    Hb_ErrMgr::setAbortRequested(false);
    EXPECT_FALSE(ZEMOCallbackShared::IsAborted());

    Hb_ErrMgr::clearAssertionReports();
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
    EXPECT_TRUE(Hb_Func::lesseq(1.0 + 1e-7, 1.0, Hb_Def::FuzzPos));
    EXPECT_DOUBLE_EQ(Hb_Func::atan2(1.0, 0.0), Hb_Def::ZEMOPI / 2);
    EXPECT_EQ(Hb_Func::atan2(0.0, 0.0), 0.0);
}

TEST(HostStrings, SixteenBitRoundTrip)
{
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
    EXPECT_EQ(out.text(), "DE: 17 2.5\n");
}

TEST(HostEvents, ListenersSeeSentEvents)
{
    std::vector<std::string> seen;
    ZEMOEventBus& bus = ZEMOEventBus::GetEventBus();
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
    IGES_ObserverUtil::readPhaseCount = 0;
    const Hb_Observable* read = IGES_OptionDoc::ReadPhase.observable();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->component, "Kiges");
    EXPECT_EQ(read->name, "ReadPhase");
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
    int startCount = engine.startCount();
    engine.startEngine();
    engine.startEngine();
    EXPECT_EQ(engine.startCount(), startCount + 2);
    EXPECT_TRUE(IGES_ObserverUtil::IgesWritePhase.isValid());
    iges_options::ir_start_section_str = new char[5]{'t', 'e', 'x', 't', '\0'};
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
    IGES_System::getSink().installOutputStream();
    EXPECT_EQ(out.text(), "Error in IGES file\n");
    EXPECT_STREQ(IGES_System::Instance.name(), "Kiges");
}

} // namespace
