// The kiges command-line driver, run as a program on fixtures in a temporary
// folder (its message log is written to the current folder).
#include "ZEMOFilePath.h"
#include "iges_api_read.h"
#include "body_fixture.h"
#include "iges_file_builder.h"
#include "iges_file_info.h"
#include "iges_scan_info.h"
#include "samples.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef KIGES_DRIVER_PATH
#error "KIGES_DRIVER_PATH must name the kiges program"
#endif

using namespace kiges_test;

namespace {

// What one run of the driver left behind: its exit status, or -1 when the shell did not exit
// normally, and the full text of standard output and standard error. The tests judge the driver by
// these and by the files it writes.
struct DriverRun {
    int status;
    std::string out;
    std::string err;
};

// Wraps a string in single quotes for the shell. A quote inside closes the quoted text, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'. Without this a path with spaces or
// a quote would split into several words.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the driver with `args` in folder `dir`.
DriverRun run_driver(const TempDir& dir, const std::string& args) {
    // The two capture files lie in the folder the driver runs in, so they are there while it
    // works. The redirections take effect after the cd, which is why full paths are used and not
    // bare names.
    const std::string out = dir.file("driver.out");
    const std::string err = dir.file("driver.err");
    // The arguments go in unquoted, so that one string can hold several words; a caller must pass
    // paths through quoted() itself, unless they are plain names. Input comes from /dev/null, so a
    // driver that reads standard input meets its end at once and does not hang the test.
    const std::string command = "cd " + quoted(dir.path()) + " && " + quoted(KIGES_DRIVER_PATH) +
                                " " + args + " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null";
    // std::system returns a wait status, not the exit code, so it has to be unpacked with the
    // WIFEXITED and WEXITSTATUS macros. An exit code of 2 would otherwise show up as 512 on Linux.
    const int raw = std::system(command.c_str());
    DriverRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
    // Both texts are in memory by now. Removing the files leaves the folder with just the fixtures
    // and what the driver wrote, and a later run cannot pick up old output.
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

// A summary row as the driver prints it.
std::string type_row(int type, int count, int hidden, int roots, int masked) {
    // The columns take 5 + 2 + 36 characters for the type and its name and then 8 for each of the
    // four numbers. The row up to and including the count is therefore 5 + 2 + 36 + 8 = 51
    // characters, a length that the cube test relies on.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%5d  %-36s %7d %7d %7d %7d\n", type, iges_scan_info::type_name(type),
                  count, hidden, roots, masked);
    return buf;
}

// Counts newline characters, so text after the last newline does not count and an empty string
// gives 0. A result of 1 for standard error thus means one finished line.
int count_lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

}  // namespace

// Asking for help succeeds with status 0, while no command, an unknown command and a command
// without its file all end with 2, the status for wrong usage. The unknown command must also be
// answered with a single line and not with the whole help text.
TEST(Driver, HelpListsTheCommands) {
    TempDir dir;
    DriverRun help = run_driver(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("kiges scan [--stop-after N] [--events] FILE"), std::string::npos) << help.out;
    DriverRun none = run_driver(dir, "");
    EXPECT_EQ(none.status, 2);
    DriverRun unknown = run_driver(dir, "frobnicate");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(count_lines(unknown.err), 1) << unknown.err;
    DriverRun scan_usage = run_driver(dir, "scan");
    EXPECT_EQ(scan_usage.status, 2);
}

TEST(Driver, ScanPrintsCountsDelimitersLineEndingAndSummary) {
    TempDir dir;
    IgesFileBuilder b;
    // Two-byte line ends and unusual delimiters together show that the scan takes both from the
    // file and does not assume them; the entity texts below have to use the same '|' and '#'.
    b.line_ending("\r\n").delimiters('|', '#');
    b.entity(110, "110|0.|0.|0.|1.|0.|0.#");
    // The eight status digits are four pairs: blanked, subordinate, use and hierarchy. Here 01 in
    // the second pair makes the line dependent; in the arc below, 01 in the first pair makes it
    // hidden but leaves it independent.
    b.entity(110, "110|0.|0.|0.|0.|1.|0.#", 0, "00010000");
    b.entity(100, "100|0.|0.|0.|1.|0.|0.|1.#", 0, "01000000");
    const std::string file = b.write(dir, "part.igs");

    DriverRun r = run_driver(dir, "scan " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Each entity takes two directory lines, so three entities give 6, and each parameter record
    // here fits one line, giving 3. The Global count is asked from the builder, since it depends
    // on how the header text wraps.
    const std::string expected_lines = "Lines: Start 1, Global " + std::to_string(b.section_lines('G')) +
                                       ", Directory Entry 6, Parameter Data 3\n";
    EXPECT_NE(r.out.find(expected_lines), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Delimiters: parameter '|', record '#'\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("End of line: 2 bytes\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Entities: 3 directory entries, 2 independent\n"), std::string::npos) << r.out;
    // The two rows are searched as one string, so they must be neighbours in ascending type order
    // although the file starts with a 110. Type 110 counts 2 entities but 1 root, because one is
    // dependent; the hidden arc is still a root.
    const std::string rows = type_row(100, 1, 1, 1, 0) + type_row(110, 2, 0, 1, 0);
    EXPECT_NE(r.out.find(rows), std::string::npos) << r.out;

    // The default log takes the input's name with its extension replaced by log and goes to the
    // current folder, which is the test folder here.
    const std::string log = dir.file("part.log");
    EXPECT_NE(r.out.find("Message log: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("part.log\n"), std::string::npos) << r.out;
    const std::string log_text = read_file(log);
    EXPECT_NE(log_text.find("End of Line character 2 bytes long."), std::string::npos) << log_text;
    EXPECT_NE(log_text.find("Line Count For Directory Section : 6"), std::string::npos) << log_text;
}

/// A one-line file whose Start line says it is a binary IGES file.
static IgesFileBuilder binaryFile() {
    // Column 73 of an IGES line holds the section letter, so the patch turns the S of the first
    // line into a B. The rest of the file is an ordinary text file with one line entity.
    IgesFileBuilder binary;
    binary.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    binary.patch('S', 1, 73, "B");
    return binary;
}

TEST(Driver, RefusedFilesGiveOneLineAndNonZeroExit) {
    TempDir dir;
    IgesFileBuilder binary = binaryFile();
    IgesFileBuilder five_lines;
    // Two Start lines, one Global line, two directory lines and one parameter line make the six
    // that are asserted below, as there is no Terminate line.
    five_lines.start_lines({"one", "two"}).no_terminate();
    // The shortest header that still names its delimiters: 1H, is the one-character string ",",
    // the next comma separates, 1H; is the string ";" and the last semicolon ends the record. It
    // fits one line, which the line count depends on.
    five_lines.global_text("1H,,1H;;");
    five_lines.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    ASSERT_EQ(five_lines.lines().size(), 6u);
    // 5 * 82 = 410 bytes is room for five lines of 80 columns with two-byte line ends, so the
    // sixth line does not survive whole.
    five_lines.truncate(5 * 82);

    // The error text must appear in the one line on standard error. The log text is looked for in
    // the message log; a null pointer means that the log is not examined for that case.
    struct Case { const char* name; std::string file; const char* err_text; const char* log_text; };
    // The fixtures are written while this table is built, before the first run. Their names
    // differ, so each run's log has a name of its own and cannot be mistaken for that of an
    // earlier case.
    const Case cases[] = {
        {"missing", dir.file("absent.igs"), "no such file", nullptr},
        {"folder", dir.path(), "not a regular file", nullptr},
        {"binary", binary.write(dir, "binary.igs"), "binary IGES file",
         "(FATAL ERROR): Binary IGES File, could not be handled."},
        {"five lines", five_lines.write(dir, "short.igs"), "not a readable IGES file",
         "(ERROR): Failed to determine End of Line Characeter Length."},
        {"empty", dir.write("empty.igs", ""), "not a readable IGES file", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverRun r = run_driver(dir, "scan " + quoted(c.file));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.err_text), std::string::npos) << r.err;
        // A refused file must leave standard output empty, so that a caller who pipes the report
        // never gets half of one.
        EXPECT_EQ(r.out, "");
        if (c.log_text) {
            // Takes the name after the last slash and swaps its last three letters: binary.igs
            // becomes binary. and then binary.log. This holds just for names with a three-letter
            // extension, which the cases with a log text have.
            std::string base = c.file.substr(c.file.rfind('/') + 1);
            std::string log = read_file(dir.file(base.substr(0, base.size() - 3) + "log"));
            EXPECT_NE(log.find(c.log_text), std::string::npos) << log;
        }
    }
}

TEST(Driver, ScansTheProjectCube) {
    TempDir dir;
    DriverRun r = run_driver(dir, "scan " + quoted(test_data_path("Cube_10x10.igs")));
    ASSERT_EQ(r.status, 0) << r.err;
    // The 72 directory lines are two for each of the 36 entities reported below.
    EXPECT_NE(r.out.find("Lines: Start 1, Global 3, Directory Entry 72, Parameter Data 64\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Delimiters: parameter ',', record ';'\nEnd of line: 1 byte\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Entities: 36 directory entries, 3 independent\n"), std::string::npos) << r.out;
    // The first 51 characters end with the count, so this checks that there are 12 curves of type
    // 126 and leaves the hidden, root and masked columns open. The zeros passed for these do not
    // matter.
    EXPECT_NE(r.out.find(type_row(126, 12, 0, 0, 0).substr(0, 51)), std::string::npos) << r.out;
    EXPECT_FALSE(read_file(dir.file("Cube_10x10.log")).empty());
    EXPECT_NE(r.out.find("Native system: Autodesk Inventor 2019\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Units: flag 2, name MM, 1 mm per unit\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("IGES version: 5.3 (flag 11)\n"), std::string::npos) << r.out;
}

// The count is the number of entries that may pass before the callback asks to stop: 5 stops
// within the cube's 36 entries and 0 stops at the first poll. A stopped scan is a failure with
// status 1, while a count that is not a whole number from 0 up is a usage error with status 2.
TEST(Driver, StopAfterEndsTheScanThroughTheAbortCallback) {
    TempDir dir;
    const std::string cube = quoted(test_data_path("Cube_10x10.igs"));
    struct Case { const char* count; int status; const char* err_text; };
    const Case cases[] = {
        {"5", 1, "scan stopped by the abort callback"},
        {"0", 1, "scan stopped by the abort callback"},
        {"36", 0, ""}, // the last poll comes before the 37th entry, which does not exist
        {"x", 2, "usage"},
        {"-1", 2, "usage"},
    };
    for (const Case& c : cases) {
        DriverRun r = run_driver(dir, std::string("scan --stop-after ") + c.count + " " + cube);
        EXPECT_EQ(r.status, c.status) << c.count << ": " << r.err;
        // An empty text is found at position 0, so for the count of 36 this line passes with any
        // output and the status alone decides.
        EXPECT_NE(r.err.find(c.err_text), std::string::npos) << c.count << ": " << r.err;
    }
}

TEST(Driver, ReadListsTheRootsByTypeWithTheirNumbersAndTotals) {
    TempDir dir;
    IgesFileBuilder b;
    // Entities are numbered by their first directory line, so these four get 1, 3, 5 and 7. The
    // expected row for type 110 lists 1 and 5: number 3 is the point and number 7 is dependent.
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(116, "116,1.,2.,3.;");
    b.entity(110, "110,0.,0.,0.,0.,1.,0.;");
    b.entity(110, "110,0.,0.,0.,0.,1.,0.;", 0, "00010000"); // dependent: not a root
    const std::string file = b.write(dir, "part.igs");

    DriverRun r = run_driver(dir, "read " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  110  Line                                  2  1 5\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("  116  "), std::string::npos) << r.out; // free points are not read by default
    // The total of 2 is the two independent lines; the point is left out of it as well as out of
    // the rows.
    EXPECT_NE(r.out.find("Root entities: 2 (2 valid, 0 invalid)\n"), std::string::npos) << r.out;

    // A file that does not exist is a failure of the work, status 1, and not of the usage, status
    // 2; it is told in one line.
    DriverRun missing = run_driver(dir, "read " + quoted(dir.file("none.igs")));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(count_lines(missing.err), 1) << missing.err;
}

// ---- Files the driver writes, and what it tells --------------------------------------------

namespace {

// Tests by opening for reading, so a file without read permission counts as absent. On Linux a
// folder can be opened this way too, which lets the same check notice a folder that was created by
// mistake.
bool exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// Root entities the library reads from `path`; -1 when the file cannot be read.
int readable_roots(const std::string& path) {
    // Reads in the test's own process through the library, so output of the driver is judged
    // without running the driver again. The call reports success with 1, and the result is taken
    // from the size of the filled array. A file that reads well but holds no roots gives 0,
    // distinct from -1.
    ZEMODynamicArray<iges_entityHandle> roots;
    int count = 0;
    if (api_iges_read(ZEMOFilePath(path.c_str()), 1, count, roots) != 1) return -1;
    return roots.Count();
}

// A file with two lines, one free point and (optionally) a third line.
std::string small_part(const TempDir& dir, const std::string& name) {
    // The entities get the directory numbers 1, 3 and 5, with the point last. A read with default
    // settings finds two roots here, and one that includes free points finds three.
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(110, "110,0.,1.,0.,1.,1.,0.;");
    b.entity(116, "116,1.,2.,3.;");
    return b.write(dir, name);
}

}  // namespace

TEST(DriverFiles, TheLogNeverReplacesTheInputAndFollowsTheOptions) {
    TempDir dir;
    // The input is deliberately called cube.log: replacing its extension to form the log name
    // gives the input's own name, which would destroy it. The driver must then append instead,
    // giving cube.log.log.
    small_part(dir, "cube.log");
    // The content is kept to compare after each risky run, since an exit status of 0 would not
    // reveal that the input had been overwritten.
    const std::string before = read_file(dir.file("cube.log"));

    DriverRun r = run_driver(dir, "read cube.log");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("cube.log")), before);
    EXPECT_NE(read_file(dir.file("cube.log.log")).find("Total No. of Root Entities Read"),
              std::string::npos);
    EXPECT_NE(r.out.find("Message log: " + dir.file("cube.log.log")), std::string::npos) << r.out;

    // --log PATH writes there; --log naming the input or the output is refused.
    r = run_driver(dir, "read --log mine.txt cube.log");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(dir.file("mine.txt")).find("Total No. of Root Entities Read"),
              std::string::npos);
    // An explicit log path is not altered the way a default one is: when it collides with the
    // input or the output the run is refused with status 1. The copy must be refused before any
    // output exists.
    r = run_driver(dir, "read --log cube.log cube.log");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir.file("cube.log")), before);
    r = run_driver(dir, "copy --log out.igs cube.log out.igs");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(exists(dir.file("out.igs")));

    // A default log name that is the output gets ".log" appended too.
    small_part(dir, "a.igs");
    // The default log for a.igs would be a.log, which is the output here, so the log has to move
    // to a.log.log.
    r = run_driver(dir, "copy a.igs a.log");
    EXPECT_EQ(r.status, 0) << r.err;
    // The letter S and a sequence number padded to seven places form the end of the first line of
    // an IGES file. Finding them shows that a.log holds the copied model and not log messages.
    EXPECT_NE(read_file(dir.file("a.log")).find("S      1"), std::string::npos);
    EXPECT_TRUE(exists(dir.file("a.log.log")));

    // --no-log writes none.
    small_part(dir, "quiet.igs");
    r = run_driver(dir, "read --no-log quiet.igs");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists(dir.file("quiet.log")));
    EXPECT_EQ(r.out.find("Message log:"), std::string::npos) << r.out;
    // Asking for no log and naming one contradict each other, which is a usage error and not a
    // case where the later option wins.
    EXPECT_EQ(run_driver(dir, "read --no-log --log x.log quiet.igs").status, 2);
}

TEST(DriverFiles, CopyKeepsTheUnitsAndTheHeaderOfAnInchFile) {
    TempDir dir;
    IgesFileBuilder b;
    // Text values in the header are written with their length, as in 6HSender for the six letters
    // of Sender, so changing a text means changing its number too. The numbers given first are the
    // positions of the parameters in the Global section.
    b.global_parameter(3, "6HSender").global_parameter(12, "8HReceiver");
    // Scale 2, unit flag 1 and the name INCH: values unlike the millimetre default, so a copy that
    // fell back to defaults would be noticed.
    b.global_parameter(13, "2.").global_parameter(14, "1").global_parameter(15, "4HINCH");
    b.global_parameter(16, "3").global_parameter(17, "0.000394");
    b.global_parameter(19, "5.5076E-11").global_parameter(20, "0.057518");
    b.global_parameter(21, "3Htux").global_parameter(22, "4HACME");
    b.entity(110, "110,0.,0.,0.,1.,2.,3.;");
    b.write(dir, "inch.igs");

    DriverRun r = run_driver(dir, "copy inch.igs copy.igs");
    ASSERT_EQ(r.status, 0) << r.err;
    IGES_FILE_INFO h{};
    // The header is read back by the library and not by searching the text, so the checks do not
    // depend on how the numbers are written out.
    ASSERT_EQ(api_iges_read_header(ZEMOFilePath(dir.file("copy.igs").c_str()), &h), 1);
    EXPECT_EQ(h.unit_flag, 1);
    // The input spells its unit INCH and the copy says IN, so the unit is kept but not the
    // spelling of its name.
    EXPECT_STREQ(h.unit_name, "IN");
    EXPECT_DOUBLE_EQ(h.model_scale, 2.0);
    EXPECT_EQ(h.line_weight_grades, 3);
    EXPECT_DOUBLE_EQ(h.max_line_width, 0.000394);
    // The tolerance of 1e-19 is about two parts in a thousand million of the value, enough for a
    // number that was written as text and read again.
    EXPECT_NEAR(h.min_resolution, 5.5076e-11, 1e-19);
    EXPECT_DOUBLE_EQ(h.max_coordinate, 0.057518);
    EXPECT_STREQ(h.author, "tux");
    EXPECT_STREQ(h.organization, "ACME");
    EXPECT_STREQ(h.sender_product_id, "Sender");
    EXPECT_STREQ(h.receiver_product_id, "Receiver");
    // The sender, receiver, author and organization come from the input, but the native system
    // names the program that wrote the copy.
    EXPECT_STREQ(h.native_system_id, "Norvel Kiges IGES translator");
    // The coordinates are the input's, in inches.
    EXPECT_NE(read_file(dir.file("copy.igs")).find("110,0.,0.,0.,1.,2.,3.;"), std::string::npos);

    // An explicit unit wins over the input's.
    r = run_driver(dir, "copy --set iw_write_unit=MM inch.igs mm.igs");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(api_iges_read_header(ZEMOFilePath(dir.file("mm.igs").c_str()), &h), 1);
    EXPECT_EQ(h.unit_flag, 2);
}

TEST(DriverFiles, FailedWritesLeaveNoFileAndSayWhy) {
    TempDir dir;
    small_part(dir, "part.igs");
    IgesFileBuilder points_only;
    points_only.entity(116, "116,1.,2.,3.;", 0, "01000000");  // hidden... and nothing else
    // With hidden entities switched off in the run below, this file has nothing left to write. It
    // is a valid file, so the failure must come from the empty result and not from the reading.
    points_only.write(dir, "nothing.igs");
    const std::string old_text = "an existing file\n";
    dir.write("old.igs", old_text);

    struct Case {
        const char* name;
        std::string args;
        int status;
        const char* err_text;
        std::string untouched;  // a file that must keep old_text ("" none)
    };
    // The input is named as ./part.igs to show that the comparison sees through different
    // spellings of one path. The range starting at 99 lies beyond the three entities of part.igs,
    // numbered 1, 3 and 5. Where old.igs is the output, a run that writes nothing must leave the
    // existing file as it was.
    const Case cases[] = {
        {"missing folder", "copy part.igs no/such/dir/x.igs", 1, "No such file or directory", ""},
        {"output is a folder", "copy part.igs " + quoted(dir.path()), 1, "Is a directory", ""},
        {"output is the input", "copy part.igs ./part.igs", 1, "would replace the input", ""},
        {"nothing to write", "copy --set ir_read_HiddenEnt=0 nothing.igs old.igs", 1,
         "nothing written", "old.igs"},
        {"dump of an empty range", "dump part.igs 99 0", 1, "nothing written", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverRun r = run_driver(dir, c.args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.err.find(c.err_text), std::string::npos) << r.err;
        // An empty name means that there is no file to compare.
        if (!c.untouched.empty()) {
            EXPECT_EQ(read_file(dir.file(c.untouched)), old_text);
        }
    }
    // No temporary file stays behind.
    DriverRun ls = run_driver(dir, "--version");
    EXPECT_EQ(ls.status, 0);
    EXPECT_NE(ls.out.find("kiges "), std::string::npos);
    // The first name would be a leftover beside old.igs, and the second is the top folder of the
    // path no/such/dir, which a failed copy must not create.
    for (const char* f : {".old.igs", "no"}) EXPECT_FALSE(exists(dir.file(f))) << f;

    // A read-only folder: only meaningful when permissions apply to this user.
    if (::geteuid() != 0) {
        // Mode 0555 lets the folder be entered and listed but no file be created in it. The driver
        // still runs in the other folder, because the capture files need a writable one. The mode
        // is put back afterwards, so that the folder can be changed and cleared again.
        TempDir locked;
        ::chmod(locked.path().c_str(), 0555);
        DriverRun r = run_driver(dir, "copy part.igs " + quoted(locked.file("x.igs")));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
        ::chmod(locked.path().c_str(), 0755);
    }
}

TEST(DriverTruth, ReadSaysWhatWasLeftOutAndWhy) {
    TempDir dir;
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(116, "116,1.,2.,3.;");
    b.entity(116, "116,4.,5.,6.;");
    // A property entity of form 15, a type that the read does not take in. With the two points it
    // makes up the 3 entries left out of 4, each with its own reason in the report.
    b.entity(406, "406,1,5;", 15);
    b.write(dir, "part.igs");

    DriverRun r = run_driver(dir, "read part.igs");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Left out: 3 of 4 directory entries"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  116 Point: 2 of 2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  1 of types not supported (406)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  2 free points not read (ir_read_FreePoint is 0)\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Messages: 0 errors, 0 warnings\n"), std::string::npos) << r.out;

    // --set turns the free points on; copy reads them by itself.
    r = run_driver(dir, "read --set ir_read_FreePoint=1 part.igs");
    // One line and two points now make three roots. The property entity is still unsupported, so
    // the setting changes what is said about the points and not about type 406.
    EXPECT_NE(r.out.find("Root entities: 3 (3 valid, 0 invalid)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("free points not read"), std::string::npos) << r.out;
    r = run_driver(dir, "copy part.igs copy.igs");
    EXPECT_EQ(r.status, 0) << r.err;
    // The copy writes the two free points without being told to, so its 3 are the line and both
    // points, and the property entity is all that is lost.
    EXPECT_NE(r.out.find("Wrote 3 of them"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  406 Property Entity: 1 of 1\n"), std::string::npos) << r.out;

    // --options reads an option file.
    dir.write("opts.opt", "iw_write_unit0\niw_EndLineChar_Len 1\niw_TrimCrv_Pref 3\n"
                          "iw_TrimSurf_as_NURBs 0\niw_wire_as_copious 0\niw_write_for_AutoCAD 0\n"
                          "iw_write_for_JAMA 0\niw_write_for_SolidWorks 0\niw_write_MSBOs 1\n"
                          "ir_copious_to_many 0\nir_copious_to_str 0\nir_read_FreeCrv 1\n"
                          "ir_read_FreePoint 1\n");
    // The last line of the option file switches free points on, so a total of 3 shows that the
    // file was read to its end. Standard error is added to the failure text, since a refused
    // option file would be explained there.
    r = run_driver(dir, "read --options opts.opt part.igs");
    EXPECT_NE(r.out.find("Root entities: 3 "), std::string::npos) << r.out << r.err;

    struct Bad { const char* args; int status; };
    // An unknown name, a value that is not a number and a setting without a value are usage
    // errors, as are options that the command does not take: settings for scan and an output
    // folder for read. An option file that does not exist is status 1, because the command line
    // itself is well formed.
    const Bad bad[] = {
        {"read --set nosuch=1 part.igs", 2},
        {"read --set ir_read_FreePoint=yes part.igs", 2},
        {"read --set ir_read_FreePoint part.igs", 2},
        {"read --options missing.opt part.igs", 1},
        {"scan --set ir_read_FreePoint=1 part.igs", 2},
        {"read -o here part.igs", 2},
        {"read --frobnicate part.igs", 2},
    };
    for (const Bad& c : bad) EXPECT_EQ(run_driver(dir, c.args).status, c.status) << c.args;
}

TEST(DriverTruth, AReadThatMetErrorsEndsWithItsOwnStatusAndStillWrites) {
    TempDir dir;
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    // A trimmed surface whose surface pointer names a line: message 830.
    const int line = b.entity(110, "110,0.,0.,0.,0.,1.,0.;", 0, "00010000");
    // The pointer leads to number 3, which is a line and no surface, so this entity fails. That
    // line is dependent and no root of its own, which leaves the first line as the one root that
    // can be written.
    b.entity(144, "144," + std::to_string(line) + ",1,0,0;");
    b.write(dir, "bad.igs");

    DriverRun r = run_driver(dir, "copy bad.igs out.igs");
    // Status 3 stands between success and failure: the output exists and is usable, but the read
    // met an error. A script that treats every status other than 0 as no output would be wrong
    // here.
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("Messages: 1 error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(ERROR): Entity #"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Wrote 1 of them to out.igs"), std::string::npos) << r.out;
    EXPECT_EQ(readable_roots(dir.file("out.igs")), 1);

    // A file cut in its parameter data: read as far as it goes, with its errors counted.
    IgesFileBuilder cut;
    cut.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    cut.entity(110, "110,0.,1.,0.,1.,1.,0.;");
    // The size is taken before the cut, which is counted back from the end: 2 * 82 = 164 bytes
    // cover the Terminate line and the parameter line of the second entity. Its directory entry
    // remains, so the reader looks for data that is no longer there and reports it, while the
    // first line is still read.
    const std::size_t full = cut.str().size();
    cut.truncate(full - 2 * 82);
    cut.write(dir, "cut.igs");
    r = run_driver(dir, "read cut.igs");
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("Root entities: 1 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(ERROR): No Parameter Delimitor found"), std::string::npos) << r.out;

    DriverRun help = run_driver(dir, "--help");
    // The help must explain the third status and list the option names, since a user has no other
    // way to learn them from the program.
    EXPECT_NE(help.out.find("  3  done, but the read met errors"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("ir_read_FreePoint"), std::string::npos);
}

TEST(DriverFiles, DumpWritesIntoTheFolderAsked) {
    TempDir dir;
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const int second = b.entity(110, "110,0.,1.,0.,1.,1.,0.;");
    const std::string in = b.write(dir, "part.igs");
    TempDir elsewhere;

    // The input lies in one folder and the driver runs in another, so the place of the result
    // tells which of the two the driver chose. The name is built from the input's name and the
    // first number asked for: part and 3 give part_DE3.igs.
    DriverRun r = run_driver(elsewhere, "dump " + quoted(in) + " " + std::to_string(second) + " 0");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readable_roots(elsewhere.file("part_DE3.igs")), 1);
    EXPECT_FALSE(exists(dir.file("part_DE3.igs")));  // never beside the input unasked

    TempDir target;
    // The range from 1 to 3 covers both lines, and the one file with both is named after the start
    // of the range, part_DE1.igs.
    r = run_driver(elsewhere, "dump -o " + quoted(target.path()) + " " + quoted(in) + " 1 3");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Wrote 2 root entities to "), std::string::npos) << r.out;
    EXPECT_EQ(readable_roots(target.file("part_DE1.igs")), 2);
    // Directory numbers start at 1, so 0 as the first number is a usage error just like a letter.
    // Valid numbers with an input that does not exist give status 1.
    EXPECT_EQ(run_driver(dir, "dump part.igs 0 0").status, 2);
    EXPECT_EQ(run_driver(dir, "dump part.igs x 0").status, 2);
    EXPECT_EQ(run_driver(dir, "dump missing.igs 1 0").status, 1);
}

// Every real sample copies with its header's units and scale, and the driver's exit status
// agrees with what was written: 0 or 3 with a file, 1 without one.
TEST(DriverSamples, CopyKeepsUnitsAndTellsTheTruth) {
    const std::vector<std::string> samples = sample_files();
    if (samples.empty()) KIGES_SKIP_WITHOUT_SAMPLES();
    TempDir dir;
    for (const std::string& sample : samples) {
        SCOPED_TRACE(sample);
        const std::string out = dir.file("copy.igs");
        // One output name serves all samples. Without this removal a copy from the sample before
        // would still be there, and the check of existence against status would pass or fail for
        // the wrong file.
        std::remove(out.c_str());
        DriverRun r = run_driver(dir, "copy --no-log " + quoted(sample) + " copy.igs");
        // The checks below rest on these three statuses, so anything else, such as a usage error
        // or a crash, ends the test here.
        ASSERT_TRUE(r.status == 0 || r.status == 1 || r.status == 3) << r.err;
        EXPECT_NE(r.out.find("Messages: "), std::string::npos) << r.out << r.err;
        EXPECT_EQ(exists(out), r.status != 1) << r.out << r.err;
        // With status 1 no output exists, so there is no header to compare; the samples that
        // follow are still tried.
        if (r.status == 1) continue;
        IGES_FILE_INFO in{};
        IGES_FILE_INFO copy{};
        ASSERT_EQ(api_iges_read_header(ZEMOFilePath(sample.c_str()), &in), 1);
        ASSERT_EQ(api_iges_read_header(ZEMOFilePath(out.c_str()), &copy), 1);
        // A unit flag of 0 in the input is written as 2, millimetres; other flags must come
        // through unchanged.
        EXPECT_EQ(copy.unit_flag, in.unit_flag == 0 ? 2 : in.unit_flag);
        EXPECT_DOUBLE_EQ(copy.model_scale, in.model_scale);
        // The tolerance is a fraction of the input's own resolution, because resolutions of
        // different files differ by many powers of ten. For a resolution of 0 it is 0 as well and
        // the copy must match exactly.
        EXPECT_NEAR(copy.min_resolution, in.min_resolution, 1e-9 * in.min_resolution);
    }
}

TEST(Driver, OptionsListsEveryRegisteredOptionThenTheSummary) {
    TempDir dir;
    DriverRun r = run_driver(dir, "options");
    ASSERT_EQ(r.status, 0) << r.err;
    // Each text includes its line end, so a value with extra characters after it does not match.
    // The row for WriteTrim2DCurvePreference runs on into the summary's title, which fixes it as
    // the last registered option and proves the order of the two parts.
    const char* const rows[] = {
        "Registered options after a start:\n  /Kiges/AutoCADFlavor = false\n",
        "  /Kiges/Import/Mode/Assem = true\n",
        "  /Kiges/WriteProcessor = \"\"\n",
        "  /Kiges/WriteTolInMm = 0.001\n",
        "  /Kiges/DefaultWriteScaleFactor = 1\n",
        "  /Kiges/Import/Mode/Solid/Tplgy.false/Trim = true\n",
        "  /Kiges/WriteTrim2DCurvePreference = 0\n\n IGES READ OPTIONS \n",
        "ImportSolidsForWrite         - 1, import SolidAsFaces \n"
        "ImportFacesForWrite\t\t  - 1 \nImportWiresForWrite\t\t  - 1 \n",
    };
    for (const char* row : rows) EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
    // The sum follows the print order: one heading, 30 options, one empty line and 10 lines of
    // summary, 42 in all. Registering a new option means raising the 30.
    EXPECT_EQ(count_lines(r.out), 1 + 30 + 1 + 10) << r.out;
    EXPECT_EQ(run_driver(dir, "options extra").status, 2);
}

TEST(Driver, ScanEventsPrintsEachTaskEventWithItsDescription) {
    TempDir dir;
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    const std::string file = b.write(dir, "part.igs");

    DriverRun r = run_driver(dir, "scan --events " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.err;
    // Start and end events stand next to each other, followed at once by the description.
    // Searching for them as one string fails if anything is printed in between.
    const std::size_t start = r.out.find("Event: StartReadFile (result 0)\nEvent: EndReadFile (result 0)\n"
                                         "----------------------------File Header Information");
    const std::size_t entities = r.out.find("Event: StartReadEntities (result 0)\nEvent: EndReadEntities (result 0)\n"
                                            "-------------------------------File Scan Summary");
    const std::size_t row = r.out.find("110  Line                          1        Supported    1         0       0\n");
    const std::size_t summary = r.out.find("File: ");
    EXPECT_NE(start, std::string::npos) << r.out;
    EXPECT_NE(entities, std::string::npos) << r.out;
    // Comparing positions proves the order: header, entity pass, table row, then the usual report.
    // A row that is not found has the largest possible position and makes the last comparison
    // fail.
    EXPECT_LT(start, entities);
    EXPECT_LT(entities, row);
    EXPECT_LT(row, summary);

    // Without --events no event is printed; both flags may be given in either order.
    EXPECT_EQ(run_driver(dir, "scan " + quoted(file)).out.find("Event: "), std::string::npos);
    // A scan stopped inside the entity pass sends no end-of-scan event.
    DriverRun both = run_driver(dir, "scan --events --stop-after 3 " + quoted(test_data_path("Cube_10x10.igs")));
    EXPECT_EQ(both.status, 1) << both.err;
    EXPECT_NE(both.out.find("Event: StartReadEntities (result 0)\n"), std::string::npos) << both.out;
    EXPECT_EQ(both.out.find("Event: EndReadEntities"), std::string::npos) << both.out;
    // Giving the same flag twice is refused as wrong usage and not quietly accepted.
    EXPECT_EQ(run_driver(dir, "scan --events --events " + quoted(file)).status, 2);
}

TEST(Driver, GeomCountsTheCurvesByTypeWithTheLogLines) {
    TempDir dir;
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");                                      // DE 1, root
    const int arc = b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;", 0, "00010000");  // DE 3, member
    // A straight spline of degree 1 with knots 0, 0, 1, 1 and two equal weights, running from (0,
    // 1, 0) to (1, 1, 0). It gets the number 5, after the line at 1 and the arc at 3.
    const int spline = b.entity(126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,1.,0.,1.,1.,0.,0.,1.;", 0, "00010000");
    // A centre line (106 form 20) is no curve of its own: it gives no host curve.
    const int centre = b.entity(106, "106,1,2,0.,0.,0.,5.,5.;", 20, "00010000");  // DE 7
    // Three members, at 3, 5 and 7. They are dependent, so they are reached through this composite
    // curve and not as roots.
    b.entity(102, "102,3," + std::to_string(arc) + "," + std::to_string(spline) + "," + std::to_string(centre) +
                      ";");  // DE 9, root
    const std::string file = b.write(dir, "curves.igs");

    DriverRun r = run_driver(dir, "geom " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  100  Circular Arc                             1         0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  110  Line                                     1         0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  126  Rational B-Spline Curve                  1         0"), std::string::npos) << r.out;
    // The free line, the arc and the spline are the 3; the centre line is the 1. The composite
    // curve adds nothing to either number, as its members are counted instead.
    EXPECT_NE(r.out.find("Curves: 3 converted, 1 without a host curve\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  no host curve: type 106, DE 7\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Log lines:\nUnsupported Form, #106:DE 7, Form: 20\n"), std::string::npos) << r.out;

    DriverRun usage = run_driver(dir, "geom");
    EXPECT_EQ(usage.status, 2);
}

TEST(Driver, FacesListsEachFaceWithItsLoopsAndTheTotals) {
    TempDir dir;
    IgesFileBuilder b;
    // The second list of corners is the first moved on by one, so the curves of the two lists do
    // not match place by place. This is what forces the new pairing that is checked below.
    const int trim = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {1, 2, 3, 0, 1}, 1);
    // A B-spline surface whose two rows coincide gives no host surface: an invalid face.
    const int sheet = b.entity(128, "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,"
                                   "0.,0.,0.,10.,0.,0.,0.,1.,0.,1.;");
    // The first point is repeated to close the triangle, so four points give three edges and three
    // vertices, the plane's share of the totals below.
    const int boundary = kiges_test::addPolyline(b, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 0, 0}});
    const int plane = b.entity(108, "108,0.,0.,1.,0.," + std::to_string(boundary) + ",0.,0.,0.,0.;", 1, "00010000");
    // The group takes in the trimmed surface and the plane but not the B-spline sheet. The members
    // come out as faces 1 and 2, and the sheet, though it has a lower number than the plane,
    // follows as face 3.
    b.entity(402, "402,2," + std::to_string(trim) + "," + std::to_string(plane) + ";", 7);
    const std::string file = b.write(dir, "faces.igs");

    DriverRun r = run_driver(dir, "faces " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The trimmed surface is a root and a member of the group: one face. Its swapped parameter
    // curves were paired anew, so its coedges run 1 -> 2 -> 3 -> 4 -> 1.
    EXPECT_NE(r.out.find("Face 1: 144 DE " + std::to_string(trim) + ", valid, 1 loop, 4 edges\n"
                         "  loop 1: outer, 4 coedges, preference 0\n"
                         "    coedge 1: forward, parameter curve, edge curve 110 DE "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(", v4 -> v1\n  vertices: 4\n"), std::string::npos) << r.out;
    // The notice about the new pairing goes to standard error, which keeps the report on standard
    // output free of messages even though the run succeeds.
    EXPECT_NE(r.err.find("New Coedge/Edge match done. DE:"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Face 3: 128 DE " + std::to_string(sheet) + ", INVALID, 0 loops, 0 edges\n  vertices: 0\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Face 2: 108 DE " + std::to_string(plane) + ", valid, 1 loop, 3 edges\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  108       1        0\n  128       1        1\n  144       1        0\n"), std::string::npos)
        << r.out;
    // The square adds 4 and the triangle 3, which gives 7 coedges, edges and vertices in 2 loops.
    // The invalid face is counted as a face but adds nothing to the other totals.
    EXPECT_NE(r.out.find("Faces: 3 (2 valid, 1 invalid); loops 2, coedges 7, edges 7, vertices 7\n"
                         "Invalid faces: 128 DE " + std::to_string(sheet) + ";\n"),
              std::string::npos)
        << r.out;

    EXPECT_EQ(run_driver(dir, "faces").status, 2);
}

TEST(Driver, GeomCountsTheSurfacesByTypeAndHostKind) {
    TempDir dir;
    IgesFileBuilder b;
    const int line = b.entity(110, "110,0.,0.,0.,2.,0.,0.;", 0, "00010000");
    // A tabulated cylinder over a line is a plane; the offset surface over it is a root.
    const int tabcyl = b.entity(122, "122," + std::to_string(line) + ",0.,3.,0.;", 0, "00010000");
    // The distance is 0.5. The cylinder sweeps the line from (0, 0, 0) to (2, 0, 0) up to (0, 3,
    // 0), which stays in the plane z = 0; the offset keeps its own kind and is not reduced to a
    // plane.
    b.entity(140, "140,0.,0.,0.,0.5," + std::to_string(tabcyl) + ";");
    // Members of a group: a plane and a bilinear B-spline surface whose u sides have no length.
    const int plane = b.entity(108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;", 0, "00010000");
    // The control points are (0, 0, 0) twice and then (0, 1, 0) twice, so moving along u does not
    // change the point. The surface has shrunk to a line and cannot be converted.
    const int flat = b.entity(128,
                              "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,0.,0.,0.,0.,1.,0.,"
                              "0.,1.,0.,0.,1.,0.,1.;",
                              0, "00010000");
    b.entity(kiges_test::Entity(402, "402,2," + std::to_string(plane) + "," + std::to_string(flat) + ";").form(7));
    const std::string file = b.write(dir, "surfaces.igs");

    DriverRun r = run_driver(dir, "geom " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  108  Plane                                    1          0  plane 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  122  Tabulated Cylinder                       1          0  plane 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  140  Offset Surface                           1          0  offset 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  128  Rational B-Spline Surface                0          1  \n"), std::string::npos) << r.out;
    // Plane, tabulated cylinder and offset surface are the 3 converted ones, and the collapsed
    // B-spline is the 1 without. Its row shows no host kind, so it ends right after the number.
    EXPECT_NE(r.out.find("Surfaces: 3 converted, 1 without a host surface\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  no host surface: type 128, DE " + std::to_string(flat) + "\n"), std::string::npos) << r.out;
}

TEST(Driver, BodiesListsEachBodyWithItsTopologyAndTheTotals) {
    TempDir dir;
    IgesFileBuilder b;
    const int solid = kiges_test::addSolid(b, kiges_test::BoxShell(b, {0, 0, 0}, 1).shell);
    // Both corner lists are equal this time, so the curves already match and the sheet needs no
    // new pairing.
    const int trim = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    const int line = b.entity(110, "110,0.,0.,0.,1.,1.,1.;");
    // A B-spline surface whose two rows coincide gives no face: no body, for a root or a
    // group member.
    const std::string flat = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,"
                             "0.,0.,0.,10.,0.,0.,0.,1.,0.,1.;";
    // The same collapsed surface is added twice, here as a group member and in the next line as a
    // root, because the two are reached by different paths. Neither may appear in the list or in
    // the totals.
    const int member = b.entity(128, flat);
    b.entity(128, flat);
    b.entity(402, "402,2," + std::to_string(trim) + "," + std::to_string(member) + ";", 7);
    const std::string file = b.write(dir, "bodies.igs");

    DriverRun r = run_driver(dir, "bodies " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Unit: MM (1 mm per unit)\nFile Name: fixture.igs\nAuthor: tester\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Modification Date: January 1, 2024\n"), std::string::npos) << r.out;
    // Group members come first, then solids, free surfaces and curves; a sheet's identifier is
    // its first trimmed face's DE line.
    const std::string t = std::to_string(trim);
    // The sheet comes first because it is a group member, although the solid was added before it.
    // In the solid each of the 12 edges is used by two faces, so there are 24 coedges, the same as
    // 6 faces with 4 each.
    EXPECT_NE(r.out.find("Body 1: sheet, DE:" + t + ", identifier " + t +
                         "\n  faces 1, loops 1, coedges 4, edges 4, vertices 4\n"
                         "Body 2: solid, DE:" + std::to_string(solid) +
                         "\n  lumps 1, shells 1, faces 6, loops 6, coedges 24, edges 12, vertices 8\n"
                         "Body 3: wire, DE:" + std::to_string(line) + "\n  edges 1, vertices 2\n\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Bodies: 3 (1 solid, 1 sheet, 1 wire, 0 points, 0 unknown)\n"
                         "  solids: lumps 1, shells 1, faces 6, loops 6, coedges 24, edges 12, vertices 8\n"
                         "  sheets: faces 1, loops 1, coedges 4, edges 4, vertices 4\n"
                         "  wires: edges 1, vertices 2\n"
                         "  points: dot vertices 0\n"
                         "Walk: "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" 0 not finite;"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Entity failed to get converted"), std::string::npos) << r.err;
    // The assembly part is printed for files with instances; a plain group such as the one here
    // does not bring it in.
    EXPECT_EQ(r.out.find("Assemblies:"), std::string::npos) << r.out;

    EXPECT_EQ(run_driver(dir, "bodies").status, 2);
}

// The assembly tree as the host walks it: each instance under its parent with its
// definition's name, kind and placement; a definition of bodies only is placed in its parent.
TEST(Driver, BodiesPrintsTheAssemblyTree) {
    TempDir dir;
    IgesFileBuilder b;
    const int a = b.entity(110, "110,0.,0.,0.,1.,0.,0.;", 0, "00010000");
    const int c = b.entity(110, "110,2.,0.,0.,3.,0.,0.;", 0, "00010000");
    // The use digits 02 mark the entity as a definition, which shows just where something places
    // it. LEAF holds the two lines and no instance, so it is made of bodies alone.
    const int leaf = b.entity(308, "308,0,4HLEAF,2," + std::to_string(a) + "," + std::to_string(c) + ";", 0, "00000200");
    const int inner = b.entity(kiges_test::Entity(408, "408," + std::to_string(leaf) + ",0.,1.,0.,1.;").status("00010000"));
    const int own = b.entity(110, "110,4.,0.,0.,5.,0.,0.;", 0, "00010000");
    // PART holds a line of its own and an instance of LEAF. Because of this mixture it appears
    // twice in the tree, as an assembly and below that as a part carrying its own line.
    const int part = b.entity(308, "308,0,4HPART,2," + std::to_string(own) + "," + std::to_string(inner) + ";", 0,
                              "00000200");
    // A quarter turn about the z axis with a shift of 10 along x. Applied to the instance's
    // position (1, 2, 3) it gives (-2 + 10, 1, 3) = (8, 1, 3), the place expected for PART.
    const int turn = b.entity(124, "124,0.,-1.,0.,10.,1.,0.,0.,0.,0.,0.,1.,0.;");
    b.entity(kiges_test::Entity(408, "408," + std::to_string(part) + ",1.,2.,3.,2.;").transformation(turn));
    DriverRun r = run_driver(dir, "bodies --no-log " + quoted(b.write(dir, "assembly.igs")));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The five instances are the unnamed top, PART as an assembly, PART as a part and LEAF twice,
    // matching its two lines. Each place is relative to the parent: LEAF stays at (0, 1, 0) and is
    // not scaled by the 2 given at PART. All lines belong to definitions, so no free bodies are
    // left.
    EXPECT_NE(r.out.find("\nAssemblies: 5 instances\n"
                         "  (unnamed) (assembly) at (0, 0, 0)\n"
                         "    PART (assembly) at (8, 1, 3), scale 2, rows [0 -1 0; 1 0 0; 0 0 1]\n"
                         "      PART (part) at (0, 0, 0)\n"
                         "      LEAF (part) at (0, 1, 0)\n"
                         "      LEAF (part) at (0, 1, 0)\n\n"
                         "Bodies: 0"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("another tree"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("No Entity"), std::string::npos) << r.out;
}

// The statuses of a read through the host: a file that cannot be read fails with one line, a
// file with nothing to translate says so and succeeds.
TEST(Driver, BodiesOfFilesThatCannotBeReadOrHoldNothing) {
    TempDir dir;
    IgesFileBuilder binary = binaryFile();
    IgesFileBuilder cut;
    cut.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    // 82 bytes hold the Start line and no whole Global line, so the reader cannot learn the
    // delimiters or the units.
    cut.truncate(82);
    IgesFileBuilder annotation;
    // A text note is a valid entity but has no geometry, so the file reads well and still gives no
    // body.
    annotation.entity(212, "212,1,4,1.,1.,0,0.,0.,0,0,0.,0.,0.,4HNote;");
    IgesFileBuilder point;
    point.entity(116, "116,1.,2.,3.,0;");
    const std::string points = point.write(dir, "point.igs");
    struct Case {
        const char* name;
        std::string file;
        int status;
        const char* text;
        const char* options;
    };
    // One point file serves three cases and the options alone decide between no body, one body and
    // a usage error. A status other than 0 means that the text is expected on standard error,
    // otherwise on standard output.
    const Case cases[] = {
        {"missing", dir.file("absent.igs"), 1, "no such file", ""},
        {"binary", binary.write(dir, "binary.igs"), 1, "not a readable IGES file", ""},
        {"cut before the Global section", cut.write(dir, "cut.igs"), 1, "not a readable IGES file", ""},
        {"empty", dir.write("empty.igs", ""), 1, "not a readable IGES file", ""},
        {"nothing to translate", annotation.write(dir, "note.igs"), 0, "No Entity to Translate", ""},
        // Free points are left out by default; the command's settings come after the host's.
        {"points left out", points, 0, "No Entity to Translate", ""},
        {"points asked for", points, 0, "Body 1: points", "--set ir_read_FreePoint=1 "},
        {"a setting refused", points, 2, "no option named", "--set no_such_option=1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverRun r = run_driver(dir, std::string("bodies --no-log ") + c.options + quoted(c.file));
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        if (c.status != 0) {
            EXPECT_EQ(count_lines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
            // A failed run must not print a single body heading, not even the totals line, which
            // starts with the same letters.
            EXPECT_EQ(r.out.find("Body"), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
        }
    }
}

TEST(Driver, BodiesWithEnvelopeListsRegionsContoursAndJordons) {
    TempDir dir;
    IgesFileBuilder b;
    const int solid = kiges_test::addSolid(b, kiges_test::BoxShell(b, {0, 0, 0}, 1).shell);
    const int trim = kiges_test::addSquareTrim(b, kiges_test::TrimBase::Flat128, {0, 1, 2, 3, 0}, {0, 1, 2, 3, 0}, 1);
    const int line = b.entity(110, "110,0.,0.,0.,1.,1.,1.;");
    const std::string file = b.write(dir, "envelope.igs");

    DriverRun r = run_driver(dir, "bodies --envelope " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::size_t solidAt = r.out.find("Body 1: solid, DE:" + std::to_string(solid));
    const std::string t = std::to_string(trim);
    const std::size_t trimAt = r.out.find("Body 2: sheet, DE:" + t + ", identifier " + t +
                                          "\n  faces 1, loops 1, coedges 4, edges 4, vertices 4\n"
                                          "  region 1: B-spline, 1 contours\n    contour 1: 4 jordons\n      jordon 1: [");
    const std::size_t lineAt = r.out.find("Body 3: wire, DE:" + std::to_string(line) + "\n  edges 1, vertices 2\n\n");
    // These checks stop the test before the positions are used: cutting the output at a position
    // that was not found would throw and hide the real cause.
    ASSERT_NE(solidAt, std::string::npos) << r.out;
    ASSERT_NE(trimAt, std::string::npos) << r.out;
    ASSERT_NE(lineAt, std::string::npos) << r.out;
    // The box: six plane regions of one four-jordon contour each, each jordon with its domain.
    const std::string box = r.out.substr(solidAt, trimAt - solidAt);
    EXPECT_NE(box.find("  region 6: plane, 1 contours\n    contour 1: 4 jordons\n      jordon 1: ["), std::string::npos) << box;
    // Region 6 is present and region 7 is not, which sets the number of regions at six. In the
    // same way a fourth jordon and no fifth gives four sides for a face.
    EXPECT_EQ(box.find("region 7"), std::string::npos) << box;
    EXPECT_EQ(box.find("jordon 5"), std::string::npos) << box;
    EXPECT_NE(box.find("      jordon 4: [0, 1]\n"), std::string::npos) << box;
    // Without the option the report has no envelope lines; other commands refuse the option.
    EXPECT_EQ(run_driver(dir, "bodies " + quoted(file)).out.find("region"), std::string::npos);
    EXPECT_EQ(run_driver(dir, "faces --envelope " + quoted(file)).status, 2);
}

namespace {

// A closed box solid, a line and a free point: one body of each written kind.
std::string convert_fixture(const TempDir& dir) {
    IgesFileBuilder b;
    // The shell needs a name because it is built into the same builder first, and the solid then
    // points to it. The box has sides of 10, and the line and the point lie outside it, at x = 20
    // and beyond.
    const BoxShell box(b, {0, 0, 0}, 10.0);
    addSolid(b, box.shell);
    b.entity(110, "110,20.,0.,0.,30.,0.,0.;");
    b.entity(116, "116,40.,0.,0.,0;");
    return b.write(dir, "mixed.igs");
}

}  // namespace

TEST(DriverFiles, ConvertWritesEverySolidModeThroughTheWriteRoad) {
    TempDir dir;
    convert_fixture(dir);
    struct Case {
        const char* mode;
        std::vector<const char*> rows;  // entity lines the output must list
        const char* counters;
        int faces, wireEdges;           // of the file read back
    };
    // Solid mode keeps one solid with 6 faces; faces mode writes each side as a trimmed surface.
    // In wires mode the 12 edges of the box and the free line give 13 lines, yet the counter says
    // 2 curves, as it counts wire bodies and not edges.
    const Case cases[] = {
        {"solid", {"186 Manifold Solid B-Rep Object: 1\n", "510 Face: 6\n"},
         "solids 1 of 1, faces 0 of 0, curves 1 of 1", 6, 1},
        {"faces", {"144 Trimmed Surface: 6\n"}, "solids 0 of 0, faces 6 of 6, curves 1 of 1", 6, 1},
        {"wires", {"110 Line: 13\n"}, "solids 0 of 0, faces 0 of 0, curves 2 of 2", 0, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string out = std::string(c.mode) + ".igs";
        DriverRun r = run_driver(dir, std::string("convert --no-log --solids ") + c.mode + " mixed.igs " + out);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("Read 3 bodies from mixed.igs"), std::string::npos) << r.out;
        for (const char* row : c.rows) EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
        EXPECT_NE(r.out.find(c.counters), std::string::npos) << r.out;
        // The result is checked by reading it back with another command. Free points must be
        // switched on for this, since they are left out by default and the point would seem to
        // have been lost.
        DriverRun back = run_driver(dir, "bodies --no-log --set ir_read_FreePoint=1 " + out);
        ASSERT_EQ(back.status, 0) << back.err;
        int faces = 0, wireEdges = 0;
        // Faces may come back in a solid or in sheets depending on the mode, so both totals are
        // added up. Solid mode has its 6 in the first row and faces mode in the second.
        for (const char* kind : {"solids: lumps", "sheets: faces"}) {
            const std::size_t at = back.out.find(kind);
            ASSERT_NE(at, std::string::npos) << back.out;
            // The search starts 7 characters on, just after the colon, so it finds the number of
            // faces in both rows although the solids row names lumps and shells first. Adding 6
            // skips the word and its space, and atoi stops at the comma.
            const std::size_t f = back.out.find("faces ", at + 7);
            faces += std::atoi(back.out.c_str() + f + 6);
        }
        const std::size_t w = back.out.find("wires: edges ");
        ASSERT_NE(w, std::string::npos);
        // The text searched for is 13 characters long, so the number begins right behind it.
        wireEdges = std::atoi(back.out.c_str() + w + 13);
        EXPECT_EQ(faces, c.faces) << back.out;
        EXPECT_EQ(wireEdges, c.wireEdges) << back.out;
        EXPECT_NE(back.out.find("points: dot vertices 1\n"), std::string::npos) << back.out;
    }
}

TEST(DriverFiles, ConvertRefusesBadArgumentsAndNeverReplacesTheInput) {
    TempDir dir;
    const std::string in = convert_fixture(dir);
    const std::string before = read_file(in);
    // A file that exists but is no IGES file: it serves as unreadable input and must also keep its
    // content.
    dir.write("keep.igs", "kept\n");
    struct Case {
        const char* name;
        const char* args;
        int status;
        const char* err_text;
    };
    // Status 2 is for commands that are wrong as written, even where the input exists; status 1 is
    // for well-formed ones that fail on their files. The copy command shows that the choice of
    // solid mode belongs to convert and is not silently ignored elsewhere.
    const Case cases[] = {
        {"one argument", "convert mixed.igs", 2, "usage"},
        {"unknown mode", "convert --solids cubes mixed.igs x.igs", 2, "--solids takes solid, faces or wires"},
        {"missing input", "convert absent.igs x.igs", 1, "no such file"},
        {"output is the input", "convert mixed.igs ./mixed.igs", 1, "would replace the input"},
        {"unreadable input", "convert keep.igs x.igs", 1, "keep.igs"},
        {"another command", "copy --solids faces mixed.igs x.igs", 2, "does not take --solids"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The option is added after the file names, so this also depends on the driver accepting
        // options in the last place.
        DriverRun r = run_driver(dir, std::string(c.args) + " --no-log");
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.err.find(c.err_text), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(in), before);
    EXPECT_EQ(read_file(dir.file("keep.igs")), "kept\n");
    // Checked once after all cases: none of the refused runs that name x.igs as output may have
    // created it.
    EXPECT_FALSE(exists(dir.file("x.igs")));
}
