// File writer: Start, Global and Terminate lines as written, the stream cutter of the dump,
// dates, units, the entity loop and its counts, the numbering of each file, references that
// were not written, and the temporary files of a write.
#include "iges_writer.h"

#include "Hb_ErrMgr.h"
#include "IGES_OptionDoc.h"
#include "ZEMOVersion.h"
#include "iges_entity.h"
#include "iges_file_info.h"
#include "iges_genpoint.h"
#include "iges_line_110.h"
#include "iges_options.h"
#include "iges_paramwrite.h"
#include "writer_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kiges_test::MemoryStream;
using kiges_test::sectionData;
using kiges_test::splitLines;

// ---- A test entity with a pointer parameter -----------------------------------------------------

class RefEntity;

// A typed handle that reaches m_ref and m_fail directly and can still be added to an array of
// iges_entityHandle.
class RefEntityHandle : public iges_handle<RefEntity> {
public:
    using iges_handle::iges_handle;
};

/// A valid entity of any type with one real and one pointer parameter; its writer can be made
/// to fail.
class RefEntity : public iges_entity {
public:
    explicit RefEntity(int type = 4001, double value = 1.5) : m_type(type), m_value(value)
    {
        // The writer passes over invalid entities, so a new one has to be valid for its records to
        // appear. Tests that want the opposite clear the flag later.
        setValidity(true);
    }

    int entity_id() const override { return m_type; }
    int read_from_iges_file(FILE*) override { return 1; }
    // Fails before touching either stream, so a failing entity leaves no partial directory or
    // parameter record behind.
    int write_to_iges_file(FILE* de, FILE* pd) override
    {
        if (m_fail)
            return 0;
        return writeParameters(de, pd, m_type, [this](auto& v) { walk(*this, v); });
    }
    int convert() override { return 1; }

    // Public so that tests can link entities. It prints as the directory number of the target, or
    // as 0 when the target was not written.
    iges_entityHandle m_ref;
    bool m_fail = false;

private:
    template <class Self, class V>
    static void walk(Self& s, V& v)
    {
        v.real(s.m_value);                                                 // 1 value
        // The lambda is the reading side of the pointer parameter; these tests only write, so it
        // answers an empty handle.
        v.ref(s.m_ref, [](int, iges_scan&) { return iges_entityHandle(); }); // 2 pointer
    }

    int m_type;
    double m_value;
};

/// An independent line (a line built from values is dependent until told otherwise).
iges_entityHandle line(double x)
{
    // Runs from (x,0,0) to (x,1,0), so different x values give lines that can be told apart in the
    // output.
    iges_entityHandle l(
        new iges_line_110(iges_genpoint3(x, 0.0, 0.0), iges_genpoint3(x, 1.0, 0.0), nullptr));
    // Independent status lets the line be written on its own account. Tests that want it written
    // only through a reference call set_root(0) afterwards.
    l->set_iges_status(0);
    return l;
}

/// A G or S line: the data filled with blanks to 72 columns, the letter and the number.
std::string sectionLine(const std::string& data, char letter, int sequence)
{
    // The letter and a number padded to seven places fill columns 73 to 80.
    char tail[16];
    std::snprintf(tail, sizeof tail, "%c%7d", letter, sequence);
    // The data may have at most 72 characters. The subtraction is unsigned, so a longer text would
    // ask for an enormous string and throw.
    return data + std::string(72 - data.size(), ' ') + tail;
}

std::vector<std::string> sectionLines(const std::vector<std::string>& data, char letter)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < data.size(); ++i)
        lines.push_back(sectionLine(data[i], letter, static_cast<int>(i + 1)));
    return lines;
}

/// The data columns of each line, trailing blanks removed.
std::vector<std::string> dataOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> data;
    for (const std::string& l : lines) {
        std::string d = l.substr(0, 72);
        // For a line of blanks the search answers npos, and npos + 1 wraps to 0, so the whole text
        // is erased and an empty string remains.
        d.erase(d.find_last_not_of(' ') + 1);
        data.push_back(d);
    }
    return data;
}

/// The data of the lines, trailing blanks removed, joined: the parameters of a Global section
/// whose lines end between parameters.
std::string joinedData(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& d : dataOf(lines))
        text += d;
    return text;
}

/// The lines of one section of a written file.
std::vector<std::string> linesOf(const std::vector<std::string>& lines, char letter)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        // The section letter stands in column 73, index 72. Lines of another length are left out
        // here, so a test that cares about the length has to check it separately.
        if (l.size() == 80 && l[72] == letter)
            out.push_back(l);
    }
    return out;
}

class FileWriter : public kiges_test::WriterTest {};

// ---- Start lines -------------------------------------------------------------------------------

TEST_F(FileWriter, StartTextIsCutIntoLines)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> data;
    };
    const std::string a72(72, 'a');
    const std::string b72(72, 'b');
    // In the first row 150 characters give lines of 72, 72 and 6. Blanks right after a full line
    // are dropped, so the next line begins with its first word. A carriage return before a line
    // feed disappears with it, while a tab only turns into a blank.
    const Case cases[] = {
        {"150 characters without blanks", a72 + b72 + "cccccc", {a72, b72, "cccccc"}},
        {"blanks after a cut are dropped", a72 + "   " + "next", {a72, "next"}},
        {"short text", "short", {"short"}},
        {"exactly 72", a72, {a72}},
        {"line feeds break lines", "first\nsecond\r\nthird", {"first", "second", "third"}},
        {"leading line feed", "\nafter", {"after"}},
        {"empty lines are dropped", "one\n\n\ntwo", {"one", "two"}},
        {"line feed in a long text", "head\n" + a72 + "tail", {"head", a72, "tail"}},
        {"control characters become blanks", "tab\there\x01!", {"tab here !"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_resetSectionCounters();
        MemoryStream out;
        ASSERT_EQ(iges_writeStart(c.text.c_str(), out.get()), 0);
        const std::vector<std::string> lines = out.lines();
        EXPECT_EQ(lines, sectionLines(c.data, 'S'));
        EXPECT_EQ(iges_getStartLineCount(), static_cast<int>(c.data.size()));
    }
    MemoryStream out;
    // A null text and a null stream are both refused with -1, which differs from an empty text:
    // that one succeeds and writes no line.
    EXPECT_EQ(iges_writeStart(nullptr, out.get()), -1);
    EXPECT_EQ(iges_writeStart("x", nullptr), -1);
}

// ---- Global lines -----------------------------------------------------------------------------

TEST_F(FileWriter, GlobalTextIsCutIntoLines)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> data;
    };
    const std::string ones68(68, '1');
    const std::string x150(150, 'x');
    // In the first row 68 ones and a comma fill 69 columns, so "5Ha" just fits and "bcde;"
    // follows. In the second, 71 columns are used and "12H" no longer fits, so it moves down
    // undivided. In the last, the count of 3 covers ",;,", which is why those delimiters do not
    // end the parameter.
    const Case cases[] = {
        {"string split after its count",
         ones68 + ",*5Habcde;",
         {ones68 + ",5Ha", "bcde;"}},
        {"count that does not fit moves with its H",
         std::string(70, '1') + ",*12Habcdefghijkl;",
         {std::string(70, '1') + ",", "12Habcdefghijkl;"}},
        {"parameter that does not fit moves whole",
         ones68 + ",12345,6;",
         {ones68 + ",", "12345,6;"}},
        {"parameter longer than a line is split",
         std::string(100, '9') + ";",
         {std::string(72, '9'), std::string(28, '9') + ";"}},
        {"string over three lines",
         "*150H" + x150 + ";",
         {"150H" + x150.substr(0, 68), x150.substr(68, 72), x150.substr(140) + ";"}},
        {"line breaks between parameters are not written, control characters are blanks",
         "1,\n2,\r\n*3Ha\tb;",
         {"1,2,3Ha b;"}},
        {"string holding delimiters", "*3H,;,,1;", {"3H,;,,1;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_resetSectionCounters();
        MemoryStream out;
        ASSERT_EQ(iges_writeGlobalLines(c.text.c_str(), out.get()), 0);
        EXPECT_EQ(out.lines(), sectionLines(c.data, 'G'));
        EXPECT_EQ(iges_getGlobalLineCount(), static_cast<int>(c.data.size()));
    }
}

// Compares the whole section byte by byte, including the line ends, so any change in the order,
// number format or splitting of the parameters shows up here.
TEST_F(FileWriter, GlobalSectionAsWritten)
{
    std::strcpy(iges_getHeaderRecord().author, "Jane Doe");
    std::strcpy(iges_getHeaderRecord().organization, "ACME");
    std::strcpy(iges_getHeaderRecord().receiver_product_id, "Receiver");
    IGES_OptionDoc::setWriteProcessor("Proc 1");

    iges_resetSectionCounters();
    MemoryStream out;
    // Both kinds of slash are cut off: only "part.igs" may reach the file name parameter.
    ASSERT_EQ(iges_writeGlobal(out.get(), "/some/folder\\sub/part.igs"), 0);
    // The count "13H" ends in column 63, so nine characters of "Norvel Proc 1" fill the first line
    // and "oc 1" opens the second. The second line ends with the date's comma in exactly column
    // 72.
    const std::string expected =
        sectionLine("1H,,1H;,6HNoname,8Hpart.igs,28HNorvel Kiges IGES translator,13HNorvel Pr",
                    'G', 1) + "\r\n" +
        sectionLine("oc 1,32,38, 6,308,15,8HReceiver,1.000,2,2HMM,1,1.000,15H20260315.142530,",
                    'G', 2) + "\r\n" +
        sectionLine("1.0e-03,0.00,8HJane Doe,4HACME,11,0,15H20260315.142530;", 'G', 3) + "\r\n";
    EXPECT_EQ(out.text(), expected);

    // The values the writer decided are kept in the header record.
    const IGES_FILE_INFO& h = iges_getHeaderRecord();
    // The test sets no sender, and the replacement text that was written is also stored, so record
    // and file agree.
    EXPECT_STREQ(h.sender_product_id, "Noname");
    EXPECT_STREQ(h.file_name, "part.igs");
    EXPECT_STREQ(h.native_system_id, "Norvel Kiges IGES translator");
    EXPECT_EQ(h.unit_flag, 2);
    EXPECT_STREQ(h.unit_name, "MM");
    EXPECT_EQ(h.line_weight_grades, 1);
    EXPECT_EQ(h.max_line_width, 1.0);
}

// Checks that the option, the unit flag in the file and the unit name go together, and that the
// tolerance is converted along with them.
TEST_F(FileWriter, UnitsFlagAndName)
{
    struct Case {
        int option;
        const char* written;
    };
    // Option 0 is written like option 2, as millimetres. Flag 3 is also written with the name MM.
    const Case cases[] = {
        {0, ",2,2HMM,"},  {1, ",1,2HIN,"},  {2, ",2,2HMM,"},   {3, ",3,2HMM,"},
        {4, ",4,2HFT,"},  {5, ",5,2HMI,"},  {6, ",6,1HM,"},    {7, ",7,2HKM,"},
        {8, ",8,3HMIL,"}, {9, ",9,2HUM,"},  {10, ",10,2HCM,"}, {11, ",11,3HUIN,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        iges_options::iw_write_unit = c.option;
        iges_resetSectionCounters();
        MemoryStream out;
        iges_writeGlobal(out.get(), "u.igs");
        // A parameter may start on the next line, so the lines are joined before searching.
        const std::string data = joinedData(out.lines());
        // Starting the search at the scale 1.000 pins the match to the unit parameters; a bare
        // ",2," could match elsewhere in the section.
        EXPECT_NE(data.find(std::string("1.000") + c.written), std::string::npos) << data;
    }
    // The resolution is the write tolerance in the file's unit: 0.001 mm is 1e-4 cm.
    iges_options::iw_write_unit = 10;
    iges_resetSectionCounters();
    MemoryStream out;
    iges_writeGlobal(out.get(), "u.igs");
    EXPECT_NE(joinedData(out.lines()).find(",1.0e-04,0.00,"), std::string::npos);
}

TEST_F(FileWriter, LongHeaderTextsGiveProperLines)
{
    // Texts that fill their fields, a file name longer than its field, and an unterminated
    // field: every line stays 80 columns and every count matches its text.
    IGES_FILE_INFO& h = iges_getHeaderRecord();
    // Every byte is filled, so the writer has to stop at the field size. The expected count is
    // 150, against 149 for the organization, which keeps its terminator.
    std::memset(h.author, 'A', sizeof h.author);  // no terminator at all
    // Relies on the last byte of the field already being zero in the record.
    std::memset(h.organization, 'O', sizeof h.organization - 1);
    std::memset(h.sender_product_id, 'S', sizeof h.sender_product_id - 1);
    // 300 letters and the extension make 304 characters. The file gets the full name, though the
    // record has room only for a shortened one.
    const std::string name = std::string(300, 'n') + ".igs";
    IGES_OptionDoc::setWriteProcessor(std::string(31, 'P').c_str());

    iges_resetSectionCounters();
    MemoryStream out;
    iges_writeGlobal(out.get(), ("/d/" + name).c_str());
    const std::vector<std::string> lines = out.lines();
    kiges_test::expectSectionLines(lines, 'G');
    const std::string data = sectionData(lines, 'G');
    EXPECT_NE(data.find("150H" + std::string(150, 'A') + ","), std::string::npos);
    EXPECT_NE(data.find("149H" + std::string(149, 'O') + ","), std::string::npos);
    EXPECT_NE(data.find("255H" + std::string(255, 'S') + ","), std::string::npos);
    EXPECT_NE(data.find("304H" + name + ","), std::string::npos);
    // "Norvel " adds 7 characters to the 31 of the processor name, which gives the count of 38.
    EXPECT_NE(data.find("38HNorvel " + std::string(31, 'P') + ","), std::string::npos);
    // The record keeps the file name cut to its field.
    EXPECT_EQ(std::string(h.file_name), name.substr(0, sizeof h.file_name - 1));
}

// ---- Dates --------------------------------------------------------------------------------------

TEST_F(FileWriter, DateFormats)
{
    struct Case {
        int format;
        int jama;
        const char* text;
    };
    // Format 1 is short with or without JAMA and format 2 is long with or without it. Only format
    // 0 changes with the option, and the unlisted value 7 gives the long form when JAMA is off.
    const Case cases[] = {
        {0, 0, "20260315.142530"}, {0, 1, "260315.142530"}, {1, 0, "260315.142530"},
        {1, 1, "260315.142530"},   {2, 0, "20260315.142530"}, {2, 1, "20260315.142530"},
        {7, 0, "20260315.142530"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + "/" + std::to_string(c.jama));
        IGES_OptionDoc::IgesDate = c.format;
        iges_options::iw_write_for_JAMA = c.jama;
        char text[IGES_DATE_TEXT_SIZE];
        iges_formatDate(text);
        EXPECT_STREQ(text, c.text);
    }
    // Without a fixed time the clock gives a date of the long form.
    iges_setWriteTime(nullptr);
    IGES_OptionDoc::IgesDate = 0;
    iges_options::iw_write_for_JAMA = 0;
    char text[IGES_DATE_TEXT_SIZE];
    iges_formatDate(text);
    // Eight digits of date, a dot and six digits of time make 15 characters. The clock's value
    // itself cannot be compared, only its shape.
    EXPECT_EQ(std::strlen(text), 15u);
    EXPECT_EQ(text[8], '.');
}

// ---- Whole files --------------------------------------------------------------------------------

TEST_F(FileWriter, SectionsInOrderWithEveryLineOf80Columns)
{
    struct Case {
        int eolOption;
        std::string eol;
    };
    // From 1 on, the option is the length of the line end: 3 gives two carriage returns and a line
    // feed, 9 gives eight and a line feed. Option 0 behaves like 2.
    const Case cases[] = {{0, "\r\n"},       {1, "\n"}, {2, "\r\n"}, {3, "\r\r\n"},
                          {5, "\r\r\r\r\n"}, {9, std::string(8, '\r') + "\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eolOption);
        iges_options::iw_EndLineChar_Len = c.eolOption;
        RefEntityHandle referrer(new RefEntity());
        referrer->m_ref = line(5.0);
        // Clearing the root flag leaves the reference as the only reason for this line to be
        // written; it is not in the array either.
        referrer->m_ref->set_root(0);
        ZEMODynamicArray<iges_entityHandle> entities;
        entities.Add(referrer);
        entities.Add(line(1.0));

        MemoryStream out;
        int written = -1;
        ASSERT_EQ(iges_writeFile(out.get(), "whole.igs", entities, written), 1);
        // Two although three entities are in the file: the referenced line is not counted, only
        // the ones passed in the array.
        EXPECT_EQ(written, 2);
        const std::vector<std::string> lines = splitLines(out.text(), c.eol);
        std::string letters;
        for (const std::string& l : lines) {
            ASSERT_EQ(l.size(), 80u) << l;
            // A letter is added only when the section changes, so "SGDPT" proves both the order
            // and that no section is interrupted by another.
            if (letters.empty() || letters.back() != l[72])
                letters += l[72];
        }
        EXPECT_EQ(letters, "SGDPT");
        // The referenced line is written first, the referrer points at it.
        const std::vector<std::string> d = linesOf(lines, 'D');
        // Each entity takes two directory lines, so three entities give six and each entity's
        // first line has an even index.
        ASSERT_EQ(d.size(), 6u);
        EXPECT_EQ(d[0].substr(0, 8), "     110");
        EXPECT_EQ(d[2].substr(0, 8), "    4001");
        EXPECT_EQ(d[4].substr(0, 8), "     110");
        const std::vector<std::string> p = linesOf(lines, 'P');
        ASSERT_EQ(p.size(), 3u);
        // The pointer value 1 is the directory number of the referenced line, known at this point
        // because that line was written first.
        EXPECT_EQ(p[1].substr(0, 10), "4001,1.5,1");
        char terminate[96];
        // Four groups of eight columns make 32, the blanks bring that to 72, and the T with its
        // number completes the 80. The D and P counts of 6 and 3 belong to the three entities
        // above.
        std::snprintf(terminate, sizeof terminate, "S%7dG%7dD%7dP%7d%40sT%7d",
                      static_cast<int>(linesOf(lines, 'S').size()),
                      static_cast<int>(linesOf(lines, 'G').size()), 6, 3, "", 1);
        EXPECT_EQ(lines.back(), terminate);
        EXPECT_EQ(iges_options::ir_total_entcount, 2);
    }
}

TEST_F(FileWriter, StartTextOfANewFile)
{
    // Without a defined text the banner carries the host version.
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    {
        // The entry is a named local, so it is still alive while the file is written and the
        // banner is made. The inner block ends it before the JAMA part.
        const ZEMOVersionEntry version(7, 8, 9);
        MemoryStream out;
        int written = 0;
        ASSERT_EQ(iges_writeFile(out.get(), "b.igs", entities, written), 1);
        EXPECT_EQ(dataOf(linesOf(out.lines(), 'S')),
                  (std::vector<std::string>{
                      "IGES file written by the Norvel Kiges translator, version 7.8.9"}));
    }
    // With JAMA the JAMA text comes first, the version flag is 8 and the year has two digits.
    iges_options::iw_write_for_JAMA = 1;
    // The defined text replaces the version banner, but it does not replace the JAMA line, which
    // still comes before it.
    iges_defineStartText("Client text");
    MemoryStream out;
    int written = 0;
    ASSERT_EQ(iges_writeFile(out.get(), "j.igs", entities, written), 1);
    const std::vector<std::string> lines = out.lines();
    EXPECT_EQ(dataOf(linesOf(lines, 'S')),
              (std::vector<std::string>{"JAMA-IS VERSION  1.0", "Client text"}));
    const std::string global = sectionData(lines, 'G');
    // The date has two year digits here, so its count is 13 instead of 15.
    EXPECT_NE(global.find(",8,0,13H260315.142530;"), std::string::npos) << global;
}

// The answer tells whether anything was written, the count how much, and the messages whether
// something was left out. All three are compared for each way an entity can be skipped.
TEST_F(FileWriter, CountsTellWhatWasWritten)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    RefEntityHandle failing(new RefEntity());
    failing->m_fail = true;
    // A line built without values is not valid, which is what the row with the invalid entity
    // depends on.
    iges_entityHandle invalid(new iges_line_110());
    iges_entityHandle nonRoot = line(2.0);
    nonRoot->set_root(0);

    // The messages of a case are the ids among 803, 827 and 877 in print order.
    struct Row {
        const char* name;
        int answer;
        int written;
        std::vector<int> messages;
        std::vector<iges_entityHandle> entities;
    };
    // Message 877 appears whenever fewer entities were written than received, so {line, failing}
    // gives 2 received and 1 written. If nothing at all was written, 827 follows it. An empty
    // array stops earlier, with 803 alone.
    const Row rows[] = {
        {"empty array", 0, 0, {803}, {}},
        {"only non-root curves", 0, 0, {877, 827}, {nonRoot}},
        {"a writer that fails is not counted", 1, 1, {877}, {line(1.0), failing}},
        {"an invalid entity is not counted", 1, 1, {877}, {invalid, line(3.0)}},
        {"empty handles are not counted", 1, 1, {877}, {iges_entityHandle(), line(4.0)}},
        {"all written", 1, 2, {}, {line(5.0), line(6.0)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZEMODynamicArray<iges_entityHandle> entities;
        for (const iges_entityHandle& e : row.entities)
            entities.Add(e);
        messages.clear();
        MemoryStream out;
        int written = -1;
        EXPECT_EQ(iges_writeFile(out.get(), "c.igs", entities, written), row.answer);
        EXPECT_EQ(written, row.written);
        std::vector<int> ids;
        // Other messages may be printed during a write; filtering by id keeps the order of the
        // three that matter.
        for (int id : messages.ids()) {
            if (id == 803 || id == 827 || id == 877)
                ids.push_back(id);
        }
        EXPECT_EQ(ids, row.messages);
        if (messages.has(877)) {
            // The received number is the size of the array, including empty handles, invalid
            // entities and non-root curves.
            const std::string text = "Partial Conversion during IGES Write, " +
                                     std::to_string(row.entities.size()) +
                                     " entities received, " + std::to_string(written) +
                                     " entities written.";
            EXPECT_EQ(messages.last(877)->text, text);
        }
        if (row.entities.empty()) {
            // With an empty array the writer gives up before the Start section, so the stream
            // stays untouched.
            EXPECT_EQ(out.text(), "");
        }
    }
}

// Directory numbers are stored in the entities themselves, so a number left over from the first
// file must not make the second write skip the shared line.
TEST_F(FileWriter, EveryFileGetsItsOwnNumbering)
{
    // A shared reference written in one file is written again in the next: two complete,
    // equal files.
    iges_entityHandle shared = line(9.0);
    shared->set_root(0);
    RefEntityHandle first(new RefEntity(4001, 1.0));
    RefEntityHandle second(new RefEntity(4001, 2.0));
    first->m_ref = shared;
    second->m_ref = shared;
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(first);
    entities.Add(second);

    MemoryStream one;
    MemoryStream two;
    int written = 0;
    ASSERT_EQ(iges_writeFile(one.get(), "same.igs", entities, written), 1);
    ASSERT_EQ(iges_writeFile(two.get(), "same.igs", entities, written), 1);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(one.text(), two.text());
    // Six lines are three entities: the shared line is written once per file although two entities
    // point at it.
    EXPECT_EQ(linesOf(two.lines(), 'D').size(), 6u);
    // The number restarted for the second file. Continued numbering would have moved it past the
    // six lines of the first.
    EXPECT_EQ(shared->DE_line(), 1);
}

// A pointer may only name a record that exists in the same file. The referrer is written in any
// case, and only its pointer changes to 0.
TEST_F(FileWriter, ReferencesNotWrittenArePrintedAsZero)
{
    struct Case {
        const char* name;
        bool invalid;
        bool failing;
        bool writtenInEarlierFile;
    };
    const Case cases[] = {
        {"valid reference", false, false, false},
        {"invalid reference", true, false, false},
        {"reference whose writer answers 0", false, true, false},
        {"reference written to an earlier file, now invalid", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefEntityHandle target(new RefEntity(4002, 7.0));
        target->set_root(0);
        RefEntityHandle referrer(new RefEntity(4001, 1.0));
        referrer->m_ref = target;
        ZEMODynamicArray<iges_entityHandle> entities;
        entities.Add(referrer);
        // Leaves real directory numbers in both entities, 1 for the target and 3 for the referrer.
        // The second write must not print that old 1 once the target is invalid.
        if (c.writtenInEarlierFile) {
            MemoryStream earlier;
            int written = 0;
            ASSERT_EQ(iges_writeFile(earlier.get(), "e.igs", entities, written), 1);
            ASSERT_EQ(target->DE_line(), 1);
            ASSERT_EQ(referrer->DE_line(), 3);
        }
        // Set only after the earlier file, because that file needs a target that can still be
        // written.
        target->setValidity(!c.invalid);
        target->m_fail = c.failing;

        MemoryStream out;
        int written = 0;
        ASSERT_EQ(iges_writeFile(out.get(), "r.igs", entities, written), 1);
        const std::vector<std::string> p = dataOf(linesOf(out.lines(), 'P'));
        const bool targetWritten = !c.invalid && !c.failing;
        ASSERT_EQ(p.size(), targetWritten ? 2u : 1u);
        // The referrer's record is the last in both outcomes, since a written target comes before
        // it. The eleventh character is a blank that survives the trimming because the directory
        // number follows later in the data columns.
        EXPECT_EQ(p.back().substr(0, 11), targetWritten ? "4001,1.,1; " : "4001,1.,0; ");
    }
}

// Types 143, 144, 186, 402, 408, 412 and 414 count as top level even with the root flag cleared. A
// line depends on its flag, and 308 with a cleared flag does not count.
TEST_F(FileWriter, TopLevelEntities)
{
    struct Case {
        int type;
        int root;
        bool topLevel;
    };
    const Case cases[] = {
        {143, 0, true}, {144, 0, true}, {186, 0, true}, {402, 0, true}, {408, 0, true},
        {412, 0, true}, {414, 0, true}, {110, 0, false}, {110, 1, true}, {308, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        RefEntityHandle e(new RefEntity(c.type));
        e->set_root(c.root);
        EXPECT_EQ(iges_isTopLevelEntity(e), c.topLevel);
    }
    EXPECT_FALSE(iges_isTopLevelEntity(iges_entityHandle()));
}

// ---- Dump writer ----------------------------------------------------------------------------

TEST_F(FileWriter, DumpRepeatsTheHeaderAsRead)
{
    IGES_FILE_INFO& h = iges_getHeaderRecord();
    std::strcpy(h.sender_product_id, "SENDER");
    std::strcpy(h.file_name, "original.igs");
    std::strcpy(h.native_system_id, "NATIVE SYS");
    std::strcpy(h.preprocessor_version, "PRE 2.0");
    h.model_scale = 2.5;
    h.unit_flag = 1;
    h.line_weight_grades = 0;
    h.max_line_width = 0.5;
    h.min_resolution = 0.0001;
    h.max_coordinate = 1234.5678;
    std::strcpy(h.organization, "ORG");
    h.version_flag = 10;
    // The option holds an array from new[], so the old one has to be freed before the pointer is
    // overwritten.
    delete[] iges_options::ir_start_section_str;
    iges_options::ir_start_section_str = kiges_test::copyOf(nullptr);

    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    MemoryStream out;
    int written = 0;
    ASSERT_EQ(iges_dumpWriteFile(out.get(), "out/dump_DE1.igs", entities, written), 1);
    EXPECT_EQ(written, 1);
    const std::vector<std::string> lines = out.lines();
    // The first line stops after 70 columns because "15," needs three. The second is filled to
    // column 72 by splitting "6HNoname" after "No", which is allowed inside a counted string.
    EXPECT_EQ(linesOf(lines, 'G'),
              (std::vector<std::string>{
                  sectionLine("1H,,1H;,6HSENDER,12Hdump_DE1.igs,10HNATIVE SYS,7HPRE 2.0,32,38, 6,308,",
                              'G', 1),
                  sectionLine("15,6HNoname,2.500,1,2HIN,1,0.500,15H20260315.142530,1.0e-04,1234.57,6HNo",
                              'G', 2),
                  sectionLine("name,3HORG,10,0,15H20260315.142530;", 'G', 3)}));
    // No Start text defined or read: one blank S line.
    EXPECT_EQ(linesOf(lines, 'S'), (std::vector<std::string>{sectionLine("", 'S', 1)}));
    EXPECT_STREQ(h.file_name, "dump_DE1.igs");
    // The grades were set to 0 above; the value 1 that went into the file is written back to the
    // record.
    EXPECT_EQ(h.line_weight_grades, 1);
    std::string letters;
    for (const std::string& l : lines) {
        ASSERT_EQ(l.size(), 80u);
        if (letters.empty() || letters.back() != l[72])
            letters += l[72];
    }
    EXPECT_EQ(letters, "SGDPT");
}

// The dump cuts differently from iges_writeStart: a piece ends at a line feed or a tab, and a long
// piece is broken at a blank if it has one.
TEST_F(FileWriter, DumpStartTextIsCutByPieces)
{
    struct Case {
        const char* name;
        bool jama;
        const char* defined;
        std::string read;
        std::vector<std::string> data;
    };
    // Both texts are padded to 72 characters, the way Start lines look when read one after
    // another: 16 characters and 56 blanks, then 6 and 66.
    const std::string first = std::string("first start line") + std::string(56, ' ');
    const std::string second = std::string("second") + std::string(66, ' ');
    const std::string x100(100, 'x');
    // The words up to "xi" take exactly 72 columns and the next character is a blank, so the break
    // falls there and "omicron pi" starts the second line.
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
                              "omicron pi";
    const Case cases[] = {
        {"the Start text as read", false, nullptr, first + second, {"first start line", "second"}},
        {"no white space: cut after 72", false, nullptr, x100, {x100.substr(0, 72), x100.substr(72)}},
        {"broken at the last blank", false, nullptr, words,
         {"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi", "omicron pi"}},
        {"line feeds and tabs end pieces", false, nullptr, "a\nb\tc\r\nd",
         {"a", "b", "c", "d"}},
        {"empty pieces write nothing", false, nullptr, "a\n\n\nb", {"a", "b"}},
        {"JAMA text first", true, nullptr, "text", {"JAMA-IS VERSION  1.0", "text"}},
        {"a defined text wins", false, "defined", "read", {"defined"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iges_options::iw_write_for_JAMA = c.jama ? 1 : 0;
        // A defined text stays in force until it is forgotten and wins over the text as read, so
        // rows without one have to clear it first.
        if (c.defined)
            iges_defineStartText(c.defined);
        else
            iges_forgetDefinedStartText();
        delete[] iges_options::ir_start_section_str;
        iges_options::ir_start_section_str = kiges_test::copyOf(&c.read);
        ZEMODynamicArray<iges_entityHandle> entities;
        entities.Add(line(0.0));
        MemoryStream out;
        int written = 0;
        ASSERT_EQ(iges_dumpWriteFile(out.get(), "d.igs", entities, written), 1);
        const std::vector<std::string> s = linesOf(out.lines(), 'S');
        kiges_test::expectSectionLines(s, 'S');
        EXPECT_EQ(dataOf(s), c.data);
    }
}

// The four counters get different values, so a message that reads the wrong counter shows a wrong
// number.
TEST_F(FileWriter, DumpReportsTheCreatorCounts)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    const int saved[] = {iges_options::iw_cface, iges_options::iw_cmsbo, iges_options::iw_ccurve,
                         iges_options::iw_cpt};
    // Values fall from 4 to 1 in the order of messages 900 to 903: sheets are reported with 4 and
    // free points with 1.
    iges_options::iw_cface = 4;
    iges_options::iw_cmsbo = 3;
    iges_options::iw_ccurve = 2;
    iges_options::iw_cpt = 1;
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    MemoryStream out;
    int written = 0;
    iges_dumpWriteFile(out.get(), "d.igs", entities, written);
    std::vector<int> ids;
    for (int id : messages.ids()) {
        if (id >= 900 && id <= 920)
            ids.push_back(id);
    }
    // Message 920 comes before the four counts, so the order is part of what is checked.
    EXPECT_EQ(ids, (std::vector<int>{920, 900, 901, 902, 903}));
    EXPECT_EQ(messages.last(900)->text, "No. Sheets(144/143)     Written: 4");
    EXPECT_EQ(messages.last(903)->text, "No. Free Points         Written: 1");
    // The counters are global and this fixture is not seen saving them, so they are put back by
    // hand. The checks above are EXPECTs, which do not leave the test before this point.
    iges_options::iw_cface = saved[0];
    iges_options::iw_cmsbo = saved[1];
    iges_options::iw_ccurve = saved[2];
    iges_options::iw_cpt = saved[3];
}

// ---- Temporary files ------------------------------------------------------------------------

TEST_F(FileWriter, TemporaryFilesAreRemovedOnEveryWayOut)
{
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    ZEMODynamicArray<iges_entityHandle> none;
    iges_entityHandle nonRoot = line(1.0);
    nonRoot->set_root(0);
    ZEMODynamicArray<iges_entityHandle> nothingWritten;
    // The array is not empty, but its only line is neither a root nor referenced, so the writer
    // starts its work and ends with nothing written.
    nothingWritten.Add(nonRoot);

    using Writer = int (*)(FILE*, const char*, const ZEMODynamicArray<iges_entityHandle>&, int&);
    const Writer writers[] = {&iges_writeFile, &iges_dumpWriteFile};
    for (Writer writer : writers) {
        for (const ZEMODynamicArray<iges_entityHandle>* array : {&entities, &none, &nothingWritten}) {
            MemoryStream out;
            int written = 0;
            writer(out.get(), "t.igs", *array, written);
            EXPECT_TRUE(tempFiles().empty());
        }
        // An abort in the entity loop passes on; the temporary files and the shared buffer go.
        Hb_ErrMgr::setAbortRequested(true);
        MemoryStream out;
        int written = 0;
        EXPECT_THROW(writer(out.get(), "t.igs", entities, written), ZEMOAbortException);
        // Must be withdrawn before the next round of the loop, or the other writer would be
        // aborted in its ordinary cases too.
        Hb_ErrMgr::setAbortRequested(false);
        EXPECT_TRUE(tempFiles().empty());
        // The parameter buffer is shared between writes; one left behind by the abort would still
        // be there when the next file is begun.
        EXPECT_FALSE(iges_hasParamBuffer());
    }
}

TEST_F(FileWriter, NoTemporaryFolderMeansNoWrite)
{
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // Two levels below the test's own folder do not exist, so the temporary files cannot be opened
    // there.
    iges_options::set_iw_temp_path((dir().path() + "/missing/folder").c_str());
    ZEMODynamicArray<iges_entityHandle> entities;
    entities.Add(line(0.0));
    for (auto writer : {&iges_writeFile, &iges_dumpWriteFile}) {
        messages.clear();
        MemoryStream out;
        int written = 0;
        EXPECT_EQ(writer(out.get(), "t.igs", entities, written), 0);
        // Both writers have to report 825 and leave the output stream empty, so the caller does
        // not get a file with a Start section and nothing behind it.
        EXPECT_TRUE(messages.has(825));
        EXPECT_EQ(out.text(), "");
    }
}

} // namespace
