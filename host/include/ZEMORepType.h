// Representation types of the host framework's document library.
#pragma once

#include <string>

/// The type of a representation a document offers (its B-rep, its assembly structure, ...):
/// made from a text and compared by that text.
class ZEMORepType {
public:
    explicit ZEMORepType(const char* name) : m_name(name ? name : "") {}
    const char* GetName() const { return m_name.c_str(); }
    bool operator==(const ZEMORepType& other) const { return m_name == other.m_name; }
    bool operator!=(const ZEMORepType& other) const { return m_name != other.m_name; }

private:
    std::string m_name;
};

// The representation types the framework defines, built when the library that includes this
// header is loaded.
inline const ZEMORepType ZEMORepType_BRep("BRep");
inline const ZEMORepType ZEMORepType_Assembly("Assembly");
inline const ZEMORepType ZEMORepType_OldAssembly("OldAssembly");
inline const ZEMORepType ZEMORepType_NewAssembly("NewAssembly");
inline const ZEMORepType ZEMORepType_Feature("Feature");
inline const ZEMORepType ZEMORepType_Drafting("Drafting");
inline const ZEMORepType ZEMORepType_Visualization("Visualization");
inline const ZEMORepType ZEMORepType_PMI("PMI");
inline const ZEMORepType ZEMORepType_Mesh("Mesh");
