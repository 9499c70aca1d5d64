// Options of the host framework: option values, the option registry and option names.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Hb_String.h"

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

private:
    std::string m_name;
    Kind m_kind = Kind::None;
    bool m_bool = false;
    long long m_int = 0;
    double m_double = 0.0;
    std::string m_text;
};

/// Registry of options by path (such as "/Kiges/Write/Splines").
class Hb_OptionDoc {
public:
    /// The option at `path`, created empty when it does not exist yet.
    static ZEMOOption* addOption(const char* path);
    /// The option at `path`, null when none was added.
    static ZEMOOption* fetchOption(const char* path);
    /// Removes every option (host side, for a fresh start).
    static void clear();
};

/// Names of the observables and options that the translator registers.
struct ZEMOOptionName {
    static constexpr const char* Kiges_ReadPh = "ReadPhase";
    static constexpr const char* Kiges_WritePh = "WritePhase";
    static constexpr const char* Kiges_FacesTranslationPh = "FacesTranslationPhase";
    static constexpr const char* Kiges_EdgesTranslationPh = "EdgesTranslationPhase";
    static constexpr const char* Kiges_VerticesTranslationPh = "VerticesTranslationPhase";
    static constexpr const char* Kiges_FaceEdgeVerticesTranslationPh = "FaceEdgeVerticesTranslationPhase";
    static constexpr const char* Kiges_EdgeVerticesTranslationPh = "EdgeVerticesTranslationPhase";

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
