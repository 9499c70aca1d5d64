// The host's walk of the assemblies of a reader document, through either assembly interface.
//
// The tree. Each node is an instance: the definition it places (an assembly or a part body,
// as the translator's pointer), the definition's name and kind, the placement in the parent's
// space and, for an assembly, the instances of its components in the interface's order (part
// instances first, then sub-assembly instances). The roots are the root instances of the
// document: through the old interface, which has no root instances, each root assembly stands
// at the root with the identity placement.
//
// Through "OldAssembly": pre-process, the root assemblies, then per assembly its part
// instances (placement, parts) and its sub-assembly instances (placement, definition). The old
// interface has no names: its nodes keep empty names.
// Through "NewAssembly": pre-process, the root instances, then per instance its name,
// transform, definition, the definition's name, kind and user data, the document of the
// definition (what it holds is counted, then it is released) and, for an assembly, its
// components.
//
// A walk goes at most kMaxDepth instances deep; deeper instances are left out and counted.
#pragma once

#include "ZEMOGeom.h"

#include <string>
#include <vector>

class ZEMODocument;

/// One instance as the walk met it.
struct ZEMOWalkedInstance {
    std::string name;
    std::string definitionName;
    bool isAssembly = false;
    /// The translator's pointer of the definition (compared, never followed).
    const void* definition = nullptr;
    ZEMOMorph3D placement;
    /// New interface only: what the definition's own document offers (the bodies of a part's
    /// "BRep", the root instances of an assembly's "NewAssembly"); -1 without a document.
    int documentContent = -1;
    /// New interface, parts only: points of the part's edges and wire edges in the part's own
    /// space (kEdgeSamples along each edge's range), taken through its document's "BRep".
    std::vector<ZEMOPoint3D> partPoints;
    std::vector<ZEMOWalkedInstance> children;
};

/// The outcome of one walk.
struct ZEMOAssemblyWalk {
    static constexpr int kMaxDepth = 64;
    static constexpr int kEdgeSamples = 129;
    /// False when the document gives no such representation.
    bool given = false;
    /// The representation's pre-process answer.
    int preProcess = 0;
    std::vector<ZEMOWalkedInstance> roots;
    /// Instances left out below kMaxDepth.
    int tooDeep = 0;
};

ZEMOAssemblyWalk ZEMOWalkOldAssemblies(ZEMODocument& document);
ZEMOAssemblyWalk ZEMOWalkNewAssemblies(ZEMODocument& document);

/// Whether two trees have the same shape, definitions, kinds and placements (compared by the
/// images of the origin and the three unit points within `tolerance`); names are not
/// compared. On a difference, `difference` says where.
bool ZEMOSameAssemblyTree(const std::vector<ZEMOWalkedInstance>& a, const std::vector<ZEMOWalkedInstance>& b,
                          double tolerance, std::string& difference);

/// The number of instances in a tree.
int ZEMOCountInstances(const std::vector<ZEMOWalkedInstance>& tree);

/// The box of the part points of `tree`, each placed into the root's space by the placements
/// from the root down; false when the tree has no part point.
bool ZEMOPlacedBox(const std::vector<ZEMOWalkedInstance>& tree, ZEMOPoint3D& low, ZEMOPoint3D& high);
