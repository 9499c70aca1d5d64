// The writing side of the IGES document: collecting the bodies and assemblies the importers
// build, bringing them to the write unit and saving them as one IGES file.
#include "IGES_DocumentTag.h"

#include "IGES_AssemblyTag.h"
#include "IGES_Def.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_TaskEvents.h"
#include "ZEMOConverter.h"
#include "ZEMOEvent.h"
#include "ZEMOFilePath.h"
#include "ZEMOIgesAssemblyImporter.h"
#include "ZEMOIgesBRepImporter.h"
#include "ZEMOLocale.h"
#include "iges_api_write.h"
#include "iges_morph.h"
#include "iges_subfigdef_308.h"
#include "iges_subfiginst_408.h"

#include <memory>
#include <new>

// Picks the importer by `type` alone, and `rep` is null for an unsupported type. A result of 0
// means only that the type is supported: the allocation is non-throwing, so the caller still has
// to test `rep` for null.
ZEMIResult IGES_DocumentTag::GetGridalImportRep(ZEMORepType& type, ZEMOImportRepresentation*& rep)
{
    rep = nullptr;
    if (type == ZEMORepType_BRep) {
        rep = new (std::nothrow) ZEMOIgesBRepImporter(*this);
        return 0;
    }
    if (type == ZEMORepType_OldAssembly) {
        rep = new (std::nothrow) ZEMOIgesAssemblyImporter(*this);
        return 0;
    }
    return 0x1000004;
}

// The cast is unchecked, so `body` must really point to an IGES_BodyTag; a pointer of another type
// compiles and then gives undefined behaviour.
bool IGES_DocumentTag::AddBody(void* body)
{
    return appendSolid(IGES_BodyTagHandle(static_cast<IGES_BodyTag*>(body)));
}

bool IGES_DocumentTag::AddAssembly(void* assembly)
{
    return appendAssembly(IGES_AssemblyTagHandle(static_cast<IGES_AssemblyTag*>(assembly)));
}

IGES_BodyTagHandle IGES_DocumentTag::createSolid() { return IGES_BodyTagHandle(new IGES_BodyTag()); }

// Unlike createSolid, which throws when memory runs out, this hands back a raw pointer that is
// null on failure.
IGES_BodyTag* IGES_DocumentTag::createCocoon() { return new (std::nothrow) IGES_BodyTag(); }

// The body is not split: the result has exactly one entry, the handle passed in, even when that
// handle is not valid.
ZEMODynamicArray<IGES_BodyTagHandle> IGES_DocumentTag::extractSolids(IGES_BodyTagHandle body)
{
    ZEMODynamicArray<IGES_BodyTagHandle> solids;
    solids.Add(body);
    return solids;
}

namespace {

/// A new 308 of `depth` named "DEFAULT", valid.
iges_subfigdef_308Handle newDefinition(int depth)
{
    iges_subfigdef_308Handle definition(new iges_subfigdef_308());
    definition->setDepth(depth);
    definition->setValidity(true);
    return definition;
}

/// A new 408 of `definition` at the origin with scale 1, placed by a 124 of `morph` unless it
/// is the identity, appended to the members of `owner`.
void placeIn(const iges_subfigdef_308Handle& owner, const iges_subfigdef_308Handle& definition, const ZEMOMorph3D& morph)
{
    iges_subfiginst_408Handle instance(new iges_subfiginst_408(definition, 0.0, 0.0, 0.0, 1.0));
    if (!morph.isIdentity())
        instance->setTransform(getXformFromMorph(morph));
    owner->addEntity(instance);
}

} // namespace

// Builds one definition for the assembly and fills it with instances, first of the parts' bodies
// and then of the subassemblies. The new tag is only returned; it joins the document's list
// through AddAssembly.
IGES_AssemblyTagHandle IGES_DocumentTag::createAssembly(const ZEMOMorph3D& assemblyMorph,
                                                        ZEMODynamicArray<ZEMOMorph3D> partMorphs,
                                                        ZEMODynamicArray<ZEMODynamicArray<IGES_BodyTagHandle>> partBodies,
                                                        ZEMODynamicArray<ZEMOMorph3D> subMorphs,
                                                        ZEMODynamicArray<IGES_AssemblyTagHandle> subAssemblies)
{
    const iges_subfigdef_308Handle assembly = newDefinition(1);
    if (!assemblyMorph.isIdentity())
        assembly->setTransform(getXformFromMorph(assemblyMorph));
    for (int i = 0; i < partBodies.Count(); ++i) {
        // An index without an entry in `partMorphs` gets a default morph, so the list of morphs
        // may be shorter than the list of parts. All bodies of one part share this placement.
        const ZEMOMorph3D placement = partMorphs.ptr(i) ? partMorphs[i] : ZEMOMorph3D();
        for (int k = 0; k < partBodies[i].Count(); ++k) {
            const IGES_BodyTagHandle& body = partBodies[i][k];
            if (!body.IsValid())
                continue;
            // A body gets one definition however often it is placed, because `instMap` remembers
            // it across calls. A body used in two parts with different morphs gives one 308 and
            // two 408s. The entities are collected on first use only, so a body must have its full
            // geometry before it is first placed.
            iges_subfigdef_308Handle* known = instMap.Lookup(body);
            iges_subfigdef_308Handle part = known ? *known : iges_subfigdef_308Handle();
            if (!part.IsValid()) {
                part = newDefinition(0);
                const ZEMODynamicArray<iges_entityHandle> entities = body->getEnt();
                for (int e = 0; e < entities.Count(); ++e)
                    part->addEntity(entities[e]);
                instMap.Insert(body, part);
            }
            placeIn(assembly, part, placement);
        }
    }
    for (int k = 0; k < subAssemblies.Count(); ++k) {
        // The subassembly's own definition is referenced, not copied, so its tag must have been
        // created earlier. Invalid handles are skipped without shifting the pairing of `subMorphs`
        // and `subAssemblies`.
        if (subAssemblies[k].IsValid())
            placeIn(assembly, subAssemblies[k]->getSubFigDef(), subMorphs.ptr(k) ? subMorphs[k] : ZEMOMorph3D());
    }
    return IGES_AssemblyTag::make(assembly, IGES_InstanceTagHandle());
}

ZEMIResult IGES_DocumentTag::PostProcess()
{
    char* name = nullptr;
    IGES_OptionDoc::getIGESUnitForWrite(name);
    // Takes over the buffer that the option call allocated, so that it is freed on return. Being
    // declared before `target`, it also outlives it.
    const std::unique_ptr<char[]> owned(name);
    // The target joins the write unit's name to the scale the document has now. It must be built
    // before SetUnit below, which can change that scale.
    const Hb_Unit target(name, getUnit().getScale());

    const ZEMOConverter* converter = GetTranslationContext();
    const ZEMODocument* input = converter ? converter->GetInputDocument() : nullptr;
    Hb_Unit inputUnit;
    // The input document's unit replaces the current one only when it can be read. applyUnit then
    // takes it from getUnit() as the unit to convert from.
    if (input && input->GetUnit(inputUnit) == 0)
        SetUnit(inputUnit);
    applyUnit(target);
    // The roots are prepared after the conversion, so this step sees assemblies already in the
    // target unit.
    if (IGES_Def::current_status == IGES_Def::STATUS_WRITING)
        IGES_AssemblyTag::prepareRootAssembliesForIgesWrite(m_assemblies);
    ZEMOEndIgesConversionTaskEvt::Fire(this, 0);
    return 0;
}

// Scales bodies and assemblies by one common factor and then records the target as the unit. On
// either early return the geometry, the stored unit and the write option all stay as they were.
void IGES_DocumentTag::applyUnit(const Hb_Unit& target)
{
    const Hb_Unit unit = getUnit();
    if (unit.getName()[0] == target.getName()[0] && unit.getScale() == target.getScale())
        return;
    double userScale = 1.0;
    IGES_OptionDoc::getReadUserScale(userScale);
    ZEMOMorph3D m;
    // The user's read scale is folded into the unit factor: a unit mapping of 25.4 with a user
    // scale of 2 scales by 50.8. If the option call leaves `userScale` alone, the preset 1.0 has
    // no effect.
    m.Scale(unit.mapTo(target) * userScale);
    if (m.isIdentity())
        return;
    for (int i = 0; i < m_bodies.Count(); ++i)
        m_bodies[i]->apply(m);
    StoreUnit(target);
    for (int i = 0; i < m_assemblies.Count(); ++i)
        m_assemblies[i]->applyUnit(m, false);
    IGES_OptionDoc::setIGESUnitForWrite(normalisedUnitName(target.getName()));
}

ZEMIResult IGES_DocumentTag::Save()
{
    // The guard restores the host's locale also when the write is aborted.
    const ZEMOLocale::NumericC portable;
    // The call must stay inside the guard's scope. Under a locale with a decimal comma, 1.5 could
    // be printed as 1,5, and a comma is the default parameter delimiter in IGES.
    return save() ? 0 : 0x1000002;
}

// Gathers the entities to write, bodies first and then assemblies. Though the method is const, it
// changes the entities themselves by setting their root flag and status, so it belongs directly
// before a write.
ZEMODynamicArray<iges_entityHandle> IGES_DocumentTag::markRoots() const
{
    ZEMODynamicArray<iges_entityHandle> roots;
    auto mark = [&roots](const ZEMODynamicArray<iges_entityHandle>& entities) {
        for (int k = 0; k < entities.Count(); ++k) {
            if (!entities[k].IsValid())
                continue;
            entities[k]->set_root(1);
            entities[k]->set_iges_status(0);
            roots.Add(entities[k]);
        }
    };
    for (int i = 0; i < m_bodies.Count(); ++i)
        mark(m_bodies[i]->getEnt());
    for (int i = 0; i < m_assemblies.Count(); ++i)
        mark(m_assemblies[i]->getEnt());
    return roots;
}

namespace {

void startWriteObservers()
{
    IGES_OptionDoc::WritePhase.setMax(-1);
    IGES_ObserverUtil::IgesWritePhase.setMax(-1);
    IGES_ObserverUtil::writePhaseCount = 0;
}

/// The observers after a write of `roots` entities that answered `written`.
void reportWrite(int written, int roots)
{
    if (written) {
        IGES_ObserverUtil::IgesWritePhase.setDone(roots);
    } else {
        IGES_ObserverUtil::IgesWritePhase.setDone(-1);
        IGES_ObserverUtil::IgesWritePhase.setDone(-1);
    }
    IGES_ObserverUtil::IgesWritePhase.setOver();
}

} // namespace

bool IGES_DocumentTag::save()
{
    startWriteObservers();
    ZEMODynamicArray<iges_entityHandle> roots = markRoots();
    const ZEMOFilePath path = GetSaveName();
    int written = 0;
    int answer = 0;
    // A named file is written beside itself and renamed into place when finished, so a write
    // that fails leaves the file that was there untouched; without a name the host's stream
    // takes the file.
    if (!path.str().empty())
        answer = api_iges_write(path, roots, written, 0);
    else
        answer = api_iges_write(GetFilePointer(), "NoName", roots, written, 0);
    // Taken before the list is cleared below, since the report needs the number of roots.
    const int count = roots.Count();
    reportWrite(answer, count);
    roots.Clear();
    IGES_OptionDoc::WritePhase.setOver();
    // The total counts tags, not roots: three bodies and one assembly give 4, however many
    // entities they hold. The event is fired after a failed write too.
    ZEMOConversionSummaryEvent::Fire(m_bodies.Count() + m_assemblies.Count(), -1, nullptr, false);
    return answer != 0;
}

// Writes to the given stream whatever save name the document has, and fires no summary event. The
// stream is not closed here.
bool IGES_DocumentTag::save(FILE* stream)
{
    startWriteObservers();
    ZEMODynamicArray<iges_entityHandle> roots = markRoots();
    int written = 0;
    const int answer = api_iges_write(stream, "NoName", roots, written, 0);
    reportWrite(answer, roots.Count());
    IGES_OptionDoc::WritePhase.setOver();
    roots.Clear();
    IGES_OptionDoc::WritePhase.setOver();
    return answer != 0;
}
