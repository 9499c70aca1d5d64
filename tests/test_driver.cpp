// The kiges command-line driver, run as a program on fixtures in a temporary
// folder (its message log is written to the current folder).
#include "iges_file_builder.h"
#include "iges_scan_info.h"
#include "samples.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#ifndef KIGES_DRIVER_PATH
#error "KIGES_DRIVER_PATH must name the kiges program"
#endif

using namespace kiges_test;

namespace {

struct DriverRun {
    int status;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the driver with `args` in folder `dir`.
DriverRun run_driver(const TempDir& dir, const std::string& args) {
    const std::string out = dir.file("driver.out");
    const std::string err = dir.file("driver.err");
    const std::string command = "cd " + quoted(dir.path()) + " && " + quoted(KIGES_DRIVER_PATH) +
                                " " + args + " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null";
    const int raw = std::system(command.c_str());
    DriverRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

// A summary row as the driver prints it.
std::string type_row(int type, int count, int hidden, int roots, int masked) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%5d  %-36s %7d %7d %7d %7d\n", type, iges_scan_info::type_name(type),
                  count, hidden, roots, masked);
    return buf;
}

int count_lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

}  // namespace

TEST(Driver, HelpListsTheCommands) {
    TempDir dir;
    DriverRun help = run_driver(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("kiges scan [--stop-after N] FILE"), std::string::npos) << help.out;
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
    b.line_ending("\r\n").delimiters('|', '#');
    b.entity(110, "110|0.|0.|0.|1.|0.|0.#");
    b.entity(110, "110|0.|0.|0.|0.|1.|0.#", 0, "00010000");
    b.entity(100, "100|0.|0.|0.|1.|0.|0.|1.#", 0, "01000000");
    const std::string file = b.write(dir, "part.igs");

    DriverRun r = run_driver(dir, "scan " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string expected_lines = "Lines: Start 1, Global " + std::to_string(b.section_lines('G')) +
                                       ", Directory Entry 6, Parameter Data 3\n";
    EXPECT_NE(r.out.find(expected_lines), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Delimiters: parameter '|', record '#'\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("End of line: 2 bytes\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Entities: 3 directory entries, 2 independent\n"), std::string::npos) << r.out;
    const std::string rows = type_row(100, 1, 1, 1, 0) + type_row(110, 2, 0, 1, 0);
    EXPECT_NE(r.out.find(rows), std::string::npos) << r.out;

    const std::string log = dir.file("part.log");
    EXPECT_NE(r.out.find("Message log: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("part.log\n"), std::string::npos) << r.out;
    const std::string log_text = read_file(log);
    EXPECT_NE(log_text.find("End of Line character 2 bytes long."), std::string::npos) << log_text;
    EXPECT_NE(log_text.find("Line Count For Directory Section : 6"), std::string::npos) << log_text;
}

TEST(Driver, RefusedFilesGiveOneLineAndNonZeroExit) {
    TempDir dir;
    IgesFileBuilder binary;
    binary.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    binary.patch('S', 1, 73, "B");
    IgesFileBuilder five_lines;
    five_lines.start_lines({"one", "two"}).no_terminate();
    five_lines.global_text("1H,,1H;;");
    five_lines.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    ASSERT_EQ(five_lines.lines().size(), 6u);
    five_lines.truncate(5 * 82);

    struct Case { const char* name; std::string file; const char* err_text; const char* log_text; };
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
        EXPECT_EQ(r.out, "");
        if (c.log_text) {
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
    EXPECT_NE(r.out.find("Lines: Start 1, Global 3, Directory Entry 72, Parameter Data 64\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Delimiters: parameter ',', record ';'\nEnd of line: 1 byte\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Entities: 36 directory entries, 3 independent\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(type_row(126, 12, 0, 0, 0).substr(0, 51)), std::string::npos) << r.out;
    EXPECT_FALSE(read_file(dir.file("Cube_10x10.log")).empty());
    EXPECT_NE(r.out.find("Native system: Autodesk Inventor 2019\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Units: flag 2, name MM, 1 mm per unit\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("IGES version: 5.3 (flag 11)\n"), std::string::npos) << r.out;
}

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
        EXPECT_NE(r.err.find(c.err_text), std::string::npos) << c.count << ": " << r.err;
    }
}

TEST(Driver, ReadListsTheRootsByTypeWithTheirNumbersAndTotals) {
    TempDir dir;
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(116, "116,1.,2.,3.;");
    b.entity(110, "110,0.,0.,0.,0.,1.,0.;");
    b.entity(110, "110,0.,0.,0.,0.,1.,0.;", 0, "00010000"); // dependent: not a root
    const std::string file = b.write(dir, "part.igs");

    DriverRun r = run_driver(dir, "read " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  110  Line                                  2  1 5\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("  116  "), std::string::npos) << r.out; // free points are not read by default
    EXPECT_NE(r.out.find("Root entities: 2 (2 valid, 0 invalid)\n"), std::string::npos) << r.out;

    DriverRun missing = run_driver(dir, "read " + quoted(dir.file("none.igs")));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(count_lines(missing.err), 1) << missing.err;
}

TEST(Driver, GeomCountsTheCurvesByTypeWithTheLogLines) {
    TempDir dir;
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");                                      // DE 1, root
    const int arc = b.entity(100, "100,0.,0.,0.,1.,0.,0.,1.;", 0, "00010000");  // DE 3, member
    const int spline = b.entity(126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,1.,0.,1.,1.,0.,0.,1.;", 0, "00010000");
    // A centre line (106 form 20) is no curve of its own: it gives no host curve.
    const int centre = b.entity(106, "106,1,2,0.,0.,0.,5.,5.;", 20, "00010000");  // DE 7
    b.entity(102, "102,3," + std::to_string(arc) + "," + std::to_string(spline) + "," + std::to_string(centre) +
                      ";");  // DE 9, root
    const std::string file = b.write(dir, "curves.igs");

    DriverRun r = run_driver(dir, "geom " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  100  Circular Arc                             1         0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  110  Line                                     1         0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  126  Rational B-Spline Curve                  1         0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Curves: 3 converted, 1 without a host curve\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  no host curve: type 106, DE 7\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Log lines:\nUnsupported Form, #106:DE 7, Form: 20\n"), std::string::npos) << r.out;

    DriverRun usage = run_driver(dir, "geom");
    EXPECT_EQ(usage.status, 2);
}
