// The host's annotation and unit callbacks.
//
// Ten function pointers that the host stores directly (exported static data); each is null
// until the host sets it. While a file is read, an annotation entity is built only when the
// callback of its kind is set: its exchange record (ZEMOIGES_records.h) is made, filled from
// the entity and passed to the callback by reference. The record belongs to the library and is
// destroyed as soon as the callback returns (also when the callback throws); a host that wants
// to keep anything copies it during the call. The answer of a callback is not used: no
// callback can stop or change the read.
//
//   member                    called with
//   unitCallBack              the model unit of a file a reading document loads, in metres
//   igesLeaderCallBack        each leader 214
//   igesGeneralNoteEnt        each general note 212
//   igesAngularDimensionEnt   each angular dimension 202
//   igesDiameterDimensionEnt  each diameter dimension 206
//   igesLinearDimensionEnt    each linear dimension 216
//   igesOrdinateDimensionEnt  each ordinate dimension 218
//   igesRadiusDimensionEnt    each radius dimension 222
//   igesCurveDimensionEnt     each curve dimension 204
//   igesPointDimensionEnt     each point dimension 220
//
// Which entries reach which callback, and in what order, is the read's business (see
// iges_readAnnotation in iges_factories.h).
#pragma once

#include "ZEMOIGES_records.h"

/// The table of host callbacks: static data only.
class ZEMOIGESFuncCallBacks {
public:
    static bool (*unitCallBack)(double);
    static bool (*igesLeaderCallBack)(ZEMOIGES_LeaderEnt&);
    static bool (*igesGeneralNoteEnt)(ZEMOIGES_GeneralNoteEnt&);
    static bool (*igesAngularDimensionEnt)(ZEMOIGES_AngularDimensionEnt&);
    static bool (*igesDiameterDimensionEnt)(ZEMOIGES_DiameterDimensionEnt&);
    static bool (*igesLinearDimensionEnt)(ZEMOIGES_LinearDimensionEnt&);
    static bool (*igesOrdinateDimensionEnt)(ZEMOIGES_OrdinateDimensionEnt&);
    static bool (*igesRadiusDimensionEnt)(ZEMOIGES_RadiusDimensionEnt&);
    static bool (*igesCurveDimensionEnt)(ZEMOIGES_CurveDimensionEnt&);
    static bool (*igesPointDimensionEnt)(ZEMOIGES_PointDimensionEnt&);

    /// Sets all ten callbacks to null.
    static void reset();

    /// Copies nothing: the table has no instance data.
    ZEMOIGESFuncCallBacks& operator=(const ZEMOIGESFuncCallBacks&) { return *this; }
};
