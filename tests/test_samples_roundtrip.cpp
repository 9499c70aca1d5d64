// Round trips of the real files of the samples folder through the plain interface: each file is
// read (api_iges_read), its roots are written to a new file (api_iges_write), that file is read
// again and written once more. The second read must hand out the same roots as the first, every
// entry written must say what the entry of the original file said (directory-entry fields the
// writer keeps and every parameter, following pointers into the entries they name), and the
// second write must give the same bytes as the first (the writer fixture fixes the date).
//
// A file is partial when it has entries of a type this build does not read, or when the reading
// rules themselves leave entries out (kPartialSamples says which files and why): what was lost
// is left out of the comparison and printed ("[ partial  ] ..."). Every other file must keep
// every directory entry, type for type (transformation and colour definitions, read anew for
// each entity that names one, may change in number).
//
// The files of large/ take part unless the build is sanitized (KIGES_SANITIZED_BUILD) or the
// environment sets KIGES_SKIP_LARGE_SAMPLES.
#include "iges_api_read.h"
#include "iges_api_write.h"

#include "ZEMOFilePath.h"
#include "iges_entity.h"
#include "iges_entity_registry.h"
#include "iges_factories.h"
#include "iges_file_info.h"
#include "iges_options.h"
#include "samples.h"
#include "scan_fixture.h"
#include "temp_files.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kiges_test::read_file;

/// The file name of a path without its folder.
std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// A test name made of the file name: letters and digits kept, everything else "_".
std::string caseName(const ::testing::TestParamInfo<std::string>& info)
{
    if (info.param.empty())
        return "NoSamples";
    std::string name = baseName(info.param);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

/// True for an entry type that this build does not read: no registry row, and not one of the
/// transformation and colour definitions that every entity reads for itself.
bool notRead(int type)
{
    return type != 124 && type != 314 && iges_entityRegistry::findType(type) == nullptr;
}

/// Directory entries by type, counted by the scanner.
std::map<int, int> entryTypes(iges_scan& scan)
{
    std::map<int, int> types;
    for (int index = 0; index < scan.get_no_of_entities(); ++index)
        ++types[scan.get_entity_type(index)];
    return types;
}

std::string typeList(const std::map<int, int>& types)
{
    std::ostringstream text;
    for (const auto& type : types)
        text << (text.tellp() > 0 ? " " : "") << type.first << ":" << type.second;
    return text.str();
}

/// A sample that this build reads with a loss by the reading rules themselves (rather than for
/// a type it does not read), and why.
struct PartialSample {
    const char* name;
    const char* reason;
};
const PartialSample kPartialSamples[] = {
    {"freecad-library__Wide-170-Angle-Raspi-Camera.iges", "its only entry is an empty group 402"},
    {"occt-pr946__BIGES.igs",
     "its group 402 of groups is empty, since groups are never members of groups"},
    {"occt-pr946__bug25837_S.igs",
     "its face 510 is physically dependent and nothing refers to it"},
    {"multi_sewn_occt76_brep186.igs",
     "13 parameter-space curves of degenerate edges are B-splines of two equal points, which "
     "the reader refuses"},
};

/// Why `name` is read with a loss: the types of `unread`, or the reason kPartialSamples gives;
/// "" for a file read whole.
std::string partialReason(const std::string& name, const std::map<int, int>& unread)
{
    if (!unread.empty())
        return "types not read " + typeList(unread);
    for (const PartialSample& sample : kPartialSamples)
        if (name == sample.name)
            return sample.reason;
    return "";
}

/// The first line (counted from 1) where two texts differ, with both lines; "" when equal.
std::string firstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return "";
    const std::vector<std::string> la = kiges_test::splitLines(a);
    const std::vector<std::string> lb = kiges_test::splitLines(b);
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<none>";
        const std::string y = i < lb.size() ? lb[i] : "<none>";
        if (x != y)
            return "line " + std::to_string(i + 1) + ":\n  " + x + "\n  " + y;
    }
    return "the line ends differ";
}

/// The directory-entry fields of an entity as a writer writes them back (see EntryRecord).
std::string deFields(const iges_entity& e)
{
    std::ostringstream text;
    const int subordinate = e.getIgesStatus() != 0 ? 1 : 0;
    const int use = e.entity_use();
    text << "type " << e.entity_id() << " form " << e.form() << " level " << e.level()
         << " font " << std::max(e.line_font(), 0) << " weight " << e.line_weight() << " colour "
         << e.color() << " blank " << (e.hidden() == 1 ? 1 : 0) << " subordinate " << subordinate
         << " use " << (subordinate != 0 && (use == 2 || use == 5) ? use : 0) << " label '"
         << e.GetLabel() << "' root " << e.isa_root() << " valid " << e.is_Valid();
    return text.str();
}

ZEMODynamicArray<iges_entityHandle> readRoots(const std::string& path)
{
    ZEMODynamicArray<iges_entityHandle> roots;
    int count = -1;
    IGES_FILE_INFO header;
    EXPECT_EQ(api_iges_read(ZEMOFilePath(path), &header, 0, count, roots), 1) << path;
    EXPECT_EQ(count, roots.Count());
    return roots;
}

std::vector<int> deNumbers(const ZEMODynamicArray<iges_entityHandle>& entities)
{
    std::vector<int> numbers;
    for (int i = 0; i < entities.Count(); ++i)
        numbers.push_back(entities[i]->DE_line());
    return numbers;
}

class SampleRoundTrip : public kiges_test::WriterTest,
                        public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        kiges_test::WriterTest::SetUp();
        // Free points are roots like any other free geometry here.
        iges_options::ir_read_FreePoint = 1;
    }
};

TEST_P(SampleRoundTrip, ReadWriteReadWrite)
{
    const std::string path = GetParam();
    if (path.empty())
        KIGES_SKIP_WITHOUT_SAMPLES();
    const std::string name = baseName(path);

    kiges_test::ScannedText original(read_file(path));
    ASSERT_EQ(original.checkAndScan(), 1);
    const std::map<int, int> before = entryTypes(original.scan());
    std::map<int, int> unread;
    for (const auto& type : before)
        if (notRead(type.first))
            unread.insert(type);
    const std::string partial = partialReason(name, unread);

    ZEMODynamicArray<iges_entityHandle> first = readRoots(path);
    if (first.Count() == 0) {
        EXPECT_NE(partial, "") << "no root read";
        std::cout << "[ partial  ] " << name << ": " << partial << "; no root read\n";
        RecordProperty("partial", partial);
        return;
    }
    const std::vector<int> firstDE = deNumbers(first);

    // Both writes give the file the same name, so that Global parameter 4 agrees.
    kiges_test::TempDir secondDir;
    const std::string once = dir().file(name);
    const std::string twice = secondDir.file(name);
    int written = 0;
    ASSERT_EQ(api_iges_write(ZEMOFilePath(once), first, written, 0), 1);
    EXPECT_EQ(written, first.Count());
    const std::string onceText = read_file(once);
    kiges_test::ScannedText rewritten(onceText);
    ASSERT_EQ(rewritten.checkAndScan(), 1);
    const std::map<int, int> after = entryTypes(rewritten.scan());

    ZEMODynamicArray<iges_entityHandle> second = readRoots(once);
    ASSERT_EQ(second.Count(), first.Count()) << "roots read back";
    const std::vector<int> secondDE = deNumbers(second);
    for (int i = 0; i < first.Count(); ++i)
        EXPECT_EQ(deFields(*second[i]), deFields(*first[i])) << "root " << i;

    // Every entry written says what the original entry said, on what was read.
    kiges_test::EntryComparer comparer(original.scan(), rewritten.scan());
    comparer.allowDropped(&notRead);
    // A curve refused when read (a degenerate B-spline of two equal points, as the parameter
    // curves of degenerate edges often are) is left out by the writer.
    original.scan().create_entity_table();
    comparer.allowRefused([&original](int de) {
        const iges_entityHandle entity = iges_readEntity(de, original.scan());
        return !entity.IsValid() || !entity->is_Valid();
    });
    for (std::size_t i = 0; i < firstDE.size(); ++i)
        comparer.expectSame(firstDE[i], secondDE[i], "root " + std::to_string(i));

    // Every entity that names a transformation or colour definition reads one of its own (and
    // one that nothing names is not read), so their number may change; every other type keeps
    // its number unless the file is partial.
    std::map<int, int> lost;
    for (const auto& type : before) {
        const auto is = after.find(type.first);
        const int now = is == after.end() ? 0 : is->second;
        if (now < type.second && type.first != 124 && type.first != 314)
            lost[type.first] = type.second - now;
    }
    if (partial.empty()) {
        EXPECT_EQ(typeList(lost), "") << "entries lost by type (type:count); written "
                                      << typeList(after) << " of " << typeList(before);
    } else {
        std::cout << "[ partial  ] " << name << ": " << partial << "; lost "
                  << (lost.empty() ? "nothing (kPartialSamples is out of date)" : typeList(lost))
                  << "\n";
        RecordProperty("partial", partial);
    }

    // Written again from the second read: the same bytes.
    ASSERT_EQ(api_iges_write(ZEMOFilePath(twice), second, written, 0), 1);
    EXPECT_EQ(firstDifference(onceText, read_file(twice)), "") << "second write";
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleRoundTrip, ::testing::ValuesIn(kiges_test::per_case_sample_files()),
                         caseName);

} // namespace
