// Plain write interface: header texts, Start text, writing to a path and to a stream, write-read
// round trips, the dump of an entity range, masks by type and by DE, clearing, user data.
#include "iges_api_write.h"

#include "Hb_ErrMgr.h"
#include "IGES_OptionDoc.h"
#include "ZEMOFilePath.h"
#include "iges_api_read.h"
#include "iges_entity.h"
#include "iges_file_info.h"
#include "iges_file_builder.h"
#include "iges_genpoint.h"
#include "iges_line_110.h"
#include "iges_numparse.h"
#include "iges_options.h"
#include "iges_ParamReader.h"
#include "iges_scan.h"
#include "scan_fixture.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <cstdlib>

#include <sys/stat.h>

namespace {

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;
using kiges_test::read_file;
using kiges_test::splitLines;

// Masks set by a test stay in the library after it and would filter the reads of the next one, so
// they are emptied here before the base class does its own cleaning.
class ApiWrite : public kiges_test::WriterTest {
protected:
    void TearDown() override
    {
        // A count of 0 empties the mask; the array pointer may then be null.
        api_iges_mask_entities(0, nullptr);
        api_iges_mask_entities_with_DE(0, nullptr);
        kiges_test::WriterTest::TearDown();
    }
};

bool exists(const std::string& path)
{
    // stat follows links, so a link whose target is gone counts as not existing.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

/// An independent line (a line built from values is dependent until told otherwise).
iges_entityHandle line(double x)
{
    // The line runs from (x, 0, 0) to (x, 1, 0), so different values of x give lines that do not
    // touch.
    iges_entityHandle l(
        new iges_line_110(iges_genpoint3(x, 0.0, 0.0), iges_genpoint3(x, 1.0, 0.0), nullptr));
    // Status 0 makes the line independent, so that the writer takes it as a root. The tests that
    // need a line the writer skips call set_root(0) afterwards.
    l->set_iges_status(0);
    return l;
}

// Reads a file and hands back its roots. A failed read is recorded but does not stop the test,
// since an ASSERT cannot be used in a function that returns a value. Callers therefore check
// Count() before they index the result.
ZEMODynamicArray<iges_entityHandle> readRoots(const std::string& path)
{
    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    EXPECT_EQ(api_iges_read(ZEMOFilePath(path), 1, count, roots), 1) << path;
    return roots;
}

/// The data columns of the lines of one section, trailing blanks removed.
std::vector<std::string> sectionTexts(const std::string& file, char letter)
{
    std::vector<std::string> out;
    for (const std::string& l : splitLines(file)) {
        // Index 72 is column 73, where the section letter stands. Lines of another length are
        // passed over, such as an empty last piece after the final newline.
        if (l.size() == 80 && l[72] == letter) {
            std::string d = l.substr(0, 72);
            // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // text is erased and an empty string is kept for that line.
            d.erase(d.find_last_not_of(' ') + 1);
            out.push_back(d);
        }
    }
    return out;
}

// ---- Records compared across files ------------------------------------------------------------

/// One parameter: a Hollerith string or a number.
struct Param {
    // Tells which of the two other members counts: text when true, value when false.
    bool isString = false;
    std::string text;
    double value = 0.0;
};

/// What an entry of a file says: its directory-entry fields as the library keeps them and its
/// parameters.
struct Record {
    // Set at the very end of readRecord. While it is false the other members may be filled in
    // part, so look at it first.
    bool ok = false;
    int type = 0, form = 0, level = 0, font = 0, weight = 0, colour = 0, xform = 0;
    int blank = 0, subordinate = 0, use = 0;
    std::string label;
    std::vector<Param> params;
};

// Collects the directory fields and the parameters of one entry straight from a scanned file,
// without building an entity. This lets two files be compared by what is written in them. An entry
// whose directory lines or parameters cannot be read comes back with ok false.
Record readRecord(iges_scan& scan, int de)
{
    Record r;
    char lines[iges_base_entity::kDELinesSize];
    if (!iges_base_entity::ir_read_DE_lines(de, scan, lines))
        return r;
    // Gives one directory field as text, by its number in the standard.
    auto field = [&](int n) {
        char text[16];
        iges_base_entity::ir_get_DE_parameter(n, lines, text, scan);
        return std::string(text);
    };
    // Reads a directory field, or a part of it, as an integer. The status field packs several
    // numbers into one: from 00010000 the call with 2, 2 cuts out 01 and gives 1. The start must
    // lie within the text, as substr throws beyond its end.
    auto number = [&](int n, int from = 0, int count = 8) {
        int value = 0;
        const std::string text = field(n).substr(static_cast<std::size_t>(from),
                                                 static_cast<std::size_t>(count));
        iges_parseInt(text.c_str(), nullptr, value);
        return value;
    };
    r.type = number(1);
    r.font = number(4);
    r.level = number(5);
    r.xform = number(7);
    r.blank = number(9, 0, 2);
    r.subordinate = number(9, 2, 2);
    r.use = number(9, 4, 2);
    r.weight = number(12);
    // A positive value is a colour number; a negative one points to a colour definition, with the
    // entry number as its absolute value.
    r.colour = number(13);
    r.form = number(15);
    r.label = field(18);
    int ok = 0;
    // Field 2 is the line where the parameters start and field 14 the number of lines they take.
    // The entry number goes along with them, and ok tells whether the record could be read.
    iges_ParamReader reader(scan, number(2), number(14), de, ok);
    if (!ok)
        return r;
    // The reader counts parameters from 1 while the vector starts at 0, so parameter n ends up at
    // params[n - 1]. The entity type is not among them.
    for (int n = 1; n <= reader.paramCount(); ++n) {
        Param p;
        std::string text;
        // The string form is tried first and anything else has to read as a number. A parameter
        // that is neither is reported as a failure here but keeps its place, so the later ones do
        // not shift.
        if (reader.getString(n, text)) {
            p.isString = true;
            p.text = text;
        } else {
            EXPECT_TRUE(reader.getReal(n, p.value)) << "type " << r.type << " parameter " << n;
        }
        r.params.push_back(p);
    }
    r.ok = true;
    return r;
}

/// Indices of the pointer parameters of a record.
std::set<std::size_t> pointerParams(const Record& r)
{
    std::set<std::size_t> pointers;
    // Type 102 is the one type in these fixtures with pointers among its parameters: a count n,
    // then n entry numbers. For 102,2,11,13 the count is at index 0 and the pointers at 1 and 2. A
    // fixture with another pointing type needs a branch here, or its pointers would be compared as
    // plain numbers.
    if (r.type == 102 && !r.params.empty()) {
        const int n = static_cast<int>(r.params[0].value);
        for (int i = 0; i < n; ++i)
            pointers.insert(static_cast<std::size_t>(i + 1));
    }
    return pointers;
}

/// Compares entry `a` of one file with entry `b` of another, following pointers (transformation,
/// colour definition, pointer parameters) into the entries they name.
void expectSameEntity(iges_scan& scanA, int a, iges_scan& scanB, int b, const std::string& trace)
{
    // Entry numbers may differ between two files that say the same, so a pointer is never compared
    // by its value but by the entries it leads to. The recursion ends because the references in
    // the fixtures form no cycle. The trace grows with each step and shows the way to a
    // difference.
    SCOPED_TRACE(trace + " DE " + std::to_string(a) + " / " + std::to_string(b));
    const Record ra = readRecord(scanA, a);
    const Record rb = readRecord(scanB, b);
    // Returns from this call alone. A caller further up the recursion goes on with its next
    // comparison, so one run can report several differences.
    ASSERT_TRUE(ra.ok);
    ASSERT_TRUE(rb.ok);
    EXPECT_EQ(ra.type, rb.type);
    EXPECT_EQ(ra.form, rb.form);
    EXPECT_EQ(ra.level, rb.level);
    EXPECT_EQ(ra.font, rb.font);
    EXPECT_EQ(ra.weight, rb.weight);
    EXPECT_EQ(ra.blank, rb.blank);
    EXPECT_EQ(ra.subordinate, rb.subordinate);
    EXPECT_EQ(ra.use, rb.use);
    EXPECT_EQ(ra.label, rb.label);
    // Both entries must have a transformation or both must lack one; 0 stands for none. The
    // matrices themselves are compared by following the two numbers.
    EXPECT_EQ(ra.xform == 0, rb.xform == 0);
    if (ra.xform != 0 && rb.xform != 0)
        expectSameEntity(scanA, ra.xform, scanB, rb.xform, trace + " transformation");
    // The signs must agree before the values mean the same thing. Two negative values, say -3 and
    // -5, name the entries 3 and 5 and are followed; otherwise the colour numbers have to be
    // equal.
    EXPECT_EQ(ra.colour < 0, rb.colour < 0);
    if (ra.colour < 0 && rb.colour < 0)
        expectSameEntity(scanA, -ra.colour, scanB, -rb.colour, trace + " colour");
    else
        EXPECT_EQ(ra.colour, rb.colour);
    // The loop below indexes both lists by the length of the first, so unequal lengths have to
    // stop here.
    ASSERT_EQ(ra.params.size(), rb.params.size());
    const std::set<std::size_t> pointers = pointerParams(ra);
    for (std::size_t i = 0; i < ra.params.size(); ++i) {
        SCOPED_TRACE("parameter " + std::to_string(i + 1));
        const Param& pa = ra.params[i];
        const Param& pb = rb.params[i];
        ASSERT_EQ(pa.isString, pb.isString);
        if (pa.isString) {
            EXPECT_EQ(pa.text, pb.text);
        } else if (pointers.count(i) != 0) {
            // A pointer of 0 refers to nothing and must not be followed, but it has to be 0 on
            // both sides.
            EXPECT_EQ(pa.value == 0.0, pb.value == 0.0);
            if (pa.value != 0.0 && pb.value != 0.0)
                expectSameEntity(scanA, static_cast<int>(pa.value), scanB,
                                 static_cast<int>(pb.value), trace + " member");
        } else {
            // The margin is relative for large values and fixed for small ones: 20.5 may differ by
            // 2.05e-11, 0.25 by 1e-12. Without the lower bound of 1.0 a value of 0 would allow no
            // difference at all.
            EXPECT_NEAR(pa.value, pb.value, 1e-12 * std::max(1.0, std::fabs(pa.value)));
        }
    }
}

/// A fixture with transformation, colour definition, directory-entry attributes, a blanked
/// line, a point and a composite curve of two dependent lines.
IgesFileBuilder roundTripFixture()
{
    IgesFileBuilder b;
    // The matrix is a quarter turn about z with a shift of (10, 20, 30). Its dependent status
    // keeps it from being a root; it is reached through the line that uses it.
    const int xform = b.entity(Entity(124, "124,0.,-1.,0.,10.,1.,0.,0.,20.,0.,0.,1.,30.;")
                                   .status("00010000"));
    const int colour = b.entity(Entity(314, "314,10.,20.5,30.,5HGREEN;").status("00010000"));
    // This line carries the directory attributes the comparison looks at, each with a value other
    // than the default, so a field lost on the way shows up. The colour is passed negated, which
    // makes it a pointer to the definition above.
    b.entity(Entity(110, "110,0.,0.,0.,1.,2.,3.;")
                 .level(7)
                 .line_font(2)
                 .line_weight(3)
                 .colour(-colour)
                 .label("EDGE1")
                 .transformation(xform));
    // The first status pair is 01, so the line is blanked. It is still a root, and its positive
    // colour is a plain number, the other case of the colour comparison.
    b.entity(Entity(110, "110,-1.5,0.25,0.,4.,0.5,-2.;").status("01000000").colour(4));
    b.entity(Entity(116, "116,1.,2.,3.;").label("PT"));
    const int m1 = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").status("00010000"));
    const int m2 = b.entity(Entity(110, "110,1.,0.,0.,1.,1.,0.;").status("00010000"));
    // The members have to be added first, because the parameter text holds their entry numbers. An
    // entry takes two directory lines, so the numbers are odd: the members are 11 and 13 and the
    // record reads 102,2,11,13.
    b.entity(Entity(102, "102,2," + std::to_string(m1) + "," + std::to_string(m2) + ";"));
    return b;
}

// ---- Round trips -------------------------------------------------------------------------------

TEST_F(ApiWrite, WriteThenReadKeepsEveryEntity)
{
    iges_options::ir_read_FreePoint = 1;
    const std::string original = roundTripFixture().write(dir(), "original.igs");
    ZEMODynamicArray<iges_entityHandle> first = readRoots(original);
    // The four are the two lines, the point and the composite curve. The matrix, the colour
    // definition and the two member lines are dependent and come in through the entities that
    // refer to them.
    ASSERT_EQ(first.Count(), 4);
    std::vector<int> firstDE;
    for (int i = 0; i < first.Count(); ++i)
        firstDE.push_back(first[i]->DE_line());

    const std::string copy = dir().file("copy.igs");
    int written = 0;
    ASSERT_EQ(api_iges_write(ZEMOFilePath(copy), first, written, 0), 1);
    EXPECT_EQ(written, 4);
    ZEMODynamicArray<iges_entityHandle> second = readRoots(copy);
    ASSERT_EQ(second.Count(), first.Count());

    kiges_test::ScannedText a(read_file(original));
    kiges_test::ScannedText b(read_file(copy));
    // The scan has to be filled before scan() is used below, and the comparison means nothing if
    // either text is rejected.
    ASSERT_EQ(a.checkAndScan(), 1);
    ASSERT_EQ(b.checkAndScan(), 1);
    // Roots are paired by position, so this also checks that writing and reading back keep their
    // order.
    for (int i = 0; i < second.Count(); ++i)
        expectSameEntity(a.scan(), firstDE[static_cast<std::size_t>(i)], b.scan(),
                         second[i]->DE_line(), "root " + std::to_string(i));

    // Written again from what was read back: the same file (but for its name).
    const std::string again = dir().file("agai.igs");
    ASSERT_EQ(api_iges_write(ZEMOFilePath(again), second, written, 0), 1);
    std::string againText = read_file(again);
    // The two names have the same length on purpose. Global records are broken at fixed columns,
    // and a longer name would shift the text behind it and make the files differ in more than the
    // name.
    const std::size_t at = againText.find("8Hagai.igs");
    ASSERT_NE(at, std::string::npos);
    // Ten characters are replaced: the 2 of the prefix 8H and the 8 of the name.
    againText.replace(at, 10, "8Hcopy.igs");
    EXPECT_EQ(againText, read_file(copy));
}

TEST_F(ApiWrite, WritingTheSameEntitiesTwiceGivesTwoEqualFiles)
{
    const std::string original = roundTripFixture().write(dir(), "original.igs");
    ZEMODynamicArray<iges_entityHandle> roots = readRoots(original);
    int written = 0;
    // The same handles go through the writer twice, so anything the first write leaves behind in
    // the entities would show as a difference in the second file.
    ASSERT_EQ(api_iges_write(ZEMOFilePath(dir().file("one.igs")), roots, written, 0), 1);
    ASSERT_EQ(api_iges_write(ZEMOFilePath(dir().file("two.igs")), roots, written, 0), 1);
    const std::string one = read_file(dir().file("one.igs"));
    std::string two = read_file(dir().file("two.igs"));
    // Only the file name of Global parameter 4 differs.
    const std::size_t at = two.find("7Htwo.igs");
    ASSERT_NE(at, std::string::npos);
    // Nine characters: 7H and the seven of two.igs. Both names are equally long, so the rest of
    // the section stays in place.
    two.replace(at, 9, "7Hone.igs");
    EXPECT_EQ(one, two);
}

// ---- Writing to a path and to a stream --------------------------------------------------------

TEST_F(ApiWrite, PathFormReportsAndCleansUp)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    int written = 0;

    const std::string good = dir().file("good.igs");
    ASSERT_EQ(api_iges_write(ZEMOFilePath(good), entities, written, 0), 1);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(messages.count(893), 16);
    EXPECT_EQ(messages.messages().front().text.substr(0, 30), "\n----------------------------I");
    ASSERT_TRUE(messages.has(876));
    EXPECT_EQ(messages.last(876)->text, "\nTotal No. of Root  Entities   Written: 1\n");
    // Message 899 has to be the very last one, after the total of message 876.
    EXPECT_EQ(messages.ids().back(), 899);
    EXPECT_EQ(readRoots(good).Count(), 1);

    // A path that cannot be opened.
    messages.clear();
    // The folders on the way do not exist, so the file cannot be created. The message names the
    // full path as given.
    const std::string bad = dir().file("no/such/folder/x.igs");
    EXPECT_EQ(api_iges_write(ZEMOFilePath(bad), entities, written, 0), 0);
    ASSERT_TRUE(messages.has(820));
    EXPECT_EQ(messages.last(820)->text, "Not a valid IGES file: " + bad);

    // Nothing written or nothing given: no file is left behind.
    iges_entityHandle nonRoot = line(1.0);
    // With its root mark taken away the line is not written by itself. As it is the sole entry,
    // the write ends with nothing to show and answers 0, just as for an empty array.
    nonRoot->set_root(0);
    ZEMODynamicArray<iges_entityHandle> nothing;
    nothing.Add(nonRoot);
    const std::string empty = dir().file("empty.igs");
    EXPECT_EQ(api_iges_write(ZEMOFilePath(empty), nothing, written, 0), 0);
    EXPECT_FALSE(exists(empty));
    EXPECT_EQ(api_iges_write(ZEMOFilePath(empty), ZEMODynamicArray<iges_entityHandle>(), written,
                             0),
              0);
    EXPECT_FALSE(exists(empty));

    // An abort passes on and removes the unfinished file.
    Hb_ErrMgr::setAbortRequested(true);
    const std::string aborted = dir().file("aborted.igs");
    // An abort is not turned into an answer of 0 as other failures are: the exception reaches the
    // caller, after the cleaning up.
    EXPECT_THROW(api_iges_write(ZEMOFilePath(aborted), entities, written, 0), ZEMOAbortException);
    Hb_ErrMgr::setAbortRequested(false);
    EXPECT_FALSE(exists(aborted));
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(ApiWrite, PathFormReplacesTheFileOnlyOnceItIsFinished)
{
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    ZEMODynamicArray<iges_entityHandle> nothing;
    int written = 0;
    const std::string old = "an earlier file\n";
    const std::string keep = dir().write("keep.igs", old);
    // Mode 0640 is not what a new file gets under the usual umask of 022, which would be 0644. The
    // check further down can thus tell kept permissions from default ones.
    ASSERT_EQ(::chmod(keep.c_str(), 0640), 0);

    // A write that fails leaves the file as it was; one that finishes replaces it and keeps
    // its permissions.
    EXPECT_EQ(api_iges_write(ZEMOFilePath(keep), nothing, written, 0), 0);
    EXPECT_EQ(read_file(keep), old);
    Hb_ErrMgr::setAbortRequested(true);
    // The entities are good this time, so the write is stopped by the abort and not for want of
    // content. The earlier file has to survive this way of failing too.
    EXPECT_THROW(api_iges_write(ZEMOFilePath(keep), entities, written, 0), ZEMOAbortException);
    Hb_ErrMgr::setAbortRequested(false);
    EXPECT_EQ(read_file(keep), old);
    ASSERT_EQ(api_iges_write(ZEMOFilePath(keep), entities, written, 0), 1);
    EXPECT_EQ(iges_lastWriteError(), 0);
    EXPECT_EQ(readRoots(keep).Count(), 1);
    struct stat info {};
    ASSERT_EQ(::stat(keep.c_str(), &info), 0);
    // The mask drops the bits for the kind of file and leaves the permission bits to compare.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Global parameter 4 names the file, not the temporary one.
    EXPECT_NE(read_file(keep).find("8Hkeep.igs"), std::string::npos);

    // A link is followed: the file it names is replaced, the link stays.
    const std::string real = dir().write("real.igs", old);
    const std::string link = dir().file("link.igs");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_EQ(api_iges_write(ZEMOFilePath(link), entities, written, 0), 1);
    // lstat looks at the link itself. stat would follow it and report a regular file even if the
    // link had been kept.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readRoots(real).Count(), 1);

    // The system's reason of a failure.
    EXPECT_EQ(api_iges_write(ZEMOFilePath(dir().file("no/x.igs")), entities, written, 0), 0);
    // The error number is that of the system for the last write: ENOENT because the folder is
    // missing. A write that succeeds sets it back to 0, as checked above.
    EXPECT_EQ(iges_lastWriteError(), ENOENT);
    // Here the target is the folder itself, which exists but cannot be replaced by a file, hence a
    // different reason.
    EXPECT_EQ(api_iges_write(ZEMOFilePath(dir().path()), entities, written, 0), 0);
    EXPECT_EQ(iges_lastWriteError(), EISDIR);

    // No temporary file is left in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir().path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST_F(ApiWrite, DefinedHeaderValuesAreWrittenWithoutRounding)
{
    IGES_FILE_INFO header{};
    // The defaults go in first, so that the fields not set below have usable values when the whole
    // record is defined.
    iges_setDefaultFileInfo(header);
    header.model_scale = 2.0;
    header.max_coordinate = 0.057518;
    header.line_weight_grades = 3;
    header.max_line_width = 0.000394;
    api_iges_define_header(header);
    iges_options::iw_write_unit = 1;
    // The tolerance is given in millimetres and written in the unit of the file. The factor 25.4
    // cancels out in inches, and 5.5076e-11 has to appear with all its digits.
    IGES_OptionDoc::setWriteTolInMM(5.5076e-11 * 25.4);
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    int written = 0;
    const std::string path = dir().file("inch.igs");
    ASSERT_EQ(api_iges_write(ZEMOFilePath(path), entities, written, 0), 1);
    std::string global;
    // A parameter may be split over two lines of the section, so the lines are joined before
    // searching.
    for (const std::string& text : sectionTexts(read_file(path), 'G'))
        global += text;
    // These are parameters 13 to 17 in a row: scale, unit flag, unit name, number of line weights
    // and greatest width. The small width must not be rounded to 0.000.
    EXPECT_NE(global.find(",2.000,1,2HIN,3,0.000394,"), std::string::npos) << global;
    // Resolution and largest coordinate are parameters 19 and 20. They need a search of their own,
    // as the date in parameter 18 stands between them and the group above.
    EXPECT_NE(global.find(",5.5076e-11,0.057518,"), std::string::npos) << global;
}

TEST_F(ApiWrite, StreamFormNeverRemovesTheNamedFile)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    int written = 0;
    // The stream is checked before the entities matter. The message does not use the name given,
    // even though there is one.
    EXPECT_EQ(api_iges_write(nullptr, "x.igs", ZEMODynamicArray<iges_entityHandle>(), written, 0),
              0);
    ASSERT_TRUE(messages.has(820));
    EXPECT_EQ(messages.last(820)->text, "Not a valid IGES file: \"Name not known\"");

    // The name is only a label: a file of that name is left alone, also when nothing is written.
    const std::string label = dir().write("label.igs", "precious");
    iges_entityHandle nonRoot = line(1.0);
    nonRoot->set_root(0);
    ZEMODynamicArray<iges_entityHandle> nothing;
    nothing.Add(nonRoot);
    kiges_test::MemoryStream out;
    // The write fails for want of a root, which for the path form means cleaning up. With a stream
    // the label must not be taken for a file to remove, so the content is checked afterwards.
    EXPECT_EQ(api_iges_write(out.get(), label.c_str(), nothing, written, 0), 0);
    EXPECT_EQ(read_file(label), "precious");

    // A stream write names the file in the Global section and leaves the stream open.
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    kiges_test::MemoryStream good;
    // The folders need not exist, since nothing is opened by this name. Just its last part goes
    // into the Global section, nine characters long and so written 9Hnamed.igs.
    EXPECT_EQ(api_iges_write(good.get(), "/some/where/named.igs", entities, written, 0), 1);
    const std::string text = good.text();
    EXPECT_NE(text.find("9Hnamed.igs,"), std::string::npos);
    // fputc gives back the character if the stream still accepts output. The text was copied
    // before, so the extra character does not disturb the search.
    EXPECT_EQ(std::fputc('x', good.get()), 'x');
}

// ---- Header texts and Start text ------------------------------------------------------------

TEST_F(ApiWrite, HeaderTexts)
{
    EXPECT_EQ(api_iges_define_author("Jane"), 1);
    char* author = nullptr;
    char* organisation = nullptr;
    char* sending = nullptr;
    char* receiving = nullptr;
    // The four pointers lead into the header record itself and are not copies. They must not be
    // freed, and they show later definitions without being fetched again, which the checks below
    // make use of.
    EXPECT_EQ(api_iges_get_header_new(author, organisation, sending, receiving), 1);
    EXPECT_EQ(author, iges_getHeaderRecord().author);
    EXPECT_STREQ(author, "Jane");

    EXPECT_EQ(api_iges_define_header("A", "O", "S", "R"), 1);
    // A null text means leave as it is, so the four values of the call before have to remain.
    EXPECT_EQ(api_iges_define_header(nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(author, "A");
    EXPECT_STREQ(organisation, "O");
    EXPECT_STREQ(sending, "S");
    EXPECT_STREQ(receiving, "R");

    const std::string longText(140, 'L');
    api_iges_define_orgn(longText.c_str());
    // Of the 140 characters the first 128 are kept; a longer text is cut without an error.
    EXPECT_EQ(std::string(organisation), longText.substr(0, 128));

    // This form also takes the number of line weights and the greatest width. Unlike a null text,
    // a zero is a value and is stored.
    EXPECT_EQ(api_iges_define_header("A2", nullptr, nullptr, nullptr, 0, 0.0), 1);
    EXPECT_STREQ(author, "A2");
    EXPECT_EQ(iges_getHeaderRecord().line_weight_grades, 0);
    EXPECT_EQ(iges_getHeaderRecord().max_line_width, 0.0);

    // A whole record, its texts not terminated: each is cut within its field.
    IGES_FILE_INFO record{};
    // Fills the array to its last byte and leaves no terminator, so a plain string copy would run
    // on into the next field.
    std::memset(record.author, 'a', sizeof record.author);
    std::memset(record.unit_name, 'u', sizeof record.unit_name);
    record.unit_flag = 6;
    EXPECT_EQ(api_iges_define_header(record), 1);
    // One byte less than the field, because the last one has to hold the terminator.
    EXPECT_EQ(std::strlen(iges_getHeaderRecord().author), sizeof record.author - 1);
    EXPECT_EQ(std::strlen(iges_getHeaderRecord().unit_name), sizeof record.unit_name - 1);
    EXPECT_EQ(iges_getHeaderRecord().unit_flag, 6);

    // The defined texts reach the Global section.
    api_iges_define_header("Writer", "Works", "Sender", "Receiver");
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    kiges_test::MemoryStream out;
    int written = 0;
    ASSERT_EQ(api_iges_write(out.get(), "h.igs", entities, written, 0), 1);
    std::string global;
    for (const std::string& l : sectionTexts(out.text(), 'G'))
        global += l;
    EXPECT_NE(global.find("6HSender,"), std::string::npos) << global;
    EXPECT_NE(global.find("8HReceiver,"), std::string::npos);
    // Author and organisation are neighbours in the section, so one search covers both together
    // with their order.
    EXPECT_NE(global.find("6HWriter,5HWorks,"), std::string::npos);
}

TEST_F(ApiWrite, StartSectionDefinitions)
{
    char* text = nullptr;
    char marker[] = "unchanged";
    // The pointer is set to a known text first. With nothing defined the call answers 0 and must
    // leave it alone, so a caller cannot take the answer's text for granted.
    text = marker;
    EXPECT_EQ(api_get_iges_start_section(&text), 0);
    EXPECT_EQ(text, marker);

    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    // Writes one line entity to memory and returns the Start lines of the result, which shows the
    // definition in force at that moment.
    auto startOfWrite = [&] {
        kiges_test::MemoryStream out;
        int written = 0;
        EXPECT_EQ(api_iges_write(out.get(), "s.igs", entities, written, 0), 1);
        return sectionTexts(out.text(), 'S');
    };
    // Without a definition the banner carries the library's version.
    EXPECT_EQ(startOfWrite(), (std::vector<std::string>{
                                  "IGES file written by the Norvel Kiges translator, version 22.0.50"}));

    // Passing null is not the same as defining nothing: it answers 0 but sets the built-in text,
    // which then replaces the banner in the next file.
    EXPECT_EQ(api_define_iges_start_section(nullptr), 0);
    api_get_iges_start_section(&text);
    EXPECT_STREQ(text, "ORMA data in IGES format");
    EXPECT_EQ(startOfWrite(), (std::vector<std::string>{"ORMA data in IGES format"}));

    // A long text, a short one and null in turn: the last call decides, and nothing of the longer
    // text may remain behind the shorter one.
    api_define_iges_start_section("a much longer Start text than the next one");
    api_define_iges_start_section("A");
    api_define_iges_start_section(nullptr);
    api_get_iges_start_section(&text);
    EXPECT_STREQ(text, "ORMA data in IGES format");

    // Defining the text handed out keeps it.
    api_define_iges_start_section("Own text\nsecond line");
    api_get_iges_start_section(&text);
    // The argument is the text the library handed out itself. It has to be taken over before the
    // former definition is released, or the new one would be read from freed memory.
    api_define_iges_start_section(text);
    // A newline in the definition starts a new Start line.
    EXPECT_EQ(startOfWrite(), (std::vector<std::string>{"Own text", "second line"}));
}

// ---- Dump ---------------------------------------------------------------------------------------

TEST_F(ApiWrite, DumpOfAnEntityRange)
{
    IgesFileBuilder b;
    b.start("the part's own Start text");
    b.global_parameter(21, kiges_test::hollerith("Part Author"));
    // The matrix is dependent and no case asks for it. It gets into a dump through the line that
    // refers to it, and does not add to the number of roots there.
    const int xform = b.entity(Entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;")
                                   .status("00010000"));
    const int l1 = b.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").transformation(xform));
    const int l2 = b.entity(110, "110,0.,1.,0.,1.,1.,0.;");
    const int l3 = b.entity(110, "110,0.,2.,0.,1.,2.,0.;");
    const std::string part = b.write(dir(), "part.igs");
    kiges_test::ScannedText input(read_file(part));
    ASSERT_EQ(input.checkAndScan(), 1);

    struct Case {
        const char* name;
        int from;
        int to;
        std::vector<int> chosen;
    };
    // The entries are 1 for the matrix and 3, 5 and 7 for the lines. An end below the start, such
    // as 0 or 3 to 2, means the one entry at the start. A start at 4 falls on the second line of
    // entry 3, so 4 to 7 takes 5 and 7.
    const Case cases[] = {
        {"one entity", l2, 0, {l2}},
        {"with what it references", l1, l1 - 1, {l1}},
        {"a range", l1, l3, {l1, l2, l3}},
        {"a range starting between entries", l2 - 1, l3, {l2, l3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = dir().file("part_DE" + std::to_string(c.from) + ".igs");
        // The name comes from the requested start and not from the first entry found, so the last
        // case gives part_DE4.igs although 5 is the first one dumped.
        EXPECT_EQ(iges_dumpFileName(part.c_str(), c.from), name);
        ASSERT_TRUE(api_iges_dump(part.c_str(), c.from, c.to));
        ASSERT_TRUE(exists(name));
        const std::string text = read_file(name);
        ZEMODynamicArray<iges_entityHandle> roots = readRoots(name);
        ASSERT_EQ(roots.Count(), static_cast<int>(c.chosen.size()));
        kiges_test::ScannedText dumped(text);
        ASSERT_EQ(dumped.checkAndScan(), 1);
        // The dump gives its entries new numbers, so the chosen ones are matched with the roots by
        // position and their references are followed in both files.
        for (std::size_t i = 0; i < c.chosen.size(); ++i)
            expectSameEntity(input.scan(), c.chosen[i], dumped.scan(),
                             roots[static_cast<int>(i)]->DE_line(), "dumped");
        // The dump repeats the file's Start text and Global section.
        EXPECT_EQ(sectionTexts(text, 'S'), (std::vector<std::string>{"the part's own Start text"}));
        EXPECT_STREQ(dumped.header.author, "Part Author");
        EXPECT_STREQ(dumped.header.sender_product_id, "kiges test");
        // The file name is the one header value that is not repeated from the source: it has to be
        // that of the dump.
        EXPECT_STREQ(dumped.header.file_name, ("part_DE" + std::to_string(c.from) + ".igs").c_str());
        // The second and third case start at the same entry and so share a file name. Without
        // removing it, the check that the file exists could be met by the one from the case
        // before.
        std::remove(name.c_str());
    }
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(ApiWrite, DumpAnswers)
{
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const std::string part = b.write(dir(), "part.igs");

    // A null path, an entry number of 0 and a missing file are failures and answer false. A good
    // file in which the range meets no entry is not a failure, as the next check shows.
    EXPECT_FALSE(api_iges_dump(nullptr, 1, 0));
    EXPECT_FALSE(api_iges_dump(part.c_str(), 0, 0));
    EXPECT_FALSE(api_iges_dump(dir().file("missing.igs").c_str(), 1, 0));
    // Nothing chosen: true, and no file.
    EXPECT_TRUE(api_iges_dump(part.c_str(), 3, 0));
    EXPECT_FALSE(exists(dir().file("part_DE3.igs")));
    // An output that cannot be opened.
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // A folder with the name of the output makes the open fail whatever rights the user has, which
    // a read-only file would not do for root.
    ASSERT_EQ(::mkdir(dir().file("part_DE1.igs").c_str(), 0700), 0);
    EXPECT_FALSE(api_iges_dump(part.c_str(), 1, 0));
    EXPECT_TRUE(messages.has(820));
    ::rmdir(dir().file("part_DE1.igs").c_str());

    struct Name {
        const char* path;
        int de;
        const char* name;
    };
    // The extension is cut from the last part of the path alone: the dot in the folder a.b does
    // not count, and a name that is nothing but .igs is kept whole. The new ending is in lower
    // case even where the old one was not.
    const Name names[] = {
        {"part.igs", 5, "part_DE5.igs"},         {"/a/b/part.iges", 7, "/a/b/part_DE7.igs"},
        {"/a.b/part", 1, "/a.b/part_DE1.igs"},   {"C:\\x\\m.IGS", 3, "C:\\x\\m_DE3.igs"},
        {".igs", 1, ".igs_DE1.igs"},
    };
    for (const Name& n : names)
        EXPECT_EQ(iges_dumpFileName(n.path, n.de), n.name) << n.path;
}

TEST_F(ApiWrite, DumpEntityWritesWithTheDumpWriter)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    int written = 0;
    const std::string path = dir().file("dumped.igs");
    // This form takes entities and the path of the output, unlike api_iges_dump, which picks
    // entries out of an existing file. Message 920 tells it from an ordinary write.
    EXPECT_EQ(api_iges_dump_entity(path.c_str(), entities, written, 0), 1);
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(messages.has(920));
    EXPECT_EQ(readRoots(path).Count(), 1);
    EXPECT_EQ(api_iges_dump_entity(dir().file("no/folder.igs").c_str(), entities, written, 0), 0);
    EXPECT_TRUE(messages.has(820));
}

// ---- Masks -------------------------------------------------------------------------------------

TEST_F(ApiWrite, MasksByTypeAndByDE)
{
    iges_options::ir_read_FreePoint = 1;
    IgesFileBuilder b;
    const int l1 = b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const int p1 = b.entity(116, "116,1.,2.,3.;");
    const int l2 = b.entity(110, "110,0.,1.,0.,1.,1.,0.;");
    const int p2 = b.entity(116, "116,4.,5.,6.;");
    const std::string path = b.write(dir(), "masked.igs");

    const int type116[] = {116};
    // Deliberately not in ascending order, so that the query below can show whether the order
    // given is kept.
    const int de[] = {l2, p1};
    struct Case {
        const char* name;
        int inclusive;
        bool byType;
        std::vector<int> read;
    };
    // The entries are 1, 3, 5 and 7, lines and points in turn. The entry mask holds 5 and 3, so
    // leaving them out gives 1 and 7, and reading just them gives 3 and 5. The inclusive option
    // turns the same mask from a list to skip into a list to read.
    const Case cases[] = {
        {"type mask leaves points out", 0, true, {l1, l2}},
        {"inclusive type mask reads only points", 1, true, {p1, p2}},
        {"DE mask leaves entries out", 0, false, {l1, p2}},
        {"inclusive DE mask reads only those", 1, false, {p1, l2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_options::ir_mask_inclusive = c.inclusive;
        // One of the two masks gets a count of 0 in each case and is thereby emptied, so the
        // result comes from the other one alone, without traces of the case before.
        api_iges_mask_entities(c.byType ? 1 : 0, type116);
        api_iges_mask_entities_with_DE(c.byType ? 0 : 2, de);
        ZEMODynamicArray<iges_entityHandle> roots = readRoots(path);
        std::vector<int> read;
        for (int i = 0; i < roots.Count(); ++i)
            read.push_back(roots[i]->DE_line());
        // Both lists are sorted because the case is about which entries are read and not about
        // their order.
        std::sort(read.begin(), read.end());
        std::vector<int> expected = c.read;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(read, expected);
    }

    int count = -1;
    int* values = nullptr;
    api_iges_mask_entities_with_DE(2, de);
    // The array handed out belongs to the caller and has to be freed with delete[]. It holds the
    // numbers in the order they were given, 5 before 3.
    EXPECT_EQ(api_iges_get_mask_entities_with_DE(count, values), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(values[0], l2);
    EXPECT_EQ(values[1], p1);
    delete[] values;

    // With a count of 0 the array is not looked at; the call empties the type mask.
    api_iges_mask_entities(0, type116);
    int array[1] = {0};
    int* untouched = array;
    values = untouched;
    // For an empty mask the count becomes 0 and the pointer is left as it was. A caller must not
    // free it in that case, as it may point to something of its own, like the local array here.
    EXPECT_EQ(api_iges_get_mask_entities(count, values), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(values, untouched);
}

// ---- Clearing and user data ------------------------------------------------------------------

TEST_F(ApiWrite, CloseAndRefreshClearTheCounters)
{
    // Two lists, because the counters differ in type. A counter that closing and refreshing have
    // to clear should be added here, or nothing would check it.
    long* longs[] = {&iges_options::n_entities_processed, &iges_options::n_root_entities_hidden,
                     &iges_options::n_root_entities_nongeom, &iges_options::ir_no_lines,
                     &iges_options::ir_no_lines_scanned};
    int* ints[] = {&iges_options::ir_total_entcount, &iges_options::iw_nface,
                   &iges_options::iw_cface,          &iges_options::iw_nmsbo,
                   &iges_options::iw_cmsbo,          &iges_options::iw_ncurve,
                   &iges_options::iw_ccurve,         &iges_options::iw_npt,
                   &iges_options::iw_cpt};
    // Any value but 0 will do; it makes sure that the zeros found afterwards come from the call
    // and not from a fresh start.
    auto setAll = [&] {
        for (long* l : longs)
            *l = 5;
        for (int* i : ints)
            *i = 5;
    };
    auto expectCleared = [&] {
        for (long* l : longs)
            EXPECT_EQ(*l, 0);
        for (int* i : ints)
            EXPECT_EQ(*i, 0);
    };
    const int type[] = {110};
    api_iges_mask_entities(1, type);
    setAll();
    EXPECT_EQ(api_refresh_log_data(), 1);
    expectCleared();
    // Refreshing is for the counters alone, so the mask set before has to be still there. Closing
    // empties both masks, as checked below.
    EXPECT_FALSE(iges_typeMaskIsEmpty());

    setAll();
    // The array is used again as a list of entry numbers; the value has no meaning here beyond
    // making the mask non-empty.
    api_iges_mask_entities_with_DE(1, type);
    api_define_iges_start_section("stays");
    // The text is owned by the option, so the former one is freed before the pointer is replaced;
    // delete[] accepts null. The new one comes from new[] to match, since closing releases it.
    delete[] iges_options::ir_start_section_str;
    iges_options::ir_start_section_str = new char[5]{'r', 'e', 'a', 'd', '\0'};
    EXPECT_EQ(api_iges_close(), 1);
    expectCleared();
    EXPECT_TRUE(iges_typeMaskIsEmpty());
    EXPECT_TRUE(iges_deMaskIsEmpty());
    // There are two Start texts: the one read from a file goes when the interface is closed, while
    // the one defined for writing stays for the next write.
    EXPECT_EQ(iges_options::ir_start_section_str, nullptr);
    EXPECT_STREQ(iges_getDefinedStartText(), "stays");
    EXPECT_EQ(api_iges_initialize(), 1);
}

TEST(ApiUserData, HoldsAnIntOrAPointer)
{
    ZEMOIgesUserData data;
    int i = -1;
    void* p = &i;
    // A fresh object gives 0 and null. Both variables hold something else beforehand, so the check
    // proves that GetValue writes to them.
    data.GetValue(i);
    EXPECT_EQ(i, 0);
    data.GetValue(p);
    EXPECT_EQ(p, nullptr);
    data.SetValue(42);
    data.GetValue(i);
    EXPECT_EQ(i, 42);
    int target = 0;
    // The cast to void* names the pointer form of SetValue plainly, apart from the int form used
    // above.
    data.SetValue(static_cast<void*>(&target));
    ZEMOIgesUserData copy;
    // Assignment has to carry over the kind of value along with the value. The pointer is copied
    // and not what it points to, so the object it refers to must outlive both holders.
    copy = data;
    copy.GetValue(p);
    EXPECT_EQ(p, &target);
}

} // namespace
