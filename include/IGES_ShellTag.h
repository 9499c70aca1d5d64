// The shell tag: one shell 514 of a solid, with the faces built from its 510s.
//
// A shell is built for its lump (IGES_LumpTag) through IGES_ShellTag::make, which takes the
// first handle and only then builds the faces: the shell keeps a handle of its lump, and the
// faces it builds keep handles back into the structure, so a shell that nobody held yet could
// otherwise be freed half built. Building empties the sharing maps first, so the faces of one
// shell share edges and vertices among themselves and with nothing else.
//
// Faces: for each face of the 514, in order, a face tag of the 510 with forward sense when the
// shell's orientation flag of that face is not 0. A face that is not valid after building is
// left out; so is a face whose building raises the translator's own exception. The host's abort
// ends the walk and passes on; any other exception leaves the shell's building. Faces left out
// are kept aside (not listed) and unhooked with the shell: unhooking one at once could break
// edges that the valid faces share with it, and forgetting it would leak its loop cycles.
//
// The maps. The process-wide sharing maps live here as statics: the faces of one shell (and
// the edges of one sheet face or one wire) share edge and vertex tags through them. They are
// emptied (the edge map first, then both vertex maps) before each shell, sheet face and wire is
// built, when a shell is destroyed and when a body is made or released, so sharing never
// crosses those boundaries. They are built when the library is loaded; at unload the vertex
// map is emptied and destroyed, then the edge map. One translation runs at a time: no lock.
//
// Virtual operations, in slot order: the destructor; the reference-count operations; getType,
// setAttribs and getIGESEntity (the base's: any other tag, no entity).
#pragma once

#include "IGES_EntityTag.h"
#include "IGES_SharingMaps.h"
#include "IGES_TopolHandles.h"
#include "ZEMODynamicArray.h"
#include "iges_shell_514.h"

class IGES_LumpTag;

/// Handle on a lump tag.
class IGES_LumpTagHandle : public iges_handle<IGES_LumpTag> {
public:
    using iges_handle::iges_handle;
};

/// A shell of the read-side B-rep.
class IGES_ShellTag : public IGES_EntityTag {
public:
    /// Edge tags by 504 edge-list entry.
    static IGES_edgelist_map edgeListMap;
    /// Vertex tags by position and by 502 vertex-list point.
    static IGES_VertexRefMap vertMap;

    /// Empties every sharing map, the edge map first.
    static void clearSharingMaps();
    /// clearSharingMaps, passing the host's abort on and ignoring any other failure.
    static void clearSharingMapsQuietly();

    /// The shell of `shell` in `lump`: held, the sharing maps emptied, then its faces built.
    /// When building leaves by an exception, the faces built so far are unhooked first.
    static IGES_ShellTagHandle make(const iges_shell_514Handle& shell, const IGES_LumpTagHandle& lump);

    /// Member-wise copy (handles shared, arrays copied).
    IGES_ShellTag(const IGES_ShellTag& other) = default;
    IGES_ShellTag& operator=(const IGES_ShellTag&) = delete;
    /// Empties the sharing maps (the abort passes, other failures are ignored), then releases
    /// the faces, the lump and the shell.
    ~IGES_ShellTag() override;

    /// A copy of the face list.
    ZEMODynamicArray<IGES_FaceTagHandle> getFaces() const { return m_faces; }
    int getNumberOfFaces() const { return m_faces.Count(); }
    /// Face `i`; empty outside 0 to count - 1.
    IGES_FaceTagHandle getFaceAt(int i) const;
    /// The first face; empty without faces.
    IGES_FaceTagHandle getFace() const { return getFaceAt(0); }
    /// The distinct edges of the faces' loops, each once, in the order first met (face by face,
    /// loop by loop, coedge by coedge), so that it does not change from run to run.
    ZEMODynamicArray<IGES_EdgeTagHandle> getEdges() const;
    /// The lump; empty after unHook.
    IGES_LumpTagHandle getLump() const { return m_lump; }
    /// Always empty: shells are not chained.
    IGES_ShellTagHandle getNext() const { return IGES_ShellTagHandle(); }
    /// Drops the lump, then unhooks every face (those left out too).
    void unHook();

protected:
    /// Nothing: no shell entity, no lump, no faces.
    IGES_ShellTag() = default;
    /// `shell` in `lump`, no faces yet.
    IGES_ShellTag(const iges_shell_514Handle& shell, const IGES_LumpTagHandle& lump);
    /// Builds the faces (see the header comment).
    void setFaceTagVector();
    iges_shell_514Handle getEnt() const { return m_shell; }

private:
    iges_shell_514Handle m_shell;
    IGES_LumpTagHandle m_lump;
    ZEMODynamicArray<IGES_FaceTagHandle> m_faces;
    ZEMODynamicArray<IGES_FaceTagHandle> m_leftOut;
};
