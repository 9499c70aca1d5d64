/*
 * Carries host options into the IGES settings held by IGES_OptionDoc, and sets defaults and
 * pre-processing flags on host option sets. An option the user did not give usually leaves the
 * current setting alone, so earlier calls show through; the entity masks and the spline settings
 * are instead rewritten whether or not the user gave them. Options are applied in a fixed order,
 * and later ones can override what earlier ones set, above all in applyWriteOptions(). Mask texts
 * and unit names are turned into values by two small parsers before they are stored.
 */
#include "IGES_OptionBridge.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Hb_String.h"
#include "IGES_OptionDoc.h"
#include "QLUX_Shared.h"
#include "ZEMOOption.h"
#include "ZEMORepresentation.h"
#include "iges_api_write.h"
#include "iges_mask.h"

namespace {

// The user's option `name` of `rep` read as a value of T; false when `rep` is null, the user
// gave no such option or its value is of another type (`value` is then left).
template <class T>
bool userValue(const ZEMORepresentation* rep, const char* name, T& value)
{
    const ZEMOOption* option = nullptr;
    if (!rep || rep->GetUserOption(name, option) != 0 || !option)
        return false;
    return option->GetValue(value);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The leading number of `token` as the C library's decimal conversion reads it (0 when there
// is none), clamped to the int range.
int tokenValue(const std::string& token)
{
    const long value = std::strtol(token.c_str(), nullptr, 10);
    // strtol saturates at the limits of long, and where long is wider than int these checks stop
    // the cast from wrapping: "3000000000" becomes INT_MAX.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Sets one mask from its parsed list: a list of at least one number is stored (the read
// becomes inclusive or not as `inclusive` says), anything else clears the mask.
void applyMask(bool textGiven, const std::vector<int>& list, bool inclusive, int (*store)(int, const int*))
{
    // A missing option and a text without numbers both end in the clearing branch, so a mask from
    // an earlier read does not linger.
    if (textGiven && !list.empty()) {
        IGES_OptionDoc::setReadMaskInclusive(inclusive);
        store(static_cast<int>(list.size()), list.data());
    } else {
        store(0, nullptr);
    }
}

} // namespace

ZEMIResult addDefaultReadOptions(ZEMOOptions* options)
{
    // Null is accepted as nothing to do and gives success, and the tolerance change below is then
    // skipped too.
    if (!options)
        return 0;
    options->AddOption(ZEMOOptionName::NewPCurveFit, true);
    options->AddOption(ZEMOOptionName::RepairTrim, true);
    options->AddOption(ZEMOOptionName::CreateIntCurve, false);
    options->AddOption(ZEMOOptionName::Import_Repair, false);
    options->AddOption(ZEMOOptionName::FixCntrlPtCoincidence, true);
    options->AddOption(ZEMOOptionName::ChangeVertexGeom, true);
    options->AddOption(ZEMOOptionName::FixCtrlPtCoinOfPCurve, true);
    options->AddOption(ZEMOOptionName::UseNewApi, true);
    options->AddOption(ZEMOOptionName::HealBodyPostProcess_Kiges, true);
    options->AddOption("TranslateLayersAndFilters", false);
    options->AddOption("HealAssemBodiesAfterCompleteTranslation", true);
    // This processor's tolerances go to QLUX_Shared and not into the option set, and nothing here
    // restores the previous ones for a later read.
    if (std::strcmp(IGES_OptionDoc::getReadProcessor().c_str(), "ORMA") == 0) {
        QLUX_Shared::SetTol(1e-5);
        QLUX_Shared::SetZero(1e-6);
    }
    options->AddOption(ZEMOOptionName::TrimCurveGapTolerance, 0.00221);
    options->AddOption("Import/Repair", false);
    options->AddOption("SewBody.true/SewRollbackOnError", false);
    options->AddOption("CureSpikes", true);
    options->AddOption("SplitSheetForExclusiveLoops", true);
    options->AddOption("HealByLoftingSurf", true);
    options->AddOption("HealByMakeG1Surf", true);
    options->AddOption("CheckForHoleLoops", true);
    options->AddOption("HealBodyPostProcess|Kiges", true);
    options->AddOption("FixSurfDegenracy", true);
    options->AddOption("RemoveSliverSheets", true);
    options->AddOption("TransferLayer", false);
    options->AddOption("MaxSewTol", 0.001);
    options->AddOption("MinSewTol", 1e-6);
    options->AddOption("SewTolStep", 10.0);
    options->AddOption("DoDoublePoleSetting", false);
    return 0;
}

// Applies the user's read options in table order. A null rep is allowed: no option is then found,
// and the only effect is that both entity masks are cleared.
ZEMIResult applyReadOptions(ZEMOExportRepresentation* rep)
{
    using Doc = IGES_OptionDoc;
    bool b = false;
    int n = 0;
    double d = 0.0;

    static const struct {
        const char* name;
        void (*apply)(bool);
    } kBoolRows[] = {
        {"TranslateFreeSurfaces", [](bool v) { Doc::setReadUntrimmedSurfacesFromFile(v); }},
        {"TranslateHiddenEntities", [](bool v) { Doc::setReadBlankedEntFromFile(v); }},
        {"IGES.Read.StringsAreLocale", [](bool v) { Doc::setReadStringsAreLocale(v); }},
        {ZEMOOptionName::TranslateFreePoints, [](bool v) { Doc::setReadPointsFromFile(v); }},
        {"TranslateFreeCurves",
         [](bool v) {
             // One option drives two settings, since curves and wires are stored in separate
             // fields.
             Doc::setReadCurvesFromFile(v);
             Doc::setReadWiresFromFile(v);
         }},
        {"TranslateSheetBodies", [](bool v) { Doc::setReadFacesFromFile(v); }},
        {"TranslateSolidBodies", [](bool v) { Doc::setReadSolidsFromFile(v); }},
        {"TranslateGroupEntities", [](bool v) { Doc::setReadGroupEntFromFile(v); }},
        {"TranslateAssemblies", [](bool v) { Doc::setReadSubfigEntFromFile(v); }},
        {"TranslateAnnotationsAsGeometry", [](bool v) { Doc::setReadAnnotaionsFromFile(v); }},
        {"TranslateSolidAsSheets", [](bool v) { Doc::setOptImportTopolAsTrim(v); }},
    };
    for (const auto& row : kBoolRows) {
        if (userValue(rep, row.name, b))
            row.apply(b);
    }
    if (userValue(rep, "TrimCurveReadPreference", n))
        Doc::setTrimCurvesPrefRead(n);
    // setReadFlavor() acts only on AutoCAD; other values pass through without effect.
    if (userValue(rep, "Flavor", n))
        Doc::setReadFlavor(static_cast<Doc::Flavor>(n));

    static const struct {
        const char* name;
        void (*apply)(bool);
    } kLaterBoolRows[] = {
        {"OverrideFaceColorWithBodyColor",
         [](bool v) {
             if (Doc::OverrideFaceColorWithBodyColor)
                 Doc::OverrideFaceColorWithBodyColor->SetValue(v);
         }},
        {"Healing", [](bool v) { Doc::setFixCurveDegeneracy(v); }},
        {"CopiousToManyCurves", [](bool v) { Doc::setCopiousToMany(v); }},
        {"CopiousToStraightCurves", [](bool v) { Doc::setCopiousToStraight(v); }},
        {"TranslateGroupAsAssemblies", [](bool v) { Doc::setReadGroupEntAsAssembly(v); }},
    };
    for (const auto& row : kLaterBoolRows) {
        if (userValue(rep, row.name, b))
            row.apply(b);
    }
    if (userValue(rep, "FreePlaneBound", d))
        Doc::setIGESPlaneBound(d);

    bool hostInclusive = false;
    const bool inclusiveGiven = userValue(rep, "MaskInclusive", hostInclusive);
    if (inclusiveGiven)
        Doc::setReadMaskInclusive(hostInclusive);

    Hb_String deText;
    Hb_String idText;
    const bool deGiven = userValue(rep, "MaskEntitiesByDE", deText) && deText.length() > 0;
    const bool idGiven = userValue(rep, "MaskEntitiesByID", idText) && idText.length() > 0;
    bool inclusive = false;
    int count = 0;
    std::vector<int> deList;
    std::vector<int> idList;
    // Both calls share `inclusive`, and the parser changes it only on a T or F. With "T 5" by DE
    // and "F 110" by ID the last letter wins and the flag is false; with a plain "110" by ID it
    // stays true.
    if (deGiven)
        parseMaskText(deText.c_str(), inclusive, count, deList);
    if (idGiven)
        parseMaskText(idText.c_str(), inclusive, count, idList);
    // An explicit MaskInclusive outranks the letters in the texts. One value serves both masks,
    // because the store has a single inclusive flag.
    const bool readInclusive = inclusiveGiven ? hostInclusive : inclusive;
    applyMask(deGiven, deList, readInclusive, api_iges_mask_entities_with_DE);
    applyMask(idGiven, idList, readInclusive, api_iges_mask_entities);
    return 0;
}

ZEMIResult applyPreprocessOptions(ZEMORepresentation* source)
{
    if (!source)
        return 0x1000001;
    const auto setIfPresent = [source](const char* name, bool value) {
        // A missing option is not added; the result tells the caller whether there was one.
        ZEMOOption* option = source->GetOption(name);
        if (option)
            option->SetValue(value);
        return option != nullptr;
    };
    setIfPresent(ZEMOOptionName::PreprocessBodyPreProcess_Kiges, true);
    setIfPresent("PreprocessBodyPreProcess/Kiges", true);
    // When the source lacks this option, the process-wide one is changed instead, which reaches
    // beyond this source. It is fetched without creation, so nothing happens if that is missing
    // too.
    if (!setIfPresent("PCurvesForAnalyticSurf", true)) {
        if (Hb_Option* processWide = Hb_Option::fetch("PCurvesForAnalyticSurf", false))
            processWide->SetValue(true);
    }
    setIfPresent("UseNativeRegion", true);
    setIfPresent("EdgeResetPrecision", false);
    return 0;
}

ZEMIResult applyWriteOptions(ZEMOImportRepresentation* rep)
{
    using Doc = IGES_OptionDoc;
    if (!rep)
        return 0x100000b;
    bool b = false;
    int n = 0;
    Hb_String text;

    // Each of the three solid options acts only when true, and each call replaces the mode set
    // before. The last true one wins: TranslateSolidBodies and TranslateSolidAsWires together give
    // SolidAsCurves.
    if (userValue(rep, "TranslateSolidBodies", b) && b)
        Doc::setImportSolidsForWrite(true, Doc::SolidAsSolid);
    if (userValue(rep, "TranslateSolidAsSheets", b) && b)
        Doc::setImportSolidsForWrite(true, Doc::SolidAsFaces);
    if (userValue(rep, "IGES.Write.StringsAreLocale", b))
        Doc::setWriteStringsAreLocale(b);
    if (userValue(rep, "TranslateSolidAsWires", b) && b)
        Doc::setImportSolidsForWrite(true, Doc::SolidAsCurves);
    // Kept outside the test because the spline choice below needs it. The flavour is set before
    // the preferences that follow, since JAMA presets some of them: a user's
    // TrimCurveWritePreference of 1 then replaces the preset 2.
    int flavor = 0;
    if (userValue(rep, "Flavor", flavor))
        Doc::setWriteFlavor(static_cast<Doc::Flavor>(flavor));
    if (userValue(rep, "TranslateSheetBodies", b))
        Doc::setImportFacesForWrite(b);
    if (userValue(rep, ZEMOOptionName::TranslateAttributes, b))
        Doc::setOptTransferAttribToIges(b);
    if (userValue(rep, "TrimCurveWritePreference", n))
        Doc::setOptWriteTrimCurvePref(n);
    if (userValue(rep, "2DCurvePreference", n))
        Doc::setOptWrite2DCurvePref(n);

    bool all = false;
    bool surfaces = false;
    bool curves = false;
    // A failed lookup leaves its flag false, so the results need no check.
    userValue(rep, "ConvertAnalyticalSurfacesAndCurvesToSpline", all);
    userValue(rep, "ConvertAnalyticalSurfacesToSpline", surfaces);
    userValue(rep, "ConvertAnalyticalCurvesToSpline", curves);
    // Called even when no spline option was given, so the curve setting goes off then, unless the
    // flavour given in this call is JAMA.
    Doc::setOptWriteCurvesAsSplines(curves || all || flavor == Doc::JAMA);
    Doc::setOptWriteAsSplines(surfaces || all);

    if (userValue(rep, "TranslateFreeCurves", b))
        Doc::setImportWiresForWrite(b);
    if (userValue(rep, ZEMOOptionName::TranslateFreePoints, b))
        Doc::setWritePointsToFile(b);
    if (userValue(rep, "TranslateSheetsAsBoundedSurface", b))
        Doc::setExportSheetType(b ? Doc::BoundedSurface : Doc::TrimmedSurface);
    if (userValue(rep, "EndOfLineCharLength", n))
        Doc::setEOLcharLenForWrite(n);
    if (userValue(rep, "TempDirectory", text))
        Doc::setTempDirectory(text.c_str());
    if (userValue(rep, "DateFormat", n))
        Doc::setIgesDate(n);
    if (userValue(rep, "TranslateWireAsCopious", b))
        Doc::setWriteWireAsCopious(b);
    if (userValue(rep, "TranslateSolidSurfsAsParametricSurf", b))
        Doc::setWriteMSBOSurfAsParam(b);
    if (userValue(rep, "TranslatePlanarSheetsAsBoundedPlanes", b))
        Doc::setOptWritePlanarSheetAsBoundedPlane(b);

    static const struct {
        const char* name;
        int (*define)(const char*);
    } kHeaderRows[] = {
        {"AuthorName", api_iges_define_author},
        {"OrganisationName", api_iges_define_orgn},
        {"SendingSystemName", api_iges_define_sentsysid},
        {"ReceivingSystemName", api_iges_define_recvsysid},
        {"StartSection", api_define_iges_start_section},
    };
    for (const auto& row : kHeaderRows) {
        if (userValue(rep, row.name, text))
            row.define(text.c_str());
    }
    if (userValue(rep, ZEMOOptionName::TranslateLayersAndFilters, b))
        Doc::setOptTransferLayer(b);

    Hb_String unitName;
    ZEMOUnit unit = ZEMOUnitUnknown;
    if (userValue(rep, "IGES.WriteUnit", unitName) && unitFromIgesName(unitName.c_str(), unit)) {
        double scale = 1.0;
        // The factor is stored times 1000, so a factor of 0.001 becomes 1.0, the default that
        // initialize() registers.
        if (GetUnitScaleFactor(unit, scale) == 0 && Doc::DefaultWriteScaleFactor)
            Doc::DefaultWriteScaleFactor->SetValue(scale * 1000.0);
    }
    return 0;
}

// Matching is exact and case-sensitive, so "MM" is found and "mm" is not; on failure `unit` keeps
// its value. "IN" and "INCH" are synonyms.
bool unitFromIgesName(const char* name, ZEMOUnit& unit)
{
    static const struct {
        const char* name;
        ZEMOUnit unit;
    } kUnits[] = {
        {"IN", ZEMOUnitInch},       {"INCH", ZEMOUnitInch},     {"MM", ZEMOUnitMillimeter}, {"FT", ZEMOUnitFoot},
        {"MI", ZEMOUnitMile},       {"M", ZEMOUnitMeter},       {"KM", ZEMOUnitKilometer},  {"MIL", ZEMOUnitMil},
        {"UM", ZEMOUnitMicrometer}, {"CM", ZEMOUnitCentimeter}, {"UIN", ZEMOUnitMicroinch},
    };
    if (!name)
        return false;
    for (const auto& entry : kUnits) {
        if (std::strcmp(name, entry.name) == 0) {
            unit = entry.unit;
            return true;
        }
    }
    return false;
}

// Splits the text at spaces and tabs. "T 110 126" gives inclusive true and the list {110, 126}.
// Without a letter `inclusive` keeps the caller's value, and a null text just gives an empty list
// and count 0.
void parseMaskText(const char* text, bool& inclusive, int& count, std::vector<int>& list)
{
    list.clear();
    if (text) {
        for (const char* p = text; *p;) {
            if (isBlank(*p)) {
                ++p;
            } else if (*p == 'T' || *p == 'F') {
                // T and F count only at the start of a token: "T5" is the letter and then 5,
                // whereas "5T" is one token that reads as 5.
                inclusive = *p == 'T';
                ++p;
            } else {
                const char* end = p;
                while (*end && !isBlank(*end))
                    ++end;
                // A token without a leading number still adds an entry, 0, so such a text gives a
                // list that is not empty.
                list.push_back(tokenValue(std::string(p, end)));
                p = end;
            }
        }
    }
    count = static_cast<int>(list.size());
}
