// The option document: host options, option paths under "/Kiges" and the option store.
#include "IGES_OptionDoc.h"

#include "iges_options.h"

ZEMOOption* IGES_OptionDoc::AutoCADFlavor = nullptr;
ZEMOOption* IGES_OptionDoc::SolidWorksFlavor = nullptr;
ZEMOOption* IGES_OptionDoc::JAMAFlavor = nullptr;
ZEMOOption* IGES_OptionDoc::OverrideFaceColorWithBodyColor = nullptr;
ZEMOOption* IGES_OptionDoc::WriteSetNewUnit = nullptr;
ZEMOOption* IGES_OptionDoc::IgnoreInvalidfaces = nullptr;
ZEMOOption* IGES_OptionDoc::LoopCorrection = nullptr;
ZEMOOption* IGES_OptionDoc::WriteProcessor = nullptr;
ZEMOOption* IGES_OptionDoc::ReadProcessor = nullptr;
ZEMOOption* IGES_OptionDoc::WriteTolInMm = nullptr;
ZEMOOption* IGES_OptionDoc::DefaultWriteScaleFactor = nullptr;
ZEMOOption* IGES_OptionDoc::FixCurveDegeneracy = nullptr;
ZEMOOption* IGES_OptionDoc::TransferLayer = nullptr;

IGES_OptionDoc::Date IGES_OptionDoc::IgesDate = 0;
IGES_OptionDoc::ExportSheetType IGES_OptionDoc::IgesSheet = IGES_OptionDoc::TrimmedSurface;

namespace {

const char* const kPathSolidTrim = "/Kiges/Import/Mode/Solid/Trim";
const char* const kPathSolidWire = "/Kiges/Import/Mode/Solid/Wire";
const char* const kPathSolidTplgy = "/Kiges/Import/Mode/Solid/Tplgy";
const char* const kPathSolidTplgyFalseTrim = "/Kiges/Import/Mode/Solid/Tplgy.false/Trim";
const char* const kPathSolidTplgyFalseWire = "/Kiges/Import/Mode/Solid/Tplgy.false/Wire";
const char* const kPathWriteSplines = "/Kiges/Write/Splines";

/// Registers (or finds) the host option `name` and gives it `value`.
template <class T>
ZEMOOption* registerOption(const char* name, T value)
{
    ZEMOOption* option = Hb_OptionDoc::addOption(name);
    if (option != nullptr)
        option->SetValue(value);
    return option;
}

/// Sets the option at `path`, creating it when missing.
void setPath(const char* path, bool value)
{
    registerOption(path, value);
}

} // namespace

void IGES_OptionDoc::initialize()
{
    // Host options, in registration order, each with its default.
    AutoCADFlavor = registerOption(ZEMOOptionName::Kiges_AutoCADFlavor, false);
    SolidWorksFlavor = registerOption(ZEMOOptionName::Kiges_SolidWorksFlavor, false);
    JAMAFlavor = registerOption(ZEMOOptionName::Kiges_JAMAFlavor, false);
    OverrideFaceColorWithBodyColor =
        registerOption(ZEMOOptionName::Kiges_Read_OverrideFaceColorWithBodyColor, false);

    WriteSetNewUnit = registerOption(ZEMOOptionName::Kiges_WritePhase_SetNewUnit, false);
    registerOption(ZEMOOptionName::Kiges_Import_Mode_Solid_Trim_true_Stitch, false);
    registerOption(ZEMOOptionName::Kiges_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, false);
    registerOption(ZEMOOptionName::Kiges_Import_Mode_Assem, true);
    registerOption(ZEMOOptionName::Kiges_Import_Mode_Assem_true_Free, false);
    registerOption(ZEMOOptionName::Kiges_Import_Mode_Assem_true_Flatten, false);
    registerOption(ZEMOOptionName::Kiges_Import_Preprocess_Split, true);
    registerOption(ZEMOOptionName::Kiges_Write_Curves_Splines, false);
    registerOption(ZEMOOptionName::Kiges_Write_Curves_SplineBody, false);
    IgnoreInvalidfaces = registerOption(ZEMOOptionName::Kiges_IgnoreInvalidfaces, false);
    WriteProcessor = registerOption(ZEMOOptionName::Kiges_WriteProcessor, "");
    ReadProcessor = registerOption(ZEMOOptionName::Kiges_ReadProcessor, "");
    LoopCorrection = registerOption(ZEMOOptionName::Kiges_LoopCorrection, true);
    WriteTolInMm = registerOption(ZEMOOptionName::Kiges_WriteTolInMm, 0.001);
    DefaultWriteScaleFactor = registerOption(ZEMOOptionName::Kiges_DefaultWriteScaleFactor, 1.0);
    TransferLayer = registerOption(ZEMOOptionName::Kiges_TransferLayer, false);
    FixCurveDegeneracy = registerOption(ZEMOOptionName::Kiges_FixCurveDegeneracy, false);

    // Option-store defaults of every start.
    iges_options::set_ir_read_FreeSurf(1);
    iges_options::set_ir_read_TrimSurf(1);
    iges_options::set_ir_read_MSBO(1);
    iges_options::set_ir_read_FreeCrv(1);
    iges_options::set_ir_read_FreePoint(0);
    iges_options::set_iw_write_FreePoint(0);
    iges_options::set_ir_read_Subfig(1);
    iges_options::set_ir_Trimcrv_preference(0);
    iges_options::set_ir_copious_to_many(0);
    iges_options::set_ir_copious_to_str(0);

    // Sheets and wires are written; solids as trimmed faces; surfaces not as splines.
    setPath(kPathSolidTrim, true);
    setPath(kPathSolidWire, true);
    setImportSolidsForWrite(true, SolidAsFaces);
    setOptWriteAsSplines(false);

    registerOption(ZEMOOptionName::Kiges_WriteTrimCurvePreference, 3);
    registerOption(ZEMOOptionName::Kiges_WriteTrimCurvePreference_Korma, 3);
    registerOption(ZEMOOptionName::Kiges_WriteTrim2DCurvePreference, 0);

    IgesDate = 0;
    IgesSheet = TrimmedSurface;
    iges_options::set_iw_Sheet_as_144(1);
    iges_options::set_iw_Sheet_as_143(0);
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
    if (WriteTolInMm == nullptr)
        return iges_options::get_iw_tol_in_mm();
    double tolerance = 0.0;
    if (!WriteTolInMm->GetValue(tolerance))
        return 0.0;
    return tolerance;
}

void IGES_OptionDoc::setWriteTolInMM(double tolerance)
{
    iges_options::set_iw_tol_in_mm(tolerance);
    if (WriteTolInMm != nullptr)
        WriteTolInMm->SetValue(tolerance);
}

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

void IGES_OptionDoc::setImportSolidsForWrite(bool on, Kig_OutputType type)
{
    if (!on) {
        setPath(kPathSolidTplgy, false);
        setPath(kPathSolidTplgyFalseTrim, false);
        setPath(kPathSolidTplgyFalseWire, false);
        return;
    }
    switch (type) {
    case SolidAsSolid:
        setPath(kPathSolidTplgy, true);
        setPath(kPathSolidTplgyFalseTrim, false);
        setPath(kPathSolidTplgyFalseWire, false);
        iges_options::set_iw_Solid_as_Solid(1);
        iges_options::set_iw_Solid_as_Faces(0);
        break;
    case SolidAsFaces:
        setPath(kPathSolidTplgy, false);
        setPath(kPathSolidTplgyFalseTrim, true);
        setPath(ZEMOOptionName::Kiges_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch, false);
        setPath(kPathSolidTplgyFalseWire, false);
        iges_options::set_iw_Solid_as_Solid(0);
        iges_options::set_iw_Solid_as_Faces(1);
        break;
    case SolidAsCurves:
        setPath(kPathSolidTplgy, false);
        setPath(kPathSolidTplgyFalseTrim, false);
        setPath(kPathSolidTplgyFalseWire, true);
        iges_options::set_iw_Solid_as_Solid(0);
        iges_options::set_iw_Solid_as_Faces(0);
        break;
    default:
        return;
    }
    iges_options::set_iw_Solid_as_Wires(type == SolidAsCurves ? 1 : 0);
}

bool IGES_OptionDoc::setOptWriteAsSplines(bool value)
{
    ZEMOOption* option = Hb_OptionDoc::addOption(kPathWriteSplines);
    if (option == nullptr)
        return false;
    option->SetValue(value);
    iges_options::set_iw_Surf_as_NURBs(value ? 1 : 0);
    return true;
}

void IGES_OptionDoc::deleteStartSectionStr()
{
    delete[] iges_options::ir_start_section_str;
    iges_options::ir_start_section_str = nullptr;
}
