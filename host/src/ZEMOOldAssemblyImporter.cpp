/*
 * Carries the assembly structure of a source document over in three passes. The assemblies are
 * first put in an order with sub-assemblies before the ones that place them; then each distinct
 * part body is imported once; then each assembly is created from its placed parts and the
 * sub-assemblies already created. The maps `made` and `created` lead from source pointers to
 * results and link the passes. At the end the assemblies made from the source's roots are added.
 */
#include "ZEMOOldAssemblyImporter.h"

#include "ZEMOAssemblyExporter.h"
#include "ZEMOBRepExporterWrapper.h"
#include "ZEMOReferenceCount.h"

#include <map>
#include <set>
#include <vector>

namespace {

/// The assemblies below `roots` (through their sub-assembly instances), each once, every one
/// after the assemblies it places. An assembly that reaches itself is not followed into again.
std::vector<void*> innermostFirst(ZEMOOldAssemblyExporter& source, const ZEMODynamicArray<void*>& roots)
{
    // `done` holds finished assemblies and `open` those on the current path; an assembly enters
    // `order` only once everything below it is finished.
    std::vector<void*> order;
    std::set<void*> done;
    std::set<void*> open;
    struct Walk {
        ZEMOOldAssemblyExporter& source;
        std::vector<void*>& order;
        std::set<void*>& done;
        std::set<void*>& open;
        void operator()(void* assembly)
        {
            // Stops at a null, at an assembly already finished, and at one still open, which means
            // it was reached from within itself. If A places B and C, and B places C, the order is
            // C, B, A.
            if (!assembly || done.count(assembly) || !open.insert(assembly).second)
                return;
            ZEMODynamicArray<void*> subs;
            source.GetSubAssemblyInstances(assembly, subs);
            for (int i = 0; i < subs.Count(); ++i) {
                void* definition = nullptr;
                source.GetDefinition(subs[i], definition);
                (*this)(definition);
            }
            open.erase(assembly);
            done.insert(assembly);
            order.push_back(assembly);
        }
    } walk{source, order, done, open};
    for (int i = 0; i < roots.Count(); ++i)
        walk(roots[i]);
    return order;
}

} // namespace

ZEMIResult ZEMODefaultOldAssemblyImporter::Import(ZEMOExportRepresentation* source, Hb_ImportContext* context)
{
    // dynamic_cast of a null pointer gives null, so a null source ends in the same error return as
    // one of another type.
    auto* assemblies = dynamic_cast<ZEMOOldAssemblyExporter*>(source);
    ZEMODocument* sourceDocument = assemblies ? assemblies->GetDocument() : nullptr;
    if (!sourceDocument)
        return 0x1000001;
    ZEMOExportRepresentation* brep = nullptr;
    // The result code is not looked at: what counts is whether `brep` now points to a
    // ZEMODefaultBRepExporter.
    sourceDocument->GetExportRep(ZEMORepType_BRep, brep);
    const ZEMOReferenceHandle holdBRep(brep);
    auto* bodies = dynamic_cast<ZEMODefaultBRepExporter*>(brep);
    if (!bodies)
        return 0x1000001;
    // Declared at function level because `context` may point to it through all the ImportPart
    // calls below.
    Hb_ImportContext own(GetDocument(), sourceDocument);
    if (!context)
        context = &own;

    ZEMODynamicArray<void*> roots;
    assemblies->GetAssemblies(roots);
    const std::vector<void*> order = innermostFirst(*assemblies, roots);

    // Every part body once, in the order first met.
    ZEMIResult answer = 0;
    std::map<void*, ZEMODynamicArray<void*>> made;
    // Both passes ask for the parts, and the second finds them in `made` by pointer, so the
    // exporter has to return the same pointers each time.
    auto partsOf = [&](void* instance) {
        ZEMODynamicArray<void*> parts;
        assemblies->GetParts(instance, parts);
        return parts;
    };
    for (void* assembly : order) {
        ZEMODynamicArray<void*> instances;
        assemblies->GetPartInstances(assembly, instances);
        for (int i = 0; i < instances.Count(); ++i) {
            const ZEMODynamicArray<void*> parts = partsOf(instances[i]);
            for (int k = 0; k < parts.Count(); ++k) {
                // The key is entered before the import runs, so a body whose import failed is not
                // tried again for its next instance.
                if (!parts[k] || made.count(parts[k]))
                    continue;
                ZEMOSingleBodyExporter part(*bodies, parts[k]);
                // A reference into a std::map stays valid while other keys are inserted.
                ZEMODynamicArray<void*>& built = made[parts[k]];
                const ZEMIResult result = ImportPart(&part, context, built);
                // The first nonzero result is kept and the import goes on with the remaining
                // parts; whatever was built is used either way.
                if (result != 0 && answer == 0)
                    answer = result;
                for (int b = 0; b < built.Count(); ++b)
                    m_parts.Add(built[b]);
            }
        }
    }

    // The assemblies from the innermost out.
    std::map<void*, void*> created;
    // Thanks to the order, a sub-assembly is in `created` before the assembly that places it is
    // handled, except where assemblies place each other in a circle.
    for (void* assembly : order) {
        ZEMODynamicArray<ZEMOMorph3D> partMorphs;
        ZEMODynamicArray<ZEMODynamicArray<void*>> partBodies;
        ZEMODynamicArray<ZEMOAssemblyNames> partNames;
        ZEMODynamicArray<void*> instances;
        assemblies->GetPartInstances(assembly, instances);
        for (int i = 0; i < instances.Count(); ++i) {
            ZEMOMorph3D placement;
            assemblies->GetPlacement(instances[i], placement);
            ZEMODynamicArray<void*> built;
            const ZEMODynamicArray<void*> parts = partsOf(instances[i]);
            for (int k = 0; k < parts.Count(); ++k) {
                const auto found = made.find(parts[k]);
                // One source part may have given several bodies or none. The instances share them:
                // a part placed three times is built once and listed three times.
                for (int b = 0; found != made.end() && b < found->second.Count(); ++b)
                    built.Add(found->second[b]);
            }
            // The three arrays run in parallel, one entry per instance, so an instance without
            // bodies is added too.
            partMorphs.Add(placement);
            partBodies.Add(built);
            partNames.Add(ZEMOAssemblyNames());
        }
        ZEMODynamicArray<ZEMOMorph3D> subMorphs;
        ZEMODynamicArray<void*> subs;
        ZEMODynamicArray<ZEMOAssemblyNames> subNames;
        ZEMODynamicArray<void*> subInstances;
        assemblies->GetSubAssemblyInstances(assembly, subInstances);
        for (int i = 0; i < subInstances.Count(); ++i) {
            void* definition = nullptr;
            assemblies->GetDefinition(subInstances[i], definition);
            const auto found = created.find(definition);
            if (found == created.end() || !found->second)
                continue; // a sub-assembly that reaches its own parent is not placed
            ZEMOMorph3D placement;
            assemblies->GetPlacement(subInstances[i], placement);
            // Added only after the checks above, so a skipped instance leaves no gap between the
            // three parallel arrays.
            subMorphs.Add(placement);
            subs.Add(found->second);
            subNames.Add(ZEMOAssemblyNames());
        }
        void* assemblyMade = CreateAssembly(assembly, nullptr, partMorphs, partBodies, partNames, subMorphs, subs, subNames);
        // A null result is recorded as well; the null test above then keeps it out of the
        // assemblies that place it.
        created[assembly] = assemblyMade;
        if (assemblyMade)
            m_assemblies.Add(assemblyMade);
    }
    // Roots go last and in source order. A root that is also placed inside another assembly is
    // still added here.
    for (int i = 0; i < roots.Count(); ++i) {
        const auto found = created.find(roots[i]);
        if (found != created.end() && found->second)
            AddAssembly(found->second);
    }
    // Zero, or the first nonzero code from ImportPart; the assemblies are created in both cases.
    return answer;
}
