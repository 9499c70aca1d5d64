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
#include "ZEMOIgesBRepImporter.h"
#include "ZEMOLocale.h"
#include "iges_api_write.h"

#include <memory>
#include <new>

ZEMIResult IGES_DocumentTag::GetGridalImportRep(ZEMORepType& type, ZEMOImportRepresentation*& rep)
{
    rep = nullptr;
    if (type == ZEMORepType_BRep) {
        rep = new (std::nothrow) ZEMOIgesBRepImporter(*this);
        return 0;
    }
    return 0x1000004;
}

bool IGES_DocumentTag::AddBody(void* body)
{
    return appendSolid(IGES_BodyTagHandle(static_cast<IGES_BodyTag*>(body)));
}

bool IGES_DocumentTag::appendSolid(IGES_BodyTagHandle body)
{
    if (!body.IsValid() || body->isEmpty())
        return false;
    keep(m_bodies, body);
    return true;
}

IGES_BodyTagHandle IGES_DocumentTag::createSolid() { return IGES_BodyTagHandle(new IGES_BodyTag()); }

IGES_BodyTag* IGES_DocumentTag::createCocoon() { return new (std::nothrow) IGES_BodyTag(); }

ZEMODynamicArray<IGES_BodyTagHandle> IGES_DocumentTag::extractSolids(IGES_BodyTagHandle body)
{
    ZEMODynamicArray<IGES_BodyTagHandle> solids;
    solids.Add(body);
    return solids;
}

ZEMIResult IGES_DocumentTag::PostProcess()
{
    char* name = nullptr;
    IGES_OptionDoc::getIGESUnitForWrite(name);
    const std::unique_ptr<char[]> owned(name);
    const Hb_Unit target(name, getUnit().getScale());

    const ZEMOConverter* converter = GetTranslationContext();
    const ZEMODocument* input = converter ? converter->GetInputDocument() : nullptr;
    Hb_Unit inputUnit;
    if (input && input->GetUnit(inputUnit) == 0)
        SetUnit(inputUnit);
    applyUnit(target);
    ZEMOEndIgesConversionTaskEvt::Fire(this, 0);
    return 0;
}

void IGES_DocumentTag::applyUnit(const Hb_Unit& target)
{
    const Hb_Unit unit = getUnit();
    if (unit.getName()[0] == target.getName()[0] && unit.getScale() == target.getScale())
        return;
    double userScale = 1.0;
    IGES_OptionDoc::getReadUserScale(userScale);
    ZEMOMorph3D m;
    m.Scale(unit.mapTo(target) * userScale);
    if (m.isIdentity())
        return;
    for (int i = 0; i < m_bodies.Count(); ++i)
        m_bodies[i]->apply(m);
    StoreUnit(target);
    IGES_OptionDoc::setIGESUnitForWrite(normalisedUnitName(target.getName()));
}

ZEMIResult IGES_DocumentTag::Save()
{
    // The guard restores the host's locale also when the write is aborted.
    const ZEMOLocale::NumericC portable;
    return save() ? 0 : 0x1000002;
}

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
    const int count = roots.Count();
    reportWrite(answer, count);
    roots.Clear();
    IGES_OptionDoc::WritePhase.setOver();
    ZEMOConversionSummaryEvent::Fire(m_bodies.Count(), -1, nullptr, false);
    return answer != 0;
}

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
