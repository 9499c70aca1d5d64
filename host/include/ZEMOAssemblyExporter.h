// The host's assembly interfaces of a reading translator: the older one, which addresses
// assemblies, instances and parts by plain pointers, and the newer one, which addresses them
// by identifiers and hands every definition out as a document of its own. Both are export
// representations of a reader document; the host owns them through their reference counts.
//
// Placements. An instance places its definition in its parent's space by a map p -> t + s A p
// (A a 3x3 linear part, t a translation, s a uniform scale), as ZEMOMorph3D does. The old
// interface hands the map out as a ZEMOMorph3D; the new one as a ZEMOAssemblyComponentTransform
// of twelve numbers and a scale.
//
// Results: 0 success, 0x1000001 an object the interface does not have (the bases answer it for
// every query a translator does not override).
#pragma once

#include "Hb_String.h"
#include "ZEMIResult.h"
#include "ZEMODynamicArray.h"
#include "ZEMOGeom.h"
#include "ZEMOIdentifier.h"
#include "ZEMORepresentation.h"

#include <string>
#include <vector>

class ZEMOAttributeExporter;
class ZEMODocument;

/// The placement of an assembly component: twelve numbers and a scale. Element 3j + i
/// (i, j from 0 to 2) is element (row i, column j) of the linear part A, so the first nine
/// numbers hold A column by column; elements 9 to 11 are the translation t. A point p goes to
/// t + s A p. A new transform is the identity.
class ZEMOAssemblyComponentTransform {
public:
    ZEMOAssemblyComponentTransform();
    /// Takes the twelve numbers of `values`; 0, or 0x1000001 (nothing taken) for null.
    ZEMIResult Set(const double* values);
    /// The twelve numbers into `values` (room for twelve).
    void Get(double* values) const;
    /// Takes the scale; 0.
    ZEMIResult SetScale(double scale);
    double GetScale() const { return m_scale; }
    /// Element (row, column) of the linear part, both 0 to 2.
    double GetElement(int row, int column) const { return m_values[3 * column + row]; }
    ZEMOPoint3D GetTranslation() const { return ZEMOPoint3D(m_values[9], m_values[10], m_values[11]); }
    /// The image t + s A p of `p`.
    ZEMOPoint3D Apply(const ZEMOPoint3D& p) const;
    /// The same map as a morph.
    ZEMOMorph3D ToMorph() const;

private:
    double m_values[12];
    double m_scale = 1.0;
};

/// The older assembly interface. Assemblies, instances and parts are the translator's plain
/// pointers; an instance places either a part (a body, walked through the "BRep"
/// representation) or a sub-assembly. Every query of the base answers 0x1000001 and gives
/// nothing.
class ZEMOOldAssemblyExporter : public ZEMOExportRepresentation {
public:
    explicit ZEMOOldAssemblyExporter(ZEMODocument& document);
    const char* GetName() const override { return "ZEMOOldAssemblyExporter"; }

    /// The root assemblies, appended to `assemblies`.
    virtual ZEMIResult GetAssemblies(ZEMODynamicArray<void*>& assemblies);
    /// The assembly an instance places (null for a part instance).
    virtual ZEMIResult GetDefinition(void* instance, void*& definition);
    /// The parts an instance places, as a new array in place of `parts`.
    virtual ZEMIResult GetParts(void* instance, ZEMODynamicArray<void*>& parts);
    /// The instances of sub-assemblies of an assembly, appended to `instances`.
    virtual ZEMIResult GetSubAssemblyInstances(void* assembly, ZEMODynamicArray<void*>& instances);
    /// The instances of parts of an assembly, appended to `instances`.
    virtual ZEMIResult GetPartInstances(void* assembly, ZEMODynamicArray<void*>& instances);
    /// The placement of an instance in its parent.
    virtual ZEMIResult GetPlacement(void* instance, ZEMOMorph3D& placement);
    /// One name per sub-assembly instance of `assembly`, in the order of
    /// GetSubAssemblyInstances: "Assembly instance 1", "Assembly instance 2", ...; answers
    /// what GetSubAssemblyInstances answered.
    ZEMIResult GetAssemblyInstanceNames(void* assembly, std::vector<std::string>& names);
    /// The placement of an instance, as the host's assembly walk asks for it.
    virtual ZEMIResult GetInstancePlacement(void* instance, ZEMOMorph3D& placement);
    /// One name per part instance of `assembly`, in the order of GetPartInstances: "Part
    /// instance 1", ...; answers what GetPartInstances answered.
    ZEMIResult GetPartInstanceNames(void* assembly, std::vector<std::string>& names);
};

/// The newer assembly interface. Root instances place the root definitions; a definition is
/// an assembly (with components: instances of parts or of sub-assemblies) or a part; every
/// definition can be had as a document of its own, which the host releases through
/// ReleaseDocument. Every query of the base answers 0x1000001 and gives nothing.
class ZEMOAssemblyExporter : public ZEMOExportRepresentation {
public:
    /// The type texts of the identifiers the interface hands out for instances and
    /// definitions.
    static const char* const ZEMOAssemblyInstanceType;
    static const char* const ZEMOAssemblyDefinitionType;

    explicit ZEMOAssemblyExporter(ZEMODocument& document);
    const char* GetName() const override { return "ZEMOAssemblyExporter"; }

    virtual ZEMIResult GetNumberOfComponents(const ZEMOIdentifier& definition, int& count);
    virtual ZEMIResult GetNumberOfRootInstances(int& count);
    virtual ZEMIResult GetComponentAt(const ZEMOIdentifier& definition, int i, ZEMOIdentifier& component);
    virtual ZEMIResult GetRootInstanceAt(int i, ZEMOIdentifier& instance);
    virtual ZEMIResult GetFirstRootInstance(ZEMOIdentifier& instance);
    virtual ZEMIResult GetNextRootInstance(ZEMOIdentifier& instance);
    virtual ZEMIResult GetInstanceName(const ZEMOIdentifier& instance, ZEMOString& name);
    /// The names that say where an instance stands: the instance's own name, then its
    /// definition's name; each query that fails gives an empty text. Answers what the
    /// instance-name query answered.
    ZEMIResult GetExtendedInstanceNames(const ZEMOIdentifier& instance, std::vector<ZEMOString>& names);
    virtual ZEMIResult GetInstanceTransform(const ZEMOIdentifier& instance, ZEMOAssemblyComponentTransform& transform);
    virtual ZEMIResult GetInstanceDefinition(const ZEMOIdentifier& instance, ZEMOIdentifier& definition);
    virtual ZEMIResult GetDefinitionName(const ZEMOIdentifier& definition, ZEMOString& name);
    /// Where a definition stored as a file of its own would go: the directory of the
    /// document's file (none without one) joined with the definition's name made a safe file
    /// name: each character other than letters, digits, '-', '_', '.' and blanks becomes '_',
    /// a name that is empty or starts with '.' gets a leading '_', and the name is cut to 200
    /// bytes, so no name can reach outside that directory. Answers what the definition-name
    /// query answered (the path is left on a failure).
    ZEMIResult GetDefinitionStoragePath(const ZEMOIdentifier& definition, std::string& path);
    /// The document of a definition, made through the document factory; null when none.
    virtual ZEMIResult GetDefinitionDocument(const ZEMOIdentifier& definition, ZEMODocument*& document);
    /// Gives up a document GetDefinitionDocument handed out.
    virtual ZEMIResult ReleaseDocument(ZEMODocument* document);
    virtual ZEMIResult IsAssembly(const ZEMOIdentifier& definition, bool& isAssembly);
    virtual ZEMIResult GetAttributeExporter(ZEMOAttributeExporter*& exporter);
    virtual ZEMIResult GetInstanceVisibility(const ZEMOIdentifier& instance, bool& visible);
    /// The host's word of user data on a definition, as a pointer or as an integer.
    virtual ZEMIResult SetUserData(const ZEMOIdentifier& definition, void* data);
    virtual ZEMIResult SetUserData(const ZEMOIdentifier& definition, int data);
    /// The value parameter is taken by value, as the host's interface declares it: a
    /// translator fills its own copy and the caller receives nothing through it.
    virtual ZEMIResult GetUserData(const ZEMOIdentifier& definition, void* data);
    virtual ZEMIResult GetUserData(const ZEMOIdentifier& definition, int data);
    virtual const ZEMORepType& GetRepresentationType() const;
};
