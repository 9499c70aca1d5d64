// Recognition of the sending system from the Global section and the tolerances derived from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "IGES_Def.h"
#include "iges_file_info.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "samples.h"

namespace {

/// Saves every process-wide value these tests change and puts it back afterwards.
class SendingSystem : public ::testing::Test {
protected:
    // The order matters here: the values, including the processor text, are copied first, and only
    // then is the option cleared. Each test therefore starts with no processor set, whatever the
    // process was using before.
    void SetUp() override
    {
        m_id = IGES_Def::sending_system_id;
        m_version = IGES_Def::sending_system_version;
        m_receiving = IGES_Def::receiving_sysytem_id;
        m_tolerances[0] = IGES_Def::tolerance;
        m_tolerances[1] = IGES_Def::geomtolerance;
        m_tolerances[2] = IGES_Def::surftolerance;
        // The text is copied into the fixture's own array because the next call replaces the
        // option. strcpy checks no length, so the option text and its terminator must fit in
        // kProcessorNameSize characters.
        std::strcpy(m_processor, iges_options::get_ir_processor());
        iges_options::set_ir_processor("");
    }
    // GoogleTest calls this even when an ASSERT ends the test body early, so a failed test does
    // not leak its ids, tolerances or processor text into the next one.
    void TearDown() override
    {
        IGES_Def::sending_system_id = m_id;
        IGES_Def::sending_system_version = m_version;
        IGES_Def::receiving_sysytem_id = m_receiving;
        IGES_Def::tolerance = m_tolerances[0];
        IGES_Def::geomtolerance = m_tolerances[1];
        IGES_Def::surftolerance = m_tolerances[2];
        iges_options::set_ir_processor(m_processor);
    }

    // Builds a header from the defaults and replaces just the two texts. snprintf cuts a long text
    // to the field size and still writes the terminator, so a test that needs an unterminated
    // field has to fill the bytes itself.
    static IGES_FILE_INFO header(const char* native, const char* preprocessor)
    {
        IGES_FILE_INFO info;
        iges_setDefaultFileInfo(info);
        std::snprintf(info.native_system_id, sizeof info.native_system_id, "%s", native);
        std::snprintf(info.preprocessor_version, sizeof info.preprocessor_version, "%s", preprocessor);
        return info;
    }

private:
    IGES_Def::SENDING_SYSTEM m_id{};
    double m_version = 0.0;
    IGES_Def::RECEIVING_SYSTEM m_receiving{};
    // Held in the order tolerance, geomtolerance, surftolerance; SetUp and TearDown must use the
    // same indices.
    double m_tolerances[3] = {};
    char m_processor[iges_options::kProcessorNameSize] = "";
};

// Version left by a previous file; a row expecting it expects the version unchanged.
constexpr double kPreviousVersion = 1999.0;

}  // namespace

// The values at load, checked in a fresh process so that no other test has touched them.
TEST(SendingSystemDeathTest, ValuesAtLoad)
{
    // The threadsafe style starts the test program again for the child, so its globals are freshly
    // initialised. A plain fork would inherit whatever earlier tests had left in them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child process, where a failed EXPECT would not reach the parent.
    // All comparisons are therefore folded into one flag and reported through the exit code, 0
    // when every value matches.
    EXPECT_EXIT(
        {
            const bool atLoad = IGES_Def::tolerance == 0.01 && IGES_Def::geomtolerance == 0.001
                && IGES_Def::surftolerance == 0.1 && IGES_Def::sending_system_id == 0
                && IGES_Def::sending_system_version == 0.0 && IGES_Def::receiving_sysytem_id == 0
                && IGES_Def::unit_id == 2 && IGES_Def::current_status == 2;
            std::exit(atLoad ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Each row feeds two header texts to the detection and checks the id and version it leaves in the
// globals. Matching is by case-sensitive substring, and some rules look at one text only:
// "Autodesk" counts in the preprocessor text but not in the native one.
TEST_F(SendingSystem, RecognisesTheSystemFromNativeAndPreprocessorTexts)
{
    struct Case {
        const char* name;
        const char* native;
        const char* preprocessor;
        // Kept as a plain number so that the table also pins the numeric values of the
        // enumerators.
        int id;
        double version;
    };
    // The version changes only when SolidWorks is the system chosen and a year is found.
    // "SolidWorks 98 Plus 2001" skips the two-digit 98 and gives 2001, while "SolidWorks 2008
    // CATIA" matches CATIA first, so 2008 is not taken and the version stays at 1999.
    const Case cases[] = {
        // Texts of real files.
        {"CATIA V5", "IBM CATIA IGES - CATIA Version 5 Release 14 ", "CATIA Version 5 Release 14 ", 1, kPreviousVersion},
        {"CATIA V4", "IBM CATIA IGES - CATIA SOLUTIONS V4RELEASE 1.5 FR 4.1.5",
         "CATIA SOLUTIONS V4RELEASE 1.5 FR 4.1.5", 1, kPreviousVersion},
        {"SolidWorks 2008", "SolidWorks 2008", "SolidWorks 2008", 3, 2008.0},
        {"SolidWorks 2010", "SolidWorks 2010", "SolidWorks 2010", 3, 2010.0},
        {"SolidWorks 2018", "SolidWorks 2018", "SolidWorks 2018", 3, 2018.0},
        {"Autodesk in the native system only", "Autodesk Inventor 2019", "unknown", 0, kPreviousVersion},
        {"AutoDesk spelt otherwise", "Autodesk Inventor 2011", "AutoDesk Inventor Iges Exporter R2011", 0,
         kPreviousVersion},
        {"Open CASCADE", "Open CASCADE 7.6", "Open CASCADE IGES processor 7.6", 0, kPreviousVersion},
        {"HP ME", "HP ME IGES 2D Translator  Windows  Rev. 09.00", "Windows  Rev. 09.00", 0, kPreviousVersion},
        {"STRIM", "STRIM 100 CFAO 3D5.1.3", "5.1.3", 0, kPreviousVersion},
        {"Rhinoceros", "Rhinoceros ( Oct 29 2001 )", "Trout Lake IGES 012 Oct 29 2001", 0, kPreviousVersion},
        {"I-DEAS, empty native system", "", "I-DEAS 3D IGES Translator 11", 0, kPreviousVersion},
        {"ANSYS", "ANSYS", "  20.2      UP20200601", 0, kPreviousVersion},
        {"defaults of an empty Global section", "Unspecified", "Unspecified", 0, kPreviousVersion},
        // One row per rule.
        {"Pro/ENGINEER", "Pro/ENGINEER Version Wildfire 4.0", "Pro/ENGINEER Version Wildfire 4.0", 2, kPreviousVersion},
        {"SolidWorks without a year", "SolidWorks", "SolidWorks", 3, kPreviousVersion},
        {"SolidWorks 2003 in the middle", "Dassault SolidWorks 2003 SP4", "x", 3, 2003.0},
        {"SolidWorks, short number skipped", "SolidWorks 98 Plus 2001", "x", 3, 2001.0},
        {"Z-LINES", "Z-LINES 3.0", "x", 9, kPreviousVersion},
        {"Veliges", "some system", "Veliges 2.1", 4, kPreviousVersion},
        {"Norvel ORMA/IGES", "some system", "Norvel ORMA/IGES 1.0", 6, kPreviousVersion},
        {"Norvel KR/IGES", "some system", "Norvel KR/IGES 1.0", 7, kPreviousVersion},
        {"Norvel GENERIC/IGES", "some system", "Norvel GENERIC/IGES 1.0", 7, kPreviousVersion},
        {"Autodesk preprocessor", "AutoCAD 2010", "Autodesk IGES exporter", 8, kPreviousVersion},
        {"TM/IGES", "some system", "TM/IGES 5.0", 10, kPreviousVersion},
        {"ORMA writer", "ORMA kernel", "ORMA IGES writer 2.0", 5, kPreviousVersion},
        {"orma writer", "orma 3", "IGES writer", 5, kPreviousVersion},
        {"ORMA without IGES writer", "ORMA kernel", "IGES exporter", 0, kPreviousVersion},
        {"IGES writer without ORMA", "Orma kernel", "IGES writer", 0, kPreviousVersion},
        {"case counts", "SOLIDWORKS 2020", "catia", 0, kPreviousVersion},
        // Order of the rules.
        {"CATIA before SolidWorks", "SolidWorks 2008 CATIA", "x", 1, kPreviousVersion},
        {"native rules before preprocessor rules", "SolidWorks 2012", "Veliges", 3, 2012.0},
        {"Norvel ORMA before the ORMA writer", "ORMA", "Norvel ORMA/IGES writer", 6, kPreviousVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a recognised system makes the rows expecting 0 meaningful: they pass only
        // if detection overwrites the old id when no rule matches.
        IGES_Def::sending_system_id = IGES_Def::SENDING_TM_IGES;
        // 1999 is not a year expected from any row's text, so an untouched version cannot be
        // mistaken for a parsed one.
        IGES_Def::sending_system_version = kPreviousVersion;
        IGES_FILE_INFO info = header(c.native, c.preprocessor);
        iges_detectSendingSystem(&info);
        EXPECT_EQ(IGES_Def::sending_system_id, c.id);
        EXPECT_EQ(IGES_Def::sending_system_version, c.version);
    }
}

TEST_F(SendingSystem, UnterminatedFieldsAreReadOnlyToTheirEnd)
{
    IGES_FILE_INFO info = header("", "");
    std::memset(info.native_system_id, 'x', sizeof info.native_system_id);
    // The five letters fill the last five bytes with no terminator after them. The match succeeds
    // only if the search reads right up to the final byte, and the search has to take its limit
    // from the field size.
    std::memcpy(info.native_system_id + sizeof info.native_system_id - 5, "CATIA", 5);
    std::memset(info.preprocessor_version, 'y', sizeof info.preprocessor_version);
    iges_detectSendingSystem(&info);
    EXPECT_EQ(IGES_Def::sending_system_id, IGES_Def::SENDING_CATIA);
}

TEST_F(SendingSystem, NullHeaderChangesNothing)
{
    IGES_Def::sending_system_id = IGES_Def::SENDING_AUTODESK;
    IGES_Def::sending_system_version = 2005.0;
    IGES_Def::receiving_sysytem_id = IGES_Def::RECEIVING_NONE;
    // With a real header this option would set the receiving system to 1, so finding it unchanged
    // shows that a null header stops the work before the option is looked at.
    iges_options::set_ir_processor("ORMA");
    iges_detectSendingSystem(nullptr);
    EXPECT_EQ(IGES_Def::sending_system_id, IGES_Def::SENDING_AUTODESK);
    EXPECT_EQ(IGES_Def::sending_system_version, 2005.0);
    EXPECT_EQ(IGES_Def::receiving_sysytem_id, IGES_Def::RECEIVING_NONE);
}

// The receiving system comes from the option text, not from the header, which is the same in every
// row. "ORMA" gives 1 and is tried before "GENERIC", which gives 2; with neither present the
// earlier value stays.
TEST_F(SendingSystem, ReceivingSystemFollowsTheProcessorOption)
{
    struct Case {
        const char* processor;
        int before;
        int after;
    };
    // Rows that expect a change start from a different value. "MY_ORMA_GENERIC" goes from 2 to 1,
    // which shows both the substring match and the precedence, while "orma generic" keeps 2
    // because case counts.
    const Case cases[] = {
        {"ORMA", 0, 1},
        {"GENERIC", 0, 2},
        {"MY_ORMA_GENERIC", 2, 1},
        {"KR GENERIC", 1, 2},
        {"", 1, 1},
        {"orma generic", 2, 2},
        {"KR", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processor);
        iges_options::set_ir_processor(c.processor);
        IGES_Def::receiving_sysytem_id = static_cast<IGES_Def::RECEIVING_SYSTEM>(c.before);
        IGES_FILE_INFO info = header("Open CASCADE 7.6", "Open CASCADE IGES processor 7.6");
        iges_detectSendingSystem(&info);
        EXPECT_EQ(IGES_Def::receiving_sysytem_id, c.after);
    }
}

// Unit flag 2 means one millimetre per unit, so the base tolerances appear without conversion. The
// id is set directly, which keeps this test independent of the text recognition.
TEST_F(SendingSystem, TolerancesBySystemInMillimetres)
{
    struct Case {
        int id;
        double tolerance, geom, surf;
    };
    // Ids 11 and -1 lie outside the range the recognition table produces and get the same
    // tolerances as 0, the unrecognised system.
    const Case cases[] = {
        {0, 0.01, 0.001, 0.1},     {1, 0.1, 0.001, 0.1},       {2, 0.01, 0.001, 0.1},
        {3, 0.001, 0.00001, 0.01}, {4, 0.001, 0.00001, 0.01},  {5, 0.001, 0.000001, 0.01},
        {6, 0.001, 0.000001, 0.01}, {7, 0.001, 0.00001, 0.01}, {8, 0.001, 0.000001, 0.01},
        {9, 0.01, 0.001, 0.1},     {10, 0.001, 0.00001, 0.01}, {11, 0.01, 0.001, 0.1},
        {-1, 0.01, 0.001, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        IGES_Def::sending_system_id = static_cast<IGES_Def::SENDING_SYSTEM>(c.id);
        iges_setTolerances(2);
        EXPECT_DOUBLE_EQ(IGES_Def::tolerance, c.tolerance);
        EXPECT_DOUBLE_EQ(IGES_Def::geomtolerance, c.geom);
        EXPECT_DOUBLE_EQ(IGES_Def::surftolerance, c.surf);
    }
}

// Each tolerance is the millimetre value divided by the millimetres in one file unit. For CATIA's
// 0.1, flag 6 (metres) gives 0.1 / 1000 = 0.0001 and flag 1 (inches) gives about 0.00394.
TEST_F(SendingSystem, TolerancesAreInTheFileUnit)
{
    struct Case {
        int unitFlag;
        double millimetresPerUnit;
    };
    // Flag 3 is treated as millimetres, and the out-of-range flags 0, 12 and -7 fall back to
    // inches.
    const Case cases[] = {
        {1, 25.4}, {2, 1.0}, {3, 1.0}, {6, 1000.0}, {9, 0.001}, {10, 10.0}, {11, 2.54e-05},
        {0, 25.4}, {12, 25.4}, {-7, 25.4},
    };
    // Detection runs once, before the loop. Every later call must start again from the base values
    // for that system; scaling the current globals instead would compound the units from row to
    // row.
    IGES_FILE_INFO info = header("IBM CATIA IGES - CATIA Version 5 Release 14 ", "CATIA Version 5 Release 14 ");
    iges_detectSendingSystem(&info);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitFlag);
        iges_setTolerances(c.unitFlag);
        EXPECT_DOUBLE_EQ(IGES_Def::tolerance, 0.1 / c.millimetresPerUnit);
        EXPECT_DOUBLE_EQ(IGES_Def::geomtolerance, 0.001 / c.millimetresPerUnit);
        EXPECT_DOUBLE_EQ(IGES_Def::surftolerance, 0.1 / c.millimetresPerUnit);
    }
}

// Runs the whole chain on real files: scan the header, detect the system, then derive the
// tolerances from the unit flag that was read.
TEST_F(SendingSystem, RealFileHeaders)
{
    KIGES_SKIP_WITHOUT_SAMPLES();
    struct Case {
        const char* file;
        int id;
        double version;
        // Expected in the file's own unit: 0.001 / 25.4 is the SolidWorks value in an inch file,
        // and 0.01 / 1000 the default value in a metre file.
        double tolerance;
    };
    const Case cases[] = {
        {"pygeo__fuse.igs", 3, 2008.0, 0.001 / 25.4},
        {"igesfilereader__chassis_007_simp.IGS", 3, 2018.0, 0.001 / 25.4},
        {"occt-pr946__OCC8842_cone_CATIA.igs", 1, kPreviousVersion, 0.1},
        {"occt-pr946__CTS17806-38038.igs", 1, kPreviousVersion, 0.1},
        {"occt-import-js__Cube_10x10.igs", 0, kPreviousVersion, 0.01},
        {"dealii__goteborg.iges", 0, kPreviousVersion, 0.01 / 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kiges_test::sample_path(c.file);
        // A sample that cannot be located is passed over, so the remaining rows still run.
        if (path.empty())
            continue;
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        IGES_FILE_INFO info;
        iges_setDefaultFileInfo(info);
        {
            // The inner block ends the scanner's life before fclose, so the scanner never outlives
            // the stream it was given.
            iges_scan scan(file);
            ASSERT_EQ(scan.file_check(), 1);
            ASSERT_EQ(scan.read_header(info), 1);
        }
        std::fclose(file);
        // Without this reset, the 2018 found in the second row would carry over into the CATIA
        // rows, which expect the version to stay untouched.
        IGES_Def::sending_system_version = kPreviousVersion;
        iges_detectSendingSystem(&info);
        // Must follow detection, because the tolerances are chosen by the sending system id it has
        // just stored.
        iges_setTolerances(info.unit_flag);
        EXPECT_EQ(IGES_Def::sending_system_id, c.id);
        EXPECT_EQ(IGES_Def::sending_system_version, c.version);
        EXPECT_DOUBLE_EQ(IGES_Def::tolerance, c.tolerance);
    }
}
