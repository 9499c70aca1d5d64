/*
 * Builds the shell and lump levels of the topology tags from IGES entities 514 and 186, and moves
 * a finished lump. A lump's make creates a tag for the outer shell and then for the void shells,
 * and each shell builds its faces and keeps the valid ones. Lump and shells hold handles to each
 * other, so they form cycles that last until unHook. The sharing maps are static state and are
 * emptied before a shell's faces are built, so entries do not carry over from one shell to the
 * next.
 */
#include "IGES_Def.h"
#include "IGES_EdgeTag.h"
#include "IGES_FaceTag.h"
#include "IGES_LoopTag.h"
#include "IGES_CoedgeTag.h"
#include "IGES_LumpTag.h"
#include "IGES_TagBuild.h"
#include "IGES_VertexTag.h"
#include "iges_face_510.h"
#include "iges_morph.h"

// ---- Shell ---------------------------------------------------------------------------------

void IGES_ShellTag::clearSharingMapsQuietly()
{
    try {
        clearSharingMaps();
    } catch (const ZEMOAbortException&) {
        // This handler has to stand before the catch-all, which would otherwise swallow the abort
        // and let a cancelled run go on.
        throw;
    } catch (...) {
    }
}

IGES_ShellTag::IGES_ShellTag(const iges_shell_514Handle& shell, const IGES_LumpTagHandle& lump)
    : m_shell(shell), m_lump(lump)
{
}

IGES_ShellTagHandle IGES_ShellTag::make(const iges_shell_514Handle& shell, const IGES_LumpTagHandle& lump)
{
    // The new shell is put in a handle before its faces are built, so a failure part way can still
    // unhook the faces already added.
    return IGES_buildHeld(IGES_ShellTagHandle(new IGES_ShellTag(shell, lump)), [](IGES_ShellTag& s) {
        clearSharingMaps();
        s.setFaceTagVector();
    });
}

IGES_ShellTag::~IGES_ShellTag()
{
    // A destructor must not throw: even the host's abort stops here.
    try {
        // The maps belong to the class, not to one shell, so the end of any shell tag empties them
        // for all.
        clearSharingMaps();
    } catch (...) {
    }
}

void IGES_ShellTag::setFaceTagVector()
{
    if (!m_shell.IsValid())
        return;
    for (int i = 0; i < m_shell->no_of_faces(); ++i) {
        Hb_ErrMgr::checkAbort();
        const iges_entityHandle entity(m_shell->get_face(i).get());
        const IGES_FaceTagHandle face(new IGES_FaceTag(entity, m_shell->get_orientation_flag(i) != 0));
        // Until it proves valid the face is kept aside, so that every path unhooks it.
        m_leftOut.Add(face);
        // A face that throws the translator's own exception and one that merely proves invalid end
        // alike: it stays in m_leftOut. With three faces and the second invalid, m_faces holds the
        // first and third, so an index into m_faces need not be the face's number in the 514
        // entity.
        if (!IGES_dropOnOwnException([&] { face->InitTrimFace(); }) || !face->isValidFace())
            continue;
        // The face was appended in this same pass, so it is the last entry; those before it
        // failed.
        m_leftOut.RemoveAt(m_leftOut.Count() - 1);
        m_faces.Add(face);
    }
}

IGES_FaceTagHandle IGES_ShellTag::getFaceAt(int i) const
{
    return IGES_entryAt(m_faces, i);
}

ZEMODynamicArray<IGES_EdgeTagHandle> IGES_ShellTag::getEdges() const
{
    // The set tests membership; the list keeps the order first met (face, loop, coedge), which
    // is the order the writer numbers the edges in.
    ZEMOHashSet<IGES_EdgeTagHandle> seen;
    ZEMODynamicArray<IGES_EdgeTagHandle> edges;
    for (int f = 0; f < m_faces.Count(); ++f) {
        const ZEMODynamicArray<IGES_LoopTagHandle> loops = m_faces[f]->getLoops();
        for (int l = 0; l < loops.Count(); ++l) {
            if (!loops[l].IsValid())
                continue;
            const ZEMODynamicArray<IGES_CoedgeTagHandle> coedges = loops[l]->getCoedges();
            // Add answers true only for a new entry, so an edge used by two coedges is listed at
            // the first one only.
            for (int c = 0; c < coedges.Count(); ++c)
                if (coedges[c].IsValid() && coedges[c]->getEdge().IsValid() && seen.Add(coedges[c]->getEdge()))
                    edges.Add(coedges[c]->getEdge());
        }
    }
    return edges;
}

void IGES_ShellTag::unHook()
{
    m_lump = IGES_LumpTagHandle();
    IGES_unHookAll(m_faces);
    IGES_unHookAll(m_leftOut);
}

// ---- Lump ----------------------------------------------------------------------------------

IGES_LumpTagHandle IGES_LumpTag::make(const iges_msbo_186Handle& solid)
{
    return IGES_buildHeld(IGES_LumpTagHandle(new IGES_LumpTag(solid)),
                          [](IGES_LumpTag& lump) { lump.setShellTagVector(); });
}

iges_entityHandle IGES_LumpTag::getIGESEntity() const
{
    return iges_entityHandle(m_solid.get());
}

void IGES_LumpTag::setShellTagVector()
{
    if (!m_solid.IsValid())
        return;
    const IGES_LumpTagHandle self(this);
    // An exception from the outer shell passes on and fails the whole lump, while a void shell
    // that throws the translator's own exception is just dropped. With three voids of which the
    // second throws, m_shells ends with three entries, the outer shell first.
    m_shells.Add(IGES_ShellTag::make(m_solid->getShell(), self));
    for (int k = 0; k < m_solid->get_n_void_shells(); ++k) {
        IGES_dropOnOwnException([&] { m_shells.Add(IGES_ShellTag::make(m_solid->get_void_shell(k), self)); });
    }
}

IGES_ShellTagHandle IGES_LumpTag::getShellAt(int i) const
{
    return IGES_entryAt(m_shells, i);
}

void IGES_applyToEdgesAndVertices(const ZEMODynamicArray<IGES_EdgeTagHandle>& edges, const ZEMOMorph3D& morph,
                                  ZEMOHashList<IGES_VertexTagHandle>& vertices, const char* assertSource,
                                  int assertLine)
{
    for (int e = 0; e < edges.Count(); ++e) {
        const IGES_EdgeTagHandle& edge = edges[e];
        if (!edge.IsValid()) {
            if (assertSource) {
                Hb_ErrMgr::checkAbort();
                Hb_ErrMgr::doAssert(assertSource, assertLine);
            }
            continue;
        }
        edge->apply(morph);
        // The vertices are only collected here. Edges that meet share them, so moving them now
        // would apply the morph once for each edge.
        vertices.Add(edge->getStartVertex());
        vertices.Add(edge->getEndVertex());
    }
}

void IGES_applyToVertices(const ZEMOHashList<IGES_VertexTagHandle>& vertices, const ZEMOMorph3D& morph)
{
    for (const IGES_VertexTagHandle& v : vertices)
        if (v.IsValid())
            v->apply(morph);
}

void IGES_LumpTag::apply(const ZEMOMorph3D& morph)
{
    // One list serves all the shells, so a vertex met in two of them is still moved once, after
    // the last face and edge.
    ZEMOHashList<IGES_VertexTagHandle> vertices;
    for (int s = 0; s < m_shells.Count(); ++s) {
        const ZEMODynamicArray<IGES_FaceTagHandle> faces = m_shells[s]->getFaces();
        for (int f = 0; f < faces.Count(); ++f)
            faces[f]->apply(morph);
        IGES_applyToEdgesAndVertices(m_shells[s]->getEdges(), morph, vertices, nullptr, 0);
    }
    IGES_applyToVertices(vertices, morph);
    // While writing, the solid entity's own vertices have to follow the tags; they take the morph
    // as a 124 transform.
    if (IGES_Def::current_status == IGES_Def::STATUS_WRITING && m_solid.IsValid()) {
        const iges_xform_124Handle xform = getXformFromMorph(morph);
        for (int k = 0; k < m_solid->get_no_of_vertices(); ++k)
            if (m_solid->getVertex(k).IsValid())
                m_solid->getVertex(k)->apply(xform);
    }
}

void IGES_LumpTag::unHook()
{
    IGES_unHookAll(m_shells);
}
