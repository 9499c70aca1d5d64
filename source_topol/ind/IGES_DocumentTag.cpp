#include "IGES_DocumentTag.h"

#include "Hb_Def.h"
#include "Hb_DerivedSurfaces3.h"
#include "Hb_SpunSurface3Sanity.h"
#include "IGES_AssemblyTag.h"
#include "IGES_Def.h"
#include "IGES_DocTraits.h"
#include "IGES_FaceTag.h"
#include "IGES_InstanceTag.h"
#include "IGES_ObserverUtil.h"
#include "IGES_OptionDoc.h"
#include "IGES_System.h"
#include "ZEMODate.h"
#include "ZEMOError.h"
#include "ZEMOEvent.h"
#include "ZEMOFilePath.h"
#include "ZEMOIGESFuncCallBacks.h"
#include "ZEMOIgesAttribImporter.h"
#include "ZEMOIgesAssemblyExporter.h"
#include "ZEMOIgesBRepExporter.h"
#include "ZEMOStreamFormatter.h"
#include "ZEMOUtlControlPanel.h"
#include "iges_api_read.h"
#include "iges_associate_402.h"
#include "iges_api_write.h"
#include "iges_copsdata_106.h"
#include "iges_entity_attribs.h"
#include "iges_file_info.h"
#include "iges_mask.h"
#include "iges_options.h"
#include "iges_revsurf_120.h"
#include "iges_scan.h"
#include "iges_subfiginst_408.h"
#include "iges_surfacetagutil.h"
#include "trax_mesg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

const char* IGES_DocTraits::componentName()
{
    return IGES_System::Instance.name();
}

IGES_DocumentTag::IGES_DocumentTag() = default;

IGES_DocumentTag::IGES_DocumentTag(bool reader, bool writer)
{
    SetReader(reader);
    SetWriter(writer);
    // A new write starts with an empty colour cache: its definitions belong to no earlier file.
    if (writer)
        ZEMOIgesAttribImporter::clearColorCache();
}

IGES_DocumentTag::~IGES_DocumentTag()
{
    if (!m_borrowsContent) {
        for (int i = 0; i < m_assemblies.Count(); ++i)
            if (m_assemblies[i].IsValid())
                m_assemblies[i]->release();
        cleanAssemblyMaps();
    }
    delete m_fileHeader;
    m_assemblies.Clear();
    m_badTopologyBodies.Clear();
    m_bodies.Clear();
}

ZEMOHashMap<iges_subfigdef_308Handle, IGES_AssemblyTagHandle> IGES_DocumentTag::aMap;
ZEMOHashMap<iges_subfigdef_308Handle, IGES_AssemblyTagHandle> IGES_DocumentTag::assemMap;
ZEMOHashMap<IGES_BodyTagHandle, iges_subfigdef_308Handle> IGES_DocumentTag::instMap;

void IGES_DocumentTag::cleanAssemblyMaps()
{
    // Take the tags out first: releasing one drops handles that the map's own entries may
    // be the last holders of.
    ZEMODynamicArray<IGES_AssemblyTagHandle> tags;
    for (auto& entry : assemMap)
        tags.Add(entry.value);
    for (int i = 0; i < tags.Count(); ++i)
        if (tags[i].IsValid())
            tags[i]->release();
    assemMap.Clear();
    aMap.Clear();
    instMap.Clear();
}

IGES_AssemblyTagHandle IGES_DocumentTag::GetRootAssembly() const
{
    return m_assemblies.IsEmpty() ? IGES_AssemblyTagHandle() : m_assemblies[0];
}

ZEMODynamicArray<IGES_AssemblyTagHandle> IGES_DocumentTag::GetAssemblies() const
{
    if (IGES_Def::current_status == IGES_Def::STATUS_WRITING)
        IGES_AssemblyTag::prepareRootAssembliesForIgesWrite(m_assemblies);
    return m_assemblies;
}

bool IGES_DocumentTag::appendSolid(IGES_BodyTagHandle body)
{
    if (!body.IsValid() || body->isEmpty())
        return false;
    keep(m_bodies, body);
    return true;
}

bool IGES_DocumentTag::appendAssembly(IGES_AssemblyTagHandle assembly)
{
    m_assemblies.Add(assembly);
    return true;
}

bool IGES_DocumentTag::PopulateAssemblyInfoFromSubfigInst(iges_subfiginst_408Handle inst)
{
    if (!inst.IsValid())
        return false;
    const iges_subfigdef_308Handle definition = inst->get_subfigdef();
    if (!definition.IsValid() || definition->count() < 1)
        return false;
    // Every value of aMap is the one root assembly of the read.
    IGES_AssemblyTagHandle root;
    for (auto& entry : aMap) {
        root = entry.value;
        break;
    }
    // A 408 met twice (a root that is also a member of a root group, which the file core
    // may hand out as a second object of the same directory entry) is placed once.
    if (root.IsValid()) {
        const ZEMODynamicArray<IGES_InstanceTagHandle> placed = root->GetSubReferences();
        for (int i = 0; i < placed.Count(); ++i) {
            const iges_subfiginst_408Handle other = placed[i].IsValid() ? placed[i]->getSubFigInst()
                                                                         : iges_subfiginst_408Handle();
            if (other.IsValid() && (other == inst || (inst->DE_line() > 0 && other->DE_line() == inst->DE_line())))
                return true;
        }
    }
    const IGES_InstanceTagHandle instance = IGES_InstanceTag::makeRead(inst, IGES_AssemblyTagHandle());
    const IGES_AssemblyTagHandle assembly = instance->getDefinition();
    if (!assembly.IsValid()) {
        instance->unHook();
        return false;
    }
    if (!root.IsValid())
        root = IGES_AssemblyTagHandle(new IGES_AssemblyTag());
    root->addSubReferences(instance);
    aMap.Insert(assembly->getSubFigDef(), root);
    return true;
}

namespace {

/// The number of points of `copious` left once each point closer than the positional
/// tolerance to the point before it is left out; points beyond those held do not count.
template <class Copious>
int distinctPointCount(const Copious& copious)
{
    const int n = std::min(copious.getNumPoints(), copious.heldPoints());
    int count = n;
    for (int i = 1; i < n; ++i) {
        const auto a = copious.getPoint(i - 1);
        const auto b = copious.getPoint(i);
        if (a.IsValid() && b.IsValid() && (*b - *a).length() < Hb_Def::FuzzPos)
            --count;
    }
    return count;
}

} // namespace

bool copiousHasTwoPoints(iges_entityHandle entity)
{
    if (!entity.IsValid() || entity->entity_id() != 106)
        return false;
    switch (entity->form()) {
    case 1:
    case 11:
    case 63: {
        const auto* planar = dynamic_cast<const iges_copsdata_106<iges_genpoint2>*>(entity.get());
        return planar && distinctPointCount(*planar) >= 2;
    }
    case 2:
    case 12:
    case 13: {
        const auto* spatial = dynamic_cast<const iges_copsdata_106<iges_genpoint3>*>(entity.get());
        return spatial && distinctPointCount(*spatial) >= 2;
    }
    default:
        return false;
    }
}

// ---- Reading -----------------------------------------------------------------------------------

namespace {

constexpr int kFailed = 0x1000002;
constexpr int kNothingToTranslate = 2;
constexpr int kNotOpened = 0x100000d;
constexpr int kNotAUnit = 0x1000001;
constexpr int kUnknown = 0x1000004;

} // namespace

void IGES_DocumentTag::ensureHeader()
{
    if (m_fileHeader)
        return;
    m_fileHeader = new IGES_FILE_INFO;
    iges_setDefaultFileInfo(*m_fileHeader);
}

ZEMIResult IGES_DocumentTag::Load()
{
    const std::string path = GetFilePath().str();
    FILE* hostStream = GetFilePointer();
    if (path.empty() && !hostStream)
        return kFailed;
    FILE* stream = path.empty() ? hostStream : ZEMOFilePath(path).Open("rb");
    if (!stream)
        return kFailed;
    const bool ok = load(stream, true, path.c_str());
    if (!path.empty())
        std::fclose(stream);
    if (!ok)
        return kFailed;
    return m_bodies.IsEmpty() && m_assemblies.IsEmpty() ? kNothingToTranslate : 0;
}

ZEMIResult IGES_DocumentTag::Load(const ZEMOFileHandle& file, FileType)
{
    if (file.HasPath()) {
        SetSaveName(file, ModeRead);
        if (m_fileHeader)
            return 0;
        FILE* probe = file.GetFilePath().Open("rb");
        if (!probe)
            return kNotOpened;
        std::fclose(probe);
        ensureHeader();
        api_iges_read_header_only(file.GetFilePath(), m_fileHeader);
        return 0;
    }
    if (FILE* stream = file.GetFilePointer()) {
        SetSaveName(ZEMOFileHandle(stream), ModeRead);
        if (!m_fileHeader) {
            ensureHeader();
            api_iges_scan_header(stream, m_fileHeader);
        }
        return 0;
    }
    return kFailed;
}

bool IGES_DocumentTag::load(FILE* stream, bool read, const char* fileName)
{
    IGES_ObserverUtil::IgesReadPhase.setMax(-1);
    if (!read) {
        IGES_ObserverUtil::IgesReadPhase.setIntInfo(-1);
        IGES_ObserverUtil::IgesReadPhase.setIntInfo(-1);
        return false;
    }
    IGES_ObserverUtil::readPhaseCount = 0;
    IGES_OptionDoc::ReadPhase.setMax(-1);
    IGES_Def::current_status = IGES_Def::STATUS_READING;

    ZEMODynamicArray<iges_entityHandle> entities;
    ensureHeader();
    ZEMOProgressStatusEvent::Fire(1, true);
    int roots = 0;
    if (api_iges_read(stream, fileName, m_fileHeader, 1, roots, entities) != 1) {
        IGES_ObserverUtil::IgesReadPhase.setIntInfo(-1);
        IGES_ObserverUtil::IgesReadPhase.setIntInfo(-1);
        return false;
    }
    m_rootCount = roots;

    const double scale = get_ScaleFactor_From_IGESUnit(m_fileHeader->unit_flag);
    StoreUnit(Hb_Unit(m_fileHeader->unit_name, scale));
    if (ZEMOIGESFuncCallBacks::unitCallBack)
        ZEMOIGESFuncCallBacks::unitCallBack(scale / 1000.0);
    ZEMOUnit hostUnit = ZEMOUnitUnknown;
    (void)GetZEMOUnit(scale / 1000.0, hostUnit);
    if (ZEMOUtlControlPanel::readUnitCallback)
        ZEMOUtlControlPanel::readUnitCallback(hostUnit);

    if (m_rootCount == 0)
        return true;
    ZEMOStreamFormatter& log = IGES_System::getSink();
    for (int i = 0; i < entities.Count(); ++i)
        dispatchRoot(entities[i], log);
    m_assemblies = IGES_AssemblyTag::prepareRootAssembliesAfterIgesRead();

    IGES_OptionDoc::ReadPhase.setOver();
    IGES_ObserverUtil::IgesReadPhase.setIntInfo(m_bodies.Count());
    IGES_ObserverUtil::IgesReadPhase.setIntInfo(getAssemblyCount());
    IGES_ObserverUtil::IgesReadPhase.setOver();
    return true;
}

void IGES_DocumentTag::keep(ZEMODynamicArray<IGES_BodyTagHandle>& bodies, const IGES_BodyTagHandle& body)
{
    for (int i = 0; i < bodies.Count(); ++i)
        if (bodies[i].get() == body.get())
            return;
    bodies.Add(body);
}

void IGES_DocumentTag::keepOrLog(const IGES_BodyTagHandle& body, const iges_entityHandle& entity,
                                 ZEMOStreamFormatter& log)
{
    if (body.IsValid() && !body->isEmpty())
        keep(m_bodies, body);
    else
        log << "Entity failed to get converted as root. DE: " << entity->DE_line() << ZEMOStreamFormatter::endl;
}

void IGES_DocumentTag::dispatchRoot(const iges_entityHandle& entity, ZEMOStreamFormatter& log)
{
    if (!entity.IsValid())
        return;
    const int type = entity->entity_id();
    switch (type) {
    case 408:
        // An independent instance becomes an instance of the root assembly; a dependent one
        // is placed by its parent.
        if (!entity->is_physically_dependent()) {
            entity->apply();
            PopulateAssemblyInfoFromSubfigInst(
                iges_subfiginst_408Handle(dynamic_cast<iges_subfiginst_408*>(entity.get())));
        }
        return;
    case 402:
        entity->apply();
        CreatePartsFromAssociativity(iges_associate_402Handle(static_cast<iges_associate_402*>(entity.get())));
        return;
    case 186: {
        entity->apply();
        const IGES_BodyTagHandle body(new IGES_BodyTag(entity));
        if (body->isEmpty() || !body->isTopolBad()) {
            keepOrLog(body, entity, log);
            return;
        }
        // A solid whose topology is bad is kept as a sheet of its faces.
        const IGES_BodyTagHandle sheet(new IGES_BodyTag());
        sheet->addTopolFaceasTrim(body);
        keep(m_badTopologyBodies, body);
        keepOrLog(sheet, entity, log);
        return;
    }
    case 143:
    case 144:
        entity->apply();
        break;
    case 106:
        if (!copiousHasTwoPoints(entity))
            return;
        break;
    default:
        break;
    }
    bool split = false;
    if (preprocessFreeSurfaces(entity, split))
        return;
    keepOrLog(IGES_BodyTagHandle(new IGES_BodyTag(entity)), entity, log);
}

bool IGES_DocumentTag::CreatePartsFromAssociativity(const iges_associate_402Handle& group)
{
    const int n = group.IsValid() ? group->count() : 0;
    for (int m = 0; m < n; ++m) {
        const iges_entityHandle member = group->get_entity(m);
        if (!member.IsValid() || member->is_physically_dependent())
            continue;
        if (member->hidden() && iges_options::get_ir_read_HiddenEnt() == 0)
            continue;
        const int type = member->entity_id();
        if (type == 408) {
            PopulateAssemblyInfoFromSubfigInst(
                iges_subfiginst_408Handle(dynamic_cast<iges_subfiginst_408*>(member.get())));
            continue;
        }
        if (type == 402)
            continue;
        appendSolid(IGES_BodyTagHandle(new IGES_BodyTag(member)));
    }
    return true;
}

bool IGES_DocumentTag::keepPieces(const ZEMODynamicArray<IGES_SurfaceTagHandle>& tags,
                                  const iges_entityHandle& entity)
{
    if (tags.IsEmpty())
        return false;
    const IGES_BodyTagHandle body(new IGES_BodyTag());
    for (int i = 0; i < tags.Count(); ++i)
        body->addFace(IGES_FaceTagHandle(new IGES_FaceTag(tags[i], entity)), entity);
    keep(m_bodies, body);
    return true;
}

bool IGES_DocumentTag::splitRuledWithCompstCrvs(iges_entityHandle entity)
{
    if (!entity.IsValid())
        return true;
    ZEMODynamicArray<IGES_SurfaceTagHandle> tags;
    return entity->entity_id() == 118 && IGES_SurfaceTagUtil::splitRuledWithCompstCurves(entity, tags) &&
           keepPieces(tags, entity);
}

bool IGES_DocumentTag::splitSweepsWithCompstCrvs(iges_entityHandle entity)
{
    if (!entity.IsValid())
        return true;
    ZEMODynamicArray<IGES_SurfaceTagHandle> tags;
    return entity->entity_id() == 122 && IGES_SurfaceTagUtil::splitSweepsWithCompstCurves(entity, tags) &&
           keepPieces(tags, entity);
}

namespace {

/// The pieces of a surface of revolution whose generatrix meets its axis, in the generatrix's
/// parameter; empty when nothing cuts it. `halveEndAngle` is set when a spline's first and
/// last crossings are the same point.
ZEMODynamicArray<Hb_Span> spunPieces(const Hb_SpunSurface3Def& def, const Hb_Span& span, int generatrixType,
                                     bool& halveEndAngle)
{
    ZEMODynamicArray<Hb_Span> pieces;
    const ZEMOCurve3DHandle generatrix = ZEMOCurve3D::Make(def.spinCurve(), Hb_LinMap());
    if (!generatrix)
        return pieces;
    // The reference point is the generatrix's start in the space of the host surface, so that
    // every transformation the surface carries applies to it too.
    const ZEMOPoint3D start = generatrix->eval(span.u().low());
    Hb_SpunSurface3Sanity sanity(generatrix, def.getAxis(), def.getSpinCurveDomain(), span, start);
    generatrix->traverse(&sanity);
    if (generatrixType == 100) {
        if (sanity.getFirstSpan().u().isSame(span.u(), -1.0))
            return pieces;
        pieces.Add(sanity.getFirstSpan());
        pieces.Add(sanity.getSecondSpan());
        return pieces;
    }
    pieces = sanity.getSplitSpans();
    if (!pieces.IsEmpty()) {
        halveEndAngle = sanity.closedCrossing;
        return pieces;
    }
    // A closed spline is split in two: at half its upper end, or at the middle when its range
    // starts above that.
    const double low = span.u().low();
    const double high = span.u().high();
    if ((generatrix->eval(high) - start).Length() > Hb_Def::FuzzReal)
        return pieces;
    double middle = high * 0.5;
    if (middle <= low)
        middle = 0.5 * (low + high);
    pieces.Add(Hb_Span(Hb_Domain(low, middle, Hb_Def::FuzzKnot), span.v()));
    pieces.Add(Hb_Span(Hb_Domain(middle, high, Hb_Def::FuzzKnot), span.v()));
    return pieces;
}

} // namespace

bool IGES_DocumentTag::splitSpunWithIntxtingAxisDirectrix(iges_entityHandle entity)
{
    if (!entity.IsValid() || entity->entity_id() != 120)
        return false;
    auto* revolution = static_cast<iges_revsurf_120*>(entity.get());
    const iges_curveHandle generatrix = revolution->get_directrix();
    if (!generatrix.IsValid() || (generatrix->entity_id() != 100 && generatrix->entity_id() != 126))
        return false;
    const IGES_SurfaceTag whole(iges_surfaceHandle(revolution), true);
    const auto* spun = dynamic_cast<const Hb_SpunSurface3*>(whole.getHbSurface().get());
    if (!spun)
        return false;
    const Hb_SpunSurface3Def& def = spun->getDef();
    bool halveEndAngle = false;
    const ZEMODynamicArray<Hb_Span> pieces = spunPieces(def, whole.getSpan(), generatrix->entity_id(), halveEndAngle);
    if (pieces.IsEmpty())
        return false;

    // The faces read their bounds from the entities: set them for each piece, build the face,
    // and give the entities back their own values afterwards.
    const double startParam = generatrix->getStartParam();
    const double endParam = generatrix->getEndParam();
    const double endAngle = revolution->getEndAngle();
    if (halveEndAngle && revolution->getStartAngle() == 0.0 && endAngle - 2 * M_PI < Hb_Def::FuzzReal)
        revolution->setEndAngle(endAngle * 0.5);
    const IGES_BodyTagHandle body(new IGES_BodyTag());
    try {
        for (int i = 0; i < pieces.Count(); ++i) {
            const Hb_Span& piece = pieces[i];
            const IGES_SurfaceTagHandle tag(new IGES_SurfaceTag());
            tag->setSpan(piece);
            tag->setHbSurface(Hb_SpunSurface3::Make(
                Hb_SpunSurface3Def(def.spinCurve(), def.getAxisPoint(), def.getAxisVector(), piece.u())));
            tag->setSrfId(Hb_SurfaceType3::Spun);
            generatrix->setStartPoint(piece.u().low());
            generatrix->setEndPoint(piece.u().high());
            body->addFace(IGES_FaceTagHandle(new IGES_FaceTag(tag, entity)), entity);
        }
    } catch (...) {
        generatrix->setStartPoint(startParam);
        generatrix->setEndPoint(endParam);
        revolution->setEndAngle(endAngle);
        throw;
    }
    generatrix->setStartPoint(startParam);
    generatrix->setEndPoint(endParam);
    revolution->setEndAngle(endAngle);
    keep(m_bodies, body);
    return true;
}

bool IGES_DocumentTag::preprocessFreeSurfaces(iges_entityHandle entity, bool& split)
{
    if (!entity.IsValid())
        return true;
    switch (entity->entity_id()) {
    case 118:
        split = splitRuledWithCompstCrvs(entity);
        break;
    case 122:
        split = splitSweepsWithCompstCrvs(entity);
        break;
    case 120:
        split = splitSpunWithIntxtingAxisDirectrix(entity);
        break;
    default:
        break;
    }
    return split;
}

ZEMIResult IGES_DocumentTag::preProcess()
{
    if (!m_bodies.IsEmpty() || getAssemblyCount() > 0)
        return 0;
    ZEMIResult result = kFailed;
    try {
        result = Load();
    } catch (...) {
        result = kFailed;
    }
    std::vector<void*> objects;
    for (int i = 0; i < m_bodies.Count(); ++i)
        objects.push_back(m_bodies[i].get());
    for (int i = 0; i < m_assemblies.Count(); ++i)
        objects.push_back(m_assemblies[i].get());
    ZEMOConversionSummaryEvent::Fire(static_cast<int>(objects.size()), -1, objects.data(), true);
    if (result.code() == kNothingToTranslate)
        ZEMOError::Printf("No Entity to Translate");
    return result;
}

bool IGES_DocumentTag::read(const char* path, bool)
{
    const std::string text = path ? path : "";
    SetSaveName(ZEMOFileHandle(ZEMOFilePath(text)), ModeRead);
    FILE* stream = ZEMOFilePath(text).Open("rb");
    if (!stream) {
        trax_MesgMgr::PrintMesg(822, text.c_str());
        return false;
    }
    const bool ok = load(stream, true, text.c_str());
    std::fclose(stream);
    return ok;
}

void IGES_DocumentTag::scanfile(const ZEMOFilePath& path, FILE* log)
{
    init_trax_mesg_file(log);
    FILE* stream = path.Open("rb");
    if (stream) {
        iges_scan scan(stream);
        if (scan.file_check() == 1) {
            int roots = 0;
            iges_print_entity_summary(scan.scan_file(roots));
        }
        std::fclose(stream);
    }
    close_trax_mesg_file(true);
}

bool IGES_DocumentTag::init(TRAX_CallbackStr& callbacks)
{
    trax_MesgMgr::InitDatMesg(callbacks);
    return true;
}

int IGES_DocumentTag::mask_Entities(int count, int* types)
{
    return api_iges_mask_entities(count, types);
}

int IGES_DocumentTag::mask_By_DE(int count, int* list)
{
    return api_iges_mask_entities_with_DE(count, list);
}

void* IGES_DocumentTag::GetSolidAt(int i) const
{
    return i >= 0 && i < m_bodies.Count() ? m_bodies[i].get() : nullptr;
}

// ---- Options -----------------------------------------------------------------------------------

bool IGES_DocumentTag::getReadCurvesFromFile() { return IGES_OptionDoc::getReadCurvesFromFile(); }
bool IGES_DocumentTag::getReadFacesFromFile() { return IGES_OptionDoc::getReadFacesFromFile(); }
bool IGES_DocumentTag::getReadGroupEntFromFile() { return IGES_OptionDoc::getReadGroupEntFromFile(); }
bool IGES_DocumentTag::getReadSolidsFromFile() { return IGES_OptionDoc::getReadSolidsFromFile(); }
bool IGES_DocumentTag::getReadUntrimmedSurfacesFromFile() { return IGES_OptionDoc::getReadUntrimmedSurfacesFromFile(); }

int IGES_DocumentTag::setReadCurvesFromFile(bool value) { return IGES_OptionDoc::setReadCurvesFromFile(value), 1; }
int IGES_DocumentTag::setReadFacesFromFile(bool value) { return IGES_OptionDoc::setReadFacesFromFile(value), 1; }
int IGES_DocumentTag::setReadGroupEntFromFile(bool value) { return IGES_OptionDoc::setReadGroupEntFromFile(value), 1; }
int IGES_DocumentTag::setReadSolidsFromFile(bool value) { return IGES_OptionDoc::setReadSolidsFromFile(value), 1; }
int IGES_DocumentTag::setReadSubfigEntFromFile(bool value) { return IGES_OptionDoc::setReadSubfigEntFromFile(value), 1; }
int IGES_DocumentTag::setReadUntrimmedSurfacesFromFile(bool value)
{
    return IGES_OptionDoc::setReadUntrimmedSurfacesFromFile(value), 1;
}
int IGES_DocumentTag::setReadMaskInclusive(bool value) { return IGES_OptionDoc::setReadMaskInclusive(value), 1; }
bool IGES_DocumentTag::getEOLcharLenForWrite(int& value) { return IGES_OptionDoc::getEOLcharLenForWrite(value); }
bool IGES_DocumentTag::getIGESUnitForWrite(char*& name) { return IGES_OptionDoc::getIGESUnitForWrite(name); }
bool IGES_DocumentTag::setEOLcharLenForWrite(int value) { return IGES_OptionDoc::setEOLcharLenForWrite(value), true; }
bool IGES_DocumentTag::setIGESUnitForWrite(char* name) { return IGES_OptionDoc::setIGESUnitForWrite(name); }

// ---- Identity, units and header ----------------------------------------------------------------

const char* IGES_DocumentTag::GetDocumentType() const
{
    return IGES_DocTraits::componentName();
}

ZEMIResult IGES_DocumentTag::GetCADSystemAndToolkit(ZEMOString& name) const
{
    name = ZEMOString(u"IGES");
    return 0;
}

ZEMIResult IGES_DocumentTag::GetPreferredExportRepTypes(ZEMORepTypeList& list)
{
    list.Set(getAssemblyCount() > 0 ? ZEMORepType_NewAssembly : ZEMORepType_BRep);
    return 0;
}

ZEMIResult IGES_DocumentTag::GetGridalExportRep(ZEMORepType& type, ZEMOExportRepresentation*& rep)
{
    rep = nullptr;
    if (type == ZEMORepType_BRep)
        rep = new (std::nothrow) ZEMOIgesBRepExporter(*this);
    else if (type == ZEMORepType_OldAssembly)
        rep = new (std::nothrow) ZEMOIgesAssemblyExporter(*this);
    else if (type == ZEMORepType_NewAssembly)
        rep = new (std::nothrow) ZEMOIgesAssemblyExportRepresentation(*this);
    else
        return kUnknown;
    return 0;
}

Hb_Unit IGES_DocumentTag::getUnit() const
{
    Hb_Unit unit;
    GetUnit(unit);
    return unit;
}

const char* IGES_DocumentTag::igesUnitName(double millimetresPerUnit)
{
    struct Named {
        double metres;
        const char* name;
    };
    static const double kFoot = 12 * 0.0254;
    static const Named kUnits[] = {{1e-6, "UM"},   {0.001, "MM"},         {0.01, "CM"},   {1.0, "M"},
                                   {0.0254, "IN"}, {kFoot, "FT"},         {5280 * kFoot, "MI"},
                                   {1000.0, "KM"}, {2.54e-5, "MIL"},      {2.54e-8, "UIN"}};
    const double metres = millimetresPerUnit * 0.001;
    for (const Named& u : kUnits)
        if (std::fabs(metres - u.metres) <= 1e-9)
            return u.name;
    return nullptr;
}

const char* IGES_DocumentTag::normalisedUnitName(const char* name)
{
    std::string upper = name ? name : "";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Alias {
        const char* name;
        const char* normal;
    };
    static const Alias kNames[] = {{"IN", "IN"},   {"INCH", "INCH"}, {"FT", "FT"},   {"FEET", "FT"}, {"M", "M"},
                                   {"METER", "M"}, {"MM", "MM"},     {"MI", "MI"},   {"KM", "KM"},   {"MIL", "MIL"},
                                   {"UM", "UM"},   {"CM", "CM"},     {"UIN", "UIN"}};
    for (const Alias& a : kNames)
        if (upper == a.name)
            return a.normal;
    return "Unspecified";
}

ZEMIResult IGES_DocumentTag::SetUnit(const Hb_Unit& unit)
{
    if (!igesUnitName(unit.getScale()))
        return kNotAUnit;
    StoreUnit(unit);
    return 0;
}

void IGES_DocumentTag::SetUnitString() const
{
    if (const char* name = igesUnitName(getUnit().getScale()))
        iges_options::set_iw_write_unit_str(name);
}

Hb_Unit IGES_DocumentTag::getDefaultUnit() const
{
    double scale = 1.0;
    if (IGES_OptionDoc::DefaultWriteScaleFactor)
        IGES_OptionDoc::DefaultWriteScaleFactor->GetValue(scale);
    const Hb_Unit* const kUnits[] = {&Hb_Unit::mm,   &Hb_Unit::meter, &Hb_Unit::cm,   &Hb_Unit::inch,
                                     &Hb_Unit::foot, &Hb_Unit::mile,  &Hb_Unit::mils, &Hb_Unit::micr,
                                     &Hb_Unit::uinch, &Hb_Unit::km};
    for (const Hb_Unit* u : kUnits)
        if (std::fabs(scale - u->getScale()) <= 1e-6)
            return *u;
    return Hb_Unit::mm;
}

ZEMIResult IGES_DocumentTag::GetDefaultUnit(Hb_Unit& unit) const
{
    unit = getDefaultUnit();
    return 0;
}

IGES_FILE_INFO* IGES_DocumentTag::getFileHeader(const char* path)
{
    auto* header = new IGES_FILE_INFO;
    iges_setDefaultFileInfo(*header);
    if (!path || api_iges_read_header(ZEMOFilePath(path), header) == 0) {
        delete header;
        return nullptr;
    }
    return header;
}

int IGES_DocumentTag::setheader(const char* author, const char* organisation, const char* sendingId,
                                const char* receivingId)
{
    const int result = api_iges_define_header(author, organisation, sendingId, receivingId);
    m_headerDefined = true;
    return result;
}

int IGES_DocumentTag::getNewheader(char*& author, char*& organisation, char*& sendingId, char*& receivingId)
{
    return m_headerDefined ? api_iges_get_header_new(author, organisation, sendingId, receivingId) : 0;
}

namespace {

/// The value of the leading digits of `text` from `from` for `count` characters.
int digitsAt(const std::string& text, std::size_t from, std::size_t count)
{
    return std::atoi(text.substr(from, count).c_str());
}

} // namespace

bool IGES_DocumentTag::formatFileDate(const char* fileDate, std::string& value)
{
    const std::string text = fileDate ? fileDate : "";
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    if (digits < text.size() && text[digits] != '.')
        return false;
    std::size_t yearDigits = 0;
    if (digits == 8)
        yearDigits = 4;
    else if (digits == 6)
        yearDigits = 2;
    else
        return false;
    const int year = digitsAt(text, 0, yearDigits);
    const int month = digitsAt(text, yearDigits, 2);
    const int day = digitsAt(text, yearDigits + 2, 2);
    if (month < 1 || month > 12)
        return false;
    ZEMOString formatted;
    if (!ZEMODate::FormatDate(ZEMODate::GetMonthStr(month), day, year, formatted))
        return false;
    value = formatted.toUtf8();
    return true;
}

ZEMIResult IGES_DocumentTag::GetFileInformation(const std::string& key, std::string& value)
{
    IGES_FILE_INFO* header = m_fileHeader;
    IGES_FILE_INFO* ownHeader = nullptr;
    if (!header) {
        const std::string path = GetFilePath().str();
        ownHeader = path.empty() ? nullptr : getFileHeader(path.c_str());
        if (!ownHeader)
            return 0;
        header = ownHeader;
    }
    ZEMIResult result = 0;
    char buffer[64];
    if (key == "File Name") {
        value = header->file_name;
    } else if (key == "Author") {
        value = header->author;
    } else if (key == "Organization") {
        value = header->organization;
    } else if (key == "Source System") {
        value = header->native_system_id;
    } else if (key == "Version") {
        if (header->version_flag != 0)
            value = iges_versionName(header->version_flag);
    } else if (key == "Units") {
        if (std::strcmp(normalisedUnitName(header->unit_name), "Unspecified") != 0) {
            value = header->unit_name;
        } else {
            std::snprintf(buffer, sizeof buffer, "%d", header->unit_flag);
            value = buffer;
        }
    } else if (key == "Modification Date") {
        formatFileDate(header->file_date, value);
    } else if (key == "Comment") {
        const char* start = api_get_iges_start_section();
        value = start ? start : " ";
    } else if (key == "Tolerance") {
        std::snprintf(buffer, sizeof buffer, "%lf", header->min_resolution);
        value = buffer;
    } else {
        result = kUnknown;
    }
    delete ownHeader;
    return result;
}

ZEMIResult IGES_DocumentTag::GetFileInformation(ZEMOString& key, ZEMOString& value, int)
{
    std::string text = value.toUtf8();
    const ZEMIResult result = GetFileInformation(key.toUtf8(), text);
    value = ZEMOString::fromUtf8(text.c_str());
    return result;
}
