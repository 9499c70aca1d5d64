/*
 * Registers one observable per translation phase and reports progress on reading and writing.
 * initialize() stores the handles that registration returns, while the two tick functions keep
 * their own running counts and look the observable up by name, not through those handles. The
 * counts are static and nothing here sets them back.
 */
#include "IGES_ObserverUtil.h"

#include "IGES_DocTraits.h"
#include "ZEMOOption.h"

Hb_ObsWraper IGES_ObserverUtil::IgesReadPhase;
Hb_ObsWraper IGES_ObserverUtil::IgesFacesTranslationPhase;
Hb_ObsWraper IGES_ObserverUtil::IgesEdgesTranslationPhase;
Hb_ObsWraper IGES_ObserverUtil::IgesVerticesTranslationPhase;
Hb_ObsWraper IGES_ObserverUtil::IgesFaceEdgeVerticesTranslationPhase;
Hb_ObsWraper IGES_ObserverUtil::IgesEdgeVerticesTranslationPhase;
Hb_ObsWraper IGES_ObserverUtil::IgesWritePhase;
int IGES_ObserverUtil::readPhaseCount = 0;
int IGES_ObserverUtil::writePhaseCount = 0;

namespace {

constexpr int kPhaseObserverKind = 3;

Hb_ObsWraper addPhase(const char* name)
{
    return Hb_ObservableDoc::addObservable(IGES_DocTraits::componentName(), name, kPhaseObserverKind);
}

// Reports the count before the call on every tenth call, then counts the call.
void tick(int& count, const char* observable)
{
    // Counts 0, 10, 20 and so on are reported, so the first call reports 0 and the eleventh
    // reports 10; the other calls only count, which saves the lookup by name.
    if (count % 10 == 0)
        Hb_ObservableDoc::fetchObservable(IGES_DocTraits::componentName(), observable).setDone(count);
    ++count;
}

} // namespace

void IGES_ObserverUtil::initialize()
{
    IgesReadPhase = addPhase(ZEMOOptionName::Kiges_ReadPh);
    IgesFacesTranslationPhase = addPhase(ZEMOOptionName::Kiges_FacesTranslationPh);
    IgesEdgesTranslationPhase = addPhase(ZEMOOptionName::Kiges_EdgesTranslationPh);
    IgesVerticesTranslationPhase = addPhase(ZEMOOptionName::Kiges_VerticesTranslationPh);
    IgesFaceEdgeVerticesTranslationPhase = addPhase(ZEMOOptionName::Kiges_FaceEdgeVerticesTranslationPh);
    IgesEdgeVerticesTranslationPhase = addPhase(ZEMOOptionName::Kiges_EdgeVerticesTranslationPh);
    IgesWritePhase = addPhase(ZEMOOptionName::Kiges_WritePh);
}

void readPhaseTick()
{
    tick(IGES_ObserverUtil::readPhaseCount, "ReadPhase");
}

void writePhaseTick()
{
    tick(IGES_ObserverUtil::writePhaseCount, "WritePhase");
}
