// The read driver: the seven passes over the directory-entry table, the masks, readability and
// the degenerate-curve test.
#include "iges_read.h"

#include "Hb_ErrMgr.h"
#include "IGES_EntityTypes.h"
#include "iges_abort.h"
#include "iges_associate_402.h"
#include "iges_curve.h"
#include "iges_curve_read_ahead.h"
#include "iges_entity.h"
#include "iges_entity_registry.h"
#include "iges_externalref_416.h"
#include "iges_factories.h"
#include "iges_mask.h"
#include "iges_options.h"
#include "iges_ParamReader.h"
#include "iges_scan.h"
#include "iges_subfigarray_base.h"
#include "iges_surface.h"

#include <optional>

namespace {

constexpr int kTypeCopious = 106;
constexpr int kTypePoint = 116;
constexpr int kTypeBoundedSurface = 143;
constexpr int kTypeTrimmedSurface = 144;
constexpr int kTypeSolid = 186;
constexpr int kTypeGroup = 402;
constexpr int kTypeInstance = 408;
constexpr int kTypeRectangularArray = 412;
constexpr int kTypeCircularArray = 414;
constexpr int kTypeShell = 514;

bool isFreeSurfaceType(int type)
{
    switch (type) {
    case 108: case 114: case 118: case 120: case 122: case 128:
    case 140: case 190: case 192: case 194: case 196: case 198:
        return true;
    default:
        return false;
    }
}

/// Copious-data forms whose root curves become separate lines: 20, 21 and 31 to 38.
bool isCopiousLinesForm(int form)
{
    return form == 20 || form == 21 || (form >= 31 && form <= 38);
}

int firstLine(int index)
{
    return 2 * index + 1;
}

bool isMasked(iges_scan& scan, int index)
{
    return iges_isMaskedByType(scan, index) || iges_isMaskedByDE(index);
}

/// Entry `index` is one the passes 2 to 7 take: not processed and not masked.
bool isFreeEntry(iges_scan& scan, int index)
{
    return scan.is_processed(index) == 0 && !isMasked(scan, index);
}

/// The class's row of `type` (the first one; the passes' types are not chosen by form).
const iges_entityType* rowOf(int type)
{
    return iges_entityRegistry::findType(type);
}

/// Entry `index` built by its class's reading constructor, outside the entity cache; empty
/// when the class has no row.
iges_entityHandle buildDirect(iges_scan& scan, int index)
{
    const iges_entityType* row = rowOf(scan.get_entity_type(index));
    return row && row->m_read ? row->m_read(firstLine(index), scan) : iges_entityHandle();
}

bool isValidFree(const iges_entityHandle& entity)
{
    return entity.IsValid() && entity->is_Valid() && !entity->isInList();
}

/// Counts a blanked entity that a pass built and that is in no list yet.
void countHidden(const iges_entityHandle& entity)
{
    if (entity->hidden() != 0)
        ++iges_options::n_root_entities_hidden;
}

bool isReadableRoot(const iges_entityHandle& entity)
{
    return entity->isa_root() != 0 && iges_isReadable(entity);
}

/// Appends `entity` to the output with its in-list flag; `roots` grows by one.
void append(const iges_entityHandle& entity, int& roots, ZEMODynamicArray<iges_entityHandle>& out)
{
    out.Add(entity);
    entity->setInlist(true);
    ++roots;
}

void handOut(const iges_entityHandle& entity, int& roots, ZEMODynamicArray<iges_entityHandle>& out)
{
    append(entity, roots, out);
    Hb_ErrMgr::checkAbort();
}

void emptySlot(iges_scan& scan, int index)
{
    iges_setEntitySlot(scan.entity_slot(index), iges_entityHandle());
}

/// The passes that build a structure by its constructor and hand out the readable roots after
/// convert(): solids, trimmed and bounded surfaces (and the instances of pass 1).
void readStructure(const iges_entityHandle& entity, int& roots,
                   ZEMODynamicArray<iges_entityHandle>& out)
{
    if (!isValidFree(entity))
        return;
    countHidden(entity);
    if (isReadableRoot(entity)) {
        entity->convert();
        handOut(entity, roots, out);
    }
}

void readStructuresOfType(int type, iges_scan& scan, int& roots,
                          ZEMODynamicArray<iges_entityHandle>& out)
{
    for (int i = 0; i < scan.get_no_of_entities(); ++i)
        if (scan.get_entity_type(i) == type && isFreeEntry(scan, i))
            readStructure(buildDirect(scan, i), roots, out);
}

/// Expands an array of subfigure instances into its singular instances, appended as roots.
void readInstanceArray(iges_scan& scan, int index, int& roots,
                       ZEMODynamicArray<iges_entityHandle>& out)
{
    iges_entityHandle array = buildDirect(scan, index);
    if (!array.IsValid() || !array->is_Valid())
        return;
    countHidden(array);
    const iges_entityType* row = rowOf(scan.get_entity_type(index));
    if (!row || !row->m_expandArray)
        return;
    ZEMODynamicArray<iges_entityHandle> instances;
    row->m_expandArray(*array, instances);
    // The roots are the instances the array actually places: a DO-DON'T list with repeated
    // or out-of-range positions selects fewer positions than its count says. Instances over a
    // definition that could not be read are invalid and, like every invalid entity, not
    // handed out.
    for (int k = 0; k < instances.Count(); ++k)
        if (instances[k].IsValid() && instances[k]->is_Valid())
            append(instances[k], roots, out);
    Hb_ErrMgr::checkAbort();
}

/// Sets ir_copious_to_many off when it goes out of scope, on every way out.
class CopiousToManyOffAtExit {
public:
    CopiousToManyOffAtExit() = default;
    ~CopiousToManyOffAtExit() { iges_options::set_ir_copious_to_many(0); }
    CopiousToManyOffAtExit(const CopiousToManyOffAtExit&) = delete;
    CopiousToManyOffAtExit& operator=(const CopiousToManyOffAtExit&) = delete;
};

/// The entity cache from its creation to the release of both tables, on every way out.
class ReadTablesScope {
public:
    explicit ReadTablesScope(iges_scan& scan) : m_scan(scan)
    {
        scan.create_entity_table();
        iges_base_entity::beginClaims(scan);
    }
    ~ReadTablesScope()
    {
        iges_base_entity::endClaims(m_scan);
        m_scan.release_de_table();
        m_scan.release_entity_table();
    }
    ReadTablesScope(const ReadTablesScope&) = delete;
    ReadTablesScope& operator=(const ReadTablesScope&) = delete;

private:
    iges_scan& m_scan;
};

} // namespace

// ---- Driver ----------------------------------------------------------------------------------

int iges_readEntities(iges_scan& scan, int& roots, ZEMODynamicArray<iges_entityHandle>& out)
{
    // Pass 7 leaves the option off; this leaves it off also when a pass throws or the read
    // ends early.
    CopiousToManyOffAtExit copiousOff;
    ReadTablesScope tables(scan);
    // Curves that pass 7 reads and drops are read again by the structures that take them
    // later: their records are kept meanwhile.
    iges_recordMemoScope memo(scan);
    roots = 0;
    // A top-level read opens the instance budget of its arrays and the record of the files its
    // external references read; nested reads share both.
    static int depth = 0;
    struct Nesting {
        Nesting()
        {
            if (depth++ == 0) {
                iges_arrayInstanceBudget::open();
                iges_externalref_416::beginTopLevelRead();
            }
        }
        ~Nesting()
        {
            if (--depth == 0) {
                iges_arrayInstanceBudget::close();
                iges_externalref_416::endTopLevelRead();
            }
        }
    } nesting;

    using Pass = int (*)(iges_scan&, int&, ZEMODynamicArray<iges_entityHandle>&);
    struct Step {
        Pass pass;
        int (*enabled)();
    };
    const Step steps[] = {
        {&iges_readSubfigureInstancesPass, &iges_options::get_ir_read_Subfig},
        {&iges_readFreeShellsPass, nullptr},
        {&iges_readGroupsPass, &iges_options::get_ir_read_GroupEnt},
        {&iges_readSolidsPass, &iges_options::get_ir_read_MSBO},
        {&iges_readTrimmedSurfacesPass, &iges_options::get_ir_read_TrimSurf},
        {&iges_readFreeSurfacesPass, &iges_options::get_ir_read_FreeSurf},
        {&iges_readCurvesPointsAnnotationsPass, nullptr},
    };
    for (const Step& step : steps) {
        if (step.enabled && step.enabled() == 0)
            continue;
        const int answer = step.pass(scan, roots, out);
        if (answer != 1)
            return answer;
        if (iges_isAborted())
            return 0;
    }
    iges_takeUnclaimedGroupMembers(scan, roots, out);
    return iges_isAborted() ? 0 : 1;
}

void iges_takeUnclaimedGroupMembers(iges_scan& scan, int& roots,
                                    ZEMODynamicArray<iges_entityHandle>& out)
{
    for (int i = 0; i < out.Count();) {
        // Only an entity of type 402 can be a group: the type is asked first, as the cast is
        // slow for the many roots of other types.
        iges_entity* root = out[i].get();
        auto* group = root && root->entity_id() == iges_associate_402::kType
                          ? dynamic_cast<iges_associate_402*>(root)
                          : nullptr;
        if (group && group->takeUnclaimedMembers(scan) < 1) {
            // A group whose members were all set aside and then claimed, or refused, holds
            // nothing: it is no root.
            out[i]->setInlist(false);
            out.RemoveAt(i);
            --roots;
            continue;
        }
        ++i;
    }
}

// ---- Passes ----------------------------------------------------------------------------------

int iges_readSubfigureInstancesPass(iges_scan& scan, int& roots,
                                    ZEMODynamicArray<iges_entityHandle>& out)
{
    for (int i = 0; i < scan.get_no_of_entities(); ++i) {
        const int type = scan.get_entity_type(i);
        const bool instances = type == kTypeInstance || type == kTypeRectangularArray ||
                               type == kTypeCircularArray;
        if (!instances || isMasked(scan, i))
            continue;
        if (type == kTypeInstance)
            readStructure(buildDirect(scan, i), roots, out);
        else
            readInstanceArray(scan, i, roots, out);
    }
    return 1;
}

int iges_readFreeShellsPass(iges_scan& scan, int& roots, ZEMODynamicArray<iges_entityHandle>& out)
{
    const iges_entityType* solid = rowOf(kTypeSolid);
    if (!solid || !solid->m_readFreeShell)
        return 1;
    for (int i = 0; i < scan.get_no_of_entities(); ++i)
        if (scan.get_entity_type(i) == kTypeShell && isFreeEntry(scan, i))
            readStructure(solid->m_readFreeShell(firstLine(i), scan), roots, out);
    return 1;
}

int iges_readGroupsPass(iges_scan& scan, int& roots, ZEMODynamicArray<iges_entityHandle>& out)
{
    for (int i = 0; i < scan.get_no_of_entities(); ++i) {
        if (scan.get_entity_type(i) != kTypeGroup || !isFreeEntry(scan, i))
            continue;
        iges_entityHandle group = iges_readAssociativity(firstLine(i), scan);
        if (!isValidFree(group))
            continue;
        countHidden(group);
        group->convert();
        if (iges_options::get_ir_treat_GroupEntAsSubfig() != 0) {
            const iges_entityType* instanceRow = rowOf(kTypeInstance);
            iges_entityHandle instance = instanceRow && instanceRow->m_instanceOfGroup
                                             ? instanceRow->m_instanceOfGroup(*group)
                                             : iges_entityHandle();
            if (!instance.IsValid())
                continue;
            iges_copyDEAttributes(group, instance);
            group->setInlist(true);
            handOut(instance, roots, out);
        } else {
            handOut(group, roots, out);
        }
    }
    return 1;
}

int iges_readSolidsPass(iges_scan& scan, int& roots, ZEMODynamicArray<iges_entityHandle>& out)
{
    readStructuresOfType(kTypeSolid, scan, roots, out);
    return 1;
}

int iges_readTrimmedSurfacesPass(iges_scan& scan, int& roots,
                                 ZEMODynamicArray<iges_entityHandle>& out)
{
    readStructuresOfType(kTypeTrimmedSurface, scan, roots, out);
    readStructuresOfType(kTypeBoundedSurface, scan, roots, out);
    return 1;
}

int iges_readFreeSurfacesPass(iges_scan& scan, int& roots,
                              ZEMODynamicArray<iges_entityHandle>& out)
{
    for (int i = 0; i < scan.get_no_of_entities(); ++i) {
        if (!isFreeSurfaceType(scan.get_entity_type(i)) || !isFreeEntry(scan, i))
            continue;
        iges_entityHandle surface(iges_readSurface(firstLine(i), scan).get());
        if (isValidFree(surface)) {
            countHidden(surface);
            if (isReadableRoot(surface)) {
                handOut(surface, roots, out);
                continue;
            }
        }
        emptySlot(scan, i);
    }
    return 1;
}

int iges_readCurvesPointsAnnotationsPass(iges_scan& scan, int& roots,
                                         ZEMODynamicArray<iges_entityHandle>& out)
{
    iges_options::set_ir_copious_to_many(1);
    CopiousToManyOffAtExit copiousOff;
    for (int i = 0; i < scan.get_no_of_entities(); ++i) {
        if (scan.is_processed(i) != 0)
            continue;
        const int type = scan.get_entity_type(i);
        if (iges_options::get_ir_read_FreeCrv() != 0 && iges_options::get_ir_read_Wires() != 0 &&
            IGES_isCurveType(type))
            iges_readFreeCurve(scan, i, roots, out);
        else if (iges_options::get_ir_read_FreePoint() != 0 && type == kTypePoint)
            iges_readFreePoint(scan, i, roots, out);
        else if (iges_isAnnotationType(type))
            iges_readRootAnnotation(scan, i, roots, out);
    }
    return 1;
}

// ---- Entry readers of pass 7 -----------------------------------------------------------------

int iges_readFreeCurve(iges_scan& scan, int index, int& roots,
                       ZEMODynamicArray<iges_entityHandle>& out)
{
    if (isMasked(scan, index))
        return 0;
    // A dependent curve is no root: it is dropped below, and kept meanwhile, built or as its
    // records.
    std::optional<iges_recordMemoRecording> recording;
    std::optional<iges_curveReadAhead> ahead;
    if (!scan.is_independent(index)) {
        recording.emplace(scan);
        ahead.emplace(scan, index);
    }
    iges_curveHandle curve = iges_readCurve(firstLine(index), scan);
    if (ahead)
        ahead->readDone();
    iges_entityHandle entity(curve.get());
    if (isValidFree(entity)) {
        countHidden(entity);
        if (isReadableRoot(entity) && !curve->isParametric()) {
            if (curve->entity_id() != kTypeCopious || !isCopiousLinesForm(curve->form())) {
                handOut(entity, roots, out);
                return 1;
            }
            if (iges_options::get_ir_read_Dimension() != 1)
                return 0;
            ZEMODynamicArray<iges_entityHandle> lines;
            if (iges_curveConversions::copiousAnnotToLines)
                lines = iges_curveConversions::copiousAnnotToLines(curve);
            int handed = 0;
            for (int k = 0; k < lines.Count(); ++k)
                if (lines[k].IsValid()) {
                    append(lines[k], roots, out);
                    ++handed;
                }
            curve->setInlist(true);
            Hb_ErrMgr::checkAbort();
            return handed > 0 ? 1 : 0;
        }
    }
    // A curve dropped here is often read again by a structure taken later.
    if (ahead && ahead->keep(curve))
        return 0;
    if (recording)
        recording->keep();
    emptySlot(scan, index);
    return 0;
}

int iges_readFreePoint(iges_scan& scan, int index, int& roots,
                       ZEMODynamicArray<iges_entityHandle>& out)
{
    if (isMasked(scan, index))
        return 0;
    iges_entityHandle point = buildDirect(scan, index);
    if (isValidFree(point)) {
        countHidden(point);
        if (isReadableRoot(point)) {
            handOut(point, roots, out);
            return 1;
        }
    }
    emptySlot(scan, index);
    return 0;
}

int iges_readRootAnnotation(iges_scan& scan, int index, int&, ZEMODynamicArray<iges_entityHandle>&)
{
    if (isMasked(scan, index))
        return 0;
    iges_readAnnotation(firstLine(index), scan);
    emptySlot(scan, index);
    return 0;
}

// ---- Masks and readability -------------------------------------------------------------------

bool iges_isMaskedByType(iges_scan& scan, int index)
{
    if (iges_typeMaskIsEmpty())
        return false;
    const bool listed = iges_typeMaskContains(scan.get_entity_type(index));
    return iges_options::get_ir_mask_inclusive() != 0 ? !listed : listed;
}

bool iges_isMaskedByDE(int index)
{
    if (iges_deMaskIsEmpty())
        return false;
    const bool listed = iges_deMaskContains(firstLine(index));
    return iges_options::get_ir_mask_inclusive() != 0 ? !listed : listed;
}

bool iges_isReadable(const iges_entityHandle& entity)
{
    if (!entity.IsValid())
        return false;
    if (entity->is_physically_dependent()) {
        if (entity->isa_root() != 0)
            Hb_ErrMgr::doAssert("iges_readmain", 394);
        return true;
    }
    if (entity->hidden() != 0 && iges_options::get_ir_read_HiddenEnt() == 0)
        return false;
    if (entity->is_logically_dependent() && iges_options::get_ir_read_GroupEnt() == 0)
        return false;
    return true;
}

// ---- Degenerate curves -----------------------------------------------------------------------

bool iges_removeDegenerateCompCurveMembers(iges_curveHandle curve, double tol)
{
    if (!curve.IsValid())
        return true;
    const int type = curve->entity_id();
    const iges_entityType* row = iges_entityRegistry::selectsByForm(type)
                                     ? iges_entityRegistry::find(type, curve->form())
                                     : iges_entityRegistry::findType(type);
    return row && row->m_degenerate ? row->m_degenerate(*curve, tol) : false;
}
