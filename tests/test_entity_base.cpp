// Entity base classes: reading and writing of the directory-entry record, the status numbers,
// JAMA mode, damaged entries, the reading and writing protocol with its parameter walk, the
// display attributes and the handles.
#include "iges_entity.h"

#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_file_builder.h"
#include "iges_genpoint.h"
#include "iges_numparse.h"
#include "iges_options.h"
#include "iges_paramwrite.h"
#include "iges_scan.h"
#include "message_recorder.h"
#include "samples.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiges_test::Entity;
using kiges_test::IgesFileBuilder;

// ---- Test entity class ---------------------------------------------------------------------

class TestEntity;

// Derived from the handle of a class that is only declared so far, so that TestEntity can hold a
// handle to its own type as a member.
class TestEntityHandle : public iges_handle<TestEntity> {
public:
    using iges_handle::iges_handle;
};

/// Number of TestEntity objects alive, to see handles release them.
int g_alive = 0;

/// An entity class built the way every entity class is: a reading constructor and a writer
/// driven by one parameter walk (integer, real, string, pointer, counted list).
class TestEntity : public iges_entity {
public:
    // Type 900 is the one whose walk has parameters. Any other number, such as 901, gives an
    // entity whose record holds nothing but the type.
    explicit TestEntity(int type = 900) : m_type(type) { ++g_alive; }
    /// Reads the D lines only (`withRecord` false) or the whole entity.
    TestEntity(int DE, iges_scan& scan, bool withRecord = true, unsigned flags = 0)
        : iges_entity(DE, scan), m_type(scan.get_entity_type((DE - 1) / 2))
    {
        // Every constructor, the copying one included, adds one, because the destructor always
        // takes one away.
        ++g_alive;
        if (withRecord)
            readParameters(
                scan, [this](auto& v) { walk(*this, v); },
                [this](const iges_paramIn& in) {
                    // Runs once the walk is done and decides validity. Only missing parameters
                    // make the entity invalid; bad references are counted but tolerated. If the
                    // record is never opened, both counts keep their -1.
                    m_missing = in.missing();
                    m_badRefs = in.badRefs();
                    return in.missing() == 0;
                },
                flags);
    }
    // Copies the base and the type only. The parameters stay at their defaults, so a copy is not a
    // full duplicate.
    TestEntity(const TestEntity& other) : iges_entity(other), m_type(other.m_type) { ++g_alive; }
    ~TestEntity() override { --g_alive; }

    int entity_id() const override { return m_type; }
    int read_from_iges_file(FILE*) override { return 1; }
    int write_to_iges_file(FILE* de, FILE* pd) override
    {
        return writeParameters(de, pd, entity_id(), [this](auto& v) { walk(*this, v); });
    }
    int convert() override { return 1; }

    using iges_entity::readReferences;

    // The one description of the record, shared by reading, writing and printing. The order of the
    // calls is the order of the parameters in the file. Self is deduced as const or non-const, so
    // the same body serves visitors that fill the fields and visitors that only look at them.
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        if (s.m_type != 900)
            return; // other types carry no parameters the test keeps
        v.integer(s.m_int);           // 1 integer
        v.real(s.m_real);             // 2 real
        v.string(s.m_text);           // 3 Hollerith string
        // readTest is handed over as the factory, so reading this field reads the referenced
        // entity as well.
        v.ref(s.m_ref, &readTest);    // 4 pointer to another test entity
        // The second argument is the number of parameters per item: 1 for a list of reals, 2 in
        // PointEntity, whose items are 2D points. It lets a count that the rest of the record
        // cannot hold be refused.
        v.count(s.m_n, 1);            // 5 count
        // Has to come after the count and before the loop: in a read the list is empty until it is
        // sized here, and the loop would otherwise read nothing.
        v.size(s.m_list, s.m_n);      // 6.. reals
        for (auto& x : s.m_list)
            v.real(x);
    }

    // Returns an empty handle for an entity that turned out invalid, which also frees it. A
    // reference read through this factory is therefore either empty or valid.
    static TestEntityHandle readTest(int DE, iges_scan& scan)
    {
        TestEntityHandle h(new TestEntity(DE, scan));
        return h->is_Valid() ? h : TestEntityHandle();
    }

    int m_type;
    int m_int = 0;
    double m_real = 0.0;
    std::string m_text;
    TestEntityHandle m_ref;
    // Stays 0 when the count in the file is refused, so no list is read after it.
    int m_n = 0;
    std::vector<double> m_list;
    // -1 means that the check after the walk never ran, which is how the tests see that a record
    // was not opened.
    int m_missing = -1;
    int m_badRefs = -1;
};

/// A class whose walk holds points: a 3D point and a counted list of 2D points.
class PointEntity : public iges_entity {
public:
    PointEntity() = default;
    PointEntity(int DE, iges_scan& scan) : iges_entity(DE, scan)
    {
        // No check of its own is passed, so here the reading protocol alone decides whether the
        // entity is valid.
        readParameters(scan, [this](auto& v) { walk(*this, v); });
    }
    int entity_id() const override { return 902; }
    int read_from_iges_file(FILE*) override { return 1; }
    int write_to_iges_file(FILE* de, FILE* pd) override
    {
        return writeParameters(de, pd, entity_id(), [this](auto& v) { walk(*this, v); });
    }
    int convert() override { return 1; }

    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.point(s.m_origin);
        // Each corner takes two reals, so n corners need 2n more parameters in the record.
        v.count(s.m_n, 2);
        v.size(s.m_corners, s.m_n);
        for (auto& p : s.m_corners)
            v.point(p);
    }

    // Empty in an entity that was not read. The walk then writes the point as three zeros, as the
    // PointFields test shows.
    iges_genpoint3Handle m_origin;
    int m_n = 0;
    std::vector<iges_genpoint2Handle> m_corners;
};

// Walks of const and non-const objects must both compile (the printing visitors get const).
template <class V>
void walkConst(const TestEntity& e, V& v)
{
    // Deduces Self as const TestEntity, so a walk that changed its object outside the visitor
    // would no longer compile.
    TestEntity::walk(e, v);
}

// ---- Helpers -------------------------------------------------------------------------------

/// A fixture file on disk, opened and scanned.
class ScannedFile {
public:
    // Writes the text to a temporary file, opens it in binary mode so that no line end is
    // converted, and scans it. ok() is false if the scan does not answer 1, so tests check it
    // before they trust the counts.
    explicit ScannedFile(const std::string& text)
    {
        m_path = m_dir.write("fixture.igs", text);
        m_file = std::fopen(m_path.c_str(), "rb");
        m_scan = std::make_unique<iges_scan>(m_file);
        int roots = 0;
        m_ok = m_scan->check_and_scan_file(m_info, roots, nullptr) == 1;
    }
    ~ScannedFile()
    {
        // The scanner goes first because it works on the streams that are closed after it.
        m_scan.reset();
        if (m_file)
            std::fclose(m_file);
        for (FILE* f : m_others)
            std::fclose(f);
    }
    ScannedFile(const ScannedFile&) = delete;
    ScannedFile& operator=(const ScannedFile&) = delete;

    bool ok() const { return m_ok; }
    iges_scan& scan() { return *m_scan; }
    /// Makes the scanner read `text` from now on (its counts stay those of the scanned file).
    void replaceStream(const std::string& text)
    {
        // The scan results and the first file are kept. This lets a test give the scanner damaged
        // bytes while its counts still say that the entry exists. The new stream stays open until
        // the destructor closes it.
        const std::string path = m_dir.write("other.igs", text);
        FILE* f = std::fopen(path.c_str(), "rb");
        m_others.push_back(f);
        m_scan->set_filename(f);
    }

private:
    // Declared first and so destroyed last, after the destructor body has closed the files inside
    // it.
    kiges_test::TempDir m_dir;
    std::string m_path;
    FILE* m_file = nullptr;
    std::vector<FILE*> m_others;
    std::unique_ptr<iges_scan> m_scan;
    iges_scan_infoHandle m_info;
    bool m_ok = false;
};

/// A write under way: counters at 0, the shared buffer, and two temporary streams.
class WriteSession {
public:
    WriteSession()
    {
        iges_resetParamCounters();
        iges_createParamBuffer();
        m_de = std::tmpfile();
        m_pd = std::tmpfile();
    }
    ~WriteSession()
    {
        iges_releaseParamBuffer();
        iges_resetParamCounters();
        std::fclose(m_de);
        std::fclose(m_pd);
    }
    WriteSession(const WriteSession&) = delete;
    WriteSession& operator=(const WriteSession&) = delete;

    FILE* de() const { return m_de; }
    FILE* pd() const { return m_pd; }
    // Returns everything written so far and leaves the stream ready for more. The position is at
    // the end after a write, so ftell gives the size.
    static std::string contents(FILE* f)
    {
        std::fflush(f);
        const long end = std::ftell(f);
        std::string text(static_cast<std::size_t>(end), '\0');
        std::rewind(f);
        const std::size_t got = std::fread(&text[0], 1, text.size(), f);
        text.resize(got);
        // C requires a repositioning between reading and writing on one stream, and the next
        // entity must be added at the end.
        std::fseek(f, 0, SEEK_END);
        return text;
    }
    std::string deText() const { return contents(m_de); }
    std::string pdText() const { return contents(m_pd); }
    /// The D lines written so far, without their line ends (80 columns each expected).
    std::vector<std::string> deLines() const { return splitLines(deText()); }
    /// Columns 1-64 of the P lines written so far, trailing blanks removed, concatenated.
    std::string pdData() const
    {
        std::string data;
        for (const std::string& line : splitLines(pdText())) {
            // The columns after 64 hold the back pointer and the sequence number, which are not
            // part of the record.
            std::string d = line.substr(0, 64);
            // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
            // the whole piece is erased.
            d.erase(d.find_last_not_of(' ') + 1);
            data += d;
        }
        return data;
    }
    static std::vector<std::string> splitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            // Only CR LF ends a line. "ab\r\ncd\r\n" gives "ab" and "cd" with no empty piece at
            // the end, and a last line without an end is still returned.
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

private:
    FILE* m_de = nullptr;
    FILE* m_pd = nullptr;
};

/// Sets the JAMA write option for the object's lifetime.
class ScopedJama {
public:
    // The old value is read in the initialiser list, before the body overwrites it, and the
    // destructor restores it even when an ASSERT leaves the test early.
    explicit ScopedJama(int on) : m_saved(iges_options::get_iw_write_for_JAMA())
    {
        iges_options::set_iw_write_for_JAMA(on);
    }
    ~ScopedJama() { iges_options::set_iw_write_for_JAMA(m_saved); }
    ScopedJama(const ScopedJama&) = delete;
    ScopedJama& operator=(const ScopedJama&) = delete;

private:
    int m_saved;
};

/// Installs the transformation and colour hooks for the object's lifetime (null: none) and
/// puts back the ones the library installed.
class ScopedHooks {
public:
    // The installed hooks are saved in the initialiser list before the new ones replace them. They
    // are static pointers, so the change reaches every entity read while the object lives.
    ScopedHooks(iges_xform_124Handle (*xform)(int, iges_scan&),
                iges_color_314Handle (*colour)(int, iges_scan&))
        : m_xform(iges_entityServices::readXform), m_colour(iges_entityServices::readColor)
    {
        iges_entityServices::readXform = xform;
        iges_entityServices::readColor = colour;
    }
    ~ScopedHooks()
    {
        iges_entityServices::readXform = m_xform;
        iges_entityServices::readColor = m_colour;
    }
    ScopedHooks(const ScopedHooks&) = delete;
    ScopedHooks& operator=(const ScopedHooks&) = delete;

private:
    iges_xform_124Handle (*m_xform)(int, iges_scan&);
    iges_color_314Handle (*m_colour)(int, iges_scan&);
};

// Returns field n of a D line that the caller has chosen: fields 1 to 10 are on the first line, 11
// to 20 on the second. Field 13 gives (13 - 1) % 10 = 2, so it starts at offset 16 of the second
// line.
std::string field(const std::string& line, int n)
{
    return line.substr(static_cast<std::size_t>(8 * ((n - 1) % 10)), 8);
}

// ---- Reading the directory entry -------------------------------------------------------------

struct ReadCase {
    // One directory entry and the values expected from it. colourPtr keeps the minus sign that
    // marks a pointer in the file, while colour is the number the entity reports for it.
    const char* name;
    Entity row;
    int form, level, font, weight, xform, blank, subordinate, use, colour, colourPtr, root;
    const char* label;
};

TEST(EntityDirectoryEntry, ReadsEveryField)
{
    kiges_test::record_messages();
    // The status digits are read in pairs: "01010500" is blanked, physically dependent, use 5.
    // Number fields are read up to the first character that does not fit: "  12X" gives 12, "
    // 7 1" gives 7, and "ABC" or a lone sign gives 0. A colour above 8 becomes 0 and a negative
    // one becomes a pointer. A label keeps its leading blanks, but one of blanks only becomes
    // empty.
    const ReadCase cases[] = {
        {"plain", Entity(110, "110,0.,0.,0.,1.,1.,0.;"), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, ""},
        {"all numeric fields",
         Entity(126, "126;").form(2).level(5).line_font(3).line_weight(4).transformation(0),
         2, 5, 3, 4, 0, 0, 0, 0, 0, 0, 1, ""},
        {"physically dependent", Entity(110, "110;").status("00010001"), 0, 0, 0, 0, 0, 0, 1, 0,
         0, 0, 0, ""},
        {"logically dependent", Entity(110, "110;").status("00020000"), 0, 0, 0, 0, 0, 0, 2, 0, 0,
         0, 0, ""},
        {"blanked 2D parametric", Entity(110, "110;").status("01010500"), 0, 0, 0, 0, 0, 1, 1, 5,
         0, 0, 0, ""},
        {"status as a right-aligned number", Entity(110, "110;").status(10001), 0, 0, 0, 0, 0, 0,
         1, 0, 0, 0, 0, ""},
        {"colour number", Entity(110, "110;").colour(4), 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1, ""},
        {"colour definition pointer", Entity(110, "110;").colour(-7), 0, 0, 0, 0, 0, 0, 0, 0, 9,
         -7, 1, ""},
        {"colour above 8", Entity(110, "110;").colour(12), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, ""},
        {"transformation pointer", Entity(110, "110;").transformation(5), 0, 0, 0, 0, 5, 0, 0, 0,
         0, 0, 1, ""},
        {"negative level and font", Entity(110, "110;").level(-3).line_font(-2), 0, -3, -2, 0, 0,
         0, 0, 0, 0, 0, 1, ""},
        {"label", Entity(110, "110;").label("CURVE12"), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, " CURVE12"},
        {"label of eight blanks", Entity(110, "110;").label("        "), 0, 0, 0, 0, 0, 0, 0, 0, 0,
         0, 1, ""},
        {"label with leading blanks", Entity(110, "110;").label("   ABCDE"), 0, 0, 0, 0, 0, 0, 0,
         0, 0, 0, 1, "   ABCDE"},
        {"non-numeric fields", Entity(110, "110;").level("ABC").line_font("  12X").form("x"), 0, 0,
         12, 0, 0, 0, 0, 0, 0, 0, 1, ""},
        {"signs and zeros filling the field",
         Entity(110, "110;").level("+0000012").line_font("-0000003").form("12      "), 12, 12, -3,
         0, 0, 0, 0, 0, 0, 0, 1, ""},
        {"a lone sign, eight digits, a blank after the number",
         Entity(110, "110;").level("       -").line_font("00000009").form("     7 1"), 7, 0, 9, 0,
         0, 0, 0, 0, 0, 0, 1, ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
        const int de = b.entity(c.row);
        ScannedFile file(b.str());
        ASSERT_TRUE(file.ok());
        const long processed = iges_options::get_n_entities_processed();
        // Reads the D lines only. This counts as a processed entity in the options, although the
        // scanner does not mark the entry as processed.
        TestEntity e(de, file.scan(), false);
        EXPECT_EQ(iges_options::get_n_entities_processed(), processed + 1);
        EXPECT_EQ(e.DE_line(), de);
        EXPECT_EQ(e.getStartpardata(), 2);
        EXPECT_EQ(e.getNumparlines(), 1);
        EXPECT_EQ(e.form(), c.form);
        EXPECT_EQ(e.level(), c.level);
        EXPECT_EQ(e.line_font(), c.font);
        EXPECT_EQ(e.line_weight(), c.weight);
        EXPECT_EQ(e.get_xformPtr(), c.xform);
        EXPECT_EQ(e.hidden(), c.blank);
        EXPECT_EQ(e.getIgesStatus(), c.subordinate);
        EXPECT_EQ(e.entity_use(), c.use);
        EXPECT_EQ(e.color(), c.colour);
        EXPECT_EQ(e.get_colorEntityPtr(), c.colourPtr);
        EXPECT_EQ(e.isa_root(), c.root);
        // The subordinate number works as two bits: 1 is physically dependent, 2 is logically
        // dependent, and 0 is independent. In these cases only an entity with 0 is a root.
        EXPECT_EQ(e.is_independent(), c.subordinate == 0);
        EXPECT_EQ(e.is_physically_dependent(), (c.subordinate & 1) != 0);
        EXPECT_EQ(e.is_logically_dependent(), (c.subordinate & 2) != 0);
        EXPECT_STREQ(e.GetLabel(), c.label);
        EXPECT_STREQ(e.name(), c.label);
        // The base reads the D lines only: the class makes the entity valid.
        EXPECT_FALSE(e.is_Valid());
        EXPECT_FALSE(e.isWritten());
        EXPECT_FALSE(e.isInList());
        EXPECT_FALSE(e.isAttribSet());
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2), 0);
    }
}

TEST(EntityDirectoryEntry, FieldTextsOfBothLines)
{
    IgesFileBuilder b;
    b.entity(Entity(126, "126;").form(3).label("ABC").subscript(77).colour(-1));
    ScannedFile file(b.str());
    ASSERT_TRUE(file.ok());
    // Holds both lines of the entry with their line ends, because the fields are found by their
    // position in this one buffer.
    char lines[iges_base_entity::kDELinesSize];
    ASSERT_TRUE(iges_base_entity::ir_read_DE_lines(1, file.scan(), lines));
    struct FieldCase { int n; const char* text; };
    // Fields 10 and 20 are the sequence numbers without the section letter, so they have seven
    // characters. Numbers outside 1 to 20 give an empty text.
    const FieldCase cases[] = {
        {1, "     126"}, {2, "       1"}, {9, "00000000"}, {10, "      1"}, {11, "     126"},
        {13, "      -1"}, {15, "       3"}, {18, "     ABC"}, {19, "      77"}, {20, "      2"},
        {0, ""},         {21, ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.n);
        // Filled beforehand, so a call that left the buffer untouched would be noticed. Eight
        // columns and the terminator need nine places.
        char out[9] = "garbage";
        iges_base_entity::ir_get_DE_parameter(c.n, lines, out, file.scan());
        EXPECT_STREQ(out, c.text);
    }
}

// ---- Damaged entries ---------------------------------------------------------------------------

TEST(EntityDirectoryEntry, DamagedEntriesStayInvalidWithMessage)
{
    IgesFileBuilder b;
    b.entity(900, "900,1,2.,1Ha,0,0;");
    b.entity(900, "900,2,3.,1Hb,0,0;");
    const std::string good = b.str();
    const std::size_t secondD = b.line_offset('D', 3);

    // A line of 79 columns before the entry: the bytes where the entry should be belong to
    // other lines.
    std::string shortLine = good;
    shortLine.erase(secondD - 10, 1);
    // An entry takes two lines of 80 columns, so 100 bytes keep its first line and cut the second.
    std::string truncated = good.substr(0, secondD + 100);

    struct DamageCase { const char* name; int de; const std::string* stream; };
    const DamageCase cases[] = {
        {"pointer 0", 0, nullptr},
        {"negative pointer", -3, nullptr},
        {"pointer past the D section", 5, nullptr},
        {"far pointer", 99999, nullptr},
        {"short line before the entry", 3, &shortLine},
        {"file cut inside the entry", 3, &truncated},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The scan always sees the undamaged text. The stream is exchanged afterwards, so that the
        // damage is met when the entry is read and not already in the scan.
        ScannedFile file(good);
        ASSERT_TRUE(file.ok());
        if (c.stream)
            file.replaceStream(*c.stream);
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        const long processed = iges_options::get_n_entities_processed();
        TestEntity e(c.de, file.scan());
        EXPECT_FALSE(e.is_Valid());
        // A failed read leaves the DE number and the parameter range at 0 and does not count as a
        // processed entity, so nothing points at a wrong place in the file.
        EXPECT_EQ(e.DE_line(), 0);
        EXPECT_EQ(e.getStartpardata(), 0);
        EXPECT_EQ(e.getNumparlines(), 0);
        EXPECT_EQ(e.m_missing, -1) << "the record must not be opened";
        EXPECT_EQ(iges_options::get_n_entities_processed(), processed);
        ASSERT_TRUE(messages.has(824));
        // The message names the pointer as it was given, such as -3 or 99999, without any rounding
        // to an entry.
        EXPECT_EQ(messages.last(824)->text, "Line " + std::to_string(c.de) + " cannot be accessed.");
        EXPECT_FALSE(messages.has(829));
    }

    // An even pointer, an entry's second line, addresses that entry.
    for (int even : {2, 4}) {
        // Entry index (DE - 1) / 2 drops the remainder: 2 gives entry 0 and 4 gives entry 1, which
        // the entity then reports as DE 1 and DE 3.
        ScannedFile file(good);
        TestEntity e(even, file.scan());
        EXPECT_TRUE(e.is_Valid()) << even;
        EXPECT_EQ(e.DE_line(), even - 1);
    }
}

// ---- Writing the directory entry ---------------------------------------------------------------

TEST(EntityDirectoryEntry, WritesGoldenLines)
{
    struct GoldenCase {
        const char* name;
        int jama;
        int level, font;
        const char* label;
        const char* line1;
        const char* line2;
    };
    // The complete 80-column lines, so any shift of a field shows. A negative font becomes 0 while
    // a negative level is kept, and a number too wide for eight columns becomes 0. A label is cut
    // to eight characters, "LONGLABEL123" to "LONGLABE", and its control characters become blanks.
    // In the JAMA case the level, the font and the last status pair are 0 and the two fields
    // before the label are blank.
    const GoldenCase cases[] = {
        {"plain", 0, 3, 2, "CURVE",
         "     901       1       0       2       3       0       0       000000001D      1",
         "     901       4       2       1       1       0       0   CURVE       0D      2"},
        {"negative level and font", 0, -3, -2, "",
         "     901       1       0       0      -3       0       0       000000001D      1",
         "     901       4       2       1       1       0       0               0D      2"},
        {"label longer than the field", 0, 0, 1, "LONGLABEL123",
         "     901       1       0       1       0       0       0       000000001D      1",
         "     901       4       2       1       1       0       0LONGLABE       0D      2"},
        {"control characters in the label", 0, 0, 1, "A\nB\rC",
         "     901       1       0       1       0       0       0       000000001D      1",
         "     901       4       2       1       1       0       0   A B C       0D      2"},
        {"JAMA", 1, -3, 2, "CURVE",
         "     901       1       0       0       0       0       0       000000000D      1",
         "     901       4       2       1       1                   CURVE       0D      2"},
        {"numbers wider than the field", 0, -12345678, 123456789, "",
         "     901       1       0       0       0       0       0       000000001D      1",
         "     901       4       2       1       1       0       0               0D      2"},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedJama jama(c.jama);
        WriteSession session;
        // Type 901 has no parameters, so its record takes one P line and the lines show nothing
        // but the directory entry.
        TestEntityHandle e(new TestEntity(901));
        // A new entity is invalid, and writing an invalid one answers 0 and writes nothing.
        e->setValidity(true);
        e->set_form(1);
        e->set_level(c.level);
        e->set_line_font(c.font);
        e->set_line_weight(4);
        e->set_color(iges_entity_attribs::IGES_RED);
        // A new entity starts with status 1, physically dependent. Without this call the status
        // digits would not be those of an independent entity.
        e->set_iges_status(0);
        e->SetLabel(c.label);
        ASSERT_EQ(e->write_to_iges_file(session.de(), session.pd()), 1);
        const std::vector<std::string> lines = session.deLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].size(), 80u);
        EXPECT_EQ(lines[1].size(), 80u);
        EXPECT_EQ(lines[0], c.line1);
        EXPECT_EQ(lines[1], c.line2);
        // splitLines drops the line ends, so this comparison is the one that checks for CR LF
        // after both lines.
        EXPECT_EQ(session.deText(), lines[0] + "\r\n" + lines[1] + "\r\n");
    }
}

struct StatusCase {
    const char* name;
    // The values the entity is given, in another order than in the digits, which run blank,
    // subordinate, use, hierarchy.
    int subordinate, use, blank, jama, type;
    const char* digits;
};

TEST(EntityDirectoryEntry, StatusNumberTable)
{
    // The use digits survive only in a dependent entity, and of the uses tried only 2 and 5 are
    // written: use 3 gives 00. A blank status other than 1 is written as 00. JAMA turns the last
    // pair from 01 to 00 and clears all the digits of a type 124 entity, which outside JAMA is
    // treated like the others.
    const StatusCase cases[] = {
        {"independent", 0, 0, 0, 0, 110, "00000001"},
        {"independent definition keeps no use digits", 0, 2, 0, 0, 308, "00000001"},
        {"physically dependent", 1, 0, 0, 0, 110, "00010001"},
        {"dependent 2D parametric", 1, 5, 0, 0, 110, "00010501"},
        {"logically dependent definition", 2, 2, 0, 0, 110, "00020201"},
        {"blanked logically dependent definition", 2, 2, 1, 0, 110, "01020201"},
        {"both dependences, other use", 3, 3, 0, 0, 110, "00030001"},
        {"blank status other than 1", 0, 0, 2, 0, 110, "00000001"},
        {"blanked independent", 0, 0, 1, 0, 110, "01000001"},
        {"JAMA independent", 0, 0, 0, 1, 110, "00000000"},
        {"JAMA dependent 2D parametric", 1, 5, 0, 1, 110, "00010500"},
        {"JAMA blanked", 0, 0, 1, 1, 110, "01000000"},
        {"JAMA transformation matrix", 1, 0, 1, 1, 124, "00000000"},
        {"transformation matrix outside JAMA", 1, 0, 0, 0, 124, "00010001"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedJama jama(c.jama);
        WriteSession session;
        // The entity use comes from the D line only; read it from a fixture.
        IgesFileBuilder b;
        char status[9];
        // Puts the numbers in file order: blank 1, subordinate 2 and use 2 give "01020200".
        std::snprintf(status, sizeof status, "%02d%02d%02d00", c.blank, c.subordinate, c.use);
        b.entity(Entity(c.type, "110;").status(status));
        ScannedFile file(b.str());
        ASSERT_TRUE(file.ok());
        TestEntity read(1, file.scan(), false);
        // Makes sure that the use arrived from the file, or the digits checked below would prove
        // nothing about it.
        ASSERT_EQ(read.entity_use(), c.use);
        // Called directly instead of through write_to_iges_file, because an entity whose
        // parameters were not read is invalid and would be refused there.
        read.write_DE_section(session.de(), c.type);
        const std::vector<std::string> lines = session.deLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(field(lines[0], 9), c.digits);
    }
}

TEST(EntityDirectoryEntry, RoundTripOfReadEntries)
{
    struct RoundCase { const char* name; Entity row; };
    const RoundCase cases[] = {
        {"every field",
         Entity(126, "126;").form(2).level(7).line_font(3).line_weight(5).colour(3).label("SPLINE")
             .status("00010500")},
        {"negative colour pointer", Entity(110, "110;").colour(-1).status("01000000")},
        {"colour number", Entity(110, "110;").colour(8)},
        {"label with leading blanks and subscript", Entity(110, "110;").label("   ABCDE").subscript(4)},
        {"transformation pointer", Entity(110, "110;").transformation(1)},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // This matrix takes DE 1, so the tested entry sits at DE 3 and the transformation pointer
        // in the last case has a real target.
        b.entity(124, "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;");
        const int de = b.entity(c.row);
        ScannedFile first(b.str());
        ASSERT_TRUE(first.ok());
        TestEntity original(de, first.scan(), false);

        WriteSession session;
        // The writer takes the next DE number from this counter. For de 3 it is set to 1 entry
        // written, so the entity gets number 3 again and its lines fit the place they came from.
        iges_setDirEntryCount((de - 1) / 2);
        original.write_DE_section(session.de(), original.entity_id());
        EXPECT_EQ(original.DE_line(), de);
        EXPECT_TRUE(original.isWritten());
        const std::vector<std::string> lines = session.deLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(field(lines[0], 3), "       0"); // structure
        EXPECT_EQ(field(lines[0], 6), "       0"); // view
        EXPECT_EQ(field(lines[0], 8), "       0"); // label display
        EXPECT_EQ(field(lines[1], 16), "       0");
        EXPECT_EQ(field(lines[1], 17), "       0");
        EXPECT_EQ(field(lines[1], 19), "       0"); // subscript is not kept

        // Put the written lines in place of the originals and read the entry again.
        std::string text = b.str();
        // Exactly 80 columns are exchanged and the line ends stay, so the offsets of all later
        // lines remain valid for the second replacement and the scan.
        text.replace(b.line_offset('D', de), 80, lines[0]);
        text.replace(b.line_offset('D', de + 1), 80, lines[1]);
        ScannedFile second(text);
        ASSERT_TRUE(second.ok());
        TestEntity again(de, second.scan(), false);
        // The entry still points at its old parameter lines, because writing the D section alone
        // does not write or renumber the record.
        EXPECT_EQ(again.getStartpardata(), original.getStartpardata());
        EXPECT_EQ(again.getNumparlines(), original.getNumparlines());
        EXPECT_EQ(again.form(), original.form());
        EXPECT_EQ(again.level(), original.level());
        EXPECT_EQ(again.line_font(), original.line_font());
        EXPECT_EQ(again.line_weight(), original.line_weight());
        EXPECT_EQ(again.get_xformPtr(), original.get_xformPtr());
        EXPECT_EQ(again.hidden(), original.hidden());
        EXPECT_EQ(again.getIgesStatus(), original.getIgesStatus());
        EXPECT_EQ(again.entity_use(), original.entity_use());
        EXPECT_EQ(again.color(), original.color());
        EXPECT_EQ(again.get_colorEntityPtr(), original.get_colorEntityPtr());
        EXPECT_STREQ(again.GetLabel(), original.GetLabel());
        EXPECT_EQ(again.isa_root(), original.isa_root());
    }
}

TEST(EntityDirectoryEntry, JamaOnlyZeroesNegativeFields)
{
    IgesFileBuilder b;
    b.entity(Entity(110, "110;").colour(-1).level(-4).line_font(-2));
    ScannedFile file(b.str());
    ASSERT_TRUE(file.ok());
    struct JamaCase { int jama; const char* font; const char* level; const char* colour; };
    // A negative font is written as 0 in both modes. A negative level and a colour pointer are
    // kept normally and become 0 only with JAMA on.
    const JamaCase cases[] = {
        {0, "       0", "      -4", "      -1"},
        {1, "       0", "       0", "       0"},
    };
    for (const JamaCase& c : cases) {
        SCOPED_TRACE(c.jama);
        ScopedJama jama(c.jama);
        WriteSession session;
        // Read afresh for each case, because writing marks an entity as written.
        TestEntity e(1, file.scan(), false);
        e.write_DE_section(session.de(), 110);
        const std::vector<std::string> lines = session.deLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(field(lines[0], 4), c.font);
        EXPECT_EQ(field(lines[0], 5), c.level);
        EXPECT_EQ(field(lines[1], 13), c.colour);
    }
}

TEST(EntityDirectoryEntry, SequenceNumbersFollowTheCounter)
{
    WriteSession session;
    std::vector<TestEntityHandle> entities;
    for (int i = 0; i < 3; ++i) {
        entities.emplace_back(new TestEntity(901));
        entities.back()->setValidity(true);
        ASSERT_EQ(entities.back()->write_to_iges_file(session.de(), session.pd()), 1);
    }
    // Each entity takes two D lines, so the third starts at 2 x 2 + 1 = 5. The counter below
    // counts entries, not lines.
    EXPECT_EQ(entities[2]->DE_line(), 5);
    EXPECT_EQ(iges_getDirEntryCount(), 3);
    const std::vector<std::string> lines = session.deLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4].substr(72), "D      5");
    EXPECT_EQ(lines[5].substr(72), "D      6");
    EXPECT_EQ(field(lines[4], 2), "       3"); // third record's first P line
}

TEST(EntitySamples, EveryDirectoryEntryReadsAndWritesBack)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    std::size_t entries = 0;
    for (const std::string& path : kiges_test::sample_files()) {
        SCOPED_TRACE(path);
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        iges_scan scan(f);
        iges_scan_infoHandle info;
        int roots = 0;
        // Samples that do not scan are passed over. The total at the end keeps the test from
        // passing when too many of them are.
        if (scan.check_and_scan_file(info, roots, nullptr) != 1) {
            std::fclose(f);
            continue;
        }
        const int eol = scan.eol_char_len();
        // Section 2 is the directory section, with two lines for each entry, which is why the loop
        // goes in steps of 2.
        const int dLines = scan.section_line_count(2);
        WriteSession session;
        std::vector<std::string> originals;
        for (int de = 1; de < dLines; de += 2) {
            TestEntity e(de, scan, false);
            ASSERT_EQ(e.DE_line(), de);
            char lines[iges_base_entity::kDELinesSize];
            ASSERT_TRUE(iges_base_entity::ir_read_DE_lines(de, scan, lines));
            // Keeps both lines with their ends as one string, since the reader's buffer is reused
            // for the next entry.
            originals.emplace_back(lines, static_cast<std::size_t>(2 * (80 + eol)));
            e.write_DE_section(session.de(), scan.get_entity_type((de - 1) / 2));
        }
        std::fclose(f);
        const std::vector<std::string> written = session.deLines();
        ASSERT_EQ(written.size(), 2 * originals.size());
        entries += originals.size();
        for (std::size_t k = 0; k < originals.size(); ++k) {
            SCOPED_TRACE(2 * k + 1);
            ASSERT_EQ(written[2 * k].size(), 80u);
            ASSERT_EQ(written[2 * k + 1].size(), 80u);
            // Joins the written lines with a filler as long as the sample's own line end. Both
            // texts then have the same layout, and the same offsets find a field in either of
            // them.
            std::string rewritten = written[2 * k] + std::string(static_cast<std::size_t>(eol), '\n') +
                                    written[2 * k + 1];
            // Fields are compared as numbers and not as text, because the writer right-aligns what
            // a sample may hold in another form.
            auto value = [&](std::string& lines, int n) {
                char out[9];
                iges_base_entity::ir_get_DE_parameter(n, &lines[0], out, scan);
                int v = 0;
                iges_parseInt(out, nullptr, v);
                return v;
            };
            std::string& original = originals[k];
            // These fields must come back unchanged. The font and the colour are treated
            // separately below because the writer replaces some of their values.
            for (int n : {1, 2, 5, 7, 11, 12, 14, 15})
                EXPECT_EQ(value(rewritten, n), value(original, n)) << "field " << n;
            // Negative fonts are written as 0, and so are colours above 8. Negative colours are
            // pointers and stay as they are.
            const int font = value(original, 4);
            EXPECT_EQ(value(rewritten, 4), font < 0 ? 0 : font);
            const int colour = value(original, 13);
            EXPECT_EQ(value(rewritten, 13), colour > 8 ? 0 : colour);
            // The label is the eighth field of the second line: offset 56, after the 80 columns
            // and the line end of the first. It is compared as text because its blanks count.
            EXPECT_EQ(rewritten.substr(56 + 80 + static_cast<std::size_t>(eol), 8),
                      original.substr(56 + 80 + static_cast<std::size_t>(eol), 8));
        }
    }
    EXPECT_GT(entries, 1000u);
}

// ---- Reading and writing protocol ---------------------------------------------------------------

TEST(EntityProtocol, ReadsTheWalkAndMarksTheEntry)
{
    IgesFileBuilder b;
    const int target = b.entity(900, "900,7,0.5,3Hxyz,0,0;");
    // Pointer 1 refers to the first entity and the count 3 announces three reals. The exponent
    // letter D is read like E, so -2.5D1 is -25.
    const int de = b.entity(900, "900,42,-2.5D1,5HHello,1,3,1.,2.,3.;");
    ScannedFile file(b.str());
    ASSERT_TRUE(file.ok());
    TestEntityHandle e(new TestEntity(de, file.scan()));
    ASSERT_TRUE(e->is_Valid());
    EXPECT_EQ(e->m_int, 42);
    EXPECT_DOUBLE_EQ(e->m_real, -25.0);
    EXPECT_EQ(e->m_text, "Hello");
    ASSERT_TRUE(e->m_ref.IsValid());
    EXPECT_EQ(e->m_ref->DE_line(), target);
    EXPECT_EQ(e->m_ref->m_int, 7);
    EXPECT_EQ(e->m_list, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(e->m_badRefs, 0);
    EXPECT_EQ(file.scan().is_processed((de - 1) / 2), 1);
    // Reading the reference went through readTest, which read the target completely and so marked
    // it too.
    EXPECT_EQ(file.scan().is_processed((target - 1) / 2), 1);

    // The target's second D line names the same entry.
    IgesFileBuilder even;
    even.entity(900, "900,7,0.5,3Hxyz,0,0;");
    // Here the pointer is 2, the second D line of the target. It must lead to DE 1 and must not
    // count as a bad reference.
    const int referrer = even.entity(900, "900,1,1.,1Ha,2,0;");
    ScannedFile evenFile(even.str());
    TestEntityHandle r(new TestEntity(referrer, evenFile.scan()));
    ASSERT_TRUE(r->is_Valid());
    ASSERT_TRUE(r->m_ref.IsValid());
    EXPECT_EQ(r->m_ref->DE_line(), target);
    EXPECT_EQ(r->m_badRefs, 0);
}

TEST(EntityProtocol, DamagedRecords)
{
    struct RecordCase {
        const char* name;
        const char* params;
        bool valid;
        int missing, badRefs, n;
        int message;
    };
    // A bad pointer leaves an empty reference, one bad reference and message 824, but a valid
    // entity. A missing or unreadable parameter makes the entity invalid: "900,1;" has the integer
    // and lacks the real, the string, the pointer and the count, hence 4. A refused count is one
    // missing parameter and leaves m_n at 0, so a huge count does not lead to a huge list.
    const RecordCase cases[] = {
        {"pointer past the D section", "900,1,1.,1Ha,9,0;", true, 0, 1, 0, 824},
        {"negative pointer", "900,1,1.,1Ha,-1,0;", true, 0, 1, 0, 824},
        {"count larger than the record", "900,1,1.,1Ha,0,100000000,1.;", false, 1, 0, 0, 0},
        {"negative count", "900,1,1.,1Ha,0,-5;", false, 1, 0, 0, 0},
        {"missing parameters", "900,1;", false, 4, 0, 0, 0},
        {"not a string", "900,1,1.,abc,0,0;", false, 1, 0, 0, 0},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        // Gives the damaged entry DE 3 and the D section four lines, which puts pointer 9 outside
        // it.
        b.entity(900, "900,1,1.,1Ha,0,0;");
        const int de = b.entity(900, c.params);
        ScannedFile file(b.str());
        ASSERT_TRUE(file.ok());
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        TestEntity e(de, file.scan());
        EXPECT_EQ(e.is_Valid(), c.valid);
        EXPECT_EQ(e.m_missing, c.missing);
        EXPECT_EQ(e.m_badRefs, c.badRefs);
        EXPECT_EQ(e.m_n, c.n);
        EXPECT_FALSE(e.m_ref.IsValid());
        // Only a valid entity is marked as processed.
        EXPECT_EQ(file.scan().is_processed((de - 1) / 2), c.valid ? 1 : 0);
        // 0 stands for a case in which no message is looked for.
        if (c.message) {
            EXPECT_TRUE(messages.has(c.message));
        }
    }
}

TEST(EntityProtocol, RecordThatCannotBeOpenedOrAbort)
{
    IgesFileBuilder b;
    // The entry itself is sound, so the file scans, but it names a parameter line that the file
    // does not have.
    const int de = b.entity(Entity(900, "900,1,1.,1Ha,0,0;").pd_pointer(40));
    ScannedFile file(b.str());
    ASSERT_TRUE(file.ok());
    {
        TestEntity e(de, file.scan());
        EXPECT_FALSE(e.is_Valid());
        EXPECT_EQ(file.scan().is_processed(0), 0);
    }
    IgesFileBuilder good;
    good.entity(900, "900,1,1.,1Ha,0,0;");
    ScannedFile goodFile(good.str());
    ASSERT_TRUE(goodFile.ok());
    // The abort state is shared by the whole process, so it is cleared before the callback is set
    // and again right after the aborted read. Otherwise the last read, which polls as well, would
    // be stopped too.
    iges_testing_resetAbort();
    iges_set_callback_function([] { return 1; });
    // The callback answers 1, which the poll takes as an abort. The record is not walked, so
    // m_missing keeps its -1.
    TestEntity aborted(1, goodFile.scan(), true, IGES_READ_POLL_ABORT);
    iges_testing_resetAbort();
    EXPECT_FALSE(aborted.is_Valid());
    EXPECT_EQ(aborted.m_missing, -1);
    TestEntity read(1, goodFile.scan(), true, IGES_READ_POLL_ABORT);
    EXPECT_TRUE(read.is_Valid());
}

// Records of the transformation and colour hooks.
std::vector<int> g_xformCalls;
// The lists hold the pointers in the form in which they reach the hooks, and are emptied before
// each case.
std::vector<int> g_colourCalls;
// Returns an empty handle, so a case tests whether the hook is called and with which number, while
// the entity ends up without a matrix.
iges_xform_124Handle recordXform(int de, iges_scan&)
{
    g_xformCalls.push_back(de);
    return iges_xform_124Handle();
}
iges_color_314Handle recordColour(int de, iges_scan&)
{
    g_colourCalls.push_back(de);
    return iges_color_314Handle();
}

TEST(EntityProtocol, TransformationAndColourPointersAreChecked)
{
    // xform and colour list the calls expected. The hooks get a positive, odd DE number: colour -3
    // and -4 both arrive as 3, and transformation 2 arrives as 1. A pointer to an entry of the
    // wrong type, past the section or with the wrong sign leads to no call at all.
    struct RefCase { const char* name; Entity row; std::vector<int> xform, colour; };
    // DE 1 is a 124, DE 3 a 314, DE 5 a 110.
    const RefCase cases[] = {
        {"both valid", Entity(900, "900,1,1.,1Ha,0,0;").transformation(1).colour(-3), {1}, {3}},
        {"no references", Entity(900, "900,1,1.,1Ha,0,0;"), {}, {}},
        {"wrong types", Entity(900, "900,1,1.,1Ha,0,0;").transformation(5).colour(-1), {}, {}},
        {"even pointers address the entries", Entity(900, "900,1,1.,1Ha,0,0;").transformation(2).colour(-4),
         {1}, {3}},
        {"far pointers", Entity(900, "900,1,1.,1Ha,0,0;").transformation(99).colour(-99), {}, {}},
        {"negative transformation pointer", Entity(900, "900,1,1.,1Ha,0,0;").transformation(-1),
         {}, {}},
    };
    for (const RefCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(124, "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;");
        b.entity(314, "314,100.,0.,0.,3HRed;");
        b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
        const int de = b.entity(c.row);
        ScannedFile file(b.str());
        ASSERT_TRUE(file.ok());
        ScopedHooks hooks(&recordXform, &recordColour);
        g_xformCalls.clear();
        g_colourCalls.clear();
        TestEntity e(de, file.scan());
        // A matrix or colour that cannot be had does not make the entity invalid.
        EXPECT_TRUE(e.is_Valid());
        EXPECT_EQ(g_xformCalls, c.xform);
        EXPECT_EQ(g_colourCalls, c.colour);
        EXPECT_FALSE(e.get_xform().IsValid());
        EXPECT_FALSE(e.get_colorEnt().IsValid());
    }
}

TEST(EntityProtocol, WriterAnswers)
{
    WriteSession session;
    TestEntityHandle invalid(new TestEntity());
    // Answers 0 without writing for an invalid entity. The same goes for a null stream and for a
    // missing parameter buffer in the calls below.
    EXPECT_EQ(invalid->write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_FALSE(invalid->isWritten());

    TestEntityHandle e(new TestEntity());
    e->setValidity(true);
    EXPECT_EQ(e->write_to_iges_file(nullptr, session.pd()), 0);
    EXPECT_EQ(e->write_to_iges_file(session.de(), nullptr), 0);
    EXPECT_EQ(session.deText(), "");

    EXPECT_EQ(e->write_to_iges_file(session.de(), session.pd()), 1);
    const std::string once = session.deText();
    // The entity is already marked as written, so the second call answers 1 and adds nothing. This
    // lets several entities share a reference.
    EXPECT_EQ(e->write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.deText(), once);
    EXPECT_EQ(session.deLines().size(), 2u);
    EXPECT_EQ(e->getStartpardata(), 1);
    EXPECT_EQ(e->getNumparlines(), 1);

    // Takes away the buffer that the session created, to show that a valid entity is refused
    // without it and leaves both its state and the D stream unchanged.
    iges_releaseParamBuffer();
    TestEntityHandle noBuffer(new TestEntity());
    noBuffer->setValidity(true);
    EXPECT_EQ(noBuffer->write_to_iges_file(session.de(), session.pd()), 0);
    EXPECT_FALSE(noBuffer->isWritten());
    EXPECT_EQ(session.deText(), once);
}

TEST(EntityProtocol, ReferencesAreWrittenFirstAndNeverStale)
{
    struct RefWriteCase {
        const char* name;
        bool refValid;
        int refStaleDE;
        const char* record;
        std::size_t lines;
    };
    // A valid reference is written first, takes DE 1 and is pointed at by 1, which makes four D
    // lines. An invalid one is not written, and its old number 41 must not get into the file: the
    // pointer is 0 and two D lines remain.
    const RefWriteCase cases[] = {
        {"valid reference", true, 0, "900,5,1.5,2Hab,1,2,1.,2.;", 4},
        {"invalid reference with a DE number from a read", false, 41,
         "900,5,1.5,2Hab,0,2,1.,2.;", 2},
    };
    for (const RefWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSession session;
        TestEntityHandle ref(new TestEntity());
        ref->setValidity(c.refValid);
        ref->set_DE(c.refStaleDE);
        TestEntityHandle e(new TestEntity());
        e->setValidity(true);
        e->m_int = 5;
        e->m_real = 1.5;
        e->m_text = "ab";
        e->m_ref = ref;
        e->m_n = 2;
        e->m_list = {1.0, 2.0};
        ASSERT_EQ(e->write_to_iges_file(session.de(), session.pd()), 1);
        const std::vector<std::string> lines = session.deLines();
        ASSERT_EQ(lines.size(), c.lines);
        // The entity is written last, so its entry starts on the last line but one: 3 of 4, or 1
        // of 2.
        EXPECT_EQ(e->DE_line(), static_cast<int>(c.lines) - 1);
        const std::string pd = session.pdData();
        // Searched for and not compared as a whole, because the record of the reference comes
        // before it in the first case.
        EXPECT_NE(pd.find(c.record), std::string::npos) << pd;
    }
}

TEST(EntityProtocol, ReferenceCycleIsWrittenOnce)
{
    WriteSession session;
    TestEntityHandle a(new TestEntity());
    TestEntityHandle b(new TestEntity());
    a->setValidity(true);
    b->setValidity(true);
    // a is asked first but writes its reference b before its own entry. b finds a already under
    // way, does not start it again, and so takes DE 1 while a takes DE 3.
    a->m_ref = b;
    b->m_ref = a;
    EXPECT_EQ(a->write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_TRUE(a->isWritten());
    EXPECT_TRUE(b->isWritten());
    EXPECT_EQ(b->DE_line(), 1);
    EXPECT_EQ(a->DE_line(), 3);
    EXPECT_EQ(session.deLines().size(), 4u);
    // b was written while a was still being written: its pointer to a is 0.
    EXPECT_EQ(session.pdData(), "900,0,0.,0H,0,0;900,0,0.,0H,1,0;");
    // Handles count references, so the two entities would keep each other alive for ever if the
    // ring were not opened here.
    a->m_ref = TestEntityHandle();
}

TEST(EntityProtocol, TransformationAndColourFieldsOfAReadEntityAreCleared)
{
    IgesFileBuilder b;
    b.entity(124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;");
    b.entity(314, "314,100.,0.,0.,3HRed;");
    const int de = b.entity(Entity(900, "900,1,1.,1Ha,0,0;").transformation(1).colour(-3));
    ScannedFile file(b.str());
    ASSERT_TRUE(file.ok());
    // With no hooks the entity keeps the pointer numbers from its D line but gets no objects for
    // them.
    ScopedHooks noFactories(nullptr, nullptr);
    TestEntityHandle e(new TestEntity(de, file.scan()));
    ASSERT_TRUE(e->is_Valid());
    EXPECT_EQ(e->get_xformPtr(), 1);
    EXPECT_EQ(e->get_colorEntityPtr(), -3);
    // Neither the matrix nor the colour definition is held: nothing to point at.
    WriteSession session;
    ASSERT_EQ(e->write_to_iges_file(session.de(), session.pd()), 1);
    const std::vector<std::string> lines = session.deLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(field(lines[0], 7), "       0");
    EXPECT_EQ(field(lines[1], 13), "       0");
    // Writing clears the numbers in the entity as well, because they belong to the file it was
    // read from. The colour value itself stays.
    EXPECT_EQ(e->get_xformPtr(), 0);
    EXPECT_EQ(e->get_colorEntityPtr(), 0);
    EXPECT_EQ(e->color(), iges_entity_attribs::IGES_RGB_COLOR);
}

TEST(EntityProtocol, TransformationAndColourDefinitionAreWrittenFirst)
{
    struct OwnRefCase {
        const char* name;
        const char* matrix;
        std::size_t lines;
        const char* xformField;
        const char* colourField;
        const char* records;
    };
    // The translation takes DE 1, the colour DE 3 and the entity DE 5, so there are six lines and
    // the colour field holds -3. An identity matrix is dropped: its field is 0, the colour moves
    // up to DE 1 and four lines remain.
    const OwnRefCase cases[] = {
        {"translation", "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;", 6, "       1", "      -3",
         "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;314,50.,25.,0.,5HMixed;900,1,1.,1Ha,0,0;"},
        {"identity is not written", "124,1.,0.,0.,0.,0.,1.,0.,0.,0.,0.,1.,0.;", 4, "       0",
         "      -1", "314,50.,25.,0.,5HMixed;900,1,1.,1Ha,0,0;"},
    };
    for (const OwnRefCase& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b;
        b.entity(124, c.matrix);
        b.entity(314, "314,50.,25.,0.,5HMixed;");
        const int de = b.entity(Entity(900, "900,1,1.,1Ha,0,0;").transformation(1).colour(-3));
        ScannedFile file(b.str());
        ASSERT_TRUE(file.ok());
        // The hooks the library installed are in place here, so the matrix and the colour are
        // really read and held.
        TestEntityHandle e(new TestEntity(de, file.scan()));
        ASSERT_TRUE(e->is_Valid());
        ASSERT_TRUE(e->get_xform().IsValid());
        ASSERT_TRUE(e->get_colorEnt().IsValid());

        iges_entity_attribs attribs;
        e->getAttrib(attribs);
        double r = 0, g = 0, bl = 0;
        attribs.getColorAsRGB(r, g, bl);
        EXPECT_EQ(attribs.getColor(), iges_entity_attribs::IGES_RGB_COLOR);
        // The colour record holds percentages, so 50 and 25 come back as 0.5 and 0.25.
        EXPECT_DOUBLE_EQ(r, 0.5);
        EXPECT_DOUBLE_EQ(g, 0.25);
        EXPECT_DOUBLE_EQ(bl, 0.0);

        WriteSession session;
        ASSERT_EQ(e->write_to_iges_file(session.de(), session.pd()), 1);
        const std::vector<std::string> lines = session.deLines();
        ASSERT_EQ(lines.size(), c.lines);
        // The entity is written after what it refers to, so its two D lines are the last two.
        EXPECT_EQ(field(lines[c.lines - 2], 7), c.xformField);
        EXPECT_EQ(field(lines[c.lines - 1], 13), c.colourField);
        EXPECT_EQ(session.pdData(), c.records);
    }
}

TEST(EntityProtocol, WalkRoundTrip)
{
    IgesFileBuilder b;
    b.entity(900, "900,7,0.5,3Hxyz,0,0;");
    // The numbers are in the form the writer uses, so the text can be compared as it is. The
    // target is written first and gets DE 1 again, which keeps the pointer the same.
    const int de = b.entity(900, "900,42,-2.5,5HHello,1,3,1.,2.,3.25;");
    ScannedFile file(b.str());
    ASSERT_TRUE(file.ok());
    TestEntityHandle e(new TestEntity(de, file.scan()));
    ASSERT_TRUE(e->is_Valid());
    WriteSession session;
    ASSERT_EQ(e->write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "900,7,0.5,3Hxyz,0,0;900,42,-2.5,5HHello,1,3,1.,2.,3.25;");
    // Mainly a compile check of the walk on a const object, so the visitor gets no streams.
    iges_refWriter none(nullptr, nullptr);
    walkConst(*e, none);
}

TEST(EntityProtocol, PointFields)
{
    IgesFileBuilder b;
    b.entity(902, "902,1.,2.,3.,2,4.,5.,-6.5,7.;");
    ScannedFile file(b.str());
    ASSERT_TRUE(file.ok());
    // Held through the base handle, which keeps the entity alive. The cast below is valid because
    // the object was made as a PointEntity on this line.
    iges_entityHandle read(new PointEntity(1, file.scan()));
    auto* e = static_cast<PointEntity*>(read.get());
    ASSERT_TRUE(e->is_Valid());
    ASSERT_TRUE(e->m_origin.IsValid());
    EXPECT_DOUBLE_EQ(e->m_origin->z(), 3.0);
    // The count 2 stands for points and not for numbers: 4 and 5 make the first corner, -6.5 and 7
    // the second.
    ASSERT_EQ(e->m_corners.size(), 2u);
    EXPECT_DOUBLE_EQ(e->m_corners[1]->x(), -6.5);

    // Never read, so it has no origin point and no corners. It must still give a complete record,
    // with zeros for the point and a count of 0.
    iges_entityHandle empty(new PointEntity());
    empty->setValidity(true);
    WriteSession session;
    ASSERT_EQ(read->write_to_iges_file(session.de(), session.pd()), 1);
    ASSERT_EQ(empty->write_to_iges_file(session.de(), session.pd()), 1);
    EXPECT_EQ(session.pdData(), "902,1.,2.,3.,2,4.,5.,-6.5,7.;902,0.,0.,0.,0;");
}

// ---- Attributes, copies and handles -----------------------------------------------------------

TEST(EntityAttributes, SetAndGet)
{
    TestEntityHandle e(new TestEntity());
    iges_entity_attribs in;
    in.setColor(iges_entity_attribs::IGES_CYAN);
    in.setLabel("PART-1");
    in.setLevel(12);
    in.setLineFont(3);
    in.setLineWeight(2);
    in.setVisible(false);
    // Copies all the attributes at once and marks them as set. Visibility is stored the other way
    // round: not visible becomes hidden 1.
    e->setAttrib(in);
    EXPECT_TRUE(e->isAttribSet());
    EXPECT_EQ(e->color(), iges_entity_attribs::IGES_CYAN);
    EXPECT_STREQ(e->GetLabel(), "PART-1");
    EXPECT_EQ(e->level(), 12);
    EXPECT_EQ(e->line_font(), 3);
    EXPECT_EQ(e->line_weight(), 2);
    EXPECT_EQ(e->hidden(), 1);

    e->set_DE(15);
    e->SetLabel("ABCDEFGHIJKLMNOPQRST");
    // The entity keeps 16 characters of a label, but the attributes only 8, so the 20 letters are
    // cut once here and again in getAttrib below.
    EXPECT_STREQ(e->GetLabel(), "ABCDEFGHIJKLMNOP");
    iges_entity_attribs out;
    e->getAttrib(out);
    EXPECT_EQ(out.getDEPtr(), 15);
    EXPECT_EQ(out.getColor(), iges_entity_attribs::IGES_CYAN);
    EXPECT_STREQ(out.getLabel(), "ABCDEFGH");
    EXPECT_EQ(out.getLevel(), 12);
    EXPECT_EQ(out.getLineFont(), 3);
    EXPECT_EQ(out.getLineWeight(), 2);
    EXPECT_FALSE(out.getVisible());

    in.setVisible(true);
    e->setAttrib(in);
    EXPECT_EQ(e->hidden(), 0);
}

TEST(EntityBase, DefaultsAndCopies)
{
    // A new entity differs from one read from a file with empty fields: font and weight are 1
    // instead of 0, and the status is 1 although it counts as a root.
    TestEntity d;
    EXPECT_STREQ(d.GetLabel(), "");
    EXPECT_EQ(d.DE_line(), 0);
    EXPECT_EQ(d.form(), 0);
    EXPECT_EQ(d.level(), 0);
    EXPECT_EQ(d.hidden(), 0);
    EXPECT_EQ(d.getIgesStatus(), 1);
    EXPECT_EQ(d.entity_use(), IGES_USE_GEOMETRY);
    EXPECT_EQ(d.color(), iges_entity_attribs::IGES_NO_COLOR);
    EXPECT_EQ(d.line_font(), 1);
    EXPECT_EQ(d.line_weight(), 1);
    EXPECT_EQ(d.isa_root(), 1);
    EXPECT_FALSE(d.conv_ok() || d.conv_partial() || d.conv_failed());
    EXPECT_EQ(d.get_xformPtr(), 0);
    EXPECT_EQ(d.get_colorEntityPtr(), 0);
    EXPECT_FALSE(d.is_Valid() || d.checkValidity() || d.isInList() || d.isAttribSet() ||
                 d.isWritten());
    // The test class does not override copy, and the base gives an empty handle.
    EXPECT_FALSE(d.copy().IsValid());

    // The id and the form are the same number: what is set here is read back by form().
    d.set_id(7);
    d.set_status(2);
    d.setInlist(true);
    d.setValidity(true);
    d.set_root(0);
    d.SetLabel("L");
    TestEntity c(d);
    EXPECT_EQ(c.form(), 7);
    EXPECT_TRUE(c.conv_partial());
    EXPECT_TRUE(c.isInList());
    EXPECT_TRUE(c.is_Valid());
    EXPECT_EQ(c.isa_root(), 0);
    EXPECT_STREQ(c.GetLabel(), "L");
    // A class that declares a copy constructor gets no implicit move constructor, so this copies
    // and the live count stays right.
    TestEntity moved(std::move(c));
    EXPECT_EQ(moved.form(), 7);
    EXPECT_TRUE(moved.is_Valid());
}

TEST(EntityHandles, CountConvertAndCompare)
{
    // Counts from the current number, since objects of other tests may still be alive.
    const int alive = g_alive;
    {
        TestEntityHandle a(new TestEntity());
        EXPECT_EQ(g_alive, alive + 1);
        TestEntityHandle copy = a;
        iges_entityHandle base = a;
        iges_base_entityHandle root(a.get());
        // Four handles of three types share the one count kept in the entity: a, copy, base and
        // root.
        EXPECT_EQ(a->GetReferenceCount(), 4);
        EXPECT_TRUE(copy == a);
        EXPECT_TRUE(base.get() == a.get());
        TestEntity* raw = a;
        EXPECT_EQ(raw, a.get());
        iges_entity* asEntity = base;
        EXPECT_EQ(asEntity, a.get());

        TestEntityHandle other(new TestEntity());
        EXPECT_FALSE(other == a);
        // For two different entities exactly one of the comparisons is true, which a sorted
        // container needs.
        EXPECT_NE(other < a, a < other);
        // Drops the last handle to the second entity, which is deleted at once, so one extra
        // object remains.
        other = a;
        EXPECT_EQ(g_alive, alive + 1);

        iges_ent_infoHandle info = a->getIGESInfo();
        // The info object is the entity itself seen through its base class, so its handle shares
        // the entity's count.
        EXPECT_EQ(info.get(), static_cast<iges_ent_info*>(a.get()));

        TestEntityHandle empty;
        EXPECT_FALSE(empty.IsValid());
        EXPECT_TRUE(static_cast<TestEntity*>(empty) == nullptr);
        iges_entityHandle none(nullptr);
        EXPECT_FALSE(none.IsValid());
    }
    // All the handles have gone out of scope, so a difference here means a count that was raised
    // and not lowered.
    EXPECT_EQ(g_alive, alive);
}

} // namespace
