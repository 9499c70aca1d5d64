// Options of the host framework: option values, the option registry and option names.
#pragma once

#include <string>
#include <vector>

#include "Hb_String.h"
#include "ZEMODynamicArray.h"

/// One option value: a boolean, an integer, a real or a text.
class ZEMOOption {
public:
    enum class Kind { None, Bool, Int, Double, Text };

    ZEMOOption() = default;
    explicit ZEMOOption(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }
    Kind GetKind() const { return m_kind; }

    /// Each getter answers true and sets `value` when the option holds a value of that kind
    /// (an integer also answers as bool and double); otherwise `value` is left unchanged.
    bool GetValue(bool& value) const;
    bool GetValue(int& value) const;
    bool GetValue(double& value) const;
    bool GetValue(Hb_String& value) const;

    void SetValue(bool value);
    void SetValue(int value);
    void SetValue(double value);
    void SetValue(const char* value);
    void SetValue(const Hb_String& value) { SetValue(value.c_str()); }

    /// The value as text, for listings: "true"/"false", the integer, the real in its shortest
    /// exact form, the text in double quotes, or "(no value)".
    std::string ValueText() const;

private:
    std::string m_name;
    Kind m_kind = Kind::None;
    bool m_bool = false;
    long long m_int = 0;
    double m_double = 0.0;
    std::string m_text;
};

/// A registered host option: a named value owned by the host's option document.
class Hb_Option : public ZEMOOption {
public:
    using ZEMOOption::ZEMOOption;

    /// The option at `path`; with `create` a missing option is made (without a value),
    /// otherwise a missing option answers null.
    static Hb_Option* fetch(const char* path, bool create = false);
};

/// The host's option document: every registered option by path (such as
/// "/Kiges/Write/Splines"), kept in the order of first registration. The options live until
/// clear() or the end of the process; pointers to them stay valid that long.
class Hb_OptionDoc {
public:
    /// The option at `path`, created without a value when it does not exist yet.
    static Hb_Option* addOption(const char* path);
    /// Registers (or finds) the option at `path` and gives it `value`, as the host does when
    /// a component registers an option with its default.
    static Hb_Option* addOption(const char* path, bool value);
    static Hb_Option* addOption(const char* path, int value);
    static Hb_Option* addOption(const char* path, double value);
    static Hb_Option* addOption(const char* path, const char* value);
    /// The option at `path`, null when none was added.
    static Hb_Option* fetchOption(const char* path);
    /// Every option whose path is `root` or lies below it ("root/..."), in registration
    /// order; a null or empty root answers every option.
    static ZEMODynamicArray<Hb_Option*> fetchOptions(const char* root);
    /// Removes every option (host side, for a fresh start).
    static void clear();
};

/// A list of named option values that a component hands the host (such as the default reader
/// options of a translator) or that the host hands a representation (the user's options).
/// Adding a name that is there already replaces its value. Pointers to the options stay valid
/// until the next addition of a new name or Clear().
class ZEMOOptions {
public:
    void AddOption(const char* name, bool value);
    void AddOption(const char* name, int value);
    void AddOption(const char* name, double value);
    void AddOption(const char* name, const char* text);
    /// Adds a copy of `option` (its name and value).
    void AddOption(const ZEMOOption& option);
    /// The option named `name`, null when none was added.
    const ZEMOOption* GetOption(const char* name) const;
    ZEMOOption* GetOption(const char* name);
    /// Removes every option.
    void Clear() { m_options.clear(); }
    int GetCount() const { return static_cast<int>(m_options.size()); }
    /// Option `index` in the order of first addition; null outside 0 to count - 1.
    const ZEMOOption* GetOptionAt(int index) const;

private:
    ZEMOOption& slot(const char* name);
    std::vector<ZEMOOption> m_options;
};

/// Names of the observables and options that the translator registers or sets.
struct ZEMOOptionName {
    // Progress observables of the engine (component "Kiges"). The first seven are those of the
    // read, write and body-creation phases; the other seven those of the option document, of
    // which "ReadPhase" and "WritePhase" receive the reading and writing ticks.
    static constexpr const char* Kiges_ReadPh = "IgesReadPhase";
    static constexpr const char* Kiges_WritePh = "IgesWritePhase";
    static constexpr const char* Kiges_FacesTranslationPh = "FacesTranslationPhase";
    static constexpr const char* Kiges_EdgesTranslationPh = "EdgesTranslationPhase";
    static constexpr const char* Kiges_VerticesTranslationPh = "VerticesTranslationPhase";
    static constexpr const char* Kiges_FaceEdgeVerticesTranslationPh = "FaceEdgeVerticesTranslationPhase";
    static constexpr const char* Kiges_EdgeVerticesTranslationPh = "EdgeVerticesTranslationPhase";
    static constexpr const char* Kiges_ReadPhase = "ReadPhase";
    static constexpr const char* Kiges_WritePhase = "WritePhase";
    static constexpr const char* Kiges_Import = "ImportPhase";
    static constexpr const char* Kiges_Import_Surface = "ImportSurfacePhase";
    static constexpr const char* Kiges_Import_Curve = "ImportCurvePhase";
    static constexpr const char* Kiges_Import_PCurve = "ImportPCurvePhase";
    static constexpr const char* Kiges_Import_Trim_Attribs = "ImportTrimAttribsPhase";

    // Options of the host's reading, healing and writing that a translator sets by name.
    static constexpr const char* NewPCurveFit = "NewPCurveFit";
    static constexpr const char* RepairTrim = "RepairTrim";
    static constexpr const char* CreateIntCurve = "CreateIntCurve";
    static constexpr const char* Import_Repair = "Import.Repair";
    static constexpr const char* FixCntrlPtCoincidence = "FixCntrlPtCoincidence";
    static constexpr const char* ChangeVertexGeom = "ChangeVertexGeom";
    static constexpr const char* FixCtrlPtCoinOfPCurve = "FixCtrlPtCoinOfPCurve";
    static constexpr const char* UseNewApi = "UseNewApi";
    static constexpr const char* HealBodyPostProcess_Kiges = "HealBodyPostProcess/Kiges";
    static constexpr const char* TrimCurveGapTolerance = "TrimCurveGapTolerance";
    static constexpr const char* TranslateFreePoints = "TranslateFreePoints";
    static constexpr const char* TranslateAttributes = "TranslateAttributes";
    static constexpr const char* TranslateLayersAndFilters = "TranslateLayersAndFilters";
    static constexpr const char* PreprocessBodyPreProcess_Kiges = "PreprocessBodyPreProcess|Kiges";

    // Options the option document registers at every engine start; each text is the option's
    // path under "/Kiges".
    static constexpr const char* Kiges_AutoCADFlavor = "/Kiges/AutoCADFlavor";
    static constexpr const char* Kiges_SolidWorksFlavor = "/Kiges/SolidWorksFlavor";
    static constexpr const char* Kiges_JAMAFlavor = "/Kiges/JAMAFlavor";
    static constexpr const char* Kiges_Read_OverrideFaceColorWithBodyColor = "/Kiges/Read/OverrideFaceColorWithBodyColor";
    static constexpr const char* Kiges_WritePhase_SetNewUnit = "/Kiges/WritePhase/SetNewUnit";
    static constexpr const char* Kiges_Import_Mode_Solid_Trim_true_Stitch = "/Kiges/Import/Mode/Solid/Trim.true/Stitch";
    static constexpr const char* Kiges_Import_Mode_Solid_Tplgy_false_Trim_true_Stitch =
        "/Kiges/Import/Mode/Solid/Tplgy.false/Trim.true/Stitch";
    static constexpr const char* Kiges_Import_Mode_Assem = "/Kiges/Import/Mode/Assem";
    static constexpr const char* Kiges_Import_Mode_Assem_true_Free = "/Kiges/Import/Mode/Assem.true/Free";
    static constexpr const char* Kiges_Import_Mode_Assem_true_Flatten = "/Kiges/Import/Mode/Assem.true/Flatten";
    static constexpr const char* Kiges_Import_Preprocess_Split = "/Kiges/Import/Preprocess/Split";
    static constexpr const char* Kiges_Write_Curves_Splines = "/Kiges/Write/Curves/Splines";
    static constexpr const char* Kiges_Write_Curves_SplineBody = "/Kiges/Write/Curves/SplineBody";
    static constexpr const char* Kiges_IgnoreInvalidfaces = "/Kiges/IgnoreInvalidfaces";
    static constexpr const char* Kiges_WriteProcessor = "/Kiges/WriteProcessor";
    static constexpr const char* Kiges_ReadProcessor = "/Kiges/ReadProcessor";
    static constexpr const char* Kiges_LoopCorrection = "/Kiges/LoopCorrection";
    static constexpr const char* Kiges_WriteTolInMm = "/Kiges/WriteTolInMm";
    static constexpr const char* Kiges_DefaultWriteScaleFactor = "/Kiges/DefaultWriteScaleFactor";
    static constexpr const char* Kiges_TransferLayer = "/Kiges/TransferLayer";
    static constexpr const char* Kiges_FixCurveDegeneracy = "/Kiges/FixCurveDegeneracy";
    static constexpr const char* Kiges_WriteTrimCurvePreference = "/Kiges/WriteTrimCurvePreference";
    static constexpr const char* Kiges_WriteTrimCurvePreference_Korma = "/Kiges/WriteTrimCurvePreference/Korma";
    static constexpr const char* Kiges_WriteTrim2DCurvePreference = "/Kiges/WriteTrim2DCurvePreference";
};
