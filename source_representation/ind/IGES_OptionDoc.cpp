// The option document: host options, option paths under "/Kiges" and the option store.
#include "IGES_OptionDoc.h"

#include <cstring>
#include <string>

#include "IGES_DocTraits.h"
#include "IGES_MapUtil.h"
#include "iges_options.h"

// These pointers are null until initialize() registers the options, which is why setters that use
// them test for null first. registerFlavours() later points the three flavour ones at newly added
// options.
Hb_Option* IGES_OptionDoc::AutoCADFlavor = nullptr;
Hb_Option* IGES_OptionDoc::SolidWorksFlavor = nullptr;
Hb_Option* IGES_OptionDoc::JAMAFlavor = nullptr;
Hb_Option* IGES_OptionDoc::WriteSetNewUnit = nullptr;
Hb_Option* IGES_OptionDoc::OverrideFaceColorWithBodyColor = nullptr;
Hb_Option* IGES_OptionDoc::IgnoreInvalidfaces = nullptr;
Hb_Option* IGES_OptionDoc::LoopCorrection = nullptr;
Hb_Option* IGES_OptionDoc::WriteProcessor = nullptr;
Hb_Option* IGES_OptionDoc::ReadProcessor = nullptr;
Hb_Option* IGES_OptionDoc::WriteTolInMm = nullptr;
Hb_Option* IGES_OptionDoc::DefaultWriteScaleFactor = nullptr;
Hb_Option* IGES_OptionDoc::FixCurveDegeneracy = nullptr;
Hb_Option* IGES_OptionDoc::TransferLayer = nullptr;

// initialize() puts the date and the sheet type back to these values, but leaves the five flags
// below as they are, so a changed flag survives a second start.
IGES_OptionDoc::Date IGES_OptionDoc::IgesDate = 0;
IGES_OptionDoc::ExportSheetType IGES_OptionDoc::IgesSheet = IGES_OptionDoc::TrimmedSurface;
bool IGES_OptionDoc::TransferAttributeFromIges = false;
bool IGES_OptionDoc::TransferAttributeToIges = false;
bool IGES_OptionDoc::WritePlanarSheetAsBoundedPlane = false;
bool IGES_OptionDoc::CheckReadTrmCrvData = false;
bool IGES_OptionDoc::OptimiseAssembly = true;

Hb_ObsWraper IGES_OptionDoc::ImportCurvePhase;
Hb_ObsWraper IGES_OptionDoc::ImportPhase;
Hb_ObsWraper IGES_OptionDoc::ImportPCurvePhase;
Hb_ObsWraper IGES_OptionDoc::ImportSurfacePhase;
Hb_ObsWraper IGES_OptionDoc::ReadPhase;
Hb_ObsWraper IGES_OptionDoc::ImportAttribPhase;
Hb_ObsWraper IGES_OptionDoc::WritePhase;

namespace {

const char* const kPathSolidTrim = "/Kiges/Import/Mode/Solid/Trim";
const char* const kPathSolidWire = "/Kiges/Import/Mode/Solid/Wire";
// This path and the next two stand for the output modes in enumerator order: Tplgy for
// SolidAsSolid, Tplgy.false/Trim for SolidAsFaces and Tplgy.false/Wire for SolidAsCurves. The
// plain Trim and Wire paths hold the separate choice for faces and wires.
const char* const kPathSolidTplgy = "/Kiges/Import/Mode/Solid/Tplgy";
const char* const kPathSolidTplgyFalseTrim = "/Kiges/Import/Mode/Solid/Tplgy.false/Trim";
const char* const kPathSolidTplgyFalseWire = "/Kiges/Import/Mode/Solid/Tplgy.false/Wire";
const char* const kPathWriteSplines = "/Kiges/Write/Splines";
const char* const kPathWriteTrimCurvePref = "/Kiges/WriteTrimCurvePreference";
const char* const kPathWrite2DCurvePref = "/Kiges/WriteTrim2DCurvePreference";

// Paths relative to a root of another component's options.
const char* const kRelRepair = "Import/Repair";
const char* const kRelSolidTrim = "Import/Mode/Solid/Trim";
const char* const kRelSolidWire = "Import/Mode/Solid/Wire";
const char* const kRelSolidTplgy = "Import/Mode/Solid/Tplgy";
const char* const kRelSolidTplgyFalseTrim = "Import/Mode/Solid/Tplgy.false/Trim";
const char* const kRelSolidTplgyFalseWire = "Import/Mode/Solid/Tplgy.false/Wire";
const char* const kRelSolidTrimStitch = "Import/Mode/Solid/Trim.true/Stitch";
const char* const kRelSolidTplgyFalseTrimStitch = "Import/Mode/Solid/Tplgy.false/Trim.true/Stitch";

constexpr int kPhaseKind = 3;
constexpr int kAttribPhaseKind = 4;

/// The option `relative` of `root`: "/root/relative". Built to the texts' own length, so a
/// root of any length gives its full path.
std::string rootPath(const char* root, const char* relative)
{
    // For example "Kiges" and "Import/Repair" give "/Kiges/Import/Repair". A null root counts as
    // empty, which leaves two slashes at the front.
    std::string path = "/";
    path += root != nullptr ? root : "";
    path += '/';
    path += relative;
    return path;
}

/// The boolean value of `option`; `fallback` when there is no option or it holds no boolean.
bool boolOf(const Hb_Option* option, bool fallback = false)
{
    bool value = fallback;
    // The fallback itself is returned on failure, so nothing GetValue may have left in `value`
    // gets out.
    if (option == nullptr || !option->GetValue(value))
        return fallback;
    return value;
}

/// Sets the option `relative` of `root` when it exists.
void setRootOption(const char* root, const char* relative, bool value)
{
    // Fetching without the creation flag means that a missing option is passed over in silence.
    // The temporary path text lives until the fetch returns.
    if (Hb_Option* option = Hb_Option::fetch(rootPath(root, relative).c_str()))
        option->SetValue(value);
}

/// Sets the option at `path`, creating it when missing.
void setPath(const char* path, bool value)
{
    Hb_Option::fetch(path, true)->SetValue(value);
}

/// The option-store fields of a solid output mode (0, 1 or 2).
void setSolidModeStore(IGES_OptionDoc::Kig_OutputType type)
{
    // The three fields are written together so that at most one is 1; SolidAsFaces gives 0, 1, 0.
    iges_options::set_iw_Solid_as_Solid(type == IGES_OptionDoc::SolidAsSolid ? 1 : 0);
    iges_options::set_iw_Solid_as_Faces(type == IGES_OptionDoc::SolidAsFaces ? 1 : 0);
    iges_options::set_iw_Solid_as_Wires(type == IGES_OptionDoc::SolidAsCurves ? 1 : 0);
}

bool isSolidMode(int type)
{
    return type == IGES_OptionDoc::SolidAsSolid || type == IGES_OptionDoc::SolidAsFaces ||
           type == IGES_OptionDoc::SolidAsCurves;
}

/// Sets a copy of `text` (new[]) into `out`; null for a null text.
void copyText(const char* text, char*& out)
{
    // Cleared first, so a null text leaves a defined result. The old pointer is not freed; the
    // caller owns the new array and releases it with delete[].
    out = nullptr;
    if (text == nullptr)
        return;
    const std::size_t length = std::strlen(text);
    out = new char[length + 1];
    std::memcpy(out, text, length + 1);
}

/// The store's processor text when it is not empty, else the text of the option.
Hb_String processorText(const char* stored, const Hb_Option* option)
{
    // The store takes precedence, so the option counts only while the store has no processor name.
    if (stored != nullptr && stored[0] != '\0')
        return Hb_String(stored);
    Hb_String text;
    if (option != nullptr)
        option->GetValue(text);
    return text;
}

/// Registers the three flavour options with the one of `first` on, that one first.
void registerFlavours(const char* first, const char* second, const char* third, bool firstOn)
{
    // `statics` and `names` run in parallel, so the index of a matching name is also the index of
    // the pointer to update.
    Hb_Option** const statics[] = {&IGES_OptionDoc::AutoCADFlavor, &IGES_OptionDoc::SolidWorksFlavor,
                                   &IGES_OptionDoc::JAMAFlavor};
    const char* const names[] = {ZEMOOptionName::Kiges_AutoCADFlavor, ZEMOOptionName::Kiges_SolidWorksFlavor,
                                 ZEMOOptionName::Kiges_JAMAFlavor};
    const struct {
        const char* name;
        bool on;
    } order[] = {{first, firstOn}, {second, false}, {third, false}};
    // Registration follows the caller's order, not the table's. For JAMA the order is JAMA on,
    // then AutoCAD and SolidWorks off, and the JAMA result is stored through statics[2].
    for (const auto& entry : order) {
        Hb_Option* option = Hb_OptionDoc::addOption(entry.name, entry.on);
        for (int i = 0; i < 3; ++i) {
            if (std::strcmp(names[i], entry.name) == 0)
                *statics[i] = option;
        }
    }
}

Hb_ObsWraper addPhase(const char* name, int kind)
{
    return Hb_ObservableDoc::addObservable(IGES_DocTraits::componentName(), name, kind);
}

} // namespace

// ---- Lifecycle -------------------------------------------------------------------------------

void IGES_OptionDoc::initialize()
{
    // 1. Flavours and the face colour.
    AutoCADFlavor = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_AutoCADFlavor, false);
    SolidWorksFlavor = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_SolidWorksFlavor, false);
    JAMAFlavor = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_JAMAFlavor, false);
    OverrideFaceColorWithBodyColor =
        Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_Read_OverrideFaceColorWithBodyColor, false);

    // 2. The phases the importers and the document report.
    WritePhase = addPhase(ZEMOOptionName::Kiges_WritePhase, kPhaseKind);
    ReadPhase = addPhase(ZEMOOptionName::Kiges_ReadPhase, kPhaseKind);
    ImportPhase = addPhase(ZEMOOptionName::Kiges_Import, kPhaseKind);
    ImportSurfacePhase = addPhase(ZEMOOptionName::Kiges_Import_Surface, kPhaseKind);
    ImportCurvePhase = addPhase(ZEMOOptionName::Kiges_Import_Curve, kPhaseKind);
    ImportPCurvePhase = addPhase(ZEMOOptionName::Kiges_Import_PCurve, kPhaseKind);
    ImportAttribPhase = addPhase(ZEMOOptionName::Kiges_Import_Trim_Attribs, kAttribPhaseKind);

    // 3. The other host options, each with its default.
    WriteSetNewUnit = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_WritePhase_SetNewUnit, false);
    // This option and the next are registered before step 5, where choosing faces sets the second
    // one to false through its path.
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_Import_Mode_Solid_Trim_true_Stitch, false);
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, false);
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_Import_Mode_Assem, true);
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_Import_Mode_Assem_true_Free, false);
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_Import_Mode_Assem_true_Flatten, false);
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_Import_Preprocess_Split, true);
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_Write_Curves_Splines, false);
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_Write_Curves_SplineBody, false);
    IgnoreInvalidfaces = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_IgnoreInvalidfaces, false);
    WriteProcessor = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_WriteProcessor, "");
    ReadProcessor = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_ReadProcessor, "");
    LoopCorrection = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_LoopCorrection, true);
    WriteTolInMm = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_WriteTolInMm, 0.001);
    DefaultWriteScaleFactor = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_DefaultWriteScaleFactor, 1.0);
    TransferLayer = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_TransferLayer, false);
    FixCurveDegeneracy = Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_FixCurveDegeneracy, false);

    // 4. Option-store defaults of every start.
    iges_options::set_ir_read_FreeSurf(1);
    // The store is written directly here, so a new start drops earlier choices for these fields;
    // wires, dimensions and hidden entities are not among them.
    iges_options::set_ir_read_TrimSurf(1);
    iges_options::set_ir_read_MSBO(1);
    iges_options::set_ir_read_FreeCrv(1);
    iges_options::set_ir_read_FreePoint(0);
    iges_options::set_iw_write_FreePoint(0);
    iges_options::set_ir_read_Subfig(1);
    iges_options::set_ir_Trimcrv_preference(0);
    iges_options::set_ir_copious_to_many(0);
    iges_options::set_ir_copious_to_str(0);

    // 5 and 6. Sheets and wires are written; solids as trimmed faces; surfaces not as splines.
    setPath(kPathSolidTrim, true);
    setPath(kPathSolidWire, true);
    // Turns on Tplgy.false/Trim, turns off the other two solid paths and stitching, and sets the
    // store's solid fields to 0, 1, 0.
    setImportSolidsForWrite(true, SolidAsFaces);
    setOptWriteAsSplines(false);

    // 7. Write trim-curve preferences.
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_WriteTrimCurvePreference, 3);
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_WriteTrimCurvePreference_Korma, 3);
    Hb_OptionDoc::addOption(ZEMOOptionName::Kiges_WriteTrim2DCurvePreference, 0);

    // 8. Date format and sheet type.
    IgesDate = 0;
    // The static and both store fields must agree, as setExportSheetType() also keeps them:
    // trimmed goes with 144 at 1 and 143 at 0.
    IgesSheet = TrimmedSurface;
    iges_options::set_iw_Sheet_as_144(1);
    iges_options::set_iw_Sheet_as_143(0);

    // 9. The code-and-text tables for the host.
    IGES_MapUtil::init_filter_maps();
}

void IGES_OptionDoc::deleteStartSectionStr()
{
    // The text must come from new[]. Setting the pointer to null makes a second call harmless, as
    // delete[] on null does nothing.
    delete[] iges_options::ir_start_section_str;
    iges_options::ir_start_section_str = nullptr;
}

void IGES_OptionDoc::PrintOptionsToFile(FILE* file)
{
    if (file == nullptr)
        return;
    std::fprintf(file, " IGES READ OPTIONS \n");
    std::fprintf(file, "ReadSolidsAsFacesFromFile     - %d \n", iges_options::get_ir_read_MSBO() == 1);
    std::fprintf(file, "ReadFacesFromFile             - %d \n", iges_options::get_ir_read_TrimSurf() == 1);
    std::fprintf(file, "ReadUntrimmedSurfacesFromFile - %d \n", iges_options::get_ir_read_FreeSurf() == 1);
    std::fprintf(file, "ReadCurvesFromFile            - %d \n", iges_options::get_ir_read_FreeCrv() == 1);
    std::fprintf(file, "ReadPointsFromFile            - %d \n", iges_options::get_ir_read_FreePoint());
    std::fprintf(file, "IGES WRITE OPTIONS \n");
    bool solids = false;
    Kig_OutputType type = SolidAsSolid;
    getImportSolidsForWrite(solids, type);
    // When no solid mode is on, `solids` is false and `type` still has its starting value, so the
    // solids line is left out.
    if (solids) {
        // Indexed by the mode, so the texts must keep the enumerator order; a mode outside the
        // three prints an empty name.
        const char* const names[] = {"SolidAsSolid", "SolidAsFaces", "SolidAsCurves"};
        std::fprintf(file, "ImportSolidsForWrite         - %d, import %s \n", solids ? 1 : 0,
                     isSolidMode(type) ? names[type] : "");
    }
    std::fprintf(file, "ImportFacesForWrite\t\t  - %d \n", getImportFacesForWrite() ? 1 : 0);
    std::fprintf(file, "ImportWiresForWrite\t\t  - %d \n", getImportWiresForWrite() ? 1 : 0);
}

ZEMODynamicArray<Hb_Option*> IGES_OptionDoc::getOptions()
{
    return Hb_OptionDoc::fetchOptions("/Kiges");
}

// ---- Reading: what is read -------------------------------------------------------------------

bool IGES_OptionDoc::getReadCurvesFromFile()
{
    return iges_options::get_ir_read_FreeCrv() == 1;
}

// The bool is stored as 1 or 0, which is what the getter's comparison with 1 relies on. Other read
// switches below follow the same pattern.
void IGES_OptionDoc::setReadCurvesFromFile(bool value)
{
    iges_options::set_ir_read_FreeCrv(value);
}

bool IGES_OptionDoc::getReadFacesFromFile()
{
    return iges_options::get_ir_read_TrimSurf() == 1;
}

void IGES_OptionDoc::setReadFacesFromFile(bool value)
{
    iges_options::set_ir_read_TrimSurf(value);
}

bool IGES_OptionDoc::getReadUntrimmedSurfacesFromFile()
{
    return iges_options::get_ir_read_FreeSurf() == 1;
}

void IGES_OptionDoc::setReadUntrimmedSurfacesFromFile(bool value)
{
    iges_options::set_ir_read_FreeSurf(value);
}

bool IGES_OptionDoc::getReadSolidsFromFile()
{
    return iges_options::get_ir_read_MSBO() == 1;
}

void IGES_OptionDoc::setReadSolidsFromFile(bool value)
{
    iges_options::set_ir_read_MSBO(value);
}

bool IGES_OptionDoc::getReadPointsFromFile()
{
    return iges_options::get_ir_read_FreePoint() == 1;
}

// Free points are off after initialize(), unlike free curves and surfaces, so the getter gives
// false until this is called with true.
void IGES_OptionDoc::setReadPointsFromFile(bool value)
{
    iges_options::set_ir_read_FreePoint(value);
}

bool IGES_OptionDoc::getReadWiresFromFile()
{
    return iges_options::get_ir_read_Wires() == 1;
}

void IGES_OptionDoc::setReadWiresFromFile(bool value)
{
    iges_options::set_ir_read_Wires(value);
}

bool IGES_OptionDoc::getReadAnnotaionsFromFile()
{
    return iges_options::get_ir_read_Dimension() == 1;
}

bool IGES_OptionDoc::setReadAnnotaionsFromFile(bool value)
{
    iges_options::set_ir_read_Dimension(value);
    return true;
}

bool IGES_OptionDoc::getReadBlankedEntFromFile()
{
    return iges_options::get_ir_read_HiddenEnt() == 1;
}

bool IGES_OptionDoc::setReadBlankedEntFromFile(bool value)
{
    iges_options::set_ir_read_HiddenEnt(value);
    return true;
}

bool IGES_OptionDoc::getReadFreeTextFromFile()
{
    return iges_options::get_ir_read_FreeText() == 1;
}

bool IGES_OptionDoc::setReadFreeTextFromFile(bool value)
{
    iges_options::set_ir_read_FreeText(value);
    return true;
}

bool IGES_OptionDoc::getReadGroupEntAsAssembly()
{
    return iges_options::get_ir_treat_GroupEntAsSubfig() == 1;
}

// Sets how groups are treated, not whether they are read; that is the separate field behind
// setReadGroupEntFromFile().
bool IGES_OptionDoc::setReadGroupEntAsAssembly(bool value)
{
    iges_options::set_ir_treat_GroupEntAsSubfig(value);
    return true;
}

bool IGES_OptionDoc::getReadGroupEntFromFile()
{
    return iges_options::get_ir_read_GroupEnt() == 1;
}

bool IGES_OptionDoc::setReadGroupEntFromFile(bool value)
{
    iges_options::set_ir_read_GroupEnt(value);
    return true;
}

bool IGES_OptionDoc::getReadSubfigEntFromFile(bool& value)
{
    value = iges_options::get_ir_read_Subfig() == 1;
    return true;
}

bool IGES_OptionDoc::setReadSubfigEntFromFile(bool value)
{
    iges_options::set_ir_read_Subfig(value);
    return true;
}

bool IGES_OptionDoc::getReadMaskInclusive(bool& value)
{
    value = iges_options::get_ir_mask_inclusive() == 1;
    return true;
}

// One flag covers both the DE mask and the entity mask, so the last call decides for both.
bool IGES_OptionDoc::setReadMaskInclusive(bool value)
{
    iges_options::set_ir_mask_inclusive(value);
    return true;
}

void IGES_OptionDoc::getCopiousToMany(bool& value)
{
    value = iges_options::get_ir_copious_to_many() == 1;
}

void IGES_OptionDoc::setCopiousToMany(bool value)
{
    iges_options::set_ir_copious_to_many(value);
}

void IGES_OptionDoc::getCopiousToStraight(bool& value)
{
    value = iges_options::get_ir_copious_to_str() == 1;
}

void IGES_OptionDoc::setCopiousToStraight(bool value)
{
    iges_options::set_ir_copious_to_str(value);
}

// ---- Reading: how it is read -------------------------------------------------------------------

bool IGES_OptionDoc::getReadScaleToMM(bool& value)
{
    value = iges_options::get_ir_scale_to_mm() == 1;
    return true;
}

bool IGES_OptionDoc::setReadScaleToMM(bool value)
{
    iges_options::set_ir_scale_to_mm(value);
    return true;
}

bool IGES_OptionDoc::getReadUserScale(double& value)
{
    value = iges_options::get_ir_user_scale();
    return true;
}

bool IGES_OptionDoc::setReadUserScale(double value)
{
    iges_options::set_ir_user_scale(value);
    return true;
}

bool IGES_OptionDoc::getIGESPlaneBound(double& value)
{
    value = iges_options::get_ir_read_UnboundPlnBnd();
    return true;
}

bool IGES_OptionDoc::setIGESPlaneBound(double value)
{
    iges_options::set_ir_read_UnboundPlnBnd(value);
    return true;
}

bool IGES_OptionDoc::getIGESUnitForRead(int& value)
{
    value = iges_options::get_ir_unit_id();
    return true;
}

void IGES_OptionDoc::getTrimCurvesPrefRead(eReadTrimCurvePref& value)
{
    value = iges_options::get_ir_Trimcrv_preference();
}

void IGES_OptionDoc::setTrimCurvesPrefRead(eReadTrimCurvePref value)
{
    iges_options::set_ir_Trimcrv_preference(value);
}

bool IGES_OptionDoc::getReadStringsAreLocale()
{
    return iges_options::get_ir_strings_are_locale();
}

bool IGES_OptionDoc::setReadStringsAreLocale(bool value)
{
    iges_options::set_ir_strings_are_locale(value);
    return true;
}

Hb_String IGES_OptionDoc::getReadProcessor()
{
    return processorText(iges_options::get_ir_processor(), ReadProcessor);
}

// The name goes to the store and to the option, so getReadProcessor() finds it in either place. A
// null name becomes an empty text for the option, while the store gets the null itself.
void IGES_OptionDoc::setReadProcessor(const char* name)
{
    iges_options::set_ir_processor(name);
    if (ReadProcessor != nullptr)
        ReadProcessor->SetValue(name != nullptr ? name : "");
}

// Only AutoCAD is told apart for reading: with SolidWorks or JAMA on instead, the result is
// NoFlavor. The fetch creates the option when it is missing.
void IGES_OptionDoc::getReadFlavor(Flavor& value)
{
    value = boolOf(Hb_Option::fetch(ZEMOOptionName::Kiges_AutoCADFlavor, true)) ? AutoCAD : NoFlavor;
}

// Any value but AutoCAD, NoFlavor included, changes nothing. The flavour options are shared with
// writing, so getWriteFlavor() looks at the same ones, while the store's iw_write_for fields are
// not touched here.
void IGES_OptionDoc::setReadFlavor(Flavor value)
{
    if (value == AutoCAD)
        registerFlavours(ZEMOOptionName::Kiges_AutoCADFlavor, ZEMOOptionName::Kiges_SolidWorksFlavor,
                         ZEMOOptionName::Kiges_JAMAFlavor, true);
}

bool IGES_OptionDoc::getOptCheckReadTrmCrvData(bool& value)
{
    value = CheckReadTrmCrvData;
    return true;
}

bool IGES_OptionDoc::setOptCheckReadTrmCrvData(bool value)
{
    CheckReadTrmCrvData = value;
    return true;
}

bool IGES_OptionDoc::getOptTransferAttribFromIges(bool& value)
{
    value = TransferAttributeFromIges;
    return true;
}

// The static answers the getter and the store field carries the same value, so both are set
// together.
bool IGES_OptionDoc::setOptTransferAttribFromIges(bool value)
{
    TransferAttributeFromIges = value;
    iges_options::set_ir_attrib_transfer(value);
    return true;
}

void IGES_OptionDoc::getOptImportTopolAsTrim(bool& value)
{
    value = boolOf(Hb_Option::fetch(ZEMOOptionName::Kiges_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, true));
}

// This is the same option that setImportSolidsForWrite() sets to false when it selects faces, so a
// later call of that kind undoes a true set here.
bool IGES_OptionDoc::setOptImportTopolAsTrim(bool value)
{
    Hb_Option::fetch(ZEMOOptionName::Kiges_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, true)->SetValue(value);
    return true;
}

void IGES_OptionDoc::getReadAssemblyOptimise(bool& value)
{
    value = OptimiseAssembly;
}

void IGES_OptionDoc::setReadAssemblyOptimise(bool value)
{
    OptimiseAssembly = value;
}

// Gives false before initialize(), although the option is registered with true, because boolOf()
// turns a null option into false.
void IGES_OptionDoc::getLoopCorrection(bool& value)
{
    value = boolOf(LoopCorrection);
}

void IGES_OptionDoc::setLoopCorrection(bool value)
{
    if (LoopCorrection != nullptr)
        LoopCorrection->SetValue(value);
}

void IGES_OptionDoc::getFixCurveDegeneracy(bool& value)
{
    value = boolOf(FixCurveDegeneracy);
}

void IGES_OptionDoc::setFixCurveDegeneracy(bool value)
{
    if (FixCurveDegeneracy != nullptr)
        FixCurveDegeneracy->SetValue(value);
}

// ---- Reading: counters -------------------------------------------------------------------------

void IGES_OptionDoc::getEntityCount(int& value)
{
    value = iges_options::get_ir_total_entcount();
}

void IGES_OptionDoc::getFileLineCount(long& value)
{
    value = iges_options::get_n_lines_file();
}

void IGES_OptionDoc::getNumLinesScanned(long& value)
{
    value = iges_options::get_n_lines_scanned();
}

void IGES_OptionDoc::getNumEntitiesHidden(long& value)
{
    value = iges_options::get_n_entities_hidden();
}

void IGES_OptionDoc::getNumEntitiesNonGeom(long& value)
{
    value = iges_options::get_n_entities_nongeom();
}

void IGES_OptionDoc::getNumEntitiesProcessed(long& value)
{
    value = iges_options::get_n_entities_processed();
}

// ---- Writing: what is written ------------------------------------------------------------------

bool IGES_OptionDoc::getImportFacesForWrite()
{
    // Fetching with creation means that this getter can add the option; one that holds no boolean
    // then reads as false.
    return boolOf(Hb_Option::fetch(kPathSolidTrim, true));
}

void IGES_OptionDoc::setImportFacesForWrite(bool value)
{
    setPath(kPathSolidTrim, value);
}

bool IGES_OptionDoc::getImportWiresForWrite()
{
    return boolOf(Hb_Option::fetch(kPathSolidWire, true));
}

void IGES_OptionDoc::setImportWiresForWrite(bool value)
{
    setPath(kPathSolidWire, value);
}

// Probes the three mode paths in enumerator order and stops at the first that is on. With only
// Tplgy.false/Trim on, the second pass finds it and gives type 1, SolidAsFaces. When none is on,
// `on` ends false and `type` keeps the caller's value.
bool IGES_OptionDoc::getImportSolidsForWrite(bool& on, Kig_OutputType& type)
{
    const char* const paths[] = {kPathSolidTplgy, kPathSolidTplgyFalseTrim, kPathSolidTplgyFalseWire};
    for (int mode = 0; mode < 3; ++mode) {
        on = boolOf(Hb_Option::fetch(paths[mode], true));
        if (on) {
            type = static_cast<Kig_OutputType>(mode);
            return true;
        }
    }
    return false;
}

// Selects one solid mode by setting all three paths, so the earlier mode is switched off in the
// same call. SolidAsCurves gives false, false, true. With `on` false every one of them is cleared
// and `type` does not matter.
void IGES_OptionDoc::setImportSolidsForWrite(bool on, Kig_OutputType type)
{
    // An unknown mode is turned away before any path changes; otherwise all three would be
    // switched off.
    if (on && !isSolidMode(type))
        return;
    setPath(kPathSolidTplgy, on && type == SolidAsSolid);
    setPath(kPathSolidTplgyFalseTrim, on && type == SolidAsFaces);
    // Choosing faces also turns stitching off; a caller who wants stitched faces must set it after
    // this call.
    if (on && type == SolidAsFaces)
        setPath(ZEMOOptionName::Kiges_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, false);
    setPath(kPathSolidTplgyFalseWire, on && type == SolidAsCurves);
    // Switching off leaves the store's solid fields at the last mode; only the paths then say that
    // solids are off.
    if (on)
        setSolidModeStore(type);
}

bool IGES_OptionDoc::getWritePointsToFile()
{
    return iges_options::get_iw_write_FreePoint() == 1;
}

void IGES_OptionDoc::setWritePointsToFile(bool value)
{
    iges_options::set_iw_write_FreePoint(value);
}

void IGES_OptionDoc::getExportSheetType(ExportSheetType& value)
{
    value = IgesSheet;
}

// IGES entity 144 is the trimmed surface and 143 the bounded surface. Exactly one of the two
// fields is 1: any value other than TrimmedSurface selects 143.
void IGES_OptionDoc::setExportSheetType(ExportSheetType value)
{
    IgesSheet = value;
    iges_options::set_iw_Sheet_as_144(value == TrimmedSurface ? 1 : 0);
    iges_options::set_iw_Sheet_as_143(value != TrimmedSurface ? 1 : 0);
}

// ---- Writing: how it is written ----------------------------------------------------------------

bool IGES_OptionDoc::getOptWriteAsSplines(bool& value)
{
    // The result says whether the option holds a boolean, and `value` is false when it does not,
    // so a caller can tell "off" from "unknown".
    bool stored = false;
    const Hb_Option* option = Hb_Option::fetch(kPathWriteSplines, true);
    const bool known = option->GetValue(stored);
    value = known && stored;
    return known;
}

// Applies to surfaces; curves have their own options and store field. The path option serves the
// getter, and the store field is set with it, as 1 or 0.
bool IGES_OptionDoc::setOptWriteAsSplines(bool value)
{
    Hb_Option::fetch(kPathWriteSplines, true)->SetValue(value);
    iges_options::set_iw_Surf_as_NURBs(value ? 1 : 0);
    return true;
}

namespace {

// A curve-spline option that is never created: its value into `value` (false when missing).
bool getExisting(const char* path, bool& value)
{
    // Fetched without creation, so a lookup leaves the option set unchanged; the result tells a
    // missing option from one that is off.
    const Hb_Option* option = Hb_Option::fetch(path);
    value = boolOf(option);
    return option != nullptr;
}

// Sets a curve-spline option that is never created, and iw_Curve_as_NURBs with it.
bool setExistingCurveSplines(const char* path, bool value)
{
    Hb_Option* option = Hb_Option::fetch(path);
    // Leaves before the store is touched, so the store does not claim a setting that no option
    // holds.
    if (option == nullptr)
        return false;
    option->SetValue(value);
    iges_options::set_iw_Curve_as_NURBs(value ? 1 : 0);
    return true;
}

// An integer preference: the option's value, `fallback` when it is missing or holds none.
bool getPreference(const char* path, int fallback, int& value)
{
    const Hb_Option* option = Hb_Option::fetch(path);
    // Set before the lookup so that a missing option still yields a usable number; the result is
    // true either way.
    value = fallback;
    if (option != nullptr)
        option->GetValue(value);
    return true;
}

} // namespace

bool IGES_OptionDoc::getOptWriteCurvesAsSplines(bool& value)
{
    return getExisting(ZEMOOptionName::Kiges_Write_Curves_Splines, value);
}

// Needs the option that initialize() registers; without it the call returns false and changes
// nothing.
bool IGES_OptionDoc::setOptWriteCurvesAsSplines(bool value)
{
    return setExistingCurveSplines(ZEMOOptionName::Kiges_Write_Curves_Splines, value);
}

bool IGES_OptionDoc::getOptWriteCurvesAsSplineinSplineBody(bool& value)
{
    return getExisting(ZEMOOptionName::Kiges_Write_Curves_SplineBody, value);
}

// Shares iw_Curve_as_NURBs with setOptWriteCurvesAsSplines(), so the later call decides that
// field. True there and then false here leaves the first option on and the field at 0.
bool IGES_OptionDoc::setOptWriteCurvesAsSplineinSplineBody(bool value)
{
    return setExistingCurveSplines(ZEMOOptionName::Kiges_Write_Curves_SplineBody, value);
}

bool IGES_OptionDoc::getOptWriteTrimCurvePref(eWriteTrimCurvePref& value)
{
    // The fallback of 2 equals the value that the JAMA flavour sets; it counts only when the
    // option is missing or has no integer.
    return getPreference(kPathWriteTrimCurvePref, 2, value);
}

bool IGES_OptionDoc::setOptWriteTrimCurvePref(eWriteTrimCurvePref value)
{
    Hb_Option::fetch(kPathWriteTrimCurvePref, true)->SetValue(value);
    return true;
}

bool IGES_OptionDoc::getOptWrite2DCurvePref(eWrite2DCurvePref& value)
{
    return getPreference(kPathWrite2DCurvePref, 0, value);
}

bool IGES_OptionDoc::setOptWrite2DCurvePref(eWrite2DCurvePref value)
{
    Hb_Option::fetch(kPathWrite2DCurvePref, true)->SetValue(value);
    return true;
}

bool IGES_OptionDoc::getOptWritePlanarSheetAsBoundedPlane(bool& value)
{
    value = WritePlanarSheetAsBoundedPlane;
    return true;
}

bool IGES_OptionDoc::setOptWritePlanarSheetAsBoundedPlane(bool value)
{
    WritePlanarSheetAsBoundedPlane = value;
    return true;
}

bool IGES_OptionDoc::getOptTransferAttribToIges(bool& value)
{
    value = TransferAttributeToIges;
    return true;
}

// As for reading, the static and the store field are set together; the getter looks only at the
// static.
bool IGES_OptionDoc::setOptTransferAttribToIges(bool value)
{
    TransferAttributeToIges = value;
    iges_options::set_iw_attrib_transfer(value);
    return true;
}

bool IGES_OptionDoc::getOptTransferLayer(bool& value)
{
    value = boolOf(TransferLayer);
    return true;
}

bool IGES_OptionDoc::setOptTransferLayer(bool value)
{
    if (TransferLayer != nullptr)
        TransferLayer->SetValue(value);
    return true;
}

bool IGES_OptionDoc::getWriteWireAsCopious(bool& value)
{
    value = iges_options::get_iw_wire_as_copious() == 1;
    return true;
}

bool IGES_OptionDoc::setWriteWireAsCopious(bool value)
{
    iges_options::set_iw_wire_as_copious(value);
    return true;
}

bool IGES_OptionDoc::getWriteMSBOSurfAsParam(bool& value)
{
    value = iges_options::get_iw_MSBO_param() == 1;
    return true;
}

bool IGES_OptionDoc::setWriteMSBOSurfAsParam(bool value)
{
    iges_options::set_iw_MSBO_param(value);
    return true;
}

void IGES_OptionDoc::getWriteFlavor(Flavor& value)
{
    const char* const names[] = {ZEMOOptionName::Kiges_AutoCADFlavor, ZEMOOptionName::Kiges_SolidWorksFlavor,
                                 ZEMOOptionName::Kiges_JAMAFlavor};
    // NoFlavor stands unless an option is on. The first one on wins, and its index plus 1 is the
    // flavour: JAMA at index 2 gives 3.
    value = NoFlavor;
    for (int i = 0; i < 3; ++i) {
        if (boolOf(Hb_Option::fetch(names[i], true))) {
            value = static_cast<Flavor>(i + 1);
            return;
        }
    }
}

// Registers the three flavour options again, sets the matching store fields and, for JAMA, applies
// further presets.
void IGES_OptionDoc::setWriteFlavor(Flavor value)
{
    const char* const autoCAD = ZEMOOptionName::Kiges_AutoCADFlavor;
    const char* const solidWorks = ZEMOOptionName::Kiges_SolidWorksFlavor;
    const char* const jama = ZEMOOptionName::Kiges_JAMAFlavor;
    switch (value) {
    case AutoCAD:
        registerFlavours(autoCAD, solidWorks, jama, true);
        break;
    case SolidWorks:
        registerFlavours(solidWorks, autoCAD, jama, true);
        break;
    case JAMA:
        registerFlavours(jama, autoCAD, solidWorks, true);
        break;
    case NoFlavor:
        registerFlavours(solidWorks, autoCAD, jama, false);
        break;
    // An integer cast to Flavor may match no case; leaving here keeps the options and the store as
    // they were.
    default:
        return;
    }
    // At most one field becomes 1, and NoFlavor clears all three, which also removes the mark of
    // an earlier flavour.
    iges_options::set_iw_write_for_AutoCAD(value == AutoCAD ? 1 : 0);
    iges_options::set_iw_write_for_SolidWorks(value == SolidWorks ? 1 : 0);
    iges_options::set_iw_write_for_JAMA(value == JAMA ? 1 : 0);
    // These presets overwrite earlier choices, so a caller's own solid mode or preferences must be
    // set after the flavour. Switching to another flavour later does not take them back.
    if (value == JAMA) {
        setImportSolidsForWrite(true, SolidAsFaces);
        setOptWriteTrimCurvePref(2);
        setOptWrite2DCurvePref(0);
        setOptWriteAsSplines(true);
    }
}

bool IGES_OptionDoc::getEOLcharLenForWrite(int& value)
{
    value = iges_options::get_iw_EndLineChar_Len();
    return true;
}

bool IGES_OptionDoc::setEOLcharLenForWrite(int value)
{
    iges_options::set_iw_EndLineChar_Len(value);
    return true;
}

bool IGES_OptionDoc::getIGESUnitForWrite(char*& name)
{
    // The name is a new[] copy that the caller must release with delete[]. The result is false,
    // and the name null, when the store has no unit name.
    copyText(iges_options::get_iw_write_unitName(), name);
    return name != nullptr;
}

bool IGES_OptionDoc::setIGESUnitForWrite(const char* name)
{
    iges_options::set_iw_write_unit_str(name);
    // Marks that a unit was chosen; the option is looked up by name and passed over when it is not
    // registered.
    if (Hb_Option* option = Hb_OptionDoc::fetchOption(ZEMOOptionName::Kiges_WritePhase_SetNewUnit))
        option->SetValue(true);
    return true;
}

void IGES_OptionDoc::getTempDirectory(char*& path)
{
    copyText(iges_options::get_iw_temp_path(), path);
}

void IGES_OptionDoc::setTempDirectory(const char* path)
{
    iges_options::set_iw_temp_path(path);
}

bool IGES_OptionDoc::getWriteStringsAreLocale()
{
    return iges_options::get_iw_strings_are_locale();
}

bool IGES_OptionDoc::setWriteStringsAreLocale(bool value)
{
    iges_options::set_iw_strings_are_locale(value);
    return true;
}

double IGES_OptionDoc::getWriteTolInMM()
{
    // Before initialize() the store answers; afterwards the option does, with 0.0 when it holds no
    // number.
    if (WriteTolInMm == nullptr)
        return iges_options::get_iw_tol_in_mm();
    double tolerance = 0.0;
    if (!WriteTolInMm->GetValue(tolerance))
        return 0.0;
    return tolerance;
}

void IGES_OptionDoc::setWriteTolInMM(double tolerance)
{
    // Both places are written, so the getter gives the same tolerance whichever of them it uses.
    iges_options::set_iw_tol_in_mm(tolerance);
    if (WriteTolInMm != nullptr)
        WriteTolInMm->SetValue(tolerance);
}

Hb_String IGES_OptionDoc::getWriteProcessor()
{
    return processorText(iges_options::get_iw_processor(), WriteProcessor);
}

// Mirrors setReadProcessor(): store and option both take the name, with null turned into an empty
// text for the option only.
void IGES_OptionDoc::setWriteProcessor(const char* name)
{
    iges_options::set_iw_processor(name);
    if (WriteProcessor != nullptr)
        WriteProcessor->SetValue(name != nullptr ? name : "");
}

void IGES_OptionDoc::setIgesDate(Date date)
{
    IgesDate = date;
}

void IGES_OptionDoc::getExportStats(int& facesTried, int& facesWritten, int& solidsTried, int& solidsWritten,
                                    int& curvesTried, int& curvesWritten, int& pointsTried, int& pointsWritten)
{
    // In each pair the n counter goes to the tried value and the c counter to the written one.
    facesTried = iges_options::iw_nface;
    facesWritten = iges_options::iw_cface;
    solidsTried = iges_options::iw_nmsbo;
    solidsWritten = iges_options::iw_cmsbo;
    curvesTried = iges_options::iw_ncurve;
    curvesWritten = iges_options::iw_ccurve;
    pointsTried = iges_options::iw_npt;
    pointsWritten = iges_options::iw_cpt;
}

// ---- Options of another component's root -------------------------------------------------------

bool IGES_OptionDoc::getExportHealBodies(const char* root, bool& value)
{
    const Hb_Option* option = Hb_Option::fetch(rootPath(root, kRelRepair).c_str());
    // `value` is left alone when the root has no such option, so the result must be checked first.
    if (option == nullptr)
        return false;
    value = boolOf(option);
    return true;
}

bool IGES_OptionDoc::setExportHealBodies(const char* root, bool value)
{
    Hb_Option* option = Hb_Option::fetch(rootPath(root, kRelRepair).c_str());
    if (option == nullptr)
        return false;
    option->SetValue(value);
    // Reached only when the option exists, so ir_heal changes together with it. The one field
    // serves whichever root was set last.
    iges_options::ir_heal = value ? 1 : 0;
    return true;
}

// Turning faces on makes them the sole output of this root: the solid mode paths and the wire path
// go off. Turning them off clears only the face path and brings nothing back. A root may lack some
// of these options, as missing ones are skipped.
bool IGES_OptionDoc::setExportFaces(const char* root, bool on)
{
    setRootOption(root, kRelSolidTrim, on);
    if (on) {
        for (const char* relative : {kRelSolidTplgy, kRelSolidTplgyFalseTrim, kRelSolidTplgyFalseWire, kRelSolidWire})
            setRootOption(root, relative, false);
    }
    return true;
}

// The counterpart for wires: its list holds the face path in place of the wire path, so the later
// of the two calls with true wins.
bool IGES_OptionDoc::setExportWires(const char* root, bool on)
{
    setRootOption(root, kRelSolidWire, on);
    if (on) {
        for (const char* relative : {kRelSolidTplgy, kRelSolidTplgyFalseTrim, kRelSolidTplgyFalseWire, kRelSolidTrim})
            setRootOption(root, relative, false);
    }
    return true;
}

bool IGES_OptionDoc::setExportSolids(const char* root, bool on, Kig_OutputType type)
{
    if (on && !isSolidMode(type))
        return false;
    // Exactly one path is on for a valid mode and none when `on` is false. Unlike
    // setExportFaces(), the plain face and wire paths of the root are not touched.
    setRootOption(root, kRelSolidTplgy, on && type == SolidAsSolid);
    setRootOption(root, kRelSolidTplgyFalseTrim, on && type == SolidAsFaces);
    setRootOption(root, kRelSolidTplgyFalseWire, on && type == SolidAsCurves);
    // The store has one set of solid fields, shared with setImportSolidsForWrite(), so the last
    // call from either side decides them.
    if (on)
        setSolidModeStore(type);
    return false;
}

bool IGES_OptionDoc::setExportSewBodies(const char* root, bool on)
{
    // Stitching has one option for plain faces and one for solids written as faces; setting both
    // makes the choice hold in either mode.
    setRootOption(root, kRelSolidTrimStitch, on);
    setRootOption(root, kRelSolidTplgyFalseTrimStitch, on);
    return false;
}
