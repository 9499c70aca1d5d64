// Tests of the test-support tools: the fixture builder must lay out files that
// a reader of the fixed 80-column form accepts, or every fixture test lies.
#include "iges_file_builder.h"
#include "process_state.h"
#include "samples.h"
#include "temp_files.h"

#include "Hb_ErrMgr.h"
#include "IGES_Def.h"
#include "IGES_Loader.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "ZEMOOption.h"
#include "iges_abort.h"
#include "iges_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

using namespace kiges_test;

namespace {

// Takes columns numbered from 1 with both ends included, as the file format counts them. Columns
// 74 to 80 become seven characters from index 73.
std::string cols(const std::string& line, int first, int last) {
    return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// The line needs one parameter line and the curve two, giving four directory lines and three
// parameter lines. Several tests below rely on these numbers.
IgesFileBuilder two_entity_file() {
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    b.entity(Entity(126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,0.,1.;")
                 .form(1)
                 .status("00010000"));
    return b;
}

}  // namespace

// The count covers the characters of the text alone, delimiters included, and an empty text still
// yields a prefix.
TEST(IgesFileBuilder, HollerithCountsCharacters) {
    EXPECT_EQ(hollerith("text"), "4Htext");
    EXPECT_EQ(hollerith(""), "0H");
    EXPECT_EQ(hollerith("A,B;C"), "5HA,B;C");
}

TEST(IgesFileBuilder, EveryLineHas80ColumnsLetterAndSequence) {
    struct Case { const char* name; std::string eol; };
    // The endings differ in length from zero to three characters, so the offsets below are
    // computed from 80 plus the length of the ending.
    const Case cases[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"none", ""}, {"CR CR LF", "\r\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IgesFileBuilder b = two_entity_file();
        b.line_ending(c.eol);
        const std::vector<std::string> lines = b.lines();
        const std::string text = b.str();
        // An exact product means that the last line carries an ending too and that no line is
        // longer or shorter than 80 columns.
        ASSERT_EQ(text.size(), lines.size() * (80 + c.eol.size()));
        const std::string order = "SGDPT";
        std::size_t section = 0;
        int seq = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string line = text.substr(i * (80 + c.eol.size()), 80);
            EXPECT_EQ(line, lines[i]);
            EXPECT_EQ(text.substr(i * (80 + c.eol.size()) + 80, c.eol.size()), c.eol);
            const char letter = line[72];
            // Column 73 holds the section letter. A new letter must stand later in the order than
            // the current one, and it restarts the numbering at 1.
            if (letter != order[section]) {
                ASSERT_NE(order.find(letter), std::string::npos);
                ASSERT_GT(order.find(letter), section) << "letters out of order at line " << i + 1;
                section = order.find(letter);
                seq = 0;
            }
            EXPECT_EQ(std::stoi(cols(line, 74, 80)), ++seq) << "line " << i + 1;
        }
        // Index 4 is T, so the file has to run through to its terminate section.
        EXPECT_EQ(section, 4u);
    }
}

TEST(IgesFileBuilder, DirectoryEntryFieldsInTheirColumns) {
    IgesFileBuilder b;
    b.entity(110, "110,0.,0.,0.,1.,0.,0.;");
    // Nearly every field gets a different value, so one written into a neighbour's columns is
    // noticed.
    const int de = b.entity(Entity(126, "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,0.,1.;")
                                .form(2).status("01010201").structure(-3).line_font(4).level(7)
                                .view(9).transformation(1).label_display(11).line_weight(13)
                                .colour(-15).label("   CURVE").subscript(17).reserved(5, 6));
    EXPECT_EQ(de, 3);
    EXPECT_EQ(b.next_de(), 5);
    const std::vector<std::string> lines = b.lines();
    // Directory lines follow the start and global sections. The extra 2 skips the pair that
    // belongs to the first entity.
    const std::string& d1 = lines[static_cast<std::size_t>(b.section_lines('S') + b.section_lines('G') + 2)];
    const std::string& d2 = lines[static_cast<std::size_t>(b.section_lines('S') + b.section_lines('G') + 3)];
    // The second field is the parameter pointer. It is 2 because the first entity's record fills
    // one line, so this one starts on the next.
    const std::string expected1[] = {"     126", "       2", "      -3", "       4", "       7",
                                     "       9", "       1", "      11", "01010201", "D      3"};
    const std::string expected2[] = {"     126", "      13", "     -15", "       2", "       2",
                                     "       5", "       6", "   CURVE", "      17", "D      4"};
    // Ten fields of eight columns fill the line: f = 0 covers columns 1 to 8 and f = 9 covers 73
    // to 80, the letter with its number.
    for (int f = 0; f < 10; ++f) {
        SCOPED_TRACE(f + 1);
        EXPECT_EQ(cols(d1, 8 * f + 1, 8 * f + 8), expected1[f]);
        EXPECT_EQ(cols(d2, 8 * f + 1, 8 * f + 8), expected2[f]);
    }
    // The first entity: pointer 1, one line; its defaults are zeros and a blank label.
    const std::string& e1 = lines[static_cast<std::size_t>(b.section_lines('S') + b.section_lines('G'))];
    EXPECT_EQ(e1.substr(0, 72), "     110       1       0       0       0       0       0       000000000");
    EXPECT_EQ(cols(lines[static_cast<std::size_t>(b.section_lines('S') + b.section_lines('G') + 1)], 57, 64),
              "        ");
}

TEST(IgesFileBuilder, ParameterLinesCarryDataBackPointerAndSequence) {
    IgesFileBuilder b = two_entity_file();
    const std::vector<std::string> lines = b.lines();
    const std::size_t first_p = static_cast<std::size_t>(b.section_lines('S') + b.section_lines('G') +
                                                         b.section_lines('D'));
    ASSERT_EQ(b.section_lines('P'), 3);
    // The first record has one line and the second has two, so the back pointer 3 appears twice.
    const std::string expected_back[] = {"      1", "      3", "      3"};
    std::string record2;
    for (int i = 0; i < 3; ++i) {
        const std::string& line = lines[first_p + static_cast<std::size_t>(i)];
        // Data ends at column 64, column 65 stays blank and the back pointer occupies 66 to 72.
        EXPECT_EQ(line[64], ' ');
        EXPECT_EQ(cols(line, 66, 72), expected_back[i]);
        EXPECT_EQ(line[72], 'P');
        EXPECT_EQ(std::stoi(cols(line, 74, 80)), i + 1);
        // Joining the data columns of the second record must give its text again. Blank padding
        // inside it would show in the comparison, and just the padding at the end is stripped.
        if (i > 0) record2 += line.substr(0, 64);
    }
    EXPECT_EQ(record2.substr(0, record2.find_last_not_of(' ') + 1),
              "126,1,1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,0.,1.;");
    // Pointer and count of the second entity in fields 2 and 14.
    const std::size_t first_d = static_cast<std::size_t>(b.section_lines('S') + b.section_lines('G'));
    EXPECT_EQ(cols(lines[first_d + 2], 9, 16), "       2");
    EXPECT_EQ(cols(lines[first_d + 3], 25, 32), "       2");
}

TEST(IgesFileBuilder, CutterKeepsParametersWholeAndSplitsStrings) {
    // Sixty characters long, so the token that follows starts in column 61 with four columns left.
    const std::string at61 = std::string(60, '1').replace(59, 1, ",");  // 59 ones and a comma
    struct Case { const char* name; std::string text; std::vector<std::string> pieces; };
    // A number that does not fit the remaining columns moves to the next line whole, while a
    // string may be split: "12HA" fills columns 61 to 64 and the rest follows. A token longer than
    // a full line has to be broken anyway, here into 64 and 6 digits.
    const Case cases[] = {
        {"exactly fills column 64", std::string(63, '1') + ",2;",
         {std::string(63, '1') + ",", "2;"}},
        {"numeric token moves whole", at61 + "12345,;", {at61, "12345,;"}},
        {"string split after column 64", at61 + "12HAB,CDEFGHIJ,3;",
         {at61 + "12HA", "B,CDEFGHIJ,3;"}},
        {"empty string", "406,0H,1;", {"406,0H,1;"}},
        {"token longer than a line", std::string(70, '7') + ";",
         {std::string(64, '7'), std::string(6, '7') + ";"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cut_parameter_text(c.text, 64), c.pieces);
    }
    // Delimiters other than "," and ";" bound the tokens.
    EXPECT_EQ(cut_parameter_text(std::string(62, '1') + "|22|3#", 64, '|', '#'),
              (std::vector<std::string>{std::string(62, '1') + "|", "22|3#"}));
}

TEST(IgesFileBuilder, GlobalSectionDefaultsAndDelimiters) {
    EXPECT_EQ(IgesFileBuilder::default_global_parameters().size(), 26u);

    IgesFileBuilder b;
    // The name contains both of the chosen delimiters. It stays intact because its length is given
    // by the count 5.
    b.delimiters('|', '#').global_parameter(3, hollerith("A|B#C")).entity(116, "116|1.|2.|3.#");
    std::string g;
    for (const std::string& line : b.lines()) {
        if (line[72] == 'G') g += line.substr(0, 72);
    }
    // The section opens with its own delimiters as strings, already separated by the new one: 1H|
    // and | and 1H# and |.
    EXPECT_EQ(g.rfind("1H||1H#|5HA|B#C|", 0), 0u) << g;
    EXPECT_EQ(g[g.find_last_not_of(' ')], '#');
    EXPECT_NE(b.str().find("116|1.|2.|3.#"), std::string::npos);

    IgesFileBuilder raw;
    // Raw text replaces the generated parameters as it stands, with no delimiter strings put in
    // front.
    raw.global_text(",,;");
    ASSERT_EQ(raw.section_lines('G'), 1);
    EXPECT_EQ(raw.lines()[1].substr(0, 4), ",,; ");
}

TEST(IgesFileBuilder, TerminateLineCountsSections) {
    IgesFileBuilder b = two_entity_file();
    // A start line holds 72 columns of text, so 100 characters need two lines.
    b.start(std::string(100, 's'));
    const std::string t = b.lines().back();
    // Each count takes eight columns, a letter and a number aligned to the right, and states how
    // many lines its section has.
    EXPECT_EQ(t.substr(0, 32), "S      2G      " + std::to_string(b.section_lines('G')) + "D      4P      3");
    EXPECT_EQ(t.substr(72), "T      1");

    // The stated counts are replaced while the sections themselves keep their lines, which
    // produces a terminate line that disagrees with the file.
    b.terminate_counts(1, 2, 0, 0);
    EXPECT_EQ(b.lines().back().substr(0, 32), "S      1G      2D      0P      0");
    b.no_terminate();
    EXPECT_EQ(b.section_lines('T'), 0);
    EXPECT_EQ(b.lines().back()[72], 'P');
}

// Each kind of damage is applied to a copy of the builder, so it can be compared with the text of
// the undamaged file.
TEST(IgesFileBuilder, DamageOnPurpose) {
    IgesFileBuilder b = two_entity_file();
    b.line_ending("\n");
    const std::string whole = b.str();

    IgesFileBuilder no_last_eol = b;
    no_last_eol.last_line_ending("");
    // The line ending is one character here, so leaving out the last one shortens the text by
    // exactly one.
    EXPECT_EQ(no_last_eol.str(), whole.substr(0, whole.size() - 1));

    IgesFileBuilder cut = b;
    cut.truncate(100);
    EXPECT_EQ(cut.str(), whole.substr(0, 100));

    IgesFileBuilder patched = b;
    patched.patch('D', 3, 65, "01010000").patch('S', 1, 73, "B");
    const std::string text = patched.str();
    EXPECT_EQ(text.substr(patched.line_offset('D', 3) + 64, 8), "01010000");
    EXPECT_EQ(text[72], 'B');
    // A patch overwrites columns in place, so the offsets of later lines remain valid.
    EXPECT_EQ(text.size(), whole.size());

    std::string edited = whole;
    // The last argument is the length of the line ending, which the function needs to find the
    // start of a line. A line beyond the text throws.
    replace_columns(edited, 1, 73, "C", 1);
    EXPECT_EQ(edited[72], 'C');
    EXPECT_THROW(replace_columns(edited, 1000, 1, "x", 1), std::invalid_argument);

    IgesFileBuilder pointers = b;
    // False pointers and counts change what the directory says, not what is written. The parameter
    // section still has four lines, and the terminate line reports four.
    pointers.entity(Entity(110, "110,0.,0.,0.,1.,0.,0.;").pd_pointer(99).pd_line_count(-1).pd_back_pointer(7));
    const std::string d5 = pointers.str().substr(pointers.line_offset('D', 5), 80);
    const std::string d6 = pointers.str().substr(pointers.line_offset('D', 6), 80);
    EXPECT_EQ(cols(d5, 9, 16), "      99");
    EXPECT_EQ(cols(d6, 25, 32), "      -1");
    EXPECT_EQ(pointers.lines().back().substr(0, 32), "S      1G      " +
              std::to_string(pointers.section_lines('G')) + "D      6P      4");

    IgesFileBuilder wide;
    wide.entity(Entity(110, "110;").label("TOO LONG!"));
    // Nine characters do not fit the eight label columns. The error comes when the text is
    // produced, not when the entity is added.
    EXPECT_THROW(wide.str(), std::invalid_argument);
}

TEST(IgesFileBuilder, ExplicitParameterLines) {
    IgesFileBuilder b;
    // Given lines are kept as they are, even with the break inside a number, which the normal
    // cutter avoids. The line count in the directory is then the number of given lines.
    b.entity(Entity(110, "").pd_lines({"110,0.,0.,0", ".,1.,0.,0.;"}));
    const std::vector<std::string> lines = b.lines();
    const std::size_t first_p = static_cast<std::size_t>(b.section_lines('S') + b.section_lines('G') + 2);
    EXPECT_EQ(lines[first_p].substr(0, 12), "110,0.,0.,0 ");
    EXPECT_EQ(lines[first_p + 1].substr(0, 12), ".,1.,0.,0.; ");
    EXPECT_EQ(cols(lines[first_p - 1], 25, 32), "       2");
}

TEST(TempFiles, RemovedWithTheirOwner) {
    // The paths are kept outside the block because the objects that own the files are destroyed at
    // its end.
    std::string dir_path, file_path, own_path;
    {
        TempDir dir;
        dir_path = dir.path();
        IgesFileBuilder b = two_entity_file();
        file_path = b.write(dir, "part.igs");
        EXPECT_EQ(file_path, dir_path + "/part.igs");
        EXPECT_EQ(read_file(file_path), b.str());
        TempFile fixture = b.temp_file(dir);
        EXPECT_EQ(read_file(fixture.path()), b.str());
        // A temporary file gets a name of its own, so it does not overwrite part.igs in the same
        // directory.
        EXPECT_NE(fixture.path(), file_path);
        TempFile unique(dir, "abc");
        EXPECT_EQ(read_file(unique.path()), "abc");
        EXPECT_EQ(unique.path().substr(unique.path().size() - 4), ".igs");
        TempFile own("xyz", ".iges");
        own_path = own.path();
        EXPECT_EQ(read_file(own_path), "xyz");
        {
            // The working directory is changed for this inner block and has to be back before the
            // directory is removed.
            ScopedCurrentDir here(dir.path());
            EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path()));
        }
        EXPECT_NE(std::filesystem::current_path(), std::filesystem::path(dir.path()));
    }
    EXPECT_FALSE(std::filesystem::exists(dir_path));
    EXPECT_FALSE(std::filesystem::exists(own_path));
    // Reading a file that no longer exists gives an empty text, so this agrees with the directory
    // being gone.
    EXPECT_EQ(read_file(file_path), "");
}

TEST(Samples, ProjectDataFound) {
    EXPECT_TRUE(std::filesystem::is_regular_file(test_data_path("Cube_10x10.igs")));
}

TEST(Samples, ListsIgesFilesWhenPresent) {
    KIGES_SKIP_WITHOUT_SAMPLES();
    const std::vector<std::string> files = sample_files();
    ASSERT_FALSE(files.empty());
    // Needed to show that the listing also finds extensions in capitals, which a comparison with
    // lower case alone would miss.
    bool upper_case_extension = false;
    for (const std::string& f : files) {
        EXPECT_EQ(f.find("/large/"), std::string::npos) << f;
        if (f.size() > 4 && f.substr(f.size() - 4) == ".IGS") upper_case_extension = true;
    }
    EXPECT_TRUE(upper_case_extension);
    for (const std::string& f : large_sample_files()) EXPECT_NE(f.find("/large/"), std::string::npos);
    KIGES_SAMPLE_OR_SKIP(cube, "occt-import-js__Cube_10x10.igs");
    // The sample and the project's own copy must agree byte for byte.
    EXPECT_EQ(read_file(cube), read_file(test_data_path("Cube_10x10.igs")));
}

namespace {

// What the process state guard must give back, as one text: every host option with its value,
// where the option document's statics point, and a sample of the option store and the
// translation values. Reads nothing through the option document's statics, which a cleared
// document leaves pointing at deleted options.
std::string describeProcessState() {
    std::string text;
    for (const Hb_Option* option : Hb_OptionDoc::fetchOptions(nullptr))
        text += option->GetName() + "=" + option->ValueText() + "\n";
    // Pairs a static pointer with the path of its option. The check compares addresses with what
    // the document returns now, which is possible even when the old option has been deleted.
    const std::pair<const Hb_Option*, const char*> held[] = {{IGES_OptionDoc::AutoCADFlavor, "/Kiges/AutoCADFlavor"},
                                                             {IGES_OptionDoc::WriteTolInMm, "/Kiges/WriteTolInMm"}};
    for (const auto& [option, path] : held)  // compared, never read: after a clear they point nowhere
        text += std::string(path) + (option == Hb_OptionDoc::fetchOption(path) ? " held" : " not held") + "\n";
    bool curves = IGES_OptionDoc::getReadCurvesFromFile();
    text += "curves " + std::to_string(curves) + " processor " + iges_options::get_iw_processor() +
            " unit " + std::to_string(iges_options::iw_write_unit) + " status " +
            std::to_string(IGES_Def::current_status) + " tolerance " + std::to_string(IGES_Def::tolerance) +
            " optimise " + std::to_string(IGES_OptionDoc::OptimiseAssembly) + " starts " +
            std::to_string(IGES_System::Instance.startCount()) + "\n";
    // The getter hands over an array that the caller must delete. The pointer starts as null, so a
    // missing directory is described as "(none)".
    char* temp = nullptr;
    IGES_OptionDoc::getTempDirectory(temp);
    text += std::string("temp ") + (temp ? temp : "(none)") + "\n";
    delete[] temp;
    text += "aborted " + std::to_string(iges_isAborted()) + " polls " + std::to_string(ZEMOCallbackShared::IsAborted());
    return text;
}

int alwaysAbort() { return 1; }

}  // namespace

TEST(ProcessState, RestoreGivesBackWhatATestChanged) {
    ZEMOIgesLoader();
    // A value other than the default, set before the capture: a restore that merely reset the
    // options would not give it back.
    IGES_OptionDoc::setTempDirectory("/var/tmp/kept");
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"options set", [] {
             IGES_OptionDoc::setReadCurvesFromFile(false);
             IGES_OptionDoc::setWriteProcessor("Elsewhere");
             IGES_OptionDoc::setIGESUnitForWrite("IN");
             IGES_OptionDoc::setTempDirectory("/var/tmp/changed");
             IGES_OptionDoc::OptimiseAssembly = !IGES_OptionDoc::OptimiseAssembly;
         }},
        {"an option added", [] { Hb_OptionDoc::addOption("/Kiges/AddedByATest", true); }},
        {"the option document cleared", [] { Hb_OptionDoc::clear(); }},
        {"a translation's values", [] {
             IGES_Def::current_status = IGES_Def::STATUS_WRITING;
             IGES_Def::tolerance = 12.5;
             ZEMOIgesLoader();
         }},
        {"an abort", [] {
             iges_set_callback_function(alwaysAbort);
             iges_isAborted();
             Hb_ErrMgr::setAbortRequested(true);
         }},
    };
    // The cases run in one process, each starting from what the previous restore left behind, so a
    // poor restore can also disturb later cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the capture, so the comparison after the restore also covers changes the
        // capture itself might make.
        const std::string before = describeProcessState();
        ProcessState state;
        state.capture();
        c.change();
        // Makes sure that the change is visible in the description. Otherwise the comparison after
        // the restore would prove nothing.
        EXPECT_NE(describeProcessState(), before);
        state.restore();
        EXPECT_EQ(describeProcessState(), before);
    }
    // The added option has to be gone from the document, not merely set back to some value.
    EXPECT_EQ(Hb_OptionDoc::fetchOption("/Kiges/AddedByATest"), nullptr);
}
