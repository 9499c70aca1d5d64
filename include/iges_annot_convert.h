// Annotation converters: one annotation entity read from the file into the host's exchange
// record of its kind (ZEMOIGES_records.h).
//
// The annotation dispatcher (iges_readAnnotation) builds an annotation only when the host has
// registered the callback of its kind, default-constructs the record, fills it with the
// converter below, calls the callback and destroys the record (also when the callback
// throws). The registry rows of the annotation classes (212, 214 and the seven dimensions)
// carry that step.
//
// What every record gets:
//   - its directory-entry part from the entity: the record's kind as entity type (106 for a
//     witness line), the form (40 for a witness line), DE number, level, blank status,
//     subordinate switch, entity use, label (none when empty), the colour number for 0 to 8
//     and 0 for a colour given by a colour definition, line font and line weight;
//   - an RGB colour record (components in percent and the name) when the entity's colour is
//     given by a colour definition that it holds;
//   - a transformation record (the 124's form and its sixteen elements) when the entity holds
//     a transformation matrix.
// The nested note, leader and witness-line records inside a dimension record carry their own
// directory-entry part, RGB colour and transformation records, taken from the entity they come
// from. A reference that is empty gives no nested record.
//
// Own fields:
//   leader         N, AH, AW, ZT, arrowhead x and y, array size 2N, x0, y0, ... of the tails
//   general note   NS strings (count and array size NS), each with character count, box width
//                  and height, font code, slant, rotation, mirror flag, rotate-internal flag,
//                  start x, y and z (the record's depth) and the text
//   witness line   only from a copious data entity of form 40: interpretation flag 1, ZT as
//                  z displacement, array size 2N, x0, y0, ... of its points
//   dimensions     the numbers of the dimension and the nested records of its references;
//                  the ordinate dimension's reference is the leader when it is a 214 and the
//                  witness line otherwise
//   curve texts    (curve and point dimensions) the parameter-data record of the named curve
//                  as the parameter reader holds it: from the type number to the end of the
//                  record, the record delimiter turned into the parameter delimiter; none when
//                  the curve is not held or its record cannot be opened
//
// A converter given an empty handle leaves the record unchanged (a nested-record converter
// answers null). The entity's valid flag is not looked at. No converter prints a message of
// its own (opening a curve's record reports as the parameter reader does) or changes the
// entity.
#pragma once

#include "ZEMOIGESFuncCallBacks.h"
#include "iges_curve.h"
#include "iges_dimensions.h"
#include "iges_gennote_212.h"
#include "iges_leader_214.h"

#include <memory>

class iges_scan;

/// Fills `record` from the angular dimension (callback igesAngularDimensionEnt).
void iges_convertAngularDim(iges_angulardim_202Handle dimension,
                            ZEMOIGES_AngularDimensionEnt& record);
/// Fills `record` from the curve dimension; the curve texts are read through `scan` (`DE` is
/// not used). Callback igesCurveDimensionEnt.
void iges_convertCurveDim(int DE, iges_scan& scan, iges_curvedim_204Handle dimension,
                          ZEMOIGES_CurveDimensionEnt& record);
/// Fills `record` from the diameter dimension (callback igesDiameterDimensionEnt).
void iges_convertDiameterDim(iges_diameterdim_206Handle dimension,
                             ZEMOIGES_DiameterDimensionEnt& record);
/// Fills `record` from the general note (callback igesGeneralNoteEnt).
void iges_convertGeneralNote(iges_generalnote_212Handle note, ZEMOIGES_GeneralNoteEnt& record);
/// Fills `record` from the leader (callback igesLeaderCallBack).
void iges_convertLeader(iges_leader_214Handle leader, ZEMOIGES_LeaderEnt& record);
/// Fills `record` from the linear dimension (callback igesLinearDimensionEnt).
void iges_convertLinearDim(iges_lineardim_216Handle dimension,
                           ZEMOIGES_LinearDimensionEnt& record);
/// Fills `record` from the ordinate dimension (callback igesOrdinateDimensionEnt).
void iges_convertOrdinateDim(iges_oordinatedim_218Handle dimension,
                             ZEMOIGES_OrdinateDimensionEnt& record);
/// Fills `record` from the point dimension; the curve text is read through `scan` (`DE` is not
/// used). Callback igesPointDimensionEnt.
void iges_convertPointDim(int DE, iges_scan& scan, iges_pointdim_220Handle dimension,
                          ZEMOIGES_PointDimensionEnt& record);
/// Fills `record` from the radius dimension (callback igesRadiusDimensionEnt).
void iges_convertRadiusDim(iges_radiusdim_222Handle dimension,
                           ZEMOIGES_RadiusDimensionEnt& record);

/// A new leader record of the leader; null for an empty handle.
std::unique_ptr<ZEMOIGES_LeaderEnt> iges_newLeaderRecord(iges_leader_214Handle leader);
/// A new general-note record of the note; null for an empty handle.
std::unique_ptr<ZEMOIGES_GeneralNoteEnt> iges_newGeneralNoteRecord(iges_generalnote_212Handle note);
/// A new witness-line record of a copious data entity of form 40; null for an empty handle
/// and for any other curve.
std::unique_ptr<ZEMOIGES_WitnessLineEnt> iges_newWitnessLineRecord(iges_curveHandle witness);
