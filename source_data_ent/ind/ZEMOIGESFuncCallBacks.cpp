// The table of host callbacks.
#include "ZEMOIGESFuncCallBacks.h"

// Defines the process-wide function pointers through which a host can receive a double or an
// annotation record, all null at load. Nothing here calls them or takes a lock; a pointer keeps
// its last value until reset clears it.
bool (*ZEMOIGESFuncCallBacks::unitCallBack)(double) = nullptr;
bool (*ZEMOIGESFuncCallBacks::igesLeaderCallBack)(ZEMOIGES_LeaderEnt&) = nullptr;
bool (*ZEMOIGESFuncCallBacks::igesGeneralNoteEnt)(ZEMOIGES_GeneralNoteEnt&) = nullptr;
bool (*ZEMOIGESFuncCallBacks::igesAngularDimensionEnt)(ZEMOIGES_AngularDimensionEnt&) = nullptr;
bool (*ZEMOIGESFuncCallBacks::igesDiameterDimensionEnt)(ZEMOIGES_DiameterDimensionEnt&) = nullptr;
bool (*ZEMOIGESFuncCallBacks::igesLinearDimensionEnt)(ZEMOIGES_LinearDimensionEnt&) = nullptr;
bool (*ZEMOIGESFuncCallBacks::igesOrdinateDimensionEnt)(ZEMOIGES_OrdinateDimensionEnt&) = nullptr;
bool (*ZEMOIGESFuncCallBacks::igesRadiusDimensionEnt)(ZEMOIGES_RadiusDimensionEnt&) = nullptr;
bool (*ZEMOIGESFuncCallBacks::igesCurveDimensionEnt)(ZEMOIGES_CurveDimensionEnt&) = nullptr;
bool (*ZEMOIGESFuncCallBacks::igesPointDimensionEnt)(ZEMOIGES_PointDimensionEnt&) = nullptr;

// Puts every pointer back to its load-time null. A callback added to the class must be cleared
// here too, or it survives the reset.
void ZEMOIGESFuncCallBacks::reset()
{
    unitCallBack = nullptr;
    igesLeaderCallBack = nullptr;
    igesGeneralNoteEnt = nullptr;
    igesAngularDimensionEnt = nullptr;
    igesDiameterDimensionEnt = nullptr;
    igesLinearDimensionEnt = nullptr;
    igesOrdinateDimensionEnt = nullptr;
    igesRadiusDimensionEnt = nullptr;
    igesCurveDimensionEnt = nullptr;
    igesPointDimensionEnt = nullptr;
}
