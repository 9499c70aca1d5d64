// Building of tags that hand handles of themselves to what they build.
#pragma once

#include "Hb_ErrMgr.h"
#include "ZEMODynamicArray.h"
#include "ZEMOHashMap.h"
#include "IGES_TopolHandles.h"
#include "iges_abort.h"

class ZEMOMorph3D;

/// Runs `build` on the tag that `held` holds; when it leaves by an exception, the tag is
/// unhooked (its cycles broken) before the exception goes on. Answers `held`.
template <class Handle, class Build>
Handle IGES_buildHeld(Handle held, Build build)
{
    try {
        build(*held);
    } catch (...) {
        held->unHook();
        throw;
    }
    return held;
}

/// Runs `step`: the host's abort passes on, the translator's own exception is swallowed (the
/// piece being built is dropped) and answers false; any other exception passes on.
template <class Step>
bool IGES_dropOnOwnException(Step step)
{
    try {
        step();
        return true;
    } catch (const ZEMOAbortException&) {
        throw;
    } catch (const kiges_Exception&) {
        return false;
    }
}

/// Unhooks every tag of `tags`.
template <class Handle>
void IGES_unHookAll(const ZEMODynamicArray<Handle>& tags)
{
    for (int i = 0; i < tags.Count(); ++i)
        if (tags[i].IsValid())
            tags[i]->unHook();
}

/// Appends to `out` every handle of `in` that `seen` does not hold yet (empty ones skipped).
template <class Handle>
void IGES_appendDistinct(const ZEMODynamicArray<Handle>& in, ZEMOHashSet<Handle>& seen, ZEMODynamicArray<Handle>& out)
{
    for (int i = 0; i < in.Count(); ++i)
        if (in[i].IsValid() && seen.Add(in[i]))
            out.Add(in[i]);
}

/// Entry `i` of `a`; an empty handle outside 0 to count - 1.
template <class Handle>
Handle IGES_entryAt(const ZEMODynamicArray<Handle>& a, int i)
{
    return i >= 0 && i < a.Count() ? a[i] : Handle();
}

/// Moves every valid edge of `edges` by `morph` and adds its start and end vertex to
/// `vertices`. An empty edge handle is skipped, reported as an assertion of `assertSource` at
/// `assertLine` when a source is given.
void IGES_applyToEdgesAndVertices(const ZEMODynamicArray<IGES_EdgeTagHandle>& edges, const ZEMOMorph3D& morph,
                                  ZEMOHashList<IGES_VertexTagHandle>& vertices, const char* assertSource,
                                  int assertLine);
/// Moves each valid vertex of `vertices` by `morph`, once.
void IGES_applyToVertices(const ZEMOHashList<IGES_VertexTagHandle>& vertices, const ZEMOMorph3D& morph);
