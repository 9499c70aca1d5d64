// The option bridge: the host's named reader and writer options reach the option document,
// the option store, the entity masks and the write header.
#include "IGES_OptionBridge.h"
#include "IGES_OptionDoc.h"
#include "QLUX_Shared.h"
#include "ZEMODocument.h"
#include "ZEMORepresentation.h"
#include "iges_api_write.h"
#include "iges_mask.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

/// Starts each test from freshly initialised options and no masks, and leaves them so.
class OptionBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // The tolerances in QLUX_Shared belong to the whole process and one test here changes them, so
    // they are put back separately from the options and masks. Without this a later test would run
    // with the 1e-5 that the "ORMA" processor brings.
    void TearDown() override
    {
        reset();
        QLUX_Shared::SetTol(m_tol);
        QLUX_Shared::SetZero(m_zero);
    }
    // A count of 0 with no list empties a mask. The function is static because it touches
    // process-wide state only and no member of the fixture.
    static void reset()
    {
        IGES_OptionDoc::initialize();
        api_iges_mask_entities(0, nullptr);
        api_iges_mask_entities_with_DE(0, nullptr);
    }

    // Declared before the two representations, because members are constructed in declaration
    // order and both constructors take the document.
    ZEMODocument m_document;
    // The direction in the type names is the reverse of the file's: applyReadOptions takes the
    // export representation and applyWriteOptions the import one.
    ZEMOExportRepresentation m_reader{m_document, ZEMORepType_BRep};
    ZEMOImportRepresentation m_writer{m_document, ZEMORepType_BRep};

private:
    // Both values are read while the fixture object is constructed, which googletest does anew for
    // each test before SetUp, so they are the tolerances from before the test body runs.
    double m_tol = QLUX_Shared::GetTol();
    double m_zero = QLUX_Shared::GetZero();
};

// Copies the mask by directory entry into a vector. The call hands out an array made with new[],
// which the caller must release with delete[].
std::vector<int> deMask()
{
    int count = 0;
    int* list = nullptr;
    api_iges_get_mask_entities_with_DE(count, list);
    // With no mask the list may stay null and the count 0. Null plus 0 is a valid pointer, so the
    // range is simply empty, and a negative count is treated the same way.
    std::vector<int> values(list, list + (count > 0 ? count : 0));
    delete[] list;
    return values;
}

// Does for the mask by entity type what deMask does for the one by directory entry, with the same
// ownership of the array.
std::vector<int> typeMask()
{
    int count = 0;
    int* list = nullptr;
    api_iges_get_mask_entities(count, list);
    std::vector<int> values(list, list + (count > 0 ? count : 0));
    delete[] list;
    return values;
}

bool maskInclusive()
{
    bool value = false;
    IGES_OptionDoc::getReadMaskInclusive(value);
    return value;
}

// Answers true only for an option that exists, holds a boolean and is on. A null option and one
// holding another type both read as off, so a false answer does not tell these cases apart.
bool optionBool(Hb_Option* option)
{
    bool value = false;
    return option && option->GetValue(value) && value;
}

// Checks names, values and order of the default reader options, and that only the exact processor
// name "ORMA" changes the tolerances.
TEST_F(OptionBridgeTest, DefaultReaderOptionsInOrderAndTheOrmaTolerances)
{
    ZEMOOptions options;
    // "ORM" is a proper prefix of "ORMA", so a comparison that stopped at the shorter length would
    // take it for a match.
    IGES_OptionDoc::setReadProcessor("ORM");
    // 2e-6 differs from the 1e-5 set for "ORMA", so a wrong match would show in the check after
    // the call.
    QLUX_Shared::SetTol(2e-6);
    EXPECT_EQ(addDefaultReadOptions(&options), 0);
    EXPECT_EQ(QLUX_Shared::GetTol(), 2e-6); // not the processor named "ORMA"
    // The rows are compared by position. Names that differ only in a separator, such as
    // "Import.Repair" and "Import/Repair" or the two "HealBodyPostProcess" spellings, are separate
    // options and both must be present. Values are compared as text, so the real 0.000001 appears
    // as "1e-06".
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"NewPCurveFit", "true"},
        {"RepairTrim", "true"},
        {"CreateIntCurve", "false"},
        {"Import.Repair", "false"},
        {"FixCntrlPtCoincidence", "true"},
        {"ChangeVertexGeom", "true"},
        {"FixCtrlPtCoinOfPCurve", "true"},
        {"UseNewApi", "true"},
        {"HealBodyPostProcess/Kiges", "true"},
        {"TranslateLayersAndFilters", "false"},
        {"HealAssemBodiesAfterCompleteTranslation", "true"},
        {"TrimCurveGapTolerance", "0.00221"},
        {"Import/Repair", "false"},
        {"SewBody.true/SewRollbackOnError", "false"},
        {"CureSpikes", "true"},
        {"SplitSheetForExclusiveLoops", "true"},
        {"HealByLoftingSurf", "true"},
        {"HealByMakeG1Surf", "true"},
        {"CheckForHoleLoops", "true"},
        {"HealBodyPostProcess|Kiges", "true"},
        {"FixSurfDegenracy", "true"},
        {"RemoveSliverSheets", "true"},
        {"TransferLayer", "false"},
        {"MaxSewTol", "0.001"},
        {"MinSewTol", "1e-06"},
        {"SewTolStep", "10"},
        {"DoDoublePoleSetting", "false"},
    };
    // The count is asserted first, because the loop indexes the expected table with the option's
    // position and a longer list would run past its end.
    ASSERT_EQ(options.GetCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < options.GetCount(); ++i) {
        EXPECT_EQ(options.GetOptionAt(i)->GetName(), expected[i].name) << i;
        EXPECT_EQ(options.GetOptionAt(i)->ValueText(), expected[i].value) << expected[i].name;
    }

    IGES_OptionDoc::setReadProcessor("ORMA");
    // A second, empty list takes the options of this call, so the first one, already compared, is
    // not touched again.
    ZEMOOptions again;
    addDefaultReadOptions(&again);
    EXPECT_EQ(QLUX_Shared::GetTol(), 1e-5);
    EXPECT_EQ(QLUX_Shared::GetZero(), 1e-6);
    // Without a list to fill the call still answers 0, so a missing list is no error.
    EXPECT_EQ(addDefaultReadOptions(nullptr), 0);
}

// Sets all named booleans on one representation, applies them in a single call and reads each one
// back through the option document.
TEST_F(OptionBridgeTest, ReaderBooleansReachTheirSettings)
{
    using Doc = IGES_OptionDoc;
    // A name may occur twice when one option drives two settings: "TranslateFreeCurves" governs
    // both curves and wires. Some names differ widely from their target, for example "Healing",
    // which ends in the curve degeneracy option.
    const struct {
        const char* name;
        // A function object gives the getters that return a value and those that fill a reference
        // the same shape.
        std::function<bool()> setting;
    } rows[] = {
        {"TranslateFreeSurfaces", [] { return Doc::getReadUntrimmedSurfacesFromFile(); }},
        {"TranslateHiddenEntities", [] { return Doc::getReadBlankedEntFromFile(); }},
        {"IGES.Read.StringsAreLocale", [] { return Doc::getReadStringsAreLocale(); }},
        {"TranslateFreePoints", [] { return Doc::getReadPointsFromFile(); }},
        {"TranslateFreeCurves", [] { return Doc::getReadCurvesFromFile(); }},
        {"TranslateFreeCurves", [] { return Doc::getReadWiresFromFile(); }},
        {"TranslateSheetBodies", [] { return Doc::getReadFacesFromFile(); }},
        {"TranslateSolidBodies", [] { return Doc::getReadSolidsFromFile(); }},
        {"TranslateGroupEntities", [] { return Doc::getReadGroupEntFromFile(); }},
        {"TranslateAssemblies",
         [] {
             bool v = false;
             Doc::getReadSubfigEntFromFile(v);
             return v;
         }},
        {"TranslateAnnotationsAsGeometry", [] { return Doc::getReadAnnotaionsFromFile(); }},
        {"TranslateSolidAsSheets",
         [] {
             bool v = false;
             Doc::getOptImportTopolAsTrim(v);
             return v;
         }},
        {"OverrideFaceColorWithBodyColor", [] { return optionBool(Doc::OverrideFaceColorWithBodyColor); }},
        {"Healing",
         [] {
             bool v = false;
             Doc::getFixCurveDegeneracy(v);
             return v;
         }},
        {"CopiousToManyCurves",
         [] {
             bool v = false;
             Doc::getCopiousToMany(v);
             return v;
         }},
        {"CopiousToStraightCurves",
         [] {
             bool v = false;
             Doc::getCopiousToStraight(v);
             return v;
         }},
        {"TranslateGroupAsAssemblies", [] { return Doc::getReadGroupEntAsAssembly(); }},
        {"MaskInclusive", [] { return maskInclusive(); }},
    };
    // The sequence on, off, on makes each setting change in both directions, whatever its default
    // is. It also ends with everything true, which the checks after the loop rely on.
    for (bool value : {true, false, true}) {
        for (const auto& row : rows)
            m_reader.SetUserOption(row.name, value);
        EXPECT_EQ(applyReadOptions(&m_reader), 0);
        for (const auto& row : rows)
            EXPECT_EQ(row.setting(), value) << row.name << " " << value;
    }

    // A value of another type is skipped and the setting keeps what it had.
    m_reader.SetUserOption("TranslateFreeSurfaces", "no");
    // The last round left healing on, so a real 0.0 that was converted to a boolean would switch
    // it off and fail the check below.
    m_reader.SetUserOption("Healing", 0.0);
    applyReadOptions(&m_reader);
    EXPECT_TRUE(Doc::getReadUntrimmedSurfacesFromFile());
    bool healing = false;
    Doc::getFixCurveDegeneracy(healing);
    EXPECT_TRUE(healing);
}

// Checks the integer and real options, including which conversions between the two are accepted.
TEST_F(OptionBridgeTest, ReaderNumbersReachTheirSettings)
{
    m_reader.SetUserOption("TrimCurveReadPreference", 2);
    // The number given by the host is the value of the Flavor enumeration itself, so 1 comes back
    // as AutoCAD.
    m_reader.SetUserOption("Flavor", 1);
    m_reader.SetUserOption("FreePlaneBound", 12.5);
    applyReadOptions(&m_reader);
    IGES_OptionDoc::eReadTrimCurvePref preference = 0;
    IGES_OptionDoc::getTrimCurvesPrefRead(preference);
    EXPECT_EQ(preference, 2);
    IGES_OptionDoc::Flavor flavor = IGES_OptionDoc::NoFlavor;
    IGES_OptionDoc::getReadFlavor(flavor);
    EXPECT_EQ(flavor, IGES_OptionDoc::AutoCAD);
    double bound = 0.0;
    IGES_OptionDoc::getIGESPlaneBound(bound);
    EXPECT_EQ(bound, 12.5);

    // A bound given as an integer is read as a real; a preference given as a real is skipped.
    m_reader.SetUserOption("FreePlaneBound", 40);
    // The real is 1.0 and not 2.0, so that a conversion to an integer would change the stored
    // preference from 2 to 1 and be noticed.
    m_reader.SetUserOption("TrimCurveReadPreference", 1.0);
    applyReadOptions(&m_reader);
    IGES_OptionDoc::getIGESPlaneBound(bound);
    EXPECT_EQ(bound, 40.0);
    IGES_OptionDoc::getTrimCurvesPrefRead(preference);
    EXPECT_EQ(preference, 2);
}

// Needs no fixture, because parseMaskText works on its arguments alone and leaves the option store
// and the masks as they are.
TEST(OptionBridgeMaskText, LettersSetTheFlagAndTokensBecomeNumbers)
{
    // In "  T5\t7x  abc -4 " the leading T sets the flag and 5 follows directly, the tab ends that
    // token, 7x reads as 7, abc has no digits and gives 0, and -4 keeps its sign. In "TF" the
    // later letter decides, so a flag that was true ends false with no numbers. The eleven nines
    // exceed an int and stop at its maximum. Empty and null texts leave the flag as it was.
    const struct {
        const char* text;
        bool flagBefore;
        std::vector<int> list;
        bool flagAfter;
    } cases[] = {
        {"T 5 7 12", false, {5, 7, 12}, true},
        {"F 3", true, {3}, false},
        {"5 7", false, {5, 7}, false},
        {"5 7", true, {5, 7}, true},
        {"  T5\t7x  abc -4 ", false, {5, 7, 0, -4}, true},
        {"5T 9", false, {5, 9}, false}, // a letter inside a token is part of it
        {"TF", true, {}, false},
        {"99999999999", false, {2147483647}, false},
        {"", true, {}, true},
        {nullptr, false, {}, false},
    };
    for (const auto& c : cases) {
        bool flag = c.flagBefore;
        // The wrong count and the leftover 42 show that both outputs are replaced in each case,
        // also when the text is null or empty.
        int count = -1;
        std::vector<int> list{42};
        parseMaskText(c.text, flag, count, list);
        // Building a std::string from a null pointer is undefined, so the null case gets a label
        // of its own.
        const std::string label = c.text ? c.text : "(null)";
        EXPECT_EQ(list, c.list) << label;
        EXPECT_EQ(count, static_cast<int>(c.list.size())) << label;
        EXPECT_EQ(flag, c.flagAfter) << label;
    }
}

// Runs mask texts and the explicit flag through applyReadOptions and reads the results back from
// the engine's masks and the option store.
TEST_F(OptionBridgeTest, MasksAndTheirInclusiveFlag)
{
    struct Case {
        const char* de;
        const char* id;
        int maskInclusive; // -1: not given
        std::vector<int> deList;
        std::vector<int> idList;
        bool inclusive;
    };
    // The two texts are parsed with one running flag, entries first and types second: for "T 1"
    // and "F 110 126" the T makes it true and the later F makes it false. An explicit
    // "MaskInclusive" then overrides the result, so "T 5" with "T 110" and 0 ends false.
    const Case cases[] = {
        {"T 5 7 12", nullptr, -1, {5, 7, 12}, {}, true},
        {"F 3", nullptr, -1, {3}, {}, false},
        {"5 7", nullptr, -1, {5, 7}, {}, false},
        {"5 7", nullptr, 1, {5, 7}, {}, true},
        {"T 5", "T 110", 0, {5}, {110}, false}, // the host's flag wins over the letters
        {"T 1", "F 110 126", -1, {1}, {110, 126}, false}, // one flag through both texts
        {nullptr, "T 144", -1, {}, {144}, true},
        {"", "", -1, {}, {}, false},
    };
    for (const Case& c : cases) {
        // Masks and a flag from before, which an empty or missing text clears.
        const int old[] = {77};
        api_iges_mask_entities_with_DE(1, old);
        api_iges_mask_entities(1, old);
        // The stored flag starts as the opposite of the expected one. For "5 7" without a letter
        // it is true before the call and must be false after, so parsing starts from false and not
        // from the stored flag.
        IGES_OptionDoc::setReadMaskInclusive(!c.inclusive);
        // A fresh document and representation for each row keep options of an earlier row from
        // standing in for one that this row leaves out.
        ZEMODocument document;
        ZEMOExportRepresentation rep(document, ZEMORepType_BRep);
        // A null pointer means that the option is absent, while "" sets it to an empty text. Both
        // must clear the mask.
        if (c.de)
            rep.SetUserOption("MaskEntitiesByDE", c.de);
        if (c.id)
            rep.SetUserOption("MaskEntitiesByID", c.id);
        if (c.maskInclusive >= 0)
            rep.SetUserOption("MaskInclusive", c.maskInclusive == 1);
        const std::string label = std::string(c.de ? c.de : "-") + " / " + (c.id ? c.id : "-");
        EXPECT_EQ(applyReadOptions(&rep), 0) << label;
        EXPECT_EQ(deMask(), c.deList) << label;
        EXPECT_EQ(typeMask(), c.idList) << label;
        // With no numbers and no explicit flag, the inclusive setting has no mask to apply to, so
        // its value is left open here.
        if (!c.deList.empty() || !c.idList.empty() || c.maskInclusive >= 0) {
            EXPECT_EQ(maskInclusive(), c.inclusive) << label;
        }
    }

    // No representation: nothing read, both masks cleared.
    const int old[] = {77};
    api_iges_mask_entities_with_DE(1, old);
    api_iges_mask_entities(1, old);
    // A missing representation is not an error for reading, unlike applyWriteOptions, which
    // answers a nonzero code for null.
    EXPECT_EQ(applyReadOptions(nullptr), 0);
    EXPECT_TRUE(iges_deMaskIsEmpty());
    EXPECT_TRUE(iges_typeMaskIsEmpty());
}

// Sets each writer option once, applies them together and checks where each one arrives: option
// document, option store, header texts or start section.
TEST_F(OptionBridgeTest, WriterOptionsReachTheirSettings)
{
    using Doc = IGES_OptionDoc;
    EXPECT_EQ(applyWriteOptions(nullptr), 0x100000b);

    m_writer.SetUserOption("TranslateSolidAsSheets", true);
    m_writer.SetUserOption("IGES.Write.StringsAreLocale", true);
    m_writer.SetUserOption("Flavor", 2);
    m_writer.SetUserOption("TranslateSheetBodies", false);
    m_writer.SetUserOption("TranslateAttributes", true);
    m_writer.SetUserOption("TrimCurveWritePreference", 1);
    m_writer.SetUserOption("2DCurvePreference", 2);
    // On the writer side the free curves option governs the wires setting, which is why
    // getImportWiresForWrite is the getter that checks it.
    m_writer.SetUserOption("TranslateFreeCurves", false);
    m_writer.SetUserOption("TranslateFreePoints", true);
    m_writer.SetUserOption("TranslateSheetsAsBoundedSurface", true);
    m_writer.SetUserOption("EndOfLineCharLength", 1);
    m_writer.SetUserOption("TempDirectory", "/tmp/kiges-bridge");
    m_writer.SetUserOption("DateFormat", 2);
    m_writer.SetUserOption("TranslateWireAsCopious", true);
    m_writer.SetUserOption("TranslateSolidSurfsAsParametricSurf", true);
    m_writer.SetUserOption("TranslatePlanarSheetsAsBoundedPlanes", true);
    m_writer.SetUserOption("AuthorName", "Ada");
    m_writer.SetUserOption("OrganisationName", "Works");
    m_writer.SetUserOption("SendingSystemName", "Sender");
    m_writer.SetUserOption("ReceivingSystemName", "Receiver");
    m_writer.SetUserOption("StartSection", "Start text");
    m_writer.SetUserOption("TranslateLayersAndFilters", true);
    // The unit is checked through the default scale factor at the end: one inch is 25.4 mm.
    m_writer.SetUserOption("IGES.WriteUnit", "IN");
    EXPECT_EQ(applyWriteOptions(&m_writer), 0);

    bool on = false;
    // Starts from a mode other than the expected one, so the getter has to write it. The sheet
    // type below is treated the same way.
    Doc::Kig_OutputType type = Doc::SolidAsSolid;
    Doc::getImportSolidsForWrite(on, type);
    EXPECT_TRUE(on);
    EXPECT_EQ(type, Doc::SolidAsFaces);
    EXPECT_TRUE(Doc::getWriteStringsAreLocale());
    Doc::Flavor flavor = Doc::NoFlavor;
    Doc::getWriteFlavor(flavor);
    EXPECT_EQ(flavor, Doc::SolidWorks);
    EXPECT_FALSE(Doc::getImportFacesForWrite());
    bool value = false;
    // The getter runs first and fills value before the right-hand side reads it, so its return
    // value does not matter here. The next line holds the real check.
    EXPECT_TRUE(Doc::getOptTransferAttribToIges(value) || value);
    EXPECT_TRUE(value);
    Doc::eWriteTrimCurvePref trim = 0;
    Doc::getOptWriteTrimCurvePref(trim);
    EXPECT_EQ(trim, 1);
    Doc::eWrite2DCurvePref curve2d = 0;
    Doc::getOptWrite2DCurvePref(curve2d);
    EXPECT_EQ(curve2d, 2);
    EXPECT_FALSE(Doc::getImportWiresForWrite());
    EXPECT_TRUE(Doc::getWritePointsToFile());
    Doc::ExportSheetType sheet = Doc::TrimmedSurface;
    Doc::getExportSheetType(sheet);
    EXPECT_EQ(sheet, Doc::BoundedSurface);
    int eol = 0;
    Doc::getEOLcharLenForWrite(eol);
    EXPECT_EQ(eol, 1);
    char* folder = nullptr;
    Doc::getTempDirectory(folder);
    ASSERT_NE(folder, nullptr);
    EXPECT_STREQ(folder, "/tmp/kiges-bridge");
    EXPECT_EQ(Doc::IgesDate, 2);
    // The variable is set back to false before each of these getters, since a true left from the
    // one before would hide a getter that writes nothing.
    value = false;
    Doc::getWriteWireAsCopious(value);
    EXPECT_TRUE(value);
    value = false;
    Doc::getWriteMSBOSurfAsParam(value);
    EXPECT_TRUE(value);
    value = false;
    Doc::getOptWritePlanarSheetAsBoundedPlane(value);
    EXPECT_TRUE(value);
    value = false;
    Doc::getOptTransferLayer(value);
    EXPECT_TRUE(value);
    char* author = nullptr;
    char* organisation = nullptr;
    char* sending = nullptr;
    char* receiving = nullptr;
    api_iges_get_header_new(author, organisation, sending, receiving);
    EXPECT_STREQ(author, "Ada");
    EXPECT_STREQ(organisation, "Works");
    EXPECT_STREQ(sending, "Sender");
    EXPECT_STREQ(receiving, "Receiver");
    char* start = nullptr;
    api_get_iges_start_section(&start);
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(start, "Start text");
    double scale = 0.0;
    ASSERT_TRUE(Doc::DefaultWriteScaleFactor->GetValue(scale));
    EXPECT_DOUBLE_EQ(scale, 25.4);
}

// Covers three groups of writer rules in which several options, or an unknown value, compete for
// one setting.
TEST_F(OptionBridgeTest, WriterSolidModesSplineRulesAndWriteUnit)
{
    using Doc = IGES_OptionDoc;
    struct Case {
        int flavor; // -1: not given
        int all, surfaces, curves; // -1: not given
        bool curvesAsSplines, surfacesAsSplines;
    };
    // setWriteFlavor(JAMA) alone turns spline surfaces on, yet the first row expects curves only,
    // so the bridge's own spline rule must decide after the flavour. The row with 1 for all turns
    // both on. In the last row, explicit zeros turn both off.
    const Case cases[] = {
        {3, -1, -1, -1, true, false}, // the JAMA flavour: curves only
        {-1, -1, -1, -1, false, false},
        {-1, 1, -1, -1, true, true},
        {-1, -1, 1, -1, false, true},
        {-1, -1, -1, 1, true, false},
        {2, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        ZEMODocument document;
        ZEMOImportRepresentation rep(document, ZEMORepType_BRep);
        if (c.flavor >= 0)
            rep.SetUserOption("Flavor", c.flavor);
        if (c.all >= 0)
            rep.SetUserOption("ConvertAnalyticalSurfacesAndCurvesToSpline", c.all == 1);
        if (c.surfaces >= 0)
            rep.SetUserOption("ConvertAnalyticalSurfacesToSpline", c.surfaces == 1);
        if (c.curves >= 0)
            rep.SetUserOption("ConvertAnalyticalCurvesToSpline", c.curves == 1);
        // Both rules start from the opposite of what is expected.
        Doc::setOptWriteCurvesAsSplines(!c.curvesAsSplines);
        Doc::setOptWriteAsSplines(!c.surfacesAsSplines);
        applyWriteOptions(&rep);
        // The locals also start from the opposite value, so a getter that leaves its argument
        // alone cannot pass.
        bool curves = !c.curvesAsSplines;
        bool surfaces = !c.surfacesAsSplines;
        Doc::getOptWriteCurvesAsSplines(curves);
        Doc::getOptWriteAsSplines(surfaces);
        EXPECT_EQ(curves, c.curvesAsSplines) << c.flavor << c.all << c.surfaces << c.curves;
        EXPECT_EQ(surfaces, c.surfacesAsSplines) << c.flavor << c.all << c.surfaces << c.curves;
    }

    // Solid modes: the last true one of solids, sheets, wires wins; false ones do nothing.
    const struct {
        bool solids, sheets, wires;
        Doc::Kig_OutputType type;
    } modes[] = {
        {true, false, false, Doc::SolidAsSolid},
        {true, true, false, Doc::SolidAsFaces},
        {true, true, true, Doc::SolidAsCurves},
        {false, false, true, Doc::SolidAsCurves},
    };
    for (const auto& m : modes) {
        // Picks a starting mode that differs from the expected one: solids when faces are
        // expected, faces otherwise.
        Doc::setImportSolidsForWrite(true, Doc::SolidAsFaces == m.type ? Doc::SolidAsSolid : Doc::SolidAsFaces);
        ZEMODocument document;
        ZEMOImportRepresentation rep(document, ZEMORepType_BRep);
        // The order of these calls plays no part. With solids and sheets both true the result is
        // faces, because sheets rank after solids.
        rep.SetUserOption("TranslateSolidBodies", m.solids);
        rep.SetUserOption("TranslateSolidAsSheets", m.sheets);
        rep.SetUserOption("TranslateSolidAsWires", m.wires);
        applyWriteOptions(&rep);
        bool on = false;
        Doc::Kig_OutputType type = Doc::SolidAsSolid;
        Doc::getImportSolidsForWrite(on, type);
        EXPECT_EQ(type, m.type) << m.solids << m.sheets << m.wires;
    }

    // Write units: a known name sets the default scale in millimetres; others leave it.
    const struct {
        // Names match in upper case only, so "in" leaves the scale alone, although
        // iges_options::set_iw_write_unit_str accepts it. A foot is 12 times 25.4, or 304.8, and
        // UIN is 25.4 divided by a million.
        const char* unit;
        double scale;
    } units[] = {{"MM", 1.0}, {"M", 1000.0}, {"FT", 304.8}, {"UIN", 2.54e-5}, {"UNSPECIFIED", 7.0},
                 {"in", 7.0}, {"", 7.0}};
    for (const auto& u : units) {
        // 7.0 is the scale of no unit in the table, so an untouched factor can be told from one
        // that was set.
        Doc::DefaultWriteScaleFactor->SetValue(7.0);
        ZEMODocument document;
        ZEMOImportRepresentation rep(document, ZEMORepType_BRep);
        rep.SetUserOption("IGES.WriteUnit", u.unit);
        applyWriteOptions(&rep);
        double scale = 0.0;
        ASSERT_TRUE(Doc::DefaultWriteScaleFactor->GetValue(scale));
        // The tolerance is relative, because the scales reach from 2.54e-5 to 1000 and one
        // absolute bound would not suit both ends.
        EXPECT_NEAR(scale, u.scale, u.scale * 1e-12) << u.unit;
    }
}

// The match is exact: lower case, a trailing blank, an empty text and null are all unknown.
TEST(OptionBridgeUnits, IgesUnitNamesGiveHostUnits)
{
    const struct {
        const char* name;
        bool known;
        ZEMOUnit unit;
    } cases[] = {
        {"IN", true, ZEMOUnitInch},   {"INCH", true, ZEMOUnitInch},      {"MM", true, ZEMOUnitMillimeter},
        {"FT", true, ZEMOUnitFoot},   {"MI", true, ZEMOUnitMile},        {"M", true, ZEMOUnitMeter},
        {"KM", true, ZEMOUnitKilometer}, {"MIL", true, ZEMOUnitMil},     {"UM", true, ZEMOUnitMicrometer},
        {"CM", true, ZEMOUnitCentimeter}, {"UIN", true, ZEMOUnitMicroinch}, {"UNSPECIFIED", false, ZEMOUnitUnknown},
        {"mm", false, ZEMOUnitUnknown}, {"", false, ZEMOUnitUnknown},    {nullptr, false, ZEMOUnitUnknown},
        {"MM ", false, ZEMOUnitUnknown},
    };
    for (const auto& c : cases) {
        // No row expects this unit, so it shows that an unknown name leaves the output argument
        // unchanged. The unit given in the unknown rows is not compared.
        ZEMOUnit unit = ZEMOUnitAngstrom;
        EXPECT_EQ(unitFromIgesName(c.name, unit), c.known) << (c.name ? c.name : "(null)");
        EXPECT_EQ(unit, c.known ? c.unit : ZEMOUnitAngstrom) << (c.name ? c.name : "(null)");
    }
}

// Preprocess options are switched only where they already exist: on the source first, otherwise on
// the process-wide option of the same name.
TEST_F(OptionBridgeTest, PreprocessOptionsOnlyWhereTheSourceHasThem)
{
    EXPECT_EQ(applyPreprocessOptions(nullptr), 0x1000001);

    ZEMODocument document;
    ZEMOExportRepresentation source(document, ZEMORepType_BRep);
    // The three options start opposite to the values that the call must give them, so two end true
    // and the last one false.
    source.SetOption("PreprocessBodyPreProcess|Kiges", false);
    source.SetOption("UseNativeRegion", false);
    source.SetOption("EdgeResetPrecision", true);
    Hb_Option* processWide = Hb_Option::fetch("PCurvesForAnalyticSurf", true);
    // Set explicitly to false, so that the later "true" can only come from applyPreprocessOptions.
    processWide->SetValue(false);
    EXPECT_EQ(applyPreprocessOptions(&source), 0);
    // A count still at 3 shows that the process-wide option was changed in place and not copied
    // into the source.
    EXPECT_EQ(source.GetOptions().GetCount(), 3); // nothing added
    EXPECT_EQ(source.GetOption("PreprocessBodyPreProcess|Kiges")->ValueText(), "true");
    EXPECT_EQ(source.GetOption("UseNativeRegion")->ValueText(), "true");
    EXPECT_EQ(source.GetOption("EdgeResetPrecision")->ValueText(), "false");
    EXPECT_EQ(processWide->ValueText(), "true"); // the source has none of its own

    // With its own option the source's is set and the process-wide one left.
    processWide->SetValue(false);
    source.SetOption("PCurvesForAnalyticSurf", false);
    // The spelling with a slash is recognised as well as the one with a bar used above.
    source.SetOption("PreprocessBodyPreProcess/Kiges", false);
    applyPreprocessOptions(&source);
    EXPECT_EQ(source.GetOption("PCurvesForAnalyticSurf")->ValueText(), "true");
    EXPECT_EQ(source.GetOption("PreprocessBodyPreProcess/Kiges")->ValueText(), "true");
    EXPECT_EQ(processWide->ValueText(), "false");
}

} // namespace
