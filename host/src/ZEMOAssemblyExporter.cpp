/*
 * Gives assembly exporters their default behaviour and a small placement type. The plain queries
 * answer kNotGiven, while the name and storage-path helpers are built on those queries and turn a
 * failed one into an empty name, an empty list or an early return. The component transform keeps
 * 12 numbers and a separate scale, which come together when a ZEMOMorph3D is built from them.
 */
#include "ZEMOAssemblyExporter.h"

#include "ZEMODocument.h"
#include "ZEMORepType.h"

#include <cctype>

namespace {

// Nonzero, so code that tests code() against 0 takes it as a failure.
constexpr int kNotGiven = 0x1000001;

/// `count` names "<prefix> 1", "<prefix> 2", ... into `names`.
void numberedNames(const char* prefix, int count, std::vector<std::string>& names)
{
    // Clearing first drops names from an earlier call, so a count of zero leaves the list empty.
    names.clear();
    for (int i = 1; i <= count; ++i)
        names.push_back(std::string(prefix) + " " + std::to_string(i));
}

/// `name` as one safe file name (see GetDefinitionStoragePath).
std::string safeFileName(const std::string& name)
{
    std::string out;
    // The loop works on bytes, not characters: in the "C" locale a two-byte UTF-8 letter becomes
    // two underscores.
    for (char c : name) {
        // isalnum is undefined for negative values other than EOF, and plain char may be signed.
        const unsigned char u = static_cast<unsigned char>(c);
        // Slashes and backslashes are not in the kept set, so "a/b" becomes "a_b" and the result
        // stays a single path component.
        out += std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == ' ' ? c : '_';
        // The limit counts bytes and is tested before the underscore below may be added, so the
        // longest result has 201.
        if (out.size() >= 200)
            break;
    }
    // The empty test must come first, as out[0] needs a character. The prefix also keeps "." and
    // ".." from acting as directories: ".." becomes "_..".
    if (out.empty() || out[0] == '.')
        out.insert(out.begin(), '_');
    return out;
}

} // namespace

// ---- Transform -------------------------------------------------------------------------------

ZEMOAssemblyComponentTransform::ZEMOAssemblyComponentTransform() : m_values{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0} {}

// Expects at least 12 values. Null is refused and leaves the stored ones as they were; the scale
// is not touched here.
ZEMIResult ZEMOAssemblyComponentTransform::Set(const double* values)
{
    if (!values)
        return kNotGiven;
    for (int i = 0; i < 12; ++i)
        m_values[i] = values[i];
    return 0;
}

// The caller provides room for 12 doubles. The scale is not among them.
void ZEMOAssemblyComponentTransform::Get(double* values) const
{
    for (int i = 0; i < 12; ++i)
        values[i] = m_values[i];
}

// Kept apart from the 12 values and stored unchecked; it takes effect when ToMorph passes it on.
ZEMIResult ZEMOAssemblyComponentTransform::SetScale(double scale)
{
    m_scale = scale;
    return 0;
}

// Built afresh from the stored values on each call, so a later Set or SetScale shows in the next
// result but not in a morph already handed out.
ZEMOMorph3D ZEMOAssemblyComponentTransform::ToMorph() const
{
    ZEMOAffine3D affine;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            affine.SetElement(row, column, GetElement(row, column));
    return ZEMOMorph3D(affine, GetTranslation(), m_scale);
}

// Builds a new morph for each point; for many points, take ToMorph once and apply that.
ZEMOPoint3D ZEMOAssemblyComponentTransform::Apply(const ZEMOPoint3D& p) const
{
    return ToMorph().Apply(p);
}

// ---- Old interface ---------------------------------------------------------------------------

ZEMOOldAssemblyExporter::ZEMOOldAssemblyExporter(ZEMODocument& document)
    : ZEMOExportRepresentation(document, ZEMORepType_OldAssembly)
{
}

ZEMIResult ZEMOOldAssemblyExporter::GetAssemblies(ZEMODynamicArray<void*>&) { return kNotGiven; }
ZEMIResult ZEMOOldAssemblyExporter::GetDefinition(void*, void*& definition)
{
    // Cleared so that a caller who overlooks the result does not go on with a stale pointer.
    definition = nullptr;
    return kNotGiven;
}
ZEMIResult ZEMOOldAssemblyExporter::GetParts(void*, ZEMODynamicArray<void*>&) { return kNotGiven; }
ZEMIResult ZEMOOldAssemblyExporter::GetSubAssemblyInstances(void*, ZEMODynamicArray<void*>&) { return kNotGiven; }
ZEMIResult ZEMOOldAssemblyExporter::GetPartInstances(void*, ZEMODynamicArray<void*>&) { return kNotGiven; }
ZEMIResult ZEMOOldAssemblyExporter::GetPlacement(void*, ZEMOMorph3D&) { return kNotGiven; }
ZEMIResult ZEMOOldAssemblyExporter::GetInstancePlacement(void*, ZEMOMorph3D&) { return kNotGiven; }

// Makes one name per entry the query left in the array, numbered by position. The list is
// rewritten even when the query fails, and the query's result is passed on unchanged.
ZEMIResult ZEMOOldAssemblyExporter::GetAssemblyInstanceNames(void* assembly, std::vector<std::string>& names)
{
    ZEMODynamicArray<void*> instances;
    const ZEMIResult result = GetSubAssemblyInstances(assembly, instances);
    numberedNames("Assembly instance", instances.Count(), names);
    return result;
}

// Same scheme over the part instances. A name reflects only the position in the query's order, so
// it changes when that order does.
ZEMIResult ZEMOOldAssemblyExporter::GetPartInstanceNames(void* assembly, std::vector<std::string>& names)
{
    ZEMODynamicArray<void*> instances;
    const ZEMIResult result = GetPartInstances(assembly, instances);
    numberedNames("Part instance", instances.Count(), names);
    return result;
}

// ---- New interface ---------------------------------------------------------------------------

const char* const ZEMOAssemblyExporter::ZEMOAssemblyInstanceType = "ZEMOAssemblyInstance";
const char* const ZEMOAssemblyExporter::ZEMOAssemblyDefinitionType = "ZEMOAssemblyDefinition";

ZEMOAssemblyExporter::ZEMOAssemblyExporter(ZEMODocument& document)
    : ZEMOExportRepresentation(document, ZEMORepType_NewAssembly)
{
}

// Like its neighbours, leaves the output as the caller set it, so the result must be tested before
// the count is read.
ZEMIResult ZEMOAssemblyExporter::GetNumberOfComponents(const ZEMOIdentifier&, int&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetNumberOfRootInstances(int&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetComponentAt(const ZEMOIdentifier&, int, ZEMOIdentifier&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetRootInstanceAt(int, ZEMOIdentifier&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetFirstRootInstance(ZEMOIdentifier&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetNextRootInstance(ZEMOIdentifier&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetInstanceName(const ZEMOIdentifier&, ZEMOString&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetInstanceTransform(const ZEMOIdentifier&, ZEMOAssemblyComponentTransform&)
{
    return kNotGiven;
}
ZEMIResult ZEMOAssemblyExporter::GetInstanceDefinition(const ZEMOIdentifier&, ZEMOIdentifier&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetDefinitionName(const ZEMOIdentifier&, ZEMOString&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetDefinitionDocument(const ZEMOIdentifier&, ZEMODocument*& document)
{
    document = nullptr;
    return kNotGiven;
}
// Leaves the document alone; nothing is freed here.
ZEMIResult ZEMOAssemblyExporter::ReleaseDocument(ZEMODocument*) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::IsAssembly(const ZEMOIdentifier&, bool&) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetAttributeExporter(ZEMOAttributeExporter*& exporter)
{
    exporter = nullptr;
    return kNotGiven;
}
ZEMIResult ZEMOAssemblyExporter::GetInstanceVisibility(const ZEMOIdentifier&, bool&) { return kNotGiven; }
// Stores nothing, which matches GetUserData having nothing to hand back.
ZEMIResult ZEMOAssemblyExporter::SetUserData(const ZEMOIdentifier&, void*) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::SetUserData(const ZEMOIdentifier&, int) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetUserData(const ZEMOIdentifier&, void*) { return kNotGiven; }
ZEMIResult ZEMOAssemblyExporter::GetUserData(const ZEMOIdentifier&, int) { return kNotGiven; }
// Must stay the same type that the constructor passes to the base class.
const ZEMORepType& ZEMOAssemblyExporter::GetRepresentationType() const { return ZEMORepType_NewAssembly; }

// Yields exactly two entries: the instance's own name, then its definition's name. Only the first
// query decides the result, so an instance "Bolt" without a definition gives "Bolt", an empty
// string and success.
ZEMIResult ZEMOAssemblyExporter::GetExtendedInstanceNames(const ZEMOIdentifier& instance,
                                                          std::vector<ZEMOString>& names)
{
    names.clear();
    ZEMOString own;
    const ZEMIResult result = GetInstanceName(instance, own);
    // The empty placeholder keeps the definition's name at index 1 when the instance has no name.
    names.push_back(result.code() == 0 ? own : ZEMOString());
    ZEMOIdentifier definition;
    ZEMOString definitionName;
    // The name is asked for only once the definition is known. Resetting it afterwards discards
    // anything a failed call may have written.
    if (GetInstanceDefinition(instance, definition).code() != 0 || GetDefinitionName(definition, definitionName).code() != 0)
        definitionName = ZEMOString();
    names.push_back(definitionName);
    return result;
}

// Joins the directory of the document's file with the cleaned definition name: "/models/top.asm"
// and "Bolt M6/20" give "/models/Bolt M6_20". No extension is added, and path is left alone when
// the name is not given.
ZEMIResult ZEMOAssemblyExporter::GetDefinitionStoragePath(const ZEMOIdentifier& definition, std::string& path)
{
    ZEMOString name;
    const ZEMIResult result = GetDefinitionName(definition, name);
    if (result.code() != 0)
        return result;
    std::string directory;
    // Without a document, or without a slash in its path, the directory stays empty and the result
    // is a bare file name.
    if (const ZEMODocument* document = GetDocument()) {
        const std::string file = document->GetFilePath().str();
        const std::size_t slash = file.find_last_of('/');
        // The + 1 keeps the slash, so a file directly under the root yields "/" and not an empty
        // directory.
        if (slash != std::string::npos)
            directory = file.substr(0, slash + 1);
    }
    path = directory + safeFileName(name.toUtf8());
    return result;
}
