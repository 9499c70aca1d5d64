// External reference 416: the file name test, reading a referenced file (by the name given and
// beside the referencing file), a definition taking the referenced roots, references back to
// files being read (a pair and a ring of files), depth, names that are no regular file, the
// process-wide state around the nested read, and writing the name back.
#include "iges_externalref_416.h"

#include "IGES_Def.h"
#include "entity_fixture.h"
#include "iges_api_read.h"
#include "iges_file_builder.h"
#include "iges_mask.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_subfiginst_408.h"
#include "iges_subfigdef_308.h"
#include "message_recorder.h"
#include "scan_fixture.h"
#include "temp_files.h"
#include "test_entity_rows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::EntityWriteSession;
using kiges_test::IgesFileBuilder;
using kiges_test::ScannedFixture;
using kiges_test::ScopedReadOptions;
using kiges_test::SinkCapture;
using kiges_test::TempDir;

// A line entity (type 110) from the origin to (1, 0, 0). The tests count entities of type 110 to
// tell how many lines of a file came through.
const char kLine[] = "110,0.,0.,0.,1.,0.,0.;";

/// A file of `lines` root lines and, when `reference` is not empty, an external reference to
/// it (DE 2 * lines + 1) listed by a definition that an instance places.
IgesFileBuilder referencing(const std::string& reference, int lines = 1)
{
    // Each entity takes two directory lines, so entries are numbered 1, 3, 5 and so on. With one
    // line the reference is DE 3, the definition DE 5 and the instance DE 7; the tests that read
    // DE 3 directly rely on this order.
    IgesFileBuilder b;
    for (int i = 0; i < lines; ++i)
        b.entity(110, kLine);
    if (!reference.empty()) {
        // Form 1 names a whole file. The second digit pair of the status, 01, marks the reference
        // as physically dependent, since it belongs to the definition below.
        const int ref = b.entity(Entity(416, "416," + kiges_test::hollerith(reference) + ";")
                                     .form(1)
                                     .status("00010000"));
        // The parameters are depth 0, the name REF, one member and the pointer to the reference.
        // The definition has no member besides the reference, so it has nothing to hold when the
        // file cannot be read.
        const int def = b.entity(308, "308,0,3HREF,1," + std::to_string(ref) + ";");
        b.entity(408, "408," + std::to_string(def) + ";");
    }
    return b;
}

// The outcome of one top-level read. The handles in `out` keep the entities alive, so a test can
// compare addresses between two results that it still holds.
struct ReadResult {
    int answer = 0;
    int roots = 0;
    ZEMODynamicArray<iges_entityHandle> out;

    /// The definition of the first instance among the roots; empty when there is none.
    iges_subfigdef_308Handle definition() const
    {
        // Roots of other classes make the cast null and are passed over, so the instance may stand
        // anywhere in the list.
        for (int i = 0; i < out.Count(); ++i)
            if (auto* instance = dynamic_cast<iges_subfiginst_408*>(out[i].get()))
                return instance->get_subfigdef();
        return iges_subfigdef_308Handle();
    }
    int count(int type) const
    {
        // Counts roots only: what was read from a referenced file sits inside the definition and
        // is not counted here.
        int n = 0;
        for (int i = 0; i < out.Count(); ++i)
            n += out[i]->entity_id() == type ? 1 : 0;
        return n;
    }
};

ReadResult readPath(const std::string& path)
{
    ReadResult r;
    r.answer = api_iges_read(ZEMOFilePath(path), 0, r.roots, r.out);
    return r;
}

/// The reference of entry DE of the file at `path`, read directly on a scan of it.
struct DirectRead {
    // Reads one reference without going through api_iges_read, so a test can look at the reference
    // object itself. `de` must be the first directory line of a 416 entry.
    DirectRead(const std::string& path, int de)
        : file(kiges_test::read_file(path))
    {
        // The fixture is made from the file's text and has no path of its own. The path has to be
        // set before the reference is built, because a bare name is looked up beside the
        // referencing file.
        file.scan().set_filename(path.c_str());
        file.scan().create_entity_table();
        reference = iges_externalref_416Handle(new iges_externalref_416(de, file.scan()));
    }
    // Declared before the reference, so the scan is built first and destroyed last.
    ScannedFixture file;
    iges_externalref_416Handle reference;
};

// ---- The file name test ----------------------------------------------------------------------

TEST(ExternalRef416, FileNameMatches)
{
    // `matches` says whether `name` equals the last component of `path`.
    struct Case {
        const char* name;
        const char* path;
        bool matches;
    };
    // Both separators end a folder, even mixed in one path: "C:\\models/x\\part.igs" leaves
    // "part.igs". The name itself is not cut, so "models/part.igs" fails against
    // "/models/part.igs". A path ending in a separator has an empty last component, which the
    // empty name equals. A null name matches a path, while a null path does not match a name.
    const Case cases[] = {
        {nullptr, "a.igs", true},
        {"a.igs", nullptr, false},
        {"a.igs", "a.igs", true},
        {"part.igs", "C:\\models\\part.igs", true},
        {"part.igs", "/models/part.igs", true},
        {"part.igs", "C:\\models/x\\part.igs", true},
        {"part.igs", "/models/other.igs", false},
        {"part.igs", "part2.igs", false},
        {"models/part.igs", "/models/part.igs", false},
        {"", "/models/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(iges_fileNameMatches(c.name, c.path), c.matches)
            << (c.name ? c.name : "null") << " / " << (c.path ? c.path : "null");
}

// ---- Reading the referenced file -------------------------------------------------------------

TEST(ExternalRef416, ReadsTheNamedFileAndADefinitionTakesItsRoots)
{
    // `reference` is a function because the absolute path is known only after the case's temporary
    // folder exists. `members` is the number of entities the definition must take from b.igs; 0
    // stands for a file that is not found.
    struct Case {
        const char* name;
        bool fromOtherFolder; // the current folder is not the files' folder
        std::string (*reference)(const TempDir& dir);
        int members;
    };
    const Case cases[] = {
        {"absolute path", true, [](const TempDir& d) { return d.file("b.igs"); }, 2},
        {"name beside the file", true, [](const TempDir&) { return std::string("b.igs"); }, 2},
        {"other system's folder", true,
         [](const TempDir&) { return std::string("C:\\parts\\b.igs"); }, 2},
        {"relative to the current folder", false,
         [](const TempDir&) { return std::string("b.igs"); }, 2},
        {"no such file", true, [](const TempDir&) { return std::string("nowhere.igs"); }, 0},
    };
    // Every case gets fresh folders, so nothing written for an earlier case can be found by a
    // later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        TempDir dir;
        TempDir elsewhere;
        // b.igs holds two lines and no reference, hence the two members expected where it is
        // found.
        referencing("", 2).write(dir, "b.igs");
        const std::string a = referencing(c.reference(dir)).write(dir, "a.igs");
        // Standing in an unrelated folder proves that a bare "b.igs" is found beside a.igs and not
        // through the current folder.
        kiges_test::ScopedCurrentDir cwd(c.fromOtherFolder ? elsewhere.path() : dir.path());
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        const ReadResult r = readPath(a);
        EXPECT_EQ(r.answer, 1);
        // The two lines of b.igs become members of the definition and must not show up as roots
        // too, so one line remains.
        EXPECT_EQ(r.count(110), 1) << "the referencing file's own line";
        const iges_subfigdef_308Handle definition = r.definition();
        // A reference without a file leaves its definition empty, and the instance placing it is
        // dropped as well. The read as a whole still answers 1 and keeps the line of a.igs.
        if (c.members == 0) {
            EXPECT_FALSE(definition.IsValid());
            EXPECT_EQ(r.count(408), 0);
            EXPECT_TRUE(messages.has(820));
            continue;
        }
        ASSERT_TRUE(definition.IsValid());
        ASSERT_EQ(definition->count(), c.members);
        for (int i = 0; i < definition->count(); ++i) {
            EXPECT_EQ(definition->get_entity(i)->entity_id(), 110);
            EXPECT_TRUE(definition->get_entity(i)->isInList());
        }
    }
}

TEST(ExternalRef416, EntityListHoldsTheRootsOfTheFile)
{
    TempDir dir;
    referencing("", 2).write(dir, "b.igs");
    const std::string a = referencing("b.igs").write(dir, "a.igs");
    // DE 3 is the reference, as a.igs has one line entity in front of it.
    DirectRead read(a, 3);
    ASSERT_TRUE(read.reference->is_Valid());
    EXPECT_STREQ(read.reference->getFilename(), "b.igs");
    EXPECT_EQ(read.reference->getEntitylist().Count(), 2);
    EXPECT_EQ(read.reference->getEntity(1)->entity_id(), 110);
    // With two roots the valid indexes are 0 and 1. An index past the end or below zero gives an
    // empty handle.
    EXPECT_FALSE(read.reference->getEntity(2).IsValid());
    EXPECT_FALSE(read.reference->getEntity(-1).IsValid());
    EXPECT_FALSE(read.reference->get_xform().IsValid());
}

// ---- Files that are being read ---------------------------------------------------------------

TEST(ExternalRef416, AFileNeverReadsItselfOrAFileReadingIt)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // name, reference
        int members;                                             // of a.igs's definition
    };
    // For the pair, b.igs cannot read a.igs back, so its own instance falls away and its line is
    // the 1 member. In the ring c.igs is cut the same way and gives its line; b.igs then gives its
    // line and the instance of c.igs, which makes 2.
    const Case cases[] = {
        {"its own name", {{"a.igs", "a.igs"}}, 0},
        {"itself by another spelling", {{"a.igs", "./sub/../a.igs"}}, 0},
        {"a pair", {{"a.igs", "b.igs"}, {"b.igs", "a.igs"}}, 1},
        {"a ring of three", {{"a.igs", "b.igs"}, {"b.igs", "c.igs"}, {"c.igs", "a.igs"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedReadOptions options;
        // The folder "sub" made next has to exist, because the system walks through it when it
        // resolves "./sub/../a.igs".
        TempDir dir;
        ::mkdir(dir.file("sub").c_str(), 0700);
        for (const auto& f : c.files)
            referencing(f.second).write(dir, f.first);
        kiges_test::ScopedCurrentDir cwd(dir.path());
        SinkCapture sink;
        // The top file is opened by its full path while the references use relative names, so the
        // same file has to be recognised under different spellings.
        const ReadResult r = readPath(dir.file("a.igs"));
        EXPECT_EQ(r.answer, 1);
        EXPECT_EQ(r.count(110), 1);
        const iges_subfigdef_308Handle definition = r.definition();
        // Where a.igs names itself, its reference gives nothing and the definition goes with it.
        // The message text is checked for the pair and the ring only.
        if (c.members == 0) {
            EXPECT_FALSE(definition.IsValid());
            continue;
        }
        ASSERT_TRUE(definition.IsValid());
        EXPECT_EQ(definition->count(), c.members);
        EXPECT_NE(sink.text().find("names a file that is being read"), std::string::npos)
            << sink.text();
    }
}

TEST(ExternalRef416, NestedReadsStopAtTheDepthLimit)
{
    ScopedReadOptions options;
    TempDir dir;
    // Three files more than the limit, so the chain goes on past the point where reading stops.
    // With the 8 of the expected message that is f0 to f10.
    const int files = iges_externalref_416::kMaxNestedReads + 3;
    // Each file names the next one; the last gets an empty reference and is a plain file with one
    // line.
    for (int i = 0; i < files; ++i)
        referencing(i + 1 < files ? "f" + std::to_string(i + 1) + ".igs" : "", 1)
            .write(dir, "f" + std::to_string(i) + ".igs");
    SinkCapture sink;
    const ReadResult r = readPath(dir.file("f0.igs"));
    EXPECT_EQ(r.answer, 1);
    EXPECT_NE(sink.text().find("deeper than 8 referenced files"), std::string::npos)
        << sink.text();
    // f0 holds its line and the instance of the references that could be read.
    EXPECT_EQ(r.count(110), 1);
    // The cut does not travel upwards: the deepest file that is read still has its line, so the
    // definition above it keeps a member and its instance, and so on up to f0.
    EXPECT_EQ(r.count(408), 1);
}

TEST(ExternalRef416, EachFileIsReadOncePerRead)
{
    // Six files, each naming the next one four times (in four references of one definition):
    // read again at every level this is 4 + 16 + ... + 1024 nested reads; each file is read
    // once and the references that name it again share what it gave.
    ScopedReadOptions options;
    // Each file but the last has seven entities: the line at DE 1, references at 3, 5, 7 and 9,
    // the definition at 11 and the instance at 13. With the single line of f5 that is 36 entries
    // in all.
    TempDir dir;
    const int files = 6;
    for (int i = 0; i < files; ++i) {
        IgesFileBuilder b;
        b.entity(110, kLine);
        if (i + 1 < files) {
            std::string members;
            for (int k = 0; k < 4; ++k) {
                const int ref = b.entity(
                    Entity(416, "416," + kiges_test::hollerith("f" + std::to_string(i + 1) + ".igs") +
                                    ";")
                        .form(1)
                        .status("00010000"));
                // The leading comma lets the list follow the member count directly, giving
                // "4,3,5,7,9".
                members += "," + std::to_string(ref);
            }
            const int def = b.entity(308, "308,0,3HREF,4" + members + ";");
            b.entity(408, "408," + std::to_string(def) + ";");
        }
        b.write(dir, "f" + std::to_string(i) + ".igs");
    }
    // The counter belongs to the process and earlier tests have moved it, so only the difference
    // counts.
    const long before = iges_options::get_n_entities_processed();
    const ReadResult r = readPath(dir.file("f0.igs"));
    const long entries = iges_options::get_n_entities_processed() - before;
    EXPECT_EQ(r.answer, 1);
    EXPECT_EQ(r.count(110), 1);
    ASSERT_EQ(r.count(408), 1);
    // Each file's entries are read once (a few entries of each more than once at most).
    EXPECT_LT(entries, 200);
    const iges_subfigdef_308Handle definition = r.definition();
    ASSERT_TRUE(definition.IsValid());
    // The four references of f0 give the same two roots of f1 each, shared.
    ASSERT_EQ(definition->count(), 8);
    // Members lie reference by reference, two each, so 0 and 2 are the first root given by the
    // first and by the second reference.
    EXPECT_EQ(definition->get_entity(0).get(), definition->get_entity(2).get());
    // A second top-level read reads the files anew.
    const ReadResult again = readPath(dir.file("f0.igs"));
    ASSERT_TRUE(again.definition().IsValid());
    // The first result is still held here, so its address cannot have been reused; different
    // addresses mean different objects.
    EXPECT_NE(again.definition()->get_entity(0).get(), definition->get_entity(0).get());
}

TEST(ExternalRef416, NamesThatAreNoRegularFileAreNotOpened)
{
    TempDir dir;
    ::mkdir(dir.file("folder.igs").c_str(), 0700);
    // Opening a pipe for reading blocks until a writer comes, and none does here. A reader that
    // opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("pipe.igs").c_str(), 0600), 0);
    for (const char* name : {"folder.igs", "pipe.igs"}) {
        SCOPED_TRACE(name);
        const std::string a = referencing(dir.file(name)).write(dir, "a.igs");
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        // The recorder has to be in place before this line, as the constructor does the reading
        // and reports the failure.
        DirectRead read(a, 3);
        EXPECT_FALSE(read.reference->is_Valid());
        EXPECT_EQ(read.reference->getEntitylist().Count(), 0);
        ASSERT_TRUE(messages.has(820));
        EXPECT_NE(messages.last(820)->text.find(name), std::string::npos);
    }
}

// ---- State around the nested read ------------------------------------------------------------

TEST(ExternalRef416, TheNestedReadLeavesTheOuterStateAsItWas)
{
    ScopedReadOptions options;
    TempDir dir;
    IgesFileBuilder inner = referencing("", 2);
    // b.igs has a start section of its own, which would replace the outer text if the nested read
    // did not put it back.
    inner.start("inner start text");
    inner.write(dir, "b.igs");
    const std::string a = referencing("b.igs").write(dir, "a.igs");

    // The referencing file is scanned first: the state below is what its read set.
    ScannedFixture outer(kiges_test::read_file(a));
    outer.scan().set_filename(a.c_str());
    outer.scan().create_entity_table();

    // The option holds memory from new[], so the old string is freed with delete[] and the new one
    // is allocated the same way.
    char* start = new char[16];
    std::strcpy(start, "outer start");
    delete[] iges_options::ir_start_section_str;
    iges_options::ir_start_section_str = start;
    // Neither file holds an entity of type 126, while entry 1 exists in both. The two masks must
    // come back unchanged after the nested read.
    const int types[] = {126};
    const int entries[] = {1};
    api_iges_mask_entities(1, types);
    api_iges_mask_entities_with_DE(1, entries);
    // The counters and settings get values that differ from one another, so a field that was reset
    // or mixed up with another shows in the checks below.
    iges_options::ir_copious_to_many = 1;
    iges_options::ir_unit_id = 7;
    iges_options::ir_eol_char_length = 3;
    iges_options::ir_total_entcount = 1234;
    iges_options::ir_no_lines = 4321;
    iges_options::ir_no_lines_scanned = 99;
    iges_options::n_root_entities_hidden = 17;
    iges_options::ir_unsupported_entcount = 5;
    // Kept so that the library's own tolerances can be put back at the end of the test.
    const double tolerances[3] = {IGES_Def::tolerance, IGES_Def::geomtolerance,
                                  IGES_Def::surftolerance};
    IGES_Def::tolerance = 0.5;
    IGES_Def::geomtolerance = 0.25;
    IGES_Def::surftolerance = 0.125;

    {
        // The block ends the life of the reference before the checks, so they cover its
        // destruction as well as the nested read.
        iges_externalref_416 reference(3, outer.scan());
        // The directory-entry mask names entries of a.igs: b.igs's entry 1 is read all the same.
        EXPECT_TRUE(reference.is_Valid());
        EXPECT_EQ(reference.getEntitylist().Count(), 2);
    }

    // The pointer itself must be the same: the outer buffer is kept and not replaced by an equal
    // copy.
    EXPECT_EQ(iges_options::ir_start_section_str, start);
    EXPECT_STREQ(iges_options::ir_start_section_str, "outer start");
    int count = 0;
    int* list = nullptr;
    // The getter allocates the list with new[] and leaves it to the caller, who frees it before
    // asking for the next one.
    api_iges_get_mask_entities(count, list);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], 126);
    delete[] list;
    list = nullptr;
    api_iges_get_mask_entities_with_DE(count, list);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], 1);
    delete[] list;
    EXPECT_EQ(iges_options::ir_copious_to_many, 1);
    EXPECT_EQ(iges_options::ir_unit_id, 7);
    EXPECT_EQ(iges_options::ir_eol_char_length, 3);
    EXPECT_EQ(iges_options::ir_total_entcount, 1234);
    EXPECT_EQ(iges_options::ir_no_lines, 4321);
    EXPECT_EQ(iges_options::ir_no_lines_scanned, 99);
    EXPECT_EQ(iges_options::n_root_entities_hidden, 17);
    EXPECT_EQ(iges_options::ir_unsupported_entcount, 5);
    EXPECT_DOUBLE_EQ(IGES_Def::tolerance, 0.5);
    EXPECT_DOUBLE_EQ(IGES_Def::geomtolerance, 0.25);
    EXPECT_DOUBLE_EQ(IGES_Def::surftolerance, 0.125);

    // These values are shared by the whole process and would otherwise carry over into the tests
    // that follow.
    IGES_Def::tolerance = tolerances[0];
    IGES_Def::geomtolerance = tolerances[1];
    IGES_Def::surftolerance = tolerances[2];
    iges_options::ir_unit_id = 2;
    iges_options::ir_eol_char_length = 0;
    iges_options::ir_total_entcount = 0;
    iges_options::ir_no_lines = 0;
    iges_options::ir_no_lines_scanned = 0;
    iges_options::n_root_entities_hidden = 0;
    iges_options::ir_unsupported_entcount = 0;
}

// ---- Writing ---------------------------------------------------------------------------------

TEST(ExternalRef416, WritesTheNameItWasReadWith)
{
    TempDir dir;
    referencing("", 1).write(dir, "b.igs");
    // The reference's directory entry names a transformation that the writer must not print.
    IgesFileBuilder b;
    // The line is DE 1 and the matrix DE 3, which is the number passed to transformation() below.
    b.entity(110, kLine);
    b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    const int de = b.entity(Entity(416, "416,5Hb.igs;").form(1).transformation(3));
    const std::string a = b.write(dir, "a.igs");
    DirectRead read(a, de);
    ASSERT_TRUE(read.reference->is_Valid());

    EntityWriteSession session;
    ASSERT_EQ(read.reference->write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "416,5Hb.igs;");
    const std::vector<std::string> lines = session.deLines();
    // A directory entry takes two lines of 80 columns, each cut into fields of eight. Offset 48 of
    // the first line is the transformation pointer and offset 32 of the second the form number.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(48, 8), "       0") << "no transformation pointer";
    EXPECT_EQ(lines[1].substr(32, 8), "       1") << "form 1";

    // A reference that was neither read nor given a name writes nothing and answers 0.
    iges_externalref_416 unset;
    EXPECT_EQ(unset.write_to_iges_file(session.de(), session.pd()), 0);
}

TEST(ExternalRef416, LongNamesAreCutIntoLinesAndReadBack)
{
    // The name has 100 characters. With "416,", "100H" and the closing semicolon the record is 109
    // characters long; a parameter line holds 64 of them, so it needs two lines, 64 and 45.
    const std::string name = std::string(96, 'n') + ".igs";
    iges_externalref_416 reference;
    reference.setFileName(name.c_str());
    // The object did not come from a file, so the test marks it valid itself before writing.
    reference.setValidity(true);
    EntityWriteSession session;
    ASSERT_EQ(reference.write_to_iges_file(session.de(), session.pd()), 1);
    const std::vector<std::string> lines = session.pdLines();
    EXPECT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), 80u);

    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    ScannedFixture again(session.fileText());
    again.scan().create_entity_table();
    // The reference is the one entity written, so it is DE 1. Its name is kept even though reading
    // the named file fails, which lets it be joined from both lines and compared.
    iges_externalref_416 back(1, again.scan());
    EXPECT_EQ(std::string(back.getFilename()), name);
    EXPECT_FALSE(back.is_Valid()) << "the file it names does not exist";
    EXPECT_TRUE(messages.has(820));
}

} // namespace
