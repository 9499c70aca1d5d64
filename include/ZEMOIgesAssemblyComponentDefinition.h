// The component definition: the common base of body tags and assembly tags, the object the
// host's assembly interfaces see as the definition behind a component. It carries a name and
// one word of host user data.
//
// Virtual operations, after those of IGES_EntityTag: SetName, GetName. The definition keeps the
// base's getType (any other tag), setAttribs and getIGESEntity; IsAssembly asks getType.
#pragma once

#include "Hb_String.h"
#include "IGES_EntityTag.h"
#include "ZEMIResult.h"

#include <cstdint>

/// Base of IGES_BodyTag and IGES_AssemblyTag.
class ZEMOIgesAssemblyComponentDefinition : public IGES_EntityTag {
public:
    /// No user data, empty name.
    ZEMOIgesAssemblyComponentDefinition() = default;
    ZEMOIgesAssemblyComponentDefinition(const ZEMOIgesAssemblyComponentDefinition&) = default;
    ZEMOIgesAssemblyComponentDefinition& operator=(const ZEMOIgesAssemblyComponentDefinition&) = default;
    ~ZEMOIgesAssemblyComponentDefinition() override = default;

    /// Stores the name; answers success.
    virtual ZEMIResult SetName(const ZEMOString& name);
    /// Copies the name into `name`; answers success.
    virtual ZEMIResult GetName(ZEMOString& name);
    /// The host base's name of the reference count (kept visible beside the component name).
    using ZEMOReferenceCount::GetName;

    void SetUserData(void* data) { m_userData = data; }
    /// Stores `value` in the low 32 bits of the user-data word (the high bits become 0).
    void SetUserData(int value);
    void GetUserData(void*& data) const { data = m_userData; }
    /// The low 32 bits of the user-data word.
    void GetUserData(int& value) const;
    /// True exactly when getType answers ASSEMBLY_TYPE.
    bool IsAssembly() const { return getType() == ASSEMBLY_TYPE; }

private:
    void* m_userData = nullptr;
    ZEMOString m_name;
};
