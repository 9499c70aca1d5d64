// Entity factories: the entity cache, the classes of the registry, the copious-data and group
// forms, the annotation dispatcher, curve copies and directory-entry attributes.
#include "iges_factories.h"

#include "Hb_ErrMgr.h"
#include "IGES_EntityTypes.h"
#include "IGES_System.h"
#include "iges_ParamReader.h"
#include "iges_abort.h"
#include "iges_curve.h"
#include "iges_curve_read_ahead.h"
#include "iges_entity.h"
#include "iges_entity_registry.h"
#include "iges_numparse.h"
#include "iges_options.h"
#include "iges_scan.h"
#include "iges_surface.h"
#include "trax_mesg.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

iges_curveHandle (*iges_curveConversions::copiousToLineCompCurve)(iges_curveHandle) = nullptr;
iges_curveHandle (*iges_curveConversions::copiousToBSplineCompCurve)(iges_curveHandle) = nullptr;
ZEMODynamicArray<iges_entityHandle> (*iges_curveConversions::copiousAnnotToLines)(
    iges_curveHandle) = nullptr;

namespace {

constexpr int kSectionD = 2;
constexpr int kFormField = 15;
constexpr int kPdPointerField = 2;
constexpr int kPdLineCountField = 14;
constexpr int kStatusField = 9;

constexpr int kTypeComposite = 102;
constexpr int kTypeCopious = 106;
constexpr int kTypePlane = 108;
constexpr int kTypeXform = 124;
constexpr int kTypeOffsetCurve = 130;
constexpr int kTypeColor = 314;
constexpr int kTypeLeader = 214;
constexpr int kTypeGroup = 402;
constexpr int kTypeInstance = 408;
constexpr int kTypeExternalRef = 416;

constexpr int kMessageNotSurface = 830;
constexpr int kMessageNotCurve = 831;
constexpr int kMessageNotSupported = 832;
constexpr int kMessageCopiousForm = 836;
constexpr int kMessageGroupForm = 837;

bool isSurfaceType(int type)
{
    static const int kTypes[] = {108, 114, 118, 120, 122, 128, 140, 190, 192, 194, 196, 198};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

bool isGroupForm(int form)
{
    return form == 1 || form == 7 || form == 14 || form == 15;
}

/// Copious-data forms that are annotation, not curves: 20, 21, 31 to 38 and 40.
bool isCopiousAnnotationForm(int form)
{
    return form == 20 || form == 21 || (form >= 31 && form <= 38) || form == 40;
}

/// Index of the entry that DE pointer p addresses, -1 for none.
int entryIndex(int p, const iges_scan& scan)
{
    if (p < 1 || p > scan.section_line_count(kSectionD))
        return -1;
    const int index = (p - 1) / 2;
    return index < scan.get_no_of_entities() ? index : -1;
}

/// DE number of the first line of entry `index`.
int firstLine(int index)
{
    return 2 * index + 1;
}

/// The form number of entry `index` from its second directory-entry line; false when the
/// lines cannot be read (reported by the reader of the lines).
bool readForm(int index, iges_scan& scan, int& form)
{
    char lines[iges_base_entity::kDELinesSize];
    if (!iges_base_entity::ir_read_DE_lines(firstLine(index), scan, lines))
        return false;
    char field[16];
    iges_base_entity::ir_get_DE_parameter(kFormField, lines, field, scan);
    form = 0;
    iges_parseInt(field, nullptr, form);
    return true;
}

// ---- Builds under way ------------------------------------------------------------------------

/// The entries whose build through a factory is under way, innermost last. One read runs at a
/// time in a process; a nested read (an external reference) has a scanner of its own.
std::vector<std::pair<const iges_scan*, int>>& buildsUnderWay()
{
    static std::vector<std::pair<const iges_scan*, int>> builds;
    return builds;
}

/// Builds entered through a factory so far in the process.
unsigned long long g_buildsEntered = 0;

/// Entry `index` of `scan` is being built: a build of it now would be a reference cycle.
bool isBeingBuilt(const iges_scan& scan, int index)
{
    const auto& builds = buildsUnderWay();
    return std::find(builds.begin(), builds.end(), std::make_pair(&scan, index)) != builds.end();
}

/// As many builds are under way as may be: a build now would be nested too deep.
bool buildsAtTheLimit()
{
    return static_cast<int>(buildsUnderWay().size()) >= kMaxReadNesting;
}

/// Marks entry `index` as being built for the lifetime of the object, unless it is being built
/// already (a reference cycle) or too many builds are under way; both are reported on the
/// engine's log sink and leave the scope not entered.
class BuildScope {
public:
    BuildScope(const iges_scan& scan, int index)
    {
        if (isBeingBuilt(scan, index)) {
            IGES_System::getSink() << "Entity (DE: " << firstLine(index)
                                   << ") refers to itself through its pointers. Reference ignored."
                                   << ZEMOStreamFormatter::endl;
            return;
        }
        if (buildsAtTheLimit()) {
            IGES_System::getSink() << "Entity (DE: " << firstLine(index)
                                   << ") is nested deeper than " << kMaxReadNesting
                                   << " entities. Reference ignored." << ZEMOStreamFormatter::endl;
            return;
        }
        buildsUnderWay().emplace_back(&scan, index);
        ++g_buildsEntered;
        m_entered = true;
    }
    ~BuildScope()
    {
        if (m_entered)
            buildsUnderWay().pop_back();
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

    bool entered() const { return m_entered; }

private:
    bool m_entered = false;
};

// ---- Building by the registry ----------------------------------------------------------------

/// The row that builds entry `index` of `type`: chosen by the entry's form when the type's
/// classes differ by form. Null when there is none or the form cannot be read.
const iges_entityType* rowFor(int type, int index, iges_scan& scan)
{
    if (!iges_entityRegistry::selectsByForm(type))
        return iges_entityRegistry::findType(type);
    int form = 0;
    if (!readForm(index, scan, form))
        return nullptr;
    return iges_entityRegistry::find(type, form);
}

iges_entityHandle notSupported(int type, int p)
{
    trax_MesgMgr::PrintMesg(kMessageNotSupported, type, p);
    return iges_entityHandle();
}

/// Builds entry `index` with the reader of its class's row; message 832 when it has none.
iges_entityHandle buildByRow(int type, int index, iges_scan& scan)
{
    const iges_entityType* row = rowFor(type, index, scan);
    if (!row || !row->m_read)
        return notSupported(type, firstLine(index));
    return row->m_read(firstLine(index), scan);
}

iges_curveHandle asCurve(const iges_entityHandle& entity)
{
    return iges_curveHandle(dynamic_cast<iges_curve*>(entity.get()));
}

iges_surfaceHandle asSurface(const iges_entityHandle& entity)
{
    return iges_surfaceHandle(dynamic_cast<iges_surface*>(entity.get()));
}

/// The copious-data class of entry `index`'s form (the entry is a 106).
iges_curveHandle buildCopious(int index, iges_scan& scan)
{
    int form = 0;
    if (!readForm(index, scan, form))
        return iges_curveHandle();
    const iges_entityType* row = iges_entityRegistry::find(kTypeCopious, form);
    if (!row || !row->m_read) {
        trax_MesgMgr::PrintMesg(kMessageCopiousForm, firstLine(index), form);
        return iges_curveHandle();
    }
    return asCurve(row->m_read(firstLine(index), scan));
}

/// A group 402 of entry `index` of a supported form, 837 for another form.
iges_entityHandle buildAssociativity(int index, iges_scan& scan)
{
    int form = 0;
    if (!readForm(index, scan, form))
        return iges_entityHandle();
    if (!isGroupForm(form)) {
        trax_MesgMgr::PrintMesg(kMessageGroupForm, firstLine(index), form);
        return iges_entityHandle();
    }
    return buildByRow(kTypeGroup, index, scan);
}

/// An external reference 416 of form 1 of entry `index`.
iges_entityHandle buildExternalRef(int index, iges_scan& scan)
{
    int form = 0;
    if (!readForm(index, scan, form) || form != 1)
        return iges_entityHandle();
    return buildByRow(kTypeExternalRef, index, scan);
}

/// The entity iges_readEntity builds for entry `index` of `type`.
iges_entityHandle buildAnyEntity(int type, int index, iges_scan& scan)
{
    const int p = firstLine(index);
    if (type == kTypeXform)
        return iges_entityHandle();
    if (type == kTypeColor || (iges_isAnnotationType(type) && type != kTypeLeader))
        return notSupported(type, p);
    if (type == kTypeExternalRef)
        return buildExternalRef(index, scan);
    if (type == kTypeCopious) {
        iges_curveHandle copious = buildCopious(index, scan);
        if (copious.IsValid() && iges_curveConversions::copiousToLineCompCurve) {
            iges_curveHandle composite = iges_curveConversions::copiousToLineCompCurve(copious);
            if (composite.IsValid() && composite->is_Valid())
                return composite;
        }
        return copious;
    }
    return buildByRow(type, index, scan);
}

void setSlot(iges_scan& scan, int index, const iges_entityHandle& entity)
{
    iges_setEntitySlot(scan.entity_slot(index), entity);
}

} // namespace

// ---- Private cache scopes --------------------------------------------------------------------

namespace {

/// One private scope: its scan and the slots it changed, with their contents before.
struct PrivateScope {
    const iges_scan* scan;
    std::unordered_map<iges_entity_slot*, iges_entity_slot> saved;
};

std::vector<PrivateScope>& privateScopes()
{
    static std::vector<PrivateScope> scopes;
    return scopes;
}

} // namespace

iges_privateCacheScope::iges_privateCacheScope(iges_scan& scan, bool active)
{
    if (!active || !scan.has_entity_table())
        return;
    privateScopes().push_back(PrivateScope{&scan, {}});
    m_active = true;
}

iges_privateCacheScope::~iges_privateCacheScope()
{
    if (!m_active)
        return;
    PrivateScope& scope = privateScopes().back();
    for (auto& entry : scope.saved)
        *entry.first = std::move(entry.second);
    privateScopes().pop_back();
}

// ---- Cache -----------------------------------------------------------------------------------

int iges_getEntityType(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    return index < 0 ? 0 : scan.get_entity_type(index);
}

namespace {

/// Inside a private scope of `scan` only what the scope itself cached is seen.
inline bool hiddenByPrivateScope(const iges_scan& scan, iges_entity_slot* slot)
{
    return !privateScopes().empty() && privateScopes().back().scan == &scan &&
           privateScopes().back().saved.count(slot) == 0;
}

/// Whether leaving an abort poll out could be seen: a client abort callback or a host abort
/// test may count the polls, and a pending request or countdown answers them.
bool abortPollsObservable()
{
    return iges_get_callback_function() != nullptr || kiges_Shared::m_AbortCallback != nullptr ||
           Hb_ErrMgr::pollsWatched();
}

/// Curve types whose entities name no other curve, so that their build does not depend on how
/// the curves they would name are read.
bool isLeafCurveType(int type)
{
    return IGES_isCurveType(type) && type != kTypeComposite && type != kTypeCopious &&
           type != kTypeOffsetCurve;
}

/// The curve read ahead in `slot` (entry `index`), taken by the reader asking now: the mark is
/// cleared and the reader claims it, as its own build would have. Empty when a build now could
/// differ from the one made then (abort polls can be seen, or a build here would be refused as
/// a cycle or as nested too deep); the curve is then dropped, and the caller builds the entry.
iges_entityHandle takeReadAhead(iges_scan& scan, int index, iges_entity_slot* slot)
{
    iges_entityHandle curve(slot->m_entity.get());
    iges_releaseRecordMemo(scan, curve->getNumparlines());
    if (abortPollsObservable() || buildsAtTheLimit() || isBeingBuilt(scan, index)) {
        iges_setEntitySlot(slot, iges_entityHandle());
        return iges_entityHandle();
    }
    slot->m_readAhead = false;
    iges_base_entity::noteReadOf(scan, index);
    return curve;
}

/// What the cache holds for entry `index` for a reader that would build it: the cached entity,
/// or the curve read ahead there, taken; empty when the reader is to build the entry.
iges_entityHandle cachedForReader(iges_scan& scan, int index)
{
    iges_entity_slot* slot = scan.entity_slot(index);
    if (!slot || hiddenByPrivateScope(scan, slot))
        return iges_entityHandle();
    if (slot->m_readAhead)
        return takeReadAhead(scan, index, slot);
    return iges_entityHandle(slot->m_entity.get());
}

} // namespace

iges_entityHandle iges_getCachedEntity(iges_scan& scan, int p)
{
    const int index = entryIndex(p, scan);
    if (index < 0)
        return iges_entityHandle();
    iges_entity_slot* slot = scan.entity_slot(index);
    if (!slot || slot->m_readAhead || hiddenByPrivateScope(scan, slot))
        return iges_entityHandle();
    return iges_entityHandle(slot->m_entity.get());
}

void iges_setEntitySlot(iges_entity_slot* slot, iges_entityHandle entity)
{
    if (!slot)
        return;
    if (!privateScopes().empty())
        privateScopes().back().saved.emplace(slot, *slot);
    slot->m_de = entity.IsValid() ? entity->DE_line() : 0;
    slot->m_entity = entity;
    slot->m_readAhead = false;
}

// ---- Reading ahead ---------------------------------------------------------------------------

iges_curveReadAhead::iges_curveReadAhead(iges_scan& scan, int index)
    : m_scan(scan), m_index(index)
{
    if (!scan.record_memo() || !isLeafCurveType(scan.get_entity_type(index)) ||
        abortPollsObservable())
        return;
    m_watch.emplace();
    m_builds = g_buildsEntered;
}

void iges_curveReadAhead::readDone()
{
    if (!m_watch)
        return;
    // Exactly one build entered: the entry's own.
    m_quiet = m_watch->quiet() && g_buildsEntered == m_builds + 1;
    m_watch.reset();
}

bool iges_curveReadAhead::keep(const iges_curveHandle& curve)
{
    if (!m_quiet || !curve.IsValid() || abortPollsObservable())
        return false;
    iges_entity_slot* slot = m_scan.entity_slot(m_index);
    if (!slot || slot->m_entity.get() != curve.get() || hiddenByPrivateScope(m_scan, slot))
        return false;
    if (!iges_chargeRecordMemo(m_scan, curve->getNumparlines()))
        return false;
    slot->m_readAhead = true;
    return true;
}

// ---- Factories -------------------------------------------------------------------------------

iges_entityHandle iges_readEntity(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0)
        return notSupported(0, p);
    iges_entityHandle cached = cachedForReader(scan, index);
    if (cached.IsValid())
        return cached;

    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_entityHandle();
    iges_entityHandle entity = buildAnyEntity(scan.get_entity_type(index), index, scan);
    setSlot(scan, index, entity);
    return entity;
}

iges_curveHandle iges_readCurve(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0)
        return iges_curveHandle();
    const int type = scan.get_entity_type(index);
    if (!IGES_isCurveType(type))
        return iges_curveHandle();
    iges_entityHandle cached = cachedForReader(scan, index);
    if (cached.IsValid())
        return asCurve(cached);

    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_curveHandle();
    iges_curveHandle curve = type == kTypeCopious ? buildCopious(index, scan)
                                                  : asCurve(buildByRow(type, index, scan));
    if (!curve.IsValid() || !curve->is_Valid())
        return iges_curveHandle();

    if (type == kTypeCopious && !isCopiousAnnotationForm(curve->form()) &&
        iges_options::get_ir_copious_to_many() != 0) {
        auto convert = iges_options::get_ir_copious_to_str() != 0
                           ? iges_curveConversions::copiousToLineCompCurve
                           : iges_curveConversions::copiousToBSplineCompCurve;
        if (convert)
            curve = convert(curve);
    }
    setSlot(scan, index, curve);
    return curve;
}

iges_surfaceHandle iges_readSurface(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    const int type = index < 0 ? 0 : scan.get_entity_type(index);
    if (index >= 0) {
        iges_entityHandle cached = iges_getCachedEntity(scan, p);
        iges_surfaceHandle surface = asSurface(cached);
        if (surface.IsValid())
            return surface;
    }
    if (!isSurfaceType(type)) {
        trax_MesgMgr::PrintMesg(kMessageNotSurface, type, p);
        return iges_surfaceHandle();
    }

    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_surfaceHandle();
    iges_surfaceHandle surface = asSurface(buildByRow(type, index, scan));
    if (!surface.IsValid() || !surface->is_Valid())
        return iges_surfaceHandle();
    setSlot(scan, index, surface);
    return surface;
}

iges_surfaceHandle iges_readTrimBasePlane(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0)
        return iges_surfaceHandle();
    iges_entityHandle cached = iges_getCachedEntity(scan, p);
    if (cached.IsValid())
        return asSurface(cached);
    if (scan.get_entity_type(index) != kTypePlane)
        return iges_surfaceHandle();

    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_surfaceHandle();
    const iges_entityType* row = iges_entityRegistry::findType(kTypePlane);
    if (!row || !row->m_readTrimBase) {
        notSupported(kTypePlane, firstLine(index));
        return iges_surfaceHandle();
    }
    iges_entityHandle plane = row->m_readTrimBase(firstLine(index), scan);
    setSlot(scan, index, plane);
    return asSurface(plane);
}

iges_xform_124Handle iges_readXform(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0 || !iges_entityServices::readXform)
        return iges_xform_124Handle();
    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_xform_124Handle();
    return iges_entityServices::readXform(firstLine(index), scan);
}

iges_color_314Handle iges_readColor(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0 || !iges_entityServices::readColor)
        return iges_color_314Handle();
    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_color_314Handle();
    return iges_entityServices::readColor(firstLine(index), scan);
}

iges_curveHandle iges_readCopious(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0 || scan.get_entity_type(index) != kTypeCopious)
        return iges_curveHandle();
    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_curveHandle();
    return buildCopious(index, scan);
}

iges_entityHandle iges_readAssociativity(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0 || scan.get_entity_type(index) != kTypeGroup)
        return iges_entityHandle();
    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_entityHandle();
    return buildAssociativity(index, scan);
}

iges_entityHandle iges_readExternalRef(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0 || scan.get_entity_type(index) != kTypeExternalRef)
        return iges_entityHandle();
    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_entityHandle();
    return buildExternalRef(index, scan);
}

int iges_readSubfigInstDefPtr(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0 || scan.get_entity_type(index) != kTypeInstance)
        return 0;
    const int de = firstLine(index);
    char lines[iges_base_entity::kDELinesSize];
    if (!iges_base_entity::ir_read_DE_lines(de, scan, lines))
        return 0;
    char field[16];
    int pd = 0;
    int count = 0;
    iges_base_entity::ir_get_DE_parameter(kPdPointerField, lines, field, scan);
    iges_parseInt(field, nullptr, pd);
    iges_base_entity::ir_get_DE_parameter(kPdLineCountField, lines, field, scan);
    iges_parseInt(field, nullptr, count);
    int ok = 0;
    iges_ParamReader reader(scan, pd, count, de, ok);
    return ok ? reader.getInt(1) : 0;
}

int iges_readSubordinateSwitch(int p, iges_scan& scan)
{
    const int index = entryIndex(p, scan);
    if (index < 0)
        return -1;
    char lines[iges_base_entity::kDELinesSize];
    if (!iges_base_entity::ir_read_DE_lines(firstLine(index), scan, lines))
        return -1;
    char field[16];
    iges_base_entity::ir_get_DE_parameter(kStatusField, lines, field, scan);
    int value = 0;
    iges_parseInt(field + 2, field + 4, value);
    return value;
}

bool iges_isAnnotationType(int type)
{
    switch (type) {
    case 202: case 204: case 206: case 210: case 212: case 214:
    case 216: case 218: case 220: case 222: case 228: case 230:
        return true;
    default:
        return false;
    }
}

iges_entityHandle iges_readAnnotation(int p, iges_scan& scan)
{
    const int type = iges_getEntityType(p, scan);
    if (!iges_isAnnotationType(type))
        return iges_entityHandle();
    const int index = entryIndex(p, scan);
    iges_entityHandle cached = iges_getCachedEntity(scan, p);
    if (cached.IsValid())
        return cached;

    const iges_entityType* row = iges_entityRegistry::findType(type);
    if (!row || !row->m_read || !row->m_annotationWanted || !row->m_sendAnnotation)
        return notSupported(type, p);
    if (!row->m_annotationWanted())
        return iges_entityHandle();

    BuildScope scope(scan, index);
    if (!scope.entered())
        return iges_entityHandle();
    const int de = firstLine(index);
    iges_entityHandle entity = row->m_read(de, scan);
    if (!entity.IsValid())
        return entity;
    // An annotation that could not be read is not sent: the host would get a record of
    // default values.
    if (entity->is_Valid())
        row->m_sendAnnotation(*entity, de, scan);
    setSlot(scan, index, entity);
    return entity;
}

iges_curveHandle iges_cloneCurve(iges_curveHandle curve)
{
    if (!curve.IsValid()) {
        trax_MesgMgr::PrintMesg(kMessageNotCurve, 0, 0);
        return iges_curveHandle();
    }
    const int type = curve->entity_id();
    const iges_entityType* row = iges_entityRegistry::selectsByForm(type)
                                     ? iges_entityRegistry::find(type, curve->form())
                                     : iges_entityRegistry::findType(type);
    if (!IGES_isCurveType(type) || !row || !row->m_copy) {
        trax_MesgMgr::PrintMesg(kMessageNotCurve, type, 0);
        return iges_curveHandle();
    }
    return asCurve(row->m_copy(*curve));
}

void iges_copyDEAttributes(iges_entityHandle from, iges_entityHandle to)
{
    if (!from.IsValid() || !to.IsValid())
        return;
    iges_entity& source = *from;
    iges_entity& target = *to;
    target.set_iges_status(source.getIgesStatus());
    target.set_DE(source.DE_line());
    target.set_root(source.isa_root());
    target.set_level(source.level());
    target.set_line_font(source.line_font());
    target.set_line_weight(source.line_weight());
    target.set_blank_status(source.hidden());
    target.set_entity_use(source.entity_use());
    target.setValidity(source.is_Valid());
    target.SetLabel(source.GetLabel());
    target.setTransform(source.get_xform());
    if (source.get_colorEnt().IsValid())
        target.setColorEnt(source.get_colorEnt());
    else
        target.set_color(source.color());
}
