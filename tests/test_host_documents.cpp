// The host's documents, representations, converter, document factory, identifiers and dates.
#include "IGES_DocumentTag.h"
#include "IGES_Loader.h"
#include "ZEMOConverter.h"
#include "ZEMODate.h"
#include "ZEMODocument.h"
#include "ZEMOIdentifier.h"
#include "ZEMORepresentation.h"
#include "ZEMOUtlControlPanel.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

/// A document that tells the test when it is destroyed and hands out a representation.
class WatchedDocument : public ZEMODocument {
public:
    // The flag is borrowed, not owned, so it must outlive the document. With the default null
    // pointer the document reports nothing, which suits the ones built on the stack.
    explicit WatchedDocument(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~WatchedDocument() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    // Defined further down, because it constructs a DefaultsRepresentation and needs that class
    // complete.
    ZEMIResult GetGridalExportRep(ZEMORepType& type, ZEMOExportRepresentation*& rep) override;

private:
    bool* m_destroyed;
};

/// A representation with default options of its own.
class DefaultsRepresentation : public ZEMOExportRepresentation {
public:
    using ZEMOExportRepresentation::ZEMOExportRepresentation;
    // The result 5 is neither 0 nor one of the 0x100000x codes used here, so a test can tell that
    // InitializeOptions hands back this very value.
    ZEMIResult AddDefaultOptions(ZEMOOptions* options) override
    {
        options->AddOption("Sew", true);
        options->AddOption("Tolerance", 0.01);
        return 5;
    }
};

ZEMIResult WatchedDocument::GetGridalExportRep(ZEMORepType& type, ZEMOExportRepresentation*& rep)
{
    // On any type other than B-rep the out pointer is overwritten with null as well, so a caller
    // that reuses its variable doesn't keep a representation from an earlier call.
    rep = type == ZEMORepType_BRep ? new DefaultsRepresentation(*this, type) : nullptr;
    return rep ? 0 : 0x1000004;
}

// A creator is a plain function that receives nothing but the out pointer, so the flag has to be
// at namespace scope. It keeps its value between documents and must be reset before each check.
bool g_destroyedByFactory = false;
int makeWatched(ZEMODocument** document)
{
    *document = new WatchedDocument(&g_destroyedByFactory);
    return 0;
}
// Fails without touching the out pointer. Its code 0x1000002 does not reach the caller:
// CreateDocument is expected to answer 0x1000001 instead.
int failToMake(ZEMODocument**)
{
    return 0x1000002;
}

TEST(HostDocumentFactory, MakesAndReleasesDocumentsByType)
{
    ZEMODocumentFactory factory;
    ZEMOConverter converter(&factory);
    // Register takes the creator for readers first and the one for writers second. "Watched" below
    // therefore succeeds in Reader mode and fails in Writer mode.
    factory.Register("Iges", ZEMOIgesCreateReaderDocument, ZEMOIgesCreateWriterDocument);
    factory.Register("Watched", makeWatched, failToMake);
    EXPECT_TRUE(factory.IsRegistered("Iges"));
    EXPECT_FALSE(factory.IsRegistered("Step"));

    // Each mode must pick its own creator, so exactly one of the two flags is true in a row.
    const struct {
        const char* type;
        int mode;
        bool reader, writer;
    } made[] = {{"Iges", ZEMODocumentFactory::Reader, true, false}, {"Iges", ZEMODocumentFactory::Writer, false, true}};
    for (const auto& m : made) {
        ZEMODocument* document = nullptr;
        ASSERT_EQ(factory.CreateDocument(m.type, &converter, document, m.mode).code(), 0);
        ASSERT_NE(document, nullptr);
        EXPECT_NE(dynamic_cast<IGES_DocumentTag*>(document), nullptr);
        EXPECT_EQ(document->IsReader(), m.reader);
        EXPECT_EQ(document->IsWriter(), m.writer);
        EXPECT_EQ(document->GetReferenceCount(), 1); // the caller's
        // The converter passed to CreateDocument becomes the document's translation context,
        // without a separate call to set it.
        EXPECT_EQ(document->GetTranslationContext(), &converter);
        EXPECT_EQ(factory.ReleaseDocument(document).code(), 0);
    }

    // The release is the last reference: the document goes.
    g_destroyedByFactory = false;
    ZEMODocument* document = nullptr;
    // A null converter is accepted here; the document is still made.
    ASSERT_EQ(factory.CreateDocument("Watched", nullptr, document, ZEMODocumentFactory::Reader).code(), 0);
    EXPECT_FALSE(g_destroyedByFactory);
    factory.ReleaseDocument(document);
    EXPECT_TRUE(g_destroyedByFactory);
    // Releasing null is a successful no-op, so a caller may release the result of a failed
    // creation.
    EXPECT_EQ(factory.ReleaseDocument(nullptr).code(), 0);

    // Failures leave the out document null.
    const struct {
        // In order: a type that was not registered, a null type name, two modes that are neither
        // Reader nor Writer, and a registered type whose writer creator fails. They all give the
        // same code.
        const char* type;
        int mode;
    } failing[] = {{"Step", 0}, {nullptr, 0}, {"Iges", 2}, {"Iges", -1}, {"Watched", ZEMODocumentFactory::Writer}};
    for (const auto& f : failing) {
        // The pointer starts as a non-null address that is never dereferenced. Finding null
        // afterwards shows that CreateDocument itself cleared it; starting from null would prove
        // nothing.
        document = reinterpret_cast<ZEMODocument*>(&factory);
        EXPECT_EQ(factory.CreateDocument(f.type, &converter, document, f.mode).code(), 0x1000001) << f.mode;
        EXPECT_EQ(document, nullptr);
    }

    // A second registration replaces the first.
    factory.Register("Watched", failToMake, nullptr);
    // Reader creation of "Watched" worked earlier through makeWatched. Now the reader creator is
    // failToMake and the writer creator is null, so nothing is left that could succeed.
    EXPECT_EQ(factory.CreateDocument("Watched", nullptr, document, 0).code(), 0x1000001);
}

TEST(HostConverter, HoldsItsDocumentsWhileTheyAreSet)
{
    // The flags are declared outside the inner block because the documents write to them when the
    // converter is destroyed at the end of that block.
    bool firstGone = false;
    bool secondGone = false;
    bool outputGone = false;
    {
        ZEMOConverter converter;
        EXPECT_EQ(converter.GetDocumentFactory(), nullptr);
        // The test takes no reference of its own and deletes nothing: the reference the converter
        // takes in SetInputDocument is what keeps the document alive.
        auto* first = new WatchedDocument(&firstGone);
        auto* second = new WatchedDocument(&secondGone);
        converter.SetInputDocument(first);
        EXPECT_EQ(first->GetReferenceCount(), 1);
        // The order inside the setter matters here. Lowering the old reference before raising the
        // new one would take the count from 1 to 0 and delete the document that is being set.
        converter.SetInputDocument(first); // the same again: still one reference
        EXPECT_EQ(first->GetReferenceCount(), 1);
        // Replacing the input gives up the last reference to the first document, so it is
        // destroyed during this call and first must not be used afterwards.
        converter.SetInputDocument(second);
        EXPECT_TRUE(firstGone);
        EXPECT_EQ(converter.GetInputDocument(), second);
        converter.SetOutputDocument(new WatchedDocument(&outputGone));
        // Input and output are held separately: setting the output leaves the input document
        // alive.
        EXPECT_FALSE(secondGone);
    }
    EXPECT_TRUE(secondGone);
    EXPECT_TRUE(outputGone);
}

TEST(HostDocument, AttachedFileContextUnitAndRepresentations)
{
    kiges_test::TempDir dir;
    WatchedDocument document;
    EXPECT_FALSE(document.GetFileHandle().IsValid());
    // An invalid handle is refused and leaves the document unattached, so the save mode is still
    // 0.
    EXPECT_EQ(document.Load(ZEMOFileHandle(), ZEMODocument::FileTypeNative).code(), 0x1000002);
    EXPECT_EQ(document.GetSaveMode(), 0);

    const std::string path = dir.file("part.igs");
    // Load with a path attaches the name and switches to ModeRead, but gives the document no
    // stream: GetFilePointer stays null.
    ASSERT_EQ(document.Load(ZEMOFileHandle(ZEMOFilePath(path)), ZEMODocument::FileTypeNative).code(), 0);
    EXPECT_EQ(document.GetFilePath().str(), path);
    EXPECT_EQ(document.GetSaveName().str(), path);
    EXPECT_EQ(document.GetFilePointer(), nullptr);
    EXPECT_EQ(document.GetSaveMode(), ZEMODocument::ModeRead);

    // A stream replaces the path; the document never closes it.
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    // The null stream is refused before the real one is set, so the checks that follow show the
    // state left by the second call.
    EXPECT_EQ(document.SetStream(nullptr).code(), 0x1000001);
    ASSERT_EQ(document.SetStream(stream).code(), 0);
    EXPECT_EQ(document.GetFilePointer(), stream);
    EXPECT_TRUE(document.GetFilePath().str().empty());
    EXPECT_EQ(document.GetSaveMode(), ZEMODocument::ModeWrite);
    std::fclose(stream);

    Hb_Unit unit;
    // Millimetres are the unit of a document on which SetUnit has not been called.
    ASSERT_EQ(document.GetUnit(unit).code(), 0);
    EXPECT_EQ(unit, Hb_Unit::mm);
    document.SetUnit(Hb_Unit::inch);
    document.GetUnit(unit);
    EXPECT_EQ(unit, Hb_Unit::inch);

    ZEMOConverter converter;
    document.SetTranslationContext(&converter);
    EXPECT_EQ(document.GetTranslationContext(), &converter);

    ZEMORepTypeList preferred;
    document.GetPreferredExportRepTypes(preferred);
    ASSERT_EQ(preferred.GetCount(), 1);
    EXPECT_EQ(*preferred.GetAt(0), ZEMORepType_BRep);

    // The host's entry point reaches the document's own representation.
    ZEMOExportRepresentation* rep = nullptr;
    // GetExportRep ends in the GetGridalExportRep override above, which builds a new
    // DefaultsRepresentation for B-rep.
    ASSERT_EQ(document.GetExportRep(ZEMORepType_BRep, rep).code(), 0);
    ASSERT_NE(rep, nullptr);
    // The test holds its own reference while it inspects the representation and gives it up below,
    // after which rep is not read until the next call has overwritten it.
    rep->RaiseReference();
    EXPECT_EQ(rep->GetDocument(), &document);
    // The representation answers through its document: the context is the converter set on the
    // document, and the factory is null because that converter was built without one.
    EXPECT_EQ(rep->GetTranslationContext(), &converter);
    EXPECT_EQ(rep->GetDocumentFactory(), nullptr);
    rep->LowerReference();
    EXPECT_EQ(document.GetExportRep(ZEMORepType_Mesh, rep).code(), 0x1000004);
    EXPECT_EQ(rep, nullptr);
    ZEMOImportRepresentation* importRep = nullptr;
    // WatchedDocument overrides nothing for import, so this is the base class's answer: the same
    // code as for an unsupported export type, and a null pointer.
    EXPECT_EQ(document.GetImportRep(ZEMORepType_BRep, importRep).code(), 0x1000004);
    EXPECT_EQ(importRep, nullptr);

    // User options become options; a name the user gave wins.
    document.GetOptions().AddOption("Sew", false);
    document.GetUserOptions().AddOption("Sew", true);
    document.GetUserOptions().AddOption("Author", "Ada");
    // "Sew" exists on both sides with opposite values, false as an option and true as a user
    // option, so the text "true" below shows which one survived. ValueText puts quotes round
    // strings but not round booleans.
    document.ProcessUserOptions();
    EXPECT_EQ(document.GetOption("Sew")->ValueText(), "true");
    EXPECT_EQ(document.GetOption("Author")->ValueText(), "\"Ada\"");
    const ZEMOOption* option = nullptr;
    EXPECT_EQ(document.GetUserOption("Sew", option).code(), 0);
    EXPECT_NE(option, nullptr);
    // Clears the options and the user options alike. The option pointer is non-null from the
    // lookup before, so the null below is written by the failing lookup.
    document.InitializeOptions();
    EXPECT_EQ(document.GetUserOption("Sew", option).code(), 0x1000001);
    EXPECT_EQ(option, nullptr);
    EXPECT_EQ(document.GetOption("Sew"), nullptr);
}

TEST(HostRepresentation, DefaultsOptionsAndUserOptions)
{
    WatchedDocument document;
    DefaultsRepresentation rep(document, ZEMORepType_BRep);
    EXPECT_EQ(rep.GetType(), ZEMORepType_BRep);
    // Planted so that the reset can be seen: InitializeOptions must drop it before
    // AddDefaultOptions runs, which leaves the two defaults and not three options.
    rep.SetOption("Left", 1);
    EXPECT_EQ(rep.InitializeOptions().code(), 5); // the defaults' answer; the old options gone
    EXPECT_EQ(rep.GetOptions().GetCount(), 2);
    EXPECT_EQ(rep.GetOption("Left"), nullptr);
    // Setting an existing name replaces its value, here the default 0.01.
    rep.SetOption("Tolerance", 0.5);
    EXPECT_EQ(rep.GetOption("Tolerance")->ValueText(), "0.5");
    ZEMOOptions required;
    rep.GetRequiredOptions(required);
    EXPECT_EQ(required.GetCount(), 2);
    EXPECT_EQ(required.GetOption("Sew")->ValueText(), "true");

    rep.SetUserOption("Bool", true);
    rep.SetUserOption("Int", 3);
    rep.SetUserOption("Real", 2.5);
    rep.SetUserOption("Text", "T 5");
    // Reading as bool accepts a bool or an integer, where 3 counts as true. A real number, a text,
    // an unknown name and a null name are refused, and value must then still be false.
    const struct {
        const char* name;
        int result;
        bool value;
    } asBool[] = {{"Bool", 0, true}, {"Int", 0, true}, {"Real", 0x1000001, false},
                  {"Text", 0x1000001, false}, {"Missing", 0x1000001, false}, {nullptr, 0x1000001, false}};
    for (const auto& c : asBool) {
        bool value = false;
        EXPECT_EQ(rep.GetUserOption(c.name, value).code(), c.result) << (c.name ? c.name : "(null)");
        EXPECT_EQ(value, c.value) << (c.name ? c.name : "(null)");
        // This overload fetches the option itself, whatever its kind. Its pointer must be non-null
        // exactly when the code is 0, for the null name too.
        const ZEMOOption* option = nullptr;
        const bool present = rep.GetUserOption(c.name, option).code() == 0;
        EXPECT_EQ(option != nullptr, present);
    }
    Hb_String text;
    const ZEMOOption* option = nullptr;
    ASSERT_EQ(rep.GetUserOption("Text", option).code(), 0);
    ASSERT_TRUE(option->GetValue(text));
    EXPECT_STREQ(text.c_str(), "T 5");
    EXPECT_EQ(rep.SetOptions().code(), 0);

    ZEMOImportRepresentation writer(document, ZEMORepType_BRep);
    EXPECT_EQ(writer.PreProcessSourceOptions(nullptr).code(), 0x1000001);
    EXPECT_EQ(writer.PreProcessSourceOptions(&rep).code(), 0);
}

TEST(HostRepTypeList, KeepsOrderWithoutRepeats)
{
    ZEMORepTypeList list;
    EXPECT_TRUE(list.Add(ZEMORepType_BRep));
    EXPECT_TRUE(list.Add(ZEMORepType_NewAssembly));
    // A type built from text equals the predefined constant, so types compare by value. The
    // refused Add leaves the count at 2.
    EXPECT_FALSE(list.Add(ZEMORepType("BRep")));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(*list.GetAt(1), ZEMORepType_NewAssembly);
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    // Set discards the whole list and leaves the given type as its single entry.
    list.Set(ZEMORepType_OldAssembly);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.Contains(ZEMORepType_OldAssembly));
    EXPECT_FALSE(list.Contains(ZEMORepType_BRep));
}

TEST(HostIdentifier, ValueOfObjectTypeAndRepresentation)
{
    WatchedDocument document;
    ZEMOExportRepresentation rep(document, ZEMORepType_NewAssembly);
    int object = 0;
    const ZEMOIdentifier id(&object, "Instance", &rep);
    ZEMOIdentifier copy = id;
    EXPECT_EQ(copy, id);
    EXPECT_TRUE(copy.IsValid());
    // The object and the representation are unchanged, so a different type alone is enough to make
    // two identifiers unequal.
    copy.SetType("Definition");
    EXPECT_NE(copy, id);
    EXPECT_STREQ(ZEMOIdentifier(nullptr, nullptr, nullptr).GetType(), "");
    EXPECT_FALSE(ZEMOIdentifier().IsValid());
}

TEST(HostDate, MonthNamesAndFormattedDates)
{
    // Empty entries at 0 and 13 let the month number serve as the index and bring the first
    // invalid month on either side into the loop.
    const char* const months[] = {"",     "January", "February",  "March",   "April",    "May",      "June", "July",
                                  "August", "September", "October", "November", "December", ""};
    for (int month = 0; month <= 13; ++month)
        EXPECT_EQ(ZEMODate::GetMonthStr(month).toUtf8(), months[month]) << month;
    EXPECT_EQ(ZEMODate::GetMonthStr(-5).length(), 0);

    ZEMOString value = ZEMOString::fromUtf8("unchanged");
    EXPECT_TRUE(ZEMODate::FormatDate(ZEMODate::GetMonthStr(4), 26, 2022, value));
    EXPECT_EQ(value.toUtf8(), "April 26, 2022");
    // A refused date returns false and leaves the out string as the previous call wrote it.
    EXPECT_FALSE(ZEMODate::FormatDate(ZEMODate::GetMonthStr(22), 26, 20, value));
    EXPECT_EQ(value.toUtf8(), "April 26, 2022");
    EXPECT_EQ(ZEMOUtlControlPanel::readUnitCallback, nullptr);
}

} // namespace
