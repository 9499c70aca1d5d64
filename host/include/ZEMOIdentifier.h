// Identifiers through which the host addresses objects of a representation.
#pragma once

#include <string>

class ZEMORepresentation;

/// An object of a representation as the host sees it: the object's plain pointer, a type
/// text saying what the object is, and the representation that handed it out. An identifier
/// is a value: copying it copies the three; it owns none of them.
class ZEMOIdentifier {
public:
    ZEMOIdentifier() = default;
    ZEMOIdentifier(void* object, const char* type, ZEMORepresentation* representation)
        : m_object(object), m_type(type ? type : ""), m_representation(representation)
    {
    }

    void* GetObject() const { return m_object; }
    void SetObject(void* object) { m_object = object; }
    /// The type text ("" when none was given).
    const char* GetType() const { return m_type.c_str(); }
    void SetType(const char* type) { m_type = type ? type : ""; }
    ZEMORepresentation* GetRepresentation() const { return m_representation; }
    void SetRepresentation(ZEMORepresentation* representation) { m_representation = representation; }

    /// Whether an object is held.
    bool IsValid() const { return m_object != nullptr; }
    /// Same object, type and representation.
    bool operator==(const ZEMOIdentifier& other) const
    {
        return m_object == other.m_object && m_type == other.m_type && m_representation == other.m_representation;
    }
    bool operator!=(const ZEMOIdentifier& other) const { return !(*this == other); }

private:
    void* m_object = nullptr;
    std::string m_type;
    ZEMORepresentation* m_representation = nullptr;
};
