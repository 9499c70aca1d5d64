// Plain read interface: full reads by path and by stream, header reads, scans, their failure
// answers and messages, the sending-system recognition of the stream read, and the entity
// summary.
#include "iges_api_read.h"

#include "IGES_Def.h"
#include "iges_abort.h"
#include "iges_abort_testing.h"
#include "iges_file_builder.h"
#include "iges_file_info.h"
#include "iges_options.h"
#include "message_recorder.h"
#include "temp_files.h"
#include "test_entity_rows.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kiges_test::curveRow;
using kiges_test::hollerith;
using kiges_test::IgesFileBuilder;
using kiges_test::ScopedReadOptions;
using kiges_test::ScopedRows;

// Status digits go in pairs: blank, subordinate, use. Here the second pair is 01, so the entry
// depends on another one and the reads do not count it as a root.
constexpr const char* kDependent = "00010000";

/// A file of two root curves and one dependent curve.
IgesFileBuilder threeCurves()
{
    // Several tests rest on these numbers: 3 entries in the directory, 2 of them roots. Adding an
    // entry here changes the expected totals in the full reads and the header reads. Tests that
    // have entities built from these short records put a row for type 126 in place first.
    IgesFileBuilder b;
    b.entity(126, "126,1,0;");
    b.entity(126, "126,1,0;");
    b.entity(126, "126,1,0;", 0, kDependent);
    return b;
}

/// An open stream over a file, closed at the end.
class Stream {
public:
    // A failed open leaves m_file null, and get() then hands that null to the read, so the test
    // fails on the answer of the read.
    explicit Stream(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")) {}
    ~Stream()
    {
        // fclose must not be given a null pointer, which m_file is when the open failed.
        if (m_file)
            std::fclose(m_file);
    }
    FILE* get() const { return m_file; }

private:
    FILE* m_file;
};

/// The sending-system values, given back at the end.
class ScopedSendingSystem {
public:
    // Saves five globals that a stream read can change, then resets just the system id. The
    // destructor puts them back even when an ASSERT leaves the test early, so one case cannot
    // colour the next.
    ScopedSendingSystem()
        : m_id(IGES_Def::sending_system_id), m_tolerance(IGES_Def::tolerance),
          m_geom(IGES_Def::geomtolerance), m_surf(IGES_Def::surftolerance),
          m_unit(iges_options::get_ir_unit_id())
    {
        // Starting from the unknown system lets a test tell a recognition made by its own read
        // from a value left by an earlier one.
        IGES_Def::sending_system_id = IGES_Def::SENDING_UNKNOWN;
    }
    ~ScopedSendingSystem()
    {
        IGES_Def::sending_system_id = m_id;
        IGES_Def::tolerance = m_tolerance;
        IGES_Def::geomtolerance = m_geom;
        IGES_Def::surftolerance = m_surf;
        iges_options::set_ir_unit_id(m_unit);
    }

private:
    IGES_Def::SENDING_SYSTEM m_id;
    double m_tolerance, m_geom, m_surf;
    int m_unit;
};

/// A file from CATIA in inches.
IgesFileBuilder catiaInInches()
{
    // Parameter 5 is the native system id, 14 the unit flag and 15 the unit name. Flag 1 stands
    // for inches. The name is a Hollerith string, a count and an H before the text, so INCH is
    // written 4HINCH.
    IgesFileBuilder b = threeCurves();
    b.global_parameter(5, hollerith("CATIA V5"));
    b.global_parameter(14, "1");
    b.global_parameter(15, "4HINCH");
    return b;
}

// ---- Failures --------------------------------------------------------------------------------

TEST(ApiRead, BinaryAndCompressedFilesAreRefused)
{
    struct Case {
        const char* name;
        const char* letter;
        int answer;
        int message;
    };
    // The letter in column 73 of the first Start line tells the kind of file: B marks a binary
    // file, C a compressed one. Patching that one column of a plain file is enough to have it
    // refused.
    const Case cases[] = {{"binary", "B", 6, 801}, {"compressed", "C", 7, 802}};
    kiges_test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b = threeCurves();
        b.patch('S', 1, 73, c.letter);
        const std::string path = b.write(dir, std::string(c.name) + ".igs");
        ZEMODynamicArray<iges_entityHandle> entities;
        // One empty handle stands for what the caller already had. A count that stays 1 shows that
        // a refused read neither appends to the array nor clears it.
        entities.Add(iges_entityHandle());
        int roots = -1;
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        EXPECT_EQ(api_iges_read(ZEMOFilePath(path), 0, roots, entities), c.answer);
        EXPECT_EQ(entities.Count(), 1);
        EXPECT_TRUE(messages.has(c.message));
        // Message 873 carries the root total of a finished read, so it must not follow a refusal.
        EXPECT_FALSE(messages.has(873));
        // The stream is the source here; the name x.igs is just a label and no such file is
        // needed. The answer has to match that of the path form.
        Stream stream(path);
        IGES_FILE_INFO header;
        EXPECT_EQ(api_iges_read(stream.get(), "x.igs", &header, 0, roots, entities), c.answer);
        EXPECT_EQ(entities.Count(), 1);
    }
}

TEST(ApiRead, PathsThatCannotBeOpened)
{
    const std::string path = "/nonexistent/folder/part.igs";
    const std::string text = "Not a valid IGES file: " + path;
    ZEMODynamicArray<iges_entityHandle> entities;
    IGES_FILE_INFO header;
    int roots = 0;
    struct Case {
        const char* name;
        // The reads differ in their parameters, so small lambdas bring them to one signature. They
        // capture nothing, which is what lets them convert to a plain function pointer.
        int (*read)(const std::string&, IGES_FILE_INFO&);
        bool reported;
    };
    const Case cases[] = {
        {"read",
         [](const std::string& p, IGES_FILE_INFO& h) {
             int r = 0;
             ZEMODynamicArray<iges_entityHandle> e;
             return api_iges_read(ZEMOFilePath(p), &h, 0, r, e);
         },
         true},
        {"header",
         [](const std::string& p, IGES_FILE_INFO& h) { return api_iges_read_header(p, &h); },
         true},
        {"scan",
         [](const std::string& p, IGES_FILE_INFO& h) {
             iges_scan_infoHandle i;
             int r = 0;
             return api_iges_scan_file(ZEMOFilePath(p), i, r, &h);
         },
         true},
        {"header only",
         [](const std::string& p, IGES_FILE_INFO& h) { return api_iges_read_header_only(p, &h); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact comparison of ids below needs a recording that starts empty for this case, so
        // it is taken anew inside the loop.
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        EXPECT_EQ(c.read(path, header), 0);
        // Three of the forms report message 820 with the path in it. The header-only read answers
        // 0 as well but stays silent, so its caller has nothing but the answer to go by.
        if (c.reported) {
            // ASSERT and not EXPECT, because the next line dereferences the message looked up by
            // this id.
            ASSERT_EQ(messages.ids(), std::vector<int>{820});
            EXPECT_EQ(messages.last(820)->text, text);
        } else {
            EXPECT_TRUE(messages.messages().empty());
        }
    }
    // The lambda of the first case drops its array, so the form without a header is run here to
    // see that a failed open leaves the caller's array empty.
    EXPECT_EQ(api_iges_read(ZEMOFilePath(path), 0, roots, entities), 0);
    EXPECT_EQ(entities.Count(), 0);
}

TEST(ApiRead, NullStreams)
{
    // The quotation marks belong to the message. The text is compared with the last of the three
    // messages, that of the scan, which has no file name to give.
    const std::string text = "Not a valid IGES file: \"Name not known\"";
    ZEMODynamicArray<iges_entityHandle> entities;
    IGES_FILE_INFO header;
    iges_scan_infoHandle info;
    int roots = 0;
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    EXPECT_EQ(api_iges_read(nullptr, "part.igs", &header, 0, roots, entities), 0);
    // The cast picks the FILE* overload; a bare nullptr would leave the choice between the stream
    // form and the path forms to overload resolution.
    EXPECT_EQ(api_iges_read_header(static_cast<FILE*>(nullptr), &header), 0);
    EXPECT_EQ(api_iges_scan_file(static_cast<FILE*>(nullptr), info, roots, &header), 0);
    EXPECT_EQ(messages.ids(), (std::vector<int>{820, 820, 820}));
    EXPECT_EQ(messages.last(820)->text, text);
    // The three messages above must go first, or the check that the header scan stays silent would
    // see them.
    messages.clear();
    EXPECT_EQ(api_iges_scan_header(nullptr, &header), 0);
    EXPECT_TRUE(messages.messages().empty());
}

TEST(ApiRead, EveryReadAfterAClientAbortAnswers0)
{
    ScopedRows rows({curveRow(126)});
    kiges_test::TempDir dir;
    const std::string path = threeCurves().write(dir);
    // A callback that returns 1 asks for the abort, and the read under way gives up with 0.
    iges_set_callback_function([] { return 1; });
    ZEMODynamicArray<iges_entityHandle> entities;
    int roots = 0;
    EXPECT_EQ(api_iges_read(ZEMOFilePath(path), 0, roots, entities), 0);
    // Taking the callback away does not lift the abort. It stays in force for the next read and
    // for the scan, which both answer 0 although the file is good.
    iges_set_callback_function(nullptr);
    EXPECT_EQ(api_iges_read(ZEMOFilePath(path), 0, roots, entities), 0);
    iges_scan_infoHandle info;
    EXPECT_EQ(api_iges_scan_file(ZEMOFilePath(path), info, roots, nullptr), 0);
    // The abort outlives this test's own objects, so it has to be reset here or later tests in the
    // same process would also read nothing. The last read proves the reset by answering 1.
    iges_testing_resetAbort();
    EXPECT_EQ(entities.Count(), 0);
    EXPECT_EQ(api_iges_read(ZEMOFilePath(path), 0, roots, entities), 1);
}

// ---- Full reads ------------------------------------------------------------------------------

TEST(ApiRead, ReadsTheRootsAndReportsTheTotals)
{
    ScopedReadOptions options;
    iges_options::set_ir_read_FreeCrv(1);
    iges_options::set_ir_read_Wires(1);
    ScopedRows rows({curveRow(126)});
    kiges_test::TempDir dir;
    IgesFileBuilder b = threeCurves();
    const std::string path = b.write(dir, "three.igs");
    // The sum of the four sections plus 1 for the single line of the Terminate section.
    const int lines = b.section_lines('S') + b.section_lines('G') + b.section_lines('D') +
                      b.section_lines('P') + 1;

    struct Case {
        const char* name;
        int form;  // 0 path, 1 path with header, 2 stream with name, 3 stream without name
        const char* logged;
    };
    const std::string named = "named.igs";
    // The logged pointers refer into path and named, so both strings have to outlive the loop. A
    // null pointer means that no log message is expected, since the read has no name to put into
    // it.
    const Case cases[] = {{"path", 0, path.c_str()},
                          {"path with header", 1, path.c_str()},
                          {"stream with name", 2, named.c_str()},
                          {"stream without name", 3, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSendingSystem saved;
        ZEMODynamicArray<iges_entityHandle> entities;
        entities.Add(iges_entityHandle());  // what the caller had stays
        int roots = -1;
        IGES_FILE_INFO header;
        iges_setDefaultFileInfo(header);
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        // Taken before the read, because the counter is a global that earlier tests may have
        // raised. None of the three curves is hidden, so it has to be the same afterwards.
        const long hidden = iges_options::n_root_entities_hidden;
        int answer = 0;
        // Opened anew for each case, so a stream read starts at the beginning of the file. The two
        // path cases leave it unused.
        Stream stream(path);
        switch (c.form) {
        case 0: answer = api_iges_read(ZEMOFilePath(path), 0, roots, entities); break;
        case 1: answer = api_iges_read(ZEMOFilePath(path), &header, 0, roots, entities); break;
        case 2:
            answer = api_iges_read(stream.get(), named.c_str(), &header, 0, roots, entities);
            break;
        default:
            answer = api_iges_read(stream.get(), nullptr, &header, 0, roots, entities);
            break;
        }
        ASSERT_EQ(answer, 1);
        EXPECT_EQ(roots, 2);
        // One handle from the caller plus the 2 roots gives 3. The dependent curve is not handed
        // out by itself.
        EXPECT_EQ(entities.Count(), 3);
        // This total counts directory entries and not roots, so the dependent curve is in it: 3
        // entries against 2 roots.
        EXPECT_EQ(iges_options::ir_total_entcount, 3);
        EXPECT_EQ(iges_options::ir_no_lines, lines);
        if (c.logged) {
            ASSERT_TRUE(messages.has(875));
            EXPECT_EQ(messages.last(875)->text,
                      std::string("Log file generated for IGES file ") + c.logged);
        } else {
            EXPECT_FALSE(messages.has(875));
        }
        ASSERT_TRUE(messages.has(873));
        EXPECT_EQ(messages.last(873)->text, "\nTotal No. of Root Entities Read  : 2");
        EXPECT_EQ(messages.last(910)->text,
                  "Total No. of Hidden Entities Read: " +
                      std::to_string(iges_options::n_root_entities_hidden));
        EXPECT_EQ(iges_options::n_root_entities_hidden, hidden);
        EXPECT_EQ(messages.last(854)->text,
                  "Total No. of Unsupported entities: " +
                      std::to_string(iges_options::ir_unsupported_entcount));
        // Form 0 gives the read no header record, so there is nothing to compare for it.
        if (c.form != 0) {
            EXPECT_STREQ(header.native_system_id, "kiges fixture builder");
        }
    }
}

TEST(ApiRead, OnlyTheStreamReadRecognisesTheSendingSystem)
{
    ScopedRows rows({curveRow(126)});
    kiges_test::TempDir dir;
    const std::string path = catiaInInches().write(dir);
    ZEMODynamicArray<iges_entityHandle> entities;
    int roots = 0;
    {
        // The block ends this guard before the loop starts, so the stream cases begin from
        // restored values.
        ScopedSendingSystem saved;
        IGES_FILE_INFO header;
        ASSERT_EQ(api_iges_read(ZEMOFilePath(path), &header, 0, roots, entities), 1);
        // The header was filled, as the unit flag shows, and yet the path form leaves the global
        // system id alone. Callers of that form have to set it by other means, such as a header
        // read by path.
        EXPECT_EQ(IGES_Def::sending_system_id, IGES_Def::SENDING_UNKNOWN);
        EXPECT_EQ(header.unit_flag, 1);
    }
    // With true a null header is passed and the read has to use a record of its own. Recognition
    // must work the same in both cases, as it depends on the header content.
    for (bool ownHeader : {false, true}) {
        SCOPED_TRACE(ownHeader ? "no header record given" : "header record given");
        ScopedSendingSystem saved;
        IGES_FILE_INFO header;
        Stream stream(path);
        ASSERT_EQ(api_iges_read(stream.get(), nullptr, ownHeader ? nullptr : &header, 0, roots,
                                entities),
                  1);
        EXPECT_EQ(IGES_Def::sending_system_id, IGES_Def::SENDING_CATIA);
        // The tolerances for CATIA are lengths in millimetres turned into the unit of the file.
        // For inches 0.1 mm becomes 0.1 / 25.4, about 0.003937, and 0.001 mm about 0.0000394.
        EXPECT_DOUBLE_EQ(IGES_Def::tolerance, 0.1 / 25.4);
        EXPECT_DOUBLE_EQ(IGES_Def::geomtolerance, 0.001 / 25.4);
        EXPECT_DOUBLE_EQ(IGES_Def::surftolerance, 0.1 / 25.4);
        EXPECT_EQ(iges_options::get_ir_unit_id(), 1);
    }
}

// ---- Header reads ----------------------------------------------------------------------------

TEST(ApiRead, HeaderReads)
{
    kiges_test::TempDir dir;
    const std::string path = catiaInInches().write(dir);
    struct Case {
        const char* name;
        int (*read)(const std::string& path, IGES_FILE_INFO* header);
        // The three flags say what a form does besides filling the record: set the global sending
        // system, set the entry total, and write the log message. They differ between path and
        // stream forms, so a new form needs its own row.
        bool recognises;
        bool countsEntries;
        bool logs;
    };
    const Case cases[] = {
        {"header by path",
         [](const std::string& p, IGES_FILE_INFO* h) { return api_iges_read_header(p, h); }, true,
         true, true},
        {"header by stream",
         [](const std::string& p, IGES_FILE_INFO* h) {
             // The stream is opened within the lambda because the read is called twice per case,
             // and the second call has to start at the beginning of the file again.
             Stream s(p);
             return api_iges_read_header(s.get(), h);
         },
         false, true, false},
        {"header only",
         [](const std::string& p, IGES_FILE_INFO* h) { return api_iges_read_header_only(p, h); },
         true, false, false},
        {"scan header",
         [](const std::string& p, IGES_FILE_INFO* h) {
             Stream s(p);
             return api_iges_scan_header(s.get(), h);
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSendingSystem saved;
        // A value no count can give. If it is still -5 after the read, the form did not touch the
        // total; the forms that do count put 3 there.
        iges_options::ir_total_entcount = -5;
        IGES_FILE_INFO header;
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        ASSERT_EQ(c.read(path, &header), 1);
        EXPECT_STREQ(header.native_system_id, "CATIA V5");
        EXPECT_EQ(header.unit_flag, 1);
        // The path forms recognise the system and the stream forms do not, which is the reverse of
        // the full reads.
        EXPECT_EQ(IGES_Def::sending_system_id,
                  c.recognises ? IGES_Def::SENDING_CATIA : IGES_Def::SENDING_UNKNOWN);
        EXPECT_EQ(iges_options::ir_total_entcount, c.countsEntries ? 3 : -5);
        EXPECT_EQ(messages.has(875), c.logs);
        EXPECT_FALSE(messages.has(873));
        // A header read without a record reads into one of its own.
        EXPECT_EQ(c.read(path, nullptr), 1);
    }
}

// ---- Scan and summary ------------------------------------------------------------------------

IgesFileBuilder arcsLineProperty()
{
    // Four entries of three types, three of them roots: the second arc is dependent, so type 100
    // has a count of 2 but 1 root. Type 406 is there as the one the library does not support.
    IgesFileBuilder b;
    b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;");
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(406, "406,1,1;", 15);
    b.entity(100, "100,0.,0.,0.,2.,0.,0.,2.;", 0, kDependent);
    return b;
}

TEST(ApiScan, SummaryHasOneRecordPerTypeInTypeOrder)
{
    kiges_test::TempDir dir;
    const std::string path = arcsLineProperty().write(dir);
    struct Record {
        int type, count, roots;
        const char* name;
        bool supported;
    };
    // The counts 2 + 1 + 1 give the 4 entries and the roots 1 + 1 + 1 give the 3 checked below.
    // The rows must stay in ascending type order, since the list is walked alongside them.
    const Record expected[] = {{100, 2, 1, "Circular Arc", true},
                               {110, 1, 1, "Line", true},
                               {406, 1, 1, "Property Entity", false}};
    for (bool byStream : {false, true}) {
        SCOPED_TRACE(byStream ? "stream" : "path");
        iges_scan_infoHandle info;
        int roots = -1;
        IGES_FILE_INFO header;
        Stream stream(path);
        const int answer = byStream ? api_iges_scan_file(stream.get(), info, roots, &header)
                                    : api_iges_scan_file(ZEMOFilePath(path), info, roots, &header);
        ASSERT_EQ(answer, 1);
        EXPECT_EQ(roots, 3);
        EXPECT_EQ(iges_options::ir_total_entcount, 4);
        EXPECT_STREQ(header.native_system_id, "kiges fixture builder");
        iges_scan_infoHandle record = info;
        for (const Record& r : expected) {
            // Stops the test when the list is too short, before the empty handle is dereferenced.
            ASSERT_TRUE(record.IsValid());
            EXPECT_EQ(record->iges_id(), r.type);
            EXPECT_EQ(record->count(), r.count);
            EXPECT_EQ(record->roots(), r.roots);
            EXPECT_STREQ(record->name(), r.name);
            EXPECT_EQ(record->supported(), r.supported);
            record = record->next_info();
        }
        // After the three expected records the list has to end; a further one would mean a type
        // split over two records.
        EXPECT_FALSE(record.IsValid());
    }
}

TEST(ApiScan, EntitySummaryTable)
{
    // Puts the mask option back, which the loop changes and which other reads would otherwise
    // inherit.
    ScopedReadOptions options;
    kiges_test::TempDir dir;
    const std::string path = arcsLineProperty().write(dir);
    iges_scan_infoHandle info;
    int roots = 0;
    ASSERT_EQ(api_iges_scan_file(ZEMOFilePath(path), info, roots, nullptr), 1);

    for (int inclusive : {0, 1}) {
        SCOPED_TRACE(inclusive);
        iges_options::set_ir_mask_inclusive(inclusive);
        // Each printing adds to this global, so it is compared with its value just before the
        // call. Two passes over the same list raise it by 2 in all.
        const int unsupported = iges_options::ir_unsupported_entcount;
        kiges_test::MessageRecorder& messages = kiges_test::record_messages();
        iges_print_entity_summary(info);
        // Message 921 opens the table, then come the heading and one line for each of the three
        // types, all as 895. Index 1 is thus the heading, 2 the arcs and 4 the property.
        EXPECT_EQ(messages.ids(), (std::vector<int>{921, 895, 895, 895, 895}));
        ASSERT_EQ(messages.messages().size(), 5u);
        // Every line is printed with "%-80s": padded to 80 characters, a longer one left as is.
        auto padded = [](const std::string& text) {
            return text.size() < 80 ? text + std::string(80 - text.size(), ' ') : text;
        };
        // The heading has 81 characters with its two newlines, so it goes out unpadded, while the
        // shorter rows are filled up to 80.
        const std::string head = std::string("\nEntity No.    Entity Type        Count    Support") +
                                 "    Roots    Hidden    " + (inclusive ? "Mask-In" : "Mask-Ex") +
                                 "\n";
        EXPECT_EQ(messages.messages()[1].text, padded(head));
        const std::string arcs =
            "100  Circular Arc                  2        Supported    1         0       0";
        const std::string property =
            "406  Property Entity               1    Not Supported    1         0       0";
        EXPECT_EQ(messages.messages()[2].text, padded(arcs));
        EXPECT_EQ(messages.messages()[4].text, padded(property));
        EXPECT_EQ(iges_options::ir_unsupported_entcount, unsupported + 1);
    }
    kiges_test::MessageRecorder& messages = kiges_test::record_messages();
    // An empty list prints nothing at all, not even the heading.
    iges_print_entity_summary(iges_scan_infoHandle());
    EXPECT_TRUE(messages.messages().empty());
    // The handle is passed by reference and comes back empty, so the list cannot be used through
    // info afterwards.
    free_scan_list(info);
    EXPECT_FALSE(info.IsValid());
}

} // namespace
