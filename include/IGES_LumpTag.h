// The lump tag: one manifold solid 186 of a solid body, with its shells.
//
// A lump is built through IGES_LumpTag::make, which takes the first handle before the shells
// are built: each shell keeps a handle of its lump, so a lump that nobody held yet would be
// freed inside its own building the moment a failure dropped the shells. When building leaves
// by an exception (the outer shell has no guard of its own), the shells built so far are
// unhooked before the exception goes on, so nothing is left in a cycle.
//
// Shells: the outer shell first, then the void shells in the 186's order. A void shell whose
// building raises the translator's own exception is left out; the host's abort passes on; any
// other exception leaves the lump's building. A shell stays in the lump however few faces it
// kept; the 186's orientation flags take no part.
//
// Virtual operations, in slot order: the destructor; the reference-count operations; getType
// and setAttribs (the base's); getIGESEntity (the 186).
#pragma once

#include "IGES_ShellTag.h"
#include "iges_msbo_186.h"

class ZEMOMorph3D;
class ZEMOStreamFormatter;

/// A lump of the read-side B-rep.
class IGES_LumpTag : public IGES_EntityTag {
public:
    /// The lump of `solid`: held, then its shells built (see the header comment).
    static IGES_LumpTagHandle make(const iges_msbo_186Handle& solid);

    /// Member-wise copy (handles shared, the shell array copied).
    IGES_LumpTag(const IGES_LumpTag& other) = default;
    IGES_LumpTag& operator=(const IGES_LumpTag&) = delete;
    ~IGES_LumpTag() override = default;

    /// The 186.
    iges_entityHandle getIGESEntity() const override;

    /// A copy of the shell list.
    ZEMODynamicArray<IGES_ShellTagHandle> getShells() const { return m_shells; }
    int getNumberOfShells() const { return m_shells.Count(); }
    /// Shell `i`; empty outside 0 to count - 1.
    IGES_ShellTagHandle getShellAt(int i) const;
    /// Always true.
    bool isSolid() const { return true; }
    /// Moves every face, edge and vertex of the lump once, however many coedges share it;
    /// while a writer builds, the 186's collected vertex points are moved too.
    void apply(const ZEMOMorph3D& morph);
    /// Unhooks every shell.
    void unHook();
    /// Writes nothing.
    void dump(ZEMOStreamFormatter&) const {}

protected:
    /// Nothing: no solid, no shells.
    IGES_LumpTag() = default;
    /// `solid`, no shells yet.
    explicit IGES_LumpTag(const iges_msbo_186Handle& solid) : m_solid(solid) {}
    /// Builds the shells (see the header comment).
    void setShellTagVector();
    iges_msbo_186Handle getEnt() const { return m_solid; }

private:
    iges_msbo_186Handle m_solid;
    ZEMODynamicArray<IGES_ShellTagHandle> m_shells;
};
