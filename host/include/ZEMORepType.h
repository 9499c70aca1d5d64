// Representation types of the host framework's document library.
#pragma once

#include <string>
#include <vector>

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

/// An ordered list of representation types, without repeats.
class ZEMORepTypeList {
public:
    /// Appends `type` unless the list holds it already; answers whether it was appended.
    bool Add(const ZEMORepType& type);
    /// Makes the list hold `type` alone.
    void Set(const ZEMORepType& type)
    {
        m_types.clear();
        m_types.push_back(type);
    }
    void Clear() { m_types.clear(); }
    int GetCount() const { return static_cast<int>(m_types.size()); }
    /// Type `index`; null outside 0 to count - 1.
    const ZEMORepType* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? &m_types[static_cast<std::size_t>(index)] : nullptr;
    }
    bool Contains(const ZEMORepType& type) const;

private:
    std::vector<ZEMORepType> m_types;
};
