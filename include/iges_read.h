// The read driver: builds the entities of a scanned file and hands out its root entities.
//
// After the file check and the scan (iges_scan), iges_readEntities runs seven passes over the
// directory-entry table, each for one family of root entities, so that the structures that
// contain others are built before the free entities that are left over:
//
//   1  subfigure instances 408, 412, 414      while ir_read_Subfig is on
//   2  free shells 514, each as a solid        always
//   3  groups 402                             while ir_read_GroupEnt is on
//   4  solids 186                             while ir_read_MSBO is on
//   5  trimmed surfaces 144, then bounded 143 while ir_read_TrimSurf is on
//   6  free surfaces                          while ir_read_FreeSurf is on
//   7  free curves, free points, annotations  always (each family under its own options)
//
// An entity built inside a structure is marked processed by its reading constructor, so
// passes 2 to 7 do not take it again as a free entity; an entity handed out gets its in-list
// flag, so no later pass hands it out again. Annotations go to the host through the
// annotation dispatcher (iges_readAnnotation) and are never handed out. Entries masked by
// type or by DE number (iges_mask.h) are left out of every pass.
//
// To hand out an entity is to append it to the output, set its in-list flag, add 1 to the
// root count and poll the host's abort test. Every valid entity a pass builds that is not yet
// in a list adds 1 to iges_options::n_root_entities_hidden when it is blanked, whether it
// becomes a root or not.
//
// Passes whose classes have no row in the registry (iges_entity_registry.h) find nothing to
// build.
#pragma once

#include "ZEMODynamicArray.h"
#include "iges_entityHandle.h"

class iges_scan;
class iges_curveHandle;

/// The read driver: creates the entity cache, runs the seven passes and releases the
/// directory-entry table and the cache (entities not handed out and not held by one that was
/// are deleted). `roots` starts at 0 and counts the roots handed out into `out`. Answers 1
/// when all passes ran, 0 on a client abort between passes (what was handed out stays in
/// `out`). ir_copious_to_many is off when it returns, on every way out.
int iges_readEntities(iges_scan& scan, int& roots, ZEMODynamicArray<iges_entityHandle>& out);

/// After the passes: every group handed out takes the physically dependent members it set
/// aside that no other entity claimed (iges_associate_402::takeUnclaimedMembers); a group left
/// without members leaves `out` and `roots` goes down by one.
void iges_takeUnclaimedGroupMembers(iges_scan& scan, int& roots,
                                    ZEMODynamicArray<iges_entityHandle>& out);

/// Pass 1: each 408 (a readable root is converted and handed out) and each 412 and 414 (their
/// valid singular instances are appended and counted as roots). Processed entries are not
/// skipped.
int iges_readSubfigureInstancesPass(iges_scan& scan, int& roots,
                                    ZEMODynamicArray<iges_entityHandle>& out);
/// Pass 2: each unprocessed 514 read as a solid from its own pointer; a readable root is
/// converted and handed out.
int iges_readFreeShellsPass(iges_scan& scan, int& roots, ZEMODynamicArray<iges_entityHandle>& out);
/// Pass 3: each unprocessed 402 read with iges_readAssociativity and converted; handed out
/// itself, or, while ir_treat_GroupEntAsSubfig is on, as a new 408 made from it that carries
/// its directory-entry attributes. Groups are taken without the root or readability test.
int iges_readGroupsPass(iges_scan& scan, int& roots, ZEMODynamicArray<iges_entityHandle>& out);
/// Pass 4: each unprocessed 186; a readable root is converted and handed out.
int iges_readSolidsPass(iges_scan& scan, int& roots, ZEMODynamicArray<iges_entityHandle>& out);
/// Pass 5: each unprocessed 144, then each unprocessed 143; a readable root is converted and
/// handed out.
int iges_readTrimmedSurfacesPass(iges_scan& scan, int& roots,
                                 ZEMODynamicArray<iges_entityHandle>& out);
/// Pass 6: each unprocessed surface entry read through iges_readSurface; a readable root is
/// handed out and stays cached, every other entry's slot is emptied.
int iges_readFreeSurfacesPass(iges_scan& scan, int& roots,
                              ZEMODynamicArray<iges_entityHandle>& out);
/// Pass 7, with ir_copious_to_many on for its duration: each unprocessed curve (while
/// ir_read_FreeCrv and ir_read_Wires are on), point 116 (while ir_read_FreePoint is on) and
/// annotation entry goes to its entry reader.
int iges_readCurvesPointsAnnotationsPass(iges_scan& scan, int& roots,
                                         ZEMODynamicArray<iges_entityHandle>& out);

/// Entry reader of pass 7 for the curve of entry `index`, read with iges_readCurve. A valid
/// readable root that is not parametric is handed out; copious data of forms 20, 21 and 31 to
/// 38 is replaced by its lines while ir_read_Dimension is 1 and left alone otherwise. Every
/// other case empties the entry's slot. Answers 1 when something was handed out.
int iges_readFreeCurve(iges_scan& scan, int index, int& roots,
                       ZEMODynamicArray<iges_entityHandle>& out);
/// Entry reader of pass 7 for the point 116 of entry `index`, built by its constructor; a
/// valid readable root is handed out, otherwise the slot is emptied. Answers 1 when handed out.
int iges_readFreePoint(iges_scan& scan, int index, int& roots,
                       ZEMODynamicArray<iges_entityHandle>& out);
/// Entry reader of pass 7 for the annotation of entry `index`: sent through the annotation
/// dispatcher, then the slot is emptied. Never hands anything out; answers 0.
int iges_readRootAnnotation(iges_scan& scan, int index, int& roots,
                            ZEMODynamicArray<iges_entityHandle>& out);

/// True when the entity-type mask is not empty and, with ir_mask_inclusive on, does not list
/// the type of entry `index`, or, with it off, lists it.
bool iges_isMaskedByType(iges_scan& scan, int index);
/// The same with the DE mask and the DE number 2 * index + 1.
bool iges_isMaskedByDE(int index);
/// Whether a root entity is read. An entity that is not physically dependent is readable
/// unless it is blanked while ir_read_HiddenEnt is off; a logically dependent one only while
/// ir_read_GroupEnt is on as well. A physically dependent entity counts as readable; one that
/// also carries the root flag is reported as an assertion failure. A null entity is not.
bool iges_isReadable(const iges_entityHandle& entity);

/// The degenerate-curve test: true when the curve has no extent within `tol` (two values are
/// close when they differ by at most `tol`). An empty handle is degenerate. Every other curve
/// is tested by the degenerate column of its class's registry row; a class without one is
/// never degenerate. The rules of the classes:
///   line 110: start and end points close in x, y and z;
///   rational B-spline 126: fewer than 2 control points, or every consecutive pair close (in
///     x, y and z, or in two of them with the third within 10 * tol);
///   circular arc 100: start or end point close to the centre in x and y, or the arc length
///     (radius times the parameter span) at most a tenth of Hb_Def::FuzzPos;
///   composite 102: each member tested with IGES_Def::geomtolerance, degenerate members removed;
///     degenerate when no member is left;
///   copious data 106: forms 20, 21, 31 to 38 never; 1, 11, 63 when fewer than 2 points remain
///     after dropping each point close in x and y to the one before; 2, 12, 13 when fewer than
///     2 remain after dropping each point close in x, y and z to the first; other forms always.
bool iges_removeDegenerateCompCurveMembers(iges_curveHandle curve, double tol);
