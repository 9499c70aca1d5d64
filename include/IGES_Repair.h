// Coedge repair of solids: loops whose coedges are out of order, run the wrong way in places
// or leave small gaps between one coedge's end and the next one's start, and shells whose
// faces disagree in orientation.
//
// Loop repair. A loop is cut into coalesced units, runs of consecutive coedges of its array in
// which each coedge starts at the vertex where the one before it ends. A loop already in order
// is one closed unit and is left alone; only the open units are chained, and the coedges of
// closed units follow the new cycle in the loop's array as they were. The open units are chained end to end into one closed cycle, starting from the longest: a unit that
// shares a vertex with an end of the chain joins there (reversed when its shared vertex is the
// wrong end of it); otherwise the unit whose end lies nearest to an end of the chain joins at
// that end. At each joint of the cycle the two vertices, when they differ, are merged into the
// one with more edges, placed at their centre weighted by edge counts. Every joint is first
// checked: no two joints' gap spheres (about the weighted centre, through both vertices, grown
// by 2 Hb_Def::FuzzPos) may come within Hb_Def::FuzzPos of each other, every vertex of a joint
// must have an edge, and every edge of a joint's vertex must start or end at it. Only when all
// joints pass does anything change, so a refused loop keeps its coedges and its vertices. A
// loop of one open coedge on a closed curve whose two ends lie apart is closed with one new
// vertex at the curve's start instead, when no other face uses its edge.
//
// Body repair. The faces of each shell are grouped into patches in which every shared edge is
// used in opposite directions around the shell (a coedge's direction along its edge, turned
// over when its face lies against its surface, as the solid's topology check counts it); the
// largest patch with open edges then takes in its neighbours layer by layer, turning over
// every second layer (each face's sense negated; its loops, which run in the surface's own
// parameters, stay). Flips are not undone when a later step fails.
//
// Errors are the host exception Hb_Exception raised through Hb_ErrMgr::raise with
// "Unknown_Error", "Unsupported_Operation" or "Malformed_Data". The two repair steps of
// IGES_RepairSolid catch them, write "Error during coedge repair : " and the text to the
// engine's log sink, and answer false; the host's abort passes on.
#pragma once

#include "IGES_TopolHandles.h"
#include "ZEMODynamicArray.h"
#include "ZEMOReferenceCount.h"

class Iges_SolidBody;

/// The faces of one shell.
using IGES_FaceGroup = ZEMODynamicArray<IGES_FaceTagHandle>;

/// The repair of one solid, made on the stack by Iges_SolidBody::refineTopology.
class IGES_RepairSolid {
public:
    explicit IGES_RepairSolid(Iges_SolidBody* solid) : m_solid(solid) {}
    /// Repairs every loop of every face of the solid; false when a loop's repair failed (each
    /// failure logged, the next loop repaired all the same).
    bool repairLoops();
    /// Makes the faces of each shell agree in orientation; false (and logged) on failure.
    bool repairCoedges();

    /// repairLoops over the given faces in order.
    static bool repairLoopsOf(const ZEMODynamicArray<IGES_FaceTagHandle>& faces);
    /// repairCoedges over the given shells' faces.
    static bool repairCoedgesOf(const ZEMODynamicArray<IGES_FaceGroup>& groups);

private:
    Iges_SolidBody* m_solid; // not owned
};

/// An open or closed run of coedges that follow each other end to start.
class IGES_RepairCoalescedUnit : public ZEMOReferenceCount {
public:
    ZEMODynamicArray<IGES_CoedgeTagHandle> getCoedges() const { return m_coedges; }
    IGES_VertexTagHandle getStartVertex() const { return m_start; }
    IGES_VertexTagHandle getEndVertex() const { return m_end; }
    int getNumberOfCoedges() const { return m_coedges.Count(); }
    bool isClosed() const { return m_start == m_end; }
    /// Appends `c`; the first coedge gives the start vertex, every coedge the end vertex.
    void append(const IGES_CoedgeTagHandle& c);

private:
    ZEMODynamicArray<IGES_CoedgeTagHandle> m_coedges;
    IGES_VertexTagHandle m_start;
    IGES_VertexTagHandle m_end;
};
using IGES_RepairCoalescedUnitHandle = ZEMOTypedHandle<IGES_RepairCoalescedUnit>;

/// The repair of one loop.
class IGES_RepairLoop {
public:
    /// Cuts the units of a valid, non-degenerate loop.
    explicit IGES_RepairLoop(const IGES_LoopTagHandle& loop);
    /// True when no open unit was cut (the loop is in order, or was not looked at).
    bool allUnitsClosed() const { return m_units.IsEmpty(); }
    /// Chains the open units into one cycle and gives it to the loop; raises on failure.
    bool reorderLoopUnits();
    /// The open units in the order they were cut.
    const ZEMODynamicArray<IGES_RepairCoalescedUnitHandle>& getUnits() const { return m_units; }

private:
    IGES_LoopTagHandle m_loop;
    ZEMODynamicArray<IGES_RepairCoalescedUnitHandle> m_units;
    /// The coedges of the closed units, in loop order.
    ZEMODynamicArray<IGES_CoedgeTagHandle> m_closed;
};

/// The orientation repair of the shells of a solid.
class IGES_RepairBody {
public:
    /// Repairs every shell of `solid`; true when it finishes (failures raise).
    bool repair(Iges_SolidBody* solid);
    /// The same over the given shells' faces.
    bool repairGroups(const ZEMODynamicArray<IGES_FaceGroup>& groups);
};
